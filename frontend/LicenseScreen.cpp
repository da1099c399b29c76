// frontend/LicenseScreen.cpp: the boot splash.
#include "frontend/LicenseScreen.h"

#include <initializer_list>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/HomeMenu.h"
#include "game/areas/Area.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/world/Pointer.h"
#include "platform/os/OS.h"

// Shows the boot splash while the fixed game resources load. The constructor loads the splash
// pictures and registers LoadingBarCallback; the second Update then runs the load, during which
// that callback draws the splash and moves clock on through sLicenseScreen. A successful load ends
// with the area's game mode set to null, and the destructor runs the owned callback to go on. A
// failed load drops the callback and sets done instead.
LicenseScreen* LicenseScreen::sLicenseScreen = nullptr;

namespace {

constexpr int kLoadingFont = 48;
constexpr int kLoadingText = 0;  // CommonMenuStrings

void DrawSplashPicture(int group) {
    // The group number fills the upper half of the id and the lower half is 0. A picture that does
    // not resolve is skipped.
    if (auto* b = static_cast<GC_bitmap*>(ResourceHandle(RSID(group) << 16))) {
        DrawScreenPoly(b, 0, 0, 0, 0, 640, 480);
    }
}

}  // namespace

LicenseScreen::LicenseScreen(Callback<void>* done_) : doneCallback(done_), updates(0), clock(0), loaded(0) {
    sLicenseScreen = this;
    gHomeMenuDisable = -1;
    SetFlag(kModePointerOff, 1);
    ptr.DrawEnable(0);
    SetDefaultHeap(&mem2Heap);
    const int mode = SelectTempMemory();
    for (int group : {kSplashFirstPicture, kSplashSecondPicture, kSplashExtraGroup}) {
        resources.MemLoadGroup(group);
    }
    SelectMemory(mode);
    RestoreDefaultHeap();
    LoadingBarSetCallback(LoadingBarCallback);
    LoadingBarStart();
}

LicenseScreen::~LicenseScreen() {
    SetDefaultHeap(&mem2Heap);
    resources.FreeResources();
    RestoreDefaultHeap();
    ptr.DrawEnable(1);
    // Cleared before the callback below runs, so loading ticks during it no longer reach this
    // screen.
    if (sLicenseScreen == this) {
        sLicenseScreen = nullptr;
    }
    Callback<void>* next = doneCallback;
    doneCallback = nullptr;
    if (next) {
        next->execute();
        delete next;
    }
    LoadingBarStop();
    LoadingBarSetCallback(nullptr);
}

int LicenseScreen::Update() {
    // The first call only counts and later ones return here too, so the load runs once.
    if (++updates != 2) {
        return 1;
    }
    if (!LoadFixedResources()) {
        // the game cannot be played without them: the loop ends rather than going on to the title
        OSReport("Boot splash: the fixed game resources could not be loaded\n");
        // Deleted and nulled here so that the destructor neither runs it nor deletes it twice.
        delete doneCallback;
        doneCallback = nullptr;
        done = 1;
        return 1;
    }
    // Set before the mode is removed, since this screen may be gone afterwards.
    loaded = 1;
    if (gArea) {
        gArea->SetGameMode(static_cast<GameMode*>(nullptr));
    }
    return 1;
}

int LicenseScreen::Draw() {
    if (clock < kSplashFirstMs) {
        DrawSplashPicture(kSplashFirstPicture);
    } else if (clock < kSplashSecondMs) {
        DrawSplashPicture(kSplashSecondPicture);
    } else if (TextOutputSelectFont(kLoadingFont)) {
        TextOutputSetMode(kTextCentered);
        TextOutputSetPosition(displaySafeArea.centerX,
                              displaySafeArea.centerY - TextOutputGetFontHeight() / 2);
        TextOutputFormat("%s", CommonMenuStrings.Get(kLoadingText));
        TextOutputDraw();
    }
    return 1;
}

int LicenseScreen::LoadingBarCallback() {
    if (sLicenseScreen) {
        sLicenseScreen->Draw();
        // Advanced after drawing, so the first tick shows clock 0; time without drawn ticks does
        // not count.
        sLicenseScreen->clock += updateRate;
    }
    return 1;
}
