// ai/dogs/DogMoodGoals.cpp: the goals of a dog's needs.
#include "ai/dogs/DogMoodGoals.h"

#include "ai/actions/ActionGoals.h"
#include "ai/dogs/DogBehaviourGoals.h"
#include "ai/dogs/DogDecide.h"
#include "ai/dogs/DogMoods.h"
#include "ai/locomotion/LocomotionGoals.h"
#include "engine/text/Strings.h"
#include "game/base/Callback.h"
#include "game/base/Vector.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Rooms.h"
#include "particles/Flies.h"
#include "particles/ParticleManager.h"
#include "particles/PredefinedParticles.h"

namespace {

// Each need goal makes its choice once, in Activate, and from then on only its queue of subgoals
// runs. The choice falls through in a fixed order: a working gadget in the dog's room, the need's
// own answer without one, a request for attention, and last an idle with a walk. The differences
// between needs sit in the rows of kNeeds and in two virtual hooks, so the shared base serves them
// all. Levels change through queued GoalDogAdjustMood goals, which take effect when their turn
// comes and not at activation.
constexpr int kShakeAnim = 84;

// clang-format off
const DogNeedInfo kNeeds[] = {
    {DOG_MOOD_HUNGRY, {"Feeding Gadget Number 1", "Feeding Gadget Number 2"},
     0.0f, -10.0f, 40.0f, 0.0f, 85, {DOG_MOOD_HUNGRY, DOG_MOOD_THIRSTY}, 1},
    {DOG_MOOD_THIRSTY, {"Water Gadget Number 1"}, 0.0f, -10.0f, 0.0f, 0.0f, 85, {DOG_MOOD_THIRSTY}, 0},
    {DOG_MOOD_BATHROOM, {"Bathroom Gadget Number 1", "Bathroom Gadget Number 2"},
     0.0f, -10.0f, 0.0f, 270.0f, 68, {DOG_MOOD_BATHROOM}, 0},
    {DOG_MOOD_PETTING, {"Grooming Gadget"}, 0.0f, 10.0f, 0.0f, 270.0f, 68, {DOG_MOOD_PETTING}, 1},
    {DOG_MOOD_PLAY, {"Lens Viewing Gadget", "Chewing Gadget", "Walking Gadget Number 1", "Newspaper Dispenser",
                     "Movie Gadget"},
     20.0f, 0.0f, 0.0f, 270.0f, 68, {DOG_MOOD_PLAY}, 1},
    {DOG_MOOD_DIRTY, {"Washing Gadget"}, 0.0f, 10.0f, 0.0f, 270.0f, 68, {DOG_MOOD_DIRTY}, 0},
    {DOG_MOOD_HOT, {"Car Door Gadget"}, 0.0f, 10.0f, 0.0f, 270.0f, 68, {DOG_MOOD_HOT}, 0},
};
// clang-format on

int GadgetCount(const DogNeedInfo& need) {
    // The bound of 5 ends the count for the Play row, which fills every slot and has no null; the
    // Thirsty row stops at 1.
    int n = 0;
    while (n < 5 && need.gadgets[n]) {
        ++n;
    }
    return n;
}

// A dog without counters and an index outside the table both read as 0, which QueueIdleAndSeek
// takes as never used.
int GadgetCounter(const Dog* dog, const GadgetInfo_tag* g) {
    const int i = GetGadgetIndex(g);
    if (!dog->gadgetCounters || i < 0 || i >= Character::kGadgetCounters) {
        return 0;
    }
    return dog->gadgetCounters[i];
}

}  // namespace

// The rows are static, so the reference a goal keeps to its row stays valid for the goal's whole
// life. Sick has no row and yields null.
const DogNeedInfo* GetDogNeedInfo(int mood) {
    for (const DogNeedInfo& need : kNeeds) {
        if (need.mood == mood) {
            return &need;
        }
    }
    return nullptr;
}

int GoalDogNeed::Activate() {
    if (GadgetInfo_tag* gadget = UsableGadget()) {
        QueueGadgetUse(gadget);
        QueueAfterUse();
        return 1;
    }
    // A sulk queued here ends the decision, so an upset dog does not go on to ask for attention.
    // Bathroom's override ignores the upset state and falls through while the level is below
    // kAccidentLevel.
    if (QueueWithoutGadget()) {
        return 1;
    }
    if (need.asksAttention) {
        // Draws 0 to 39 pass, but only with a person in the room; otherwise the dog goes on to the
        // idle.
        const int draw = GetRandomInt(0, 99);
        Character* person = owner->NearestHumanInRoom();
        if (draw < kAttentionChance && person) {
            AddSubgoal(new GoalWantAttention(owner, person));
            return 1;
        }
    }
    QueueIdleAndSeek();
    return 1;
}

