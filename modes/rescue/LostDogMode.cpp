// modes/rescue/LostDogMode.cpp: the alley rescue: the dog's arrival and departure, the throw, the
// biscuits' flight, the lure and the ambience.
#include "modes/rescue/LostDogMode.h"

#include <cmath>

#include "ai/dogs/DogBehaviourGoals.h"
#include "ai/framework/Goal.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_model.h"
#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "engine/sound/Sound.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/base/Callback.h"
#include "game/base/Vector.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "game/world/Pointer.h"
#include "platform/os/OS.h"
#include "platform/wpad/KPAD.h"

// Runs one visit to the alley, from the dog's entry to the fade back to the hotel. Input turns the
// remote's acceleration into throws, while Update moves the biscuits and hands a landed one to the
// dog's goals as a lure. The exit button, message 0 and the prop's departure after message 1 all
// end in StartExit, whose callback deletes the mode. The destructor then settles the dog by its
// location, so that location must be set before the fade ends. This pointer lets the static sound
// callback find the live visit.
LostDogMode* LostDogMode::theMode = nullptr;

namespace {

constexpr int kPropGroup = 73;
// The group sits in the upper 16 bits and the entry in the lower ones, so the two props are
// entries 0 and 1 of group 73.
constexpr int kBiscuitModel = (kPropGroup << 16) + 0;
constexpr int kLeavingModel = (kPropGroup << 16) + 1;
constexpr int kAmbienceSteps = 5;  // 527 + 0 to 527 + 5
constexpr float kAmbienceStride = 200.0f;

constexpr float kThrowX = -300.0f, kThrowY = 155.0f, kThrowZ = -140.0f;
constexpr float kBiscuitScale = 3.0f;
constexpr float kBiscuitGravity = 1000.0f;  // units per second squared
constexpr float kBiscuitDrop = 50.0f;       // the position's fall, x t squared

constexpr float kLeavingX = 1400.0f, kLeavingY = 500.0f, kLeavingZ = 180.0f;
constexpr float kLeavingHeading = -180.0f;
constexpr float kLeavingScale = 5.0f;
constexpr float kLeavingStep = 4.0f;  // per frame
constexpr float kLeavingGone = -50.0f;

const Vector kWaitingDogStart(0.0f, 175.0f, -180.0f);
const Vector kNewDogStart(200.0f, 175.0f, -180.0f);
constexpr int kHotelArea = 2;  // the area the alley dog's actor belongs to while it is here

constexpr float kLeastTilt = 60.0f, kMostTilt = 110.0f;
constexpr float kLeastTurn = 88.0f, kMostTurn = 204.0f;

constexpr int kHelpThrow = 22;
constexpr int kHelpThrowClose = 23;
constexpr int kFadeOutMs = 300;

GC_model_tag* PropModel(int rsid) {
    return static_cast<GC_model_tag*>(ResourceHandle(RSID(rsid)));
}

int AlleyArea() {
    return gArea ? gArea->GetAreaNum() : AREA_ALLEY;
}

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// the dog's fresh start in the alley: no needs, its escape route ahead
void StartEscape(Dog* dog) {
    if (Goal* root = dog->GetGoal()) {
        root->RemoveAllSubgoals();
        root->AddSubgoal(new GoalDogAlleyEscape(dog));
    }
    // Undoes the hiding and freezing that ExportDog leaves on a dog kept in the alley since an
    // earlier visit.
    if (actor* a = dog->GetActor()) {
        a->visible = 1;
        a->hidden = 0;
        a->frozen = 0;
    }
    dog->currentMood = DOG_MOOD_NONE;
    for (int i = DOG_MOOD_HUNGRY; i <= DOG_MOOD_DIRTY; ++i) {
        dog->moodLevels[i] = 0;
    }
}

// The character and its actor each hold a position, and both are written so that they agree.
// Update measures lures from the character's copy.
void MoveDog(Dog* dog, const Vector& p) {
    dog->x = p.x;
    dog->y = p.y;
    dog->z = p.z;
    if (actor* a = dog->GetActor()) {
        a->position[0] = p.x;
        a->position[1] = p.y;
        a->position[2] = p.z;
    }
}

// the first placed dog that waits in the alley
Dog* DogWaitingInAlley() {
    // Only dogs that have an actor can be found here, and the first match in actor order wins.
    for (actor* a = FindNextActor(kActorDog, nullptr); a; a = FindNextActor(kActorDog, a)) {
        auto* c = static_cast<Character*>(a->owner);
        if (c && c->IsDog() && c->GetLocation() == LOCATION_ALLEY) {
            return c->GetDog();
        }
    }
    return nullptr;
}

}  // namespace

