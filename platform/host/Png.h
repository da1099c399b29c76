// platform/host/Png.h: PNG pictures for screenshots and the tests' golden images; never called by the game.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Writes width x height pixels (R | G << 8 | B << 16 | A << 24, rows of stride pixels, top down).
// With alpha false the file holds RGB only. Returns false (and says why on stderr) on failure.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride, bool alpha);

// Reads any 8-bit PNG as RGBA pixels in the layout above. Returns false when the file is missing or
// not a PNG.
bool ReadPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height);

}  // namespace host
