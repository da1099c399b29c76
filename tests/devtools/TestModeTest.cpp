// tests/devtools/TestModeTest.cpp: the tools' defaults, the root menu's entries and the world axis.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "devtools/TestMode.h"
#include "devtools/ToolMenus.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/formats/DI_archive.h"
#include "engine/frame/Render.h"
#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "engine/screen/Screen.h"
#include "game/world/Actors.h"
#include "platform/gx/GX.h"
#include "platform/gx/GXHost.h"
#include "tests/devtools/ToolFixture.h"
#include "tests/fixtures/Golden.h"
#include "tools/model/ModelWriter.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

// Checks the tools' shared state through testOptions and the globals that menu entries write,
// mostly the camera. ToolTest has run InitTestMode before each test and disposes it afterwards, so
// tests that need a different start set the fields themselves and then call the entries directly,
// without a menu loop. Archives are built with only the resources a test asks for.
class TestMode : public ToolTest {
protected:
    // group 2325 of the five axis models (raw bytes are enough to be had), in range 2324 to 2325
    void OpenAxisArchive(int members = 5) {
        std::vector<rez::ResourceData> models(size_t(members), {0x00, std::vector<uint8_t>(32, 1), false});
        OpenArchive(rez::ArchiveWriter(2300)
                        .Add(RSID_WORLD_AXIS_FIRST, 0x00, std::vector<uint8_t>(16, 2))
                        .AddGroup(RSID_WORLD_AXIS_MODELS, models)
                        .Build());
    }

    actor* Actor(float x, float y, float z) {
        actor* a = nullptr;
        EXPECT_EQ(AddActor(x, y, 0.0f, kActorModel, &a), 1);
        // Snapping reads the place from the last row of worldXform, which is written by hand
        // because the actor is not drawn here. AddActor gets z 0 while the row gets z, which shows
        // up a reader that takes position instead.
        a->worldXform[3][0] = x;
        a->worldXform[3][1] = y;
        a->worldXform[3][2] = z;
        return a;
    }
};

TEST_F(TestMode, InitFillsTheDefaultsAndRaisesTheRunFlag) {
    // SetUp has filled the defaults once already; these other values show that a second call
    // writes the fields again.
    testOptions.keepRunning = 0;
    testOptions.definition.size = 3.0f;
    testOptions.definition.gravity = 4.0f;
    ASSERT_EQ(InitTestMode(), 1);
    const ParticleSystemDefinition& d = testOptions.definition;
    EXPECT_EQ(testOptions.keepRunning, 1);
    EXPECT_EQ(testOptions.currentMenu, RootMenu);
    EXPECT_EQ(testOptions.parentMenu, nullptr);
    EXPECT_EQ(testOptions.cursor, 0);
    EXPECT_EQ(int(d.particles), 1);
    // The group id sits in the upper 16 bits, which leaves 0 in the lower half.
    EXPECT_EQ(int(d.bitmap), RSID_TEST_PARTICLE_BITMAPS << 16);
    EXPECT_EQ(float(d.alpha), 160.0f);
    EXPECT_EQ(float(d.size), 10.0f) << "the particle updates' size clamp";
    EXPECT_EQ(int(d.life[0]), 3);
    EXPECT_EQ(float(d.gravity), 0.0f) << "the rest is zero";
    EXPECT_EQ(WorldAxisIsOn(), 0);
    EXPECT_EQ(DrawWorldAxis(), 1) << "nothing is drawn while the axis is off";

    EXPECT_EQ(DisposeTestMode(), 1);
    EXPECT_EQ(testOptions.keepRunning, 0);
    EXPECT_EQ(testOptions.testActor, nullptr);
}

TEST_F(TestMode, RootMenuLabelsInOrder) {
    const char* labels[] = {"WORLD AXIS: OFF",
                            "CHARACTERS",
                            "SNAP ACTOR",
                            "GADGET BUILDING",
                            "MODEL",
                            "CONTROL",
                            "LIGHTING",
                            "AUDIO",
                            "PARTICLES",
                            "PATHFINDING",
                            "OBJECT ANIM TEST",
                            "Dog Mood Update Values",
                            "EXIT"};
    int n = 0;
    for (; RootMenu[n]; ++n) {
        ASSERT_LT(n, 13);
        EXPECT_EQ(LabelOf(RootMenu[n]), labels[n]) << "entry " << n;
    }
    EXPECT_EQ(n, 13);
}