LostDogMode::LostDogMode() : RoomInteriorMode(0, 0) {
    theMode = this;
    padPanning = 1;
    if (AddActor(kLeavingX, kLeavingY, kLeavingHeading, kActorModel, &leavingActor)) {
        leavingActor->position[2] = kLeavingZ;
        leavingActor->scale[0] = leavingActor->scale[1] = leavingActor->scale[2] = kLeavingScale;
        leavingActor->model = PropModel(kLeavingModel);
        leavingActor->draw = DrawActorModel;
        leavingActor->areaNumber = uint8_t(AlleyArea());
    }
    // The dog comes in before the ambience starts because AmbienceClip depends on it: a waiting
    // dog at x 0 gives 527, a new one at x 200 gives 528.
    ImportDog();
    TextOutputSelectFont(RSID_FONT_DEFAULT);
    AddExitButton();
    // The default heap is switched only around the load and must be restored before anything else
    // allocates.
    SetDefaultHeap(&mem2Heap);
    // only a range this visit loaded is released by it
    rangeLoaded = LoadResourceRange(kAlleyFirstAmbience, kAlleyEmptyAmbience);
    RestoreDefaultHeap();
    GameMode::PlayChannel(kAlleyAmbienceChannel, AmbienceClip(), VolumeMusic(), 0);
    // The completion callback starts the next clip, so the ambience goes on for the whole visit
    // and is chosen afresh each time.
    SoundSetCompletionCallback(GetChannel(kAlleyAmbienceChannel), SoundCallbackHelper);
    if (ptr.IsWiiController()) {
        KPADSetAccParam(ptr.GetWiiController()->channel, 0.3f, 0.5f);
    }
}

LostDogMode::~LostDogMode() {
    if (ptr.IsWiiController()) {
        KPADSetAccParam(ptr.GetWiiController()->channel, 0.0f, 1.0f);
    }
    // before the base disposes of the alley's actors, so a biscuit being eaten is no goal's any more
    ExportDog();
    // The callback goes before the channel is stopped and the clips are released; otherwise a
    // completion could start another clip from the range being disposed of.
    if (GC_soundChannel_tag* c = GetChannel(kAlleyAmbienceChannel)) {
        SoundSetCompletionCallback(c, nullptr);
    }
    GameMode::PlayChannel(kAlleyAmbienceChannel, 0, 0, 0);
    if (rangeLoaded) {
        SetDefaultHeap(&mem2Heap);
        DisposeResourceRange(kAlleyFirstAmbience, kAlleyEmptyAmbience);
        RestoreDefaultHeap();
    }
    // Cleared only if it still points here, so a newer visit's pointer would survive this
    // destructor.
    if (theMode == this) {
        theMode = nullptr;
    }
}

int LostDogMode::Activate() {
    if (alleyDog) {
        GameplayHelp(kHelpThrow, alleyDog);
        GameplayHelp(kHelpThrowClose, alleyDog);
    }
    return 1;
}

