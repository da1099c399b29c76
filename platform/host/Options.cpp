// platform/host/Options.cpp: the host options of a run.
#include "platform/host/Options.h"

#include <cstdlib>
#include <cstring>

#include "platform/dvd/DVD.h"

namespace host {

namespace {

// Turns a command line into one Options value that the rest of the host reads through
// GetOptions(). ParseOptions walks argv once, fills a local copy and assigns it to the shared
// object only after every option and the checks between options have passed, so a bad command line
// leaves the earlier options as they were. The small parsers above it turn numbers, names and
// colon-separated fault descriptions into fields and report failure as false; ParseOptions words
// the message. Nothing here locks, so parsing belongs before other threads read the options.
Options options;

// console language codes, in the console's order
const char* const kLanguageNames[] = {"japanese", "english", "german", "french",
                                      "spanish",  "italian", "dutch"};

// Accepts a whole decimal number from 0 to 100000000 and leaves *out alone on failure. Negative
// input is refused, so the -1 that several options use for "none" cannot be typed in.
bool ParseInt(const char* s, int* out) {
    if (!s || !*s) {
        return false;
    }
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    // The end check refuses trailing text, as in "12x", and text without digits, where strtol
    // stops at the start. A number too large for long comes back as LONG_MAX, which the upper
    // limit refuses, so errno need not be read.
    if (*end != '\0' || v < 0 || v > 100000000) {
        return false;
    }
    *out = int(v);
    return true;
}

// One word of the command line and its code, held as int so that the same lookup serves drive
// states and enum values.
struct Named {
    const char* name;
    int value;
};

// the drive states --disc-fault names
const Named kDriveStatusNames[] = {{"cover-open", DVD_STATE_COVER_OPEN},
                                   {"no-disc", DVD_STATE_NO_DISK},
                                   {"wrong-disc", DVD_STATE_WRONG_DISK},
                                   {"retry", DVD_STATE_RETRY},
                                   {"fatal", DVD_STATE_FATAL_ERROR}};

// These words are repeated by hand in the help text and in the --flash-fault message of
// ParseOptions; a new kind has to be added there too.
const Named kFlashFaultNames[] = {{"write-error", int(FlashFaultKind::kWriteError)},
                                  {"short-transfer", int(FlashFaultKind::kShortTransfer)},
                                  {"power-cut", int(FlashFaultKind::kPowerCut)}};

// The table's length is deduced from the array, so a table can grow without a count to keep in
// step. The match is exact and case counts; *out is written only on a match.
template <size_t N>
bool FindNamed(const Named (&table)[N], const std::string& name, int* out) {
    for (const Named& n : table) {
        if (name == n.name) {
            *out = n.value;
            return true;
        }
    }
    return false;
}

// "a:b:c" split at its colons; a FILE part holds none
std::vector<std::string> SplitAtColons(const std::string& s) {
    std::vector<std::string> parts;
    size_t from = 0;
    // Empty parts are kept: "5::retry:3" gives "5", "", "retry" and "3", so callers can rely on
    // the number of parts to check the form.
    for (size_t at; (at = s.find(':', from)) != std::string::npos; from = at + 1) {
        parts.push_back(s.substr(from, at - from));
    }
    // The rest after the last colon, or the whole text when there is none; the result therefore
    // has at least one part.
    parts.push_back(s.substr(from));
    return parts;
}

// Takes "10:map.bin@0-32:retry:5" apart into field 10, file "map.bin", bytes 0 up to 32, the retry
// state and 5 fields. Members are filled as they are read, so after false *out may be half written
// and must be dropped.
bool ParseDiscFault(const std::string& v, DiscFault* out) {
    const std::vector<std::string> p = SplitAtColons(v);
    if (p.size() != 4 || !ParseInt(p[0].c_str(), &out->field) || !ParseInt(p[3].c_str(), &out->fields) ||
        out->fields == 0) {
        return false;
    }
    // FILE@FROM-TO
    const size_t at = p[1].rfind('@');
    // Without an '@', at is npos and substr takes the whole part as the name. The last '@' is the
    // one that counts, so "a@b@0-32" names the file "a@b".
    out->file = p[1].substr(0, at);
    if (at != std::string::npos) {
        const std::string range = p[1].substr(at + 1);
        const size_t dash = range.find('-');
        char* end = nullptr;
        out->from = std::strtoll(range.c_str(), &end, 10);
        // The first number must end exactly at the dash: in "0-32" both are at index 1. The npos
        // test has to come first, as the pointer sum after it is only valid for a dash that was
        // found.
        if (dash == std::string::npos || end != range.c_str() + dash || dash == 0 || out->from < 0) {
            return false;
        }
        out->to = std::strtoll(range.c_str() + dash + 1, &end, 10);
        // "0-" converts nothing yet leaves end at the terminator, hence the size test. As TO is
        // not included, "16-16" would cover no byte and is refused.
        if (*end != '\0' || dash + 1 == range.size() || out->to <= out->from) {
            return false;
        }
    }
    // Checked after the range is cut off, so that both "5::retry:3" and "5:@0-4:retry:3" are
    // caught.
    if (out->file.empty()) {
        return false;
    }
    return FindNamed(kDriveStatusNames, p[2], &out->status);
}

bool ParseFlashFault(const std::string& v, FlashFault* out) {
    const std::vector<std::string> p = SplitAtColons(v);
    if (p.size() != 2 || !ParseInt(p[0].c_str(), &out->field)) {
        return false;
    }
    int kind = 0;
    if (!FindNamed(kFlashFaultNames, p[1], &kind)) {
        return false;
    }
    // The cast back is valid because the table's values were made from FlashFaultKind's own
    // enumerators.
    out->kind = FlashFaultKind(kind);
    return true;
}

}  // namespace

// Hands out the shared object itself, so changes by a caller are seen by all; a later successful
// ParseOptions replaces every member, while the reference stays valid.
Options& GetOptions() {
    return options;
}

// The index in the table is the language code, so "english" gives 1, the default in Options.
// Reordering the table would change the codes.
int LanguageFromName(const std::string& name) {
    for (int i = 0; i < int(sizeof kLanguageNames / sizeof kLanguageNames[0]); ++i) {
        if (name == kLanguageNames[i]) {
            return i;
        }
    }
    return -1;
}

// The 3000 fields and 64 threads are typed into the text, not taken from kDefaultHeadlessFrames
// and kMaxRenderThreads; change them together.
const char* OptionsHelp() {
    return "Usage: brindlemoor [options]\n"
           "  --disc DIR               the folder read as the game disc (default: the sample disc)\n"
           "  --nand DIR               the folder kept as the console's flash store, where the game\n"
           "                           saves (default: $XDG_DATA_HOME/brindlemoor, or else\n"
           "                           ~/.local/share/brindlemoor)\n"
           "  --language NAME          console language: english, german, french, spanish, italian,\n"
           "                           dutch or japanese (default english)\n"
           "  --headless               run without a window, on the virtual clock\n"
           "  --window                 run in a window\n"
           "  --frames N               press the power button at field N (N >= 1; a headless run\n"
           "                           without it stops at field 3000, a window runs until closed)\n"
           "  --input FILE             play the remote's input from a replay file\n"
           "  --screenshot N:FILE      write the frame presented at field N as a PNG (repeatable)\n"
           "  --screenshot-every K     write every K-th presented frame (K >= 1) ...\n"
           "  --screenshot-dir DIR     ... into this folder, made when missing\n"
           "  --wav FILE               write the sound output to a WAV file\n"
           "  --debug-log              show the console's debug output on stderr\n"
           "  --render-threads N       draw with N threads (1 to 64; 1 draws on the game's thread\n"
           "                           alone; default the machine's cores, up to 8)\n"
           "  --disc-fault F:FILE[@FROM-TO]:STATUS:N\n"
           "                           the first read from field F on of a disc file ending in FILE\n"
           "                           (touching its bytes FROM to TO, TO not included) finds the\n"
           "                           drive reporting STATUS (cover-open, no-disc, wrong-disc,\n"
           "                           retry or fatal) for N fields\n"
           "  --flash-fault F:KIND     from field F on the flash store fails: write-error (every\n"
           "                           write and its close), short-transfer (reads and writes come\n"
           "                           up short) or power-cut (the power goes at the next close that\n"
           "                           keeps written bytes; the store stops)\n"
           "  --help                   show this list\n"
           "Exit status: 0 an orderly end (power, the last field, the window closed, the system\n"
           "menu); 1 the game stopped at a failing step; 2 no archive could be opened on the disc;\n"
           "4 a reset could not start the game again; 64 a bad option, replay file or output;\n"
           "70 the console halted. A failure's cause is the last line on stderr.\n";
}

bool ParseOptions(int argc, char** argv, std::string* error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Fetches the option's value by advancing the loop's own i, so the loop does not take that
        // word for an option. The word is taken as it stands, even if it begins with dashes.
        auto value = [&](const char** out) {
            if (i + 1 >= argc) {
                *error = "option " + a + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--debug-log") {
            o.debugLog = true;
        } else if (a == "--disc") {
            if (!value(&v))
                return false;
            o.discDir = v;
        } else if (a == "--nand") {
            if (!value(&v))
                return false;
            o.nandDir = v;
        } else if (a == "--input") {
            if (!value(&v))
                return false;
            o.inputFile = v;
        } else if (a == "--wav") {
            if (!value(&v))
                return false;
            o.wavFile = v;
        } else if (a == "--screenshot-dir") {
            if (!value(&v))
                return false;
            o.screenshotDir = v;
        } else if (a == "--language") {
            if (!value(&v))
                return false;
            // An unknown name puts -1 only into the local copy, which is dropped on return.
            o.language = LanguageFromName(v);
            if (o.language < 0) {
                *error = std::string("unknown language '") + v + "'";
                return false;
            }
        } else if (a == "--frames" || a == "--screenshot-every") {
            if (!value(&v))
                return false;
            int n = 0;
            if (!ParseInt(v, &n)) {
                *error = "option " + a + " needs a whole number, not '" + v + "'";
                return false;
            }
            // a count of 0 would never be reached: the run would go on for ever
            if (n == 0) {
                *error = "option " + a + " needs a count of at least 1";
                return false;
            }
            (a == "--frames" ? o.frames : o.screenshotEvery) = n;
        } else if (a == "--render-threads") {
            if (!value(&v))
                return false;
            int n = 0;
            // 0 is refused because Options uses it for "not given", where the count follows the
            // cores.
            if (!ParseInt(v, &n) || n < 1 || n > kMaxRenderThreads) {
                *error = "option --render-threads needs a count of 1 to " +
                         std::to_string(kMaxRenderThreads) + ", not '" + v + "'";
                return false;
            }
            o.renderThreads = n;
        } else if (a == "--screenshot") {
            if (!value(&v))
                return false;
            // The split is at the first colon, so the path may hold more: "12:out:a.png" is field
            // 12 and file "out:a.png".
            const char* colon = std::strchr(v, ':');
            std::string frame = colon ? std::string(v, colon) : std::string();
            Screenshot s{};
            // The missing colon is tested first, which keeps colon[1] from being read through
            // null; that last test refuses "12:" with no file name.
            if (!colon || !ParseInt(frame.c_str(), &s.frame) || !colon[1]) {
                *error = std::string("--screenshot needs N:FILE, not '") + v + "'";
                return false;
            }
            s.file = colon + 1;
            o.screenshots.push_back(s);
        } else if (a == "--disc-fault") {
            if (!value(&v))
                return false;
            if (!ParseDiscFault(v, &o.discFault)) {
                *error =
                    std::string(
                        "--disc-fault needs FIELD:FILE[@FROM-TO]:STATUS:FIELDS with a status of cover-open, "
                        "no-disc, wrong-disc, retry or fatal and at least 1 field, not '") +
                    v + "'";
                return false;
            }
        } else if (a == "--flash-fault") {
            if (!value(&v))
                return false;
            if (!ParseFlashFault(v, &o.flashFault)) {
                *error = std::string(
                             "--flash-fault needs FIELD:KIND with a kind of write-error, "
                             "short-transfer or power-cut, not '") +
                         v + "'";
                return false;
            }
        } else {
            *error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    // Checks between options wait until the loop is over, since the options may come in any order.
    if (o.headless && o.window) {
        *error = "--headless and --window exclude each other";
        return false;
    }
    // 0 can stand for "not given" here because the loop refuses a typed 0.
    if (o.screenshotEvery > 0 && o.screenshotDir.empty()) {
        *error = "--screenshot-every needs --screenshot-dir";
        return false;
    }
    if (!o.screenshotDir.empty() && o.screenshotEvery == 0) {
        *error = "--screenshot-dir needs --screenshot-every";
        return false;
    }
    // The only write to the shared options, reached after all checks.
    options = o;
    return true;
}

}  // namespace host
