// platform/hbm/HBM.cpp: the host's HOME menu: three buttons on a panel, a pointer, and a 5 x 7 letter
// face drawn as quads, so that it needs nothing of the renderer's state but what the game sets.
#include "platform/hbm/HBM.h"

#include <cstring>

#include "platform/gx/GX.h"
#include "platform/hbm/SYN.h"
#include "platform/hbm/TPL.h"
#include "platform/os/OS.h"
#include "platform/os/OSFastCast.h"

namespace {

// Runs a small modal menu from one shared state record, which the creating, opening, stepping and
// drawing calls all read or change. HBMCreate must supply a record before HBMInit can open the
// menu; after that, HBMCalc is called each frame to move the pointer and settle a choice, and
// HBMDraw paints the same state. A choice closes the menu but stays readable until the next
// HBMCreate or HBMInit. Hit testing, drawing and the test helper take their rectangles from one
// button table, so they can't drift apart.
constexpr float kHalfWidth = 304.0f;
constexpr float kHalfHeight = 228.0f;
constexpr float kZ = -10.0f;

struct Box {
    float left, top, right, bottom;  // panel units, y up
};

// the layout is kept in whole panel units and turned into floats by the processor's fast casts, so
// the menu needs the quantisation registers its caller sets up
struct Button {
    int select;
    const char* label;
    s16 left, top, right, bottom;

    Box box() const { return {OSs16tof32(left), OSs16tof32(top), OSs16tof32(right), OSs16tof32(bottom)}; }
};

// HBMInit takes entry 0 as the button to start on, so CLOSE must stay first. The y axis points up,
// so top is the larger number. A new label may need new letters in kGlyphs.
const Button kButtons[] = {
    {HBM_SELECT_CLOSE, "CLOSE", -110, 120, 110, 60},
    {HBM_SELECT_MENU, "WII MENU", -250, -20, -30, -90},
    {HBM_SELECT_RESET, "RESET", 30, -20, 250, -90},
};

// The choice is held apart from the open flag because it is still asked for after the menu has
// closed.
struct Menu {
    const HBMDataInfo* info = nullptr;
    bool open = false;
    int selected = HBM_SELECT_NULL;
    float pointerX = 0.0f;
    float pointerY = 90.0f;
    BOOL adjust = FALSE;
    void* soundData = nullptr;
};
Menu menu;

// rows of five bits, the leftmost in bit 4
struct Glyph {
    char c;
    u8 rows[7];
};
// Holds just the letters the labels use. In T, 0x1F lights all five columns and 0x04 only the
// middle one.
const Glyph kGlyphs[] = {
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11}},
};

// The edges count as inside.
bool Inside(const Box& b, float x, float y) {
    return x >= b.left && x <= b.right && y <= b.top && y >= b.bottom;
}

void Quad(const Box& b, GXColor c) {
    GXBegin(GX_QUADS, GX_VTXFMT4, 4);
    GXPosition3f32(b.left, b.top, kZ);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(b.right, b.top, kZ);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(b.right, b.bottom, kZ);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(b.left, b.bottom, kZ);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXEnd();
}

// corners clockwise on the screen, as the quads: the faces the renderer keeps with culling on
void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, GXColor c) {
    GXBegin(GX_TRIANGLES, GX_VTXFMT4, 3);
    GXPosition3f32(x0, y0, kZ);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(x1, y1, kZ);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXPosition3f32(x2, y2, kZ);
    GXColor4u8(c.r, c.g, c.b, c.a);
    GXEnd();
}

// a label centred on (x, y), each letter pixel a square of size units
void Label(const char* text, float x, float y, float size, GXColor c) {
    int n = int(std::strlen(text));
    // A letter takes five columns and a gap of one, and the last gap is dropped to keep the text
    // centred: CLOSE at size 3 is (5 * 6 - 1) * 3 = 87 units wide, so it starts 43.5 left of x.
    float left = x - (n * 6 - 1) * size / 2;
    float top = y + 7 * size / 2;
    for (int i = 0; i < n; ++i) {
        for (const Glyph& g : kGlyphs) {
            // A character without a glyph, such as the space in WII MENU, draws nothing but still
            // takes its six columns, since the position comes from i.
            if (g.c != text[i]) {
                continue;
            }
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (g.rows[row] & (0x10 >> col)) {
                        float px = left + (i * 6 + col) * size;
                        float py = top - row * size;
                        Quad({px, py, px + size, py - size}, c);
                    }
                }
            }
        }
    }
}

}  // namespace

void HBMCreate(const HBMDataInfo* info) {
    menu.info = info;
    menu.open = false;
    menu.selected = HBM_SELECT_NULL;
}

// The last choice is left in place, so HBMGetSelectBtnNum still reports it.
void HBMDelete() {
    menu.info = nullptr;
    menu.open = false;
}

void HBMInit() {
    // Without a record from HBMCreate the menu stays closed.
    menu.open = menu.info != nullptr;
    menu.selected = HBM_SELECT_NULL;
    const Box close = kButtons[0].box();
    menu.pointerX = (close.left + close.right) / 2;
    menu.pointerY = (close.top + close.bottom) / 2;
}

