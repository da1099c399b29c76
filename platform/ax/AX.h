// platform/ax/AX.h: the console's audio mixer: 96 prioritised voices of DSP ADPCM or PCM, mixed in 5 ms
// frames at 32 kHz to a stereo output and to the four remotes' speaker outputs.
#pragma once
#include "platform/types/Types.h"

// Sample addresses. On the console a voice's addresses point into main memory; here every address is
// counted from the start of the arena range (host::ArenaRangeStart), so 32-bit fields hold them. The
// unit depends on the format: ADPCM in 4-bit nibbles (byte offset x 2; nibbles 0 and 1 of each 8-byte
// frame are its predictor/scale byte), 16-bit PCM in samples (byte offset / 2), 8-bit PCM in bytes.
constexpr int AX_MAX_VOICES = 96;
constexpr u32 AX_PRIORITY_MAX = 31;           // the top; a voice of the top priority is never taken away
constexpr int AX_SAMPLES_PER_FRAME = 160;     // one audio frame: 5 ms at 32 kHz
constexpr int AX_RMT_SAMPLES_PER_FRAME = 30;  // the remotes' output runs at 6 kHz
constexpr int AX_MAX_REMOTES = 4;

constexpr u16 AX_PB_STATE_STOP = 0;
constexpr u16 AX_PB_STATE_RUN = 1;

// normal voices reload the loop decoder state at the loop; stream voices keep their history, for data
// that runs on across the loop (a ring buffer)
constexpr u16 AX_PB_TYPE_NORMAL = 0;
constexpr u16 AX_PB_TYPE_STREAM = 1;

constexpr u16 AX_PB_FORMAT_ADPCM = 0x0000;
constexpr u16 AX_PB_FORMAT_PCM16 = 0x000A;
constexpr u16 AX_PB_FORMAT_PCM8 = 0x0019;

constexpr u32 AX_SRC_TYPE_NONE = 0;    // one input sample per output sample
constexpr u32 AX_SRC_TYPE_LINEAR = 1;  // interpolated at the voice's ratio
constexpr u32 AX_SRC_TYPE_4TAP_8K = 2;
constexpr u32 AX_SRC_TYPE_4TAP_12K = 3;
constexpr u32 AX_SRC_TYPE_4TAP_16K = 4;

constexpr u16 AX_PB_LOOP_OFF = 0;
constexpr u16 AX_PB_LOOP_ON = 1;

struct AXPBADDR {
    u16 loopFlag;
    u16 format;
    u32 loopAddress;
    u32 endAddress;  // the last sample played
    u32 currentAddress;
};

struct AXPBADPCM {
    s16 a[8][2];  // coefficient pairs, 5.11 fixed point
    u16 gain;     // not used by the mixer
    u16 pred_scale;
    s16 yn1;
    s16 yn2;
};

struct AXPBADPCMLOOP {
    u16 loop_pred_scale;
    s16 loop_yn1;
    s16 loop_yn2;
};

struct AXPBSRC {
    u16 ratioHi;  // input samples per output sample, 16.16
    u16 ratioLo;
    u16 currentAddressFrac;
    s16 last_samples[4];
};

// volumes are 0x8000 for unity; the deltas are added once per output sample
struct AXPBMIX {
    u16 vL;
    s16 vDeltaL;
    u16 vR;
    s16 vDeltaR;
    u16 vAuxAL;
    s16 vDeltaAuxAL;
    u16 vAuxAR;
    s16 vDeltaAuxAR;
    u16 vAuxBL;
    s16 vDeltaAuxBL;
    u16 vAuxBR;
    s16 vDeltaAuxBR;
    u16 vAuxCL;
    s16 vDeltaAuxCL;
    u16 vAuxCR;
    s16 vDeltaAuxCR;
};

struct AXPBVE {
    u16 currentVolume;  // 0x8000 for unity
    s16 currentDelta;   // added once per output sample
};

struct AXPBRMTMIX {
    u16 vMain0;
    s16 vDeltaMain0;
    u16 vAux0;
    s16 vDeltaAux0;
    u16 vMain1;
    s16 vDeltaMain1;
    u16 vAux1;
    s16 vDeltaAux1;
    u16 vMain2;
    s16 vDeltaMain2;
    u16 vAux2;
    s16 vDeltaAux2;
    u16 vMain3;
    s16 vDeltaMain3;
    u16 vAux3;
    s16 vDeltaAux3;
};

