// modes/hotel/HotelCamera.cpp: the hotel's camera: the flight into a room, the zoom bound and the
// bounds that widen as the camera zooms in, the glide to a focused gadget or after the selected
// character, the D-pad's pan and zoom, and the focused gadget's caption.
#include <algorithm>

#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "engine/screen/Screen.h"
#include "engine/text/TextOutput.h"
#include "game/characters/Character.h"
#include "game/objects/ObjectDefs.h"
#include "game/world/Actors.h"
#include "game/world/Pointer.h"
#include "modes/hotel/HotelManagementMode.h"

namespace {

// Each update makes the velocity (old velocity + 0.1 * distance) * 0.32. From rest and 100 units
// away with updateRatio 1, the first step is 3.2 and the second (3.2 + 9.68) * 0.32, about 4.12,
// so the camera eases in.
constexpr float kSpringPull = 0.1f;
constexpr float kVelocityKeep = 0.32f;
constexpr float kTargetRaise = 50.0f;  // above a character's or a gadget's feet
constexpr float kPanSpeed = 8.0f;      // per 1/30 s
constexpr float kZoomSpeed = 12.0f;
constexpr float kFlightSpeed = 16.0f;
constexpr int kCaptionTime = 3000, kCaptionFade = 500;  // ms
constexpr int kCaptionFont = 48;

// left and right bound the camera's x, low and high its z.
struct Bounds {
    float left, right, low, high;
};

// t is 0 fully zoomed out and 1 fully in
Bounds BoundsAt(float t) {
    // Fully zoomed out, left and right are both 0, so the camera is held at the centre in x and z
    // is squeezed by the whole inset. Fully in, the inset is gone and x has its whole half width
    // to either side.
    const float inset = kHotelCameraZInset * (1.0f - t);
    return {-kHotelCameraHalfWidth * t, kHotelCameraHalfWidth * t, kHotelCameraLowZ + inset,
            kHotelCameraHighZ - inset};
}

float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}

}  // namespace

int HotelManagementMode::UpdateCamera() {
    Camera::Position& cam = gGameCamera.current;
    // The flight skips the zoom and pan bounds, which would otherwise hold the camera back from
    // the room's front.
    if (roomFlight) {
        cam.x += kFlightSpeed * updateRatio * flightDirection.x;
        cam.y += kFlightSpeed * updateRatio * flightDirection.y;
        cam.z += kFlightSpeed * updateRatio * flightDirection.z;
        return 1;
    }
    // y is clamped before t is derived from it, which keeps t within 0 to 1 for BoundsAt.
    cam.y = Clamp(cam.y, kHotelCameraFarY, kHotelCameraNearY);
    const float t = (cam.y - kHotelCameraFarY) / (kHotelCameraNearY - kHotelCameraFarY);
    const Bounds b = BoundsAt(t);
    // Following starts only once the delay is below zero, so a delay of 0 is used up by the next
    // update that has time to subtract.
    if (followSelected && followDelay >= 0) {
        followDelay -= updateRate;
    }
    Vector target{};
    bool glide = false;
    if (focusedGadget) {
        focusTime += updateRate;
        // A gadget pulls the camera fully in, while a followed character keeps the player's zoom.
        // The target is held to the bounds of the present zoom, which widen from update to update
        // as the camera nears.
        target = {Clamp(focusedGadget->x, b.left, b.right), kHotelCameraNearY,
                  Clamp(focusedGadget->z + kTargetRaise, b.low, b.high)};
        glide = true;
    } else if (followSelected && selectedCharacter && selectedCharacter->GetActor() && !(flags & 0x01) &&
               followDelay < 0) {
        const actor* a = selectedCharacter->GetActor();
        target = {Clamp(a->position[0], b.left, b.right), cam.y,
                  Clamp(a->position[2] + kTargetRaise, b.low, b.high)};
        glide = true;
    }
    if (glide) {
        cameraVelocity.x = (cameraVelocity.x + kSpringPull * (target.x - cam.x)) * kVelocityKeep;
        cameraVelocity.y = (cameraVelocity.y + kSpringPull * (target.y - cam.y)) * kVelocityKeep;
        cameraVelocity.z = (cameraVelocity.z + kSpringPull * (target.z - cam.z)) * kVelocityKeep;
        cam.x += cameraVelocity.x * updateRatio;
        cam.y += cameraVelocity.y * updateRatio;
        cam.z += cameraVelocity.z * updateRatio;
    }
    cam.x = Clamp(cam.x, b.left, b.right);
    cam.z = Clamp(cam.z, b.low, b.high);
    return 1;
}

// Edge scrolling is left out: the pointer flag it waits for is never set, so it never acts.
int HotelManagementMode::ScrollInput() {
    Camera::Position& cam = gGameCamera.current;
    const float zoom = kZoomSpeed * updateRatio, pan = kPanSpeed * updateRatio;
    if (ButtonDown(kButtonB)) {
        // y grows towards the hotel, so down zooms out and up zooms in. Zooming lets go of a
        // gadget, whose glide would pull y back, but a followed character stays followed.
        if (ButtonDown(kButtonDown)) {
            cam.y -= zoom;
            focusedGadget = nullptr;
        }
        if (ButtonDown(kButtonUp)) {
            cam.y += zoom;
            focusedGadget = nullptr;
        }
    } else {
        const struct {
            u16 button;
            float* axis;
            float step;
        } moves[] = {{kButtonDown, &cam.z, -pan},
                     {kButtonUp, &cam.z, pan},
                     {kButtonLeft, &cam.x, -pan},
                     {kButtonRight, &cam.x, pan}};
        for (const auto& m : moves) {
            if (ButtonDown(m.button)) {
                *m.axis += m.step;
                followSelected = 0;
                focusedGadget = nullptr;
            }
        }
    }
    savedCameraPosition = cam;
    return 1;
}

int HotelManagementMode::PortraitSelectInput(Character* c) {
    if (c && c == selectedCharacter) {
        focusedGadget = nullptr;
        followSelected = 1;
        followDelay = 0;
    }
    return 1;
}

int HotelManagementMode::DrawGadgetCaption() {
    // The font is selected last, only when there is a caption to draw.
    if (!focusedGadget || focusTime <= 0 || focusTime >= kCaptionTime ||
        !TextOutputSelectFont(kCaptionFont)) {
        return 1;
    }
    // 0.51 * 500 is 255, so the fades span the whole alpha range: 250 ms gives 127 and 2750 ms
    // gives 255 - 127 = 128.
    if (focusTime < kCaptionFade) {
        RenderSetAlphaLevel(int(0.51f * float(focusTime)));
    } else if (focusTime > kCaptionTime - kCaptionFade) {
        RenderSetAlphaLevel(255 - int(0.51f * float(focusTime - (kCaptionTime - kCaptionFade))));
    }
    TextOutputSetMode(kTextCentered);
    TextOutputFormat("%s", GetGadgetDesc(focusedGadget));
    TextOutputSetPosition(displaySafeArea.centerX, displaySafeArea.centerY - TextOutputGetFontHeight() / 2);
    TextOutputDraw();
    // Full alpha is put back so that later drawing does not inherit the fade.
    RenderSetAlphaLevel(255);
    return 1;
}
