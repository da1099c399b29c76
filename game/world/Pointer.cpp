// game/world/Pointer.cpp: the pointer, its cursor and the controller queries.
#include "game/world/Pointer.h"

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "game/GameLoop.h"
#include "game/world/GameCamera.h"
#include "platform/wpad/KPAD.h"
#include "platform/wpad/WPAD.h"

// Turns the remote's pointer into screen pixels, a velocity and a world ray, and answers button
// queries. Init binds a joystick state; Update refreshes position and ray from it through
// getPointer, and HitsSphere and DrawCursor work from the results, the latter with the picture
// SetCursor chose. The button queries read the state that activeController selects, while a
// Pointer keeps the one bound by Init, so SetActiveController alone does not move it to another
// remote.
int activeController = 0;
Pointer ptr;

namespace {

struct CursorPicture {
    int picture;  // resource id
    int size;     // drawn width and height in pixels
    short hotX, hotY;
};

// Indexed by CursorKind, so the rows must keep the enum's order. Row 0 only fills the place of
// CURSOR_NONE, for which SetCursor returns before reading the table.
constexpr CursorPicture kCursors[kCursorKinds] = {
    {0, 0, 0, 0},     {918, 48, 32, 0}, {918, 36, 32, 0}, {919, 48, 24, 54}, {920, 48, 24, 54},
    {921, 48, 0, 30}, {922, 48, 0, 30}, {923, 48, 0, 30}, {924, 48, 0, 30},  {925, 48, 0, 30},
    {926, 48, 0, 30}, {927, 48, 0, 30}, {928, 48, 0, 30}, {929, 48, 0, 30},
};

const joystickState& Active() {
    return *GetActiveJoystickState();
}

}  // namespace

int ButtonUp(int mask) {
    return mask & ~Active().held;
}

int ButtonDown(int mask) {
    return Active().held & mask;
}

// The result is the matching bits, not 0 or 1: mask 6 with held 4 and changed 6 gives 4 here and 2
// from ButtonReleased.
int ButtonPressed(int mask) {
    return mask & Active().held & Active().changed;
}

int ButtonReleased(int mask) {
    return mask & Active().changed & ~Active().held;
}

void SetActiveController(int channel) {
    activeController = channel;
}

joystickState* GetActiveJoystickState() {
    if (activeController < 0 || activeController >= kControllerChannels) {
        return &allInput;
    }
    return &controllers[activeController];
}

void changePointerMode(joystickState* state, int on) {
    if (!state || !state->controller) {
        return;
    }
    const int channel = state->controller->channel;
    ControllerChangePointerMode(channel, on);
    if (on) {
        KPADSetPosParam(channel, 0.05f, 0.9f);
        KPADSetDistParam(channel, 0.0f, 1.0f);
    }
}

int getPointer(joystickState* state, float* px, float* py) {
    if (!state || !state->controller) {
        return 0;
    }
    const Wii_controller* wc = state->controller;
    if (wc->deviceType >= WPAD_DEV_NOT_SUPPORTED || wc->pointerMode == 0) {
        return 0;
    }
    if (px) {
        *px = wc->pointerX;
    }
    if (py) {
        *py = wc->pointerY;
    }
    return 1;
}

int Pointer::Init(joystickState* s) {
    state = s;
    return 1;
}

int Pointer::Update() {
    float px = 0.0f;
    float py = 0.0f;
    if (!getPointer(state, &px, &py)) {
        return 0;
    }
    int w = 0, h = 0;
    GetScreenBufferSize(&w, &h);
    // Maps -1 to 1 onto 0 to w: in a 640-wide buffer 0 gives 320 and 1 gives 640, one past the
    // last column, which DrawCursor treats as off the screen.
    const int nx = int(float(w) * (1.0f + px) / 2.0f);
    const int ny = int(float(h) * (1.0f + py) / 2.0f);
    const Wii_controller* wc = state->controller;
    // valid still holds the previous update's flag here, so a velocity needs two valid samples in
    // a row and a stale position cannot cause a jump. Moving x from 300 to 350 gives 1.0.
    if (valid > 0 && wc->pointerValid > 0) {
        velocityX = 0.02f * float(nx - x);
        velocityY = 0.02f * float(ny - y);
    } else {
        velocityX = 0.0f;
        velocityY = 0.0f;
    }
    x = nx;
    y = ny;
    valid = wc->pointerValid;
    GetScreenRay(&gGameCamera.current, x, y, rayStart, rayDirection);
    clearedEachUpdate[0] = 0;
    clearedEachUpdate[1] = 0;
    if (state->held & state->changed & SELECT_BUTTON) {
        lastPressTime = gGameTimer;
    }
    return 1;
}

int Pointer::SetCursor(int kind) {
    // Only the flag is cleared; picture and hot spot stay, so DrawEnable(1) can show the same
    // cursor again.
    if (kind == CURSOR_NONE) {
        cursorOn = 0;
        return 1;
    }
    if (kind < 0 || kind >= kCursorKinds) {
        return 1;
    }
    const CursorPicture& c = kCursors[kind];
    GC_bitmap* picture = static_cast<GC_bitmap*>(ResourceHandle(c.picture));
    cursor = {};
    cursor.bitmap = picture;
    cursor.sw = picture ? int(picture->width) : 0;
    cursor.sh = picture ? int(picture->height) : 0;
    cursor.dw = c.size;
    cursor.dh = c.size;
    hotX = c.hotX;
    hotY = c.hotY;
    cursorSet = 1;
    cursorOn = 1;
    return 1;
}

void Pointer::DrawEnable(int on) {
    cursorOn = on;
    const int nowHidden = !on;
    // Raised on a transition only: repeating the same value reports no change.
    if (nowHidden != hidden) {
        hiddenChanged = 1;
    }
    hidden = nowHidden;
}

int Pointer::DrawCursor() {
    const Wii_controller* wc = GetWiiController();
    int w = 0, h = 0;
    GetScreenBufferSize(&w, &h);
    if (!wc || wc->pointerValid <= 0 || !cursorOn || x < 0 || x >= w || y < 0 || y >= h) {
        return 1;
    }
    // a picture that is not loaded, or has no size, cannot place its hot spot
    if (!cursor.bitmap || cursor.sw <= 0 || cursor.sh <= 0) {
        return 0;
    }
    // The hot spot is scaled from source to drawn pixels, multiplying first so the integer
    // division loses less. With a 64-wide source, hotX 32 and dw 48, that is x + 24 - 24 = x.
    cursor.dx = x + cursor.dw / 2 - hotX * cursor.dw / cursor.sw;
    cursor.dy = y + cursor.dh / 2 - hotY * cursor.dh / cursor.sh;
    return DrawScreenPolyRotEx(&cursor, 0.0f);
}

int Pointer::IsWiiController() const {
    return state && state->controller;
}

Wii_controller* Pointer::GetWiiController() const {
    return state ? state->controller : nullptr;
}

float Pointer::dr() const {
    const Wii_controller* wc = GetWiiController();
    return wc ? wc->distVec : 0.0f;
}

int Pointer::HitsSphere(const float centre[3], float radius, float* distance) const {
    float t = 0.0f;
    const int hit = RaySphereCollision(rayStart, rayDirection, centre, radius * radius, &t);
    // Written on a miss too, so only the return value tells whether the distance belongs to a hit.
    if (distance) {
        *distance = t;
    }
    return hit && t >= 0.0f;
}
