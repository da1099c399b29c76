// engine/movie/MovieScreen.cpp: the two playback screens: a movie over the whole frame loop until it ends or
// the player skips it, with subtitles in the display language.
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/Render.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "engine/movie/MovieLocal.h"
#include "engine/movie/MovieSubtitles.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "engine/text/TextOutput.h"
#include "platform/ax/AX.h"
#include "platform/ax/MIX.h"
#include "platform/gx/GX.h"
#include "platform/vi/VI.h"

// Both entry points load the home sign through its hook and clear onMemory, then hand over to
// VideoMain, which holds the whole playback. VideoMain takes its steps in a fixed order: subtitle
// table, mixer and audio callback, player, movie buffer, prepare and play. It then draws one movie
// frame per pass, with the subtitle and the home sign on top, until the player reports the end or
// an error, a skip button is pressed or the services shut down. A single result variable carries
// failure through all steps, while separate flags remember what was taken so that one tear-down
// serves every way out.
int onMemory = 0;
MovieHomeSign movieHomeSign;

namespace {

constexpr u16 kSkipButtons = kButtonPlus | kButtonA;
constexpr int kHomeSignInset = 56;
constexpr u8 kSubtitleAlpha = 0x80;

// What VideoMain needs for subtitles. A null pointer to it means a movie without them, so no table
// is loaded and no text drawn.
struct Subtitling {
    RSID table;
    float fps;
    int font;
    int language;
};

// the game's movies are drawn for the PAL frame
const GXRenderModeObj* MovieRenderMode() {
    return &GXPal528IntDf;
}

bool Pressed(u16 buttons) {
    // The bit must be set in both held and changed, so a button kept down does not count again on
    // later frames, and neither does a release.
    return (allInput.held & allInput.changed & buttons) != 0;
}

int DrawSubtitle(MovieSubtitles* subtitles, s32 frame, int font) {
    // The lookup comes first because it also steps the rows on, at most one per call.
    const char* text = SubtitleForFrame(subtitles, frame);
    if (!TextOutputSelectFont(font)) {
        return 0;
    }
    if (!text) {
        // No text for this frame is a success; a 0 from here would end the movie.
        return 1;
    }
    const SafeArea& safe = displaySafeArea;
    TextOutputSetMode(kTextCentered);
    // text from data is never a format
    if (!TextOutputFormat("%s", text)) {
        return 0;
    }
    int lines = TextOutputLineBreaks(safe.width - 6);
    // The block of lines ends 2 above the safe area's bottom: two lines with a font height of 20
    // and a spacing of 4 start at bottom - 50.
    int y = safe.bottom - lines * (TextOutputGetFontHeight() + TextOutputGetInterrowSpacing()) - 2;
    TextOutputSetPosition(safe.centerX, y);
    RenderSetAlphaLevel(kSubtitleAlpha);
    int ok = TextOutputDraw();
    RenderRestoreAlphaLevel();
    TextOutputSetMode(0);
    return ok;
}

// one playback: every step that was taken is undone on the way out, whatever failed
int VideoMain(int movie, int* skipped, const Subtitling* subtitling) {
    int result = 1;
    int wasSkipped = 0;
    // The tear-down tests these flags and not result, which is already 0 after a failure halfway
    // through the steps.
    bool tableLoadedHere = false, mixerTaken = false, playerInit = false, opened = false;
    void* block = nullptr;
    MovieSubtitles subtitles{};
    subtitles.currentRow = -1;

    if (subtitling) {
        // A table that was loaded before the movie stays loaded afterwards; only one read here is
        // disposed of at the end.
        if (!ResourceLoaded(subtitling->table)) {
            tableLoadedHere = ReadResource(subtitling->table) != nullptr;
            result = tableLoadedHere;
        }
        void* table = nullptr;
        resourceHeader header;
        if (!result || !GetResourceHandle(subtitling->table, &table) ||
            !GetResourceHeader(subtitling->table, &header) ||
            !SetUpSubtitles(&subtitles, table, header.unpackedSize, subtitling->language, subtitling->fps)) {
            result = 0;
        }
    }

    if (result) {
        AudioFrameCallback();
        MIXInit();
        // The callback may run before the movie has any voices; THPPlayerStreamUpdate returns at
        // once until voicesRunning is set.
        AXRegisterCallback(CallbackAudioFrame);
        mixerTaken = true;
        GXSetDispCopyGamma(GX_GM_1_0);
        GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
        GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
        playerInit = THPPlayerInit();
        opened = playerInit && THPPlayerOpen(movie, onMemory);
        result = opened;
    }
    GC_movieVideoInfo video{};
    s32 x = 0, y = 0;
    if (result) {
        THPPlayerGetVideoInfo(&video);
        // Centres the picture: a width of 512 in a frame of 640 gives x = 64. The casts keep the
        // difference signed, so a larger picture gets a negative offset.
        x = (s32(MovieRenderMode()->fbWidth) - s32(video.width)) / 2;
        y = (s32(MovieRenderMode()->efbHeight) - s32(video.height)) / 2;
        // If the player refuses the buffer, block is still set and the tear-down frees it.
        result = AllocateHeapMemory(int(THPPlayerCalcNeedMemory()), &mem2Heap, &block) &&
                 THPPlayerSetBuffer(block);
    }
    // the power or reset button may have taken the services down during the reads so far
    if (result && !servicesShutDown) {
        // the movie plays once: with looping it would never reach its end
        result = THPPlayerPrepare(0, 0, ChooseMovieTrack()) && THPPlayerPlay();
    }

    // after the power or reset button nothing more is shown: the movie is taken down in order
    while (result && !servicesShutDown) {
        if (!ReadControls() || !RenderStartFrame()) {
            result = 0;
            break;
        }
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        s32 frame = THPPlayerDrawCurrentFrame(MovieRenderMode(), x, y, s32(video.width), s32(video.height));
        // A negative frame number skips the subtitle step, so the rows do not move on.
        if (subtitling && frame >= 0 && !DrawSubtitle(&subtitles, frame, subtitling->font)) {
            result = 0;
            break;
        }
        THPPlayerDrawDone();
        GXSetNumChans(1);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        if (movieHomeSign.draw) {
            movieHomeSign.draw();
        }
        if (!RenderEndFrame()) {
            result = 0;
            break;
        }
        // The state is read after the frame is finished. The end is tested before the buttons, so
        // a press on the final frame does not count as a skip.
        s32 state = THPPlayerGetState();
        if (state == THP_PLAYER_ERROR) {
            result = 0;
            break;
        }
        if (state == THP_PLAYER_PLAYED) {
            break;
        }
        if (Pressed(kSkipButtons)) {
            wasSkipped = 1;
            break;
        }
        if (Pressed(kButtonHome) && movieHomeSign.show) {
            movieHomeSign.show(displaySafeArea.right - kHomeSignInset,
                               displaySafeArea.bottom - kHomeSignInset);
        }
    }

    // tear-down: every step taken, in reverse; the game's sound comes back in every case
    if (tableLoadedHere && !DisposeResource(subtitling->table)) {
        result = 0;
    }
    if (opened) {
        if (!THPPlayerStop() || !THPPlayerClose()) {
            result = 0;
        }
    }
    // The player's reads go into block, so the file system must be idle before the memory is
    // freed.
    if (!FileSystemWaitIdle()) {
        result = 0;
    }
    if (block && !FreeHeapMemory(block, &mem2Heap)) {
        result = 0;
    }
    if (playerInit) {
        THPPlayerQuit();
    }
    if (mixerTaken) {
        VIWaitForRetrace();
        MIXQuit();
        if (!RestoreSoundServices()) {
            result = 0;
        }
    }
    if (!RenderReset()) {
        result = 0;
    }
    if (movieHomeSign.dispose) {
        movieHomeSign.dispose();
    }
    if (skipped) {
        *skipped = wasSkipped;
    }
    return result;
}

}  // namespace

int PlayVideo(int movie, int* skipped) {
    // Cleared first, so the caller finds a defined value even when the sign fails to load and
    // VideoMain is never reached.
    if (skipped) {
        *skipped = 0;
    }
    if (movieHomeSign.load && !movieHomeSign.load()) {
        return 0;
    }
    onMemory = 0;
    return VideoMain(movie, skipped, nullptr);
}

// The two unnamed parameters are ignored. The Subtitling lives on this call's stack, which is
// enough because VideoMain returns only when the playback is over.
int PlaySubtitledVideoByTime(int movie, int table, float fps, int font, int language, int, int,
                             int* skipped) {
    if (skipped) {
        *skipped = 0;
    }
    if (movieHomeSign.load && !movieHomeSign.load()) {
        return 0;
    }
    onMemory = 0;
    Subtitling subtitling{table, fps, font, language};
    return VideoMain(movie, skipped, &subtitling);
}
