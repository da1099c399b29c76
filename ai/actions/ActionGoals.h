// ai/actions/ActionGoals.h: the leaves of every goal tree: one small action each, activated once and
// updated every frame until done.
#pragma once
#include "ai/framework/Goal.h"
#include "ai/framework/Message.h"
#include "game/base/Callback.h"
#include "game/base/Vector.h"

class Character;
class Dog;
class Human;
struct GadgetInfo_tag;
struct actor;

// Completes once ms have passed, counted by updateRate from its first update on.
class GoalWait : public GoalAtomic<Character> {
public:
    GoalWait(Character* who, int ms) : GoalAtomic<Character>(GOAL_TYPE_WAIT, who), remaining(ms) {}
    void Update() override;
    int remaining;
};

// Runs its callback each frame until the callback answers non-zero. The goal owns the callback and
// deletes it when done or when it goes first; without one (the callback buffer was full) it completes
// at once.
class GoalCallback : public GoalAtomic<Character> {
public:
    GoalCallback(Character* who, Callback<void>* cb)
        : GoalAtomic<Character>(GOAL_TYPE_CALLBACK, who), callback(cb) {}
    ~GoalCallback() override { delete callback; }
    void Update() override;
    Callback<void>* callback;
};

// Plays a sound once when its resource is loaded, and completes either way.
class GoalPlaySound : public GoalAtomic<Character> {
public:
    GoalPlaySound(Character* who, int rsid, int vol)
        : GoalAtomic<Character>(GOAL_TYPE_PLAY_SOUND, who), soundId(rsid), volume(vol) {}
    int Activate() override;
    int soundId;
    int volume;  // percent; its low byte is used
};

// Sends a message as it starts, whatever the answer, and completes.
class GoalSendMessageCharacter : public GoalAtomic<Character> {
public:
    GoalSendMessageCharacter(Character* who, const Message& msg, Character* to)
        : GoalAtomic<Character>(GOAL_TYPE_SEND_MESSAGE_CHARACTER, who), message(msg), target(to) {}
    int Activate() override;
    Message message;
    Character* target;
};

// Starts a predefined particle effect, following the actor when given, else at offset, and completes.
// An effect the particle manager has no room for is dropped: the job it belongs to goes on without it.
class GoalParticleSystem : public GoalAtomic<Character> {
public:
    GoalParticleSystem(Character* who, int definition, Vector offset, actor* a, int bitmap)
        : GoalAtomic<Character>(GOAL_TYPE_PARTICLE_SYSTEM, who),
          definition(definition),
          offset(offset),
          target(a),
          bitmap(bitmap) {}
    int Activate() override;
    int definition;
    Vector offset;
    actor* target;
    int bitmap;  // resource id
};

// One use of a gadget from chapter stage 5 on: its wear is set (when setValue is 0 or more), then
// moved by delta. Worn down to 0 it is mended and its sparks go; worn to 7 it breaks. Completes in
// its first update.
class GoalAdjustGadget : public GoalAtomic<Character> {
public:
    GoalAdjustGadget(Character* who, GadgetInfo_tag* g, int setValue, int delta)
        : GoalAtomic<Character>(GOAL_TYPE_ADJUST_GADGET, who), gadget(g), setValue(setValue), delta(delta) {}
    void Update() override;
    GadgetInfo_tag* gadget;
    int setValue;  // negative: no setting
    int delta;
};

// How long a command wait lasts: 20,000 ms, and without end in practice while a script plays.
int CommandWaitMs();

// Faces the viewer in the idle pose while the command ring is open; at the end of its time the wait
// completes and cancels itself on its character, as closing the ring does.
class GoalWaitForCommand : public GoalAtomic<Character> {
public:
    GoalWaitForCommand(Character* who, void* commandRing, int ms)
        : GoalAtomic<Character>(GOAL_TYPE_WAIT_FOR_COMMAND, who), ring(commandRing), remaining(ms) {}
    int Activate() override;
    void Update() override;
    void* ring;  // the command ring that asked; not read
    int remaining;
};

// Plays an animation for duration ms (negative: until its composite is dropped), when asked also
// until the loop playing at the end of that time is over.
class GoalPlayAnim : public GoalAtomic<Character> {
public:
    GoalPlayAnim(Character* who, int duration, int animation, int mode, int startFrame, float blend,
                 int waitForLoop)
        : GoalAtomic<Character>(GOAL_TYPE_PLAY_ANIM, who),
          duration(duration),
          remaining(duration),
          animation(animation),
          mode(mode),
          startFrame(startFrame),
          blend(blend),
          waitForLoop(waitForLoop) {}
    int Activate() override;
    void Update() override;
    int duration;
    int remaining;
    int animation;
    int mode;
    int startFrame;
    float blend;
    int waitForLoop;
    int lastLoopCount = 0;
};

// Plays an animation once and completes at its end; at once when the animation is not on the disc.
class GoalPlayAnimOnce : public GoalAtomic<Character> {
public:
    GoalPlayAnimOnce(Character* who, int animation)
        : GoalAtomic<Character>(GOAL_TYPE_PLAY_ANIM_ONCE, who), animation(animation) {}
    int Activate() override;
    void Update() override;
    int animation;
    int missing = 0;
};

// An idle pose looped for ms (negative: without end).
class GoalIdlePose : public GoalAtomic<Character> {
public:
    GoalIdlePose(int type, Character* who, int animation, int ms)
        : GoalAtomic<Character>(type, who), animation(animation), remaining(ms) {}
    int Activate() override;
    void Update() override;
    int animation;
    int remaining;
};

class GoalHumanStandIdle : public GoalIdlePose {
public:
    GoalHumanStandIdle(Human* who, int ms);
};
class GoalDogStandIdle : public GoalIdlePose {
public:
    GoalDogStandIdle(Dog* who, int ms);
};
class GoalDogSitIdle : public GoalIdlePose {
public:
    GoalDogSitIdle(Dog* who, int ms);
};
class GoalDogLayDownIdle : public GoalIdlePose {
public:
    GoalDogLayDownIdle(Dog* who, int ms);
};
class GoalDogHeadDownIdle : public GoalIdlePose {
public:
    GoalDogHeadDownIdle(Dog* who, int ms);
};

// One bark (of three kinds, at random) or one howl with its sound; complete once a loop of the
// animation has played, or at once when the animation is not on the disc.
class GoalDogBark : public GoalAtomic<Dog> {
public:
    explicit GoalDogBark(Dog* who) : GoalAtomic<Dog>(GOAL_TYPE_DOG_BARK, who) {}
    int Activate() override;
    void Update() override;
    int missing = 0;
};
class GoalDogHowl : public GoalDogBark {
public:
    explicit GoalDogHowl(Dog* who) : GoalDogBark(who) {}
    int Activate() override;
};
