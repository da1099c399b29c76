// Presentation: display copies reach the presenter at the retrace wait, black screen and gamma act
// on what is shown only, screenshots, the post-retrace callback and the reset and power buttons.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Options.h"
#include "platform/host/Png.h"
#include "platform/host/Presenter.h"
#include "platform/host/ResetPower.h"
#include "platform/os/OS.h"
#include "platform/vi/VI.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// The row stride of a presented frame: kW * 100 + 10 is the pixel at column 10, row 100.
constexpr int kW = host::kFrameWidth;

class VITest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        std::string error;
        char prog[] = "brindlemoor";
        char* argv[] = {prog};
        // Options are shared by the whole process and some tests below set their own. Parsing a
        // command line with no arguments gives each test the defaults to start from.
        host::ParseOptions(1, argv, &error);
        VIInit();
        GXInit(nullptr, 0);
        VIConfigure(&GXPal528IntDf);
    }
    void TearDown() override {
        // The tests install callbacks that change this file's counters, so they are taken out
        // before another test waits for a retrace.
        OSSetResetCallback(nullptr);
        OSSetPowerCallback(nullptr);
        VISetPostRetraceCallback(nullptr);
    }

    // a frame cleared to one colour and copied into xfb
    void CopyFrame(GXColor c) {
        // The clear happens after the copy. The first copy still carries the old contents and
        // leaves the new colour behind for the second to pick up.
        GXSetCopyClear(c, 0xFFFFFF);
        GXCopyDisp(xfb1, GX_TRUE);  // clears to the new colour
        GXCopyDisp(xfb1, GX_TRUE);  // copies it
    }

    // Far too small for a frame: its address stands for the display copy, whose pixels are read
    // through host::DisplayCopy.
    uint8_t xfb1[16];
};

TEST_F(VITest, ShowsTheFlushedBufferOnceTheScreenIsOn) {
    CopyFrame({200, 100, 50, 255});
    VISetNextFrameBuffer(xfb1);
    VIFlush();
    VIWaitForRetrace();
    ASSERT_NE(host::LastPresentedFrame(), nullptr);
    // The mask drops alpha and leaves blue, green, red from high to low.
    EXPECT_EQ(host::LastPresentedFrame()[0] & 0xFFFFFF, 0u) << "the screen starts black";
    VISetBlack(GX_FALSE);
    VIWaitForRetrace();
    EXPECT_EQ(host::LastPresentedFrame()[0] & 0xFFFFFF, 0u) << "black goes off only at the next flush";
    VIFlush();
    VIWaitForRetrace();
    // 50, 100, 200 in hex are 32, 64, C8, with red in the low byte.
    EXPECT_EQ(host::LastPresentedFrame()[kW * 100 + 10] & 0xFFFFFF, 0x3264C8u);
    // Three waits so far, and the black ones count as fields too.
    EXPECT_EQ(host::LastPresentedField(), 3u);
    EXPECT_EQ(VIGetRetraceCount(), 3u);
    VISetBlack(GX_TRUE);
    VIFlush();
    VIWaitForRetrace();
    EXPECT_EQ(host::LastPresentedFrame()[kW * 100 + 10], 0xFF000000u) << "the screen goes black again";
    EXPECT_EQ(VIGetTvFormat(), u32(VI_PAL));
    EXPECT_EQ(VIFrameBufferBytes(GXPal528IntDf), 640u * 528u * 2u);
}

TEST_F(VITest, GammaChangesWhatIsShownButNotWhatIsDrawn) {
    CopyFrame({64, 128, 255, 255});
    VISetNextFrameBuffer(xfb1);
    VISetBlack(GX_FALSE);
    VIFlush();
    // Set after the flush and still seen at the next retrace: unlike the black screen, gamma needs
    // no flush. The return to code 10 below has none either.
    VISetGamma(20);
    VIWaitForRetrace();
    uint32_t shown = host::LastPresentedFrame()[0];
    EXPECT_GT(shown & 255, 64u) << "a higher gamma code brightens";
    // The end of the range is fixed, so full blue stays 255 while 64 rises.
    EXPECT_EQ((shown >> 16) & 255, 255u);
    EXPECT_EQ(host::DisplayCopy(xfb1)[0] & 255, 64u) << "the copy itself keeps its colours";
    VISetGamma(10);
    VIWaitForRetrace();
    EXPECT_EQ(host::LastPresentedFrame()[0] & 0xFFFFFF, 0xFF8040u) << "code 10 is neutral";
}

