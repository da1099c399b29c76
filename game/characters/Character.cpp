// game/characters/Character.cpp: the character registry, its queries, the command rows and the
// selection test.
#include "game/characters/Character.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "ai/dogs/DogDecide.h"
#include "ai/framework/Goal.h"
#include "ai/people/HumanDecide.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "engine/models/Model.h"
#include "engine/text/Strings.h"
#include "game/flow/GameFlow.h"
#include "game/world/Actors.h"
#include "game/world/Pointer.h"
#include "game/world/Rooms.h"
#include "platform/os/OS.h"

// The registry owns its characters: Dispose deletes them. The first characterCount slots have to
// be filled without gaps, because Find and the queries after it read them without a null test.
Character* Character::characterList[Character::kMaxCharacters];
int Character::characterCount = 0;
// One pool serves the paths of all characters, so it has to outlive each of them.
PathNodePool Character::pathNodes;

int gDogMoodUpdateValues[kDogMoods];
int gDogMoodStageMultiplier[10];
int gDogMoodSatisfiedWaitTime;

const int Dog::moodStartStage[kDogMoods] = {0, 1, 1, 1, 2, 3, 4, 5, 8, 6};

// clang-format off
const uint8_t Human::commandList[5][6] = {
    {COMMAND_GO_TO, COMMAND_FEED, COMMAND_BRUSH, COMMAND_PLAY, COMMAND_CLEAN, COMMAND_FRONT_DESK},
    {COMMAND_GO_TO, COMMAND_FEED, COMMAND_BRUSH, COMMAND_PLAY, COMMAND_FIX, 0},
    {COMMAND_GO_TO, COMMAND_FEED, COMMAND_BRUSH, COMMAND_PLAY, COMMAND_RESCUE, 0},
    {COMMAND_GO_TO, COMMAND_FEED, COMMAND_BRUSH, COMMAND_PLAY, COMMAND_HEAL, 0},
    {COMMAND_GO_TO, COMMAND_FEED, COMMAND_BRUSH, COMMAND_PLAY, COMMAND_CLEAN, 0},
};
const uint8_t Human::interactCommandList[6] = {COMMAND_TREAT, COMMAND_BRUSH, COMMAND_DISCIPLINE,
                                               COMMAND_FEED, COMMAND_EXIT, 0};
const uint8_t Human::healCommandList[6] = {COMMAND_EXAM, COMMAND_POWDER, COMMAND_EARDROPS,
                                           COMMAND_VITAMIN, COMMAND_EXIT, 0};
const uint8_t Dog::commandList[2][5] = {
    {COMMAND_DOG_GO_TO, COMMAND_SIT, COMMAND_BARK, COMMAND_DOG_PLAY, COMMAND_SEARCH},
    {COMMAND_DOG_GO_TO, COMMAND_SIT, COMMAND_BARK, COMMAND_DOG_PLAY, COMMAND_SEARCH},
};
// clang-format on

namespace {

// The position of a name is its row in Human::commandList, so the two have to be kept in the same
// order.
constexpr const char* kCommandRowNames[5] = {"Tamsin", "Corwin", "Ferris", "Lorna", "Oswin"};
constexpr int kBarkGroup = 508;
constexpr int kTripleBarkGroup = 509;
constexpr int kHowlGroup = 510;
// The body group that maps to member 0 of each dog sound group; DogSound subtracts it.
constexpr int kFirstBodyGroup = 1107;
constexpr int kMoodIconGroup = 932;
// The mood level that counts as 100 percent, for the icon's pulse and for IsUpset.
constexpr int kFullMoodLevel = 1000000;
constexpr GC_particleMapping kWholeBitmap = {{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}}};

int SameName(const char* a, const char* b) {
    return CaselessCompareStrings(a, b) == 0;
}

}  // namespace

