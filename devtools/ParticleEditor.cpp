// devtools/ParticleEditor.cpp: the particle definition editor's menus, every value entry one row of a
// table of field, step, minimum, maximum and label format.
#include <algorithm>
#include <cstddef>

#include "devtools/ToolMenus.h"
#include "engine/text/PrintString.h"
#include "game/world/Actors.h"

// Edits the particle definition inside testOptions in place, so a step changes the stored
// definition at once. Most entries are instances of FieldItem, which pass a table row to RunField;
// that gets the address from FieldAddress and then either prints the value or steps it. The
// container flag and the control point number in testOptions decide which data the domain and
// point rows reach, so they have to be set before such a row is used. Bitmap choice, control point
// choice, the radius, resets and submenus have their own functions, because they do more than step
// one number.
const char* const xformTypeStrings[2] = {"BILLBOARD", "Z STATIC BILLBOARD"};
const char* const boolStrings[2] = {"FALSE", "TRUE"};

namespace {

// The kind also fixes how the bytes are read: float and rotation rows as befloat, integer and
// toggle rows as bes32. A row whose kind doesn't match its field would misread and overwrite it.
enum FieldKind {
    kFloatField,     // steps by step, clamped to [minimum, maximum]
    kIntField,       // steps by 1, clamped
    kToggleField,    // next and previous switch between 0 and 1; the label names the value
    kRotationField,  // steps by step; past 359.9 or -359 it starts again at 0
};
// what the field's offset is counted from
enum FieldBase {
    kInDefinition,
    kInDomain,        // the generator's coordinates, or the container's with the container flag
    kInControlPoint,  // the chosen control point
};
// how the label shows a float
enum LabelNudge {
    // The nudge goes into the printed number and never into the field. It is small against the two
    // decimals shown: 0.25 is passed on as 0.251 and still reads 0.25.
    kAsIs,
    kPlusWhenPositive,  // 0.001 added to a value above 0
    kAwayFromZero,      // 0.001 away from zero
};

// Rows are filled by position, so the member order here must match the tables and their macros.
// Not each kind uses every member: integers step by 1 whatever step says, rotations and toggles
// ignore the limits, and names is read for toggles alone, being null elsewhere.
struct EditorField {
    const char* format;
    FieldBase base;
    size_t offset;  // bytes
    FieldKind kind;
    float step, minimum, maximum;
    LabelNudge nudge;
    const char* const* names;  // a toggle's
};

// Works out the address anew on each call, because the flag and the point number can change
// between calls; the result shouldn't be kept. The base is a char pointer so that offset counts
// bytes.
char* FieldAddress(const EditorField& f) {
    ParticleSystemDefinition& d = testOptions.definition;
    char* base = reinterpret_cast<char*>(&d);
    if (f.base == kInDomain) {
        // The same coordinate rows serve both the generator and the container, whichever the flag
        // selects at this moment.
        base = reinterpret_cast<char*>(testOptions.containerFlag ? d.containerCoords : d.generatorCoords);
    } else if (f.base == kInControlPoint) {
        // Clamped so that the index stays from 0 to 9; a number of 12 would edit point 9.
        base = reinterpret_cast<char*>(&d.controlPoints[std::clamp(testOptions.controlPoint, 0, 9)]);
    }
    return base + f.offset;
}

// Zero is left alone in each mode. For -0.25, kPlusWhenPositive returns it unchanged and
// kAwayFromZero gives -0.251.
float Nudged(float v, LabelNudge nudge) {
    if (nudge == kPlusWhenPositive) {
        return v > 0.0f ? v + 0.001f : v;
    }
    if (nudge == kAwayFromZero) {
        return v > 0.0f ? v + 0.001f : v < 0.0f ? v - 0.001f : v;
    }
    return v;
}

// Returns 1 on every path, also for actions it ignores such as select, so the result doesn't tell
// whether the value changed. The label action never writes to the field.
int RunField(const EditorField& f, int action, char* text) {
    char* at = FieldAddress(f);
    if (f.kind == kFloatField || f.kind == kRotationField) {
        befloat& field = *reinterpret_cast<befloat*>(at);
        if (action == MENU_LABEL) {
            if (text) {
                PrintString(text, kMenuLabelSize, f.format, double(Nudged(field, f.nudge)));
            }
            return 1;
        }
        if (action != MENU_NEXT && action != MENU_PREVIOUS) {
            return 1;
        }
        // The sum is made in a plain float and stored once, after the limits are applied, so the
        // field never holds an out-of-range step.
        float v = float(field) + (action == MENU_NEXT ? f.step : -f.step);
        if (f.kind == kRotationField) {
            // A rotation stays between -359 and 359: 359 plus 1 is 360 and becomes 0, and -359
            // minus 1 also becomes 0. The tables give these rows limits of 0 and 0, so the clamp
            // of the other branch would pin them to 0.
            v = v > 359.9f || v < -359.0f ? 0.0f : v;
        } else {
            v = std::clamp(v, f.minimum, f.maximum);
        }
        field = v;
        return 1;
    }
    bes32& field = *reinterpret_cast<bes32*>(at);
    if (action == MENU_LABEL) {
        if (text) {
            if (f.kind == kToggleField) {
                // Any value other than 0 picks the second name, which keeps the index inside the
                // two-entry name tables.
                PrintString(text, kMenuLabelSize, f.format, f.names[int(field) ? 1 : 0]);
            } else {
                PrintString(text, kMenuLabelSize, f.format, int(field));
            }
        }
        return 1;
    }
    if (action != MENU_NEXT && action != MENU_PREVIOUS) {
        return 1;
    }
    if (f.kind == kToggleField) {
        // A stored value other than 0 or 1 counts as on and goes to 0 at the first step.
        field = int(field) ? 0 : 1;
    } else {
        const int v = int(field) + (action == MENU_NEXT ? 1 : -1);
        // The limits are floats in the table and are cut to int here; 100 frames plus 1 is brought
        // back to 100.
        field = std::clamp(v, int(f.minimum), int(f.maximum));
    }
    return 1;
}

// an entry of a field table; the table and index go in as template arguments, which every compiler
// takes, where the address of one element would not do
template <const EditorField* Table, int I>
int FieldItem(int action, char* text) {
    return RunField(Table[I], action, text);
}

// Fills two members of a row at once, the base and the offset, which is why rows using it seem one
// value short.
#define DEF(field) kInDefinition, offsetof(ParticleSystemDefinition, field)
// ParticlePropertiesMenu picks these rows by number, 0 to 16, so inserting or moving one shifts
// what the later menu entries edit. SIZE has a minimum of 0.1 where ALPHA has 0, so stepping can't
// bring a size down to nothing.
constexpr EditorField kProperties[] = {
    {"ALPHA: %.1f", DEF(alpha), kFloatField, 0.1f, 0.0f, 255.0f, kAsIs, nullptr},
    {"SIZE: %.1f", DEF(size), kFloatField, 0.1f, 0.1f, 100.0f, kAsIs, nullptr},
    {"GROW FRAMES: %d", DEF(growFrames), kIntField, 1.0f, 0.0f, 100.0f, kAsIs, nullptr},
    {"SHRINK FRAMES: %d", DEF(shrinkFrames), kIntField, 1.0f, 0.0f, 100.0f, kAsIs, nullptr},
    {"LIFE MIN: %d", DEF(life[0]), kIntField, 1.0f, 0.0f, 100.0f, kAsIs, nullptr},
    {"LIFE MAX: %d", DEF(life[1]), kIntField, 1.0f, 0.0f, 100.0f, kAsIs, nullptr},
    {"ALPHA RATE MIN: %.1f", DEF(alphaRate[0]), kFloatField, 0.1f, -255.0f, 255.0f, kAsIs, nullptr},
    {"ALPHA RATE MAX: %.1f", DEF(alphaRate[1]), kFloatField, 0.1f, -255.0f, 255.0f, kAsIs, nullptr},
    {"SIZE RATE MIN: %.1f", DEF(sizeRate[0]), kFloatField, 0.1f, -100.0f, 100.0f, kAsIs, nullptr},
    {"SIZE RATE MAX: %.1f", DEF(sizeRate[1]), kFloatField, 0.1f, -100.0f, 100.0f, kAsIs, nullptr},
    {"XFORM TYPE: %s", DEF(transformType), kToggleField, 1.0f, 0.0f, 1.0f, kAsIs, xformTypeStrings},
    {"RESPAWN PARTICLES: %s", DEF(respawn), kToggleField, 1.0f, 0.0f, 1.0f, kAsIs, boolStrings},
    {"ALPHA DEATH: %s", DEF(alphaDeath), kToggleField, 1.0f, 0.0f, 1.0f, kAsIs, boolStrings},
    {"INITIAL ROTATION MIN: %.1f", DEF(initialRotation[0]), kRotationField, 1.0f, 0.0f, 0.0f, kAsIs, nullptr},
    {"INITIAL ROTATION MAX: %.1f", DEF(initialRotation[1]), kRotationField, 1.0f, 0.0f, 0.0f, kAsIs, nullptr},
    {"CHANGE IN ROTATION MIN: %.1f", DEF(rotationChange[0]), kRotationField, 1.0f, 0.0f, 0.0f, kAsIs,
     nullptr},
    {"CHANGE IN ROTATION MAX: %.1f", DEF(rotationChange[1]), kRotationField, 1.0f, 0.0f, 0.0f, kAsIs,
     nullptr},
};
constexpr EditorField kMovement[] = {
    {"GRAVITY: %.2f", DEF(gravity), kFloatField, 0.01f, 0.0f, 100.0f, kPlusWhenPositive, nullptr},
    {"FRICTION IN X: %.2f", DEF(friction[0]), kFloatField, 0.01f, 0.0f, 100.0f, kPlusWhenPositive, nullptr},
    {"FRICTION IN Y: %.2f", DEF(friction[1]), kFloatField, 0.01f, 0.0f, 100.0f, kPlusWhenPositive, nullptr},
    {"FRICTION IN Z: %.2f", DEF(friction[2]), kFloatField, 0.01f, 0.0f, 100.0f, kPlusWhenPositive, nullptr},
};
// Makes two rows from one field: the minimum at the given element and the maximum 4 bytes, one
// float, after it. Element 2 thus gives the Y pair in elements 2 and 3. The axis must be a string
// literal, since it is joined to the rest of the format.
#define RANGE(field, axis, limit)                                                                            \
    {axis " MIN: %.2f", DEF(field), kFloatField, 0.01f, -limit, limit, kAwayFromZero, nullptr}, {            \
        axis " MAX: %.2f", kInDefinition, offsetof(ParticleSystemDefinition, field) + 4, kFloatField, 0.01f, \
            -limit, limit, kAwayFromZero, nullptr                                                            \
    }
// The three pairs cover elements 0 to 5 without a gap and start at element 0. ItemReset depends on
// this layout in all four range tables.
constexpr EditorField kInitAccel[] = {RANGE(initialAcceleration[0], "X ACCEL", 15.0f),
                                      RANGE(initialAcceleration[2], "Y ACCEL", 15.0f),
                                      RANGE(initialAcceleration[4], "Z ACCEL", 15.0f)};
// Velocities may reach 150 either way, ten times the limit for accelerations, with the same step
// of 0.01.
constexpr EditorField kInitVelocity[] = {RANGE(initialVelocity[0], "X VEL", 150.0f),
                                         RANGE(initialVelocity[2], "Y VEL", 150.0f),
                                         RANGE(initialVelocity[4], "Z VEL", 150.0f)};
constexpr EditorField kUpdateAccel[] = {RANGE(accelerationChange[0], "X ACCEL", 15.0f),
                                        RANGE(accelerationChange[2], "Y ACCEL", 15.0f),
                                        RANGE(accelerationChange[4], "Z ACCEL", 15.0f)};
constexpr EditorField kUpdateVelocity[] = {RANGE(velocityChange[0], "X VEL", 150.0f),
                                           RANGE(velocityChange[2], "Y VEL", 150.0f),
                                           RANGE(velocityChange[4], "Z VEL", 150.0f)};
#undef RANGE
#undef DEF

// Floats of this size are still under 0.01 apart, so the 0.1 step of the coordinate rows keeps
// working up to the limit.
constexpr float kFar = 99000.0f;
// Takes an element number and turns it into bytes, so element 3 lies at offset 12. The meaning of
// an element depends on the shape: element 3 is BACK for a box, RADIUS for a sphere and HEIGHT for
// a cylinder.
#define COORD(label, i, minimum) \
    { label ": %.1f", kInDomain, (i) * sizeof(float), kFloatField, 0.1f, minimum, kFar, kAsIs, nullptr }
constexpr EditorField kBox[] = {COORD("LEFT", 0, -kFar), COORD("RIGHT", 1, -kFar), COORD("FRONT", 2, -kFar),
                                COORD("BACK", 3, -kFar), COORD("TOP", 4, -kFar),   COORD("BOTTOM", 5, -kFar)};
// Shares its first four elements with the box, but has a single Z in element 4 where the box has
// TOP.
constexpr EditorField kRect[] = {COORD("LEFT", 0, -kFar), COORD("RIGHT", 1, -kFar), COORD("FRONT", 2, -kFar),
                                 COORD("BACK", 3, -kFar), COORD("Z", 4, -kFar)};
constexpr EditorField kSphere[] = {COORD("CENTER X", 0, -kFar), COORD("CENTER Y", 1, -kFar),
                                   COORD("CENTER Z", 2, -kFar), COORD("RADIUS", 3, 0.0f)};
// Height and radius start from 0, while the base may lie on either side of the origin.
constexpr EditorField kCylinder[] = {COORD("BASE X", 0, -kFar), COORD("BASE Y", 1, -kFar),
                                     COORD("BASE Z", 2, -kFar), COORD("HEIGHT", 3, 0.0f),
                                     COORD("RADIUS", 4, 0.0f)};
#undef COORD
// Offsets count from the start of one control point; FieldAddress adds the position of the chosen
// one.
#define POINT(label, field, minimum)                                                                  \
    {                                                                                                 \
        label ": %.1f", kInControlPoint, offsetof(DI_particleControlPoint, field), kFloatField, 0.1f, \
            minimum, kFar, kAsIs, nullptr                                                             \
    }
// RADIUS has to stay at index 3, because ItemRadius names that row directly and the menu leaves it
// out of its FieldItem entries.
constexpr EditorField kPoint[] = {POINT("CENTER X", x, -kFar), POINT("CENTER Y", y, -kFar),
                                  POINT("CENTER Z", z, -kFar), POINT("RADIUS", radius, 0.0f),
                                  POINT("STRENGTH", strength, -kFar)};
#undef POINT

int ItemBitmap(int action, char* text) {
    if (action == MENU_LABEL) {
        if (text) {
            // Shown counting from 1, though the stored index counts from 0.
            PrintString(text, kMenuLabelSize, "BITMAP NUM: %d", testOptions.testBitmap + 1);
        }
        return 1;
    }
    if (StepChoice(&testOptions.testBitmap, action, testOptions.testBitmapCount)) {
        // The definition holds a full resource id, the group above the low 16 bits and the index
        // in them, so it is rebuilt whenever StepChoice reports a change. Index 2 gives the
        // group's id shifted by 16 with 2 in the low part.
        testOptions.definition.bitmap = RSID_TEST_PARTICLE_BITMAPS << 16 | testOptions.testBitmap;
    }
    return 1;
}

// RESET VALUES of a range menu: its six fields, from the first one's
template <const EditorField* First>
int ItemReset(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "RESET VALUES");
    }
    if (action == MENU_SELECT) {
        // Takes the address of the first row and walks on over six adjacent befloats, without
        // looking at the other rows. It suits a table whose first row has the lowest offset and
        // whose six fields follow one another.
        befloat* field = reinterpret_cast<befloat*>(FieldAddress(*First));
        for (int i = 0; i < 6; ++i) {
            field[i] = 0.0f;
        }
    }
    return 1;
}

