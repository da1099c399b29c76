// modes/hotel/HotelManagementMode.cpp: the hotel mode's construction for a new, a quick-play or a
// loaded game, its activation and deactivation, the order of its frame, the happy-dog line and the
// star rating, the end of the tutorial, the fades that leave the hotel, and the placement of arriving
// and restored characters.
#include "modes/hotel/HotelManagementMode.h"

#include <initializer_list>
#include <iterator>

#include "ai/dogs/DogBehaviourGoals.h"
#include "ai/framework/Goal.h"
#include "ai/framework/Message.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/screen/Screen.h"
#include "engine/text/PrintString.h"
#include "engine/text/Strings.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/base/TextTables.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/Rooms.h"
#include "modes/hotel/CharacterHud.h"
#include "particles/MoodIcons.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"
#include "platform/os/OS.h"
#include "scripting/ScriptFile.h"

// Builds the hotel's play state once per game, then opens and closes it around visits to other
// areas. The constructor prepares the state for the chosen kind of start. Activate shows the hotel
// again, brings in characters whose location is LOCATION_ARRIVING and starts the music; Deactivate
// takes down what belongs to one visit. In between, Update counts the dogs that Draw prints. The
// enter callbacks run from a fade and hand control to another area's mode. The methods share
// actorList and gCurrPlayer, and the player record must exist before a loaded game is built or the
// hotel is activated.
HotelManagementMode* gHotelManagementMode = nullptr;
int tutorialScriptID = -1;
// A one-shot request: Activate uses gEventPosition and clears the flag, while construction and
// Deactivate clear it unused. To have an effect it must be set after a Deactivate and before the
// next Activate.
int gEventPositionAvailable = 0;
Camera::Position gEventPosition{};
// Kept until an activation finds awayLocation at the pound, so the voice line plays once. It is
// dropped there even when awayName matches no character.
int gNewDogAtPound = 0;
int gPlayStartupMovie = 0;
int gSkipMovies = 0;

