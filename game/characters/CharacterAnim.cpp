// game/characters/CharacterAnim.cpp: the animation numbering shared by people and dogs: names,
// postures, transitions and resource ids.
#include "engine/models/Actor.h"
#include "game/characters/Character.h"

namespace {

// clang-format off
const char* const kHumanAnimNames[38] = {
    "HUMAN_STAND_IDLE", "HUMAN_STAND_IDLE_GESTURE_1", "HUMAN_STAND_IDLE_GESTURE_2",
    "HUMAN_STAND_BAD_SMELL_1", "HUMAN_STAND_BAD_SMELL_2", "HUMAN_STAND_LOOK_AT_FLOOR_SIGH",
    "HUMAN_STAND_WAVE_AT_SCREEN", "HUMAN_STAND_WORK_ON_GADGET", "HUMAN_STAND_KNOCK_ON_SCREEN",
    "HUMAN_STAND_TALKING_LOW_GESTURE", "HUMAN_STAND_TALKING_HIGH_GESTURE", "HUMAN_STAND_TURN_LEFT",
    "HUMAN_STAND_TURN_RIGHT", "HUMAN_STAND_WALK", "HUMAN_STAND_WALK_LEFT_90", "HUMAN_STAND_WALK_RIGHT_90",
    "HUMAN_STAND_WALK_FAST", "HUMAN_STAND_WALK_FAST_LEFT_90", "HUMAN_STAND_WALK_FAST_RIGHT_90",
    "HUMAN_STAND_PET_LOW", "HUMAN_STAND_PET_MED", "HUMAN_STAND_PET_HIGH", "HUMAN_STAND_FEED_DOG",
    "HUMAN_STAND_NOTEBOOK", "HUMAN_STAND_PLAY_WITH_DOG", "HUMAN_STAND_PUSH_BUTTON",
    "HUMAN_STAND_THROW_HARD", "HUMAN_STAND_THROW_MEDIUM", "HUMAN_STAND_THROW_SOFT",
    "HUMAN_STAND_COVER_EARS", "HUMAN_STAND_READY_SWEEP", "HUMAN_STAND_SWEEP",
    "HUMAN_STAND_SWEEP_TO_STAND", "HUMAN_STAND_DOGCATCHER_WALK", nullptr, "HUMAN_KNEEL_IDLE",
    "HUMAN_KNEEL_WORK_ON_GADGET", "HUMAN_STAND_TO_KNEEL",
};
const char* const kHumanTestNames[29] = {
    "HUMAN_TEST1", "HUMAN_TEST2", "HUMAN_TEST3", "HUMAN_TEST4", "HUMAN_TEST5", "HUMAN_TEST6",
    "HUMAN_TEST7", "HUMAN_TEST8", "HUMAN_TEST9", "HUMAN_TEST10", "HUMAN_TEST11", "HUMAN_TEST12",
    "HUMAN_TEST13", "HUMAN_TEST14", "HUMAN_TEST15", "HUMAN_TEST16", "HUMAN_TEST17", "HUMAN_TEST18",
    "HUMAN_TEST19", "HUMAN_TEST20", "HUMAN_TEST21", "HUMAN_TEST22", "HUMAN_TEST23", "HUMAN_TEST24",
    "HUMAN_TEST25", "HUMAN_TEST26", "HUMAN_TEST27", "HUMAN_TEST28", "HUMAN_TEST29",
};
const char* const kDogAnimNames[56] = {
    "DOG_WALK", "DOG_STAND_IDLE", "DOG_STAND_IDLEB", "DOG_STAND_IDLE2", "DOG_STAND_HEAD_DOWN_IDLE",
    "DOG_WALK_HEAD_DOWN", "DOG_TROT", "DOG_TURN_180", "DOG_TURNLEFT_90", "DOG_TURNRIGHT_90", "DOG_BARK",
    "DOG_BARK_3TIMES", "DOG_BARK_AT_SCREEN", "DOG_BATHROOM", "DOG_CHASE_TAIL", "DOG_HOWL",
    "DOG_JUMP_EXCITED", "DOG_SHAKE", "DOG_SNIFF_AIR", "DOG_STAND_LOOK_AROUND", "DOG_STAND_ON_PEDAL",
    "DOG_WANT_ATTENTION", "DOG_DIG", "DOG_PLAY", "DOG_RIP", "DOG_WAG_TAIL", "DOG_SNIFFING_GROUND",
    "DOG_SIT_TO_STAND", "DOG_LAYDOWN_TO_STAND", "DOG_SLOW_SIT_TO_STAND", "DOG_SLOW_STAND_UP",
    "DOG_LEAN_ON_GLASS", "DOG_LEAN_ON_GLASS_IDLE", "DOG_LEAN_ON_GLASS_TO_STAND", "DOG_SIT_IDLE",
    "DOG_CURIOUS", "DOG_SCRATCH_EAR", "DOG_SIT_LOOK_AROUND", "DOG_STAND_TO_SIT", "DOG_LAYDOWN_TO_SIT",
    "DOG_LAYDOWN_IDLE", "DOG_LAYDOWN_HEAD_DOWN", "DOG_LAYDOWN_HEAD_DOWN_IDLE", "DOG_LAYDOWN_HIDE",
    "DOG_LAYDOWN_LOOK_UP", "DOG_LAYDOWN_LOOK_UP_IDLE", "DOG_LAYDOWN_TO_PLAYDEAD", "DOG_SIT_TO_LAYDOWN",
    "DOG_DROP_TO_LAYDOWN", "DOG_STAND_TO_LAYDOWN", "DOG_SIT_TO_LAYONSIDE", "DOG_WALK_TOWARDS",
    "DOG_WALK_AWAY", "DOG_BEING_CARRIED_HAPPY", "DOG_BEING_CARRIED_IDLE", "DOG_BEING_CARRIED_MAD",
};
const char* const kDogTestNames[30] = {
    "DOG_TEST_1", "DOG_TEST_2", "DOG_TEST_3", "DOG_TEST_4", "DOG_TEST_5", "DOG_TEST_6", "DOG_TEST_7",
    "DOG_TEST_8", "DOG_TEST_9", "DOG_TEST_10", "DOG_TEST_11", "DOG_TEST_12", "DOG_TEST_13", "DOG_TEST_14",
    "DOG_TEST_15", "DOG_TEST_16", "DOG_TEST_17", "DOG_TEST_18", "DOG_TEST_19", "DOG_TEST_20", "DOG_TEST_21",
    "DOG_TEST_22", "DOG_TEST_23", "DOG_TEST_24", "DOG_TEST_25", "DOG_TEST_26", "DOG_TEST_27", "DOG_TEST_28",
    "DOG_TEST_29", "DOG_TEST_30",
};
// clang-format on

}  // namespace