Character::Character(const char* characterName, int characterId, int characterType)
    : id(characterId), type(uint8_t(characterType)), path(&pathNodes) {
    if (characterName) {
        std::strncpy(name, characterName, kNameSize - 1);
        // strncpy writes no terminator when the name fills the space it is given, so the last byte
        // is set by hand. Longer names are cut.
        name[kNameSize - 1] = '\0';
    }
}

// The root is detached before it is disposed, so nothing that runs during the disposal can reach
// it through the character. Clearing the path gives its nodes back to the shared pool, which must
// still exist.
Character::~Character() {
    Goal* g = rootGoal;
    rootGoal = nullptr;
    Goal::Dispose(g);
    path.Clear();
}

// Takes over g and disposes the previous root. The new root is in place first, so whatever the old
// goal does as it ends already sees the new one. Null leaves the character without a goal, and
// Update then does nothing.
void Character::SetGoal(Goal* g) {
    Goal* old = rootGoal;
    rootGoal = g;
    Goal::Dispose(old);
}

// The character's own position and heading are the master copy and are written to the actor at
// each draw. The mood icon and the highlight read the actor's copy. A character that is not placed
// counts as drawn.
int Character::Draw() {
    if (!characterActor) {
        return 1;
    }
    characterActor->position[0] = x;
    characterActor->position[1] = y;
    characterActor->position[2] = z;
    characterActor->rotation[2] = heading;
    return DrawActorSkeletonGroup(characterActor, bodyGroup);
}

// Places the character in the world, ending an earlier placement first. It needs three things: an
// actor, the gadget counters and a fresh root goal. If one cannot be had the result is null and
// characterActor is not set.
actor* Character::AddActor(float px, float py, float pz, float h) {
    if (characterActor) {
        // its dispose callback ends the old placement: counters, path and actor
        ::DisposeActor(characterActor);
    }
    x = px;
    y = py;
    z = pz;
    heading = h;
    idleWord = 0;
    verticalMove = 0;
    actor* a = nullptr;
    if (!::AddActor(px, py, h, GetActorType(), &a)) {
        OSReport("Characters: no actor for '%s', not placed\n", name);
        return nullptr;
    }
    a->position[2] = pz;
    // Owner and callbacks are set before the allocations below can fail, because disposing the
    // actor on that path reaches DisposeActor through them, and it frees the counters.
    a->owner = this;
    a->draw = DrawActor;
    a->update = UpdateActor;
    a->dispose = DisposeActor;
    for (int i = 0; i < 3; ++i) {
        a->scale[i] = scale;
        a->clipBox[i] = 100.0f;
    }
    gadgetCounters = static_cast<int8_t*>(GameAllocateRamHeap2(kGadgetCounters));
    // No goal is built without the counters, so a null root stands for either failure and one test
    // covers both.
    Goal* root = gadgetCounters ? NewRootGoal() : nullptr;
    if (!root) {
        OSReport("Characters: no memory to place '%s'\n", name);
        ::DisposeActor(a);
        return nullptr;
    }
    // Set only when everything else exists. The queries take a non-null characterActor to mean
    // placed, so they do not see a half-finished placement.
    characterActor = a;
    SetGoal(root);
    PlayAnim(IdleAnim(), ANIM_FORWARD_LOOP, 0, ANIM_TWEEN_PARAM);
    // A dog starts each placement with no current mood and newly drawn levels.
    if (Dog* d = GetDog()) {
        d->ResetMoods();
    }
    return a;
}

int Character::Update() {
    if (characterActor && rootGoal) {
        Goal::UpdateRoot(rootGoal);
    }
    return 1;
}

// The actor callbacks are static and find their character through owner; once DisposeActor has
// cleared it, drawing and updating return 0.
int Character::DrawActor(actor* a) {
    Character* c = a ? static_cast<Character*>(a->owner) : nullptr;
    return c ? c->Draw() : 0;
}

int Character::UpdateActor(actor* a) {
    Character* c = a ? static_cast<Character*>(a->owner) : nullptr;
    return c ? c->Update() : 0;
}

