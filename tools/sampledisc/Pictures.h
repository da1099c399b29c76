// tools/sampledisc/Pictures.h: pictures for the sample disc: an RGBA canvas, text set with FreeType, and
// the bitmap resource the engine loads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sampledisc {

struct Color {
    uint8_t r, g, b, a;
};

class Canvas {
public:
    Canvas(int width, int height, Color fill);
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<uint8_t>& Rgba() const { return rgba_; }

    void FillRect(int x, int y, int w, int h, Color c);
    void FillCircle(int cx, int cy, int radius, Color c);
    void Line(int x0, int y0, int x1, int y1, int thickness, Color c);
    // Sets UTF-8 text at pixel size size, wrapped to maxWidth, each line centred on cx, from the top y.
    // Returns the y below the last line.
    int Text(const std::string& utf8, int size, int cx, int y, int maxWidth, Color c);

private:
    void Blend(int x, int y, Color c, unsigned coverage);
    int width_, height_;
    std::vector<uint8_t> rgba_;
};

// The font the pictures' text is set in, once per run.
void SetPictureFont(const std::string& path);

// The bitmap resource (type 0x26) of a canvas: the 96-byte header and the pixels in texture format
// 5 (RGB5A3) or 6 (RGBA8).
std::vector<uint8_t> BitmapResource(const Canvas& canvas, int format);

}  // namespace sampledisc
