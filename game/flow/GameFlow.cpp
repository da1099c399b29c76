// game/flow/GameFlow.cpp: the language, the options and the brightness.
#include "game/flow/GameFlow.h"

#include "platform/vi/VI.h"

LanguageIndex gLanguage = LANGUAGE_ENGLISH;
GameOptions gGameOptions;
GameOptions gBackupGameOptions;
int gTestVolume = 100;

namespace {
const GameOptions kDefaultOptions = {42, 30, 1, 100, 100, {0, 0}, 0, {}};
}

int VolumeMenu() {
    return gTestVolume * gGameOptions.effectsVolume / 100;
}

int InitOptions() {
    gGameOptions = kDefaultOptions;
    gBackupGameOptions = gGameOptions;
    SetBrightness(gGameOptions.brightness);
    return 1;
}

int BrightnessGammaCode(int v) {
    const int tenth = v / 10;
    if (tenth < 0) {
        return 1;
    }
    return tenth > 10 ? 30 : 7 + tenth;
}

int SetBrightness(int v) {
    VISetGamma(BrightnessGammaCode(v));
    VIFlush();
    VIWaitForRetrace();
    return 1;
}
