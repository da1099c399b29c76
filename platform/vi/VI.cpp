// platform/vi/VI.cpp: presentation and the retrace wait.
#include "platform/vi/VI.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
const void* nextBuffer = nullptr;
const void* shownBuffer = nullptr;
bool nextBlack = true;
bool black = true;
int gammaCode = 10;
int lutGamma = -1;
u8 gammaLut[256];
VIRetraceCallback postRetrace = nullptr;
uint32_t presented[host::kFrameWidth * host::kFrameHeight];
bool presentedBlack = false;  // the black screen is filled in once, not every field it lasts

void RunPostRetrace() {
    if (postRetrace) {
        postRetrace(retraceCount);
    }
}

void BuildGammaLut() {
    if (lutGamma == gammaCode)
        return;
    lutGamma = gammaCode;
    double inv = gammaCode > 0 ? 10.0 / gammaCode : 1.0;
    for (int i = 0; i < 256; ++i) {
        double v = std::pow(i / 255.0, inv) * 255.0 + 0.5;
        gammaLut[i] = u8(v > 255 ? 255 : v);
    }
}

// the picture with every pixel opaque, as the television shows it (four pixels a step where SSE2 is)
void Opaque(uint32_t* to, const uint32_t* from, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_or_si128(c, alpha));
    }
#endif
    for (; i < n; ++i)
        to[i] = from[i] | 0xFF000000u;
}

void Compose() {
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
        Opaque(presented, src, n);
        return;
    }
    BuildGammaLut();
    for (int i = 0; i < n; ++i) {
        uint32_t c = src[i];
        presented[i] = uint32_t(gammaLut[c & 255]) | uint32_t(gammaLut[(c >> 8) & 255]) << 8 |
                       uint32_t(gammaLut[(c >> 16) & 255]) << 16 | 0xFF000000u;
    }
}

}  // namespace

void VIInit() {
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
    ++retraceCount;
    ++presentedFields;
    Compose();
    presenter.Present(presented, presentedFields);
    // a run with a frame count ends through the game's own power path
    int frames = host::GetOptions().frames;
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
    return (retraceCount + 1) & 1;
}

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) {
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
