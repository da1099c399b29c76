// tests/scripting/ScreenPicturesTest.cpp: a script's screen pictures: added, moved, shown, hidden,
// layered and removed by id, and drawn in the order they were added.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/screen/Screen.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Presenter.h"
#include "platform/host/Report.h"
#include "scripting/ScriptFile.h"
#include "tests/engine/screen/ScreenFixture.h"
#include "tests/fixtures/Golden.h"
#include "tests/fixtures/TestDisc.h"

namespace {

using screentest::Rgba;

// Runs short scripts of picture commands and checks the list they leave in slot 0, then the frame
// drawn from it. SetUp stores three bitmaps under these ids, and Run wraps the given lines in a
// script, loads it into a new host and updates it once. Tests then read Pictures(), or call Draw
// between RenderStartScreen and RenderDoneScreen and look at the presented pixels. The script
// texts spell the ids out as 60, 61 and 62, so a change here must be made there too.
constexpr int kRed = 60, kGreen = 61, kBlue = 62;

class ScreenPicturesTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        disc = std::make_unique<fixtures::TestDisc>();
        // The globals are static and outlive a host, so values from an earlier test would
        // otherwise still be set.
        SubstituteInstructions::ResetGlobals();
        // three plain pictures of their own sizes, the red one with a white top-left quarter
        std::vector<uint32_t> red(32 * 16, Rgba(220, 40, 40));
        // The white part makes the bitmap lopsided; in a plain red one, a mirrored drawing would
        // look the same as a normal one.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                red[size_t(y) * 32 + size_t(x)] = Rgba(250, 250, 250);
            }
        }
        PutResource(kRed, 0x26, MakeBitmap(32, 16, red));
        PutResource(kGreen, 0x26, MakeBitmap(16, 16, std::vector<uint32_t>(16 * 16, Rgba(40, 200, 60))));
        PutResource(kBlue, 0x26, MakeBitmap(16, 16, std::vector<uint32_t>(16 * 16, Rgba(40, 60, 220))));
        host::StartReportCapture();
    }
    void TearDown() override {
        host::StopReportCapture();
        // The host goes first, while the disc and the screen it worked with still exist.
        host.reset();
        disc.reset();
        ScreenTest::TearDown();
    }

    // the lines as a script that then waits, run once; whether the script still runs
    bool Run(const std::string& lines) {
        // The long wait separates the outcomes: if every line is accepted, P is still parked on it
        // after the update and Run returns true. A refused line, or an endscript among the lines,
        // ends P before the wait and gives false. Q is there for the test that starts a second
        // script in the same host.
        const std::string text =
            "script: P\n" + lines + "\nwaittimer: 100000\nendscript:\nscript: Q\nendscript:\n";
        disc->Write("Scripts.txt", std::vector<uint8_t>(text.begin(), text.end()));
        host = std::make_unique<ScriptFile>();
        EXPECT_EQ(host->LoadFile("Scripts.txt", 0), 1);
        EXPECT_EQ(host->Start("P"), 1);
        // One update runs all the lines up to the wait. The timers are not advanced here, so the
        // wait cannot run out.
        host->Update();
        return host->Playing() != 0;
    }
    // P is the first script of a fresh host and so sits in slot 0. The reference points into the
    // current host, and the next Run replaces that host, so fetch it again afterwards.
    const ScreenPolyInstructions& Pictures() const { return host->command[0].screenPolys; }

    std::unique_ptr<fixtures::TestDisc> disc;
    std::unique_ptr<ScriptFile> host;
};

