// platform/host/InputReplay.cpp: remote input replay files.
#include "platform/host/InputReplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace host {

namespace {

// Turns a text script into a list of input frames and deals them out one field at a time. Each
// line is cut into lower-case words, which are parsed into one frame and a repeat count; the
// Nunchuk and pointer settings carry over to the next line. Parsing builds a separate replay, and
// only a complete one is installed in the file's shared state. NextReplayFrame then walks that
// state with a line index and a field counter, which installing or clearing a replay sets back to
// the start.
constexpr int kMaxFieldsPerLine = 1000000;

// Names must be in lower case, because words are lowered before they are compared. Several names
// may share a bit, as "minus" and "-" do.
struct ButtonName {
    const char* name;
    u32 bit;
};
// the engine's bit layout
const ButtonName kButtons[] = {
    {"1", 0x0001}, {"2", 0x0002},    {"a", 0x0004},     {"minus", 0x0008}, {"-", 0x0008},
    {"c", 0x0010}, {"home", 0x0020}, {"z", 0x0040},     {"b", 0x0080},     {"plus", 0x0100},
    {"+", 0x0100}, {"left", 0x0800}, {"right", 0x1000}, {"up", 0x2000},    {"down", 0x4000},
};

InputReplay replay;
bool replayActive = false;
// The position of the next frame: the line it comes from and how many of that line's fields have
// been dealt already.
size_t replayLine = 0;
int replayField = 0;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return out;
}

// Takes the word only if all of it is a finite number, so "1.5x", "inf" and "nan" fail and leave
// *out alone. The empty word is refused first, since strtof would stop at its end at once and let
// it pass as 0.
bool ParseNumber(const std::string& word, float* out) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    float v = std::strtof(word.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) {
        return false;
    }
    *out = v;
    return true;
}

// the words of one line, comment removed
std::vector<std::string> Words(std::string_view line) {
    // A '#' starts a comment even inside a word: "a#b" leaves "a".
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        // The carriage return counts as a blank, so files with Windows line ends give the same
        // words.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(Lower(line.substr(start, i - start)));
        }
    }
    return words;
}

// Fills *line from the words; sticky holds what carries over from the line before. An empty string
// on success, else what is wrong.
std::string ParseLine(const std::vector<std::string>& w, RemoteFrame* sticky, ReplayLine* line) {
    // Starts from a fresh frame and copies in only what is sticky; buttons, stick, motion and
    // events must be repeated on each line that wants them.
    RemoteFrame f;
    f.nunchuk = sticky->nunchuk;
    f.pointerOn = sticky->pointerOn;
    f.pointerX = sticky->pointerX;
    f.pointerY = sticky->pointerY;
    bool countGiven = false;
    bool accGiven = false;
    line->fields = 1;
    for (size_t i = 0; i < w.size(); ++i) {
        const std::string& word = w[i];
        // Reads the n words after the current one as numbers and steps over them only if all are
        // good. Stepping over them keeps the 1 and 2 of "pointer 1 2" from being taken as buttons.
        auto numbers = [&](int n, float* out) {
            for (int k = 0; k < n; ++k) {
                if (i + 1 + k >= w.size() || !ParseNumber(w[i + 1 + k], &out[k])) {
                    return false;
                }
            }
            i += n;
            return true;
        };
        bool isButton = false;
        for (const ButtonName& b : kButtons) {
            if (word == b.name) {
                f.buttons |= b.bit;
                isButton = true;
            }
        }
        if (isButton) {
            continue;
        }
        // A bare "x", or one with other characters after it, is not a count and ends as an unknown
        // word.
        if (word.size() > 1 && word[0] == 'x' &&
            word.find_first_not_of("0123456789", 1) == std::string::npos) {
            // More than seven characters after the x go straight to a value past the limit, so
            // strtol never sees a number too long for it. "x1000000" has eight characters in all
            // and is still converted.
            long n = word.size() > 8 ? kMaxFieldsPerLine + 1 : std::strtol(word.c_str() + 1, nullptr, 10);
            if (countGiven) {
                return "the field count is given twice";
            }
            if (n < 1 || n > kMaxFieldsPerLine) {
                return "the field count '" + word + "' must lie within x1..x1000000";
            }
            line->fields = int(n);
            countGiven = true;
        } else if (word == "pointer") {
            float xy[2];
            // Switching the pointer off keeps its last x and y in the frame and in what carries
            // over.
            if (i + 1 < w.size() && w[i + 1] == "off") {
                f.pointerOn = false;
                ++i;
            } else if (numbers(2, xy)) {
                f.pointerOn = true;
                f.pointerX = xy[0];
                f.pointerY = xy[1];
            } else {
                return "'pointer' needs x and y in screen pixels, or 'off'";
            }
        } else if (word == "acc") {
            if (!numbers(3, f.acc)) {
                return "'acc' needs x, y and z in g";
            }
            accGiven = true;
        } else if (word == "stick") {
            float xy[2];
            if (!numbers(2, xy)) {
                return "'stick' needs x and y";
            }
            if (std::fabs(xy[0]) > 1 || std::fabs(xy[1]) > 1) {
                return "the stick's x and y must lie within -1..1";
            }
            f.stickX = xy[0];
            f.stickY = xy[1];
        } else if (word == "nunchuk") {
            if (i + 1 < w.size() && (w[i + 1] == "on" || w[i + 1] == "off")) {
                f.nunchuk = w[++i] == "on";
            } else {
                return "'nunchuk' needs 'on' or 'off'";
            }
        } else if (word == "shake") {
            f.shake = true;
        } else if (word == "twist") {
            f.twist = true;
        } else if (word == "wait") {
            // a field with nothing to say, for a line of its own
        } else if (word == "busy") {
            f.busy = true;
        } else if (word == "connect" || word == "disconnect") {
            RemoteFrame::Event e = word == "connect" ? RemoteFrame::kConnect : RemoteFrame::kDisconnect;
            // Repeating the same event is harmless; only the opposite one is refused.
            if (f.event != RemoteFrame::kNone && f.event != e) {
                return "'connect' and 'disconnect' on one line";
            }
            f.event = e;
        } else {
            return "unknown word '" + word +
                   "' (buttons: A B 1 2 plus minus home up down left right C Z; also wait, xN, pointer, acc, "
                   "stick, shake, twist, nunchuk, busy, connect, disconnect)";
        }
    }
    // These three words exclude each other, but one of them given twice counts once.
    if (int(accGiven) + int(f.shake) + int(f.twist) > 1) {
        return "only one of 'acc', 'shake' and 'twist' per line";
    }
    line->frame = f;
    // Reached only when the whole line is good, so a failed line changes nothing that carries
    // over.
    sticky->nunchuk = f.nunchuk;
    sticky->pointerOn = f.pointerOn;
    sticky->pointerX = f.pointerX;
    sticky->pointerY = f.pointerY;
    return "";
}

}  // namespace

