// game/characters/Character.h: the hotel's people and dogs: the registry read from the character
// definitions, placing a character as an actor, the pointer's selection, the highlight and mood
// billboards, the command rows, and animation playback and path planning.
#pragma once
#include <cstdint>

#include "game/base/Containers.h"
#include "game/base/GameAlloc.h"
#include "game/base/Vector.h"

struct actor;
class HotelRoomInfo;
class Goal;
class Dog;
class Human;

enum DogMood {
    DOG_MOOD_NONE = 0,
    DOG_MOOD_HUNGRY = 1,
    DOG_MOOD_BATHROOM = 2,
    DOG_MOOD_PLAY = 3,
    DOG_MOOD_SICK = 4,
    DOG_MOOD_THIRSTY = 5,
    DOG_MOOD_PETTING = 6,
    DOG_MOOD_HOT = 7,
    DOG_MOOD_DIRTY = 8,
    DOG_MOOD_UPSET = 9,  // help text and mood icon only, never a current mood
};
constexpr int kDogMoods = 10;

enum CommandId {
    COMMAND_NONE = 0,
    COMMAND_CLEAN = 1,
    COMMAND_FIX = 2,
    COMMAND_GO_TO = 3,
    COMMAND_HEAL = 4,
    COMMAND_INTERACT = 5,
    COMMAND_FRONT_DESK = 6,
    COMMAND_PLAY = 7,
    COMMAND_TREAT = 8,
    COMMAND_DISCIPLINE = 9,
    COMMAND_EARDROPS = 10,
    COMMAND_EXAM = 11,
    COMMAND_EXIT = 12,
    COMMAND_FEED = 13,
    COMMAND_BRUSH = 14,
    COMMAND_POWDER = 15,
    COMMAND_RESCUE = 16,
    COMMAND_VITAMIN = 17,
    COMMAND_BARK = 18,
    COMMAND_SEARCH = 19,
    COMMAND_FETCH_TOOL = 20,
    COMMAND_DOG_GO_TO = 21,
    COMMAND_GUARD = 22,
    COMMAND_DOG_PLAY = 23,
    COMMAND_SHRED = 24,
    COMMAND_SIT = 25,
    COMMAND_SMELL = 26,
};

enum CommandTarget {
    COMMAND_TARGET_INVALID = -1,
    COMMAND_TARGET_NONE = 0,
    COMMAND_TARGET_ROOM = 1,
    COMMAND_TARGET_DOG = 2,
    COMMAND_TARGET_GADGET = 3,
};

enum CharacterLocation {
    LOCATION_HOME = 0,      // at home in the hotel
    LOCATION_ARRIVING = 1,  // caught or paid for; the hotel places it on its next activation
    LOCATION_LEAVING = 2,
    LOCATION_ALLEY = 3,
    LOCATION_POUND = 4,
};

enum AnimPosture {
    ANIM_POSTURE_UPRIGHT = 0,
    ANIM_POSTURE_SEATED = 1,
    ANIM_POSTURE_KNEELING = 2,
    ANIM_POSTURE_LYING = 3,
};

enum AnimPlayMode {
    ANIM_FORWARD_ONCE = 0,
    ANIM_REVERSE_ONCE = 1,
    ANIM_FORWARD_LOOP = 2,
    ANIM_REVERSE_LOOP = 3,
    ANIM_PING_PONG = 4,
    ANIM_HOLD = 5,
    ANIM_HOLD_FROM_END = 6,
};

// Animation ids: 0 to 66 the people's (group 1104, member id), 67 to 152 the dogs' (group 1103, member
// id - 67).
constexpr int kHumanAnimGroup = 1104;
constexpr int kDogAnimGroup = 1103;
constexpr int kFirstDogAnim = 67;
constexpr int kLastAnim = 152;
constexpr int kHumanIdleAnim = 0;
constexpr int kDogIdleAnim = 68;

using PathNode = LinkNode<Vector>;
using PathNodePool = NodePool<PathNode>;

class Character : public GameHeapObject {
public:
    static constexpr float ANIM_TWEEN_PARAM = 0.1f;
    static constexpr int kMaxCharacters = 100;
    static constexpr int kPathNodes = 1000;
    static constexpr int kGadgetCounters = 15;
    static constexpr int kNameSize = 24;