// A flat copy of what the list holds for one picture, so that a whole list can be compared in one
// expectation.
struct Shown {
    int id, shown, x, y, w, h, layer;
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to print readable fields
// when a comparison fails.
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{" << s.id << ", " << s.shown << ", " << s.x << ", " << s.y << ", " << s.w << ", " << s.h << ", "
        << s.layer << "}";
}

TEST_F(ScreenPicturesTest, PicturesAreAddedMovedShownLayeredAndRemovedById) {
    // The arguments are id, x, y, width and height on screen, then source x, y, width and height,
    // then flags. A size of -1 takes the bitmap's own, so picture 61 becomes 16 by 16.
    const std::string three =
        "screenpolyadd: 60, 10, 20, 64, 32, 0, 0, 32, 16, 0\n"
        "screenpolyadd: 61, 30, 40, -1, -1, 0, 0, -1, -1, 0\n"
        "screenpolyadd: 62, 50, 60, 8, 8, 0, 0, 16, 16, 0\n";
    // A new picture starts on layer 1400; DL_BG gives 4096, DL_SPRITE1 gives 2000, and the unknown
    // DL_NOWHERE leaves 1400. In the move case, 200, 100 offset by -5, 7 ends at 195, 107. In the
    // last case hide, move and remove all hit the first 61, so the second stays shown at 9, 9.
    const struct {
        const char* what;
        std::string lines;
        std::vector<Shown> pictures;
    } cases[] = {
        {"three added, shown, on layer 1400",
         three,
         {{60, 1, 10, 20, 64, 32, 1400}, {61, 1, 30, 40, 16, 16, 1400}, {62, 1, 50, 60, 8, 8, 1400}}},
        {"removing the first keeps the others in their order",
         three + "screenpolyremove: 60",
         {{61, 1, 30, 40, 16, 16, 1400}, {62, 1, 50, 60, 8, 8, 1400}}},
        {"removing the middle one",
         three + "screenpolyremove: 61",
         {{60, 1, 10, 20, 64, 32, 1400}, {62, 1, 50, 60, 8, 8, 1400}}},
        {"remove all", three + "screenpolyremoveall:", {}},
        {"hide, then show again",
         three + "screenpolyhide: 61\nscreenpolyhide: 62\nscreenpolyshow: 62",
         {{60, 1, 10, 20, 64, 32, 1400}, {61, 0, 30, 40, 16, 16, 1400}, {62, 1, 50, 60, 8, 8, 1400}}},
        {"a new position, then a move by an offset",
         three + "screenpolynewposition: 61, 200, 100\nscreenpolyincposition: 61, -5, 7",
         {{60, 1, 10, 20, 64, 32, 1400}, {61, 1, 195, 107, 16, 16, 1400}, {62, 1, 50, 60, 8, 8, 1400}}},
        {"layers change, the order does not",
         three +
             "screenpolylayer: 60, DL_BG\nscreenpolylayer: 61, DL_SPRITE1\nscreenpolylayer: 62, DL_NOWHERE",
         {{60, 1, 10, 20, 64, 32, 4096}, {61, 1, 30, 40, 16, 16, 2000}, {62, 1, 50, 60, 8, 8, 1400}}},
        {"an id no picture has changes nothing",
         three + "screenpolyhide: 63\nscreenpolyremove: 63\nscreenpolynewposition: 63, 1, 1\n"
                 "screenpolyincposition: 63, 1, 1\nscreenpolylayer: 63, DL_BG",
         {{60, 1, 10, 20, 64, 32, 1400}, {61, 1, 30, 40, 16, 16, 1400}, {62, 1, 50, 60, 8, 8, 1400}}},
        {"the operations address the first picture of an id",
         "screenpolyadd: 61, 0, 0, 4, 4, 0, 0, 4, 4, 0\nscreenpolyadd: 61, 9, 9, 4, 4, 0, 0, 4, 4, 0\n"
         "screenpolyhide: 61\nscreenpolyincposition: 61, 1, 2\nscreenpolyremove: 61",
         {{61, 1, 9, 9, 4, 4, 1400}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Run(c.lines)) << host::ReportCaptured();
        const ScreenPolyInstructions& p = Pictures();
        std::vector<Shown> got;
        // ids, shown and entries are parallel arrays, and the pictures in use fill them from 0 to
        // count - 1 without gaps.
        for (int i = 0; i < p.count; ++i) {
            const ScreenPolyData& q = p.entries[i].poly;
            got.push_back({p.ids[i], p.shown[i], q.dx, q.dy, q.dw, q.dh, p.entries[i].layer});
        }
        EXPECT_EQ(got, c.pictures);
        // Removing a picture closes the gap, so the entries from count on must read as empty
        // again, the freed last one included.
        for (int i = p.count; i < kScreenPictures; ++i) {
            EXPECT_EQ(p.ids[i], -1) << "entry " << i << " is empty";
        }
    }
}

TEST_F(ScreenPicturesTest, AddTakesTheBitmapsSizesAndRefusesWhatItCannotHold) {
    ASSERT_TRUE(Run("screenpolyadd: 60, 5, 6, -1, -1, 2, 3, -1, -1, 1"));
    const ScreenPolyData& q = Pictures().entries[0].poly;
    EXPECT_EQ(q.bitmap, ResourceHandle(kRed));
    EXPECT_EQ(q.sx, 2);
    EXPECT_EQ(q.sy, 3);
    // The source offset does not shorten a source size of -1: with an offset of 2 the width is
    // still 32, not 30.
    EXPECT_EQ(q.sw, 32);
    EXPECT_EQ(q.sh, 16);
    EXPECT_EQ(q.dw, 32);
    EXPECT_EQ(q.dh, 16);
    EXPECT_EQ(q.flags, 1);

    std::string thirty;
    // An id may be used more than once, so one bitmap is enough to fill the list.
    for (int i = 0; i < kScreenPictures; ++i) {
        thirty += "screenpolyadd: 61, 0, 0, -1, -1, 0, 0, -1, -1, 0\n";
    }
    EXPECT_TRUE(Run(thirty));
    EXPECT_EQ(Pictures().count, kScreenPictures);
    EXPECT_FALSE(Run(thirty + "screenpolyadd: 62, 0, 0, -1, -1, 0, 0, -1, -1, 0"))
        << "the 31st ends the script";
    // The refused add ends the script, but the pictures added before it stay in the list.
    EXPECT_EQ(Pictures().count, kScreenPictures);
    EXPECT_FALSE(Run("screenpolyadd: 70, 0, 0, -1, -1, 0, 0, -1, -1, 0")) << "no picture loaded at 70";
    EXPECT_EQ(Pictures().count, 0);
}

TEST_F(ScreenPicturesTest, TheNextScriptAndAStopClearThePictures) {
    ASSERT_TRUE(Run("screenpolyadd: 60, 0, 0, -1, -1, 0, 0, -1, -1, 0"));
    host->Stop();
    EXPECT_EQ(Pictures().count, 0) << "a stop clears them";

    EXPECT_FALSE(Run("screenpolyadd: 60, 0, 0, -1, -1, 0, 0, -1, -1, 0\nendscript:"));
    EXPECT_EQ(Pictures().count, 0) << "endscript clears them";

    // a script that fails keeps them until the next starts in the slot
    EXPECT_FALSE(Run("screenpolyadd: 60, 0, 0, -1, -1, 0, 0, -1, -1, 0\nnosuchword:"));
    EXPECT_EQ(Pictures().count, 1);
    // P had id 1, so Q gets 2. It takes slot 0, the lowest free one, which still holds P's
    // picture.
    ASSERT_EQ(host->Start("Q"), 2);
    host->Update();
    EXPECT_EQ(Pictures().count, 0);
}

TEST_F(ScreenPicturesTest, ShownPicturesDrawInTheOrderTheyWereAdded) {
    // The layer and hide lines act on the first 60 and the first 61 only, so the later red keeps
    // its layer and the small green stays visible.
    ASSERT_TRUE(
        Run("screenpolyadd: 60, 100, 100, -1, -1, 0, 0, -1, -1, 0\n"  // red at its own size
            "screenpolyadd: 61, 120, 104, 48, 24, 0, 0, -1, -1, 0\n"  // green over it, hidden below
            "screenpolyadd: 62, 150, 90, 24, 48, 0, 0, -1, -1, 0\n"   // blue over the green
            "screenpolyadd: 60, 160, 120, 64, 32, 0, 0, -1, -1, 1\n"  // red again over the blue, doubled,
                                                                      // mirrored
            "screenpolyadd: 61, 60, 60, 16, 16, 0, 0, -1, -1, 0\n"
            "screenpolylayer: 60, DL_BG\n"  // a layer leaves the order as it is
            "screenpolyhide: 61"));
    ASSERT_EQ(RenderStartScreen(), 1);
    EXPECT_EQ(host->Draw(), 1);
    ASSERT_EQ(RenderDoneScreen(), 1);
    const uint32_t* shown = host::LastPresentedFrame();
    ASSERT_NE(shown, nullptr);
    fixtures::ExpectMatchesGolden(std::string(BRINDLEMOOR_SCRIPTING_GOLDEN_DIR) + "/ScriptPictures.png",
                                  fixtures::FrameRegion(shown, host::kFrameWidth, 40, 40, 240, 160), 240, 160,
                                  2);
    // Each spot lies where a wrong order or state would show another colour. At 165, 125 the
    // doubled red covers the blue; unmirrored, its white quarter would span x 160 to 191 and y 120
    // to 135, and this spot would be white.
    const struct {
        int x, y;
        uint32_t color;
    } spots[] = {
        {125, 108, Rgba(220, 40, 40)},  // the hidden green leaves the red below it
        {155, 110, Rgba(40, 60, 220)},  // the blue over the green's place
        {165, 125, Rgba(220, 40, 40)},  // the later red over the blue
        {65, 65, Rgba(40, 200, 60)},    // the second green shows
    };
    for (const auto& s : spots) {
        // The mask drops the top byte, so only the lower 24 bits are compared.
        EXPECT_EQ(shown[s.y * host::kFrameWidth + s.x] & 0xFFFFFFu, s.color & 0xFFFFFFu)
            << s.x << ", " << s.y;
    }
}

TEST_F(ScreenPicturesTest, APictureWhoseBitmapWasReleasedIsNotDrawn) {
    ASSERT_TRUE(
        Run("screenpolyadd: 61, 60, 60, -1, -1, 0, 0, -1, -1, 0\n"
            "screenpolyadd: 62, 100, 60, -1, -1, 0, 0, -1, -1, 0"));
    // The list entry stays and only its bitmap goes, so Draw has to notice this at drawing time.
    PutResource(kGreen, 0x26, nullptr);  // released while the script runs
    ASSERT_EQ(RenderStartScreen(), 1);
    EXPECT_EQ(host->Draw(), 1);
    ASSERT_EQ(RenderDoneScreen(), 1);
    const uint32_t* shown = host::LastPresentedFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown[65 * host::kFrameWidth + 65] & 0xFFFFFFu, 0u);
    // The blue was added after the released green, so its pixel shows that skipping one picture
    // does not stop the rest.
    EXPECT_EQ(shown[65 * host::kFrameWidth + 105] & 0xFFFFFFu, Rgba(40, 60, 220) & 0xFFFFFFu);
}

}  // namespace
