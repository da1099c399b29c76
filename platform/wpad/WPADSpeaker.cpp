// platform/wpad/WPADSpeaker.cpp: the remotes' speakers, answered from the retrace wait.
#include "platform/wpad/WPADSpeaker.h"

#include <cstring>

#include "platform/ax/AX.h"
#include "platform/os/OSAlarm.h"
#include "platform/wenc/WENC.h"
#include "platform/wpad/WPAD.h"

namespace {

// Switches the remotes' speakers and takes their sound packets, with one Speaker of state per
// channel. WPADControlSpeaker only records a request and sets an alarm; Answer applies it when the
// alarm fires and then runs the callback. A speaker has to be switched on and then set to play, in
// two answered requests, before WPADSendStreamData takes packets. Packets are decoded into the
// channel's heard buffer, which Monitor drains and averages for the main mix.
constexpr s32 kErrNoController = WPAD_ERR_NO_CONTROLLER;
constexpr s32 kErrBusy = WPAD_ERR_BUSY;
constexpr s32 kErrTransfer = WPAD_ERR_TRANSFER;
constexpr OSTime kAnswerDelay = OSMillisecondsToTicks(2);  // a request takes a radio round trip
constexpr int kHeardSamples = 1024;

// playing is set only while on is set, and whatever clears on clears playing too. The alarm is
// part of the struct, so a slot must not be overwritten while its alarm is set.
struct Speaker {
    bool connected = true;
    bool on = false;
    bool playing = false;
    bool pending = false;
    u32 command = 0;
    WPADSpeakerCallback callback = nullptr;
    OSAlarm answer{};
    int packets = 0;
    u8 lastPacket[kSpeakerPacketBytes] = {};
    WENCInfo decoder{};
    s16 heard[kHeardSamples] = {};  // decoded samples not yet mixed
    int heardCount = 0;
};

Speaker speakers[kSpeakerRemotes];
bool requestsFail = false;
bool monitorWanted = true;

void Answer(OSAlarm* alarm, OSContext*) {
    s32 chan = s32(reinterpret_cast<intptr_t>(OSGetAlarmUserData(alarm)));
    Speaker& s = speakers[chan];
    // Cleared before the callback runs, so that the callback can make the channel's next request
    // without getting WPAD_ERR_BUSY.
    s.pending = false;
    s32 result = 0;
    // The remote may have gone since the request was taken, so it is tested again. A failed
    // request changes neither on nor playing.
    if (!s.connected) {
        result = kErrNoController;
    } else if (requestsFail) {
        result = kErrTransfer;
    } else {
        switch (s.command) {
            case WPAD_SPEAKER_OFF:
                s.on = s.playing = false;
                break;
            case WPAD_SPEAKER_ON:
                s.on = true;
                s.playing = false;
                break;
            case WPAD_SPEAKER_PLAY:
                if (s.on) {
                    s.playing = true;
                    // ADPCM samples build on those before them, so a new stream needs a fresh
                    // decoder and none of the old stream's samples.
                    s.decoder = WENCInfo{};
                    s.heardCount = 0;
                } else {
                    result = kErrTransfer;
                }
                break;
            // Mute and unmute land here: they succeed and change no state.
            default:
                break;
        }
    }
    if (s.callback) {
        s.callback(chan, result);
    }
}

// the monitor: the remotes that play, averaged, at 6 kHz
int Monitor(s16* out, int count) {
    int remotes = 0;
    s32 sum[AX_RMT_SAMPLES_PER_FRAME] = {};
    for (Speaker& s : speakers) {
        if (!s.playing || s.heardCount == 0) {
            continue;
        }
        int n = s.heardCount < count ? s.heardCount : count;
        for (int i = 0; i < n && i < AX_RMT_SAMPLES_PER_FRAME; ++i) {
            sum[i] += s.heard[i];
        }
        // What was not asked for moves to the front for the next call: with 100 held and 40 asked,
        // 60 stay.
        std::memmove(s.heard, s.heard + n, size_t(s.heardCount - n) * sizeof(s16));
        s.heardCount -= n;
        ++remotes;
    }
    if (remotes == 0) {
        return 0;
    }
    for (int i = 0; i < count && i < AX_RMT_SAMPLES_PER_FRAME; ++i) {
        // Dividing by the remotes that took part keeps the sum within 16 bits: 300 and 100 give
        // 200.
        out[i] = s16(sum[i] / remotes);
    }
    return count;
}

}  // namespace

s32 WPADControlSpeaker(s32 chan, u32 command, WPADSpeakerCallback callback) {
    if (chan < 0 || chan >= kSpeakerRemotes || !speakers[chan].connected) {
        return kErrNoController;
    }
    Speaker& s = speakers[chan];
    if (s.pending) {
        return kErrBusy;
    }
    s.pending = true;
    s.command = command;
    s.callback = callback;
    OSCreateAlarm(&s.answer);
    // The channel number itself travels as the pointer, so there is nothing to free.
    OSSetAlarmUserData(&s.answer, reinterpret_cast<void*>(intptr_t(chan)));
    OSSetAlarm(&s.answer, OSGetTime() + kAnswerDelay, Answer);
    return 0;
}

BOOL WPADCanSendStreamData(s32 chan) {
    return chan >= 0 && chan < kSpeakerRemotes && speakers[chan].connected && speakers[chan].playing;
}

s32 WPADSendStreamData(s32 chan, const void* data, u16 bytes) {
    // a packet holds at most 20 bytes, and the monitor's buffer is sized for such packets
    if (!WPADCanSendStreamData(chan) || bytes > kSpeakerPacketBytes) {
        return kErrTransfer;
    }
    Speaker& s = speakers[chan];
    ++s.packets;
    std::memcpy(s.lastPacket, data, bytes);
    if (monitorWanted) {
        host::SetSpeakerMonitor(Monitor);
        // Each byte gives two samples. After 25 full packets 1000 are held; the next would make
        // 1040, so it goes to the start instead.
        if (s.heardCount + bytes * 2 > kHeardSamples) {
            s.heardCount = 0;  // nobody is mixing them: start again
        }
        host::WENCDecode(&s.decoder, static_cast<const u8*>(data), bytes, s.heard + s.heardCount);
        s.heardCount += bytes * 2;
    }
    return 0;
}

namespace host {

void SetSpeakerRemoteConnected(s32 chan, bool connected) {
    if (chan >= 0 && chan < kSpeakerRemotes) {
        speakers[chan].connected = connected;
        if (!connected) {
            // A remote that comes back has to be switched on and set to play again.
            speakers[chan].on = speakers[chan].playing = false;
        }
    }
}

void SetSpeakerRequestsFail(bool fail) {
    requestsFail = fail;
}

void ResetSpeakers() {
    for (Speaker& s : speakers) {
        // The alarm must be cancelled before its storage is overwritten on the next line.
        OSCancelAlarm(&s.answer);
        s = Speaker{};
    }
    requestsFail = false;
}

SpeakerStatus GetSpeakerStatus(s32 chan) {
    SpeakerStatus st{};
    if (chan >= 0 && chan < kSpeakerRemotes) {
        const Speaker& s = speakers[chan];
        st.on = s.on;
        st.playing = s.playing;
        st.pending = s.pending;
        st.packets = s.packets;
        std::memcpy(st.lastPacket, s.lastPacket, sizeof st.lastPacket);
    }
    return st;
}

void EnableSpeakerMonitor(bool on) {
    monitorWanted = on;
    SetSpeakerMonitor(on ? Monitor : nullptr);
}

}  // namespace host
