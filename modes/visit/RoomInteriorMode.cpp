// modes/visit/RoomInteriorMode.cpp: the room visit: its camera preset, looking around, leaving, and the
// scripts' say over the player's actions.
#include "modes/visit/RoomInteriorMode.h"

#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "engine/screen/Screen.h"
#include "game/SetupFile.h"
#include "game/areas/Area.h"
#include "game/base/TextTables.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "game/world/Pointer.h"
#include "scripting/ScriptFile.h"

namespace {

constexpr int kEdge = 20;  // pixels from the screen's edge where edge panning starts
constexpr int kExitButton = 0;
constexpr int kTextExit = 0;

// Null without an area, its environment or a valid index; callers then leave the camera alone and
// apply no limits.
const Environment::CameraSet* Preset(int preset) {
    if (!gArea || !gArea->GetEnv() || preset < 0 || preset >= kEnvCameraSets) {
        return nullptr;
    }
    return &gArea->GetEnv()->cameraSets[preset];
}

// a pair of limits that are both 0 means none
void HoldWithin(float* angle, float least, float greatest) {
    if (least == 0.0f && greatest == 0.0f) {
        return;
    }
    // With limits of -30 and 30, an angle of 35 is set to 30.
    if (*angle < least) {
        *angle = least;
    } else if (*angle > greatest) {
        *angle = greatest;
    }
}

}  // namespace

int ReportScriptHandler(const GameMode::ScriptHandler& h, int kind, const char* text) {
    // the report clears the mode's handlers, so the answer is read first
    const int active = h.active;
    const int scriptId = h.scriptId;
    if (active && scriptFile) {
        scriptFile->InputCallback(scriptId, kind, text);
    }
    return active;
}

RoomInteriorMode::RoomInteriorMode(int preset, int resource) : cameraPreset(preset), areaResource(resource) {
    // A preset of -1 asks for the area's own starting camera; a resource below 1 loads nothing.
    if (cameraPreset == -1) {
        cameraPreset = GetAreaStartingCamera(gArea ? gArea->GetAreaNum() : 0);
    }
    if (areaResource >= 1) {
        resources.MemLoad(areaResource);
        LoadAreaResource(areaResource);
    }
    if (const Environment::CameraSet* c = Preset(cameraPreset)) {
        const float* p = c->position;
        gGameCamera.Set(Camera::Position{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]});
    }
}

RoomInteriorMode::~RoomInteriorMode() {
    // never 0: that would take every actor, the hotel's too
    if (const int area = gArea ? gArea->GetAreaNum() : 0) {
        DisposeActors(area);
    }
}

// Turns the camera from the pointer at the screen's edge or from the pad, then holds it within the
// preset's limits.
int RoomInteriorMode::Input() {
    // Moving the pointer gives edge panning back after the pad was used. Without padPanning, a
    // pointer left at the edge would keep turning the view against the pad.
    if (ptr.velocityX != 0.0f || ptr.velocityY != 0.0f) {
        padPanning = 0;
    }
    Camera::Position& cam = gGameCamera.current;
    if (!padPanning && displayOptions.edgeScroll && ptr.edgeFlag && screenBuffer) {
        const int width = screenBuffer->width;
        const int height = screenBuffer->height;
        // On a screen 480 high this starts below 460 and above 20. The two axes are tested apart,
        // so a corner pans both ways; sideways turning is twice as fast.
        if (ptr.y > height - kEdge) {
            cam.xAngle += updateRatio;
        } else if (ptr.y < kEdge) {
            cam.xAngle -= updateRatio;
        }
        if (ptr.x < kEdge) {
            cam.zAngle -= 2.0f * updateRatio;
        } else if (ptr.x > width - kEdge) {
            cam.zAngle += 2.0f * updateRatio;
        }
    }
    // Each button adds its own step, so two together turn diagonally and opposite ones cancel out.
    // An updateRatio of 2 gives 4 sideways and 2 up or down.
    const struct {
        int button;
        float* angle;
        float step;
    } pad[] = {
        {kButtonLeft, &cam.zAngle, -2.0f * updateRatio},
        {kButtonRight, &cam.zAngle, 2.0f * updateRatio},
        {kButtonUp, &cam.xAngle, -updateRatio},
        {kButtonDown, &cam.xAngle, updateRatio},
    };
    for (const auto& p : pad) {
        if (ButtonDown(p.button)) {
            *p.angle += p.step;
            padPanning = 1;
        }
    }
    // Applied after both kinds of panning, so neither can leave the view outside the limits.
    if (const Environment::CameraSet* c = Preset(cameraPreset)) {
        HoldWithin(&cam.xAngle, c->limits[0], c->limits[1]);
        HoldWithin(&cam.zAngle, c->limits[2], c->limits[3]);
    }
    return 0;
}

// Returns 0 for any other id so that a derived mode can handle it. The exit button returns 1 even
// when the scripts refuse it, as the press has been dealt with.
int RoomInteriorMode::ButtonHandler(int id) {
    if (id != kExitButton) {
        return 0;
    }
    if (CheckRestrictedInput(1, nullptr)) {
        // The area is left only in ExitCallback, once the fade calls it.
        FadeTransition(new CallbackMethod<RoomInteriorMode, void>(this, &RoomInteriorMode::ExitCallback));
        GameMode::FadeStream(2, 0, 300);
    }
    return 1;
}

int RoomInteriorMode::AddExitButton() {
    AddRightBoneButton(FrontEndStrings.Get(kTextExit), nullptr, kExitButton);
    return 1;
}

int RoomInteriorMode::RemoveExitButton() {
    RemoveButton(kExitButton);
    return 1;
}

int RoomInteriorMode::ExitCallback() {
    SetArea(AREA_HOTEL);
    return 1;
}

// A handler of kind 0 matches whatever the player does here. Otherwise only kind 1, the exit, can
// match, and a target of 0 stands for any target.
int RoomInteriorMode::CheckRestrictedInput(int kind, void* target) {
    return CheckModeScriptHandlers(this, kind, "", [&](const ScriptHandler& h) {
        if (h.kind == 0) {
            return true;
        }
        return h.kind == kind && kind == 1 &&
               (h.target == 0 || h.target == reinterpret_cast<intptr_t>(target));
    });
}
