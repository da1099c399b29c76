// tests/game/ProgramRun.h: what the tests that run the program share: a folder of each test's own
// (its flash store in nand/) under the temporary folder, a file read whole, and a screenshot compared with
// its golden, and lines looked for in a run's debug output.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace programtest {

// A new folder named prefix-XXXXXX with an empty nand/ inside; an empty path when it cannot be made.
std::filesystem::path MakeRunFolder(const std::string& prefix);
// The folder and all it holds; nothing when it is already gone.
void RemoveRunFolder(const std::filesystem::path& dir);
// The file's bytes, "" when it cannot be read.
std::string ReadText(const std::filesystem::path& path);
// The share of pixels whose colour differs from the golden picture's by more than the tolerance; 1 when
// either cannot be read or their sizes differ.
double DifferentPixels(const std::string& shot, const std::string& golden);
// Each line is found in the debug output after the one before it (a test failure otherwise).
void ExpectInOrder(const std::string& output, const std::vector<std::string>& lines);

}  // namespace programtest
