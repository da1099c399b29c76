// platform/wpad/WPADSpeaker.h: the remote's speaker: switching it on and off and streaming 4-bit
// ADPCM packets to it.
#pragma once
#include "platform/types/Types.h"
#include "platform/wpad/WPAD.h"

constexpr u32 WPAD_SPEAKER_OFF = 0;
constexpr u32 WPAD_SPEAKER_ON = 1;
constexpr u32 WPAD_SPEAKER_MUTE = 2;
constexpr u32 WPAD_SPEAKER_UNMUTE = 3;
constexpr u32 WPAD_SPEAKER_PLAY = 4;

constexpr int kSpeakerRemotes = 4;
constexpr u16 kSpeakerPacketBytes = 20;  // 40 samples at 6 kHz

// result is WPAD_ERR_NONE when done, else the WPAD_ERR_ code of the failure
using WPADSpeakerCallback = void (*)(s32 chan, s32 result);

// Asks the remote's speaker to do command. WPAD_ERR_NONE when the request is taken, and callback then
// runs a little later from the retrace wait; WPAD_ERR_NO_CONTROLLER when no remote is there,
// WPAD_ERR_BUSY while a request is still going.
s32 WPADControlSpeaker(s32 chan, u32 command, WPADSpeakerCallback callback);
// TRUE when the speaker plays and can take a packet now.
BOOL WPADCanSendStreamData(s32 chan);
// Sends one packet of encoded samples (at most kSpeakerPacketBytes); 0 when taken, negative when the
// speaker is not playing or the packet is longer.
s32 WPADSendStreamData(s32 chan, const void* data, u16 bytes);

namespace host {

// Tests and the input layer: whether a remote is there to answer (all four are by default), and
// whether the remotes fail the requests they took (the callback then gets -3).
void SetSpeakerRemoteConnected(s32 chan, bool connected);
void SetSpeakerRequestsFail(bool fail);
// Everything back to off, no packets, no requests pending.
void ResetSpeakers();

struct SpeakerStatus {
    bool on;       // switched on
    bool playing;  // taking stream data
    bool pending;  // a request not yet answered
    int packets;   // packets received since the last reset
    u8 lastPacket[kSpeakerPacketBytes];
};
SpeakerStatus GetSpeakerStatus(s32 chan);

// What the speakers play is heard quietly in the main mix (on by default).
void EnableSpeakerMonitor(bool on);

}  // namespace host
