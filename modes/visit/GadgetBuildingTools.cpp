// modes/visit/GadgetBuildingTools.cpp: the tool half of the building mode: the hammer swung, the
// screwdriver twisted and the tape held, read from the remote each frame and driving the meter.
#include <cmath>
#include <cstring>

#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "engine/sound/Sound.h"
#include "game/GameLoop.h"
#include "game/flow/GameFlow.h"
#include "game/objects/GadgetScript.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "game/world/Pointer.h"
#include "modes/visit/GadgetBuildingMode.h"

namespace {

constexpr float kPi = 3.14159265f;

// One row holds what UpdateToolMode needs for a tool: the gesture that must be reached before
// UseTool runs, the toolProgress that finishes the step, the factor from progress to the meter,
// and the number given to GameplayHelp.
struct ToolRule {
    float threshold;
    float goal;
    float meterPerUnit;
    int help;  // -1 none
};

// ToolOf's result is the index, so the rows must stay in the order of the GadgetTool values. Two
// hammer swings show 68 on the meter and the third reaches the goal; half a turn of screwdriver
// progress, 180, shows 50.
const ToolRule kRules[] = {
    {10.0f, 1.0f, 1.0f, -1},              // the tape, and any tool the table does not know
    {2.0f, 3.0f, 34.0f, 25},              // the hammer: swings
    {0.2f, 360.0f, 100.0f / 360.0f, 26},  // the screwdriver: twists
};

// ToolOf also answers TOOL_TAPE for objects it does not know, so UseTool asks here before it plays
// the tape's sound.
bool IsTape(const ObjectInfo_tag* o) {
    return o && std::strcmp(o->name, "00_TAPE") == 0;
}

}  // namespace

GadgetTool GadgetBuildingMode::ToolOf(const ObjectInfo_tag* object) {
    if (object && std::strcmp(object->name, "00_HAMMER") == 0) {
        return TOOL_HAMMER;
    }
    if (object && std::strcmp(object->name, "00_SCREWDRIVER") == 0) {
        return TOOL_SCREWDRIVER;
    }
    return TOOL_TAPE;
}

// Puts the selected step's object into the hand beside toolTarget and starts its progress from
// nothing. Without a target or a valid selection it returns 0 and changes nothing.
int GadgetBuildingMode::PrepareTool() {
    GadgetBuildingScriptEntry* item =
        selected >= 0 && script && selected < script->count ? &script->steps[selected] : nullptr;
    if (!toolTarget || !item) {
        return 0;
    }
    lastToolTime = gGameTimer;
    toolReady = 0;
    lastTwist = Vector(0, 0, 0);
    toolProgress = 0.0f;
    RemoveButtons();
    const GadgetBuildingScriptEntry& step = *toolTarget;
    // The tool stands t units back from the target along the step's camera angle. With the tape's
    // t of 17, angle 0 moves it 17 down the y axis and angle 90 moves it 17 down the x axis.
    const float theta = float(step.camera);
    const float s = std::sin(theta * kPi / 180.0f), c = std::cos(theta * kPi / 180.0f);
    float t = 17.0f, l = 14.0f, heading = theta - 90.0f;
    float rotX = step.targetRotation[0], rotY = step.targetRotation[1];
    switch (ToolOf(item->object)) {
        case TOOL_HAMMER:
            t = 15.0f, l = 5.0f, heading = theta - 100.0f, rotY += 65.0f;
            // The hammer starts raised, so the first swing already strikes; in phase 0 UseTool
            // would only lift it.
            toolPhase = 1;
            break;
        case TOOL_SCREWDRIVER:
            t = 10.0f, l = 2.0f, rotY = -90.0f;
            toolPhase = 0;
            break;
        case TOOL_TAPE:
            break;
    }
    // An object without a model leaves held null; the step can still be worked, because
    // UpdateToolAnimation copes with an empty hand.
    held = nullptr;
    ObjectInfo_tag* object = item->object;
    if (object && object->model) {
        const float pos[3] = {scale * step.target.x - 21.0f - t * s, scale * step.target.y + 184.0f - t * c,
                              scale * step.target.z + 1.0f + l};
        AddObjectActor(object, kActorObject, pos, rotX, rotY, heading, &held);
    }
    state = BUILD_TOOL;
    item->state = STEP_HELD;
    toolItem = item;
    return 1;
}

int GadgetBuildingMode::ToolUseInput() {
    // Cleared before any early return, so that UpdateToolMode cannot act on the gesture of an
    // earlier frame.
    gesture = 0.0f;
    const Wii_controller* wc = ptr.GetWiiController();
    if (!wc || !toolReady || !toolItem) {
        return 1;
    }
    switch (ToolOf(toolItem->object)) {
        case TOOL_HAMMER:
            // the remote's magnitude is how far its acceleration is from 1 g, 0 at rest
            gesture = 1.5f * wc->accValue;
            break;
        case TOOL_SCREWDRIVER: {
            const Vector acc(wc->accX, wc->accY, 0.0f);
            // PrepareTool zeroes lastTwist, which here means no earlier reading: the first sample
            // only sets the base to measure from.
            if (lastTwist.x == 0.0f && lastTwist.y == 0.0f) {
                lastTwist = acc;
                break;
            }
            // The headings are unwrapped across the full circle before they are compared: a step
            // from 355 to 5 becomes 355 to 365, a twist of 10 and not of -350.
            float cur = acc.Heading(), prev = lastTwist.Heading();
            if (prev - cur > 270.0f) {
                cur += 360.0f;
            }
            if (cur - prev > 270.0f) {
                prev += 360.0f;
            }
            // A backward turn counts as no turn, so the screw never loses progress and
            // twistForward becomes 0.
            if (cur < prev) {
                prev = cur;
            }
            // a blocked tutorial without a say over the tools keeps the screw where it is
            if (std::fabs(cur - prev) < 20.0f && ToolUseOffered()) {
                // Jumps of 20 degrees or more between two readings are dropped. At a factor of 0.8
                // a twist of 10 adds 8, so the goal of 360 takes 450 degrees of real turning.
                toolProgress += 0.8f * (cur - prev);
            }
            twistForward = cur > prev;
            if (toolProgress < 0.0f) {
                toolProgress = 0.0f;
            }
            lastTwist = acc;
            // Progress has already been added above; this speed only decides whether UseTool is
            // called for the sound and the visible turn.
            gesture = wc->horizonSpeed;
            break;
        }
        case TOOL_TAPE:
            // The 10 just meets the tape's threshold, and one use adds the whole goal of 1, so a
            // single press can finish the step in the same update.
            gesture = ButtonDown(Pointer::SELECT_BUTTON) ? 10.0f : 0.0f;
            break;
    }
    return 1;
}