TEST_F(TestMode, RootEntriesEnterTheirMenus) {
    struct Case {
        int entry;
        MenuItem* menu;
    };
    const Case cases[] = {{1, CharacterMenu}, {4, ModelMenu},       {5, ControlTestMenu}, {6, LightingMenu},
                          {7, AudioMenu},     {9, PathfindingMenu}, {11, DogMoodMenu}};
    for (const Case& c : cases) {
        // Each round starts from the root menu again, and the cursor is moved to 4 so that the 0
        // checked below shows a reset and not a leftover.
        EnterMenu(RootMenu, nullptr);
        testOptions.cursor = 4;
        EXPECT_EQ(RootMenu[c.entry](MENU_SELECT, nullptr), 1);
        EXPECT_EQ(testOptions.currentMenu, c.menu) << "entry " << c.entry;
        EXPECT_EQ(testOptions.parentMenu, RootMenu);
        EXPECT_EQ(testOptions.cursor, 0);
        // next and previous do nothing on them
        EXPECT_EQ(RootMenu[c.entry](MENU_NEXT, nullptr), 1);
        EXPECT_EQ(testOptions.currentMenu, c.menu);
    }
    for (int entry : {3, 12}) {
        EnterMenu(RootMenu, nullptr);
        EXPECT_EQ(RootMenu[entry](MENU_SELECT, nullptr), 1);
        EXPECT_EQ(testOptions.currentMenu, RootMenu) << "entry " << entry << " stays";
    }
}

TEST(MenuSteps, NextAndPreviousWrapFromEitherEnd) {
    EXPECT_EQ(StepOf(MENU_NEXT), 1);
    EXPECT_EQ(StepOf(MENU_PREVIOUS), -1);
    EXPECT_EQ(StepOf(MENU_SELECT), 0);
    EXPECT_EQ(StepOf(MENU_LABEL), 0);
    // The sum of index and step is brought into 0 to count - 1. In C++ the remainder of a negative
    // number is not positive, so -7 - 1 = -8 leaves -3 for a count of 5 and needs 5 added to give
    // 2. With a count of 0 or less the index comes back without the step.
    const struct {
        int index, step, count, expected;
        const char* what;
    } cases[] = {
        {3, 1, 5, 4, "a step inside the range"},
        {4, 1, 5, 0, "past the last back to the first"},
        {0, -1, 5, 4, "before the first to the last"},
        {-1, 0, 5, 4, "a negative index comes into range"},
        {-7, -1, 5, 2, "far below the range"},
        {12, 1, 5, 3, "far above the range"},
        {2, 0, 5, 2, "no step keeps it"},
        {0, 1, 1, 0, "one choice stays"},
        {3, 1, 0, 3, "nothing to wrap over keeps the index"},
        {-1, -1, 0, -1, "nothing to wrap over keeps a negative index too"},
        {2, 1, -4, 2, "a negative count is nothing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Wrap(c.index, c.step, c.count), c.expected) << c.what;
    }
}

TEST_F(TestMode, TheCharacterEntrySetsTheCamera) {
    cameraViewingDistance = 3.0f;
    RootMenu[1](MENU_SELECT, nullptr);
    const float expected[] = {0.0f, 0.0f, 30.0f, 110.0f, 0.0f, 45.0f, 200.0f, 1.0f};
    const float got[] = {cameraX,      cameraY,      cameraZ,    cameraXangle,
                         cameraYangle, cameraZangle, cameraZoom, cameraViewingDistance};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(got[i], expected[i]) << i;
    }
}

