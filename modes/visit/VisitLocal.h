// modes/visit/VisitLocal.h: small helpers the visit modes share.
#pragma once
#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/screen/Screen.h"

namespace visit {

// The picture at its own size at (x, y); no bitmap when it is not loaded.
inline ScreenPolyData Picture(int rsid, int x = 0, int y = 0) {
    ScreenPolyData q{};
    q.bitmap = static_cast<GC_bitmap*>(ResourceHandle(RSID(rsid)));
    if (q.bitmap) {
        q.sw = q.dw = q.bitmap->width;
        q.sh = q.dh = q.bitmap->height;
    }
    q.dx = x;
    q.dy = y;
    return q;
}

inline void Draw(const ScreenPolyData& q) {
    if (q.bitmap) {
        DrawScreenPolyEx(&q);
    }
}

}  // namespace visit
