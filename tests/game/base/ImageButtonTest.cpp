// Picture buttons that are not modes: press and release edges inside the hit rectangle, reported
// once, the callback's phases, the pressed and overlay pictures, the click sound, inert rectangles,
// the grow under the pointer, and the pictures' sizes.
#include <string>

#include "engine/archive/ResourceArchive.h"
#include "engine/input/Input.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "game/base/ImageButton.h"
#include "game/world/Pointer.h"
#include "tests/game/ui/UiFixture.h"

namespace {

struct Told : ButtonBaseCallback {
    // One "id:phase " entry per call, in call order. Button 7 writes "7:0 " for a press and "7:1 "
    // for a release, so an extra or a lost call changes the string.
    std::string phases;
    int execute(int id, int phase) override {
        phases += std::to_string(id) + ":" + std::to_string(phase) + " ";
        return 1;
    }
};

// Counts the sound channels that have a voice. Callers compare two counts, so a voice already
// playing does not disturb the result.
int VoicesInUse() {
    int n = 0;
    for (int i = 0; i < kSoundChannels; ++i) {
        n += soundChannels[i].voice != nullptr;
    }
    return n;
}

class ImageButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The pointer reads its buttons from controllers[0], which is the controller that Frame
        // writes.
        ptr.state = &controllers[0];
        // The hit rectangle starts at 100, 200 and is 40 by 20. The 7 is the id passed to the
        // callback, and 912 is the picture drawn.
        button.Init(100, 200, 4, 4, 2, 2, 0, 0, 40, 20, 912, 913, 910, 7, &told);
    }
    // the pointer at (x, y) and the select button going down or up this frame (or neither)
    void Frame(int x, int y, int edge) {
        ptr.x = x;
        ptr.y = y;
        const u16 before = controllers[0].held;
        // An edge of 0 keeps the button as the frame before left it, so a hold can last over
        // several calls.
        const u16 now = edge > 0 ? Pointer::SELECT_BUTTON : edge < 0 ? 0 : before;
        controllers[0].held = now;
        // Only bits that differ from the last frame are set. Going from held to 0 marks a change,
        // while +1 on a button already held marks none, so no new press edge arises.
        controllers[0].changed = now ^ before;
        button.Input();
    }
    ButtonBase button;
    Told told;
};

