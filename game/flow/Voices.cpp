// game/flow/Voices.cpp: the help and chatter voices, the confirmations, stereo sounds and the story
// movies.
#include <strings.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/movie/MoviePlayer.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/ui/GameMode.h"
#include "platform/os/ConsoleLib.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPAD.h"
#include "scripting/ScriptFile.h"

// Plays spoken lines, confirmation sounds and movies, and reports whether a script is running.
// Help goes out on one stream and random group members on another. Chatter and confirmations hold
// back while help is speaking, but help starts without such a check. A human answers an order from
// a voice group chosen by name and command, and other characters bark with a plain sound.
int ScriptPlaying() {
    return scriptFile && scriptFile->Playing();
}

namespace {

constexpr int kHelpStream = 0;
constexpr int kChatterStream = 1;

// member (rand() * count) / 32768 of the group, on the chatter stream once at the effects volume
void PlayGroupMember(int group, int count) {
    // Dividing by one more than the largest roll keeps the member below count: with 4 members, a
    // roll of 32767 gives 131068 / 32768 = 3.
    const int member = ConsoleRand() * count / (CONSOLE_RAND_MAX + 1);
    GameMode::PlayStream(kHelpStream, 0, 0, 0);
    GameMode::PlayStream(kChatterStream, (group << 16) + member, VolumeGame(), 0);
}

}  // namespace

int VolumeWiimote() {
    return gTestVolume * gGameOptions.effectsVolume * int(WPADGetSpeakerVolume()) / 12700;
}

int PlayHelpVO(int rsid) {
    GameMode::PlayStream(kChatterStream, 0, 0, 0);
    GameMode::PlayStream(kHelpStream, rsid, VolumeGame(), 0);
    return 1;
}

int PlayRandomVO(int group, int chance) {
    const int count = NumResourcesInGroup(RSID(group));
    if (count <= 0 || GameMode::StreamPlaying(kHelpStream)) {
        return 0;
    }
    // The roll runs from 0 to 99, so a chance of 100 plays each time and 0 never does. The result
    // is 1 even when the roll fails.
    const int roll = ConsoleRand() * 100 / (CONSOLE_RAND_MAX + 1);
    if (roll < chance) {
        PlayGroupMember(group, count);
    }
    return 1;
}

int ConfirmationVoiceGroup(const char* name, int command) {
    static const struct {
        const char* name;
        int group;
    } kVoices[] = {{"Tamsin", 535}, {"Corwin", 537}, {"Ferris", 539}, {"Lorna", 541}, {"Oswin", 543}};
    for (const auto& v : kVoices) {
        if (strcasecmp(name, v.name) == 0) {
            // These four commands use the group after the speaker's first: Corwin answers command
            // 4 from 538 and command 3 from 537.
            const bool second = command == 2 || command == 4 || command == 6 || command == 16;
            return v.group + (second ? 1 : 0);
        }
    }
    return 0;
}

int PlayConfirmationSound(Character* who, int command) {
    if (ScriptPlaying() || !who) {
        return 1;
    }
    if (who->IsHuman()) {
        const int group = ConfirmationVoiceGroup(who->name, command);
        // 0 is returned just for a human without a voice group; staying silent because help is
        // speaking still counts as 1.
        if (group == 0) {
            return 0;
        }
        const int count = NumResourcesInGroup(RSID(group));
        if (count > 0 && !GameMode::StreamPlaying(kHelpStream)) {
            PlayGroupMember(group, count);
        }
        return 1;
    }
    const int bark = who->GetBarkRSID();
    if (bark > 0 && ResourceLoaded(RSID(bark))) {
        SoundPlayResource(unsigned(bark), static_cast<unsigned char>(VolumeGame()), 1);
    }
    return 1;
}

int PlaySoundStereo(int rsid, int left, int right, int count) {
    if (!ResourceLoaded(RSID(rsid))) {
        return 1;
    }
    // Both sides are averaged into one volume, so 100 and 50 play at 75.
    return SoundPlayResource(unsigned(rsid), static_cast<unsigned char>((left + right) / 2), unsigned(count));
}

int PlayQVXVideo(int n) {
    VISetGamma(10);
    VIFlush();
    int skipped = 0;
    // Movies up to 11 have subtitles: n = 3 outside English plays 84 with text 23.
    if (gLanguage != LANGUAGE_ENGLISH && n <= 11) {
        PlaySubtitledVideoByTime(81 + n, 20 + n, 25.0f, 42, gLanguage, displaySafeArea.centerX,
                                 displaySafeArea.bottom - 100, &skipped);
    } else {
        PlayVideo(81 + n, &skipped);
    }
    SetBrightness(gGameOptions.brightness);
    return 1;
}
