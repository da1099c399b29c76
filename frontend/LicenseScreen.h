// frontend/LicenseScreen.h: the boot splash: two pictures, then the loading text, drawn by the
// loading screen while the fixed game resources load.
#pragma once
#include "game/ui/GameMode.h"

constexpr int kSplashFirstPicture = 212;
constexpr int kSplashSecondPicture = 215;
constexpr int kSplashExtraGroup = 214;
constexpr int kSplashFirstMs = 2500;   // the first picture until then
constexpr int kSplashSecondMs = 6000;  // the second until then, the loading text after

class LicenseScreen : public Screen {
public:
    // The splash owns doneCallback: its destructor runs it (it installs the title screen) and deletes it.
    explicit LicenseScreen(Callback<void>* doneCallback);
    ~LicenseScreen() override;
    // The second update loads the fixed resources and then removes the splash. 1.
    int Update() override;
    int Draw() override;  // 1

    // The loading screen's drawing: the splash, its clock one fixed step on. 1.
    static int LoadingBarCallback();

    Callback<void>* doneCallback;
    int updates;
    int clock;   // ms of drawn splash frames
    int loaded;  // the fixed resources' load answered 1

    static LicenseScreen* sLicenseScreen;
};