GadgetInfo_tag* GoalDogNeed::UsableGadget() const {
    const HotelRoomInfo* room = owner->GetRoom();
    GadgetInfo_tag* gadget = room ? room->gadget : nullptr;
    if (!gadget || gadget->broken) {
        return nullptr;
    }
    // The match is by pointer against the definitions' own entry, so a gadget serves a need only
    // when its name stands in the need's row.
    for (int i = 0; i < GadgetCount(need); ++i) {
        // a name the definitions lack serves nothing
        const GadgetInfo_tag* named = FindGadgetInfo(need.gadgets[i]);
        if (named && named == gadget) {
            return gadget;
        }
    }
    return nullptr;
}

// The gadget must come from UsableGadget in the same activation: that proves the dog has a room,
// which is used here without a check.
void GoalDogNeed::QueueGadgetUse(GadgetInfo_tag* gadget) {
    Vector stand(gadget->x + need.standX, gadget->y + need.standY, owner->GetRoom()->GetFloorLevel());
    // Only the Hungry row spreads the dogs out: with the gadget at x 100 they stand between 60 and
    // 140.
    if (need.standRandomX != 0.0f) {
        stand.x += GetRandomFloat(-need.standRandomX, need.standRandomX);
    }
    // The use counts as soon as it is queued, even if the walk is later cut short. From 0 the
    // first use gives -1, and the seeker tests only for a value other than 0.
    const int i = GetGadgetIndex(gadget);
    if (owner->gadgetCounters && i >= 0 && i < Character::kGadgetCounters) {
        // a byte: after 256 uses the dog no longer seeks this gadget out until it uses it again
        owner->gadgetCounters[i] = int8_t(owner->gadgetCounters[i] - 1);
    }
    AddSubgoal(new GoalGotoPos(owner, stand, need.heading, kSpeedWalk));
    AddSubgoal(new GoalPlaySound(owner, kGadgetUseSoundBase + gadget->index, VolumeGame()));
    AddSubgoal(new GoalAdjustGadget(owner, gadget, -1, 1));
    // The level drops after each animation, so an interrupted use keeps the bouts already done.
    // Four bouts take off 1,000,000 in total: a level of 600,000 goes to 350,000, then 100,000,
    // then stays at 0. Hungry queues twelve goals here because it lowers Thirsty too; the other
    // needs queue eight.
    for (int bout = 0; bout < kGadgetBouts; ++bout) {
        AddSubgoal(new GoalPlayAnim(owner, kGadgetBoutMs, need.animation, ANIM_FORWARD_LOOP, 0,
                                    Character::ANIM_TWEEN_PARAM, 0));
        for (int mood : need.lowers) {
            if (mood) {
                AddSubgoal(new GoalDogAdjustMood(owner, mood, -1, kGadgetBoutLevelChange));
            }
        }
    }
}

void GoalDogNeed::QueueIdleAndSeek() {
    AddSubgoal(new GoalDogDecideRandom(owner));
    const int count = GadgetCount(need);
    // Each row must name at least one gadget, or the upper bound of this draw would be -1. For
    // Play, a start of 3 looks at slots 3, 4, 0, 1 and 2.
    const int start = GetRandomInt(0, count - 1);
    for (int k = 0; k < count; ++k) {
        const GadgetInfo_tag* g = FindGadgetInfo(need.gadgets[(start + k) % count]);
        if (!g || GadgetCounter(owner, g) == 0) {
            continue;
        }
        // A gadget whose room cannot be found does not end the search. When no gadget qualifies,
        // the idle queued above is all the dog does.
        if (HotelRoomInfo* room = FindHotelRoomInfo(g->roomName)) {
            AddSubgoal(new GoalGotoRoom(owner, room, kSpeedWalk));
            return;
        }
    }
}

// Returning 0 sends Activate on to the attention request and the idle.
int GoalDogNeed::QueueWithoutGadget() {
    if (!owner->IsUpset()) {
        return 0;
    }
    AddSubgoal(new GoalDogMoodUpset(owner));
    return 1;
}

// This constructor and the six below dereference the row unchecked, so removing a mood from kNeeds
// breaks its goal.
GoalDogMoodHungry::GoalDogMoodHungry(Dog* dog)
    : GoalDogNeed(GOAL_TYPE_DOG_MOOD_HUNGRY, dog, *GetDogNeedInfo(DOG_MOOD_HUNGRY)) {}
GoalDogMoodThirsty::GoalDogMoodThirsty(Dog* dog)
    : GoalDogNeed(GOAL_TYPE_DOG_MOOD_THIRSTY, dog, *GetDogNeedInfo(DOG_MOOD_THIRSTY)) {}
