// game/characters/CharacterAnim.cpp: the animation numbering shared by people and dogs: names,
// postures, transitions and resource ids.
#include "engine/archive/ResourceArchive.h"
#include "engine/models/Actor.h"
#include "game/characters/Character.h"
#include "game/world/ActorAnimation.h"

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
// Ids 38 to 66, so an entry's index is its id less 38.
const char* const kHumanTestNames[29] = {
    "HUMAN_TEST1", "HUMAN_TEST2", "HUMAN_TEST3", "HUMAN_TEST4", "HUMAN_TEST5", "HUMAN_TEST6",
    "HUMAN_TEST7", "HUMAN_TEST8", "HUMAN_TEST9", "HUMAN_TEST10", "HUMAN_TEST11", "HUMAN_TEST12",
    "HUMAN_TEST13", "HUMAN_TEST14", "HUMAN_TEST15", "HUMAN_TEST16", "HUMAN_TEST17", "HUMAN_TEST18",
    "HUMAN_TEST19", "HUMAN_TEST20", "HUMAN_TEST21", "HUMAN_TEST22", "HUMAN_TEST23", "HUMAN_TEST24",
    "HUMAN_TEST25", "HUMAN_TEST26", "HUMAN_TEST27", "HUMAN_TEST28", "HUMAN_TEST29",
};
// Ids 67 to 122 in order: index 1, DOG_STAND_IDLE, is id 68, the value of kDogIdleAnim. The
// posture ranges, the transition list and the dog moves below use the same numbers, so an entry
// put in the middle would shift the names away from them.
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
// Ids 123 to 152; the last entry is kLastAnim.
const char* const kDogTestNames[30] = {
    "DOG_TEST_1", "DOG_TEST_2", "DOG_TEST_3", "DOG_TEST_4", "DOG_TEST_5", "DOG_TEST_6", "DOG_TEST_7",
    "DOG_TEST_8", "DOG_TEST_9", "DOG_TEST_10", "DOG_TEST_11", "DOG_TEST_12", "DOG_TEST_13", "DOG_TEST_14",
    "DOG_TEST_15", "DOG_TEST_16", "DOG_TEST_17", "DOG_TEST_18", "DOG_TEST_19", "DOG_TEST_20", "DOG_TEST_21",
    "DOG_TEST_22", "DOG_TEST_23", "DOG_TEST_24", "DOG_TEST_25", "DOG_TEST_26", "DOG_TEST_27", "DOG_TEST_28",
    "DOG_TEST_29", "DOG_TEST_30",
};
// clang-format on

}  // namespace

// Picks the table by id range and takes off the range's first id: 70 gives kDogAnimNames[3]. The
// result is never null: an id outside 0 to 152 and the empty slot at 34 both give "UNKNOWN".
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

// A dog's posture move counts as the posture it ends in: 94 (sit to stand) is upright, 105 (stand
// to sit) seated, 116 (stand to laydown) lying. A further PlayAnim during a move is therefore
// judged from where the dog is heading. Ids outside the listed ranges, the test ones among them,
// count as upright.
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

// PlayAnim starts these ids without a posture move in front, since they are such moves themselves.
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

// The group goes in the high 16 bits and the member in the low 16. Dog ids lose their offset of
// 67, so id 68 becomes member 1 of group 1103. The id is not checked here; HasAnim and StartAnim
// do that.
int Character::AnimResource(int anim) const {
    return IsHuman() ? (kHumanAnimGroup << 16) + anim : (kDogAnimGroup << 16) + anim - kFirstDogAnim;
}

// Undoes AnimResource: the low 16 bits are the member, and a dog gets its 67 back. The group is
// ignored, so this also works on the bare member that StartAnim stores for a sprite actor.
int Character::AnimPlaying() const {
    if (!characterActor || characterActor->anim.animation <= 0) {
        return -1;
    }
    const int member = characterActor->anim.animation & 0xFFFF;
    return IsHuman() ? member : member + kFirstDogAnim;
}

