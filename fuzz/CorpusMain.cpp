// fuzz/CorpusMain.cpp: runs a fuzz target over files and folders of files, for compilers without
// libFuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// 1 when the file was read and run
int RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        return 0;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        // a smoke run over a few fixed inputs
        const char* inputs[] = {"", "0", "-", "+-12,", "\"open", "3.25 x", "\xff\xfe\x00"};
        for (const char* in : inputs) {
            std::vector<uint8_t> bytes(in, in + __builtin_strlen(in));
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        }
        std::puts("fuzz smoke run: 7 inputs");
        return 0;
    }
    int run = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (!std::filesystem::is_directory(argv[i], error)) {
            if (!RunFile(argv[i])) {
                return 1;
            }
            ++run;
            continue;
        }
        // a corpus folder, in name order so that a run is repeatable
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            if (!RunFile(f)) {
                return 1;
            }
            ++run;
        }
    }
    std::printf("fuzz corpus run: %d inputs\n", run);
    return 0;
}