TEST_F(TestMode, SnapActorWalksTheActorListBothWaysAndMovesTheCamera) {
    actor* a = Actor(1, 2, 3);
    actor* b = Actor(4, 5, 6);
    actor* c = Actor(7, 8, 9);
    actor* character = Actor(0, 0, 0);
    testOptions.testActor = character;
    MenuItem snap = RootMenu[2];
    struct Step {
        int action;
        actor* expected;
    };
    // The list holds a, b, c and character in the order they were added. Next from nothing gives
    // a, select stays where it is, next from character wraps to a, and previous from a wraps back
    // to character.
    const Step steps[] = {
        {MENU_NEXT, a},         {MENU_NEXT, b}, {MENU_SELECT, b},           {MENU_NEXT, c},
        {MENU_NEXT, character}, {MENU_NEXT, a}, {MENU_PREVIOUS, character}, {MENU_PREVIOUS, c}};
    for (const Step& s : steps) {
        snap(s.action, nullptr);
        ASSERT_EQ(testOptions.snappedActor, s.expected);
        EXPECT_EQ(cameraX, s.expected->worldXform[3][0]);
        EXPECT_EQ(cameraY, s.expected->worldXform[3][1]);
        EXPECT_EQ(cameraZ, s.expected->worldXform[3][2]);
    }
    EXPECT_EQ(testOptions.testActor, character) << "snapping never makes another actor the test character";

    // a snapped actor that has gone counts as none: next starts at the head, previous at the end
    ASSERT_EQ(DisposeActor(c), 1);
    // The steps above ended on c, so testOptions still holds its pointer when it goes. With c gone
    // the list is a, b, character: next starts over at a, and previous from a wraps to character.
    snap(MENU_NEXT, nullptr);
    EXPECT_EQ(testOptions.snappedActor, a);
    snap(MENU_PREVIOUS, nullptr);
    EXPECT_EQ(testOptions.snappedActor, character);
    ASSERT_EQ(DisposeActor(character), 1);
    snap(MENU_SELECT, nullptr);
    EXPECT_EQ(testOptions.snappedActor, nullptr);
}

TEST_F(TestMode, SnapActorWithNoActorsDoesNothing) {
    cameraX = 5.0f;
    EXPECT_EQ(RootMenu[2](MENU_NEXT, nullptr), 1);
    EXPECT_EQ(RootMenu[2](MENU_PREVIOUS, nullptr), 1);
    EXPECT_EQ(testOptions.snappedActor, nullptr);
    EXPECT_EQ(cameraX, 5.0f);
}

TEST_F(TestMode, WorldAxisLoadsOnceAndTurnsOffOnce) {
    OpenAxisArchive();
    MenuItem axis = RootMenu[0];
    EXPECT_EQ(WorldAxisTurnOff(), 1) << "off when off";
    EXPECT_EQ(axis(MENU_NEXT, nullptr), 1);
    EXPECT_EQ(WorldAxisScale(), 0.004f) << "the scale moves only while on";

    EXPECT_EQ(axis(MENU_SELECT, nullptr), 1);
    EXPECT_EQ(WorldAxisIsOn(), 1);
    EXPECT_EQ(LabelOf(axis), "WORLD AXIS: ON");
    EXPECT_EQ(ResourceLoaded(RSID_WORLD_AXIS_MODELS), 1);
    // A second load could need a second release, and the check after the single turn-off below
    // would then fail.
    EXPECT_EQ(WorldAxisTurnOn(), 1) << "on twice loads once";

    cameraViewingDistance = 2.0f;
    axis(MENU_NEXT, nullptr);
    axis(MENU_NEXT, nullptr);
    axis(MENU_PREVIOUS, nullptr);
    // Two steps up and one down leave one step of 0.0001 over the viewing distance, here 0.0001 /
    // 2 = 0.00005, so the scale is 0.00405.
    EXPECT_FLOAT_EQ(WorldAxisScale(), 0.004f + 0.0001f / 2.0f);

    EXPECT_EQ(axis(MENU_SELECT, nullptr), 1);
    EXPECT_EQ(WorldAxisIsOn(), 0);
    EXPECT_EQ(ResourceLoaded(RSID_WORLD_AXIS_MODELS), 0) << "the range is released";
}

TEST_F(TestMode, WorldAxisStaysOffWithoutItsModels) {
    OpenAxisArchive(4);  // no Z letter
    // All five models or none: with one missing the axis stays off, and the range must be released
    // at once, since the flag no longer shows that it is held.
    EXPECT_EQ(WorldAxisTurnOn(), 0);
    EXPECT_EQ(WorldAxisIsOn(), 0);
    EXPECT_EQ(ResourceLoaded(RSID_WORLD_AXIS_MODELS), 0) << "what was loaded is given back";
    EXPECT_EQ(DrawWorldAxis(), 1);
}

TEST_F(TestMode, TheObjectAnimationTestAddsAModelActorAtTheOrigin) {
    OpenArchive(rez::ArchiveWriter(70).Add(80, 0x00, std::vector<uint8_t>(8)).Build());
    const int before = numActors;
    EXPECT_EQ(RootMenu[10](MENU_SELECT, nullptr), 1);
    ASSERT_EQ(numActors, before + 1);
    EXPECT_EQ(lastActor->type, kActorModel);
    EXPECT_EQ(lastActor->position[0], 0.0f);
    EXPECT_EQ(lastActor->draw, DrawActorModel);
    EXPECT_EQ(lastActor->model, nullptr) << "the models of groups 72 and 73 are not loaded";
}

