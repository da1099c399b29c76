// platform/host/Options.cpp: the host options of a run.
#include "platform/host/Options.h"

#include <cstdlib>
#include <cstring>

namespace host {

namespace {

Options options;

// console language codes, in the console's order
const char* const kLanguageNames[] = {"japanese", "english", "german", "french",
                                      "spanish",  "italian", "dutch"};

bool ParseInt(const char* s, int* out) {
    if (!s || !*s) {
        return false;
    }
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (*end != '\0' || v < 0 || v > 100000000) {
        return false;
    }
    *out = int(v);
    return true;
}

}  // namespace

Options& GetOptions() {
    return options;
}

int LanguageFromName(const std::string& name) {
    for (int i = 0; i < int(sizeof kLanguageNames / sizeof kLanguageNames[0]); ++i) {
        if (name == kLanguageNames[i]) {
            return i;
        }
    }
    return -1;
}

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
        } else if (a == "--screenshot") {
            if (!value(&v))
                return false;
            const char* colon = std::strchr(v, ':');
            std::string frame = colon ? std::string(v, colon) : std::string();
            Screenshot s{};
            if (!colon || !ParseInt(frame.c_str(), &s.frame) || !colon[1]) {
                *error = std::string("--screenshot needs N:FILE, not '") + v + "'";
                return false;
            }
            s.file = colon + 1;
            o.screenshots.push_back(s);
        } else {
            *error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    if (o.headless && o.window) {
        *error = "--headless and --window exclude each other";
        return false;
    }
    if (o.screenshotEvery > 0 && o.screenshotDir.empty()) {
        *error = "--screenshot-every needs --screenshot-dir";
        return false;
    }
    if (!o.screenshotDir.empty() && o.screenshotEvery == 0) {
        *error = "--screenshot-dir needs --screenshot-every";
        return false;
    }
    options = o;
    return true;
}

}  // namespace host
