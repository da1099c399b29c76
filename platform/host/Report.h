// platform/host/Report.h: where the console's debug output goes; never called by the game.
#pragma once
#include <string>

namespace host {

void EnableReport(bool on);  // OSReport to stderr (the --debug-log option)
bool ReportEnabled();

// Tests: every OSReport line is also appended here while capturing, whether or not output is on.
void StartReportCapture();
std::string StopReportCapture();
const std::string& ReportCaptured();

}  // namespace host