// a camera at the origin, looking as the game's cameras do
struct AxisCamera {
    const char* what;
    float xAngle, zAngle, viewingDistance;
};

// The axis drawn as the game's 2D pass draws it, over a frame whose camera looks at the origin.
class WorldAxisDrawing : public ParticleDrawTest {
protected:
    void SetUp() override {
        ParticleDrawTest::SetUp();
        ASSERT_EQ(InitTestMode(), 1);
        // the sample disc's own axis models
        OpenSampleDisc();
        ASSERT_EQ(WorldAxisTurnOn(), 1);
    }
    void TearDown() override {
        DisposeTestMode();
        ParticleDrawTest::TearDown();
    }
    // a frame as the game's 2D pass has it: a grey picture, the depth test on, the camera at the origin
    // turned as given, and a white ambient light so that the vertex colours show as they are
    void Frame(const AxisCamera& c) {
        // Has to be the first call, because several cameras are drawn into the same frame buffer
        // within one test and letters left from the previous one would be counted by Find.
        GXCopyDisp(nullptr, GX_TRUE);  // the last frame's copy clears colour and depth
        ASSERT_EQ(RenderStartScreen(), 1);
        RenderSetPenColor(200, 200, 200);
        // The grey, 200 in each channel, matches none of the letter colours, so Find does not
        // count the background.
        RenderRect(0, 0, host::kFrameWidth, host::kFrameHeight);
        cameraX = cameraY = cameraZ = 0.0f;
        cameraXangle = c.xAngle;
        cameraYangle = 0.0f;
        cameraZangle = c.zAngle;
        cameraZoom = 200.0f;
        cameraViewingDistance = c.viewingDistance;
        // The matrices are made from the globals set above, so these calls follow them.
        // ExpectedLetter reads the results, which is why it may only be called after Frame.
        SetCameraParameters(0, 0, kCameraNear, kCameraFar);
        ComposeCameraXform();
        RenderEnableZBuffer();
        GC_lights lights{};
        for (int k = 0; k < 4; ++k) {
            lights.ambient[k] = 255;
        }
        SetLights(&lights);
        renderMode = 0;
    }
    // what one colour covers in the drawn frame: its pixels, their mean, its height and how far its
    // lowest rows lie to the right of its highest
    struct Patch {
        int pixels = 0;
        float x = 0.0f, y = 0.0f;
        int height = 0;
        // Positive when the bottom lies to the right of the top, about 0 for an upright shape.
        float lean = 0.0f;
    };
    // Only exact matches count, so pixels blended at a letter's edge are left out. One pass
    // gathers the sums for the mean and, per row, those for the lean.
    static Patch Find(uint32_t colour) {
        const uint32_t* frame = host::DrawnFrame();
        std::vector<double> rowSum(host::kFrameHeight, 0.0);
        std::vector<int> rowCount(host::kFrameHeight, 0);
        Patch p;
        double sx = 0.0, sy = 0.0;
        int top = host::kFrameHeight, bottom = -1;
        for (int py = 0; py < host::kFrameHeight; ++py) {
            for (int px = 0; px < host::kFrameWidth; ++px) {
                if ((frame[py * host::kFrameWidth + px] & 0xFFFFFFu) == colour) {
                    sx += px + 0.5;
                    sy += py + 0.5;
                    rowSum[py] += px + 0.5;
                    ++rowCount[py];
                    ++p.pixels;
                    top = std::min(top, py);
                    bottom = std::max(bottom, py);
                }
            }
        }
        // Without this the mean would divide by zero; a colour not found gives a patch of zeros,
        // which the caller sees by its pixel count.
        if (p.pixels == 0) {
            return p;
        }
        p.x = float(sx / p.pixels);
        p.y = float(sy / p.pixels);
        p.height = bottom - top + 1;
        // the mean of the three rows at each end
        double highSum = 0.0, lowSum = 0.0;
        int high = 0, low = 0;
        // A patch under three rows uses the rows it has. Rows inside it may be empty and add
        // nothing, but the top and bottom rows hold at least one pixel each, so neither count is 0
        // in the division below.
        for (int r = 0; r < 3 && top + r <= bottom; ++r) {
            highSum += rowSum[top + r];
            high += rowCount[top + r];
            lowSum += rowSum[bottom - r];
            low += rowCount[bottom - r];
        }
        p.lean = float(lowSum / low - highSum / high);
        return p;
    }
    // the screen point of the end of world axis i drawn 180 model units long from the cross's centre
    // (1.8, -1.0, -5.0 before the eye, over the viewing distance) at the scale 0.004
    static void ExpectedLetter(int i, float viewingDistance, float* x, float* y) {
        const float k = 1.0f / viewingDistance;
        // Row i of the camera matrix is the direction world axis i takes before the eye. It need
        // not have length 1, so reach is divided by its length, which makes the arm 180 * 0.004 =
        // 0.72 long at viewing distance 1.
        float run[3] = {cameraXform[i][0], cameraXform[i][1], cameraXform[i][2]};
        const float length = std::sqrt(run[0] * run[0] + run[1] * run[1] + run[2] * run[2]);
        const float reach = 180.0f * 0.004f * k / length;
        // The viewing distance divides the centre's x and y and the arm, but not the centre's
        // depth, which stays at -5.
        float p[4] = {1.8f * k + run[0] * reach, -1.0f * k + run[1] * reach, -5.0f + run[2] * reach, 1.0f};
        // Projects p in place. After the division by p[3] both coordinates run from -1 to 1 across
        // the frame; y is turned over because rows count down from the top.
        composePoint(p, projectionXform);
        *x = (p[0] / p[3] + 1.0f) * 0.5f * float(host::kFrameWidth);
        *y = (1.0f - p[1] / p[3]) * 0.5f * float(host::kFrameHeight);
    }
};