// Ends a placement but not the character, which stays in the registry with its root goal and can
// be placed again. A second call for the same actor finds no owner and returns 1.
int Character::DisposeActor(actor* a) {
    Character* c = a ? static_cast<Character*>(a->owner) : nullptr;
    if (!c) {
        return 1;
    }
    GameFreeRamHeap2(c->gadgetCounters);
    c->gadgetCounters = nullptr;
    c->path.Clear();
    // When AddActor gives up halfway, characterActor does not point at this actor yet, so it is
    // cleared only on a match.
    if (c->characterActor == a) {
        c->characterActor = nullptr;
    }
    a->owner = nullptr;
    return 1;
}

// Has to succeed before a character is constructed, since the constructors make a root goal and
// attach the path to the pool.
int Character::Init() {
    if (!Goal::InitMem()) {
        return 0;
    }
    return pathNodes.Init(kPathNodes, 1, "Character paths");
}

int Character::Dispose() {
    // every root goes before any character does: a goal's last message may reach another character
    for (int i = 0; i < characterCount; ++i) {
        if (characterList[i]) {
            characterList[i]->SetGoal(nullptr);
        }
    }
    for (int i = 0; i < characterCount; ++i) {
        delete characterList[i];
        characterList[i] = nullptr;
    }
    characterCount = 0;
    // Pool and goal memory go last, as the destructors above still clear paths and dispose goals.
    pathNodes.Free();
    Goal::DestroyMem();
    return 1;
}

// Ignores case; when two characters share a name, the first in the registry is returned.
Character* Character::Find(const char* characterName, int) {
    if (!characterName) {
        return nullptr;
    }
    for (int i = 0; i < characterCount; ++i) {
        if (SameName(characterList[i]->name, characterName)) {
            return characterList[i];
        }
    }
    return nullptr;
}

// Searches characters of both kinds by name and then checks the kind, so a human's name gives
// null, even if a dog of the same name stands later in the registry.
Dog* Character::FindDog(const char* characterName) {
    Character* c = Find(characterName);
    return c ? c->GetDog() : nullptr;
}

Human* Character::FindHuman(const char* characterName) {
    Character* c = Find(characterName);
    return c ? c->GetHuman() : nullptr;
}

int Character::GetDogCount() {
    int n = 0;
    for (int i = 0; i < characterCount; ++i) {
        n += characterList[i]->IsDog() ? 1 : 0;
    }
    return n;
}

Dog* Character::GetDog(int index) {
    for (int i = 0; i < characterCount; ++i) {
        // index counts dogs only, because the decrement runs only after IsDog holds. In a registry
        // of human, dog, human, dog, index 1 gives the fourth character.
        if (characterList[i]->IsDog() && index-- == 0) {
            return characterList[i]->GetDog();
        }
    }
    return nullptr;
}

// Two passes: the first counts the unplaced dogs, the second walks to the one drawn. With three of
// them pick is 0, 1 or 2.
Dog* Character::GetRandomUnplacedDog() {
    int unplaced = 0;
    for (int i = 0; i < characterCount; ++i) {
        unplaced += characterList[i]->IsDog() && !characterList[i]->characterActor ? 1 : 0;
    }
    // GetRandomInt must not be called with an upper bound of -1, below its lower one.
    if (unplaced == 0) {
        return nullptr;
    }
    int pick = GetRandomInt(0, unplaced - 1);
    for (int i = 0; i < characterCount; ++i) {
        Character* c = characterList[i];
        if (c->IsDog() && !c->characterActor && pick-- == 0) {
            return c->GetDog();
        }
    }
    return nullptr;
}