// This and the next three entries name the submenu they lead to and ParticleMovementMenu, the menu
// that lists them.
int ItemInitialAcceleration(int action, char* text) {
    return SubmenuEntry(action, text, "INITIAL ACCEL.", ParticleInitAccelMenu, ParticleMovementMenu);
}
int ItemInitialVelocity(int action, char* text) {
    return SubmenuEntry(action, text, "INITIAL VELOCITY", ParticleInitVelocityMenu, ParticleMovementMenu);
}
int ItemUpdateAcceleration(int action, char* text) {
    return SubmenuEntry(action, text, "CHANGE IN ACCEL.", ParticleUpdateAccelMenu, ParticleMovementMenu);
}
int ItemUpdateVelocity(int action, char* text) {
    return SubmenuEntry(action, text, "CHANGE IN VELOCITY", ParticleUpdateVelocityMenu, ParticleMovementMenu);
}

int ItemControlPointNum(int action, char* text) {
    // A reference to the shared number, so stepping it redirects the point rows, the radius entry
    // and the reset to another point.
    int& k = testOptions.controlPoint;
    if (action == MENU_LABEL) {
        if (text) {
            PrintString(text, kMenuLabelSize, "CONTROL POINT NUM: %d", k + 1);
        }
    } else if (action == MENU_NEXT || action == MENU_PREVIOUS) {
        k = Wrap(k, StepOf(action), kParticleControlPoints);
    }
    return 1;
}