TEST_F(WorldAxisDrawing, EachArmEndsWhereItsWorldAxisRunsOnTheScreen) {
    const AxisCamera cameras[] = {
        {"the character menu's", 110.0f, 45.0f, 1.0f},
        {"the pound's, turned three quarters", 96.0f, 270.0f, 1.0f},
        {"the workshop's from the door", 103.0f, 40.0f, 1.0f},
        {"the hotel overview's, far off", 105.0f, 0.0f, 5000.0f},
    };
    // In 0x9696FA the lowest byte, red, is 0xFA and the other two are 0x96. Each letter has a
    // colour of its own, which is how Find tells them apart.
    const uint32_t letterColours[3] = {0x9696FA, 0x96FA96, 0xFA9696};  // X, Y, Z as R | G << 8 | B << 16
    for (const AxisCamera& c : cameras) {
        SCOPED_TRACE(c.what);
        Frame(c);
        ASSERT_EQ(DrawWorldAxis(), 1);
        for (int axis = 0; axis < 3; ++axis) {
            const Patch letter = Find(letterColours[axis]);
            ASSERT_GT(letter.pixels, 0) << "letter "
                                        << "XYZ"[axis] << " not drawn";
            float ex = 0.0f, ey = 0.0f;
            ExpectedLetter(axis, c.viewingDistance, &ex, &ey);
            EXPECT_NEAR(letter.x, ex, 3.0f) << "letter "
                                            << "XYZ"[axis];
            EXPECT_NEAR(letter.y, ey, 3.0f) << "letter "
                                            << "XYZ"[axis];
        }
        const Patch upright = Find(letterColours[2]);
        EXPECT_GT(upright.height, 15) << "the Z letter stands up in the screen's plane";
        // The top and bottom bars of a Z are centred one above the other, so an upright one has a
        // lean near 0.
        EXPECT_LT(std::fabs(upright.lean), 2.0f) << "the Z letter does not lean, whatever the camera";
    }
}

TEST_F(WorldAxisDrawing, MatchesItsGolden) {
    Frame({"the character menu's", 110.0f, 45.0f, 1.0f});
    ASSERT_EQ(DrawWorldAxis(), 1);
    // The last argument comes to 224 * 224 * 3 / 100 = 1505 in whole numbers, three in a hundred
    // of the region's 50176 pixels; multiplying first keeps 3 / 100 from becoming 0.
    fixtures::ExpectMatchesGolden(
        std::string(BRINDLEMOOR_DEVTOOLS_GOLDEN_DIR) + "/world_axis.png",
        fixtures::FrameRegion(host::DrawnFrame(), host::kFrameWidth, 0, 256, 224, 224), 224, 224, 8,
        224 * 224 * 3 / 100);
}

}  // namespace
