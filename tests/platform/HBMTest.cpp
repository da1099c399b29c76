// The console's built-in font and the host's HOME menu.
#include <cstring>
#include <vector>

#include "platform/hbm/HBM.h"
#include "platform/hbm/TPL.h"
#include "platform/host/Report.h"
#include "platform/os/OSFastCast.h"
#include "platform/os/OSFont.h"
#include "platform/os/OSPanic.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// Checks the built-in font's glyph sheet, the panic exit, the host's HOME menu and the mark at the
// head of a texture file. The menu tests share a fixture that sets up the fast casts before it
// creates and opens the menu. Each then drives the menu one frame at a time through HBMCalc with a
// made-up remote status, and compares the returned choice with the menu's open state.
TEST(RomFont, GlyphsOfTheCodePageLieOnTheSheetWithInk) {
    std::vector<unsigned char> buffer(OS_FONT_SIZE_ANSI + 32);
    // Rounds the address up to 32 bytes; the 32 spare bytes in the buffer pay for the shift. An
    // address 8 past a boundary moves by (32 - 8) % 32 = 24, and the outer % 32 keeps an aligned
    // one from moving by 32.
    auto* font = reinterpret_cast<OSFontHeader*>(buffer.data() + (32 - uintptr_t(buffer.data()) % 32) % 32);
    ASSERT_EQ(OSGetFontEncode(), OS_FONT_ENCODE_ANSI);
    ASSERT_TRUE(OSInitFont(font));
    EXPECT_EQ(font->firstChar, 0x20);
    EXPECT_EQ(font->lastChar, 0xFF);
    EXPECT_EQ(font->sheetImage % 32, 0u) << "a texture sheet must start on a 32-byte boundary";
    for (const char* text : {"A", "\xE9", "\xDF", "\xC0", "\x80"}) {
        SCOPED_TRACE(unsigned(static_cast<unsigned char>(text[0])));
        void* image = nullptr;
        s32 x = -1, y = -1, width = 0;
        EXPECT_EQ(OSGetFontTexture(text, &image, &x, &y, &width), text + 1);
        ASSERT_NE(image, nullptr);
        EXPECT_GT(width, 0);
        EXPECT_LE(width, font->cellWidth);
        EXPECT_LE(x + font->cellWidth, font->sheetWidth);
        EXPECT_LE(y + font->cellHeight, font->sheetHeight);
        // the I4 tiles of the cell hold some ink
        const unsigned char* sheet = static_cast<const unsigned char*>(image);
        int tilesAcross = font->sheetWidth / 8;
        int ink = 0;
        // An I4 tile is 8 x 8 pixels in 32 bytes, stored row by row. With 64 tiles across, tile
        // (3, 2) starts at byte (2 * 64 + 3) * 32 = 4192.
        for (int ty = y / 8; ty < (y + font->cellHeight) / 8; ++ty) {
            for (int tx = x / 8; tx < (x + font->cellWidth) / 8; ++tx) {
                for (int i = 0; i < 32; ++i) {
                    ink += sheet[(ty * tilesAcross + tx) * 32 + i] != 0;
                }
            }
        }
        EXPECT_GT(ink, 0) << "the glyph's cell is empty";
    }
    // a code the code page leaves out draws the invalid-character glyph
    void* a = nullptr;
    void* b = nullptr;
    s32 x1, y1, w1, x2, y2, w2;
    OSGetFontTexture("\x81", &a, &x1, &y1, &w1);
    OSGetFontTexture("?", &b, &x2, &y2, &w2);
    EXPECT_EQ(w1, w2);
}

TEST(OSPanicDeathTest, EndsTheProgramWithItsMessage) {
    // The statement runs in a child process, so the panic's exit ends that child and not the test
    // program.
    EXPECT_EXIT(OSPanic("Home.cpp", 12, "invalid TV format\n"), ::testing::ExitedWithCode(70),
                "OSPanic: Home.cpp:12: invalid TV format");
}

class HostHomeMenu : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        OSInitFastCast();
        HBMCreate(&info);
        HBMInit();
    }
    void TearDown() override { HBMDelete(); }

    // one frame of the remote aimed at a screen pixel, with these buttons newly pressed
    int Frame(int px, int py, u32 trig) {
        KPADStatus pad{};
        pad.dpdValid = 2;
        // Maps the 640 x 528 screen onto -1..1 on both axes: pixel (320, 264) becomes (0, 0) and
        // (640, 528) becomes (1, 1).
        pad.pos = {px / 320.0f - 1.0f, py / 264.0f - 1.0f};
        pad.trig = trig;
        pad.hold = trig;
        HBMControllerData data{};
        data.wiiCon[0].kpad = &pad;
        return HBMCalc(&data);
    }

    HBMDataInfo info{};
};

TEST_F(HostHomeMenu, AOnAButtonChoosesIt) {
    const struct {
        const char* what;
        int button;
    } cases[] = {{"close", HBM_SELECT_CLOSE}, {"system menu", HBM_SELECT_MENU}, {"reset", HBM_SELECT_RESET}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before ended with the menu closed, so it has to be opened again.
        HBMInit();
        int x = 0, y = 0;
        host::HomeMenuButtonPixel(c.button, &x, &y);
        EXPECT_EQ(Frame(x, y, 0), HBM_SELECT_NULL) << "aiming alone must not choose";
        EXPECT_EQ(Frame(x, y, KPAD_BUTTON_A), c.button);
        EXPECT_EQ(HBMGetSelectBtnNum(), c.button);
        EXPECT_FALSE(host::HomeMenuOpen());
    }
}

TEST_F(HostHomeMenu, AAwayFromTheButtonsKeepsItOpenAndHomeClosesIt) {
    EXPECT_EQ(Frame(20, 500, KPAD_BUTTON_A), HBM_SELECT_NULL);
    EXPECT_TRUE(host::HomeMenuOpen());
    EXPECT_EQ(Frame(20, 500, KPAD_BUTTON_HOME), HBM_SELECT_CLOSE);
    EXPECT_EQ(HBMGetSelectBtnNum(), HBM_SELECT_CLOSE);
}

TEST_F(HostHomeMenu, WithoutTheFastCastsNoButtonCanBeChosen) {
    int x = 0, y = 0;
    host::HomeMenuButtonPixel(HBM_SELECT_RESET, &x, &y);
    // Undoes the fixture's OSInitFastCast, after the button's pixel has been looked up, and
    // HBMInit then opens the menu in that state.
    host::ResetQuantisationRegisters();
    HBMInit();
    EXPECT_EQ(Frame(x, y, KPAD_BUTTON_A), HBM_SELECT_NULL)
        << "the menu's layout goes through the fast casts, which its caller must set up";
    EXPECT_NE(host::StopReportCapture().find("GQR5"), std::string::npos);
}

TEST_F(HostHomeMenu, NoRemoteKeepsItOpen) {
    // No kpad pointer is set, which is how a missing remote looks to HBMCalc.
    HBMControllerData none{};
    EXPECT_EQ(HBMCalc(&none), HBM_SELECT_NULL);
    EXPECT_TRUE(host::HomeMenuOpen());
}

TEST(TextureFiles, BindChecksTheMark) {
    unsigned char good[32] = {0x00, 0x20, 0xAF, 0x30};
    unsigned char bad[32] = {};
    EXPECT_TRUE(TPLBind(good));
    EXPECT_FALSE(TPLBind(bad));
}

}  // namespace
