// game/world/ActorAnimation.h: the game side of an actor's skeletal animation: the frame handlers that
// advance it once, in a loop or back and forth, and the blend ("tween") from one animation into the
// next. The frame loop runs the tween, then the frame handler when no tween is left.
#pragma once
#include "engine/models/Actor.h"

// frame += step x the animation's rate x updateRatio, held at the ends: leaving the frames sets the
// finished flag, and while it is set the finished callback is called on every advance. Nothing while
// paused. An animation without frames (its resource missing, a sprite) stays on frame 0 and is finished.
void AdvanceFrame(actor* a, AnimationInfo* info, float step);
// The same wrapping round the frame count instead; a wrap sets the loop flag the loop handlers count.
// An animation without frames stays on frame 0 and never wraps.
void AdvanceLoopFrame(int sprite, int rsid, float* frame, float step);

// Frame handlers (the actor's frameHandler), each 1; none does anything while the animation is paused.
int FrameForwardHandler(actor* a);  // forward once, at the speed
int FrameReverseHandler(actor* a);  // backward once
// looping forward or backward; the loop count restarts with each new animation and counts the wraps
int ForwardLoopHandler(actor* a);
int ReverseLoopHandler(actor* a);
// forward to the last frame (at once when the resource is missing), then AnimationPongHandler back
// to frame 0, then ping again
int AnimationPingHandler(actor* a);
int AnimationPongHandler(actor* a);

// Starts a blend into whatever plays next: the pose now shown becomes the blend source unless a
// blend was set up at its start already this frame (ratio 1.0); the ratio then starts at 1.0.
void SetupTweenEx(actor* a, ActorCallback tween, float rate);
// Ends the blend: no tween, no blend source, ratio 0.
void ClearTween(actor* a);
// Tween callbacks, each 1: at ratio 0 the blend ends; below 0 it restarts at 1; otherwise the ratio
// falls by rate x updateRatio, not below 0. ActiveTween also runs the frame handler while blending,
// so the new animation moves; RatioTween holds its frame.
int RatioTween(actor* a);
int ActiveTween(actor* a);

// The frame count and rate of an animation resource; 0 with both 0 when it is missing or no
// skeletal animation.
int AnimationFrames(int rsid, int* frameCount, float* rate);
