// tests/devtools/ParticleEditorTest.cpp: the editor menus' value entries against the definition fields
// they step, clamp and wrap, the resets, and the control points' indicators.
#include <string>

#include "devtools/TestMode.h"
#include "devtools/ToolMenus.h"
#include "game/world/Actors.h"
#include "tests/devtools/ToolFixture.h"

namespace {

using ParticleEditor = ToolTest;

// Checks the particle editor's submenus by pressing entries and reading back the fields of
// testOptions.definition. Count relies on the null entry that ends a menu table. The case tables
// write a start value, press once, then compare both the field and the label. Reading a label can
// do work too: the control point radius entry adds or removes its indicator actors when its label
// is asked for.
int Count(const MenuItem* menu) {
    int n = 0;
    while (menu[n]) {
        ++n;
    }
    return n;
}

TEST_F(ParticleEditor, MenusHoldTheirEntries) {
    struct Case {
        const MenuItem* menu;
        int entries;
        const char* first;
    };
    // The four range menus have 7 entries: a minimum and maximum for three axes, then the reset.
    // Numbers shown to the user start at 1, so picture 0 reads as BITMAP NUM: 1 and point 0 as
    // CONTROL POINT NUM: 1.
    const Case cases[] = {{ParticlePropertiesMenu, 18, "BITMAP NUM: 1"},
                          {ParticleMovementMenu, 8, "INITIAL ACCEL."},
                          {ParticleInitAccelMenu, 7, "X ACCEL MIN: 0.00"},
                          {ParticleInitVelocityMenu, 7, "X VEL MIN: 0.00"},
                          {ParticleUpdateAccelMenu, 7, "X ACCEL MIN: 0.00"},
                          {ParticleUpdateVelocityMenu, 7, "X VEL MIN: 0.00"},
                          {BoxDomainCoordsMenu, 6, "LEFT: 0.0"},
                          {RectDomainCoordsMenu, 5, "LEFT: 0.0"},
                          {SphereDomainCoordsMenu, 4, "CENTER X: 0.0"},
                          {CylinderDomainCoordsMenu, 5, "BASE X: 0.0"},
                          {ParticleControlPointMenu, 7, "CONTROL POINT NUM: 1"}};
    for (const Case& c : cases) {
        // The first label doubles as the name of the failing menu in the test output.
        EXPECT_EQ(Count(c.menu), c.entries) << c.first;
        EXPECT_EQ(LabelOf(c.menu[0]), c.first);
    }
}

// Every value entry: the field it edits, a start, the action and the value after it, and the label.
TEST_F(ParticleEditor, ValueEntriesStepClampAndWrap) {
    // The menus edit this definition in place, so the cases can hold pointers straight to its
    // fields.
    ParticleSystemDefinition& d = testOptions.definition;
    struct FloatCase {
        const MenuItem* menu;
        int entry;
        befloat* field;
        float start;
        int action;
        float expected;
        const char* label;  // of the value after the action
    };
    // Clamped values stop at the limit: alpha 254.95 plus 0.1 is held at 255. Rotations behave
    // differently and go to 0 once they reach a full turn, without keeping the excess: 359.5 plus
    // 1 gives 0, not 0.5, and -358.5 minus 1 gives 0, while -358 minus 1 stays at -359. Size stops
    // at 0.1, so 0.15 minus 0.1 does not give 0.05.
    const FloatCase floats[] = {
        {ParticlePropertiesMenu, 1, &d.alpha, 254.95f, MENU_NEXT, 255.0f, "ALPHA: 255.0"},
        {ParticlePropertiesMenu, 1, &d.alpha, 0.05f, MENU_PREVIOUS, 0.0f, "ALPHA: 0.0"},
        {ParticlePropertiesMenu, 2, &d.size, 0.15f, MENU_PREVIOUS, 0.1f, "SIZE: 0.1"},
        {ParticlePropertiesMenu, 2, &d.size, 99.95f, MENU_NEXT, 100.0f, "SIZE: 100.0"},
        {ParticlePropertiesMenu, 7, &d.alphaRate[0], -255.0f, MENU_PREVIOUS, -255.0f,
         "ALPHA RATE MIN: -255.0"},
        {ParticlePropertiesMenu, 10, &d.sizeRate[1], 100.0f, MENU_NEXT, 100.0f, "SIZE RATE MAX: 100.0"},
        {ParticlePropertiesMenu, 14, &d.initialRotation[0], 359.5f, MENU_NEXT, 0.0f,
         "INITIAL ROTATION MIN: 0.0"},
        {ParticlePropertiesMenu, 15, &d.initialRotation[1], -358.5f, MENU_PREVIOUS, 0.0f,
         "INITIAL ROTATION MAX: 0.0"},
        {ParticlePropertiesMenu, 16, &d.rotationChange[0], 10.0f, MENU_NEXT, 11.0f,
         "CHANGE IN ROTATION MIN: 11.0"},
        {ParticlePropertiesMenu, 17, &d.rotationChange[1], -358.0f, MENU_PREVIOUS, -359.0f,
         "CHANGE IN ROTATION MAX: -359.0"},
        {ParticleMovementMenu, 4, &d.gravity, 0.0f, MENU_PREVIOUS, 0.0f, "GRAVITY: 0.00"},
        {ParticleMovementMenu, 4, &d.gravity, 0.5f, MENU_NEXT, 0.51f, "GRAVITY: 0.51"},
        {ParticleMovementMenu, 7, &d.friction[2], 100.0f, MENU_NEXT, 100.0f, "FRICTION IN Z: 100.00"},
        {ParticleInitAccelMenu, 0, &d.initialAcceleration[0], 15.0f, MENU_NEXT, 15.0f, "X ACCEL MIN: 15.00"},
        {ParticleInitAccelMenu, 5, &d.initialAcceleration[5], -15.0f, MENU_PREVIOUS, -15.0f,
         "Z ACCEL MAX: -15.00"},
        {ParticleInitVelocityMenu, 3, &d.initialVelocity[3], 149.995f, MENU_NEXT, 150.0f,
         "Y VEL MAX: 150.00"},
        {ParticleUpdateAccelMenu, 2, &d.accelerationChange[2], 0.0f, MENU_NEXT, 0.01f, "Y ACCEL MIN: 0.01"},
        {ParticleUpdateVelocityMenu, 4, &d.velocityChange[4], -150.0f, MENU_PREVIOUS, -150.0f,
         "Z VEL MIN: -150.00"},
        {SphereDomainCoordsMenu, 3, &d.generatorCoords[3], 0.05f, MENU_PREVIOUS, 0.0f, "RADIUS: 0.0"},
        {CylinderDomainCoordsMenu, 3, &d.generatorCoords[3], 0.0f, MENU_PREVIOUS, 0.0f, "HEIGHT: 0.0"},
        {CylinderDomainCoordsMenu, 2, &d.generatorCoords[2], -3.05f, MENU_PREVIOUS, -3.15f, "BASE Z: -3.1"},
        {BoxDomainCoordsMenu, 5, &d.generatorCoords[5], 99000.0f, MENU_NEXT, 99000.0f, "BOTTOM: 99000.0"},
        {RectDomainCoordsMenu, 4, &d.generatorCoords[4], -99000.0f, MENU_PREVIOUS, -99000.0f, "Z: -99000.0"},
        {ParticleControlPointMenu, 1, &d.controlPoints[0].x, 1.0f, MENU_NEXT, 1.1f, "CENTER X: 1.1"},
        {ParticleControlPointMenu, 5, &d.controlPoints[0].strength, -2.05f, MENU_PREVIOUS, -2.15f,
         "STRENGTH: -2.1"},
    };
    // The start value is written for each case, so a case does not depend on the one before it,
    // even where two edit the same field.
    for (const FloatCase& c : floats) {
        *c.field = c.start;
        EXPECT_EQ(c.menu[c.entry](c.action, nullptr), 1) << c.label;
        // Steps such as 0.1 and 0.01 have no exact binary form, so the sum is compared with a
        // tolerance. It is far below the smallest step of 0.01, so a missed step still fails.
        EXPECT_NEAR(float(*c.field), c.expected, 1e-4f) << c.label;
        EXPECT_EQ(LabelOf(c.menu[c.entry]), c.label);
    }

    // There is no menu column here because these cases belong to the properties menu alone.
    struct IntCase {
        int entry;
        bes32* field;
        int start;
        int action;
        int expected;
        const char* label;
    };
    // Frame counts and lives clamp, but the fields with two values wrap: the transform type goes
    // from 1 on to 0, and respawn from 0 back to 1. Select leaves alpha death as it was.
    const IntCase ints[] = {
        {3, &d.growFrames, 100, MENU_NEXT, 100, "GROW FRAMES: 100"},
        {4, &d.shrinkFrames, 0, MENU_PREVIOUS, 0, "SHRINK FRAMES: 0"},
        {5, &d.life[0], 4, MENU_NEXT, 5, "LIFE MIN: 5"},
        {6, &d.life[1], 0, MENU_PREVIOUS, 0, "LIFE MAX: 0"},
        {11, &d.transformType, 0, MENU_NEXT, 1, "XFORM TYPE: Z STATIC BILLBOARD"},
        {11, &d.transformType, 1, MENU_NEXT, 0, "XFORM TYPE: BILLBOARD"},
        {12, &d.respawn, 0, MENU_PREVIOUS, 1, "RESPAWN PARTICLES: TRUE"},
        {13, &d.alphaDeath, 1, MENU_PREVIOUS, 0, "ALPHA DEATH: FALSE"},
        {13, &d.alphaDeath, 1, MENU_SELECT, 1, "ALPHA DEATH: TRUE"},
    };
    for (const IntCase& c : ints) {
        *c.field = c.start;
        // The entry returns 1 even when the value is already at its limit, as with grow frames at
        // 100, so the result does not tell whether the value changed.
        EXPECT_EQ(ParticlePropertiesMenu[c.entry](c.action, nullptr), 1) << c.label;
        EXPECT_EQ(int(*c.field), c.expected) << c.label;
        EXPECT_EQ(LabelOf(ParticlePropertiesMenu[c.entry]), c.label);
    }
}

TEST_F(ParticleEditor, CoordinateMenusEditTheDomainTheFlagNames) {
    ParticleSystemDefinition& d = testOptions.definition;
    // One set of coordinate menus serves both domains, and containerFlag decides which array a
    // press changes: 1 for the container, 0 for the generator.
    testOptions.containerFlag = 1;
    BoxDomainCoordsMenu[1](MENU_NEXT, nullptr);
    EXPECT_FLOAT_EQ(d.containerCoords[1], 0.1f);
    EXPECT_EQ(float(d.generatorCoords[1]), 0.0f);
    testOptions.containerFlag = 0;
    BoxDomainCoordsMenu[1](MENU_PREVIOUS, nullptr);
    // Box edges may go below 0, unlike the sphere's radius, so one press down from 0 gives -0.1.
    // The container keeps the 0.1 from the earlier press.
    EXPECT_FLOAT_EQ(d.generatorCoords[1], -0.1f);
    EXPECT_FLOAT_EQ(d.containerCoords[1], 0.1f);
}

TEST_F(ParticleEditor, ResetClearsItsOwnRangeOnly) {
    ParticleSystemDefinition& d = testOptions.definition;
    // The four arrays get different values, so a reset that reaches into a neighbouring range
    // shows up, and the value tells which range was hit.
    for (int i = 0; i < 6; ++i) {
        d.initialAcceleration[i] = 1.0f;
        d.initialVelocity[i] = 2.0f;
        d.accelerationChange[i] = 3.0f;
        d.velocityChange[i] = 4.0f;
    }
    EXPECT_EQ(LabelOf(ParticleInitVelocityMenu[6]), "RESET VALUES");
    EXPECT_EQ(ParticleInitVelocityMenu[6](MENU_NEXT, nullptr), 1);
    EXPECT_EQ(float(d.initialVelocity[0]), 2.0f) << "only select resets";
    EXPECT_EQ(ParticleInitVelocityMenu[6](MENU_SELECT, nullptr), 1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(float(d.initialVelocity[i]), 0.0f);
        EXPECT_EQ(float(d.initialAcceleration[i]), 1.0f);
        EXPECT_EQ(float(d.accelerationChange[i]), 3.0f);
        EXPECT_EQ(float(d.velocityChange[i]), 4.0f);
    }
    EXPECT_EQ(LabelOf(ParticleInitVelocityMenu[0]), "X VEL MIN: 0.00");
    // The initial and update velocity menus use the same label text. Giving the update range its
    // own value shows that its label reads velocityChange and not the range just reset.
    d.velocityChange[0] = -0.5f;
    EXPECT_EQ(LabelOf(ParticleUpdateVelocityMenu[0]), "X VEL MIN: -0.50");
}

TEST_F(ParticleEditor, MovementEntriesEnterTheRangeMenus) {
    // The order matters: the position in this array is the index of the movement entry that opens
    // the menu.
    const MenuItem* menus[] = {ParticleInitAccelMenu, ParticleInitVelocityMenu, ParticleUpdateAccelMenu,
                               ParticleUpdateVelocityMenu};
    for (int i = 0; i < 4; ++i) {
        // Selecting an entry changes both the current and the parent menu, so the movement menu is
        // entered again before the next one is tried.
        EnterMenu(ParticleMovementMenu, ParticlesMenu);
        EXPECT_EQ(ParticleMovementMenu[i](MENU_SELECT, nullptr), 1);
        EXPECT_EQ(testOptions.currentMenu, menus[i]);
        EXPECT_EQ(testOptions.parentMenu, ParticleMovementMenu);
    }
}

TEST_F(ParticleEditor, TheBitmapEntryClampsToTheTestPictures) {
    // Three pictures give the indices 0 to 2. The press down holds at 0, and the third press up
    // holds at 2.
    testOptions.testBitmapCount = 3;
    MenuItem bitmap = ParticlePropertiesMenu[0];
    bitmap(MENU_PREVIOUS, nullptr);
    EXPECT_EQ(testOptions.testBitmap, 0);
    bitmap(MENU_NEXT, nullptr);
    bitmap(MENU_NEXT, nullptr);
    bitmap(MENU_NEXT, nullptr);
    EXPECT_EQ(testOptions.testBitmap, 2);
    // The resource id carries the group in its upper 16 bits and the picture's index in the lower
    // ones, so the index 2 shown as number 3 is stored as 2.
    EXPECT_EQ(int(testOptions.definition.bitmap), RSID_TEST_PARTICLE_BITMAPS << 16 | 2);
    EXPECT_EQ(LabelOf(bitmap), "BITMAP NUM: 3");
}

TEST_F(ParticleEditor, ControlPointNumberWrapsAndTheRadiusEntryKeepsTheIndicator) {
    MenuItem* menu = ParticleControlPointMenu;
    // There are ten points, 0 to 9. Stepping down from 0 wraps to 9 and up from 9 to 0; the last
    // press leaves point 9 chosen for the rest of the test.
    menu[0](MENU_PREVIOUS, nullptr);
    EXPECT_EQ(testOptions.controlPoint, 9);
    menu[0](MENU_NEXT, nullptr);
    EXPECT_EQ(testOptions.controlPoint, 0);
    menu[0](MENU_PREVIOUS, nullptr);
    EXPECT_EQ(LabelOf(menu[0]), "CONTROL POINT NUM: 10");

    const int before = numActors;
    EXPECT_EQ(LabelOf(menu[4]), "RADIUS: 0.0");
    EXPECT_EQ(numActors, before) << "no indicator while the radius is 0";
    // The first step lifts the radius above 0, which brings in the indicator. It counts as two
    // actors, and the second step must reuse them.
    menu[4](MENU_NEXT, nullptr);
    EXPECT_EQ(testOptions.controlPointPresent[9], 1);
    EXPECT_EQ(numActors, before + 2);
    menu[4](MENU_NEXT, nullptr);
    EXPECT_EQ(numActors, before + 2) << "one indicator per point";

    // The reset acts on the chosen point, so it is the radius of point 9 that goes to 0.
    menu[6](MENU_SELECT, nullptr);
    EXPECT_EQ(float(testOptions.definition.controlPoints[9].radius), 0.0f);
    EXPECT_EQ(testOptions.controlPointPresent[9], 1) << "the reset alone leaves the indicator";
    // The text is thrown away: the call is made because the radius entry removes the indicator
    // when it is shown with a radius of 0.
    LabelOf(menu[4]);
    EXPECT_EQ(testOptions.controlPointPresent[9], 0);
    EXPECT_EQ(numActors, before);
}

}  // namespace
