// platform/host/Options.h: the host options of a run; the game itself has no command line.
#pragma once
#include <string>
#include <vector>

namespace host {

// a headless run without --frames presses the power button at this field (a minute of game time);
// --help says the same number
constexpr int kDefaultHeadlessFrames = 3000;

// the most threads --render-threads takes
constexpr int kMaxRenderThreads = 64;

struct Screenshot {
    int frame;
    std::string file;
};

// --disc-fault FIELD:FILE[@FROM-TO]:STATUS:FIELDS: the first read of a disc file whose path ends in
// FILE (and that touches its bytes FROM to TO, when given) queued at or after field FIELD finds the
// drive reporting STATUS (a drive state) for FIELDS fields
struct DiscFault {
    int field = -1;  // -1: none
    std::string file;
    long long from = 0;  // the bytes a read must touch, TO not included
    long long to = -1;   // -1: the file's end
    int status = 0;
    int fields = 0;
};

// --flash-fault FIELD:KIND: from field FIELD on, the flash store has the fault KIND
enum class FlashFaultKind { kNone, kWriteError, kShortTransfer, kPowerCut };
struct FlashFault {
    int field = -1;  // -1: none
    FlashFaultKind kind = FlashFaultKind::kNone;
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
    int renderThreads = 0;                // --render-threads N (1..kMaxRenderThreads); 0 the cores up to 8
    DiscFault discFault;                  // --disc-fault FIELD:FILE:STATUS:FIELDS
    FlashFault flashFault;                // --flash-fault FIELD:KIND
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
