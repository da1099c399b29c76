// The remotes' speakers, their encoder, and the alarms that drive them.
#include <cmath>
#include <vector>

#include "platform/host/Clock.h"
#include "platform/os/OSAlarm.h"
#include "platform/vi/VI.h"
#include "platform/wenc/WENC.h"
#include "platform/wpad/WPADSpeaker.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// Remote connection, request failure and playback state live in the host layer and outlast a test.
// One test leaves remote 3 disconnected and requests failing, so the reset runs both before and
// after each test body.
class SpeakerTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        host::ResetSpeakers();
        host::EnableSpeakerMonitor(false);
    }
    void TearDown() override { host::ResetSpeakers(); }
};

std::vector<OSTime> fired;
void Record(OSAlarm* a, OSContext*) {
    // When a periodic alarm's handler runs, its fire time has already moved on to the next beat,
    // so taking one period off gives the beat being served. A one-time alarm has period 0 and its
    // fire time stands as it is.
    fired.push_back(a->fire - (a->period ? a->period : 0));
}

TEST_F(SpeakerTest, AlarmsRunInTimeOrderAtTheRetraceAndPeriodicOnesKeepTheirBeat) {
    fired.clear();
    OSAlarm periodic, once;
    OSCreateAlarm(&periodic);
    OSCreateAlarm(&once);
    OSTime t0 = OSGetTime();
    // With a 20 ms field the beats fall at 6.667, 13.334 and 20.001 ms: the third just misses the
    // first retrace. Together with the alarm at 10 ms that makes three calls.
    OSTime period = OSMicrosecondsToTicks(6667);
    OSSetPeriodicAlarm(&periodic, t0 + period, period, Record);
    OSSetAlarm(&once, t0 + OSMillisecondsToTicks(10), Record);
    EXPECT_TRUE(fired.empty()) << "alarms wait for the retrace";
    VIWaitForRetrace();
    ASSERT_EQ(fired.size(), 3u) << "two beats of 6.667 ms and the one-time alarm fall in the first field";
    EXPECT_EQ(fired[0], t0 + period);
    EXPECT_EQ(fired[1], t0 + OSMillisecondsToTicks(10)) << "the one-time alarm runs between the beats";
    EXPECT_EQ(fired[2], t0 + 2 * period);
    for (int i = 0; i < 29; ++i) {
        VIWaitForRetrace();
    }
    // Thirty fields last 600 ms and hold 89 whole beats, since the 90th is due at 600.03 ms. With
    // the one-time alarm that is 90 calls against a computed 90.996, which the tolerance of 1 just
    // admits.
    EXPECT_NEAR(double(fired.size()), 1 + 600 / 6.667, 1.0) << "the beat runs 150 times a second";
    OSCancelAlarm(&periodic);
    size_t before = fired.size();
    VIWaitForRetrace();
    EXPECT_EQ(fired.size(), before) << "a cancelled alarm stays quiet";
}

s32 lastChan, lastResult, calls;
void OnSpeaker(s32 chan, s32 result) {
    lastChan = chan;
    lastResult = result;
    ++calls;
}