// With nothing playing the character counts as upright, so a first animation that is upright needs
// no posture move.
int Character::GetCurrentAnimPosition() const {
    const int anim = AnimPlaying();
    return anim < 0 ? ANIM_POSTURE_UPRIGHT : GetAnimPosition(anim);
}

namespace {

// The frame handler of each play mode; the holds have none.
const ActorCallback kModeHandlers[7] = {
    FrameForwardHandler,
    FrameReverseHandler,
    ForwardLoopHandler,
    ReverseLoopHandler,
    AnimationPingHandler,
    nullptr,
    nullptr,
};

// ANIM_HOLD_FROM_END belongs here although it does not move: its start frame is counted back from
// the end, so 0 holds the last frame.
int IsReverse(int mode) {
    return mode == ANIM_REVERSE_ONCE || mode == ANIM_REVERSE_LOOP || mode == ANIM_HOLD_FROM_END;
}

}  // namespace

// People own the ids below 67 and dogs the rest, so an id of the other kind fails even when it is
// within range. The range test comes first, so no lookup is made for a bad id.
int Character::HasAnim(int anim) const {
    return anim >= 0 && anim <= kLastAnim && (IsHuman() == (anim < kFirstDogAnim)) &&
           ResourceHandle(RSID(AnimResource(anim))) != nullptr;
}

// PlayAnim, PlayAnimDirect, the posture moves and the pending animation all start here. When the
// resource cannot be had, the idle animation is started instead and the result is still 0, so a 0
// can leave the actor changed.
int Character::StartAnim(int anim, int mode, int startFrame, float blend, int keepLoops) {
    actor* a = characterActor;
    if (!a) {
        return 0;
    }
    // a direct start replaces whatever a posture move was to play after it
    if (a->anim.finishedCallback == PlayNextAnimCallback) {
        a->anim.finishedCallback = nullptr;
    }
    const int idle = IdleAnim();
    int rsid = AnimResource(anim);
    if (a->anim.sprite) {
        // A sprite actor uses the bare member number as its id, with no group in the high bits.
        rsid = IsDog() ? anim - kFirstDogAnim : anim;
        if (ResourceType(RSID(rsid)) != 0x13) {
            // The idle animation is its own fallback, so this test stops the recursion after one
            // step when idle is missing too.
            if (anim != idle) {
                StartAnim(idle, mode, 0, ANIM_TWEEN_PARAM, keepLoops);
            }
            return 0;
        }
    }
    const void* data = anim >= 0 && anim <= kLastAnim ? ResourceHandle(RSID(rsid)) : nullptr;
    // A sprite has already passed its type check above, so only a model actor is turned away for
    // want of data.
    if (!data && !a->anim.sprite) {
        if (anim != idle) {
            StartAnim(idle, ANIM_HOLD_FROM_END, 0, ANIM_TWEEN_PARAM, keepLoops);
        }
        return 0;
    }
    if (blend > 0.0f) {
        // the holds blend into a still frame; the others keep moving while they blend
        const bool hold = mode == ANIM_HOLD || mode == ANIM_HOLD_FROM_END;
        SetupTweenEx(a, hold ? RatioTween : ActiveTween, blend);
    } else {
        ClearTween(a);
    }
    a->anim.animation = rsid;
    // Keeps mode within the seven entries of kModeHandlers, which it indexes below.
    if (mode < ANIM_FORWARD_ONCE || mode > ANIM_HOLD_FROM_END) {
        return 0;
    }
    a->anim.speed = 1.0f;
    a->anim.finished = 0;
    if (!keepLoops) {
        a->anim.loopCount = 0;
    }
    int frames = 0;
    float rate = 0.0f;
    AnimationFrames(rsid, &frames, &rate);
    // A sprite, or an animation reporting no frames, gets 0 here and so starts at frame 0 whatever
    // was asked.
    const int last = frames > 0 && !a->anim.sprite ? frames - 1 : 0;
    int frame = 0;
    if (startFrame < 0) {
        frame = last > 0 ? GetRandomInt(0, last) : 0;
    } else {
        // The start frame counts from the end at which play begins. With 20 frames last is 19: a
        // start of 5 gives frame 5 forward and 14 in reverse, and a start of 30 is cut to 19,
        // giving 19 or 0.
        const int s = startFrame < last ? startFrame : last;
        frame = IsReverse(mode) ? last - s : s;
    }
    a->anim.frame = float(frame < 0 ? 0 : frame);
    a->frameHandler = kModeHandlers[mode];
    // A random start in ping-pong varies the handler as well as the frame.
    if (mode == ANIM_PING_PONG && startFrame < 0 && GetRandomInt(0, 1)) {
        a->frameHandler = AnimationPongHandler;
    }
    a->anim.loop = mode == ANIM_FORWARD_LOOP || mode == ANIM_REVERSE_LOOP || mode == ANIM_PING_PONG;
    a->anim.paused = mode == ANIM_HOLD || mode == ANIM_HOLD_FROM_END;
    return 1;
}

