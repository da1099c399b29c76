// tests/game/ProgramRun.h: what the tests that run the program share: a folder of each test's own
// (its flash store in nand/) under the temporary folder, and a file read whole.
#pragma once
#include <filesystem>
#include <string>

namespace programtest {

// A new folder named prefix-XXXXXX with an empty nand/ inside; an empty path when it cannot be made.
std::filesystem::path MakeRunFolder(const std::string& prefix);
// The folder and all it holds; nothing when it is already gone.
void RemoveRunFolder(const std::filesystem::path& dir);
// The file's bytes, "" when it cannot be read.
std::string ReadText(const std::filesystem::path& path);

}  // namespace programtest
