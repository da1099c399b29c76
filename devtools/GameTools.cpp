// devtools/GameTools.cpp: the audio menu (sound and music ids, the option volumes) and the dogs' mood
// growth rates.
#include <algorithm>

#include "devtools/ToolMenus.h"
#include "engine/sound/Sound.h"
#include "engine/text/PrintString.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"

namespace {

constexpr int kFirstSoundId = 451;
constexpr int kLastSoundId = 511;

int musicRSID = kFirstSoundId;
int soundRSID = kFirstSoundId;
int updateValueAmount = 100;

int StepOf(int action) {
    return action == MENU_NEXT ? 1 : action == MENU_PREVIOUS ? -1 : 0;
}

// A whole value stepped by 1 within [minimum, maximum]. 1 when it moved.
int StepWithin(int* value, int action, int minimum, int maximum) {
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
    int& rate = gDogMoodUpdateValues[Mood];
    if (action == MENU_LABEL) {
        return Labelled(text, kMoodFormats[Mood - 1], rate);
    }
    if (StepOf(action)) {
        rate = std::max(1, rate + StepOf(action) * updateValueAmount);
    }
    return 1;
}

int ItemDeltaValue(int action, char* text) {
    if (action == MENU_LABEL) {
        return Labelled(text, "increment: %d", updateValueAmount);
    }
    if (StepOf(action)) {
        updateValueAmount = std::max(1, updateValueAmount + StepOf(action));
    }
    return 1;
}

}  // namespace

MenuItem AudioMenu[] = {ItemMusic, ItemSound, ItemMusicVolume, ItemSoundFXVolume, nullptr};

MenuItem DogMoodMenu[] = {
    ItemMoodUpdate<1>, ItemMoodUpdate<2>, ItemMoodUpdate<3>, ItemMoodUpdate<4>, ItemMoodUpdate<5>,
    ItemMoodUpdate<6>, ItemMoodUpdate<7>, ItemMoodUpdate<8>, ItemDeltaValue,    nullptr};

int InitDogMoodMenu() {
    return 1;
}
