// game/flow/GameFlow.h: the game's progress: the language, the options and the player records, the
// current player and the backups a return to the title restores, goals and chapters, help, voices and
// volumes, the brightness.
#pragma once
#include <cstdint>

class SaveStream;
struct GC_model_tag;

enum LanguageIndex {
    LANGUAGE_ENGLISH = 0,
    LANGUAGE_FRENCH = 1,
    LANGUAGE_ITALIAN = 2,
    LANGUAGE_GERMAN = 3,
    LANGUAGE_SPANISH = 4,
};
extern LanguageIndex gLanguage;

// The options all profiles share; first in the save file (24 bytes there, written field by field).
struct GameOptions {
    int unused0;                  // 42
    int brightness;               // 0 to 100; 30
    unsigned char unused8;        // 1
    unsigned char effectsVolume;  // 0 to 100
    unsigned char musicVolume;    // 0 to 100
    unsigned char unused11[2];
    unsigned char unlockedClips;
    unsigned char unused14[10];

    // the 24 bytes of the save file, written or read
    void Transfer(SaveStream& s);
};
constexpr int kGameOptionsBytes = 24;
extern GameOptions gGameOptions;
extern GameOptions gBackupGameOptions;
extern int gTestVolume;  // the master volume in percent

// The volume of the interface sounds in percent: the master volume times the effects volume.
// Volumes in percent: the master volume times the options' music or effects byte, / 100 truncated.
int VolumeMusic();
int VolumeMenu();
int VolumeGame();
int VolumeDogs();

// The options' defaults, backed up, and the brightness applied. 1.
int InitOptions();

// Display gamma code 7 + v / 10 for v / 10 of 0 to 10, 1 below, 30 above; then one retrace. 1.
int SetBrightness(int v);
int BrightnessGammaCode(int v);

// One hotel character as a profile keeps it (28 bytes in the save file).
struct SavedCharacter {
    float x, y, z, heading;
    uint8_t index;  // 0xFF for a free slot
    uint8_t location;
    uint8_t mood;
    uint8_t moodLevels[8];
    uint8_t unused;
};

constexpr int kSavedCharacters = 30;
constexpr int kHelpMessages = 29;
constexpr int kGoalCount = 30;  // three a stage, ten stages
constexpr int kStageCount = 10;

// A profile: everything a player's game keeps (1,244 bytes in the save file, in this order).
struct TITLE_PlayerInfoStruct {
    char name[32];
    int inUse;
    int chapterStarted;  // the chapter's start events ran; 0 at a chapter's end
    int stage;           // -1 for a new game, 0 to 9 in play
    int goalDone[3];
    uint8_t unused56[4];  // 100, 0, 10, 10 for a new game; nothing reads them
    uint8_t unused60[80];
    int gadgetRecipeState;  // -1 after a gadget was completed until the next one is prepared
    int nextGadget;         // index of the next gadget to build
    char awayName[24];      // the character away on a story location
    int awayLocation;       // its CharacterLocation; 0 none
    int leaveCountdown;     // milliseconds
    uint16_t dogLeft;
    uint16_t poundFlag;
    SavedCharacter characters[kSavedCharacters];
    uint8_t foundObjects[50];  // bit i: object i found
    uint8_t gadgetStates[15];
    int remoteChannel;
    int unused1096;
    int scannerAlert;
    int pendingRegistrationEvent;
    int checkOutCounter;  // the front desk's; zeroed for a new player and at a chapter's end
    int unused1112;       // cleared at a new game and at a chapter's end; nothing reads it
    int helpShown[kHelpMessages];
    uint16_t tutorialDone;
    uint16_t gameStarted;  // set by the profile screen; nothing reads it
    int clockStamp;
    int SaveRecordMarker;

    // the 1,244 bytes of the save file, written or read
    void Transfer(SaveStream& s);
};
constexpr int kPlayerInfoBytes = 1244;
constexpr int kPlayerRecords = 4;  // 0 to 2 are the saved profiles

extern TITLE_PlayerInfoStruct gPlayerInfo[kPlayerRecords];
extern TITLE_PlayerInfoStruct* gCurrPlayer;
extern TITLE_PlayerInfoStruct gBackupPlayerInfo;

// gCurrPlayer = record slot; both backups taken. 1.
int SetPlayer(int slot);
// Record slot becomes current and starts a new game on the remote channel; both backups taken. 1.
int InitPlayer(int slot, int channel);

// The model resource's handle into *model; 1 when the archive has it loaded.
int InitObjectDirect(int rsid, GC_model_tag** model);