    Character(const char* name, int id, int type);
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;
    // Derived characters are deleted through this class. The root goal goes with the character.
    virtual ~Character();

    virtual int Draw();
    virtual int DrawHUD() { return 1; }
    virtual int Update();

    // Registry and pools
    static int Init();  // the goal pool and the path-node pool; 1, 0 when either cannot be had
    // The character definitions (resource 15). 1; 0 for any read error, without a message.
    static int ParseDefinitions();
    // Reads a definitions text in place (the text is cut up). As ParseDefinitions.
    static int ParseDefinitionsText(char* text);
    static int Dispose();  // every character and its goals; then the pools. 1
    static int GetCount() { return characterCount; }
    static Character* Get(int i) { return characterList[i]; }
    static Character* Find(const char* name, int unused = 0);
    static Dog* FindDog(const char* name);
    static Human* FindHuman(const char* name);
    static int GetDogCount();
    static Dog* GetDog(int i);
    // One of the dogs without an actor, each as likely; null when every dog is placed.
    static Dog* GetRandomUnplacedDog();
    static Character* GetNextCharacter(Character* after, int humans, int dogs, int moodyDogs);
    static Character* GetSelectHit();
    static int GetCommandTarget(int command);

    // Placing: an actor of the character's kind at (x, y, z), zeroed gadget counters, a fresh root
    // goal, the idle animation and, for a dog, fresh moods. A character placed already leaves its old
    // actor first. The actor; null (reported) when no actor record or no memory is left, the
    // character then not placed.
    actor* AddActor(float x, float y, float z, float heading);
    // The callbacks of a character's actor: its owner's Draw and Update, and the end of the
    // placement (gadget counters freed, path emptied, actor and owner forgotten).
    static int DrawActor(actor* a);
    static int UpdateActor(actor* a);
    static int DisposeActor(actor* a);

    actor* GetActor() const { return characterActor; }
    Goal* GetGoal() const { return rootGoal; }
    // Deletes the root goal (after the running update, when there is one) and installs g.
    void SetGoal(Goal* g);
    Queue<Vector>* GetPath() { return &path; }
    int GetLocation() const { return location; }
    // Also recorded in the current player's away entry; a return home (0) clears that entry only
    // when it names this character.
    void SetLocation(int where);
    int GetAccessory() const { return accessory; }
    void SetAccessory(int a) { accessory = a; }
    float GetPathFinalHeading() const { return pathFinalHeading; }
    void SetPathFinalHeading(float h) { pathFinalHeading = h; }
    void SetHighlight(int on) { highlight = on; }
    int GetHighlight() const { return highlight; }

    // A new root goal for this kind of character: a dog's decides what it does next.
    virtual Goal* NewRootGoal() = 0;

    int GetActorType() const;  // 2 human, 3 dog
    bool IsDog() const { return type >= 1 && type <= 3; }
    bool IsHuman() const { return type == 0; }
    Dog* GetDog();
    Human* GetHuman();
    float GetWalkSpeed() const { return IsHuman() ? 1.8f : 1.5f; }
    int GetBarkRSID() const;
    int Get3BarkRSID() const;
    int GetHowlRSID() const;
    int GetCommand(int slot) const;
    int GetInteractCommand(int slot) const;
    int GetHealCommand(int slot) const;
    int GetSpriteAnimCount(int) const { return 0; }
    Character* NearestHumanInRoom() const;
    // The selection highlight over a placed, visible character while it is on: the frames of group
    // 2326, one every 50 ms. 0 when the particle drawing cannot start or end; 1 otherwise, also when
    // the group holds no frames (nothing is drawn then).
    int DrawHighlightParticle();