namespace {

constexpr int kSkipButton = 0;
constexpr int kSkipLabel = 42;  // of FrontEndStrings
constexpr int kHotelAmbience = 5, kHotelAmbienceBitmap = 2308;
constexpr int kGadgetSparks = 4, kGadgetSparksBitmap = 2307;
constexpr int kHotelTunes[2] = {515, 516};
constexpr int kMusicStream = 2;
constexpr int kTutorialEndChannel = 1;
constexpr int kHappyLabel = 0, kHappyCount = 21, kStarLabel = 1;  // of HotelMessageStrings
// Strictly below this the happy-dog line is red; 60 percent itself is white.
constexpr int kHappyPercentRed = 60;
constexpr int kHudFont = 46;
constexpr int kStarPicture = 882, kStarSize = 32;
constexpr int kStarStage = 6;     // the rating and the second hotel model from this stage on
constexpr int kMaleVoices = 555;  // a new dog at the pound: a male's, or 556 for any other
constexpr int kTestAnim = 68;
// The top of a mood level in play. A saved game holds the same range as 0 to 255, which
// RestoreSavedCharacters scales back up.
constexpr int kFullLevel = 1000000;
constexpr float kArrivalX = 340.0f, kArrivalY = 170.0f, kArrivalZ = 1.0f;
constexpr float kDeskX = 340.0f, kDeskY = 150.0f, kDeskZ = 2.0f;
constexpr int kWalk = 1;

const char* const kTestDogs[6] = {"Pebble", "Juniper", "Pippin", "Tumble", "Nutmeg", "Domino"};
const char* const kTestHumans[5] = {"Tamsin", "Corwin", "Ferris", "Lorna", "Oswin"};

// The type is tested before the owner is cast, because a static_cast checks nothing and other
// actor types may have a different owner. Callers walk actorList with it and skip the null
// results.
Character* ActorCharacter(const actor* a) {
    if (!a || (a->type != kActorHuman && a->type != kActorDog)) {
        return nullptr;
    }
    return static_cast<Character*>(a->owner);
}

// Falls back to stage 0 without a player record, so the star rating and the test characters do not
// need one.
int Stage() {
    return gCurrPlayer ? gCurrPlayer->stage : 0;
}

int ScriptRunning() {
    return scriptFile && scriptFile->Playing();
}

// -90 or +90 degrees, as likely
float SideHeading() {
    return -90.0f + 180.0f * float(GetRandomInt(0, 1));
}

// the character's room; a dog's through the rooms' dog counts
void SetRoom(Character* c, HotelRoomInfo* room) {
    if (c->GetDog()) {
        PlaceDog(&c->room, room);
    } else {
        c->room = room;
    }
}

// the root's subgoals dropped and a walk to a random point of room
void WalkTo(Character* c, HotelRoomInfo* room) {
    // A null room still drops the subgoals, leaving the character with its bare root goal. A
    // character without a root goal is left alone.
    if (Goal* root = c->GetGoal()) {
        root->RemoveAllSubgoals();
        if (room) {
            root->AddSubgoal(new GoalGotoRoomPosRand(c, room, kWalk));
        }
    }
}

void CancelWait(Character* c) {
    if (c) {
        Message m;
        m.type = MSG_CANCEL_WAIT;
        Message::SendCharacter(c, m);
    }
}

// the text with its first two "%d" filled; the table's text is never a format
void FillCounts(char* out, int size, const char* text, int a, int b) {
    // Twelve bytes hold the longest 32-bit value, "-2147483648", which is 11 characters and the
    // terminator.
    char numbers[2][12];
    PrintString(numbers[0], sizeof numbers[0], "%d", a);
    PrintString(numbers[1], sizeof numbers[1], "%d", b);
    int n = 0, filled = 0;
    // Both loops stop at size - 1 so that the terminator fits, and a long text is cut rather than
    // overrun; size must be at least 1. With 4 and 6, "%d/%d" becomes "4/6", and a third "%d"
    // would be copied as it stands.
    for (const char* p = text; *p && n < size - 1; ++p) {
        if (filled < 2 && p[0] == '%' && p[1] == 'd') {
            for (const char* q = numbers[filled]; *q && n < size - 1; ++q) {
                out[n++] = *q;
            }
            ++filled;
            // Steps onto the 'd'; the loop's own increment then steps past it.
            ++p;
            continue;
        }
        out[n++] = *p;
    }
    out[n] = '\0';
}

// one row of the happy-dog line: a black shadow 2 pixels lower at the safe right, then the row in
// its colour 2 pixels to the left
void DrawShadowedRow(const char* text, int y, int red) {
    TextOutputFormat("%s", text);
    RenderSetColorModulation(0, 0, 0);
    RenderSetAlphaLevel(128);
    TextOutputSetPosition(displaySafeArea.right, y + 2);
    TextOutputDraw();
    // The alpha level goes back before the coloured row is drawn, or that row would be as faint as
    // its shadow.
    RenderRestoreAlphaLevel();
    if (red) {
        RenderSetColorModulation(255, 0, 0);
    } else {
        RenderSetColorModulation(255, 255, 255);
    }
    TextOutputFormat("%s", text);
    TextOutputSetPosition(displaySafeArea.right - 2, y);
    TextOutputDraw();
}

}  // namespace

