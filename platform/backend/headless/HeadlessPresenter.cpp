// platform/backend/headless/HeadlessPresenter.cpp: the presenter of runs without a window: screenshots.
#include <cstdio>
#include <cstdlib>

#include "platform/gx/GXHost.h"
#include "platform/host/Options.h"
#include "platform/host/Png.h"
#include "platform/host/Presenter.h"
#include "platform/os/OS.h"

namespace host {
namespace {

// the last field as VI presented it: VI keeps its picture until the next field, so it is not copied
const uint32_t* lastFrame = nullptr;
uint32_t lastField = 0;

class Headless final : public Presenter {
public:
    void WaitRetrace() override {}
    void Present(const uint32_t* pixels, uint32_t field) override {
        lastFrame = pixels;
        lastField = field;
        const Options& o = GetOptions();
        for (const Screenshot& s : o.screenshots) {
            if (uint32_t(s.frame) == field) {
                Save(s.file);
            }
        }
        if (o.screenshotEvery > 0 && field % uint32_t(o.screenshotEvery) == 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%06u.png", unsigned(field));
            Save(o.screenshotDir + name);
        }
        // the pictures are written off this thread; each is reported once it is on disk
        for (const std::string& file : WrittenPngs())
            OSReport("VI: screenshot %s\n", file.c_str());
    }

private:
    static void Save(const std::string& file) {
        WritePngLater(file, lastFrame, kFrameWidth, kFrameHeight, kFrameWidth);
    }
};

Headless headless;
Presenter* current = nullptr;

}  // namespace

void SetPresenter(Presenter* presenter) {
    current = presenter;
}
Presenter& GetPresenter() {
    return current ? *current : headless;
}
Presenter& HeadlessPresenter() {
    return headless;
}
const uint32_t* LastPresentedFrame() {
    return lastFrame;
}
uint32_t LastPresentedField() {
    return lastField;
}

bool WantWindow() {
    const Options& o = GetOptions();
    if (o.headless)
        return false;
    if (o.window)
        return true;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

}  // namespace host
