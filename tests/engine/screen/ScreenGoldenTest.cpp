// One 2D frame through the engine's calls from an archive of sample pictures and fonts: background,
// rectangle, textured, mirrored and turned quads at alpha 128, and a line of text, against a golden
// picture. BRINDLEMOOR_UPDATE_GOLDEN=1 writes the picture anew.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/frame/FrameStep.h"
#include "engine/screen/Screen.h"
#include "engine/text/TextOutput.h"
#include "platform/host/Options.h"
#include "platform/host/Png.h"
#include "platform/host/Presenter.h"
#include "tests/engine/screen/ScreenFixture.h"
#include "tests/fixtures/Golden.h"
#include "tests/fixtures/TestDisc.h"
#include "tools/convert/BitmapConvert.h"
#include "tools/convert/SampleFonts.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

using screentest::Rgba;

// The two picture ids lie outside the font range 41 to 48, so LoadResourceRange does not bring
// them in and the test reads them one by one with ReadResource.
constexpr int kBackground = 60;
constexpr int kPicture = 61;
const std::string kGolden = std::string(BRINDLEMOOR_SOURCE_DIR) + "/tests/engine/golden/ScreenFrame.png";

// a sky-to-grass gradient over the whole screen
convert::Picture Background() {
    convert::Picture p{640, 528, std::vector<uint32_t>(640 * 528)};
    for (int y = 0; y < 528; ++y) {
        for (int x = 0; x < 640; ++x) {
            // t runs from 0 at the top row to 255 at row 527. The sky stops at row 329, where t is
            // 159 and the colour is (99, 173, 177), so no channel leaves 0 to 255.
            const int t = y * 255 / 527;
            p.rgba[size_t(y) * 640 + size_t(x)] =
                y < 330 ? Rgba(60 + t / 4, 120 + t / 3, 230 - t / 3) : Rgba(50 + x / 10, 150, 40);
        }
    }
    return p;
}

// a 32 x 32 flag: an orange triangle pointing left on white, with a dark square in its top-left
convert::Picture Flag() {
    convert::Picture p{32, 32, std::vector<uint32_t>(32 * 32)};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            uint32_t c = Rgba(250, 250, 250);
            // The half height grows by one row for two columns: at x = 4 it is 1, which is row 16
            // alone, and at x = 27 it is 23 * 12 / 24 + 1 = 12, which is rows 5 to 27.
            if (x >= 4 && x < 28 && std::abs(y - 16) < (x - 4) * 12 / 24 + 1) {
                c = Rgba(240, 130, 20);
            }
            // The triangle looks the same upside down, so this corner square is what tells a
            // picture flipped top to bottom from an upright one.
            if (x < 8 && y < 8) {
                c = Rgba(30, 30, 60);
            }
            p.rgba[size_t(y) * 32 + size_t(x)] = c;
        }
    }
    return p;
}

class ScreenGolden : public ScreenTest {
protected:
    // The archive has to be built and on the disc before OpenResourceFile looks for it. The
    // background is stored as RGB565 and the flag as CI8, so the frame covers both a direct colour
    // format and a palette format.
    void SetUp() override {
        ScreenTest::SetUp();
        rez::ArchiveWriter archive(0);
        for (convert::SampleResource& r : convert::SampleFontResources()) {
            archive.Add(r.id, r.type, std::move(r.bytes), true);
        }
        convert::BitmapOptions background;
        background.format = GX_TF_RGB565;
        archive.Add(kBackground, 0x26, convert::BitmapResource(Background(), background), true);
        convert::BitmapOptions flag;
        flag.format = GX_TF_CI8;
        archive.Add(kPicture, 0x26, convert::BitmapResource(Flag(), flag), true);
        disc = std::make_unique<fixtures::TestDisc>();
        disc->Write("ResrcPAL.rez", archive.Build());
        ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    }
    // The console goes down first and the disc is removed after it, the reverse of SetUp.
    void TearDown() override {
        ScreenTest::TearDown();
        disc.reset();
    }
    std::unique_ptr<fixtures::TestDisc> disc;
};

