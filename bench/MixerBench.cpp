// The mixer's cost: 96 looping ADPCM voices, each at its own pitch with a volume ramp, mixed for 10 s
// of audio. The counter "realtime" is how many seconds of audio one second of mixing makes.
#include <cstring>

#include <benchmark/benchmark.h>

#include "platform/ax/AI.h"
#include "platform/ax/AX.h"
#include "platform/ax/DspAdpcm.h"
#include "platform/os/OS.h"
#include "platform/types/ArenaPtr.h"
#include "tools/audio/DspAdpcmEncoder.h"

namespace {

constexpr int kFramesPerTenSeconds = 2000;

void StartVoices(const audiotools::DspAdpcm& a, u8* data) {
    u32 base = host::ArenaOffsetOf(data);
    for (int i = 0; i < AX_MAX_VOICES; ++i) {
        AXVPB* v = AXAcquireVoice(1, nullptr, 0);
        AXPBADDR addr{AX_PB_LOOP_ON, AX_PB_FORMAT_ADPCM, base * 2 + 2,
                      DspAdpcmNibbleOfSample(base, a.samples - 1), base * 2 + 2 + u32(i) * 16};
        AXSetVoiceAddr(v, &addr);
        AXPBADPCM adpcm{};
        std::memcpy(adpcm.a, a.coefs, sizeof adpcm.a);
        adpcm.pred_scale = a.bytes[0];
        AXSetVoiceAdpcm(v, &adpcm);
        AXPBADPCMLOOP lp{a.bytes[0], 0, 0};
        AXSetVoiceAdpcmLoop(v, &lp);
        AXSetVoiceSrcType(v, AX_SRC_TYPE_LINEAR);
        AXSetVoiceSrcRatio(v, 0.5f + float(i) / 96.0f);  // half to one and a half, one on average
        AXPBMIX mix{};
        mix.vL = u16(0x100 * i);
        mix.vR = u16(0x8000 - 0x100 * i);
        AXSetVoiceMix(v, &mix);
        AXPBVE ve{0x2000, 1};
        AXSetVoiceVe(v, &ve);
        AXSetVoiceState(v, AX_PB_STATE_RUN);
    }
}

void BM_Mix96AdpcmVoicesForTenSeconds(benchmark::State& state) {
    AIInit(nullptr);
    AXInit();
    std::vector<int16_t> tone = audiotools::Tone(440, 0.5, 32000, 0.2);
    audiotools::DspAdpcm a = audiotools::EncodeDspAdpcm(tone.data(), tone.size());
    u8* data = static_cast<u8*>(OSGetMEM1ArenaLo());
    std::memcpy(data, a.bytes.data(), a.bytes.size());
    StartVoices(a, data);
    for (auto _ : state) {
        for (int f = 0; f < kFramesPerTenSeconds; ++f) {
            // the ramps turn round now and then, as fades do
            if (f % 200 == 0) {
                for (int i = 0; i < AX_MAX_VOICES; ++i) {
                    AXSetVoiceVeDelta(host::VoiceByIndex(i), s16((f / 200) % 2 ? -1 : 1));
                }
            }
            host::RunAudioFrame();
        }
        benchmark::DoNotOptimize(host::LastAudioFrame()[0]);
    }
    state.counters["realtime"] =
        benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    AXQuit();
}
BENCHMARK(BM_Mix96AdpcmVoicesForTenSeconds)->Unit(benchmark::kMillisecond);

}  // namespace