TEST_F(ImageButtonTest, EdgesInsideTheRectangleAreReportedOnce) {
    // The rows run in order on one button, and each starts from the state the row before left. All
    // four edges belong to the rectangle: x = 140 is 100 + 40 and still counts, while 141 is the
    // first column outside.
    const struct {
        const char* what;
        int x, y, edge;
        int pressed, released, held;
        const char* phases;
    } steps[] = {
        {"press on the left top corner", 100, 200, +1, 1, 0, 1, "7:0 "},
        {"held, moved", 120, 210, 0, 0, 0, 1, ""},
        {"release on the right bottom corner", 140, 220, -1, 0, 1, 0, "7:1 "},
        {"press just outside", 141, 210, +1, 0, 0, 0, ""},
        {"release inside after pressing outside", 120, 210, -1, 0, 1, 0, "7:1 "},
        {"press inside", 120, 210, +1, 1, 0, 1, "7:0 "},
        {"release outside", 99, 210, -1, 0, 0, 0, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Cleared for each row, so the string holds only the calls made in this frame.
        told.phases.clear();
        Frame(s.x, s.y, s.edge);
        // In the last row the button goes up outside the rectangle: held falls to 0, yet neither a
        // callback nor a release is reported.
        EXPECT_EQ(button.held, s.held);
        EXPECT_EQ(told.phases, s.phases);
        // Reading the press also clears it, which is why the second call below gives 0 with no
        // frame in between.
        EXPECT_EQ(button.Pressed(), s.pressed);
        EXPECT_EQ(button.Released(), s.released);
        EXPECT_EQ(button.Pressed(), 0) << "an edge is reported once";
        EXPECT_EQ(button.Released(), 0);
    }
}

TEST_F(ImageButtonTest, ARectangleWithoutWidthOrHeightIsInert) {
    // One side of zero is enough to make the button inert, and negative sides are treated the same
    // way.
    for (const auto& [w, h] : {std::pair{0, 20}, {40, 0}, {-1, -1}}) {
        button.Init(100, 200, 0, 0, 0, 0, 0, 0, w, h, 912, -1, -1, 3, &told);
        // The pointer stands exactly on the corner. With inclusive edges a 0 by 20 rectangle would
        // still contain this point, so the button must refuse by size and not by position.
        Frame(100, 200, +1);
        EXPECT_EQ(button.Pressed(), 0) << w << " x " << h;
        Frame(100, 200, -1);
        EXPECT_EQ(button.Released(), 0);
    }
    EXPECT_EQ(told.phases, "");
}

TEST_F(ImageButtonTest, TheClickPlaysUnlessTheButtonIsSilent) {
    // Resource 468 has to be in memory before the presses, and it is released only after each row
    // has deleted its sound channels.
    ASSERT_NE(ReadResource(468), nullptr);
    const struct {
        unsigned flags;
        int voices;
    } cases[] = {{kButtonBaseGrow, 1}, {kButtonBaseSilent, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        ButtonBase b(c.flags);
        b.Init(100, 200, 0, 0, 0, 0, 0, 0, 40, 20, 912, -1, -1, 1, nullptr);
        // Taken just before the press, so the difference counts that press alone.
        const int before = VoicesInUse();
        ptr.x = 110;
        ptr.y = 210;
        controllers[0].held = controllers[0].changed = Pointer::SELECT_BUTTON;
        b.Input();
        EXPECT_EQ(b.Pressed(), 1);
        EXPECT_EQ(VoicesInUse() - before, c.voices);
        // changed still has the select bit set, so a held of 0 makes the next Input see a release
        // edge.
        controllers[0].held = 0;
        b.Input();
        EXPECT_EQ(VoicesInUse() - before, c.voices) << "no sound on the release";
        // Leaves no voice behind for the next row to count.
        DeleteAllSoundChannels();
    }
    DisposeResource(468);
}

TEST_F(ImageButtonTest, TheOverlayShowsAsItsFlagSays) {
    // The rows form one sequence. Without the flag the overlay appears at the press, stays after
    // the release and goes when the pointer leaves. With the flag it appears on hover, and a press
    // sets overlayBlocked until the release.
    const struct {
        const char* what;
        unsigned flags;
        int x, edge;
        int blocked, shown;
    } steps[] = {
        {"hover, plain", 0, 110, 0, 0, 0},
        {"press, plain", 0, 110, +1, 0, 1},
        {"release, plain", 0, 110, -1, 0, 1},
        {"leave, plain", 0, 50, 0, 0, 0},
        {"hover, overlay", kButtonBaseOverlay, 110, 0, 0, 1},
        {"press, overlay", kButtonBaseOverlay, 110, +1, 1, 1},
        {"release, overlay", kButtonBaseOverlay, 110, -1, 0, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // The flags are swapped on a live button without a new Init, so shown and held carry over.
        // The "leave, plain" row hides the overlay before the flagged rows begin.
        button.flags = s.flags;
        Frame(s.x, 210, s.edge);
        EXPECT_EQ(button.overlayBlocked, s.blocked);
        EXPECT_EQ(button.overlayShown, s.shown);
    }
}

TEST_F(ImageButtonTest, PicturesAreMeasuredWhenLoaded) {
    // Starting at 9 shows whether the call wrote the sizes at all, also when it fails.
    int h = 9, w = 9;
    EXPECT_NE(GetHeightWidth(916, &h, &w), nullptr);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512);
    for (int id : {0, -1, 221}) {
        h = w = 9;
        EXPECT_EQ(GetHeightWidth(id, &h, &w), nullptr) << id;
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
    // This call takes the width first, while GetHeightWidth takes the height first.
    ButtonBase::GetWidthHeight(912, &w, &h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
}

TEST_F(ImageButtonTest, UnderThePointerTheButtonGrowsAboutItsCentre) {
    // 912 is 32 x 32: grown to 42 x 42 it reaches 5 pixels further on each side
    for (const bool hovered : {false, true}) {
        SCOPED_TRACE(hovered);
        // x = 110 lies in the hit rectangle, which runs from 100 to 140, and x = 10 lies well to
        // its left.
        Frame(hovered ? 110 : 10, 210, 0);
        ASSERT_EQ(RenderStartScreen(), 1);
        // Drawing belongs between the start and the end of a screen, and the pixels are read only
        // after the screen is done.
        button.Draw();
        ASSERT_EQ(RenderDoneScreen(), 1);
        EXPECT_NE(Presented(110, 210) & 0xFFFFFF, 0u);
        // The plain picture covers x from 100 up to 132 and the grown one from 95 up to 137.
        // Column 96 is therefore lit only when grown, and so is the point 135, 235 below.
        EXPECT_EQ((Presented(96, 210) & 0xFFFFFF) != 0, hovered) << "left of the picture";
        EXPECT_EQ((Presented(135, 235) & 0xFFFFFF) != 0, hovered) << "below and right of the picture";
    }
}

}  // namespace
