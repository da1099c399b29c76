// game/flow/GameFlow.cpp: the language, the options, the players, the volumes and the brightness.
#include "game/flow/GameFlow.h"

#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "game/GameLoop.h"
#include "game/base/SaveStream.h"
#include "platform/vi/VI.h"

// Holds the game's shared state, that is the options, the player records and their backups, and
// moves it to and from the save file. gCurrPlayer points into gPlayerInfo, so changes made through
// it land in the record itself. InitOptions, SetPlayer and InitPlayer each finish their changes to
// that state before taking the backups, which a return to the title later restores. The volumes
// are worked out from the options on each call.
LanguageIndex gLanguage = LANGUAGE_ENGLISH;
GameOptions gGameOptions;
GameOptions gBackupGameOptions;
int gTestVolume = 100;
TITLE_PlayerInfoStruct gPlayerInfo[kPlayerRecords];
TITLE_PlayerInfoStruct* gCurrPlayer = &gPlayerInfo[0];
TITLE_PlayerInfoStruct gBackupPlayerInfo;

namespace {

// Filled by position, so the values must follow the field order of GameOptions.
const GameOptions kDefaultOptions = {42, 30, 1, 100, 100, {0, 0}, 0, {}};

// Copies whichever record gCurrPlayer points at, so the pointer has to be set first.
void TakeBackups() {
    gBackupPlayerInfo = *gCurrPlayer;
    gBackupGameOptions = gGameOptions;
}

}  // namespace

int VolumeMusic() {
    // Whole percent, rounded down: a master volume of 50 and a music volume of 75 give 3750 / 100
    // = 37.
    return gTestVolume * gGameOptions.musicVolume / 100;
}

int VolumeMenu() {
    return gTestVolume * gGameOptions.effectsVolume / 100;
}

int VolumeGame() {
    return VolumeMenu();
}

int VolumeDogs() {
    return VolumeMenu();
}

// The order and widths of these calls are the file format, the same for reading and writing: 4 + 4
// + 1 + 1 + 1 + 2 + 1 + 10 = 24 bytes.
void GameOptions::Transfer(SaveStream& s) {
    s.S32(unused0);
    s.S32(brightness);
    s.U8(unused8);
    s.U8(effectsVolume);
    s.U8(musicVolume);
    s.Bytes(unused11, sizeof unused11);
    s.U8(unlockedClips);
    s.Bytes(unused14, sizeof unused14);
}

void TITLE_PlayerInfoStruct::Transfer(SaveStream& s) {
    s.Bytes(name, sizeof name);
    s.S32(inUse);
    s.S32(chapterStarted);
    s.S32(stage);
    for (int& g : goalDone) {
        s.S32(g);
    }
    s.Bytes(unused56, sizeof unused56);
    s.Bytes(unused60, sizeof unused60);
    s.S32(gadgetRecipeState);
    s.S32(nextGadget);
    s.Bytes(awayName, sizeof awayName);
    s.S32(awayLocation);
    s.S32(leaveCountdown);
    s.U16(dogLeft);
    s.U16(poundFlag);
    // 30 records of 28 bytes: 16 for the floats, 3 single bytes, 8 mood levels and 1 unused.
    for (SavedCharacter& c : characters) {
        s.F32(c.x);
        s.F32(c.y);
        s.F32(c.z);
        s.F32(c.heading);
        s.U8(c.index);
        s.U8(c.location);
        s.U8(c.mood);
        s.Bytes(c.moodLevels, sizeof c.moodLevels);
        s.U8(c.unused);
    }
    s.Bytes(foundObjects, sizeof foundObjects);
    s.Bytes(gadgetStates, sizeof gadgetStates);
    // Pads the 50 + 15 bytes above to 68, so the 32-bit fields after them start on a multiple of
    // four.
    s.Zero(3);
    s.S32(remoteChannel);
    s.S32(unused1096);
    s.S32(scannerAlert);
    s.S32(pendingRegistrationEvent);
    s.S32(checkOutCounter);
    s.S32(unused1112);
    for (int& h : helpShown) {
        s.S32(h);
    }
    s.U16(tutorialDone);
    s.U16(gameStarted);
    s.S32(clockStamp);
    s.S32(SaveRecordMarker);
    // a name read from a file ends inside its field
    if (s.Reading()) {
        name[sizeof name - 1] = 0;
        awayName[sizeof awayName - 1] = 0;
    }
}

int InitOptions() {
    gGameOptions = kDefaultOptions;
    std::memset(static_cast<void*>(gPlayerInfo), 0, sizeof gPlayerInfo);
    gCurrPlayer = &gPlayerInfo[0];
    TakeBackups();
    SetBrightness(gGameOptions.brightness);
    return 1;
}

int BrightnessGammaCode(int v) {
    // Division truncates toward zero, so -5 still gives code 7 and only -10 or less gives 1. The
    // default 30 gives 10, 100 gives 17, and 110 or more gives 30.
    const int tenth = v / 10;
    if (tenth < 0) {
        return 1;
    }
    return tenth > 10 ? 30 : 7 + tenth;
}

int SetBrightness(int v) {
    VISetGamma(BrightnessGammaCode(v));
    // The new gamma takes effect at the next retrace after the flush, so the call blocks until
    // then.
    VIFlush();
    VIWaitForRetrace();
    return 1;
}

int SetPlayer(int slot) {
    // A slot out of range leaves the current player and the backups untouched.
    if (slot < 0 || slot >= kPlayerRecords) {
        return 0;
    }
    gCurrPlayer = &gPlayerInfo[slot];
    TakeBackups();
    return 1;
}

int InitPlayer(int slot, int channel) {
    if (slot < 0 || slot >= kPlayerRecords) {
        return 0;
    }
    TITLE_PlayerInfoStruct& p = gPlayerInfo[slot];
    gCurrPlayer = &p;
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    // a zero index would name the registry's first character: a new game holds none
    for (SavedCharacter& c : p.characters) {
        c.index = 0xFF;
    }
    p.inUse = 1;
    // ChapterStartEvents adds one, which makes the first chapter stage 0.
    p.stage = -1;
    const uint8_t fresh[4] = {100, 0, 10, 10};
    std::memcpy(p.unused56, fresh, sizeof fresh);
    p.nextGadget = 1;
    p.remoteChannel = channel;
    p.clockStamp = gGameTimer;
    TakeBackups();
    return 1;
}

int InitObjectDirect(int rsid, GC_model_tag** model) {
    void* data = nullptr;
    // A null handle counts as a failure even when the lookup succeeds, so a result of 1 always
    // comes with a usable pointer.
    const int ok = GetResourceHandle(RSID(rsid), &data) && data;
    *model = ok ? static_cast<GC_model_tag*>(data) : nullptr;
    return ok;
}
