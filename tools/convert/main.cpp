// tools/convert/main.cpp: the converters on the command line.
//   convert picture IN.png OUT.bin [FORMAT [MIPLEVELS]]   a bitmap resource (FORMAT: the texture code, 6
//   RGBA8) convert fonts DIR                                     the sample fonts as DIR/<id>.bin
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/convert/BitmapConvert.h"
#include "tools/convert/SampleFonts.h"

namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        throw std::runtime_error("cannot write " + path);
    }
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "picture" && argc >= 4) {
            convert::BitmapOptions options;
            if (argc > 4) {
                options.format = static_cast<GXTexFmt>(std::atoi(argv[4]));
            }
            if (argc > 5) {
                options.mipLevels = std::atoi(argv[5]);
            }
            WriteFile(argv[3], convert::BitmapResource(convert::LoadPicture(argv[2]), options));
            return 0;
        }
        if (command == "fonts" && argc == 3) {
            for (const convert::SampleResource& r : convert::SampleFontResources()) {
                WriteFile(std::string(argv[2]) + "/" + std::to_string(r.id) + ".bin", r.bytes);
            }
            return 0;
        }
        std::fprintf(stderr,
                     "usage: convert picture IN.png OUT.bin [FORMAT [MIPLEVELS]] | convert fonts DIR\n");
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "convert: %s\n", e.what());
        return 1;
    }
}
