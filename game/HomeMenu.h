// game/HomeMenu.h: the console's HOME menu in the game: its files from the disc, the frames it runs
// in while requested (the game's sound and the remote's extras silenced and restored), and the sign
// shown where the menu may not open.
#pragma once

extern int gHomeMenuActive;   // the menu is requested (the engine's HOME press sets it)
extern int gHomeMenuDisable;  // frames before a HOME press may request it again

// Start-up: reads the menu's files and prepares the menu once. 1; 0 when a file cannot be read.
int SetupHomeMenu();

// Runs the menu, one frame a pass, while it is requested; returns the delay of 200 ms counted down
// after it ran (the game loop ignores it). Choosing the system menu or reset ends or restarts the
// program; closing restores the volumes, brightness and input. A failed frame closes the menu the
// same way and returns 0.
int HomeMenuControlHandler();

// The sign that the menu cannot open now (resource 204, 56 x 56).
int LoadNoHomeAvailable();              // 1; 0 when the picture cannot be loaded
int InitNoHomeAvailable(int x, int y);  // cancels the request; starts the sign unless it shows. 1
int DrawNoHomeAvailable();              // 1; 0 when the picture cannot be drawn
int DisposeNoHomeAvailable();           // hides it; the picture stays loaded. 1
int NoHomeAvailableShowing();
// The sign's corner 56 pixels inside the safe area's right and bottom edges.
int ShowNoHomeAvailable();

// Gives the sign to the engine's screens that run their own frames (the loading screen, movies).
int InstallNoHomeAvailableHooks();

// Reads a file of the disc whole into a block of the current heap (its length rounded up to 32). The
// open is retried once a frame, at most kHomeFileOpenFrames times. The data, or null; *size gets the
// length where given. A read whose frame wait fails is let finish before its block is freed, so that
// nothing of it is left in the drive when the call returns.
constexpr int kHomeFileOpenFrames = 300;
void* ReadDvdFile(const char* path, unsigned* size);

// Tests and a restart: the menu's files and buffers given back and every flag cleared.
void ResetHomeMenu();
