// platform/host/Png.cpp: PNG reading and writing with libpng.
#include "platform/host/Png.h"

#include <cstdio>

#include <png.h>

namespace host {

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
              bool alpha) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> rows(size_t(width) * height * (alpha ? 4 : 3));
    uint8_t* out = rows.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t c = pixels[size_t(y) * stride + x];
            *out++ = uint8_t(c);
            *out++ = uint8_t(c >> 8);
            *out++ = uint8_t(c >> 16);
            if (alpha)
                *out++ = uint8_t(c >> 24);
        }
    }
    if (!png_image_write_to_file(&image, path.c_str(), 0, rows.data(), 0, nullptr)) {
        std::fprintf(stderr, "host: cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    pixels->assign(size_t(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // the bytes were read as R G B A, which is the pixel layout on a little-endian host
    *width = int(image.width);
    *height = int(image.height);
    return true;
}

}  // namespace host
