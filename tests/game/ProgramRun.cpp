// tests/game/ProgramRun.cpp: the run folders and file reading of the program tests.
#include "tests/game/ProgramRun.h"

#include <fstream>
#include <iterator>

#include <stdlib.h>

namespace fs = std::filesystem;

namespace programtest {

fs::path MakeRunFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        return {};
    }
    const fs::path dir = pattern;
    std::error_code error;
    fs::create_directories(dir / "nand", error);
    return error ? fs::path() : dir;
}

void RemoveRunFolder(const fs::path& dir) {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace programtest
