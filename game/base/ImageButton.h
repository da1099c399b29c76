// game/base/ImageButton.h: ButtonBase, a picture button that is not a mode (the profile keyboard, the
// character panel, the front-desk forms), reporting press and release edges once a frame; measuring
// pictures; and the texture manager's empty list of video-memory loads.
#pragma once
#include "game/base/Containers.h"
#include "game/base/GameAlloc.h"

struct GC_bitmap;

// Told of a ButtonBase's presses (phase 0) and releases (phase 1); the button does not own it.
class ButtonBaseCallback {
public:
    virtual ~ButtonBaseCallback() = default;
    virtual int execute(int id, int phase) = 0;
};

// ButtonBase flags
constexpr unsigned kButtonBaseGrow = 0x01;     // grows by a third under the pointer
constexpr unsigned kButtonBaseOverlay = 0x02;  // the overlay shows while hovered and not pressed
constexpr unsigned kButtonBaseSilent = 0x04;   // no click sound

class ButtonBase {
public:
    GAME_HEAP_OPERATORS(GameAllocate, GameFree)

    explicit ButtonBase(unsigned flags = kButtonBaseGrow);

    // The pictures are resource ids (-1 none), the offsets relative to (x, y); the hit rectangle's
    // origin is (x + hitOffsetX, y + hitOffsetY). Edges, states and height overrides are reset.
    void Init(int x, int y, int overlayOffsetX, int overlayOffsetY, int pressedOffsetX, int pressedOffsetY,
              int hitOffsetX, int hitOffsetY, int hitWidth, int hitHeight, int normalPicture,
              int pressedPicture, int overlayPicture, int id, ButtonBaseCallback* callback);

    // The pointer and the select button: the edges of this frame inside the hit rectangle (edges
    // included), the click sound and the callback. A rectangle narrower or lower than 1 is inert. 1.
    int Input();
    int Draw();      // the pressed or normal picture, then the overlay while hovered; 1
    int Pressed();   // this frame's press, then cleared
    int Released();  // this frame's release, then cleared
    // The whole picture at (x, y) at its own size (height instead of its own when above 0); grown by
    // a third about its centre under the pointer with kButtonBaseGrow. Nothing for an id of 0 or less.
    void DrawButton(int picture, int x, int y, int height);
    // The loaded picture's width and height (both 0 when it is not loaded or the id is 0 or less).
    static void GetWidthHeight(int picture, int* width, int* height);

    unsigned flags;
    int pressed, released;
    int inside;
    int pointerX, pointerY;
    int x, y;
    int overlayOffsetX, overlayOffsetY;
    int id;
    int pressedOffsetX, pressedOffsetY;
    int hitX, hitY, hitWidth, hitHeight;
    int normalPicture, pressedPicture, overlayPicture;
    int held;                                        // the select button went down inside and is not yet up
    int normalHeight, pressedHeight, overlayHeight;  // -1: the picture's own
    int soundOnPress, soundOnRelease;
    int overlayBlocked, overlayShown;
    ButtonBaseCallback* callback;
};

// The picture's data, and its height and width where given (both 0 first); null with 0s when the id
// is 0 or less or the picture is not loaded.
GC_bitmap* GetHeightWidth(int picture, int* height, int* width);

class TextureManager {
public:
    static constexpr int kVramLoads = 25;
    // The list's pool of 25 nodes: 1; 0 when it cannot be had.
    static int InitAPI();
    static int FreeAPI();  // the list emptied and its pool deleted; 1

    static List<TextureManager*> sVramLoadList;  // nothing in the game adds to it
};