int LostDogMode::ImportDog() {
    importedNew = 0;
    triggerThrow = 0;
    maxThrowTotal = 0;
    // A dog already waiting takes precedence over a new stray. It leaves importedNew at 0, which
    // makes ExportDog keep its actor instead of disposing of it.
    if (Dog* waiting = DogWaitingInAlley()) {
        MoveDog(waiting, kWaitingDogStart);
        StartEscape(waiting);
        alleyDog = waiting;
        return 1;
    }
    alleyDog = GetNewAlleyDog();
    if (!alleyDog) {
        return 1;
    }
    if (!alleyDog->AddActor(0.0f, 0.0f, 0.0f, 0.0f)) {
        // no actor record left: the alley stays empty and the dog can be offered again
        alleyDog = nullptr;
        return 1;
    }
    importedNew = 1;
    MoveDog(alleyDog, kNewDogStart);
    StartEscape(alleyDog);
    // The actor is given the hotel's area rather than the alley's, so the base's disposal of the
    // alley's actors passes it over and a caught dog can go on to the hotel.
    alleyDog->GetActor()->areaNumber = kHotelArea;
    alleyDog->SetLocation(LOCATION_ALLEY);
    return 1;
}

int LostDogMode::ExportDog() {
    Dog* dog = alleyDog;
    // The member is cleared first, so a second call finds no dog and does nothing.
    alleyDog = nullptr;
    if (!dog || !dog->GetActor()) {
        return 1;
    }
    actor* a = dog->GetActor();
    switch (dog->GetLocation()) {
        case LOCATION_ALLEY:
            // a biscuit being eaten goes with the alley's actors, so its goal goes first
            if (Goal* root = dog->GetGoal()) {
                root->RemoveAllSubgoals();
            }
            if (importedNew) {
                // it leaves the world; the stage can offer it again
                dog->SetLocation(LOCATION_HOME);
                ::DisposeActor(a);
            } else {
                // The actor is kept but hidden and frozen. Its location stays the alley, which is
                // how DogWaitingInAlley finds it on the next visit.
                a->visible = 0;
                a->frozen = 1;
                a->areaNumber = kGoneAreaNumber;
            }
            break;
        case LOCATION_POUND:
            if (Goal* root = dog->GetGoal()) {
                root->RemoveAllSubgoals();
            }
            a->frozen = 1;
            a->visible = 0;
            a->areaNumber = kGoneAreaNumber;
            gNewDogAtPound = 1;
            break;
        default:
            // caught: the hotel places it when it is activated
            break;
    }
    return 1;
}

int LostDogMode::Input() {
    RoomInteriorMode::Input();
    CameraPosition& cam = gGameCamera.current;
    // The base has already moved the camera this frame; clamping afterwards keeps its result
    // within the alley's view.
    cam.xAngle = Clamp(cam.xAngle, kLeastTilt, kMostTilt);
    cam.zAngle = Clamp(cam.zAngle, kLeastTurn, kMostTurn);

    // Shifting from the oldest end keeps each sample from being overwritten before it is copied,
    // and frees slot 0 for the new one.
    for (int i = kAlleyThrowSamples - 1; i > 0; --i) {
        samples[i] = samples[i - 1];
    }
    const Wii_controller* remote = ptr.GetWiiController();
    // accValue is the distance of the acceleration from 1 g: near 0 while the remote is held still
    samples[0] = remote ? kAlleySampleScale * remote->accValue : 0.0f;
    ThrowInputPC();
    return 0;
}

// Sums the last five samples, so one throw spans several frames. With four samples of 1.1 after
// stillness the sum reaches 4.4, which arms the throw and records a peak of 4. Still frames then
// give 4.4, 3.3, 2.2 and 1.1, and the last, being below 2, releases the biscuit. The gap between
// the two thresholds keeps a wavering sum from throwing repeatedly.
int LostDogMode::ThrowInputPC() {
    float sum = 0.0f;
    for (float s : samples) {
        sum += s;
    }
    if (sum >= kAlleyArmThrow) {
        triggerThrow = 1;
    }
    // The peak is gathered even while unarmed, but arming needs a sum of at least 4, so a throw's
    // strength is never less than 4.
    if (sum > float(maxThrowTotal)) {
        maxThrowTotal = int(sum);
    }
    if (triggerThrow && sum < kAlleyReleaseThrow) {
        OSReport("Alley: a biscuit thrown with a swing of %d\n", maxThrowTotal);
        // Disarmed before the throw so one swing gives one biscuit; the peak is reset only
        // afterwards because ThrowBiscuit reads it.
        triggerThrow = 0;
        ThrowBiscuit();
        maxThrowTotal = 0;
    }
    return 1;
}

