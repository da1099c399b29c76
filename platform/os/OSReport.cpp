// platform/os/OSReport.cpp: the console's debug output.
#include <cstdio>
#include <string>

#include "platform/host/Report.h"
#include "platform/os/OS.h"

namespace {
bool enabled = false;
bool capturing = false;
std::string captured;
}  // namespace

namespace host {
void EnableReport(bool on) { enabled = on; }
bool ReportEnabled() { return enabled; }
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
const std::string& ReportCaptured() { return captured; }
}  // namespace host

void OSVReport(const char* format, va_list args) {
    if (!enabled && !capturing) {
        return;
    }
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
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
