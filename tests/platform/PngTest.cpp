// PNG pictures: the writer threads keep every picture exactly, report the written ones in the order
// they were handed over, and leave a failed one out.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/Png.h"

namespace {

TEST(Png, PicturesWrittenLaterAreExactAndReportedInOrder) {
    const int w = 64, h = 40, stride = 70;
    std::vector<uint32_t> pixels(size_t(stride) * h);
    uint32_t seed = 1;
    for (uint32_t& p : pixels) {
        seed = seed * 1664525u + 1013904223u;
        // noise beside flat runs: both kinds of rows a screen holds
        p = ((&p - pixels.data()) % 3 ? seed >> 8 : 0x336699u) | 0xFF000000u;
    }
    const std::string dir = testing::TempDir();
    const std::vector<std::string> files = {dir + "/png-a.png", dir + "/missing-folder/png-b.png",
                                            dir + "/png-c.png"};
    host::WrittenPngs();
    for (const std::string& f : files) {
        std::remove(f.c_str());
        host::WritePngLater(f, pixels.data(), w, h, stride);
    }
    host::FinishPngWrites();
    EXPECT_EQ(host::WrittenPngs(), (std::vector<std::string>{files[0], files[2]}))
        << "the written pictures, in order; the one that could not be made is left out";
    EXPECT_TRUE(host::WrittenPngs().empty()) << "each is reported once";
    for (const std::string& f : {files[0], files[2]}) {
        SCOPED_TRACE(f);
        std::vector<uint32_t> read;
        int rw = 0, rh = 0;
        ASSERT_TRUE(host::ReadPng(f, &read, &rw, &rh));
        ASSERT_EQ(rw, w);
        ASSERT_EQ(rh, h);
        int differ = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                differ += read[size_t(y) * w + x] != pixels[size_t(y) * stride + x];
        }
        EXPECT_EQ(differ, 0) << "pixels changed on the way through the file";
        std::remove(f.c_str());
    }
}

}  // namespace