// Cycles through the placed characters that pass every filter set. Asking for humans and dogs
// together matches nobody.
Character* Character::GetNextCharacter(Character* after, int humans, int dogs, int moodyDogs) {
    if (characterCount <= 0) {
        return nullptr;
    }
    // The walk starts behind after and looks at every slot once, after itself last, so a sole
    // match is returned again. With four characters and after at 2 the order is 3, 0, 1, 2;
    // without after it also begins at the last slot. registryIndex has to be the character's
    // position in the list.
    int i = after ? after->registryIndex + 1 : characterCount - 1;
    for (int looked = 0; looked < characterCount; ++looked, ++i) {
        Character* c = characterList[i % characterCount];
        if (!c->characterActor) {
            continue;
        }
        if (humans && !c->IsHuman()) {
            continue;
        }
        if (dogs && !c->IsDog()) {
            continue;
        }
        if (moodyDogs && !(c->IsDog() && c->GetDog()->currentMood != DOG_MOOD_NONE)) {
            continue;
        }
        return c;
    }
    return nullptr;
}

// Tests the pointer's ray against spheres around each placed, visible character that is not moving
// vertically, and returns the one hit nearest to the ray's start, or null.
Character* Character::GetSelectHit() {
    float best = FLT_MAX;
    Character* hit = nullptr;
    for (int i = 0; i < characterCount; ++i) {
        Character* c = characterList[i];
        if (!c->characterActor || c->verticalMove || !c->characterActor->visible) {
            continue;
        }
        // A dog is one sphere of radius 30 centred 15 above its position. A human is a column of
        // six of radius 20, centred 10, 20 and so on up to 60 above it; they overlap, so the
        // column has no gaps.
        const int spheres = c->IsDog() ? 1 : 6;
        const float radius = c->IsDog() ? 30.0f : 20.0f;
        for (int k = 0; k < spheres; ++k) {
            const float centre[3] = {c->x, c->y, c->z + radius * 0.5f + 10.0f * float(k)};
            float t = 0.0f;
            if (RaySphereCollision(ptr.rayStart, ptr.rayDirection, centre, radius * radius, &t) && t < best) {
                best = t;
                hit = c;
            }
        }
    }
    return hit;
}

// Tells what kind of thing a command has to be aimed at. NONE means a valid command that needs no
// target; a number not listed here gives INVALID instead.
int Character::GetCommandTarget(int command) {
    switch (command) {
        case COMMAND_CLEAN:
        case COMMAND_GO_TO:
        case COMMAND_DOG_GO_TO:
        case COMMAND_GUARD:
            return COMMAND_TARGET_ROOM;
        case COMMAND_FIX:
            return COMMAND_TARGET_GADGET;
        case COMMAND_HEAL:
        case COMMAND_PLAY:
        case COMMAND_TREAT:
        case COMMAND_DISCIPLINE:
        case COMMAND_EARDROPS:
        case COMMAND_EXAM:
        case COMMAND_FEED:
        case COMMAND_BRUSH:
        case COMMAND_POWDER:
        case COMMAND_VITAMIN:
        case COMMAND_DOG_PLAY:
            return COMMAND_TARGET_DOG;
        case COMMAND_INTERACT:
        case COMMAND_FRONT_DESK:
        case COMMAND_EXIT:
        case COMMAND_RESCUE:
        case COMMAND_BARK:
        case COMMAND_SEARCH:
        case COMMAND_SIT:
            return COMMAND_TARGET_NONE;
        default:
            return COMMAND_TARGET_INVALID;
    }
}

void Character::SetLocation(int where) {
    location = where;
    TITLE_PlayerInfoStruct* player = gCurrPlayer;
    // The location is stored even when there is no current player; only the player's record is
    // skipped.
    if (!player) {
        return;
    }
    // The record has room for one absent character, so the last to leave overwrites it. Coming
    // home clears it only if it still names this character: if A leaves, then B, and A returns,
    // the record goes on naming B.
    if (where != LOCATION_HOME) {
        std::strncpy(player->awayName, name, sizeof player->awayName - 1);
        player->awayName[sizeof player->awayName - 1] = '\0';
        player->awayLocation = where;
    } else if (SameName(player->awayName, name)) {
        player->awayName[0] = '\0';
        player->awayLocation = LOCATION_HOME;
    }
}

