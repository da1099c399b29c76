// platform/host/Png.h: PNG pictures for screenshots and the tests' golden images; never called by the game.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Writes width x height pixels (R | G << 8 | B << 16 | A << 24, rows of stride pixels, top down).
// With alpha false the file holds RGB only. Returns false (and says why on stderr) on failure.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride, bool alpha);

// Hands a picture (as WritePng takes it, RGB only) to the writer threads, which start at the first
// call: the pixels are copied before this returns. Waits only while the writers are several pictures
// behind. A failure is said on stderr by the writer.
void WritePngLater(const std::string& path, const uint32_t* pixels, int width, int height, int stride);

// The paths of the pictures handed to WritePngLater that are now on disk, each once, in the order they
// were handed over (a later one waits behind an earlier one still being written; failed ones are left
// out).
std::vector<std::string> WrittenPngs();

// Waits until every picture handed to WritePngLater is written or has failed (they are on disk at
// the program's end in any case).
void FinishPngWrites();

// Reads any 8-bit PNG as RGBA pixels in the layout above, after the pictures still being written
// (so that a screenshot can be read back at once). Returns false when the file is missing or not a PNG.
bool ReadPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height);

}  // namespace host
