// platform/dvd/DVDHost.h: the drive's fault switches and read recording for tests; never called by
// the game.
#pragma once
#include <string>
#include <vector>

#include "platform/types/Types.h"

namespace host {

// Forgets queued reads, open files, faults, the status script and the recording (tests).
void ResetDrive();

// The disc folder in use: the --disc option, else the sample disc the build makes.
std::string DiscRoot();

// The drive reports the first status of the list at once and the next one at each retrace wait
// (cover open, no disc, wrong disc, retry, fatal, busy or idle); after the last one it runs normally
// again. While the scripted status is neither idle nor busy, reads stay in the drive.
void ScriptDriveStatus(const std::vector<s32>& statuses);

// The next count drive reads fail with DVD_RESULT_FATAL_ERROR and write nothing.
void FailNextDiscReads(int count);

// Each read waits this many further retraces before the one that completes it (0: the next retrace).
void SetDiscReadLatency(int retraces);

struct DiscRead {
    std::string path;  // as opened
    u32 offset;
    u32 length;
    uintptr_t address;
};
void StartDiscReadRecording();  // clears the recording and starts it
const std::vector<DiscRead>& RecordedDiscReads();

}  // namespace host