int LostDogMode::ThrowBiscuit() {
    // New biscuits are appended and removal keeps their order, so entry 0 is the oldest. It is
    // disposed of here because RemoveBiscuit only forgets the pointer.
    if (biscuitCount >= kAlleyMaxBiscuits) {
        ::DisposeActor(biscuits[0]);
        RemoveBiscuit(0);
    }
    actor* b = nullptr;
    if (!AddActor(kThrowX, kThrowY, 0.0f, kActorModel, &b)) {
        return 0;
    }
    b->position[2] = kThrowZ;
    b->rotation[0] = 90.0f;
    b->scale[0] = b->scale[1] = b->scale[2] = kBiscuitScale;
    b->areaNumber = uint8_t(AlleyArea());
    Flight& f = flights[biscuitCount];
    // Strength scales the forward and upward speeds alike: a peak of 4 gives 200 along x and 80
    // upwards, with a small random sideways drift.
    f.velocity[0] = 50.0f * float(maxThrowTotal);
    f.velocity[1] = GetRandomFloat(-25.0f, 25.0f);
    f.velocity[2] = 20.0f * float(maxThrowTotal);
    b->rotation[2] = float(GetRandomInt(0, 180));
    f.spinX = GetRandomFloat(-10.0f, 10.0f);
    f.spinY = GetRandomFloat(-5.0f, 5.0f);
    b->model = PropModel(kBiscuitModel);
    b->draw = DrawActorModel;
    biscuits[biscuitCount++] = b;
    return 1;
}

// Closes the gap in both arrays together, since a biscuit and its flight share an index. The actor
// itself is left alone, so the caller must dispose of it or hand it on.
void LostDogMode::RemoveBiscuit(int i) {
    for (int j = i; j + 1 < biscuitCount; ++j) {
        biscuits[j] = biscuits[j + 1];
        flights[j] = flights[j + 1];
    }
    --biscuitCount;
    biscuits[biscuitCount] = nullptr;
}