// Stops at the first bad line and leaves *out untouched; *error then begins with the name and line
// number.
bool ParseInputReplay(std::string_view text, const std::string& name, InputReplay* out, std::string* error) {
    InputReplay parsed;
    parsed.name = name;
    RemoteFrame sticky;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++lineNumber;
        std::vector<std::string> words = Words(text.substr(pos, end - pos));
        pos = end + 1;
        if (words.empty()) {
            continue;
        }
        ReplayLine line{};
        line.lineNumber = lineNumber;
        std::string problem = ParseLine(words, &sticky, &line);
        if (!problem.empty()) {
            *error = name + ":" + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        parsed.lines.push_back(line);
    }
    *out = std::move(parsed);
    return true;
}

// On failure the replay already in use, if there is one, carries on from where it was.
bool LoadInputReplay(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read the input replay '" + path + "'";
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    InputReplay parsed;
    if (!ParseInputReplay(text.str(), path, &parsed, error)) {
        return false;
    }
    UseInputReplay(std::move(parsed));
    return true;
}

void UseInputReplay(InputReplay r) {
    replay = std::move(r);
    replayActive = true;
    replayLine = 0;
    replayField = 0;
}

void ClearInputReplay() {
    replay = InputReplay{};
    replayActive = false;
    replayLine = 0;
    replayField = 0;
}

// Stays true after the last frame has been dealt; the end shows only in NextReplayFrame returning
// false.
bool InputReplayActive() {
    return replayActive;
}
const std::string& InputReplayName() {
    return replay.name;
}

bool NextReplayFrame(RemoteFrame* out) {
    if (!replayActive || replayLine >= replay.lines.size()) {
        return false;
    }
    const ReplayLine& line = replay.lines[replayLine];
    *out = line.frame;
    // An event belongs to the first field of its line: "connect x3" gives one frame with the event
    // and two with none.
    if (replayField > 0) {
        out->event = RemoteFrame::kNone;
    }
    // With "x3" the counter goes 1, 2, 3, and at 3 the next line begins from field 0. A line
    // without a count has one field and is left at once.
    if (++replayField >= line.fields) {
        ++replayLine;
        replayField = 0;
    }
    return true;
}

}  // namespace host