HotelManagementMode::HotelManagementMode(int start) {
    const Camera::Position front = {0.0f, -650.0f, 175.0f, 90.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    gGameCamera.current = front;
    // The first Activate restores the saved position, so it has to start out equal to the front
    // view.
    savedCameraPosition = front;
    scannerEventTime = 0;
    gEventPositionAvailable = 0;
    sketchOpen = 0;
    endingTutorial = 0;
    // The object and gadget tables live outside this mode, so a new game must wipe the finds,
    // breakages and wear that an earlier game may have left in them.
    if (start == 0) {
        for (int i = 0; i < GetObjectCount(); ++i) {
            GetObjectInfo(i)->found = 0;
        }
        for (int i = 0; i < GetGadgetCount(); ++i) {
            GetGadgetInfo(i)->broken = 0;
            GetGadgetInfo(i)->wear = 0;
        }
        tutorialScriptID = scriptFile ? scriptFile->Start("Tutorial") : -1;
        resources.MemLoad(kRightBoneNormal);
        resources.MemLoad(kRightBoneHighlighted);
        resources.VramLoad(kRightBoneNormal);
        resources.VramLoad(kRightBoneHighlighted);
        // No callback is given with the button; its presses are answered in ButtonHandler under
        // the id kSkipButton. Its two pictures are loaded first.
        AddRightBoneButton(FrontEndStrings.Get(kSkipLabel), nullptr, kSkipButton);
        gPlayStartupMovie = 1;
        // Raises the count to 1 but never lowers it, so clips unlocked in earlier games stay
        // unlocked.
        if (gGameOptions.unlockedClips < 1) {
            gGameOptions.unlockedClips = 1;
        }
    } else if (start == 1) {
        AddTestCharacters();
    } else if (start == 2) {
        RestoreSavedCharacters();
    }
    // the hotel's own effects: the manager keeps them through every visit, and destroys a refused one
    if (PARTICLESYSTEMTAG* s =
            PredefinedParticleSystemCreate(kHotelAmbience, Vector{0, 0, 0}, nullptr, kHotelAmbienceBitmap)) {
        ParticleSystemManagerAddHotelSystem(s);
    }
    if (PARTICLESYSTEMTAG* s = MoodSystemCreate()) {
        ParticleSystemManagerAddHotelSystem(s);
    }
}

HotelManagementMode::~HotelManagementMode() {
    DisposeActors(0);
    // Cleared only when it still points here, so destroying an old instance cannot unhook another
    // one already in use.
    if (gHotelManagementMode == this) {
        gHotelManagementMode = nullptr;
    }
}

int HotelManagementMode::Activate() {
    TITLE_PlayerInfoStruct* player = gCurrPlayer;
    // chapterStarted stays 0 until ChapterStartEvents has run further down, so the movie and the
    // events come once per chapter. Stage 0 plays movie 2, stage 1 movie 3. Skipping the movies
    // does not skip the events.
    if (!gSkipMovies && player->chapterStarted == 0) {
        PlayQVXVideo(player->stage + 2);
    }
    ParticleSystemManagerMoveToHotel();
    ShowActors(1, 0, gArea ? gArea->GetAreaNum() : AREA_HOTEL);
    // Deactivate removed the gadget sparks, so this call also makes them anew for gadgets that are
    // still broken.
    SetupGadgets();
    CheckGadgetGoalsComplete();
    if (gEventPositionAvailable) {
        gGameCamera.Set(gEventPosition);
        gEventPositionAvailable = 0;
    } else {
        gGameCamera.Set(savedCameraPosition);
    }
    HotelRoomInfo* checkIn = FindHotelRoomInfo("Check In");
    HotelRoomInfo* lobby = FindHotelRoomInfo("Lobby");
    // Brings in the arrivals. The loop sees characters through their actors, so one marked as
    // arriving but without an actor is passed over.
    for (actor* a = actorList; a; a = a->next) {
        Character* c = ActorCharacter(a);
        if (!c || c->GetLocation() != LOCATION_ARRIVING) {
            continue;
        }
        if (player->dogLeft) {
            // Must be tested before the block below clears poundFlag, otherwise a dog coming from
            // the pound would earn this goal as well.
            if (!player->poundFlag) {
                SetGoalComplete(15);
            }
            player->dogLeft = 0;
        }
        Dog* dog = c->GetDog();
        if (player->poundFlag && dog) {
            // Need 2 is kept if it is allowed; otherwise needs 1 to 8 are drawn until one fits.
            // The bathroom need is refused, and so is one that starts later than stage + 1: at
            // stage 3 a start stage of 4 passes and 5 does not. At least one need must qualify, or
            // the loop does not end.
            int need = 2;
            while (need == DOG_MOOD_BATHROOM || player->stage + 1 < Dog::moodStartStage[need]) {
                need = GetRandomInt(1, 8);
            }
            dog->currentMood = need;
            dog->moodLevels[need] = kFullLevel;
            // The counters can be absent, and their array has its own length, so the need is
            // checked against that bound before it is used as an index.
            if (dog->gadgetCounters && need < Character::kGadgetCounters) {
                dog->gadgetCounters[need] = 0;
            }
            player->poundFlag = 0;
        }
        // Ends the arrival: the next activation no longer picks this character up, and
        // CountHappyDogs can count a dog as happy from now on.
        c->SetLocation(LOCATION_HOME);
        OSReport("Hotel: %s arrives at the front desk\n", c->name);
        if (checkIn) {
            const Vector p = checkIn->GetValidPosition(Vector{kArrivalX, kArrivalY, kArrivalZ});
            // The position is kept in both the actor and the character, and the two are written
            // together so that they agree.
            a->position[0] = p.x;
            a->position[1] = p.y;
            a->position[2] = p.z;
            c->x = p.x;
            c->y = p.y;
            c->z = p.z;
            SetRoom(c, checkIn);
        }
        WalkTo(c, lobby);
        // ShowActors ran before this loop, when the actor could still carry another area's number,
        // so it is shown, unfrozen and moved to the hotel by hand.
        a->visible = 1;
        a->hidden = 0;
        a->frozen = 0;
        a->areaNumber = AREA_HOTEL;
        if (EqualString(c->name, "Rufus")) {
            SetGoalComplete(4);
        } else {
            SetGoalComplete(5);
            SetGoalComplete(12);
        }
    }
    UpdateButtons();
    if (scriptFile) {
        scriptFile->Message(ScriptTypes::MESSAGE_ENTERED_HOTEL_MANAGEMENT_MODE);
    }
    // musicTrack flips after the tune is chosen, so visits alternate between 515 and 516.
    PlayStream(kMusicStream, kHotelTunes[musicTrack ? 1 : 0], VolumeMusic(), 1);
    musicTrack = musicTrack ? 0 : 1;
    if (player->chapterStarted == 0) {
        ChapterStartEvents();
        player->chapterStarted = 1;
    }
    // the hotel's two models: the first before stage 6, the second from then on
    Area* hotel = gAreaFacade ? gAreaFacade : gArea;
    if (hotel && hotel->GetEnv()) {
        const int later = player->stage >= kStarStage;
        // The two flags are always opposite, so exactly one of the models shows.
        hotel->GetEnv()->layers[0].hidden = later ? 1 : 0;
        hotel->GetEnv()->layers[1].hidden = later ? 0 : 1;
    }
    if (gNewDogAtPound && player->awayLocation == LOCATION_POUND) {
        if (Character* dog = Character::Find(player->awayName)) {
            PlayRandomVO(dog->sex == 'M' ? kMaleVoices : kMaleVoices + 1, 100);
        }
        gNewDogAtPound = 0;
    }
    return 1;
}

int HotelManagementMode::Deactivate() {
    // the overlays go before the music stops: a front-desk form or the sketch book closing as it goes
    // must not start a tune into the next area
    CancelWait(selectedCharacter);
    // The ring and the panel are children of this mode, so both pointers are cleared along with
    // RemoveChildren and nothing keeps hold of a removed overlay.
    commandRing = nullptr;
    RemoveChildren();
    characterHud = nullptr;
    selectedCharacter = nullptr;
    gEventPositionAvailable = 0;
    sketchOpen = 0;
    PlayStream(kMusicStream, 0, VolumeMusic(), 1);
    PlayStream(0, 0, 0, 0);
    PlayStream(1, 0, 0, 0);
    ShowActors(0, 1, gArea ? gArea->GetAreaNum() : AREA_HOTEL);
    roomFlight = 0;
    ParticleSystemManagerRemoveAllGadgetSparks();
    return 1;
}

void HotelManagementMode::CountHappyDogs() {
    int dogs = 0, happy = 0;
    for (actor* a = actorList; a; a = a->next) {
        Character* c = ActorCharacter(a);
        Dog* dog = c ? c->GetDog() : nullptr;
        if (!dog) {
            continue;
        }
        ++dogs;
        // A dog that is away still counts in dogCount, so it lowers the percentage even when it
        // has no need.
        if (dog->currentMood == DOG_MOOD_NONE && dog->GetLocation() == LOCATION_HOME) {
            ++happy;
        }
    }
    happyDogCount = happy;
    dogCount = dogs;
    // Whole-number division rounds down: 4 happy dogs of 6 give 400 / 6 = 66. An empty hotel gives
    // 0 instead of dividing by zero, and therefore a red line.
    happyDogPercent = dogs ? happy * 100 / dogs : 0;
}

int HotelManagementMode::Update() {
    UpdateCamera();
    CheckStageComplete();
    CountHappyDogs();
    UpdateCursor();
    UpdateRegistration();
    UpdateButtons();
    UpdateScanner();
    // ButtonHandler sets the flag when the skip is pressed, and EndTutorialCallback swaps the
    // tutorial for the "EndTutorial" script. The clean-up waits here until no script is playing.
    if (endingTutorial && !ScriptRunning()) {
        endingTutorial = 0;
        PlayChannel(kTutorialEndChannel, 0, 0, 0);
        for (actor* a = actorList; a; a = a->next) {
            Character* c = ActorCharacter(a);
            if (Dog* dog = c ? c->GetDog() : nullptr) {
                // A fresh root goal replaces whatever the script had the dog doing, so it goes
                // back to its normal behaviour.
                dog->SetGoal(dog->NewRootGoal());
            }
        }
        // Makes gadgets 0 and 1 count as built. SetupGadgets has to follow, because it turns this
        // number into visible actors and room gadgets.
        gCurrPlayer->nextGadget = 2;
        SetupGadgets();
    }
    return 1;
}

int HotelManagementMode::Draw() {
    DrawGadgetCaption();
    if (!ScriptRunning()) {
        DrawDogHappyPercent();
    }
    DrawStarRating();
    return 1;
}

int HotelManagementMode::DrawDogHappyPercent() {
    if (!TextOutputSelectFont(kHudFont)) {
        return 1;
    }
    TextOutputSetMode(kTextRight);
    const int row = TextOutputGetFontHeight() + TextOutputGetInterrowSpacing();
    const int red = happyDogPercent < kHappyPercentRed;
    const int top = displaySafeArea.top;
    DrawShadowedRow(HotelMessageStrings.Get(kHappyLabel), top, red);
    char count[64];
    FillCounts(count, sizeof count, HotelMessageStrings.Get(kHappyCount), happyDogCount, dogCount);
    // With a row of 20 pixels and the top at 10, the count stands at 30, or at 50 in French, where
    // one more row is left for the label.
    DrawShadowedRow(count, top + (gLanguage == LANGUAGE_FRENCH ? 2 : 1) * row, red);
    // DrawShadowedRow leaves its red or white set, so white is restored for whatever is drawn
    // next.
    RenderSetColorModulation(255, 255, 255);
    return 1;
}

int HotelManagementMode::DrawStarRating() {
    const int stage = Stage();
    if (stage < kStarStage || !TextOutputSelectFont(kHudFont)) {
        return 1;
    }
    TextOutputSetMode(kTextCentered);
    TextOutputFormat("%s", HotelMessageStrings.Get(kStarLabel));
    TextOutputSetPosition(displaySafeArea.centerX, displaySafeArea.top);
    TextOutputDraw();
    auto* star = static_cast<GC_bitmap*>(ResourceHandle(kStarPicture));
    // The label is already drawn by now, so a missing picture costs the stars alone.
    if (!star) {
        return 1;
    }
    // Stage 6 gives 1 star and stage 9 gives 4. The row is centred: 3 stars are 96 pixels wide and
    // start 48 left of the centre.
    const int stars = stage - 5;
    const int x0 = displaySafeArea.centerX - stars * kStarSize / 2;
    const int y = displaySafeArea.top + TextOutputGetFontHeight();
    for (int i = 0; i < stars; ++i) {
        DrawScreenPoly(star, 0, 0, x0 + i * kStarSize, y, kStarSize, kStarSize);
    }
    return 1;
}

int HotelManagementMode::ButtonHandler(int id) {
    if (id != kSkipButton) {
        return HudButtonHandler(id);
    }
    // The button goes before the fade starts and the flag is set at once, so a second press cannot
    // start a second fade. Any command icons are removed either way.
    if (GetButton(kSkipButton) && !endingTutorial) {
        RemoveButton(kSkipButton);
        FadeTransition(
            new CallbackMethod<HotelManagementMode, void>(this, &HotelManagementMode::EndTutorialCallback));
        endingTutorial = 1;
    }
    RemoveCharacterCommandIcons();
    return 1;
}

int HotelManagementMode::EndTutorialCallback() {
    if (scriptFile) {
        scriptFile->Stop(tutorialScriptID);
        scriptFile->Start("EndTutorial");
    }
    // A skipped tutorial may have left these parts unfound, so they are marked here. A name that
    // the object table lacks is passed over.
    for (const char* name : {"01_glasses", "01_tripod", "01_Tube"}) {
        if (ObjectInfo_tag* o = FindObjectInfo(name)) {
            o->found = 1;
        }
    }
    return 1;
}

namespace {

// the area's mode, unless its load failed and the hotel, whose mode stays, came back
int EnterArea(int n, HotelRoomInfo* room = nullptr) {
    if (!SetArea(n) || !gArea) {
        return 1;
    }
    // The room is handed over before the mode is set, so the new mode starts in an area that
    // already knows which room it shows.
    if (room) {
        gArea->SetHotelRoom(room);
    }
    gArea->SetGameMode(AreaMode(GetAreaGameMode(n)));
    return 1;
}

}  // namespace

int HotelManagementMode::EnterPetshopCallback() {
    return EnterArea(AREA_PETSHOP);
}

int HotelManagementMode::EnterPoundCallback() {
    return EnterArea(AREA_POUND);
}

int HotelManagementMode::EnterAlleyCallback() {
    return EnterArea(AREA_ALLEY);
}

int HotelManagementMode::EnterRoomCallback() {
    // Read when the fade calls back, not when the entry was chosen, so pointerRoom must not change
    // while the fade runs.
    HotelRoomInfo* room = pointerRoom;
    if (!room) {
        return 1;
    }
    return EnterArea(room->area, room);
}

int HotelManagementMode::SketchCallback(int) {
    sketchOpen = 0;
    return 1;
}

// Pairs actors with gadgets by object name, ignoring case, and can be run again whenever
// nextGadget or a broken flag changes. Gadgets below nextGadget are built: with 2, entries 0 and 1
// show and the rest are hidden.
int HotelManagementMode::SetupGadgets() {
    for (actor* a = actorList; a; a = a->next) {
        if (!a->objectInfo) {
            continue;
        }
        for (int i = 0; i < GetGadgetCount(); ++i) {
            GadgetInfo_tag* g = GetGadgetInfo(i);
            if (!CaselessEqualString(g->objectName, a->objectInfo->name)) {
                continue;
            }
            const int built = i < gCurrPlayer->nextGadget;
            a->visible = built ? 1 : 0;
            a->gadgetIndex = g->index;
            HotelRoomInfo* room = FindHotelRoomInfo(g->roomName);
            // Without a known room the actor is still shown or hidden, but the gadget gets no
            // position and no sparks.
            if (!room) {
                continue;
            }
            if (!built) {
                room->gadget = nullptr;
                continue;
            }
            room->gadget = g;
            // The placed actor is the source of the gadget's position, which the sparks below use.
            g->x = a->position[0];
            g->y = a->position[1];
            g->z = a->position[2];
            if (g->broken) {
                if (PARTICLESYSTEMTAG* s = PredefinedParticleSystemCreate(
                        kGadgetSparks, Vector{g->x, g->y, g->z}, nullptr, kGadgetSparksBitmap)) {
                    ParticleSystemManagerAddOrDestroy(s);
                }
            }
        }
    }
    return 1;
}

int HotelManagementMode::DogEnter(Character* dog) {
    // A null dog or a failed AddActor changes nothing, so the front-desk form can pass on its dog
    // without checking it.
    if (!dog || !dog->AddActor(kDeskX, kDeskY, kDeskZ, 0.0f)) {
        return 1;
    }
    WalkTo(dog, FindHotelRoomInfo("Check In"));
    return 1;
}

int HotelManagementMode::DogLeave(Character* dog) {
    if (dog && dog->GetActor()) {
        // The actor goes but the character stays, so the form can still read the dog's name
        // afterwards.
        DisposeActor(dog->GetActor());
    }
    return 1;
}

int HotelManagementMode::RestoreSavedCharacters() {
    TITLE_PlayerInfoStruct& p = *gCurrPlayer;
    for (const SavedCharacter& s : p.characters) {
        // An index of 0xFF marks an empty slot, and an index past the character table is skipped
        // as well.
        if (s.index == 0xFF || s.index >= Character::GetCount()) {
            continue;
        }
        Character* c = Character::Get(s.index);
        HotelRoomInfo* room = GetHotelRoomInfoNearest(Vector{s.x, s.y, s.z});
        // The saved point is fitted into the nearest room, or used as it is when there is no room.
        const Vector at = room ? room->GetValidPosition(Vector{s.x, s.y, s.z}) : Vector{s.x, s.y, s.z};
        if (!c || !c->AddActor(at.x, at.y, at.z, s.heading)) {
            continue;
        }
        SetRoom(c, room);
        if (Dog* dog = c->GetDog()) {
            if (s.location != 0) {
                dog->SetLocation(s.location);
            }
            // A mood outside the known range becomes no mood, which keeps later table lookups in
            // bounds.
            dog->currentMood = s.mood < kDogMoods ? int(s.mood) : int(DOG_MOOD_NONE);
            for (int k = 1; k <= 8; ++k) {
                // Moods count from 1 and the saved array from 0. A saved 255 gives 1000000 and 128
                // gives 501960; multiplying before dividing keeps the precision.
                dog->moodLevels[k] = s.moodLevels[k - 1] * kFullLevel / 255;
            }
        }
    }
    if (p.awayLocation != 0) {
        if (Character* away = Character::Find(p.awayName)) {
            away->SetLocation(p.awayLocation);
            if (p.awayLocation != LOCATION_LEAVING && away->GetActor()) {
                // out of every area, as the alley leaves it: the hotel's activation shows and wakes
                // its own actors, and would bring back a dog that waits at the pound
                away->GetActor()->visible = 0;
                away->GetActor()->frozen = 1;
                away->GetActor()->areaNumber = kGoneAreaNumber;
            }
        }
    }
    for (int i = 0; i < GetObjectCount(); ++i) {
        const int byte = i / 8;
        // One bit per object, lowest bit first: object 10 is bit 2 of byte 1. Objects beyond the
        // saved array count as not found.
        GetObjectInfo(i)->found = byte < int(sizeof p.foundObjects) && (p.foundObjects[byte] >> (i % 8) & 1);
    }
    for (int i = 0; i < GetGadgetCount() && i < int(sizeof p.gadgetStates); ++i) {
        // The top bit is the broken flag and the low seven bits the wear, so 0x85 means broken
        // with wear 5. This must be in place before Activate, whose SetupGadgets reads the flag.
        GetGadgetInfo(i)->broken = p.gadgetStates[i] >> 7 & 1;
        GetGadgetInfo(i)->wear = p.gadgetStates[i] & 0x7F;
    }
    return 1;
}

int HotelManagementMode::AddTestCharacters() {
    int placed = 0;
    for (const char* name : kTestDogs) {
        Dog* dog = Character::FindDog(name);
        HotelRoomInfo* room = GetRandomHotelRoomInfo();
        if (!dog || !room) {
            OSReport("Hotel: the test dog '%s' cannot be placed\n", name);
            continue;
        }
        const Vector at = room->GetRandomPosition();
        actor* a = dog->AddActor(at.x, at.y, at.z, SideHeading());
        if (!a) {
            continue;
        }
        dog->PlayAnim(kTestAnim, ANIM_FORWARD_LOOP, 0, 0.0f);
        const float scale = GetRandomFloat(0.9f, 1.1f);
        a->scale[0] = a->scale[1] = a->scale[2] = scale;
        PlaceDog(&dog->room, room);
        // The dogs are packed without gaps, while testHumans keeps each person at the index of the
        // name and leaves null where one could not be placed.
        testDogs[placed++] = dog;
    }
    HotelRoomInfo* lobby = FindHotelRoomInfo("Lobby");
    // Stage 0 gets the first two names, later stages all five.
    const int humans = Stage() >= 1 ? int(std::size(kTestHumans)) : 2;
    for (int i = 0; i < humans; ++i) {
        Character* c = Character::Find(kTestHumans[i]);
        if (!c || !lobby) {
            OSReport("Hotel: the test character '%s' cannot be placed\n", kTestHumans[i]);
            continue;
        }
        const Vector at = lobby->GetRandomPosition();
        if (c->AddActor(at.x, at.y, at.z, SideHeading())) {
            c->room = lobby;
            testHumans[i] = c;
        }
    }
    return 1;
}
