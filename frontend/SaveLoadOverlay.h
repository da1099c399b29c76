// frontend/SaveLoadOverlay.h: the invisible modal overlay that runs one save or one load of the save
// file with its messages, then the requester's callback, whatever the outcome.
#pragma once
#include <cstdint>

#include "game/base/TextTables.h"
#include "game/ui/GameMode.h"

// The status messages, eleven a language.
extern const LanguageStringTable MemoryStrings;

// Created by a requester, which adds it to the mode tree and calls StartSaveProcess or
// StartLoadProcess once. The game stays paused from its construction to its destruction.
class SaveLoadOverlay : public GameMode {
public:
    explicit SaveLoadOverlay(int backdrop);
    ~SaveLoadOverlay() override;

    int Activate() override { return 1; }
    int Deactivate() override { return 1; }
    // Claims the frame; once the exit flag is set runs the requester's callback, then exits at the
    // next update. 1.
    int Update() override;
    int Input() override { return 1; }
    int Draw() override { return 1; }
    int ButtonHandler(int) override { return 1; }

    // The overlay owns done from here on: it runs once when the overlay finishes, or is deleted unrun
    // with the overlay. 1.
    int StartSaveProcess(Callback<void>* done);
    // Without messages the load runs in the call and done runs at the next update. 1.
    int StartLoadProcess(Callback<void>* done, int withMessages);

    // The save or the load; the outcome in result, and on the debug output with the file's checksum
    // when it went through. 1
    int StartSave();
    int StartLoad();
    int SaveGameCallback(int);
    int LoadGameCallback(int);
    int SetExit(int);
    int WiiNotEnoughSpaceCallback(int quit);

    Callback<void>* doneCallback;
    int exitFlag;
    int result;
    uint8_t* fileBuffer;
    int fileSize;
    uint32_t checksum;
    int backdrop;
    int buttonsDisabled;

private:
    // the progress message: its fourth update runs the work, its close shows the outcome
    int StartProcess(Callback<void>* done, int message, int (SaveLoadOverlay::*work)(),
                     int (SaveLoadOverlay::*outcome)(int), int failure);
    void EnableButtons();
    // a message that goes by itself after 2,000 ms and then sets the exit flag
    void ShowOutcome(int message);
};
