// scripting/ScreenPictures.cpp: a slot's screen pictures and the instructions that add, move, show,
// hide and remove them.
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "platform/os/OS.h"
#include "scripting/Dialogue.h"
#include "scripting/Instructions.h"

// Keeps one script slot's pictures in three parallel arrays, entries, shown and ids, filled
// without gaps from 0 to count - 1, so a change of order has to move all three together. Script
// instructions arrive in Instructions::Pictures, which turns their arguments into numbers and then
// calls Add, Remove or Clear, or edits the entry whose index Find returns. Draw walks the same
// arrays in order and passes over hidden pictures. Unused ids hold -1, because 0 would read as a
// picture id.
void ScreenPolyInstructions::Clear() {
    std::memset(entries, 0, sizeof entries);
    std::memset(shown, 0, sizeof shown);
    for (int& id : ids) {
        id = -1;
    }
    count = 0;
}

// Add does not look for duplicates, so one id can stand in the table twice; the lowest index wins,
// and Remove and the other operations reach the earlier copy first.
int ScreenPolyInstructions::Find(int id) const {
    for (int i = 0; i < count; ++i) {
        if (ids[i] == id) {
            return i;
        }
    }
    return -1;
}

int ScreenPolyInstructions::Add(int id, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                                int flags) {
    if (count >= kScreenPictures) {
        OSReport("Pictures: the table is full (%d), picture %d not added\n", kScreenPictures, id);
        return 0;
    }
    const int type = ResourceType(RSID(id));
    GC_bitmap* b = static_cast<GC_bitmap*>(ResourceHandle(RSID(id)));
    // The handle can be read as a bitmap once its type is one of these two, so the width and
    // height are taken after this test.
    if (!b || (type != kResourceTypeBitmap && type != kResourceTypeBitmapAlt)) {
        OSReport("Pictures: %d is no loaded picture, not added\n", id);
        return 0;
    }
    const int width = b->width, height = b->height;
    ScreenPolyObj& o = entries[count];
    // A size of -1 means the bitmap's own size, separately for the source part and the drawn area.
    // For a 64 by 32 bitmap, sw 16 with w -1 takes a source 16 wide and draws it 64 wide.
    o.poly = {b,
              sx,
              sy,
              sw == -1 ? width : sw,
              sh == -1 ? height : sh,
              x,
              y,
              w == -1 ? width : w,
              h == -1 ? height : h,
              flags};
    o.layer = kPictureLayer;
    shown[count] = 1;
    ids[count] = id;
    ++count;
    return 1;
}

void ScreenPolyInstructions::Remove(int id) {
    const int at = Find(id);
    if (at < 0) {
        return;
    }
    // Shifting the later entries down, instead of moving the last one into the gap, keeps the draw
    // order: removing b from a, b, c leaves a, c.
    for (int i = at; i + 1 < count; ++i) {
        entries[i] = entries[i + 1];
        shown[i] = shown[i + 1];
        ids[i] = ids[i + 1];
    }
    --count;
    // After the shift the old last row still holds a copy of its neighbour, so it is reset to the
    // unused state.
    entries[count] = {};
    shown[count] = 0;
    ids[count] = -1;
}

int ScreenPolyInstructions::Draw() const {
    for (int i = 0; i < count; ++i) {
        // a picture whose bitmap was released since it was added is not drawn
        if (shown[i] && ResourceHandle(RSID(ids[i])) == entries[i].poly.bitmap) {
            DrawScreenPolyEx(&entries[i].poly);
        }
    }
    return 1;
}

int Instructions::Pictures(eCommand type, char args[kScriptArgs][kScriptArgSize]) {
    const int pictureId = ToInt(args[0]);
    if (type == CMD_SCREENPOLYADD) {
        if (!screenPolys.Add(pictureId, ToInt(args[1]), ToInt(args[2]), ToInt(args[3]), ToInt(args[4]),
                             ToInt(args[5]), ToInt(args[6]), ToInt(args[7]), ToInt(args[8]),
                             ToInt(args[9]))) {
            OSReport("Script %d: picture %d cannot be added; the script ends\n", id, pictureId);
            return 0;
        }
        return 1;
    }
    if (type == CMD_SCREENPOLYREMOVEALL) {
        screenPolys.Clear();
        return 1;
    }
    if (type == CMD_SCREENPOLYREMOVE) {
        screenPolys.Remove(pictureId);
        return 1;
    }
    // every other operation passes over an id that no picture has
    const int at = screenPolys.Find(pictureId);
    if (at < 0) {
        return 1;
    }
    ScreenPolyObj& o = screenPolys.entries[at];
    switch (type) {
        case CMD_SCREENPOLYSHOW:
            screenPolys.shown[at] = 1;
            break;
        case CMD_SCREENPOLYHIDE:
            screenPolys.shown[at] = 0;
            break;
        case CMD_SCREENPOLYNEWPOSITION:
            o.poly.dx = ToInt(args[1]);
            o.poly.dy = ToInt(args[2]);
            break;
        case CMD_SCREENPOLYINCPOSITION:
            o.poly.dx += ToInt(args[1]);
            o.poly.dy += ToInt(args[2]);
            break;
        // A word that names no layer puts the picture back on kPictureLayer; it does not leave the
        // layer it had.
        case CMD_SCREENPOLYLAYER:
            o.layer = ToLayer(args[1], kPictureLayer);
            break;
        default:
            break;
    }
    return 1;
}
