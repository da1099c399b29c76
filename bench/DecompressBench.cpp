// bench/DecompressBench.cpp: LZ unpacking of picture, text and model data, beside memcpy of the same
// output in the same run.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/archive/Decompress.h"
#include "platform/os/ConsoleLib.h"
#include "platform/types/BigEndian.h"
#include "tools/rez/LzEncoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// a 512 x 512 RGBA8 picture in 4 x 4 tiles: a sky gradient, a flat floor and a few noisy sprites
Bytes Picture() {
    const int w = 512, h = 512;
    // 512 * 512 * 4 = 1,048,576 bytes, which the four loops fill exactly.
    Bytes b(size_t(w) * h * 4);
    size_t at = 0;
    // The tiles are stored one after another, so the 16 pixels of a tile are neighbours in memory:
    // pixel (4, 0) starts at byte 64, not at byte 16.
    for (int ty = 0; ty < h; ty += 4) {
        for (int tx = 0; tx < w; tx += 4) {
            for (int y = ty; y < ty + 4; ++y) {
                for (int x = tx; x < tx + 4; ++x) {
                    // The picture is split into 64-pixel cells, and those whose column and row add
                    // up to a multiple of 5 are sprites: 12 of the 64 cells.
                    bool sprite = (x / 64 + y / 64) % 5 == 0;
                    // Drawn for every pixel, also outside the sprites. Moving it into the branch
                    // would shift the random sequence and so change the sprites and the text made
                    // afterwards.
                    uint8_t noise = uint8_t(ConsoleRand() & 15);
                    uint8_t r = y < 300 ? uint8_t(80 + y / 4) : 120;
                    uint8_t g = y < 300 ? uint8_t(140 + y / 8) : 90;
                    uint8_t bl = y < 300 ? 230 : 60;
                    if (sprite) {
                        r = uint8_t(200 + noise);
                        g = uint8_t(150 + noise);
                        bl = uint8_t(40 + noise);
                    }
                    b[at++] = 0xFF;
                    b[at++] = r;
                    b[at++] = g;
                    b[at++] = bl;
                }
            }
        }
    }
    return b;
}

// dialogue-like text from a small vocabulary
Bytes Text() {
    const char* words[] = {"the",      "dog",   "hotel", "biscuit", "room",    "wants",  "to",
                           "play",     "with",  "a",     "brush",   "gadget",  "Bella",  "is",
                           "hungry",   "and",   "needs", "water",   "clean",   "please", "fix",
                           "workshop", "pound", "alley", "happy",   "chapter", "goal"};
    Bytes b;
    // The size is tested before a word is added, so the text ends at 1,048,576 bytes or a few
    // more.
    while (b.size() < 1 << 20) {
        const char* w = words[ConsoleRand() % (sizeof words / sizeof words[0])];
        b.insert(b.end(), w, w + std::strlen(w));
        b.push_back(ConsoleRand() % 12 == 0 ? '.' : ' ');
        if (ConsoleRand() % 20 == 0) {
            b.push_back('\n');
        }
    }
    return b;
}

// a model: big-endian float positions and normals of a bumpy grid, then 16-bit triangle indices
Bytes Model() {
    Bytes b;
    const int n = 128;
    auto put = [&](float f) {
        uint8_t v[4];
        uint32_t u;
        // The float's bits are copied unchanged and only their byte order is set, so the data is
        // the same on any host.
        std::memcpy(&u, &f, 4);
        WriteBE32(v, u);
        b.insert(b.end(), v, v + 4);
    };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            put(float(x) * 2.0f);
            put(float(y) * 2.0f);
            put(std::sin(float(x) * 0.1f) * std::cos(float(y) * 0.1f) * 8.0f);
        }
    }
    // Every normal is the same (0, 0, 1), which gives the packer one long repeating stretch
    // between the varied positions and the indices.
    for (int i = 0; i < n * n; ++i) {
        put(0.0f);
        put(0.0f);
        put(1.0f);
    }
    for (int y = 0; y + 1 < n; ++y) {
        for (int x = 0; x + 1 < n; ++x) {
            // Two triangles per grid cell, sharing a diagonal: the first cell gives 0, 1, 128 and
            // 1, 129, 128. The highest index is 128 * 128 - 1 = 16,383, which fits 16 bits.
            uint16_t q[6] = {uint16_t(y * n + x),           uint16_t(y * n + x + 1),
                             uint16_t((y + 1) * n + x),     uint16_t(y * n + x + 1),
                             uint16_t((y + 1) * n + x + 1), uint16_t((y + 1) * n + x)};
            for (uint16_t v : q) {
                b.push_back(uint8_t(v >> 8));
                b.push_back(uint8_t(v));
            }
        }
    }
    return b;
}

struct Case {
    Bytes plain;
    Bytes packed;
};

// All three inputs are made on the first call, from one seed and in a fixed order, so a filtered
// run measures the same bytes as a full one. The packing is done here, outside the timed loops.
const Case& Data(int which) {
    static Case cases[3];
    static bool made = false;
    if (!made) {
        ConsoleSrand(11);
        Bytes (*makers[3])() = {Picture, Text, Model};
        for (int i = 0; i < 3; ++i) {
            cases[i].plain = makers[i]();
            cases[i].packed = rez::LzCompress(cases[i].plain);
        }
        made = true;
    }
    return cases[which];
}

// Same order as the makers in Data, since one index selects both.
const char* kNames[] = {"picture", "text", "model"};

void BM_Decompress(benchmark::State& state) {
    const Case& c = Data(int(state.range(0)));
    Bytes out(c.plain.size());
    for (auto _ : state) {
        int ok = Decompress(c.packed.data(), uint32_t(c.packed.size()), out.data(), uint32_t(out.size()));
        benchmark::DoNotOptimize(ok);
        // Makes the compiler treat the output as used, so the writes are not optimised away.
        benchmark::ClobberMemory();
    }
    // Checked once after the loop, so the comparison costs no measured time; it sees the output of
    // the last iteration.
    if (out != c.plain) {
        state.SkipWithError("unpacked bytes differ");
    }
    // Counts unpacked bytes, which makes the rate directly comparable with the memcpy one.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    // Whole percent, rounded down: 300,000 bytes packed from 1,048,576 show as 28%.
    state.SetLabel(std::string(kNames[state.range(0)]) + ", packed to " +
                   std::to_string(c.packed.size() * 100 / c.plain.size()) + "%");
}

void BM_Memcpy(benchmark::State& state) {
    const Case& c = Data(int(state.range(0)));
    Bytes out(c.plain.size());
    for (auto _ : state) {
        std::memcpy(out.data(), c.plain.data(), out.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    state.SetLabel(kNames[state.range(0)]);
}

}  // namespace

// The range includes both ends: 0, 1 and 2 are the indices of the three inputs.
BENCHMARK(BM_Decompress)->DenseRange(0, 2);
BENCHMARK(BM_Memcpy)->DenseRange(0, 2);
