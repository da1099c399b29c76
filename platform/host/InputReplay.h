// platform/host/InputReplay.h: remote input replay files: the parser and the loaded replay; never
// called by the game.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/types/Types.h"

namespace host {

// What the remote on channel 0 does in one field.
struct RemoteFrame {
    enum Event { kNone, kConnect, kDisconnect };
    Event event = kNone;        // on the first field of its line only
    bool busy = false;          // the remote cannot answer: no sample this field
    bool nunchuk = false;       // a Nunchuk is plugged in (stays until unplugged)
    u32 buttons = 0;            // held, in the engine's bit layout
    bool pointerOn = false;     // the pointer sees the screen (stays until moved or turned off)
    float pointerX = 0;         // screen pixels, 0..640 to the right
    float pointerY = 0;         // screen pixels, 0..528 downward
    float acc[3] = {0, -1, 0};  // g, lying still face up unless given
    bool shake = false;         // the swing pattern instead of acc
    bool twist = false;         // the twist pattern instead of acc
    float stickX = 0;           // the Nunchuk stick, -1..1, y up
    float stickY = 0;
};

struct ReplayLine {
    int lineNumber;
    int fields;  // how many fields the line holds for, at least 1
    RemoteFrame frame;
};

struct InputReplay {
    std::string name;
    std::vector<ReplayLine> lines;
};

// Parses a replay text (the format is in the README). false with "name:LINE: what is wrong" in
// *error at the first bad line.
bool ParseInputReplay(std::string_view text, const std::string& name, InputReplay* out, std::string* error);

// Reads and parses the file and makes it the remote's input from its first field on. false with a
// message (naming the line of a bad line) when the file cannot be read or parsed; the input is then
// unchanged.
bool LoadInputReplay(const std::string& path, std::string* error);
void UseInputReplay(InputReplay replay);  // the same for a parsed text
void ClearInputReplay();                  // the remote goes back to the window or to nothing
bool InputReplayActive();
const std::string& InputReplayName();

// The replay's next field into *out; false once it has run out (or none is loaded), *out untouched.
bool NextReplayFrame(RemoteFrame* out);

}  // namespace host
