// game/DiscErrorScreen.cpp: the disc-error screen.
#include "game/DiscErrorScreen.h"

#include <iterator>

#include "engine/disc/FileSystem.h"
#include "engine/frame/Render.h"
#include "engine/input/Input.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "engine/text/RomFont.h"
#include "game/HomeMenu.h"
#include "game/flow/GameFlow.h"
#include "platform/dvd/PAD.h"

namespace {

// Replaces the game's picture with the drive's message while the disc layer waits. The begin step
// sets the background aside, pauses the sound, turns both console buttons on and stops the rumble.
// Each frame then reads input and draws one message, and the end step undoes the begin step from
// the three saved values below.
constexpr int kCentreX = 320;
constexpr int kFirstLineY = 160;
constexpr int kBusyLineY = 182;
constexpr int kLineStep = 22;

const FileErrorScreen kScreen = {DiscErrorScreenBegin, DiscErrorScreenFrame, DiscErrorScreenEnd};

GC_bitmap* savedBackground = nullptr;
int resetWasEnabled = 1;
int powerWasEnabled = 1;

}  // namespace

int InstallDiscErrorScreen() {
    SetFileErrorScreen(&kScreen);
    return 1;
}

int DiscErrorLineY(s32 status, int i) {
    return (status == DVD_STATE_BUSY ? kBusyLineY : kFirstLineY) + kLineStep * i;
}

int DiscErrorScreenBegin() {
    savedBackground = backgroundBitmap;
    RenderSelectBackground(nullptr);
    if (!PauseSoundServices()) {
        return 0;
    }
    // Both states are read before the buttons are turned on; read later, they would hide a button
    // that was off.
    resetWasEnabled = GetResetButtonEnable();
    powerWasEnabled = GetPowerButtonEnable();
    ResetButtonEnable();
    PowerButtonEnable();
    for (int n = 0; n < 4; ++n) {
        PADControlMotor(n, PAD_MOTOR_STOP);
        SetForceFeedback(&controllers[n], 0, 0, 0);
    }
    return 1;
}

int DiscErrorScreenFrame(s32 status) {
    ReadControls();
    if (CheckHomeButtonPressed()) {
        ShowNoHomeAvailable();
    }
    if (!RenderStartScreen()) {
        return 0;
    }
    // a language without a row of the table, or with an empty one (5 and 6), shows no text
    int first = 0, count = 0;
    const int row = int(gLanguage);
    if (row >= 0 && row < int(std::size(gcErrorStrings)) && FileErrorMessageLines(status, &first, &count)) {
        for (int i = 0; i < count; ++i) {
            // A null line draws nothing but keeps its place, so the lines after it do not move up.
            const char* line = gcErrorStrings[row][first + i];
            if (line && !RomFontDrawStringCentered(kCentreX, DiscErrorLineY(status, i), line)) {
                return 0;
            }
        }
    }
    if (!DrawNoHomeAvailable()) {
        return 0;
    }
    return RenderDoneScreen();
}

void DiscErrorScreenEnd() {
    // Only a button that was off needs a change, as the begin step left both on.
    if (!resetWasEnabled) {
        ResetButtonDisable();
    }
    if (!powerWasEnabled) {
        PowerButtonDisable();
    }
    RenderSelectBackground(savedBackground);
    ResumeSoundServices();
    DisposeNoHomeAvailable();
}
