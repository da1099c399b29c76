// platform/host/Report.h: where the console's debug output goes; never called by the game.
#pragma once
#include <string>

namespace host {

void EnableReport(bool on);  // OSReport to stderr (the --debug-log option)
bool ReportEnabled();

// The last lines of the debug output are kept, shown or not, so that the program can name the cause
// of a failure. ReportMark is the count of lines so far; ReportedCause is the first line after a mark
// that came in the same field as the last line, "" when there is none (or it is no longer kept).
unsigned ReportMark();
std::string ReportedCause(unsigned mark);

// Tests: every OSReport line is also appended here while capturing, whether or not output is on.
void StartReportCapture();
std::string StopReportCapture();
const std::string& ReportCaptured();

}  // namespace host