int LostDogMode::Update() {
    if (leaving && leavingActor) {
        // From 500, at 4 per update, the prop passes -50 on the 138th update. The transition check
        // then keeps later updates from starting another fade.
        leavingActor->position[1] -= kLeavingStep;
        if (leavingActor->position[1] < kLeavingGone && !IsTransitionActive()) {
            StartExit();
        }
    }
    // Dividing by 1000 makes the speeds per second, whereas the spin is added once per update
    // whatever its length.
    const float dt = float(updateRate) / 1000.0f;
    int nearest = -1;
    float nearestDistance = 0.0f;
    for (int i = 0; i < biscuitCount; ++i) {
        actor* b = biscuits[i];
        const Flight& f = flights[i];
        // Height moves by the old velocity before gravity reduces it. With an upward speed of 80
        // and a dt of 0.02, z rises by 1.6 - 0.02 = 1.58 and the speed drops to 60. A step may end
        // below the ground; the next update sets the biscuit level with it, and from then on this
        // test fails.
        if (b->position[2] > kAlleyGround) {
            b->position[0] += f.velocity[0] * dt;
            b->position[1] += f.velocity[1] * dt;
            b->position[2] += f.velocity[2] * dt - kBiscuitDrop * dt * dt;
            flights[i].velocity[2] -= kBiscuitGravity * dt;
            b->rotation[0] += f.spinX;
            b->rotation[1] += f.spinY;
            continue;
        }
        // on the ground: it lies flat, and it is a lure while the dog is here
        b->position[2] = kAlleyGround;
        b->rotation[0] = 90.0f;
        b->rotation[1] = 0.0f;
        if (!alleyDog) {
            continue;
        }
        const float dx = b->position[0] - alleyDog->x;
        const float dy = b->position[1] - alleyDog->y;
        const float dz = b->position[2] - alleyDog->z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A strict comparison, so at equal distances the older biscuit stays the choice.
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    // a dog that got away is past luring: it is on its way to the pound
    if (nearest < 0 || !alleyDog || leaving || alleyDog->x <= 0.0f || nearestDistance <= kAlleyLureNear ||
        nearestDistance >= kAlleyLureFar) {
        return 1;
    }
    Goal* root = alleyDog->GetGoal();
    // Only a dog that is running its escape is lured, so one busy with another goal is not
    // interrupted.
    if (!root || !root->HasSubgoals() || root->GetSubgoal()->GetType() != GOAL_TYPE_DOG_ALLEY_ESCAPE) {
        return 1;
    }
    actor* lure = biscuits[nearest];
    OSReport("Alley: %s goes for a biscuit\n", alleyDog->name);
    root->RemoveAllSubgoals();
    // Eating is added ahead of a fresh escape, so the dog has a route to resume once the biscuit
    // is gone.
    root->AddSubgoal(new GoalDogAlleyEatBiscuit(alleyDog, lure));
    root->AddSubgoal(new GoalDogAlleyEscape(alleyDog));
    // the eating goal disposes of it
    RemoveBiscuit(nearest);
    return 1;
}

int LostDogMode::ButtonHandler(int id) {
    if (id == 0) {
        if (alleyDog) {
            OSReport("Alley: %s is left in the alley and taken to the pound\n", alleyDog->name);
            // Set before the exit begins, so that ExportDog takes its pound branch when the mode
            // is deleted.
            alleyDog->SetLocation(LOCATION_POUND);
        }
        StartExit();
    }
    return 1;
}

int LostDogMode::HandleMessage(int msg, void*) {
    const char* name = alleyDog ? alleyDog->name : "no dog";
    if (msg == 0) {
        OSReport("Alley: %s is caught\n", name);
        StartExit();
    } else if (msg == 1) {
        OSReport("Alley: %s got away\n", name);
        PlayRandomVO(kAlleyAwayVoices, 100);
        // No fade starts here: this flag sets the prop moving in Update and stops further luring,
        // and the exit follows once the prop is gone.
        leaving = 1;
    }
    return 0;
}

int LostDogMode::StartExit() {
    FadeTransition(new CallbackMethod<LostDogMode, void>(this, &LostDogMode::ExitToHotel));
    // the ambience fades out and no next clip starts at full volume behind the fade
    if (GC_soundChannel_tag* c = GetChannel(kAlleyAmbienceChannel)) {
        SoundSetCompletionCallback(c, nullptr);
    }
    FadeChannel(kAlleyAmbienceChannel, 0, kFadeOutMs);
    return 1;
}

// Nothing may touch a member after the call, because the object no longer exists by then.
int LostDogMode::ExitToHotel() {
    // deletes the alley and this mode
    return ExitCallback();
}

int LostDogMode::AmbienceClip() const {
    if (!alleyDog) {
        return kAlleyEmptyAmbience;
    }
    // The division truncates and the result is held to 0 to 5: x 450 gives 2 and clip 529, x 1300
    // gives 6, held to 5, and clip 532, and a negative x gives 527.
    const int k = int(alleyDog->x / kAmbienceStride);
    return kAlleyFirstAmbience + (k < 0 ? 0 : (k > kAmbienceSteps ? kAmbienceSteps : k));
}

int LostDogMode::SoundCallbackHelper(void*) {
    // With no live visit the chain simply ends. Otherwise the callback is registered again for the
    // clip just started.
    if (theMode) {
        GameMode::PlayChannel(kAlleyAmbienceChannel, theMode->AmbienceClip(), VolumeMusic(), 0);
        SoundSetCompletionCallback(GetChannel(kAlleyAmbienceChannel), SoundCallbackHelper);
    }
    return 1;
}