TEST_F(VITest, WritesTheScreenshotsAskedFor) {
    std::string file = testing::TempDir() + "vi-shot.png";
    // A file left from an earlier run would make the check after field 1 fail.
    std::remove(file.c_str());
    // The field number comes before the colon, the path after it.
    std::string opt = "2:" + file, error;
    char prog[] = "brindlemoor", flag[] = "--screenshot";
    char* argv[] = {prog, flag, opt.data()};
    ASSERT_TRUE(host::ParseOptions(3, argv, &error)) << error;
    CopyFrame({10, 200, 30, 255});
    VISetNextFrameBuffer(xfb1);
    VISetBlack(GX_FALSE);
    VIFlush();
    VIWaitForRetrace();
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_FALSE(host::ReadPng(file, &pixels, &w, &h)) << "field 1 was not asked for";
    VIWaitForRetrace();
    ASSERT_TRUE(host::ReadPng(file, &pixels, &w, &h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 528);
    // The pixel in the middle: alpha FF, then 30, 200, 10 as 1E, C8, 0A.
    EXPECT_EQ(pixels[h / 2 * w + w / 2], 0xFF1EC80Au);
    std::remove(file.c_str());
}

TEST_F(VITest, WritesEveryKthFieldIntoTheScreenshotFolder) {
    std::string dir = testing::TempDir(), error;
    char prog[] = "brindlemoor", every[] = "--screenshot-every", k[] = "2", dirFlag[] = "--screenshot-dir";
    char* argv[] = {prog, every, k, dirFlag, dir.data()};
    ASSERT_TRUE(host::ParseOptions(5, argv, &error)) << error;
    for (int f : {1, 2, 3, 4})
        std::remove((dir + "/frame_00000" + std::to_string(f) + ".png").c_str());
    for (int i = 0; i < 4; ++i)
        VIWaitForRetrace();
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    for (int f : {1, 2, 3, 4}) {
        std::string file = dir + "/frame_00000" + std::to_string(f) + ".png";
        // With a step of 2, fields 2 and 4 must have a file and fields 1 and 3 must not.
        EXPECT_EQ(host::ReadPng(file, &pixels, &w, &h), f % 2 == 0) << file;
        std::remove(file.c_str());
    }
}

// Callbacks are plain function pointers, so the lambdas below cannot capture and count in globals
// instead.
int postCalls = 0;
u32 postCount = 0;
int resets = 0, powers = 0;

TEST_F(VITest, PostRetraceCallbackAndButtonsRunInsideTheRetraceWait) {
    postCalls = 0;
    resets = powers = 0;
    VISetPostRetraceCallback([](u32 count) {
        ++postCalls;
        postCount = count;
    });
    OSSetResetCallback([] { ++resets; });
    OSSetPowerCallback([] { ++powers; });
    host::PressResetButton();
    EXPECT_EQ(resets, 0) << "a press is delivered at the retrace, never inside the call";
    VIWaitForRetrace();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(powers, 0);
    EXPECT_EQ(postCalls, 1);
    // The callback receives the count with the current retrace already included.
    EXPECT_EQ(postCount, 1u);
    host::PressPowerButton();
    VIWaitForRetrace();
    // A second wait shows that the press was used up by the first.
    VIWaitForRetrace();
    EXPECT_EQ(powers, 1) << "one press, one callback";
    EXPECT_EQ(postCalls, 3);
}

TEST_F(VITest, APressMadeWhileNoCallbackIsSetWaitsForOne) {
    // a restart of the console clears the callbacks until start-up sets them again
    powers = 0;
    OSSetPowerCallback(nullptr);
    host::PressPowerButton();
    VIWaitForRetrace();
    OSSetPowerCallback([] { ++powers; });
    // Setting the callback does not deliver the waiting press by itself; the next retrace does.
    EXPECT_EQ(powers, 0);
    VIWaitForRetrace();
    EXPECT_EQ(powers, 1) << "the press made without a callback must not be lost";
    OSSetPowerCallback(nullptr);
}

TEST_F(VITest, AHeadlessRunWithAFrameCountPressesPower) {
    std::string error;
    char prog[] = "brindlemoor", flag[] = "--frames", n[] = "2";
    char* argv[] = {prog, flag, n};
    ASSERT_TRUE(host::ParseOptions(3, argv, &error));
    powers = 0;
    OSSetPowerCallback([] { ++powers; });
    VIWaitForRetrace();
    // The press comes with the last of the two fields, through the same callback as the real
    // button.
    EXPECT_EQ(powers, 0);
    VIWaitForRetrace();
    EXPECT_EQ(powers, 1);
}

}  // namespace