    // Animation playback. PlayAnim first moves the character into the animation's posture (a seated
    // dog stands up before it walks) and plays the animation when that move ends. 1 when the
    // animation (or the move towards it) started; 0 without an actor, for a mode outside 0 to 6, and
    // when the animation's resource is missing: the character then holds its idle animation's last
    // frame. The start frame is kept within the animation; a negative one picks a frame at random.
    int PlayAnim(int id, int mode, int startFrame, float blend);
    // The same without the posture move and keeping the actor's loop count.
    int PlayAnimDirect(int id, int mode, int startFrame, float blend);
    // A move from the playing animation's posture towards posture. 1 when one started.
    int PlayTransitionAnim(int posture);
    // The actor's next-animation callback: plays the pending animation once a posture move ends.
    static int PlayNextAnimCallback(actor* a);
    // Whether this kind of character has animation id on the disc.
    int HasAnim(int id) const;
    // The playing animation's id (-1 with none) and posture
    int AnimPlaying() const;
    int GetCurrentAnimPosition() const;
    int AnimResource(int id) const;  // the resource id of animation id for this kind of character
    int IdleAnim() const { return IsHuman() ? kHumanIdleAnim : kDogIdleAnim; }
    static int GetAnimPosition(int id);
    static int IsTransitionAnim(int id);
    static const char* GetAnimName(int id);

    // Path planning: a straight path to target, through the elevators when the floor changes. 1; 0
    // with the path empty when no elevator serves the target's floor or the path nodes run out.
    int PlanPathToPosition(Vector target, float heading);

    // Fields
    uint8_t registryIndex = 0;
    int id = 0;
    char name[kNameSize] = {};
    uint8_t type = 0;  // 0 human; 1 to 3 a dog of that kind
    uint8_t dogNumber = 0;
    uint8_t sex = 0;  // 'M' or 'F' for dogs
    uint8_t commandRow = 255;
    float scale = 1.0f;
    float labelHeight = 30.0f;
    Goal* rootGoal = nullptr;
    Queue<Vector> path;
    float pathFinalHeading = 0.0f;
    actor* characterActor = nullptr;
    int bodyGroup = 0;
    int texture1 = 0;
    int texture2 = 0;
    int portrait = 0;
    int8_t* gadgetCounters = nullptr;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float heading = 0.0f;
    int pendingAnim = 0;
    int pendingMode = 0;
    int pendingStartFrame = 0;
    float pendingBlend = 0.0f;
    HotelRoomInfo* room = nullptr;
    int idleWord = 0;
    int verticalMove = 0;
    int location = LOCATION_HOME;
    int highlightClock = 0;
    int accessory = 0;
    HotelRoomInfo* GetRoom() const { return room; }

    static Character* characterList[kMaxCharacters];
    static int characterCount;
    static PathNodePool pathNodes;

protected:
    int highlight = 0;
    // Plays the animation as it is, with no posture move. keepLoops leaves the loop count as it is.
    int StartAnim(int id, int mode, int startFrame, float blend, int keepLoops);
};

class Human : public Character {
public:
    Human(const char* name, int id, int type);
    static const uint8_t commandList[5][6];
    static const uint8_t interactCommandList[6];
    static const uint8_t healCommandList[6];

    Goal* NewRootGoal() override;
};

class Dog : public Character {
public:
    Dog(const char* name, int id, int type);
    // Fresh moods: none current, level 0 at 0 and the others at random, timers and icon cleared.
    void ResetMoods();
    // From stage 5 on, a current mood at its full level.
    bool IsUpset() const;
    // The current mood's icon over a placed, visible dog, pulsing above 75 percent of its level. 0
    // when the particle drawing cannot start or end.
    int DrawMoodParticle();
    // One step of the icon's pulse for the current mood at percent of its level.
    void StepIconPulse(int percent);

    static const uint8_t commandList[2][5];
    static const int moodStartStage[kDogMoods];

    uint8_t value = 0;  // 1 to 9, kept only
    uint8_t loyalty = 1;
    int currentMood = DOG_MOOD_NONE;
    int moodLevels[kDogMoods] = {};
    int iconPulse = 0;
    int iconPulseStep = 1;
    int shownLevel = 0;
    int moodRates[kDogMoods] = {};
    int sickBoostTimer = 0;
    int satisfiedWaitTimer = 0;
    int capFlag = 0;

    Goal* NewRootGoal() override;
};

extern int gDogMoodUpdateValues[kDogMoods];
extern int gDogMoodStageMultiplier[10];
extern int gDogMoodSatisfiedWaitTime;
