// platform/backend/window/WindowPresenter.cpp: the SDL2 window: shows presented frames, waits for the
// real 20 ms tick and turns the mouse and keyboard into the desktop input.
#include <cstdio>

#include <SDL.h>

#include "platform/backend/window/Window.h"
#include "platform/backend/window/WindowLocal.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Clock.h"
#include "platform/host/Desktop.h"
#include "platform/host/Presenter.h"
#include "platform/host/ResetPower.h"

namespace host {
namespace {

// remote buttons in the engine's bit layout
constexpr uint32_t kButton1 = 0x0001, kButton2 = 0x0002, kButtonA = 0x0004, kButtonMinus = 0x0008;
constexpr uint32_t kButtonC = 0x0010, kButtonHome = 0x0020, kButtonZ = 0x0040, kButtonB = 0x0080;
constexpr uint32_t kButtonPlus = 0x0100, kButtonLeft = 0x0800, kButtonRight = 0x1000, kButtonUp = 0x2000;
constexpr uint32_t kButtonDown = 0x4000;

// One key and the button bit it holds down. Several keys may carry the same bit, since Poll ORs
// them together.
struct KeyButton {
    SDL_Scancode key;
    uint32_t button;
};
// H and Escape both give 0x0020, for example. Buttons A and B have no entry because Poll takes
// them from the mouse.
const KeyButton kKeys[] = {
    {SDL_SCANCODE_1, kButton1},         {SDL_SCANCODE_2, kButton2},
    {SDL_SCANCODE_MINUS, kButtonMinus}, {SDL_SCANCODE_KP_MINUS, kButtonMinus},
    {SDL_SCANCODE_EQUALS, kButtonPlus}, {SDL_SCANCODE_KP_PLUS, kButtonPlus},
    {SDL_SCANCODE_H, kButtonHome},      {SDL_SCANCODE_ESCAPE, kButtonHome},
    {SDL_SCANCODE_C, kButtonC},         {SDL_SCANCODE_Z, kButtonZ},
    {SDL_SCANCODE_LEFT, kButtonLeft},   {SDL_SCANCODE_RIGHT, kButtonRight},
    {SDL_SCANCODE_UP, kButtonUp},       {SDL_SCANCODE_DOWN, kButtonDown},
};

class Window final : public Presenter {
public:
    // A failure part way leaves what was already created in the members; OpenWindow then calls
    // Close to release it.
    bool Open() {
        if (!StartSdl()) {
            return false;
        }
        window_ = SDL_CreateWindow("Brindlemoor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kFrameWidth,
                                   kFrameHeight, SDL_WINDOW_RESIZABLE);
        if (!window_) {
            std::fprintf(stderr, "window: %s\n", SDL_GetError());
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            std::fprintf(stderr, "window: %s\n", SDL_GetError());
            return false;
        }
        // SDL2 reads this hint when a texture is created, so it has to be set before
        // SDL_CreateTexture for the scaled frame to be smoothed.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     kFrameWidth, kFrameHeight);
        if (!texture_) {
            std::fprintf(stderr, "window: %s\n", SDL_GetError());
            return false;
        }
        nextTick_ = SDL_GetPerformanceCounter();
        GetDesktopInput().active = true;
        return true;
    }

    void Close() {
        // SDL frees a renderer's textures together with the renderer, so the texture has to go
        // first. The null checks let this run after an Open that stopped half way.
        if (texture_)
            SDL_DestroyTexture(texture_);
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        if (window_)
            SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        GetDesktopInput() = DesktopInput();
        StopSdl();
    }

    void WaitRetrace() override {
        // the field ends at the next real 20 ms tick; a late frame starts the count afresh
        const uint64_t freq = SDL_GetPerformanceFrequency();
        // Counter steps in one 20 ms field: at 10,000,000 steps a second this is 200,000.
        const uint64_t field = freq / 50;
        nextTick_ += field;
        uint64_t now = SDL_GetPerformanceCounter();
        // Up to one field late keeps the old schedule, so the next wait is shorter and the time is
        // caught up. Beyond that the schedule restarts from now; otherwise a long stall would be
        // followed by a burst of fields with no wait.
        if (now > nextTick_ + field) {
            nextTick_ = now;
        }
        while ((now = SDL_GetPerformanceCounter()) < nextTick_) {
            uint64_t ms = (nextTick_ - now) * 1000 / freq;
            // Sleeps a millisecond short because SDL_Delay may overrun: with 12 ms left it asks
            // for 11. The last stretch loops on zero delays until the counter reaches the tick.
            SDL_Delay(ms > 1 ? uint32_t(ms - 1) : 0);
        }
        Poll();
    }

