// game/Startup.h: the console program's start-up and shut-down, the display language and the
// health-and-safety screen.
#pragma once
#include "engine/memory/Heap.h"

extern memHeap ramHeap2;  // every mode, goal and per-character record
// its descriptors are carved from the top of its block; what remains for blocks is the budget scaled
// for the host, while the table keeps its size
constexpr int kRamHeap2Descriptors = 512;
constexpr int kRamHeap2Bytes = 0x47000 * kHostPointerScale + kRamHeap2Descriptors * int(sizeof(memChunk_tag));

// The console's main: 1 after an orderly shut-down, 0 as soon as a start-up step fails.
int GameMain();

// gLanguage from the console's language setting (Dutch and Japanese show English). 1.
int GameSetDisplayedLanguage();
// The member of group 206 shown for a console language code.
int HealthAndSafetyMember(int consoleLanguage);

// Shows the health-and-safety picture: 25 frames of fade-in, a hold of at most duration ms (a newly
// pressed button other than HOME, C or Z ends it from its 50th frame on), 27 frames of fade-out.
// 1; 0 when the picture cannot be read or a frame fails. The power button ends it early.
int StrapScreen(int duration, int unused);

// The frames the last health-and-safety screen spent in each phase, and the retrace count at its
// hold's first frame.
struct StrapScreenFrames {
    int fadeIn;
    int hold;
    int fadeOut;
    unsigned holdStart;
};
StrapScreenFrames LastStrapScreenFrames();

// Whether start-up gave up waiting for the archive because the power button was pressed.
int ArchiveWaitAbandoned();

// The tested step at which the last GameMain gave up (in start-up, the screen loop or shut-down), as
// its debug output names it; null when it ran to its end.
const char* StartupFailedStep();
// Called after each tested step of GameMain that succeeded, so that the program can tell the lines a
// failing step reported from those before it. nullptr: none.
void SetStartupStepHook(void (*hook)());

// Tests and a restart: start-up's own state as at power-on.
void ResetStartup();
// A restart, after GameMain returned from an orderly shut-down: the records of the engine and the
// game that start-up does not fill again by itself (the open archives, the file and save layers, the
// buttons, text output, the HOME menu, the game loop, the setup file) as at power-on, so that GameMain
// can run again.
void ResetForRestart();