// the radius entry keeps point k's indicator in step with it after every call
int ItemRadius(int action, char* text) {
    // The step is done first, so the checks below see the new radius. Label calls come through
    // here as well, which lets the indicator catch up with a radius changed by a reset or with a
    // newly chosen point.
    const int result = RunField(kPoint[3], action, text);
    // The same clamp as in FieldAddress, so the indicator handled is that of the point just
    // edited.
    const int k = std::clamp(testOptions.controlPoint, 0, 9);
    const float radius = testOptions.definition.controlPoints[k].radius;
    // Stepping from 0 to 0.1 adds the indicator; the present flag keeps later calls from adding
    // another for the same point.
    if (radius > 0.0f && !testOptions.controlPointPresent[k]) {
        AddParticleControlPointActor(k);
    } else if (radius <= 0.0f && testOptions.controlPointPresent[k] && testOptions.controlPointActor[k]) {
        // Reached when a radius comes down to 0, as from 0.1 by one step back, and just when there
        // is an actor to dispose of.
        DisposeActor(testOptions.controlPointActor[k]);
    }
    return result;
}

int ItemPointReset(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "RESET VALUES");
    }
    if (action == MENU_SELECT) {
        DI_particleControlPoint& c =
            testOptions.definition.controlPoints[std::clamp(testOptions.controlPoint, 0, 9)];
        // Clears the numbers and leaves the indicator alone; ItemRadius sees the zero radius on
        // its next call and handles the actor then.
        c.x = c.y = c.z = c.radius = c.strength = 0.0f;
    }
    return 1;
}

}  // namespace

