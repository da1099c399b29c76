// tools/movie/MakeMovie.cpp: makemovie: writes a test movie of generated pictures and tones.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/movie/MovieWriter.h"

// Reads the layout from the arguments, keeping MovieLayout's defaults for those left out,
// generates and encodes the whole movie in memory, and writes it out, returning 2 for bad usage
// and 1 for failure.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: makemovie OUT FRAMES [WIDTH HEIGHT FPS CHANNELS TRACKS]\n"
                     "  writes a movie in the console's container; CHANNELS 0 makes it silent\n");
        return 2;
    }
    movie::MovieLayout layout;
    uint32_t frames = uint32_t(std::atoi(argv[2]));
    if (argc > 3)
        layout.width = uint32_t(std::atoi(argv[3]));
    if (argc > 4)
        layout.height = uint32_t(std::atoi(argv[4]));
    if (argc > 5)
        layout.frameRate = float(std::atof(argv[5]));
    if (argc > 6)
        layout.channels = uint32_t(std::atoi(argv[6]));
    if (argc > 7)
        layout.trackCount = uint32_t(std::atoi(argv[7]));
    std::string error;
    std::vector<uint8_t> bytes = movie::WriteMovie(layout, movie::GenerateFrames(layout, frames), &error);
    // An empty result is WriteMovie's failure signal; a frame count of 0 ends here too.
    if (bytes.empty()) {
        std::fprintf(stderr, "makemovie: %s\n", error.c_str());
        return 1;
    }
    FILE* f = std::fopen(argv[1], "wb");
    // Closing is checked as well, since buffered bytes may fail to reach the disk until then.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "makemovie: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