GoalDogMoodBathroom::GoalDogMoodBathroom(Dog* dog)
    : GoalDogNeed(GOAL_TYPE_DOG_MOOD_BATHROOM, dog, *GetDogNeedInfo(DOG_MOOD_BATHROOM)) {}
GoalDogMoodPetting::GoalDogMoodPetting(Dog* dog)
    : GoalDogNeed(GOAL_TYPE_DOG_MOOD_PETTING, dog, *GetDogNeedInfo(DOG_MOOD_PETTING)) {}
GoalDogMoodPlay::GoalDogMoodPlay(Dog* dog)
    : GoalDogNeed(GOAL_TYPE_DOG_MOOD_PLAY, dog, *GetDogNeedInfo(DOG_MOOD_PLAY)) {}
GoalDogMoodDirty::GoalDogMoodDirty(Dog* dog)
    : GoalDogNeed(GOAL_TYPE_DOG_MOOD_DIRTY, dog, *GetDogNeedInfo(DOG_MOOD_DIRTY)) {}
GoalDogMoodHot::GoalDogMoodHot(Dog* dog)
    : GoalDogNeed(GOAL_TYPE_DOG_MOOD_HOT, dog, *GetDogNeedInfo(DOG_MOOD_HOT)) {}

// Growth stops the current need at exactly 1,000,000, the same value as kAccidentLevel, so a dog
// kept waiting does reach this branch. The flies and the help appear at once, at activation, while
// the sound, the animation and the reset wait their turn in the queue.
int GoalDogMoodBathroom::QueueWithoutGadget() {
    if (owner->moodLevels[DOG_MOOD_BATHROOM] < kAccidentLevel) {
        return 0;
    }
    // the swarm belongs to the particle manager, which refuses it when full; the accident happens
    // either way
    FliesSystemCreate(Vector(owner->x, owner->y, owner->z));
    AddSubgoal(new GoalPlaySound(owner, kAccidentSound, VolumeGame()));
    AddSubgoal(new GoalPlayAnim(owner, kGadgetBoutMs, kAccidentAnim, ANIM_FORWARD_ONCE, 0,
                                Character::ANIM_TWEEN_PARAM, 0));
    // A set value of 0 with no delta empties the level whatever it was, which also satisfies the
    // need.
    AddSubgoal(new GoalDogAdjustMood(owner, DOG_MOOD_BATHROOM, 0, 0));
    if (gCurrPlayer) {
        GameplayHelp(kAccidentHelp, nullptr);
    }
    return 1;
}

void GoalDogMoodDirty::QueueAfterUse() {
    // The callback is queued ahead of the shake so that the effect already runs during it. It
    // points at this goal, which owns the queue holding the callback goal and so outlives it
    // there.
    AddSubgoal(new GoalCallback(
        owner, new CallbackMethod<GoalDogMoodDirty, void>(this, &GoalDogMoodDirty::FireParticleEffect)));
    AddSubgoal(new GoalPlayAnim(owner, kGadgetBoutMs, kShakeAnim, ANIM_FORWARD_LOOP, 0,
                                Character::ANIM_TWEEN_PARAM, 0));
}

int GoalDogMoodDirty::FireParticleEffect() {
    ParticleSystemManagerAddOrDestroy(PredefinedParticleSystemCreate(kWashingEffect, Vector(0.0f, 0.0f, 0.0f),
                                                                     owner->GetActor(), kWashingBitmap));
    // While this timer is above 0, DogMoodStep adds kSickBoostPerStep to Sick in each growth step,
    // once the chapter lets Sick grow.
    owner->sickBoostTimer = kWashingSickBoostMs;
    return 1;
}

int GoalDogMoodSick::Activate() {
    // The casts give both arms of the conditional one type, since pointers to two sibling classes
    // have no common type of their own.
    AddSubgoal(owner->IsUpset() ? static_cast<Goal*>(new GoalDogMoodUpset(owner))
                                : static_cast<Goal*>(new GoalDogDecideRandom(owner)));
    return 1;
}

int GoalDogMoodUpset::Activate() {
    const TITLE_PlayerInfoStruct* player = gCurrPlayer;
    // The name comparison lets a dog that is itself recorded as the one away still take the
    // leaving branch. The null check must come first, as both other tests read the player.
    if (player &&
        (player->awayLocation == LOCATION_HOME || CompareStrings(player->awayName, owner->name) == 0)) {
        AddSubgoal(new GoalDogLeaveHotel(owner));
    } else {
        AddSubgoal(new GoalDogDecideRandom(owner));
    }
    return 1;
}
