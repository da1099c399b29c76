// platform/vi/VI.cpp: presentation and the retrace wait.
#include "platform/vi/VI.h"

#include <cmath>

#include "platform/gx/GXHost.h"
#include "platform/host/Clock.h"
#include "platform/host/Options.h"
#include "platform/host/Presenter.h"
#include "platform/host/ResetPower.h"
#include "platform/host/Retrace.h"
#include "platform/host/RunToken.h"

namespace {

u32 retraceCount = 0;
uint32_t presentedFields = 0;  // the host's count, which a restart of the console does not reset
// The setters write only the next values and VIFlush copies them to the shown ones, so a new
// buffer and its black flag take effect together.
const void* nextBuffer = nullptr;
const void* shownBuffer = nullptr;
bool nextBlack = true;
bool black = true;
int gammaCode = 10;
// The code gammaLut was built for; -1 matches no code, so the first use builds the table.
int lutGamma = -1;
u8 gammaLut[256];
VIRetraceCallback postRetrace = nullptr;
uint32_t presented[host::kFrameWidth * host::kFrameHeight];
bool presentedBlack = false;  // the black screen is filled in once, not every field it lasts

void RunPostRetrace() {
    if (postRetrace) {
        // The callback is looked up at the time of the call, so replacing it needs no new
        // registration with the host.
        postRetrace(retraceCount);
    }
}

void BuildGammaLut() {
    if (lutGamma == gammaCode)
        return;
    lutGamma = gammaCode;
    // Code 20 gives the exponent 0.5: input 64 becomes sqrt(64 / 255) * 255 + 0.5, about 128.3,
    // and is stored as 128.
    double inv = gammaCode > 0 ? 10.0 / gammaCode : 1.0;
    for (int i = 0; i < 256; ++i) {
        double v = std::pow(i / 255.0, inv) * 255.0 + 0.5;
        gammaLut[i] = u8(v > 255 ? 255 : v);
    }
}

void Compose() {
    // A buffer with no display copy is shown as black, just like the black switch.
    const uint32_t* src = black ? nullptr : host::DisplayCopy(shownBuffer);
    constexpr int n = host::kFrameWidth * host::kFrameHeight;
    if (!src) {
        if (!presentedBlack) {
            for (int i = 0; i < n; ++i)
                presented[i] = 0xFF000000u;
        }
        presentedBlack = true;
        return;
    }
    presentedBlack = false;
    if (gammaCode == 10) {
        host::CopyOpaque(presented, src);
        return;
    }
    BuildGammaLut();
    for (int i = 0; i < n; ++i) {
        uint32_t c = src[i];
        // The three low bytes go through the same table, so their colour order does not matter
        // here; the top byte is forced to opaque.
        presented[i] = uint32_t(gammaLut[c & 255]) | uint32_t(gammaLut[(c >> 8) & 255]) << 8 |
                       uint32_t(gammaLut[(c >> 16) & 255]) << 16 | 0xFF000000u;
    }
}

}  // namespace

void VIInit() {
    // lutGamma and presentedBlack are left alone because they describe what gammaLut and presented
    // still hold.
    retraceCount = 0;
    nextBuffer = shownBuffer = nullptr;
    nextBlack = black = true;
    gammaCode = 10;
    postRetrace = nullptr;
    host::SetRetraceHandler(host::RetraceStage::PostRetrace, RunPostRetrace);
}

void VIConfigure(const GXRenderModeObj*) {}
void VISetNextFrameBuffer(void* frameBuffer) {
    nextBuffer = frameBuffer;
}
void VISetBlack(BOOL b) {
    nextBlack = b != 0;
}
void VISetGamma(int gamma) {
    // Codes below 1 become 1, which keeps the exponent 10 / code finite and positive.
    gammaCode = gamma < 1 ? 1 : gamma;
}

void VIFlush() {
    shownBuffer = nextBuffer;
    black = nextBlack;
}

void VIWaitForRetrace() {
    // other threads run meanwhile; only one waiter does the field's work
    if (!host::YieldForRetrace()) {
        return;
    }
    host::Presenter& presenter = host::GetPresenter();
    presenter.WaitRetrace();
    if (!host::UsingRealClock()) {
        host::AdvanceClock(host::kFieldTicks);
    }
    // The count moves on before the retrace work runs, so the post-retrace callback is given the
    // number of the field just presented.
    ++retraceCount;
    ++presentedFields;
    Compose();
    presenter.Present(presented, presentedFields);
    // a run with a frame count ends through the game's own power path
    int frames = host::GetOptions().frames;
    // Equality, not a lower bound, presses the button in the one field that reaches the count and
    // not again in those that follow.
    if (frames > 0 && presentedFields == u32(frames)) {
        host::PressPowerButton();
    }
    host::SetRetraceHandler(host::RetraceStage::PostRetrace, RunPostRetrace);
    host::RunRetraceWork();
}

u32 VIGetRetraceCount() {
    return retraceCount;
}
u32 VIGetTvFormat() {
    return VI_PAL;
}
u32 VIGetNextField() {
    // The parity of the coming count: 1 while the count is 0, 0 while it is 1.
    return (retraceCount + 1) & 1;
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) {
    // The old callback is returned so that the caller can restore or chain it; null switches the
    // call off.
    VIRetraceCallback old = postRetrace;
    postRetrace = callback;
    return old;
}

namespace host {
uint32_t FieldsPresented() {
    return presentedFields;
}
void ResetFieldsPresented() {
    presentedFields = 0;
}
}  // namespace host
