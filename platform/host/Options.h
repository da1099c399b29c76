// platform/host/Options.h: the host options of a run; the game itself has no command line.
#pragma once
#include <string>
#include <vector>

namespace host {

// a headless run without --frames presses the power button at this field (a minute of game time);
// --help says the same number
constexpr int kDefaultHeadlessFrames = 3000;

struct Screenshot {
    int frame;
    std::string file;
};

struct Options {
    std::string discDir;                  // --disc DIR: the folder read as the disc
    std::string nandDir;                  // --nand DIR: the folder kept as the flash store
    int language = 1;                     // --language NAME: the console language code (1 English)
    bool headless = false;                // --headless
    bool window = false;                  // --window
    int frames = -1;                      // --frames N (>= 1): power is pressed at field N; -1 none
    std::string inputFile;                // --input FILE: remote input replay
    std::vector<Screenshot> screenshots;  // --screenshot N:FILE.png (repeatable)
    int screenshotEvery = 0;              // --screenshot-every K (>= 1, with --screenshot-dir); 0 none
    std::string screenshotDir;            // --screenshot-dir DIR
    std::string wavFile;                  // --wav FILE
    bool debugLog = false;                // --debug-log: OSReport to stderr
    bool help = false;                    // --help
};

// The options of this run (defaults until ParseOptions is called).
Options& GetOptions();

// Parses argv into GetOptions(). Returns true on success; on a bad option returns false with a
// one-line message in *error.
bool ParseOptions(int argc, char** argv, std::string* error);

// The option list printed by --help.
const char* OptionsHelp();

// The console language names accepted by --language, in the console's language order.
int LanguageFromName(const std::string& name);  // -1 when unknown

}  // namespace host
