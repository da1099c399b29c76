// platform/host/Retrace.h: the interrupt-context work the host delivers inside VIWaitForRetrace.
#pragma once

namespace host {

// The fixed order in which deferred console work runs on the main thread at each retrace wait.
enum class RetraceStage {
    AudioFrames,       // the four 5 ms audio frames of the field
    SpeakerAlarms,     // the remote-speaker alarms that fell in the field
    DiscCompletions,   // disc-read completions
    FlashCompletions,  // save-call completions
    ResetPower,        // reset and power presses
    Input,             // remote sampling
    PostRetrace,       // the game's post-retrace callback
    Count
};

using RetraceHandler = void (*)();

// Each console library installs its handler once; nullptr removes it.
void SetRetraceHandler(RetraceStage stage, RetraceHandler handler);

// Runs every installed handler in stage order (called by VIWaitForRetrace).
void RunRetraceWork();

// Ranges flushed from the data cache: the renderer drops decoded textures over them.
using FlushListener = void (*)(const void* start, unsigned bytes);
void AddFlushListener(FlushListener listener);
void NotifyFlush(const void* start, unsigned bytes);

}  // namespace host