// The parameters of one voice, as the mixer plays them. The game reads them (state, current address,
// volume, ratio) and changes them only through the set calls.
struct AXPB {
    u16 state;
    u16 type;
    u16 srcSelect;
    u16 rmtOn;
    AXPBMIX mix;
    AXPBVE ve;
    AXPBADDR addr;
    AXPBADPCM adpcm;
    AXPBSRC src;
    AXPBADPCMLOOP adpcmLoop;
    AXPBRMTMIX rmtMix;
};

// the sync bits a set call raises; the game raises them itself after writing a parameter
constexpr u32 AX_SYNC_USER_VE = 0x0001;
constexpr u32 AX_SYNC_USER_SRCRATIO = 0x0002;

using AXVoiceCallback = void (*)(void* voice);  // the voice was taken away for a higher priority
using AXUserCallback = void (*)();              // the audio frame, every 5 ms

struct AXVPB {
    u32 index;     // 0 to 95, fixed for each voice
    u32 priority;  // 0 when free
    u32 sync;
    AXVoiceCallback callback;
    u32 userContext;
    AXPB pb;
};

void AXInit();
void AXQuit();
BOOL AXIsInit();

// Returns the previous frame callback; null removes it. It runs before each frame is mixed.
AXUserCallback AXRegisterCallback(AXUserCallback callback);

// A free voice, or else the oldest voice of the lowest priority below this one, whose callback runs
// first; null when every voice is of this priority or higher. The voice comes stopped and cleared.
AXVPB* AXAcquireVoice(u32 priority, AXVoiceCallback callback, u32 userContext);
void AXFreeVoice(AXVPB* voice);
void AXSetVoicePriority(AXVPB* voice, u32 priority);

void AXSetVoiceState(AXVPB* voice, u16 state);
void AXSetVoiceType(AXVPB* voice, u16 type);
void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr);
void AXSetVoiceLoopAddr(AXVPB* voice, u32 address);
void AXSetVoiceEndAddr(AXVPB* voice, u32 address);
void AXSetVoiceCurrentAddr(AXVPB* voice, u32 address);
void AXSetVoiceLoop(AXVPB* voice, u16 loop);
void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm);
void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop);
void AXSetVoiceSrcType(AXVPB* voice, u32 type);
void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src);
void AXSetVoiceSrcRatio(AXVPB* voice, f32 ratio);
void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix);
void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve);
void AXSetVoiceVeDelta(AXVPB* voice, s16 delta);

// the remotes' speaker outputs: a voice with its remote output on adds itself to each remote's bus at
// that remote's volume
void AXSetVoiceRmtOn(AXVPB* voice, u16 on);
void AXSetVoiceRmtMix(AXVPB* voice, const AXPBRMTMIX* mix);
// Copies up to count 6 kHz samples of remote chan's output, oldest first, without taking them;
// returns how many were there. AXRmtAdvancePtr takes count samples from all four outputs.
u32 AXRmtGetSamples(u32 chan, s16* buffer, u32 count);
u32 AXRmtGetSamplesLeft();
void AXRmtAdvancePtr(u32 count);

// the auxiliary buses: with no effect on them, each bus returns to the main output at its volume
u16 AXGetAuxAReturnVolume();
u16 AXGetAuxBReturnVolume();
u16 AXGetAuxCReturnVolume();
void AXSetAuxAReturnVolume(u16 volume);
void AXSetAuxBReturnVolume(u16 volume);
void AXSetAuxCReturnVolume(u16 volume);

void AXSetMasterVolume(u16 volume);
u16 AXGetMasterVolume();

namespace host {

// Mixes one 5 ms frame: runs the frame callback, mixes the voices and pushes the result to the audio
// sink. The retrace wait runs four per field; tests and benchmarks call it directly.
void RunAudioFrame();
// The last frame mixed, 160 interleaved stereo samples.
const s16* LastAudioFrame();
// The voices taken, for the debug output and tests.
int VoicesInUse();
AXVPB* VoiceByIndex(int index);

// What the speakers play, heard quietly in the main output: a 6 kHz source the mixer pulls 30 samples
// from each frame (null for none).
using SpeakerMonitor = int (*)(s16* out, int count);
void SetSpeakerMonitor(SpeakerMonitor monitor);

}  // namespace host