    void Present(const uint32_t* pixels, uint32_t) override {
        SDL_UpdateTexture(texture_, nullptr, pixels, kFrameWidth * 4);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        // The black clear fills the bars that Placement leaves around the frame.
        SDL_RenderClear(renderer_);
        SDL_Rect dst = Placement();
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
    }

private:
    // the frame scaled into the window with its aspect kept, centred
    SDL_Rect Placement() const {
        int ww = kFrameWidth, wh = kFrameHeight;
        SDL_GetRendererOutputSize(renderer_, &ww, &wh);
        // Tries the full width first and falls back to the full height. A 1280 x 720 output gives
        // h = 1056, which is too tall, so h = 720 and w = 872, with 204 black pixels on the left.
        int w = ww, h = ww * kFrameHeight / kFrameWidth;
        if (h > wh) {
            h = wh;
            w = wh * kFrameWidth / kFrameHeight;
        }
        return SDL_Rect{(ww - w) / 2, (wh - h) / 2, w, h};
    }

    void Poll() {
        SDL_Event e;
        // Draining the queue also brings SDL's key and mouse state up to date, so it comes before
        // the state reads below.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                // closing the window is the console's power button
                PressPowerButton();
            } else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_R) {
                PressResetButton();
            }
        }
        DesktopInput& in = GetDesktopInput();
        const Uint8* keys = SDL_GetKeyboardState(nullptr);
        // Built from zero at each poll, so a released key drops its bit.
        uint32_t buttons = 0;
        for (const KeyButton& k : kKeys) {
            if (keys[k.key])
                buttons |= k.button;
        }
        int mx = 0, my = 0;
        uint32_t mouse = SDL_GetMouseState(&mx, &my);
        if (mouse & SDL_BUTTON(SDL_BUTTON_LEFT))
            buttons |= kButtonA;
        if (mouse & SDL_BUTTON(SDL_BUTTON_RIGHT))
            buttons |= kButtonB;
        // the mouse in window points to frame pixels
        int ww = 0, wh = 0, ow = 0, oh = 0;
        // Mouse positions come in window units while Placement works in renderer pixels; the two
        // sizes can differ on a scaled display, hence sx and sy.
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        float sx = ww > 0 ? float(ow) / float(ww) : 1.0f, sy = wh > 0 ? float(oh) / float(wh) : 1.0f;
        SDL_Rect r = Placement();
        // Undoes Placement. In a 1280 x 720 window the mouse at (640, 360) gives (640 - 204) * 640
        // / 872 = 320 and 360 * 528 / 720 = 264, the middle of the frame.
        float px = (float(mx) * sx - float(r.x)) * kFrameWidth / float(r.w > 0 ? r.w : 1);
        float py = (float(my) * sy - float(r.y)) * kFrameHeight / float(r.h > 0 ? r.h : 1);
        in.pointerInside =
            (SDL_GetMouseFocus() == window_) && px >= 0 && py >= 0 && px < kFrameWidth && py < kFrameHeight;
        // Stored unclamped even when the pointer is off the frame, so a reader has to check
        // pointerInside first.
        in.pointerX = px;
        in.pointerY = py;
        in.buttons = buttons;
        in.shake = keys[SDL_SCANCODE_SPACE] != 0;
        in.twist = keys[SDL_SCANCODE_T] != 0;
        // Opposite keys held together cancel to 0; D and W are the positive directions.
        in.stickX = float(keys[SDL_SCANCODE_D] != 0) - float(keys[SDL_SCANCODE_A] != 0);
        in.stickY = float(keys[SDL_SCANCODE_W] != 0) - float(keys[SDL_SCANCODE_S] != 0);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // Performance-counter value at which the current field ends.
    uint64_t nextTick_ = 0;
};

Window window;
bool open = false;

}  // namespace

bool OpenWindow() {
    if (open)
        return true;
    if (!window.Open()) {
        window.Close();
        return false;
    }
    open = true;
    SetPresenter(&window);
    UseRealClock(true);
    return true;
}

void CloseWindow() {
    if (!open)
        return;
    // The presenter is removed before its window and renderer are destroyed, so no frame is sent
    // to a dead renderer.
    SetPresenter(nullptr);
    window.Close();
    open = false;
}

}  // namespace host
