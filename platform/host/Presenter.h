// platform/host/Presenter.h: where VI hands finished frames: headless (screenshots) or a window;
// never called by the game.
#pragma once
#include <cstdint>

namespace host {

class Presenter {
public:
    virtual ~Presenter() = default;
    // Waits for the next retrace: headless at once; a window waits for the next real 20 ms tick and
    // polls its input.
    virtual void WaitRetrace() = 0;
    // One presented field: 640 x 528 pixels (R | G << 8 | B << 16 | A << 24) as the television
    // would show them (black screen and gamma applied), valid until the next field is presented.
    virtual void Present(const uint32_t* pixels, uint32_t field) = 0;
};

// The presenter VI uses; the headless one until another is installed (the window backend installs
// its own). nullptr goes back to the headless one.
void SetPresenter(Presenter* presenter);
Presenter& GetPresenter();

// The headless presenter writes the screenshots asked for by the host options (--screenshot,
// --screenshot-every with --screenshot-dir); the last presented field stays readable for tests.
const uint32_t* LastPresentedFrame();  // null before the first field; VI's own picture, not a copy
uint32_t LastPresentedField();

// The fields presented since the program started, the count that screenshots and --frames go by;
// unlike the console's retrace count it goes on across a restart of the console. Tests start it
// again with ResetFieldsPresented.
uint32_t FieldsPresented();
void ResetFieldsPresented();

// Whether this run wants a window: --window, or a display present (DISPLAY or WAYLAND_DISPLAY)
// unless --headless.
bool WantWindow();

}  // namespace host