int Character::GetActorType() const {
    if (IsHuman()) {
        return 2;
    }
    return IsDog() ? 3 : 0;
}

Dog* Character::GetDog() {
    return IsDog() ? static_cast<Dog*>(this) : nullptr;
}

Human* Character::GetHuman() {
    return IsHuman() ? static_cast<Human*>(this) : nullptr;
}

// The sound groups hold one member per body type; a dog of no listed body type has none.
static int DogSound(const Character* c, int group) {
    if (!c->IsDog() || c->bodyGroup < kFirstBodyGroup) {
        return 0;
    }
    // The group is in the upper 16 bits and the member in the lower ones: body group 1109 gives
    // member 2 of the sound group. The callers get 0 for a human or for a body group below the
    // first.
    return (group << 16) + (c->bodyGroup - kFirstBodyGroup);
}

int Character::GetBarkRSID() const {
    return DogSound(this, kBarkGroup);
}
int Character::Get3BarkRSID() const {
    return DogSound(this, kTripleBarkGroup);
}
int Character::GetHowlRSID() const {
    return DogSound(this, kHowlGroup);
}

// Dogs have five slots and humans six, so slot 5 is refused for a dog. A human row may hold 0
// there, meaning an unused slot.
int Character::GetCommand(int slot) const {
    if (IsDog()) {
        // a dog of the third kind has no commands
        if (commandRow >= 2 || slot < 0 || slot >= 5) {
            return COMMAND_NONE;
        }
        return Dog::commandList[commandRow][slot];
    }
    if (commandRow >= 5 || slot < 0 || slot >= 6) {
        return COMMAND_NONE;
    }
    return Human::commandList[commandRow][slot];
}

int Character::GetInteractCommand(int slot) const {
    return IsHuman() && slot >= 0 && slot < 6 ? int(Human::interactCommandList[slot]) : 0;
}

int Character::GetHealCommand(int slot) const {
    return IsHuman() && slot >= 0 && slot < 6 ? int(Human::healCommandList[slot]) : 0;
}