TEST_F(ScreenGolden, AFrameOfPicturesAndText) {
    ASSERT_EQ(LoadResourceRange(41, 48), 1) << "the fonts load as one range, information before pictures";
    GC_bitmap* background = static_cast<GC_bitmap*>(ReadResource(kBackground));
    GC_bitmap* flag = static_cast<GC_bitmap*>(ReadResource(kPicture));
    ASSERT_NE(background, nullptr);
    ASSERT_NE(flag, nullptr);

    // RenderStartScreen draws the selected background itself, so the selection has to come before
    // it.
    RenderSelectBackground(background);
    ASSERT_EQ(RenderStartScreen(), 1);
    RenderSetPenColor(120, 60, 20);
    ASSERT_EQ(RenderRect(displaySafeArea.left, displaySafeArea.top, 200, 60), 1);
    // The level holds for the three quads below. Starting the screen left the level at 255, so the
    // restore after them makes the text opaque again.
    RenderSetAlphaLevel(128);
    // The whole 32 x 32 flag is stretched four times to 128 x 128, with its top-left corner at
    // (80, 150).
    const ScreenPolyData q = {flag, 0, 0, 32, 32, 80, 150, 128, 128, 0};
    ASSERT_EQ(DrawScreenPolyEx(&q), 1);
    ScreenPolyData mirrored = q;
    mirrored.dx = 260;
    mirrored.flags = kScreenPolyMirrorX;
    ASSERT_EQ(DrawScreenPolyEx(&mirrored), 1);
    ScreenPolyData turned = q;
    // For a turned quad dx and dy give the centre and not the top-left corner. 214 is 150 + 64, so
    // its centre is level with the centres of the other two quads.
    turned.dx = 520;
    turned.dy = 214;
    ASSERT_EQ(DrawScreenPolyRotEx(&turned, 30.0f), 1);
    RenderRestoreAlphaLevel();

    ASSERT_EQ(TextOutputSelectFont(RSID_FONT_DEFAULT), 1);
    RenderSetColorModulation(255, 255, 255);
    TextOutputSetMode(kTextCentered);
    // The accented letters are single bytes above 0x7F. The space after \xe9 and the mark after
    // \xdf also end the hex escapes, which would otherwise swallow a following hex digit.
    ASSERT_EQ(TextOutputDrawDirect(displaySafeArea.centerX, 360,
                                   "Brindlemoor: %d dogs, caf\xe9 ouvert, \xfc\xdf!", 12),
              1);
    ASSERT_EQ(TextOutputSelectFont(48), 1);
    RenderSetColorModulation(255, 230, 90);
    ASSERT_EQ(TextOutputDrawDirect(displaySafeArea.centerX, 400, "%s", "Loading..."), 1);
    ASSERT_EQ(RenderDoneScreen(), 1);

    const uint32_t* shown = host::LastPresentedFrame();
    ASSERT_NE(shown, nullptr);
    // With an update asked for, the new picture is written first and then read back below, so the
    // comparison runs in both modes.
    if (fixtures::UpdatingGoldens()) {
        ASSERT_TRUE(host::WritePng(kGolden, shown, 640, 528, 640, false));
    }
    std::vector<uint32_t> golden;
    int width = 0, height = 0;
    ASSERT_TRUE(host::ReadPng(kGolden, &golden, &width, &height)) << kGolden;
    // The size is checked before the comparison because that walks golden.size() pixels of the
    // shown frame, and a larger picture would run past its end.
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 528);
    const int differing = fixtures::ComparePixels(shown, golden.data(), golden.size(), 6).pixels;
    // 640 * 528 / 500 is 675, so up to 675 differing pixels, about 0.2 % of the frame, still pass.
    if (differing > 640 * 528 / 500) {
        // The failing frame goes to the temporary directory, which leaves the golden picture
        // untouched for a side by side look.
        const std::string drawn = ::testing::TempDir() + "ScreenFrame.png";
        host::WritePng(drawn, shown, 640, 528, 640, false);
        ADD_FAILURE() << "the frame differs from the golden picture in " << differing << " pixels; it is in "
                      << drawn;
    }
}

// The read's completion reports through these globals: how often it ran, and the frame clock when
// it last did.
int readsDone = 0;
int readDoneAt = 0;
int CountRead(GC_fileRequest_tag*) {
    ++readsDone;
    readDoneAt = frameTicks;
    return 1;
}

TEST_F(ScreenGolden, FrameEndsAdvanceTheClockRunTheServicesAndShowOnScreenshots) {
    ASSERT_EQ(LoadResourceRange(41, 48), 1);
    const std::filesystem::path shots = disc->Root() + "/shots";
    std::filesystem::create_directories(shots);
    // This is a reference to the options the host itself uses, so the changes below take effect at
    // once. The copy in saved puts them back after the last frame.
    host::Options& options = host::GetOptions();
    const host::Options saved = options;
    options.screenshotDir = shots.string();
    options.screenshotEvery = 1;

    GC_file_tag* file = nullptr;
    ASSERT_EQ(FileOpen("ResrcPAL.rez", &file), 1);
    // Disc reads on the console want a buffer aligned to 32 bytes and a length that is a multiple
    // of 32, which 64 is. The buffer is static so that it outlives the asynchronous read.
    alignas(32) static uint8_t head[64];
    readsDone = 0;
    ASSERT_EQ(FileReadAsync(file, head, 0, sizeof head, CountRead, nullptr), 1);
    const int start = frameTicks;
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(RenderStartScreen(), 1);
        ASSERT_EQ(TextOutputSelectFont(46), 1);
        TextOutputSetMode(0);
        ASSERT_EQ(TextOutputDrawDirect(displaySafeArea.left, displaySafeArea.top, "frame %d at %d ms", frame,
                                       frameTicks - start),
                  1);
        ASSERT_EQ(RenderDoneScreen(), 1);
        // One frame is one field of the 50 Hz PAL display, 20 ms, so the three frame ends give 20,
        // 40 and 60.
        EXPECT_EQ(frameTicks - start, 20 * (frame + 1));
    }
    options = saved;
    EXPECT_EQ(readsDone, 1) << "the disc layer's completions run inside the frame ends";
    // the drive finishes at the first frame's retrace; the services of the next frame end see it
    EXPECT_EQ(readDoneAt - start, 40) << "at the second frame end";
    ASSERT_EQ(FileClose(file), 1);

    // The pictures have to be complete on disk before the directory is listed and they are read
    // back.
    host::FinishPngWrites();
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        EXPECT_TRUE(host::ReadPng(entry.path().string(), &pixels, &width, &height));
        ++pictures;
    }
    EXPECT_EQ(pictures, 3) << "one screenshot per frame";
    int first = -1, last = -1;
    const uint32_t* shown = host::LastPresentedFrame();
    for (int x = 0; x < 640; ++x) {
        // The scan follows one row, 8 pixels below the top of the safe area, through the text
        // line. No background was selected, so a pixel that is not black belongs to the text; the
        // mask leaves alpha out.
        if ((shown[(displaySafeArea.top + 8) * 640 + x] & 0xFFFFFF) != 0) {
            last = x;
            first = first < 0 ? x : first;
        }
    }
    EXPECT_GE(first, displaySafeArea.left) << "the frame's text is on the screen";
    EXPECT_GT(last, first + 50);
}

}  // namespace