TEST_F(SpeakerTest, RequestsAreAnsweredAtTheNextRetraceAndRefusedWithoutARemote) {
    calls = 0;
    ASSERT_EQ(WPADControlSpeaker(2, WPAD_SPEAKER_ON, OnSpeaker), 0);
    EXPECT_EQ(WPADControlSpeaker(2, WPAD_SPEAKER_PLAY, OnSpeaker), -2) << "one request at a time";
    EXPECT_EQ(calls, 0) << "the answer never comes inside the call";
    VIWaitForRetrace();
    // One call for two requests: the refused PLAY gets its answer from the return value and adds
    // none here.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(lastChan, 2);
    EXPECT_EQ(lastResult, 0);
    EXPECT_FALSE(WPADCanSendStreamData(2)) << "switched on is not yet playing";
    ASSERT_EQ(WPADControlSpeaker(2, WPAD_SPEAKER_PLAY, OnSpeaker), 0);
    VIWaitForRetrace();
    EXPECT_TRUE(WPADCanSendStreamData(2));
    u8 packet[kSpeakerPacketBytes] = {0x12, 0x34};
    EXPECT_EQ(WPADSendStreamData(2, packet, sizeof packet), 0);
    EXPECT_EQ(host::GetSpeakerStatus(2).packets, 1);
    EXPECT_EQ(host::GetSpeakerStatus(2).lastPacket[1], 0x34);

    host::SetSpeakerRemoteConnected(3, false);
    // A missing remote is refused at once by the return value. The failing request below is
    // accepted with 0, and its error arrives at the retrace through the callback.
    EXPECT_EQ(WPADControlSpeaker(3, WPAD_SPEAKER_ON, OnSpeaker), -1) << "no remote, no request";
    host::SetSpeakerRequestsFail(true);
    ASSERT_EQ(WPADControlSpeaker(1, WPAD_SPEAKER_ON, OnSpeaker), 0);
    VIWaitForRetrace();
    EXPECT_LT(lastResult, 0) << "a failed request reaches its callback";
    EXPECT_FALSE(host::GetSpeakerStatus(1).on);
}

// a packet holds at most 20 bytes: a longer one is refused, and nothing of it is heard or kept
TEST_F(SpeakerTest, APacketLongerThanTheSpeakerTakesIsRefused) {
    host::EnableSpeakerMonitor(true);
    ASSERT_EQ(WPADControlSpeaker(0, WPAD_SPEAKER_ON, OnSpeaker), 0);
    VIWaitForRetrace();
    ASSERT_EQ(WPADControlSpeaker(0, WPAD_SPEAKER_PLAY, OnSpeaker), 0);
    VIWaitForRetrace();
    ASSERT_TRUE(WPADCanSendStreamData(0));
    // The 0x77 filling would turn a stray write into the neighbour's record into a packet count
    // other than 0.
    std::vector<u8> big(600, 0x77);
    EXPECT_NE(WPADSendStreamData(0, big.data(), u16(big.size())), 0);
    EXPECT_EQ(host::GetSpeakerStatus(0).packets, 0);
    EXPECT_EQ(host::GetSpeakerStatus(1).packets, 0) << "the next remote's record was overwritten";
    host::EnableSpeakerMonitor(false);
}

TEST(WENC, EncodesFortySamplesToTwentyBytesAndDecodesCloseToTheInput) {
    std::vector<s16> pcm(400);
    for (size_t i = 0; i < pcm.size(); ++i) {
        // 500 Hz at 6000 samples a second gives 12 samples to a wave.
        pcm[i] = s16(12000 * std::sin(2 * M_PI * 500 * double(i) / 6000));
    }
    WENCInfo enc{}, dec{};
    std::vector<s16> out(pcm.size());
    // Encoder and decoder each carry their state from one block to the next, so the ten blocks
    // must go through in order, with the FIRST flag on block 0 alone. Forty samples at 4 bits make
    // the 20 bytes.
    for (size_t at = 0; at < pcm.size(); at += 40) {
        u8 bytes[20];
        ASSERT_EQ(WENCGetEncodeData(&enc, at ? WENC_FLAG_CONT : WENC_FLAG_FIRST, &pcm[at], 40, bytes), 20);
        host::WENCDecode(&dec, bytes, 20, &out[at]);
    }
    double signal = 0, noise = 0;
    for (size_t i = 40; i < pcm.size(); ++i) {  // the step needs a few samples to grow
        signal += double(pcm[i]) * pcm[i];
        noise += double(out[i] - pcm[i]) * (out[i] - pcm[i]);
    }
    // 12 dB asks for a signal about 16 times as strong as the error.
    EXPECT_GT(10 * std::log10(signal / noise), 12.0) << "the 4-bit speaker coding is too noisy";
}

}  // namespace