int GadgetBuildingMode::ToolUseOffered() const {
    if (!(flags & 0x01)) {
        return 1;
    }
    // With the flag set, only an active handler of kind 26, the kind UpdateToolMode checks, lets a
    // gesture count.
    for (auto* n = scriptHandlers.head; n; n = n->next) {
        if (n->element.kind == 26 && n->element.active) {
            return 1;
        }
    }
    return 0;
}

// Turns the gesture read by ToolUseInput into a tool use, then sets the meter from toolProgress
// and ends the step at the goal. It relies on ToolUseInput having run first.
int GadgetBuildingMode::UpdateToolMode() {
    if (!toolItem) {
        return 1;
    }
    const ToolRule& rule = kRules[ToolOf(toolItem->object)];
    // toolAnimating holds off a new use while the hammer is still moving, so one long swing is not
    // counted twice.
    if (toolReady && gesture >= rule.threshold && !toolAnimating) {
        if (!CheckRestrictedInput(26, 0, nullptr)) {
            return 1;
        }
        UseTool(0);
    }
    if (rule.help >= 0) {
        GameplayHelp(rule.help, nullptr);
    }
    proximity = int(toolProgress * rule.meterPerUnit);
    // The meter is set to 100 outright, because three hammer swings would give 102. Progress is
    // cleared for the next tool.
    if (toolProgress >= rule.goal) {
        proximity = 100;
        state = BUILD_FREE;
        toolProgress = 0.0f;
        lastTwistSound = 0;
        SetCamera(1, toolTarget);
    }
    return 1;
}

int GadgetBuildingMode::UseTool(int) {
    lastToolTime = gGameTimer;
    switch (ToolOf(toolItem ? toolItem->object : nullptr)) {
        case TOOL_HAMMER:
            toolReady = 0;
            // A lowered hammer is only raised by the gesture; a raised one strikes, and that alone
            // adds progress.
            if (toolPhase == 0) {
                UpdateToolAnimation(1);
            } else {
                PlayControllerSound(475, VolumeGame(), 0, 1);
                SetForceFeedback(GetActiveJoystickState(), 1, 0, 300);
                toolPhase = 0;
                toolProgress += 1.0f;
                UpdateToolAnimation(2);
            }
            break;
        case TOOL_SCREWDRIVER:
            // The sound repeats at most once per 1000 ticks of gGameTimer; the unsigned difference
            // stays right even if the timer wraps.
            if (unsigned(gGameTimer - lastTwistSound) >= 1000u && gesture >= 0.005f) {
                lastTwistSound = gGameTimer;
                PlayControllerSound(478, VolumeGame(), 0, 1);
            }
            if (gesture >= 0.02f) {
                UpdateToolAnimation(twistForward ? 5 : 4);
            }
            break;
        case TOOL_TAPE:
            if (IsTape(toolItem ? toolItem->object : nullptr)) {
                PlayControllerSound(480, VolumeGame(), 0, 1);
            }
            toolProgress += 1.0f;
            break;
    }
    return 1;
}

// An animation number starts that movement, while -1 carries the current one on by a step. Steps
// are scaled by updateRatio to keep the speed the same at any frame rate.
int GadgetBuildingMode::UpdateToolAnimation(int animation) {
    toolAnimating = 1;
    if (animation != -1) {
        toolAnimation = animation;
    }
    if (!held) {
        // nothing to move: the hammer is at once raised again
        toolAnimating = 0;
        if (toolAnimation == 1 || toolAnimation == 2) {
            toolPhase = 1;
        }
        return 0;
    }
    const float r = updateRatio;
    float* rot = held->rotation;
    switch (toolAnimation) {
        case 1:
            // At a ratio of 1, raising from -78 takes twelve steps of 13 to reach 78; the call
            // after that ends the animation and sets phase 1, ready to strike.
            if (rot[1] <= 65.0f) {
                rot[1] += 13.0f * r;
                rot[2] -= 2.0f * r;
            } else {
                toolPhase = 1;
                toolAnimating = 0;
            }
            break;
        case 2:
            if (rot[1] >= -65.0f) {
                rot[1] -= 26.0f * r;
                rot[2] += 4.0f * r;
            } else {
                // The strike runs straight into the raising movement with toolAnimating still set,
                // so a swing brings the hammer back up by itself. Both movements turn rot[2] in
                // the same proportion to rot[1], so it returns too.
                toolAnimation = 1;
            }
            break;
        case 4:
        case 5:
            rot[0] += toolAnimation == 5 ? 4.0f * r : -4.0f * r;
            // Each use turns the screwdriver by one step only, so the next frame's twist is
            // accepted at once.
            toolAnimating = 0;
            break;
        default:
            toolAnimating = 0;
            break;
    }
    return 1;
}