// Compares straight-line distance including height, among placed humans in the same room, and
// returns null when there is none. A placed human who asks gets itself, at distance 0.
Character* Character::NearestHumanInRoom() const {
    Character* best = nullptr;
    float bestDistance = FLT_MAX;
    for (int i = 0; i < characterCount; ++i) {
        Character* c = characterList[i];
        if (!c->IsHuman() || !c->characterActor || c->room != room) {
            continue;
        }
        const float dx = c->x - x, dy = c->y - y, dz = c->z - z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

int Character::DrawHighlightParticle() {
    if (!highlight || !characterActor || !characterActor->visible) {
        return 1;
    }
    const float* at = characterActor->position;
    // The frame is centred 15 above a dog's position and 30 above a human's.
    return DrawHighlightFrame(&highlightClock, at[0], at[1], at[2] + (IsDog() ? 15.0f : 30.0f), 20.0f, 20.0f);
}

Human::Human(const char* characterName, int characterId, int characterType)
    : Character(characterName, characterId, characterType) {
    // Made here and not in the Character constructor, because NewRootGoal belongs to the derived
    // class, which does not exist yet at that point.
    rootGoal = NewRootGoal();
    // A name that is not in the list leaves commandRow at its initial value.
    for (int row = 0; row < 5; ++row) {
        if (SameName(name, kCommandRowNames[row])) {
            commandRow = uint8_t(row);
        }
    }
}

Goal* Human::NewRootGoal() {
    return new GoalHumanDecide(this, 0);
}

Dog::Dog(const char* characterName, int characterId, int characterType)
    : Character(characterName, characterId, characterType) {
    rootGoal = NewRootGoal();
    // Types 1 and 2 get rows 0 and 1 of Dog::commandList; type 3 gets 2, which GetCommand refuses.
    commandRow = uint8_t(characterType - 1);
    ResetMoods();
}

Goal* Dog::NewRootGoal() {
    return new GoalDogDecide(this, 0);
}

bool Dog::IsUpset() const {
    // The mood is tested before it is used as an index. Below stage 5, or without a current
    // player, a dog is never upset however high the level.
    return gCurrPlayer && gCurrPlayer->stage >= 5 && currentMood != DOG_MOOD_NONE &&
           moodLevels[currentMood] >= kFullMoodLevel;
}

// Moves iconPulse back and forth between 0 and 100, faster as the mood nears its full level. At 75
// percent or less the pulse stays where it is.
void Dog::StepIconPulse(int percent) {
    if (percent <= 75) {
        return;
    }
    // At 76 percent the division gives 0 and the minimum of 2 applies; 90 percent gives 7 and 100
    // percent 12.
    int step = (percent - 75) / 2;
    step = step < 2 ? 2 : step;
    const int magnitude = iconPulseStep < 0 ? -iconPulseStep : iconPulseStep;
    // Only the size is compared, so a falling pulse keeps its direction while the step is
    // unchanged. When the size changes, the pulse starts to rise again.
    if (magnitude != step) {
        iconPulseStep = step;
    }
    iconPulse += iconPulseStep;
    // Clamped before it turns: at step 12 it goes 96, 100, 88 and never passes the ends.
    if (iconPulse >= 100) {
        iconPulse = 100;
        iconPulseStep = -iconPulseStep;
    } else if (iconPulse <= 0) {
        iconPulse = 0;
        iconPulseStep = -iconPulseStep;
    }
}

int Dog::DrawMoodParticle() {
    if (currentMood <= DOG_MOOD_NONE || currentMood >= kDogMoods || !characterActor ||
        !characterActor->visible) {
        return 1;
    }
    // The product is taken in 64 bits, as a level above 21,474,836 times 100 would not fit in an
    // int. The pulse advances once for each draw of a visible dog, so its speed follows the
    // drawing rate.
    StepIconPulse(int(int64_t(moodLevels[currentMood]) * 100 / kFullMoodLevel));
    const int icon = IsUpset() ? DOG_MOOD_UPSET : currentMood;
    // Members of the icon group count from 0 and moods from 1, hence the minus one.
    GC_bitmap* bitmap = static_cast<GC_bitmap*>(ResourceHandle(RSID((kMoodIconGroup << 16) + icon - 1)));
    // A missing bitmap only means no icon, so it is not reported as a failure; a particle system
    // that does not start is.
    if (!bitmap) {
        return 1;
    }
    if (!StartParticleSystem()) {
        return 0;
    }
    SetParticleXforms(viewXform, billboardXform);
    SetParticleMaterial(bitmap);
    const float* at = characterActor->position;
    // Half the side of the square: 10 at pulse 0, shrinking to 5 at pulse 100.
    const float half = 0.5f * (20.0f - 10.0f * float(iconPulse) / 100.0f);
    GC_particle quad = {at[0], at[1], at[2] + 70.0f, half, half, {255, 255, 255, 255}};
    DrawParticleStruct(&quad, &kWholeBitmap);
    return EndParticleSystem();
}

void Dog::ResetMoods() {
    currentMood = DOG_MOOD_NONE;
    iconPulse = 0;
    // StepIconPulse never uses a step below 2, so this 1 is replaced by a rising step the first
    // time the level passes 75 percent.
    iconPulseStep = 1;
    sickBoostTimer = 0;
    satisfiedWaitTimer = 0;
    capFlag = 0;
    moodLevels[0] = 0;
    for (int m = 1; m < kDogMoods; ++m) {
        // A multiple of 300 from 0 to 300,000, at most 30 percent of the full level, so no mood
        // starts out pulsing or upset.
        moodLevels[m] = GetRandomInt(0, 1000) * 300;
    }
}
