// game/flow/GameFlow.h: the game's progress: the language, the options and the player records, the
// current player and the backups a return to the title restores, goals and chapters, help, voices and
// volumes, the brightness.
#pragma once
#include <cstdint>

class SaveStream;
class Character;
class Dog;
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
// The remote speaker's: the master volume times the effects volume times the speaker's volume / 12,700.
int VolumeWiimote();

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

// Whether the game's script host runs a script: a playing script silences the confirmations and
// holds the gameplay help back. 0 without a host.
int ScriptPlaying();

// Voices and sounds on the mode tree's music streams (0 the help voice, 1 the chatter).
// Stream 1 stops; stream 0 plays rsid once at VolumeGame(). 1.
int PlayHelpVO(int rsid);
// 0 when the group has no members or stream 0 plays; else with chance percent stream 0 stops and
// stream 1 plays a random member of the group once at the effects volume; 1.
int PlayRandomVO(int group, int chance);
// A person's voice group by name, +1 for the commands 2, 4, 6 and 16; a dog's bark. 1; 0 for a person
// whose name has no voice group. Nothing (1) while a script plays.
int PlayConfirmationSound(Character* who, int command);
int ConfirmationVoiceGroup(const char* name, int command);  // 0 for a name without one
// The sound at the mean of the two volumes when it is loaded; else 1.
int PlaySoundStereo(int rsid, int left, int right, int count);
// Story movie n (81 + n) at gamma code 10, with subtitles (table 20 + n) outside English for n up
// to 11; then the options' brightness again. 1.
int PlayQVXVideo(int n);

// Goals: goal g (0 to 29) belongs to stage g / 3 and is flag g % 3 of goalDone.
// Sets the flag when the goal belongs to the current stage; another stage's goal, or one outside 0
// to 29, is ignored. 1.
int SetGoalComplete(int goal);
int CheckGadgetGoalsComplete();  // 1
// 1 when nextGadget is a gadget and its goal's stage is at most the current stage.
int CanBuildNextGadget();

// Rescues. A stray: the first dog of the registry with id 500 and no actor, the last dog not looked
// at; null when none.
Dog* GetUnplacedStray();
Dog* GetNewAlleyDog();      // the dog the alley offers at this stage; null when none
int IsDogInAlley();         // 1 when the alley holds a dog, or the character away is there
Dog* GetNewRescueDog();     // the dog the pound offers at this stage; null when none
void DogRescued(Dog* dog);  // goal slot 0 of stages 2 ("Clover") and 3 (any other dog)

// Chapters.
constexpr int kHappyPercentToFinish = 60;
// Called by the hotel mode every frame; reads its happy-dog percentage and dog count (none without the
// hotel mode): with 60 % or more and the three goals done the chapter ends (the flags cleared, the
// scanner's timer reset, the clips unlocked, the question to save or the game's end); below 60 % with
// dogs in the hotel the keep-them-happy help. 1.
int CheckStageComplete();
int ChapterEndSaveCallback(int yes);  // the answer to the chapter-end question; 1
int ChapterEndEvents();               // the fade to the next chapter's movie, or to the credits; 1
int GameEndCallback(int);             // as ChapterEndEvents
int PlayChapterMovie();               // the hotel re-entered, which plays the movie; 1
// The next chapter: stage + 1, the front desk's timer restarted, and the chapter's own events (people arrive,
// the second chapter's script "PetShopTutorial" starts, a dog falls sick, a gadget breaks); a dog is drawn
// among the placed dogs only, and none when none is placed. 1.
int ChapterStartEvents();

// Help. The help message of a DogMood and its kind (1 normal, 2 heal, 0 none).
int DogMoodToHelpText(int mood, int* kind);
// Who speaks help message k: "Tamsin", "Oswin", "Ferris", "Lorna" or "Corwin".
const char* GameplayHelpSpeaker(int k);
// Help message k (0 to 28) once: its text, with about's name filled in, shown until closed in its
// speaker's panel at the front of the area's mode (modal; it pauses the game and closes by its
// "CONTINUE" button, except message 20, which closes by a select press); 1. 0 when it was shown
// already, a script plays, or k is outside 0 to 28.
int GameplayHelp(int k, Character* about);
// The text of the last help shown (what the speaker's panel holds); "" before any.
const char* LastGameplayHelpText();

// Screens. The area's mode replaced; the front end's screens are the root mode until they come.
int StartLicenseScreen();
int StartTitleScreen();
// Unsaved progress and options dropped (the backups back), the hotel area deleted, a new empty area,
// the brightness, every particle system removed; the title. 1.
int ExitToTitleScreen();
// As ExitToTitleScreen, but the options stay and every movie clip is unlocked; the credits. The
// record and the options are not saved here: the clips unlocked stay until the game is left. 1.
int ExitToCredits();
