// game/world/ActorAnimation.cpp: the frame handlers and the tweens.
#include "game/world/ActorAnimation.h"

#include <cmath>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_model.h"
#include "engine/frame/FrameStep.h"

namespace {

// Moves an actor's animation frame and its blend ratio on by one game frame per call. The one-shot
// and looping handlers pass the speed, negated for reverse play, to AdvanceFrame or
// AdvanceLoopFrame, which look up the frame count and rate on each call. The ping and pong
// handlers hand the actor to each other by rewriting its frameHandler. A wrap is passed back
// through the shared looped flag, which the loop handlers count and clear in the same call.
// SetupTweenEx opens a blend, the tween callbacks lower its ratio, and ClearTween closes it.
constexpr float kPingEpsilon = 0.0001f;

int looped = 0;  // set by a wrap of AdvanceLoopFrame, counted and cleared by the loop handlers

// The frame count of the actor's animation, 0 for a sprite or a missing resource.
int FrameCount(const AnimationInfo& info) {
    int count = 0;
    float rate = 0.0f;
    if (!info.sprite) {
        AnimationFrames(info.animation, &count, &rate);
    }
    return count;
}

void CountLoops(AnimationInfo* info) {
    // The reset comes before the count, so a wrap in the first advance of a new animation leaves
    // the loop count at 1.
    if (info->animation != info->previousAnimation) {
        info->loopCount = 0;
    }
    if (looped) {
        ++info->loopCount;
    }
    // The flag serves all actors, so one left set would be counted for the next actor handled.
    looped = 0;
    info->previousAnimation = info->animation;
}

int LoopHandler(actor* a, float step) {
    AnimationInfo* info = &a->anim;
    if (info->paused) {
        return 1;
    }
    AdvanceLoopFrame(info->sprite, info->animation, &info->frame, step);
    CountLoops(info);
    return 1;
}

void AdvanceTween(actor* a) {
    AnimationInfo& info = a->anim;
    if (info.tweenRatio < 0.0f) {
        info.tweenRatio = 1.0f;
        return;
    }
    info.tweenRatio -= info.tweenRate * updateRatio;
    // The negated test also catches NaN. The ratio must land on exactly 0, because the tween
    // callbacks compare with 0 to end the blend: from 1.0 at 0.25 a call it reaches 0 on the
    // fourth call and is cleared on the fifth.
    if (!(info.tweenRatio > 0.0f)) {
        info.tweenRatio = 0.0f;
    }
}

}  // namespace

int AnimationFrames(int rsid, int* frameCount, float* rate) {
    *frameCount = 0;
    *rate = 0.0f;
    void* data = nullptr;
    if (rsid == 0 || !GetResourceHandle(rsid, &data) || !data ||
        ResourceType(rsid) != kResourceTypeSkeletalAnimation) {
        return 0;
    }
    const auto* anim = static_cast<const GC_animation_tag*>(data);
    const uint32_t count = anim->frameCount;
    *frameCount = count > 0x7FFFFFFFu ? 0x7FFFFFFF : int(count);
    *rate = anim->frameRate;
    return 1;
}

void AdvanceFrame(actor* a, AnimationInfo* info, float step) {
    if (info->paused) {
        return;
    }
    int count = 0;
    float rate = 0.0f;
    if (!info->sprite) {
        AnimationFrames(info->animation, &count, &rate);
    }
    if (count <= 0) {
        // nothing to play: the animation is over at once rather than counting on frames it lacks
        info->frame = 0.0f;
        info->finished = 1;
    } else {
        info->frame += step * rate * updateRatio;
        const float last = float(count - 1);
        // Only a step past the last frame finishes: with 10 frames, 8.5 + 0.5 stays at 9
        // unfinished, and the next step is held at 9 and finishes.
        if (info->frame > last) {
            info->frame = last;
            info->finished = 1;
        } else if (info->frame < 0.0f) {
            info->frame = 0.0f;
            info->finished = 1;
        } else if (std::isnan(info->frame)) {
            info->frame = 0.0f;
        }
    }
    if (info->finished && info->finishedCallback) {
        info->finishedCallback(a);
    }
}

