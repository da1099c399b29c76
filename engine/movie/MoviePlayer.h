// engine/movie/MoviePlayer.h: the movie player: a movie of the archive read and decoded on threads of its
// own, paced to the display's retrace.
#pragma once
#include "engine/formats/GC_movie.h"
#include "platform/types/Types.h"

struct GC_file_tag;
struct GXRenderModeObj;
struct AXVPB;

// Player states.
constexpr s32 THP_PLAYER_STOP = 0;
constexpr s32 THP_PLAYER_PREPARE = 1;
constexpr s32 THP_PLAYER_PLAY = 2;
constexpr s32 THP_PLAYER_PLAYED = 3;  // the last frame was shown and all sound played
constexpr s32 THP_PLAYER_PAUSE = 4;
constexpr s32 THP_PLAYER_ERROR = 5;  // a read or decode failed

// Error codes the threads record.
constexpr s32 kMovieReadError = -1;
constexpr s32 kMovieAudioError = -2;  // a damaged audio track; the video decoder records its own codes

// Clears the player and starts the decoder. 1; 0 when the decoder cannot start.
int THPPlayerInit();
void THPPlayerQuit();

// Opens the movie that lies at offset in an open disc file and holds size bytes. Its header, component
// table and component infos are read and checked against size. 1; 0 when already open, unreadable or
// refused (the cause goes to the debug output).
// Opens the movie resource of the archive, streamed from the archive's file. onMemory is kept (the
// game always streams).
int THPPlayerOpen(int movie, int onMemory);
int THPPlayerOpenFile(GC_file_tag* file, u32 offset, u32 size);
int THPPlayerClose();
// The audio track a viewing plays: 0 for one track or none, else the time base's low bits modulo the
// track count, so that the tracks take turns at random.
s32 ChooseMovieTrack();  // only when stopped; 1

// The bytes THPPlayerSetBuffer needs, 0 when no movie is open or its buffers would not fit an int
// (THPPlayerSetBuffer then refuses). The block must be 32-byte aligned
// and stays the player's until THPPlayerStop.
u32 THPPlayerCalcNeedMemory();
int THPPlayerSetBuffer(void* block);  // only when open and stopped; 1 / 0

// Starts the threads at frame 0 (a later frame needs the movie's frame offset table) and waits until
// the first picture (and with sound the first three frames' audio) is decoded. 1, state prepared; 0
// with everything it started taken down again.
int THPPlayerPrepare(s32 frame, int loop, s32 audioTrack);
int THPPlayerPlay();  // from prepared (or paused) to playing; 1 / 0
// Stops reading after the pending reads, ends the threads and gives back every texture set. 1; 0 when
// the wait for the pending reads failed (the threads are ended all the same).
int THPPlayerStop();

// The frame pacing: the display's post-retrace callback from the prepare to the stop (the callback it
// replaced runs first).
void PlayControl(u32 retraceCount);

// Draws the frame on screen at (x, y) in the given size; its number, or -1 when there is none.
s32 THPPlayerDrawCurrentFrame(const GXRenderModeObj* mode, s32 x, s32 y, s32 width, s32 height);
// Waits for drawing to end and gives the pictures replaced meanwhile back to the decoder.
void THPPlayerDrawDone();

// The mixer's frame callback while a movie plays: the channel settings, then the sound refill.
void CallbackAudioFrame();
void THPPlayerStreamUpdate();
// The movie voice of a channel (0 left or mono, 1 right), null when none.
AXVPB* THPPlayerGetStreamAXPB(int channel);
extern u16 videoVolume;  // the movie voices' volume, 0x8000 for unity

s32 THPPlayerGetState();
int THPPlayerGetVideoInfo(GC_movieVideoInfo* out);  // 1 / 0 when not open
int THPPlayerGetAudioInfo(GC_movieAudioInfo* out);  // 1 / 0 when not open or silent
// The number of the frame on screen, -1 before the first one.
s32 THPPlayerGetCurrentFrame();
// The texture planes of the frame on screen (I8 layout), null before the first one.
const u8* THPPlayerGetCurrentPlane(int plane);  // 0 Y, 1 U, 2 V

// The playback screens, run with the game's frame loop stopped. Each returns 1 when the movie played
// to its end or was skipped (A or plus), 0 on any failure; *skipped (when not null) gets 1 for a skip.
// Whatever happens, the game's sound callback, the display's callback and the render state are given
// back. The subtitled one shows the texts of the subtitle table for the language (a table loaded here
// is released again).
int PlayVideo(int movie, int* skipped);
int PlaySubtitledVideoByTime(int movie, int table, float fps, int font, int language, int, int, int* skipped);

extern int onMemory;  // 0: movies stream from the disc

// Installed by the game: the HOME button's "not available" sign. Each may be null.
struct MovieHomeSign {
    int (*load)();              // 1 / 0: its picture is loaded
    int (*show)(int x, int y);  // shows it with its corner at x, y for a while
    int (*draw)();              // draws it while shown
    void (*dispose)();
};
extern MovieHomeSign movieHomeSign;
