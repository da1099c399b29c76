// devtools/GameTools.cpp: the audio menu (sound and music ids, the option volumes) and the dogs' mood
// growth rates.
#include <algorithm>

#include "devtools/ToolMenus.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/models/Actor.h"
#include "engine/sound/Sound.h"
#include "engine/text/PrintString.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/world/Actors.h"

namespace {

// Lets the menus step sound ids, volumes, mood rates and a model browser, all held in statics here
// or in the game's own global tables. An entry answers the label action with text and treats other
// actions as steps or a selection, mostly through the shared helpers Labelled and StepWithin. The
// browser keeps a group, a member index and a list of actors; StartModelTestMenu prepares these,
// and changes to them end in ShowModel, which puts the member on the newest actor.
constexpr int kFirstSoundId = 451;
constexpr int kLastSoundId = 511;

int musicRSID = kFirstSoundId;
int soundRSID = kFirstSoundId;
// Shared by the eight mood entries as their step size and changed by ItemDeltaValue.
int updateValueAmount = 100;

// A whole value stepped by 1 within [minimum, maximum]. 1 when it moved.
int StepWithin(int* value, int action, int minimum, int maximum) {
    // The clamp applies even with a step of 0, so a volume of 120 becomes 100 and counts as moved.
    const int was = *value;
    *value = std::clamp(was + StepOf(action), minimum, maximum);
    return *value != was;
}

int Labelled(char* text, const char* format, int value) {
    if (text) {
        PrintString(text, kMenuLabelSize, format, value);
    }
    return 1;
}

int ItemMusic(int action, char* text) {
    if (action == MENU_LABEL) {
        return Labelled(text, "MUSIC RSID: %d", musicRSID);
    }
    StepWithin(&musicRSID, action, kFirstSoundId, kLastSoundId);
    return 1;
}

int ItemSound(int action, char* text) {
    if (action == MENU_LABEL) {
        return Labelled(text, "SOUND RSID: %d", soundRSID);
    }
    // Tests the step rather than StepWithin's result, so stepping on at 511 plays that sound
    // again.
    if (StepOf(action)) {
        StepWithin(&soundRSID, action, kFirstSoundId, kLastSoundId);
        SoundPlayResource(unsigned(soundRSID), gGameOptions.effectsVolume, 1);
    }
    return 1;
}

int VolumeEntry(int action, char* text, const char* format, unsigned char* volume) {
    if (action == MENU_LABEL) {
        return Labelled(text, format, *volume);
    }
    // Stepping is done in an int: 0 minus 1 is then -1 and clamps to 0, where a byte would have
    // wrapped to 255.
    int v = *volume;
    StepWithin(&v, action, 0, 100);
    *volume = static_cast<unsigned char>(v);
    return 1;
}

int ItemMusicVolume(int action, char* text) {
    return VolumeEntry(action, text, "MUSIC VOLUME: %d", &gGameOptions.musicVolume);
}
int ItemSoundFXVolume(int action, char* text) {
    return VolumeEntry(action, text, "SOUND FX VOLUME: %d", &gGameOptions.effectsVolume);
}

const char* const kMoodFormats[8] = {
    "Hungry Mood Update: %d",  "Bathroom Mood Update: %d", "Play Mood Update: %d", "Sick Mood Update: %d",
    "Thirsty Mood Update: %d", "Petting Mood Update: %d",  "Hot Mood Update: %d",  "Dirty Mood Update: %d"};

// the growth rate of mood Mood (hungry 1 to dirty 8), stepped by updateValueAmount, not below 1
template <int Mood>
int ItemMoodUpdate(int action, char* text) {
    // A reference into the game's table, so a step takes effect there directly. Moods count from 1
    // while the label formats count from 0, hence Mood - 1 below.
    int& rate = gDogMoodUpdateValues[Mood];
    if (action == MENU_LABEL) {
        return Labelled(text, kMoodFormats[Mood - 1], rate);
    }
    if (StepOf(action)) {
        // The floor makes steps irreversible near the bottom: with an amount of 100, 250 goes to
        // 150, 50 and 1, and the next step up gives 101.
        rate = std::max(1, rate + StepOf(action) * updateValueAmount);
    }
    return 1;
}

int ItemDeltaValue(int action, char* text) {
    if (action == MENU_LABEL) {
        return Labelled(text, "increment: %d", updateValueAmount);
    }
    if (StepOf(action)) {
        // Kept at 1 or more, since 0 would stop the mood entries and a negative amount would
        // reverse them.
        updateValueAmount = std::max(1, updateValueAmount + StepOf(action));
    }
    return 1;
}

// the model browser: the groups it lists (none yet), the member shown and the actors showing it
constexpr int kModelActors = 10;
// Ends at the first 0, which also stands for "no group" in CurrentModelGroup, so a real group id
// can't be 0.
const int modelGroupList[] = {0};
int modelGroup = -1;  // index into modelGroupList
int modelIndex = 0;
int modelBound = -1;  // the group's member count - 1
actor* modelActorList[kModelActors];
int modelActorCount = -1;  // index of the last model actor

// model actors that have gone since (the pool was emptied) are forgotten
void ForgetGoneModelActors() {
    // Compacts the list in place; kept never passes i, so no unread entry is overwritten. With A,
    // B and C listed and B gone, A and C remain and the last index is 1.
    int kept = -1;
    for (int i = 0; i <= modelActorCount; ++i) {
        if (IsLiveActor(modelActorList[i])) {
            modelActorList[++kept] = modelActorList[i];
        }
    }
    modelActorCount = kept;
}

int CurrentModelGroup() {
    return modelGroup >= 0 ? modelGroupList[modelGroup] : 0;
}

// The last model actor shows the current member. 0 without a group, an actor or the member.
int ShowModel() {
    // Pruning comes first because it can lower modelActorCount, which is used as an index below.
    ForgetGoneModelActors();
    if (modelActorCount < 0 || CurrentModelGroup() == 0) {
        return 0;
    }
    void* data = nullptr;
    // The handle holds the group above the low 16 bits and the member in them: group 3, member 5
    // gives 0x30005. A null data pointer counts as failure.
    const int ok = GetResourceHandle(CurrentModelGroup() << 16 | modelIndex, &data) && data;
    // On failure the model is cleared, so the actor doesn't go on showing the previous member.
    modelActorList[modelActorCount]->model = ok ? static_cast<GC_model_tag*>(data) : nullptr;
    return ok;
}

int AddModelActor() {
    ForgetGoneModelActors();
    // modelActorCount is an index, so 9 means ten actors and a full list.
    if (modelActorCount + 1 >= kModelActors) {
        return 0;
    }
    actor* a = nullptr;
    if (!AddActor(0.0f, 0.0f, 0.0f, kActorModel, &a)) {
        return 0;
    }
    a->draw = DrawActorModel;
    modelActorList[++modelActorCount] = a;
    return 1;
}

int ReadModelBound() {
    // No group counts as no members and gives a bound of -1, which ItemModelOffset takes as
    // nothing to step through.
    const int members = CurrentModelGroup() ? NumResourcesInGroup(CurrentModelGroup()) : 0;
    modelBound = members - 1;
    return modelBound;
}

int ModelSelect() {
    // The new actor becomes the last one and takes the model, while earlier ones keep theirs. It
    // stays in the list even if ShowModel returns 0.
    return AddModelActor() && ShowModel();
}

int ItemModelGroup(int action, char* text) {
    if (action == MENU_LABEL) {
        return Labelled(text, "GROUP: %d", CurrentModelGroup());
    }
    if (action == MENU_SELECT) {
        return ModelSelect();
    }
    // an empty list has nothing to browse
    if (!StepOf(action) || modelGroupList[0] == 0) {
        return 1;
    }
    int groups = 0;
    while (modelGroupList[groups]) {
        ++groups;
    }
    // A group index of -1 is raised to 0 first, so Wrap starts from a valid index.
    modelGroup = Wrap(std::max(modelGroup, 0), StepOf(action), groups);
    ReadModelBound();
    // Going forward enters a group at its first member, going back at its last. This needs the new
    // group's bound, so ReadModelBound runs before it.
    modelIndex = action == MENU_NEXT ? 0 : std::max(modelBound, 0);
    ShowModel();
    return 1;
}

int ItemModelOffset(int action, char* text) {
    if (action == MENU_LABEL) {
        return Labelled(text, "OFFSET: %d", modelIndex);
    }
    if (action == MENU_SELECT) {
        return ModelSelect();
    }
    if (!StepOf(action) || modelBound < 0) {
        return 1;
    }
    modelIndex = Wrap(modelIndex, StepOf(action), modelBound + 1);
    ShowModel();
    return 1;
}

// Works on testOptions.testActor, not on the browser's own list.
int ItemModelScale(int action, char* text) {
    actor* a = testOptions.testActor;
    if (action == MENU_LABEL) {
        if (text) {
            PrintString(text, kMenuLabelSize, "SCALE: %.3f", a ? double(a->scale[0]) : 1.0);
        }
        return 1;
    }
    if (a && StepOf(action)) {
        // Adds the same amount to each component, so scales of 1 and 2 become 1.01 and 2.01 and
        // their ratio shifts. The label reports the first component.
        for (float& s : a->scale) {
            s += 0.01f * float(StepOf(action));
        }
    }
    return 1;
}

}  // namespace

MenuItem ModelMenu[] = {ItemModelGroup, ItemModelOffset, ItemModelScale, nullptr};

int StartModelTestMenu() {
    // Entering again reuses an actor that is still live and keeps the group and member last
    // chosen; defaults are set just when no group has been picked.
    ForgetGoneModelActors();
    if (modelActorCount < 0 && !AddModelActor()) {
        return 0;
    }
    if (modelGroup < 0 && modelGroupList[0] != 0) {
        modelGroup = 0;
        modelIndex = 0;
        ReadModelBound();
    }
    return ShowModel();
}

// The null entry ends the array, here as in the other menus.
MenuItem AudioMenu[] = {ItemMusic, ItemSound, ItemMusicVolume, ItemSoundFXVolume, nullptr};

MenuItem DogMoodMenu[] = {
    ItemMoodUpdate<1>, ItemMoodUpdate<2>, ItemMoodUpdate<3>, ItemMoodUpdate<4>, ItemMoodUpdate<5>,
    ItemMoodUpdate<6>, ItemMoodUpdate<7>, ItemMoodUpdate<8>, ItemDeltaValue,    nullptr};

int InitDogMoodMenu() {
    return 1;
}