void AdvanceLoopFrame(int sprite, int rsid, float* frame, float step) {
    int count = 0;
    float rate = 0.0f;
    if (!sprite) {
        AnimationFrames(rsid, &count, &rate);
    }
    if (count <= 0) {
        *frame = 0.0f;
        return;
    }
    const float length = float(count);
    float f = *frame + step * rate * updateRatio;
    if (!std::isfinite(f)) {
        *frame = 0.0f;
        return;
    }
    if (f >= length || f < 0.0f) {
        looped = 1;
        // one wrap is a subtraction; a step of several loops is wrapped in one go, so it always ends
        if (f >= length && f < 2.0f * length) {
            f -= length;
        } else if (f < 0.0f && f >= -length) {
            f += length;
        } else {
            // fmod keeps the sign of f: with length 10, -23 becomes -3 and then 7.
            f = std::fmod(f, length);
            if (f < 0.0f) {
                f += length;
            }
        }
        // A tiny negative f plus length can round to length itself, which is no valid frame.
        if (f >= length) {
            f = 0.0f;
        }
    }
    *frame = f;
}

int FrameForwardHandler(actor* a) {
    AdvanceFrame(a, &a->anim, a->anim.speed);
    return 1;
}

int FrameReverseHandler(actor* a) {
    AdvanceFrame(a, &a->anim, -a->anim.speed);
    return 1;
}

int ForwardLoopHandler(actor* a) {
    return LoopHandler(a, a->anim.speed);
}

int ReverseLoopHandler(actor* a) {
    return LoopHandler(a, -a->anim.speed);
}

int AnimationPingHandler(actor* a) {
    AnimationInfo& info = a->anim;
    if (info.paused) {
        return 1;
    }
    AdvanceFrame(a, &info, info.speed);
    const int count = FrameCount(info);
    // Both sides are divided by the count, so with 10 frames the turn comes at about frame 8.9999;
    // the epsilon absorbs rounding just short of the last frame.
    if (count <= 0 || (info.frame + kPingEpsilon) / float(count) >= float(count - 1) / float(count)) {
        a->frameHandler = AnimationPongHandler;
    }
    return 1;
}

int AnimationPongHandler(actor* a) {
    AnimationInfo& info = a->anim;
    if (info.paused) {
        return 1;
    }
    AdvanceFrame(a, &info, -info.speed);
    if (info.frame <= 0.0f) {
        a->frameHandler = AnimationPingHandler;
    }
    return 1;
}

void SetupTweenEx(actor* a, ActorCallback tween, float rate) {
    AnimationInfo& info = a->anim;
    // If two blends are set up in one frame, from A to B and then to C, the source stays A, since
    // the second call finds the ratio at 1.0.
    if (info.tweenRatio >= 0.0f && info.tweenRatio < 1.0f) {
        info.blendFromAnimation = info.animation;
        info.blendFromFrame = info.frame;
        info.blendFromFlags = a->flags;
        info.tweenStartHeading = a->rotation[2];
    }
    a->tween = tween;
    info.tweenRate = rate;
    info.tweenRatio = 1.0f;
    a->flags |= kActorTweening;
}

void ClearTween(actor* a) {
    a->tween = nullptr;
    a->anim.blendFromAnimation = 0;
    a->anim.tweenRatio = 0.0f;
    a->flags &= ~kActorTweening;
}

int RatioTween(actor* a) {
    if (a->anim.tweenRatio == 0.0f) {
        ClearTween(a);
        return 1;
    }
    AdvanceTween(a);
    return 1;
}

int ActiveTween(actor* a) {
    if (a->anim.tweenRatio == 0.0f) {
        // the frame loop runs the frame handler itself once the tween has gone
        ClearTween(a);
        return 1;
    }
    AdvanceTween(a);
    // UpdateActors skips the frame handler while a tween is set, so this call is what moves the
    // new animation.
    if (a->frameHandler) {
        a->frameHandler(a);
    }
    return 1;
}
