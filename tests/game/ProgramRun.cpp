// tests/game/ProgramRun.cpp: the run folders, file reading and screenshot comparison of the program tests.
#include "tests/game/ProgramRun.h"

#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/host/Png.h"
#include "tests/fixtures/Golden.h"

namespace fs = std::filesystem;

namespace programtest {

fs::path MakeRunFolder(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the generated name over the six X's in place, so pattern must be writable and
    // holds the real path afterwards.
    if (!mkdtemp(pattern.data())) {
        return {};
    }
    const fs::path dir = pattern;
    std::error_code error;
    fs::create_directories(dir / "nand", error);
    return error ? fs::path() : dir;
}

void RemoveRunFolder(const fs::path& dir) {
    // With an error code passed, remove_all reports failure through it instead of throwing into a
    // test's tear-down.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that did not open yields no characters, hence the empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double DifferentPixels(const std::string& shot, const std::string& golden) {
    std::vector<uint32_t> a, b;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    // The sizes must agree first, because the comparison below takes one length, a.size(), for
    // both buffers.
    if (!host::ReadPng(shot, &a, &aw, &ah) || !host::ReadPng(golden, &b, &bw, &bh) || aw != bw || ah != bh) {
        return 1.0;
    }
    return double(fixtures::ComparePixels(a.data(), b.data(), a.size(), 12).pixels) / double(a.size());
}

void ExpectInOrder(const std::string& output, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: \"" << line << "\"\n" << output;
        // The search resumes past the match: a 5-character line found at 10 moves it to 15, so a
        // line listed twice must appear twice.
        at = found + line.size();
    }
}

}  // namespace programtest