const char* Character::GetAnimName(int id) {
    const char* n = nullptr;
    if (id >= 0 && id <= 37) {
        n = kHumanAnimNames[id];
    } else if (id >= 38 && id <= 66) {
        n = kHumanTestNames[id - 38];
    } else if (id >= 67 && id <= 122) {
        n = kDogAnimNames[id - 67];
    } else if (id >= 123 && id <= kLastAnim) {
        n = kDogTestNames[id - 123];
    }
    return n ? n : "UNKNOWN";
}

int Character::GetAnimPosition(int id) {
    if ((id >= 0 && id <= 34) || (id >= 67 && id <= 100)) {
        return ANIM_POSTURE_UPRIGHT;
    }
    if (id >= 35 && id <= 37) {
        return ANIM_POSTURE_KNEELING;
    }
    if (id >= 101 && id <= 106) {
        return ANIM_POSTURE_SEATED;
    }
    if (id >= 107 && id <= 117) {
        return ANIM_POSTURE_LYING;
    }
    return ANIM_POSTURE_UPRIGHT;
}

int Character::IsTransitionAnim(int id) {
    switch (id) {
        case 34:
        case 37:
        case 94:
        case 95:
        case 105:
        case 106:
        case 114:
        case 115:
        case 116:
        case 117:
            return 1;
        default:
            return 0;
    }
}

int Character::AnimResource(int anim) const {
    return IsHuman() ? (kHumanAnimGroup << 16) + anim : (kDogAnimGroup << 16) + anim - kFirstDogAnim;
}

int Character::AnimPlaying() const {
    if (!characterActor || characterActor->anim.animation <= 0) {
        return -1;
    }
    const int member = characterActor->anim.animation & 0xFFFF;
    return IsHuman() ? member : member + kFirstDogAnim;
}

int Character::GetCurrentAnimPosition() const {
    const int anim = AnimPlaying();
    return anim < 0 ? ANIM_POSTURE_UPRIGHT : GetAnimPosition(anim);
}
