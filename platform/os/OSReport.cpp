// platform/os/OSReport.cpp: the console's debug output.
#include <cstdio>
#include <string>

#include "platform/host/Presenter.h"
#include "platform/host/Report.h"
#include "platform/os/OS.h"

namespace {

// Formats every line once in OSVReport, which stores it in a ring of recent lines and then, as the
// two flags allow, appends it to the capture and prints it on stderr. Lines reach the ring even
// with output off, so ReportedCause can name a cause afterwards: take ReportMark first, run the
// work, then ask with that mark.
bool enabled = false;
bool capturing = false;
std::string captured;

// the last lines, shown or not, with the field each came in
constexpr unsigned kKeptLines = 64;
struct KeptLine {
    uint32_t field;
    std::string text;
};
KeptLine kept[kKeptLines];
unsigned lineCount = 0;

void Keep(const char* line) {
    KeptLine& k = kept[lineCount % kKeptLines];
    k.field = host::FieldsPresented();
    k.text = line;
    // Stripping the newlines turns a bare "\n" into an empty text, which ReportedCause passes
    // over.
    while (!k.text.empty() && k.text.back() == '\n') {
        k.text.pop_back();
    }
    ++lineCount;
}

}  // namespace

namespace host {
void EnableReport(bool on) {
    enabled = on;
}
bool ReportEnabled() {
    return enabled;
}
void StartReportCapture() {
    captured.clear();
    capturing = true;
}
std::string StopReportCapture() {
    capturing = false;
    std::string out;
    out.swap(captured);
    return out;
}
const std::string& ReportCaptured() {
    return captured;
}

unsigned ReportMark() {
    return lineCount;
}

std::string ReportedCause(unsigned mark) {
    if (lineCount == 0 || mark >= lineCount) {
        return std::string();
    }
    const uint32_t field = kept[(lineCount - 1) % kKeptLines].field;
    // After 100 lines the ring holds numbers 36 to 99, so a mark of 10 starts the search at 36.
    const unsigned oldest = lineCount > kKeptLines ? lineCount - kKeptLines : 0;
    for (unsigned i = mark > oldest ? mark : oldest; i < lineCount; ++i) {
        const KeptLine& k = kept[i % kKeptLines];
        if (k.field == field && !k.text.empty()) {
            return k.text;
        }
    }
    return std::string();
}
}  // namespace host

void OSVReport(const char* format, va_list args) {
    char line[1024];
    // Longer text is cut to 1023 characters.
    std::vsnprintf(line, sizeof line, format, args);
    Keep(line);
    if (capturing) {
        captured += line;
    }
    if (enabled) {
        std::fputs(line, stderr);
    }
}

void OSReport(const char* format, ...) {
    va_list args;
    va_start(args, format);
    OSVReport(format, args);
    va_end(args);
}
