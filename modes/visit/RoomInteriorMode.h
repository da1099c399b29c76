// modes/visit/RoomInteriorMode.h: a visit to one area other than the hotel overview: the camera on one
// of the area's presets, looking around with the cross pad within its limits, the EXIT button back to
// the hotel, and the check every play mode makes before a player action.
#pragma once
#include "game/ui/GameMode.h"

class RoomInteriorMode : public GameMode {
public:
    // A preset of -1 is the area's starting camera; a resource of 1 or more is loaded for the visit
    // and handed to the script camera. The game camera is set to the preset at once.
    RoomInteriorMode(int preset, int resource);
    ~RoomInteriorMode() override;  // the current area's actors are disposed; none without an area number

    int Activate() override { return 1; }
    int Deactivate() override { return 1; }
    int Update() override { return 1; }
    int Input() override;  // looking around; 0
    int Draw() override { return 1; }
    int ButtonHandler(int id) override;  // 0 EXIT: 1; other ids 0

    int AddExitButton();     // the right bone button "EXIT", id 0; 1
    int RemoveExitButton();  // 1
    int ExitCallback();      // back to the hotel; 1

    // 1 when the action may go ahead. Only kinds 0 (any target) and 1 (a character: 0 or the same)
    // match a handler. Not virtual: a mode derived from this one keeps this rule for EXIT.
    int CheckRestrictedInput(int kind, void* target);

    int cameraPreset;
    int areaResource;
    int padPanning = 0;  // the last turn came from the cross pad
};

// The first handler for which matches(handler) holds decides: an active one is reported to the main
// script host with the text, and its active flag is the answer. Without a match the action goes ahead
// unless the scripts blocked the mode's input (flag 0x01).
int ReportScriptHandler(const GameMode::ScriptHandler& h, int kind, const char* text);
template <typename Match>
int CheckModeScriptHandlers(const GameMode* mode, int kind, const char* text, Match matches) {
    for (auto* n = mode->scriptHandlers.head; n; n = n->next) {
        if (matches(n->element)) {
            return ReportScriptHandler(n->element, kind, text);
        }
    }
    return (mode->flags & 0x01) ? 0 : 1;
}
