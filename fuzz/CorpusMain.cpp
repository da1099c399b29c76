// fuzz/CorpusMain.cpp: runs a fuzz target over files, for compilers without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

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
    for (int i = 1; i < argc; ++i) {
        FILE* f = std::fopen(argv[i], "rb");
        if (!f) {
            std::fprintf(stderr, "cannot open %s\n", argv[i]);
            return 1;
        }
        std::vector<uint8_t> bytes;
        int c;
        while ((c = std::fgetc(f)) != EOF) {
            bytes.push_back(uint8_t(c));
        }
        std::fclose(f);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
}