// The bitmap entry comes first and has no table row, so a row's position in the menu is one more
// than its index.
MenuItem ParticlePropertiesMenu[] = {ItemBitmap,
                                     FieldItem<kProperties, 0>,
                                     FieldItem<kProperties, 1>,
                                     FieldItem<kProperties, 2>,
                                     FieldItem<kProperties, 3>,
                                     FieldItem<kProperties, 4>,
                                     FieldItem<kProperties, 5>,
                                     FieldItem<kProperties, 6>,
                                     FieldItem<kProperties, 7>,
                                     FieldItem<kProperties, 8>,
                                     FieldItem<kProperties, 9>,
                                     FieldItem<kProperties, 10>,
                                     FieldItem<kProperties, 11>,
                                     FieldItem<kProperties, 12>,
                                     FieldItem<kProperties, 13>,
                                     FieldItem<kProperties, 14>,
                                     FieldItem<kProperties, 15>,
                                     FieldItem<kProperties, 16>,
                                     nullptr};
MenuItem ParticleMovementMenu[] = {ItemInitialAcceleration, ItemInitialVelocity,     ItemUpdateAcceleration,
                                   ItemUpdateVelocity,      FieldItem<kMovement, 0>, FieldItem<kMovement, 1>,
                                   FieldItem<kMovement, 2>, FieldItem<kMovement, 3>, nullptr};