void HBMSetAdjustFlag(BOOL flag) {
    menu.adjust = flag;
}

int HBMCalc(const HBMControllerData* controllers) {
    if (!menu.open) {
        // A menu that is closed with no choice made reports CLOSE, so a caller waiting for
        // anything but HBM_SELECT_NULL doesn't wait for ever.
        return menu.selected == HBM_SELECT_NULL ? HBM_SELECT_CLOSE : menu.selected;
    }
    const KPADStatus* pad = controllers ? controllers->wiiCon[0].kpad : nullptr;
    if (!pad) {
        return HBM_SELECT_NULL;
    }
    // Without a valid reading the pointer keeps its last place, and A still acts there. The sign
    // of y is turned to make up positive: a reading of (0.5, -0.5) becomes (152, 114).
    if (pad->dpdValid > 0) {
        menu.pointerX = pad->pos.x * kHalfWidth;
        menu.pointerY = -pad->pos.y * kHalfHeight;
    }
    int choice = HBM_SELECT_NULL;
    // HOME and B come before A, so pressing them together closes the menu whatever the pointer is
    // on.
    if (pad->trig & (KPAD_BUTTON_HOME | KPAD_BUTTON_B)) {
        choice = HBM_SELECT_CLOSE;
    } else if (pad->trig & KPAD_BUTTON_A) {
        // A press of A outside the buttons leaves choice at null and the menu open.
        for (const Button& b : kButtons) {
            if (Inside(b.box(), menu.pointerX, menu.pointerY)) {
                choice = b.select;
            }
        }
    }
    if (choice != HBM_SELECT_NULL) {
        menu.selected = choice;
        menu.open = false;
    }
    return choice;
}

void HBMDraw() {
    if (!menu.open) {
        return;
    }
    // All shapes share the depth kZ, so they are drawn from back to front: backdrop, panel,
    // buttons, pointer.
    Quad({-kHalfWidth, kHalfHeight, kHalfWidth, -kHalfHeight}, {20, 24, 40, 255});
    Quad({-280.0f, 200.0f, 280.0f, -130.0f}, {60, 70, 110, 255});
    Label("HOME MENU", 0.0f, 165.0f, 4.0f, {255, 255, 255, 255});
    for (const Button& b : kButtons) {
        const Box box = b.box();
        bool over = Inside(box, menu.pointerX, menu.pointerY);
        Quad(box, over ? GXColor{120, 170, 240, 255} : GXColor{200, 200, 210, 255});
        Label(b.label, (box.left + box.right) / 2, (box.top + box.bottom) / 2, 3.0f, {30, 30, 50, 255});
    }
    // the pointer: an arrow with its tip on the pointed place, outlined so that it shows on white
    const float x = menu.pointerX, y = menu.pointerY;
    // Each dark shape goes down before the slightly smaller white one, which leaves a dark rim.
    // The tail comes after the head so that it joins it without a line between.
    Triangle(x - 3, y + 4, x + 20, y - 20, x - 3, y - 27, {20, 24, 40, 255});
    Triangle(x, y, x + 15, y - 17, x, y - 22, {255, 255, 255, 255});
    Quad({x + 3, y - 14, x + 9, y - 30}, {20, 24, 40, 255});
    Quad({x + 4, y - 15, x + 8, y - 28}, {255, 255, 255, 255});
}

int HBMGetSelectBtnNum() {
    return menu.selected;
}

BOOL HBMIsReassignedControllers() {
    return FALSE;
}

void HBMCreateSound(void* soundData, void*, u32) {
    menu.soundData = soundData;
}

void HBMUpdateSound() {}

void HBMDeleteSound() {
    menu.soundData = nullptr;
}

BOOL TPLBind(void* file) {
    if (!file) {
        return FALSE;
    }
    const u8* p = static_cast<const u8*>(file);
    // Built byte by byte, so the big-endian word reads the same on a host of either byte order.
    // The file must hold at least four bytes.
    u32 mark = u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3];
    return mark == TPL_VERSION_NUMBER;
}

void SYNInit() {}
void SEQInit() {}

namespace host {

bool HomeMenuOpen() {
    return menu.open;
}

void HomeMenuPointer(float* x, float* y) {
    *x = menu.pointerX;
    *y = menu.pointerY;
}

// Scales the centre from panel units to pixels and turns y downward: CLOSE, centred on (0, 90),
// gives x = 304 * 640 / 608 = 320 and y = 138 * 528 / 456, cut to 159. An unknown button leaves
// both outputs as they were.
void HomeMenuButtonPixel(int button, int* x, int* y) {
    for (const Button& b : kButtons) {
        if (b.select == button) {
            const Box box = b.box();
            float cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
            *x = int((cx + kHalfWidth) * 640.0f / (2 * kHalfWidth));
            *y = int((kHalfHeight - cy) * 528.0f / (2 * kHalfHeight));
        }
    }
}

}  // namespace host