int Character::PlayAnim(int anim, int mode, int startFrame, float blend) {
    if (!characterActor) {
        return 0;
    }
    // A lying dog asked for DOG_WALK (67, upright) first plays 95, and 67 waits in the pending
    // fields. When the posture already fits or no move exists, the animation starts at once.
    if (!IsTransitionAnim(anim) && PlayTransitionAnim(GetAnimPosition(anim))) {
        pendingAnim = anim;
        pendingMode = mode;
        pendingStartFrame = startFrame;
        pendingBlend = blend;
        // Must come after PlayTransitionAnim, because the StartAnim inside it clears this very
        // callback. A later PlayAnim that needs a move overwrites the pending fields, so only the
        // latest request is played.
        characterActor->anim.finishedCallback = PlayNextAnimCallback;
        return 1;
    }
    return StartAnim(anim, mode, startFrame, blend, 0);
}

int Character::PlayAnimDirect(int anim, int mode, int startFrame, float blend) {
    return StartAnim(anim, mode, startFrame, blend, 1);
}

int Character::PlayTransitionAnim(int posture) {
    actor* a = characterActor;
    if (!a || a->anim.sprite) {
        return 0;
    }
    const int current = GetCurrentAnimPosition();
    if (current == posture) {
        return 0;
    }
    int move = -1;
    int mode = ANIM_FORWARD_ONCE;
    if (IsHuman()) {
        // kneeling down, and the same move played backwards to stand up
        move = 37;
        // Start frame 0 in reverse means the last frame, so standing up begins from the full
        // kneel.
        mode = posture == ANIM_POSTURE_KNEELING ? ANIM_FORWARD_ONCE : ANIM_REVERSE_ONCE;
    } else {
        // -1 means no move. The kneeling row and column are empty because the kneeling ids, 35 to
        // 37, are all people's.
        static const int kDogMoves[4][4] = {
            // to upright, seated, kneeling, lying
            {-1, 105, -1, 116},  // from upright
            {94, -1, -1, 114},   // from seated
            {-1, -1, -1, -1},    // from kneeling
            {95, 106, -1, -1},   // from lying
        };
        if (current >= 0 && current < 4 && posture >= 0 && posture < 4) {
            move = kDogMoves[current][posture];
        }
    }
    // Returning 0 for a missing move lets PlayAnim start the wanted animation directly instead of
    // waiting on a move that cannot play.
    if (move < 0 || !HasAnim(move)) {
        return 0;
    }
    // the move is played as it is: it starts from the posture it leaves
    StartAnim(move, mode, 0, ANIM_TWEEN_PARAM, 0);
    return 1;
}

int Character::PlayNextAnimCallback(actor* a) {
    Character* c = a ? static_cast<Character*>(a->owner) : nullptr;
    if (!c) {
        return 1;
    }
    // The callback serves one move only; left in place, it would start the pending animation again
    // when that one finished.
    a->anim.finishedCallback = nullptr;
    // the move has brought the character into the posture: the animation plays without another
    c->StartAnim(c->pendingAnim, c->pendingMode, c->pendingStartFrame, c->pendingBlend, 0);
    return 1;
}