// The table's name serves twice: with an index for the six value entries, and alone as the pointer
// to the first row that ItemReset expects. It fits tables of six rows.
#define RANGE_MENU(table)                                                                   \
    {                                                                                       \
        FieldItem<table, 0>, FieldItem<table, 1>, FieldItem<table, 2>, FieldItem<table, 3>, \
            FieldItem<table, 4>, FieldItem<table, 5>, ItemReset<table>, nullptr             \
    }
MenuItem ParticleInitAccelMenu[] = RANGE_MENU(kInitAccel);
MenuItem ParticleInitVelocityMenu[] = RANGE_MENU(kInitVelocity);
MenuItem ParticleUpdateAccelMenu[] = RANGE_MENU(kUpdateAccel);
MenuItem ParticleUpdateVelocityMenu[] = RANGE_MENU(kUpdateVelocity);
#undef RANGE_MENU
// The four shape menus don't say whose coordinates they edit; the container flag settles that at
// each call.
MenuItem BoxDomainCoordsMenu[] = {FieldItem<kBox, 0>,
                                  FieldItem<kBox, 1>,
                                  FieldItem<kBox, 2>,
                                  FieldItem<kBox, 3>,
                                  FieldItem<kBox, 4>,
                                  FieldItem<kBox, 5>,
                                  nullptr};
MenuItem RectDomainCoordsMenu[] = {FieldItem<kRect, 0>, FieldItem<kRect, 1>, FieldItem<kRect, 2>,
                                   FieldItem<kRect, 3>, FieldItem<kRect, 4>, nullptr};
MenuItem SphereDomainCoordsMenu[] = {FieldItem<kSphere, 0>, FieldItem<kSphere, 1>, FieldItem<kSphere, 2>,
                                     FieldItem<kSphere, 3>, nullptr};
MenuItem CylinderDomainCoordsMenu[] = {FieldItem<kCylinder, 0>, FieldItem<kCylinder, 1>,
                                       FieldItem<kCylinder, 2>, FieldItem<kCylinder, 3>,
                                       FieldItem<kCylinder, 4>, nullptr};
// ItemRadius stands where row 3 would be, so that a radius change also updates the indicator.
MenuItem ParticleControlPointMenu[] = {
    ItemControlPointNum, FieldItem<kPoint, 0>, FieldItem<kPoint, 1>, FieldItem<kPoint, 2>,
    ItemRadius,          FieldItem<kPoint, 4>, ItemPointReset,       nullptr};
