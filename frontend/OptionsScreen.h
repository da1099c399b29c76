// frontend/OptionsScreen.h: the option meters (music, sounds, brightness), the overlay that holds them
// for the options screen and the pause menu, the options screen itself, and the record of option
// changes that a save has not yet taken.
#pragma once
#include "game/ui/GameMode.h"

// The options as the meters last left them: changed since taken over, and dirty since the options
// screen opened (leaving it then saves).
struct ChangedOptions {
    int changed;
    int dirty;
    int music;
    int effects;
    int brightness;

    // nothing pending: the values follow gGameOptions
    void SelectedPlayer();
    // a change pending: the values written into gGameOptions
    void PutInfoInCurrPlayer();
};
extern ChangedOptions changedOptions;

// One meter: a label, a bar of value / (maximum - minimum) of 124 pixels, minus and plus buttons. A
// child mode of the overlay; it owns its callback, run with the new value after each change.
class MeterControlOverlay : public GameMode {
public:
    struct RGBValues {
        int red, green, blue;
    };

    MeterControlOverlay(int y, RGBValues colour, int value, int maximum, int minimum, int step, int minusId,
                        int plusId, const char* label, Callback<int>* callback);
    ~MeterControlOverlay() override;  // the callback goes unrun

    int InitControlButtons();  // 1
    int Draw() override;       // 1
    // minus or plus: the value moved by a step within the range and the callback run: 1; 0 at the
    // end of the range or for another id
    int ButtonHandler(int id) override;

    char label[kButtonLabelSize];
    Callback<int>* callback;
    int highlighted;
    int centreY;
    int value, maximum, minimum, step;
    RGBValues colour;
    int minusId, plusId;
};

// The three meters and BACK. The game stands still while it exists; the back callback (owned, may be
// null) runs with 1 when BACK closes it.
class OptionsOverlay : public GameMode {
public:
    enum Caller { CALLER_PAUSE_MENU = 0, CALLER_OPTIONS_SCREEN = 1 };

    OptionsOverlay(int backdrop, int modal, int caller, Callback<int>* backCallback);
    ~OptionsOverlay() override;  // the back callback goes unrun; the pause taken back

    int InitMeters();  // 1
    int SoundsCallback(int v);
    int FxCallback(int v);
    int BrightnessCallback(int v);
    int Update() override;  // modal: claims the frame; 1
    int Draw() override;    // the backdrop; 1
    int ButtonHandler(int id) override;

    Callback<int>* backCallback;
    int backdrop;
    int modal;
    int inputEnabled;
    MeterControlOverlay* meters[3];

private:
    int TakeChange(int* option, int v);  // the change recorded: 1; 0 while input is disabled
};

// The options screen of the front end: the overlay over a background; BACK saves first when an
// option changed, then fades to the main menu.
class OptionsScreen : public Screen {
public:
    OptionsScreen();
    int Activate() override;
    int Deactivate() override;
    int Update() override;
    int ButtonHandler(int id) override;

    int OptionsCallback(int v);
    int FadeToMainMenu();
    int ToMainMenu();

    int pendingButton;
    int inputEnabled;
    int leaving;
    OptionsOverlay* overlay;
};
