// game/base/ImageButton.cpp: the picture buttons that are not modes, and the pictures' sizes.
#include "game/base/ImageButton.h"

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/input/Input.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "game/flow/GameFlow.h"
#include "game/world/Pointer.h"

// Turns the pointer and select button into press and release edges inside a hit rectangle, and
// draws the picture that matches. Init places the button and clears its state; Input then works
// out the edges, the held state and the overlay flags, and Draw only reads them, so it shows what
// the last Input found. Pictures are looked up by id at each draw, so one that is not loaded is
// skipped. The texture manager functions only make and destroy the pool behind their list.
List<TextureManager*> TextureManager::sVramLoadList;

namespace {

constexpr int kClickSound = 468;

void Click(int wanted) {
    // The click is left out when its sound resource is not loaded.
    if (wanted && ResourceHandle(kClickSound)) {
        SoundPlayResource(kClickSound, static_cast<unsigned char>(VolumeMenu()), 1);
    }
}

}  // namespace

GC_bitmap* GetHeightWidth(int picture, int* height, int* width) {
    if (height) {
        *height = 0;
    }
    if (width) {
        *width = 0;
    }
    auto* b = picture > 0 ? static_cast<GC_bitmap*>(ResourceHandle(picture)) : nullptr;
    if (b) {
        if (height) {
            *height = b->height;
        }
        if (width) {
            *width = b->width;
        }
    }
    return b;
}

// The hit size of -1 keeps Input inert until Init supplies a real rectangle.
ButtonBase::ButtonBase(unsigned buttonFlags)
    : flags(buttonFlags),
      pressed(0),
      released(0),
      inside(0),
      pointerX(-1),
      pointerY(-1),
      x(0),
      y(0),
      overlayOffsetX(0),
      overlayOffsetY(0),
      id(-1),
      pressedOffsetX(0),
      pressedOffsetY(0),
      hitX(-1),
      hitY(-1),
      hitWidth(-1),
      hitHeight(-1),
      normalPicture(-1),
      pressedPicture(-1),
      overlayPicture(-1),
      held(0),
      normalHeight(-1),
      pressedHeight(-1),
      overlayHeight(-1),
      soundOnPress(buttonFlags & kButtonBaseSilent ? 0 : 1),
      soundOnRelease(0),
      overlayBlocked(0),
      overlayShown(0),
      callback(nullptr) {}

void ButtonBase::Init(int atX, int atY, int overlayX, int overlayY, int pressedX, int pressedY,
                      int hitOffsetX, int hitOffsetY, int width, int height, int normal, int pressedId,
                      int overlay, int buttonId, ButtonBaseCallback* told) {
    x = atX;
    y = atY;
    overlayOffsetX = overlayX;
    overlayOffsetY = overlayY;
    pressedOffsetX = pressedX;
    pressedOffsetY = pressedY;
    // The hit origin is stored as an absolute position, so changing x or y later does not move the
    // hit rectangle with the picture.
    hitX = atX + hitOffsetX;
    hitY = atY + hitOffsetY;
    hitWidth = width;
    hitHeight = height;
    normalPicture = normal;
    pressedPicture = pressedId;
    overlayPicture = overlay;
    id = buttonId;
    callback = told;
    pressed = released = inside = held = 0;
    overlayBlocked = overlayShown = 0;
    normalHeight = pressedHeight = overlayHeight = -1;
}

int ButtonBase::Input() {
    if (hitWidth < 1 || hitHeight < 1) {
        pressed = released = 0;
        return 1;
    }
    pointerX = ptr.x;
    pointerY = ptr.y;
    const joystickState* js = ptr.state;
    const int holding = js ? js->held & Pointer::SELECT_BUTTON : 0;
    const int changed = js ? js->changed & Pointer::SELECT_BUTTON : 0;
    // Both edges need a change of the select button, and the held bit tells them apart, so one
    // call never yields a press and a release together. Without a pad state neither occurs.
    const bool down = holding && changed;
    const bool up = changed && !holding;
    inside =
        pointerX >= hitX && pointerX <= hitX + hitWidth && pointerY >= hitY && pointerY <= hitY + hitHeight;
    pressed = inside && down;
    released = inside && up;
    // A release clears held even when the pointer has left the rectangle; otherwise the pressed
    // picture would stay up after letting go elsewhere.
    if (pressedPicture > 0) {
        if (pressed) {
            held = 1;
        } else if (up) {
            held = 0;
        }
    }
    // With the overlay flag, a press blocks the overlay until the button comes up or the pointer
    // leaves. Without it, the overlay appears only on a press and then stays until the pointer
    // leaves.
    if (flags & kButtonBaseOverlay) {
        if (pressed) {
            overlayBlocked = 1;
        } else if (up || !inside) {
            overlayBlocked = 0;
        }
        overlayShown = 1;
    } else if (pressed) {
        overlayShown = 1;
    } else if (!inside) {
        overlayShown = 0;
    }
    // The state above is settled before the callback runs, so the callback sees this frame's
    // values.
    if (pressed) {
        Click(soundOnPress);
        if (callback) {
            callback->execute(id, 0);
        }
    }
    if (released) {
        Click(soundOnRelease);
        if (callback) {
            callback->execute(id, 1);
        }
    }
    return 1;
}

int ButtonBase::Pressed() {
    // Reading uses up the edge, so a second call before the next Input returns 0. An edge nobody
    // reads is overwritten by that Input.
    const int edge = pressed;
    pressed = 0;
    return edge;
}

int ButtonBase::Released() {
    const int edge = released;
    released = 0;
    return edge;
}

int ButtonBase::Draw() {
    // Tests held rather than pressed, because pressed lasts for one Input while held spans the
    // whole time the button is down.
    if (held && pressedPicture > 0) {
        DrawButton(pressedPicture, x + pressedOffsetX, y + pressedOffsetY, pressedHeight);
    } else {
        DrawButton(normalPicture, x, y, normalHeight);
    }
    if (inside && !overlayBlocked && overlayShown) {
        DrawButton(overlayPicture, x + overlayOffsetX, y + overlayOffsetY, overlayHeight);
    }
    return 1;
}

void ButtonBase::DrawButton(int picture, int atX, int atY, int height) {
    int w = 0, h = 0;
    GC_bitmap* b = GetHeightWidth(picture, &h, &w);
    if (!b) {
        return;
    }
    // The override replaces the height in both size pairs of the quad, while the width stays the
    // picture's own.
    if (height > 0) {
        h = height;
    }
    ScreenPolyData q{b, 0, 0, w, h, atX, atY, w, h, 0};
    // Half the growth is taken off the position to keep the centre in place: a 48 by 30 picture
    // becomes 64 by 40 and moves 8 left and 5 up.
    if ((flags & kButtonBaseGrow) && inside) {
        q.dw = w * 4 / 3;
        q.dh = h * 4 / 3;
        q.dx -= (q.dw - w) / 2;
        q.dy -= (q.dh - h) / 2;
    }
    RenderSetColorModulation(255, 255, 255);
    DrawScreenPolyEx(&q);
}

void ButtonBase::GetWidthHeight(int picture, int* width, int* height) {
    GetHeightWidth(picture, height, width);
}

int TextureManager::InitAPI() {
    // Drops an earlier pool first, so calling this again does not leak it.
    sVramLoadList.Destroy();
    sVramLoadList.pool = NewNodePool<List<TextureManager*>::Node>(kVramLoads, "Video-memory loads");
    return sVramLoadList.pool != nullptr;
}

int TextureManager::FreeAPI() {
    sVramLoadList.Destroy();
    return 1;
}
