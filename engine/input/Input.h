// engine/input/Input.h: the Wii Remote's input: controller records, the frame's read, rumble and the HOME
// press.
#pragma once
#include "platform/types/Types.h"

// The engine's button bits of joystickState::held and changed.
constexpr u16 kButton1 = 0x0001;
constexpr u16 kButton2 = 0x0002;
constexpr u16 kButtonA = 0x0004;
constexpr u16 kButtonMinus = 0x0008;
constexpr u16 kButtonC = 0x0010;  // Nunchuk
constexpr u16 kButtonHome = 0x0020;
constexpr u16 kButtonZ = 0x0040;  // Nunchuk
constexpr u16 kButtonB = 0x0080;
constexpr u16 kButtonPlus = 0x0100;
constexpr u16 kButtonLeft = 0x0800;
constexpr u16 kButtonRight = 0x1000;
constexpr u16 kButtonUp = 0x2000;
constexpr u16 kButtonDown = 0x4000;

// joystickState::flags
constexpr int kJoystickRumble = 0x1;  // rumble allowed
// the stick and the cross pad also set the direction bits and full analog values
constexpr int kJoystickStickButtons = 0x2;
constexpr int kJoystickSecondStick = 0x4;  // the stick also fills analog x2, y2
constexpr int kJoystickNotCombined = 0x8;  // left out of allInput

// dead-zone modes
constexpr u8 kDeadZoneNone = 0;
constexpr u8 kDeadZonePerAxis = 1;  // each axis below the zone becomes 0
constexpr u8 kDeadZoneBoth = 2;     // both become 0 when both are below it

constexpr int kControllerRecords = 8;  // records 4 to 7 stand for channels 0 to 3 again and are never read
constexpr int kControllerChannels = 4;

// The remote-speaker state kept in each remote's record by the sound channels.
struct ControllerSpeaker {
    int channel;
    int state;  // 1 switching off, 2 off, 3 switching on, 5 on and starting playback, 6 playing
    int firstPacket;
    u8 encoderState[32];
};

// One remote. The readings are those of its last processed sample.
struct Wii_controller {
    int channel;
    int rumbleTimeLeft;  // milliseconds; 0 when rumble runs untimed or not at all
    int unused0;
    int connected;  // 1 from the first successful read on
    ControllerSpeaker speaker;
    s16 pointerModeReset;  // 1 at start, when the remote is lost and when a mode change fails
    s16 pointerMode;       // 0 camera off, 1 on, 2 on (extended), -1 after a failed change
    float accX, accY, accZ, accValue, accSpeed, accVerticalX, accVerticalY;
    float nunchukAccX, nunchukAccY, nunchukAccZ, nunchukAccValue, nunchukAccSpeed;  // 0 without a Nunchuk
    float trigger[2];                                                               // always 0
    int pointerWasValid;       // 1 when the validity of the read before was above 0
    int pointerValid;          // above 0: the pointer is on the screen area
    float pointerX, pointerY;  // -1..1, y downward
    float pointerVecX, pointerVecY, pointerSpeed;
    float horizonX, horizonY, horizonVecX, horizonVecY, horizonSpeed;
    float dist, distVec, distSpeed;
    u8 deviceType;  // as WPADProbe reports it: 0 remote alone, 1 with Nunchuk, 2 Classic, 252 unsupported
};

// One controller's input.
struct joystickState {
    int unused0;
    u16 held;     // buttons down
    u16 changed;  // held XOR the held before: newly pressed when also held, newly released when not
    float analogX1, analogY1;  // the Nunchuk stick, -1..1, y downward; 0 without a Nunchuk
    float analogX2, analogY2;  // a copy of the stick with kJoystickSecondStick, else 0
    int unused1[4];
    Wii_controller* controller;  // its channel's remote, linked by each read
    int flags;                   // kJoystick... bits
    float deadZone1, deadZone2;
    u8 deadZoneMode1, deadZoneMode2;
};

extern joystickState controllers[kControllerRecords];
extern Wii_controller controllerList[kControllerRecords];
extern joystickState allInput;  // channels 0 to 3 combined, remade by every ReadControls
extern int kpadEnabled;
extern int (*ReadWiiController)(int channel, joystickState* js);  // the selected reader
extern int waitForRelease;  // the HOME press was reported and HOME is not yet let go

// Installed by the game: asks for the HOME menu when CheckHomeButtonPressed sees a new press.
extern void (*homeMenuRequest)();

// Resets every record (rumble allowed, stick buttons on, dead zones 0.33333 per axis), starts the
// remote library with the allocator below and waits until it is ready. 1.
int InitJoysticks();
// on: selects the processed-input reader and starts it; then re-applies each channel's stored pointer
// mode. 1.
int WiiControllerEnableKpad(int on);

void* ControllerAllocator(u32 size);  // from mem2Heap, or null
u8 ControllerFree(void* memory);      // 1 when freed

// Reads one channel into js. 1 when read or kept (a busy remote or no new sample: what is held stays
// held, and a change is reported only within the field that brought it); 0 when no remote is there.
int ReadWiiControllerKpad(int channel, joystickState* js);

// The frame's read: channel 0 live, channels 1 to 3 disconnected and cleared, then the callback when
// given, then allInput remade. Reading again within one field gives the same input. 1.
int ReadControls(void (*callback)() = nullptr);

// ORs the held and changed bits of source into destination and fills each of its analog values that
// is still 0; a source left out of allInput or with an unsupported device adds nothing. 1.
int CombineInput(joystickState* destination, joystickState* source);

void ClearInputs();  // held, changed and the analog values of all eight records

// With rumble allowed and the remote connected: on or on2 starts the motor for duration milliseconds
// (0 runs until stopped), both 0 stop it.
void SetForceFeedback(joystickState* js, int on, int on2, int duration);

int ControllerSetPointerMode(int channel, int mode);     // stores it and switches the camera; 1
int ControllerChangePointerMode(int channel, int mode);  // the same when it differs and a remote is there; 1
void ControllerPointerModeCallback(s32 channel, s32 result);  // the camera's switch completed

// 1 once for each new press of HOME in allInput (asking for the HOME menu), else 0.
int CheckHomeButtonPressed();
