// game/world/Pointer.h: the remote as the player's pointer: its screen position, velocity and world ray
// through the game camera, the cursor picture of the current mode, and the active controller's buttons.
#pragma once
#include "engine/screen/Screen.h"

struct joystickState;
struct Wii_controller;

// The cursor pictures (resources 918 to 929) a mode can choose.
enum CursorKind {
    CURSOR_NONE = 0,  // no cursor: nothing drawn, no button clicked
    CURSOR_DEFAULT = 1,
    CURSOR_DEFAULT_SM = 2,
    CURSOR_HAND = 3,
    CURSOR_HAND_GRAB = 4,
    CURSOR_HAND_GO = 5,
    CURSOR_COMMAND = 6,  // 6 to 13: the commands' cursors
    CURSOR_FEED = 7,
    CURSOR_FIX = 8,
    CURSOR_BRUSH = 9,
    CURSOR_GO_TO = 10,
    CURSOR_PLAY = 11,
    CURSOR_CLEAN = 12,
    CURSOR_DISCIPLINE = 13,
};
constexpr int kCursorKinds = 14;

// The channel whose input the game reads; -1 reads the combined input allInput.
extern int activeController;

// The buttons of the active controller (the engine's kButton bits): up, down, gone down this frame,
// gone up this frame.
int ButtonUp(int mask);
int ButtonDown(int mask);
int ButtonPressed(int mask);
int ButtonReleased(int mask);

void SetActiveController(int channel);
// The active controller's input: controllers[activeController], or allInput for -1 (and for a channel
// that is no controller).
joystickState* GetActiveJoystickState();

// Switches the remote's pointer camera on or off where the state has a remote; switching on also sets
// the game's pointer filters for its channel.
void changePointerMode(joystickState* state, int on);
// The remote's pointer coordinates (each -1 to 1) where given: 1; 0 without a state or a remote, for
// an unsupported device or none, or with the pointer camera off.
int getPointer(joystickState* state, float* px, float* py);

class Pointer {
public:
    static constexpr int SELECT_BUTTON = 4;  // A

    joystickState* state = nullptr;  // the active controller's, bound by Init
    int valid = 0;                   // the remote's pointer-valid flag at the last update
    int x = 0;                       // screen pixels of screenBuffer
    int y = 0;
    float velocityX = 0.0f;  // 0.02 x the change of x and y since the last update
    float velocityY = 0.0f;
    int clearedEachUpdate[2] = {};
    int lastPressTime = 0;  // gGameTimer at the last new press of the select button
    int hidden = 0;
    int hiddenChanged = 0;
    int edgeFlag = 0;  // the edge panning of the hotel and room modes waits for it; nothing sets it
    float rayStart[3] = {};
    float rayDirection[3] = {};  // the world ray through (x, y) for gGameCamera
    ScreenPolyData cursor = {};  // the cursor picture, drawn at the kind's size
    short hotX = 0;              // the hot spot in source pixels
    short hotY = 0;
    int cursorSet = 0;  // 1 once a picture was chosen
    int cursorOn = 0;   // the cursor is drawn and buttons can be clicked

    int Init(joystickState* s);  // binds the state; 1

    // Position, velocity and ray from the remote; 0 with nothing changed when it gives no pointer.
    int Update();

    // Kind 0 switches the cursor off, 1 to 13 choose its picture (a picture not loaded then draws
    // nothing); any other kind changes nothing. 1.
    int SetCursor(int kind);
    void DrawEnable(int on);
    // The cursor with its hot spot on the pointer: 1 when there is nothing to draw (no valid pointer,
    // the cursor off or off the screen); 0 without a usable picture; else the draw's result.
    int DrawCursor();

    int CursorOn() const { return cursorOn; }
    int IsWiiController() const;
    Wii_controller* GetWiiController() const;  // null without a remote
    float dr() const;                          // the remote's change of distance to the sensor bar

    // Whether the pointer's ray passes within radius of centre in front of its start; the distance
    // along the ray to the nearest approach goes to *distance where given. Hits behind the eye never
    // count.
    int HitsSphere(const float centre[3], float radius, float* distance) const;
};

extern Pointer ptr;
