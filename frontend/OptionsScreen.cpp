// frontend/OptionsScreen.cpp: the meters, the options overlay and the options screen.
#include "frontend/OptionsScreen.h"

#include <cstring>
#include <initializer_list>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Streaming.h"
#include "engine/text/Strings.h"
#include "engine/text/TextOutput.h"
#include "frontend/MainMenuScreen.h"
#include "frontend/SaveLoadOverlay.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/base/ImageButton.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Fade.h"

// Lets the player set music, effects and brightness, applying each change at once and saving on
// the way out. A MeterControlOverlay turns its minus and plus buttons into a value kept in range
// and passes it to an OptionsOverlay callback, which records it in changedOptions and writes it to
// gGameOptions. BACK runs the overlay's back callback; OptionsScreen only notes it in
// pendingButton and acts in its next Update, saving through a SaveLoadOverlay when dirty is set,
// then fading to the main menu. In changedOptions, changed guards the copying to and from
// gGameOptions, while dirty decides whether to save.
ChangedOptions changedOptions = {0, 0, 80, 80, 80};

namespace {

constexpr int kMeterBacking = 910;
constexpr int kMeterFrame = 911;
constexpr int kMinusPicture = 912;
constexpr int kPlusPicture = 913;
constexpr int kBackdrop = 916;
constexpr int kBackground = 221;
// The bar area is centred on the meter: 62 is half of 124 and 14 is half of 28.
constexpr int kBarLeft = 62, kBarRaise = 14, kBarHeight = 28, kBarWidth = 124;
constexpr int kMeterFont = 46;

// FrontEndStrings entries
constexpr int kBackLabel = 1;
constexpr int kMusicLabel = 12;
constexpr int kSoundsLabel = 13;
constexpr int kBrightnessLabel = 15;

using OverlayInt = CallbackMethod<OptionsOverlay, int>;
using ScreenInt = CallbackMethod<OptionsScreen, int>;
using ScreenVoid = CallbackMethod<OptionsScreen, void>;

int PictureHeight(int id) {
    int h = 0, w = 0;
    GetHeightWidth(id, &h, &w);
    return h;
}

}  // namespace

void ChangedOptions::SelectedPlayer() {
    // Pending values must survive this call, which the main menu makes each time it is built.
    if (changed) {
        return;
    }
    music = gGameOptions.musicVolume;
    effects = gGameOptions.effectsVolume;
    brightness = gGameOptions.brightness;
}

void ChangedOptions::PutInfoInCurrPlayer() {
    if (!changed) {
        return;
    }
    // The flag stays set afterwards, so another call writes the values again; opening an
    // OptionsOverlay clears it.
    gGameOptions.musicVolume = (unsigned char)music;
    gGameOptions.effectsVolume = (unsigned char)effects;
    gGameOptions.brightness = brightness;
}

MeterControlOverlay::MeterControlOverlay(int y, RGBValues c, int v, int maxV, int minV, int stepV, int minus,
                                         int plus, const char* text, Callback<int>* cb)
    : callback(cb),
      highlighted(0),
      centreY(y),
      value(v),
      maximum(maxV),
      minimum(minV),
      step(stepV),
      colour(c),
      minusId(minus),
      plusId(plus) {
    // Copied into the meter's own buffer; a null text gives an empty label.
    CopyString(label, sizeof label, text ? text : "");
    // Must come before InitControlButtons, which places the buttons by their pictures' sizes.
    for (int id : {kMeterBacking, kMeterFrame, kMinusPicture, kPlusPicture}) {
        resources.MemLoad(id);
    }
    InitControlButtons();
}

MeterControlOverlay::~MeterControlOverlay() {
    delete callback;
}

int MeterControlOverlay::InitControlButtons() {
    int h = 0, w = 0;
    GetHeightWidth(kMinusPicture, &h, &w);
    const int cx = displaySafeArea.centerX;
    // Minus sits 85 pixels left of the centre and 25 below it, plus 85 right and 25 above. Half
    // the picture's size is taken off to centre it there, and the last small term is a fine
    // adjustment.
    AppendButtonMargin(AddButton(kMinusPicture, kMinusPicture, "", nullptr, 0, 0, cx - 85 - w / 2 + 3,
                                 centreY + 25 - h / 2 + 10, w, h, nullptr, minusId, 0),
                       2, 9, 1, 8);
    GetHeightWidth(kPlusPicture, &h, &w);
    AppendButtonMargin(AddButton(kPlusPicture, kPlusPicture, "", nullptr, 0, 0, cx + 85 - w / 2 + 2,
                                 centreY - 25 - h / 2 + 4, w, h, nullptr, plusId, 0),
                       0, 8, 3, 11);
    return 1;
}

int MeterControlOverlay::Draw() {
    const int cx = displaySafeArea.centerX;
    int h = 0, w = 0;
    GC_bitmap* backing = GetHeightWidth(kMeterBacking, &h, &w);
    // Kept in a variable because the label also hangs on it, while h and w are reused for the
    // frame further down.
    const int top = centreY - h / 2 + 5;
    if (backing) {
        DrawScreenPoly(backing, 0, 0, cx - w / 2, top, w, h);
    }
    if (TextOutputSelectFont(kMeterFont)) {
        TextOutputSetMode(kTextCentered);
        TextOutputSetPosition(cx, top - 15);
        if (highlighted) {
            RenderSetColorModulation(255, 0, 0);
        }
        TextOutputFormat("%s", label);
        TextOutputDraw();
        // Back to white, so that the red of a highlighted label does not tint what is drawn next.
        RenderSetColorModulation(255, 255, 255);
    }
    // An empty bar is skipped, and the range check keeps the division below from dividing by zero.
    if (value > 0 && maximum > minimum) {
        SetScreenRectRenderMode();
        RenderSetPenColor(colour.red, colour.green, colour.blue);
        // Multiplied before dividing to keep precision in integers: value 70 in a range of 0 to
        // 100 gives 124 * 70 / 100 = 86 pixels.
        RenderRect(cx - kBarLeft, centreY - kBarRaise, kBarWidth * value / (maximum - minimum), kBarHeight);
        RenderSetPenColor(255, 255, 255);
    }
    // Drawn last, so the frame lies over the ends of the bar.
    GC_bitmap* frame = GetHeightWidth(kMeterFrame, &h, &w);
    if (frame) {
        DrawScreenPoly(frame, 0, 0, cx - w / 2, centreY - h / 2, w, h);
    }
    return 1;
}

int MeterControlOverlay::ButtonHandler(int id) {
    int next = value;
    if (id == minusId && value > minimum) {
        // A step past the end stops at the end: with step 10 and range 0 to 100, 5 goes down to 0
        // and 95 goes up to 100. A press at the end itself falls through to 0 and the callback
        // does not run.
        next = value - step < minimum ? minimum : value - step;
    } else if (id == plusId && value < maximum) {
        next = value + step > maximum ? maximum : value + step;
    } else {
        return 0;
    }
    value = next;
    if (callback) {
        callback->execute(value);
    }
    return 1;
}

OptionsOverlay::OptionsOverlay(int withBackdrop, int isModal, int, Callback<int>* back)
    : backCallback(back), backdrop(withBackdrop), modal(isModal), inputEnabled(0), meters() {
    for (int id : {kBackdrop, kLeftBoneNormal, kLeftBoneHighlighted, kMeterBacking}) {
        resources.MemLoad(id);
    }
    // Starts the record afresh from gGameOptions, dropping any pending mark. dirty is left alone
    // here; OptionsScreen clears it for itself.
    changedOptions.changed = 0;
    changedOptions.music = gGameOptions.musicVolume;
    changedOptions.effects = gGameOptions.effectsVolume;
    changedOptions.brightness = gGameOptions.brightness;
    InitMeters();
    AppendButtonMargin(AddLeftBoneButton(FrontEndStrings.Get(kBackLabel), nullptr, 0), 40, 40, 14, 14);
    // Until here TakeChange refuses changes, so none is recorded while the overlay is being built.
    inputEnabled = 1;
    // Paired with PauseGame(0) in the destructor.
    PauseGame(1);
}

OptionsOverlay::~OptionsOverlay() {
    delete backCallback;
    PauseGame(0);
}

int OptionsOverlay::InitMeters() {
    const int h = PictureHeight(kMeterBacking);
    // The centre of the top meter, with three stacked around the safe area's centre and moved down
    // by 5. For h = 100 the centres are at centerY - 95, + 5 and + 105.
    const int first = displaySafeArea.centerY - 3 * h / 2 + h / 2 + 5;
    // the meters only ever show the options of a chosen player; without one nothing is reset here, so
    // that a saved profile is never wiped by opening the options
    const struct {
        int label;
        MeterControlOverlay::RGBValues colour;
        int value;
        int minusId, plusId;
        int (OptionsOverlay::*callback)(int);
    } rows[3] = {
        {kMusicLabel, {255, 0, 0}, changedOptions.music, 2, 1, &OptionsOverlay::SoundsCallback},
        {kSoundsLabel, {0, 255, 0}, changedOptions.effects, 4, 3, &OptionsOverlay::FxCallback},
        {kBrightnessLabel, {0, 0, 255}, changedOptions.brightness, 6, 5, &OptionsOverlay::BrightnessCallback},
    };
    // The ids 1 to 6 given to the meters stay clear of 0, which ButtonHandler takes as BACK.
    for (int i = 0; i < 3; ++i) {
        const auto& r = rows[i];
        // Each meter runs from 0 to 100 in steps of 10. It owns the callback made here, which
        // points back at this overlay, so the meter must not be used after the overlay is gone.
        auto* meter =
            new MeterControlOverlay(first + i * h, r.colour, r.value, 100, 0, 10, r.minusId, r.plusId,
                                    FrontEndStrings.Get(r.label), new OverlayInt(this, r.callback));
        // A meter that AddChild turns down leaves null in its slot.
        meters[i] = AddChild(meter) ? meter : nullptr;
    }
    return 1;
}

int OptionsOverlay::TakeChange(int* option, int v) {
    if (!inputEnabled) {
        return 0;
    }
    // Both flags are raised: changed stops SelectedPlayer from overwriting the new value, and
    // dirty makes OptionsScreen save on leaving.
    changedOptions.changed = changedOptions.dirty = 1;
    *option = v;
    return 1;
}

int OptionsOverlay::SoundsCallback(int v) {
    if (!TakeChange(&changedOptions.music, v)) {
        return 1;
    }
    gGameOptions.musicVolume = (unsigned char)v;
    // A stream that is already playing takes the new volume at once; without one the value is only
    // stored.
    if (GC_stream_tag* s = GameMode::GetStream(2)) {
        SetStreamVolume(s, (unsigned char)v);
    }
    return 1;
}

int OptionsOverlay::FxCallback(int v) {
    if (!TakeChange(&changedOptions.effects, v)) {
        return 1;
    }
    // Only stored; no playing sound is adjusted here, unlike the music.
    gGameOptions.effectsVolume = (unsigned char)v;
    return 1;
}

int OptionsOverlay::BrightnessCallback(int v) {
    if (!TakeChange(&changedOptions.brightness, v)) {
        return 1;
    }
    gGameOptions.brightness = v;
    // Applied at once, so the player sees the result while still moving the meter.
    SetBrightness(v);
    return 1;
}

int OptionsOverlay::Update() {
    if (modal) {
        // Claimed anew on each update for as long as a modal overlay is running.
        GameMode::priorityMode = this;
    }
    return 1;
}

int OptionsOverlay::Draw() {
    return backdrop ? DrawMenuPanel() : 1;
}

int OptionsOverlay::ButtonHandler(int id) {
    if (id != 0) {
        return 1;
    }
    // From here on TakeChange refuses meter changes, so nothing is altered while the overlay
    // closes.
    inputEnabled = 0;
    if (backCallback) {
        // The callback must leave this overlay alive, since Exit is still to be called on it;
        // OptionsScreen therefore only notes the press.
        backCallback->execute(1);
    }
    Exit();
    return 1;
}

OptionsScreen::OptionsScreen() : pendingButton(-1), inputEnabled(0), leaving(0), overlay(nullptr) {
    resources.MemLoad(kBackground);
    SetBackground(kBackground, 640, 480);
    auto* o = new OptionsOverlay(1, 0, OptionsOverlay::CALLER_OPTIONS_SCREEN,
                                 new ScreenInt(this, &OptionsScreen::OptionsCallback));
    overlay = AddChild(o) ? o : nullptr;
    inputEnabled = 1;
    // Only changes made from now on cause a save when the screen is left.
    changedOptions.dirty = 0;
}

int OptionsScreen::Activate() {
    // Once BACK has been accepted, a later activation, such as after another mode has been in
    // front, must not open input again.
    if (!leaving) {
        inputEnabled = 1;
    }
    return 1;
}

int OptionsScreen::Deactivate() {
    inputEnabled = 0;
    return 1;
}

int OptionsScreen::Update() {
    if (pendingButton >= 0) {
        const int id = pendingButton;
        // Cleared before the handler runs, so one press is handled once, even if the handler
        // ignores it.
        pendingButton = -1;
        ButtonHandler(id);
    }
    return 1;
}

int OptionsScreen::ButtonHandler(int id) {
    if (id != 0 || !inputEnabled) {
        return 1;
    }
    inputEnabled = 0;
    leaving = 1;
    if (changedOptions.dirty) {
        // Cleared before the save starts, so the same changes are not saved twice.
        changedOptions.dirty = 0;
        auto* save = new SaveLoadOverlay(0);
        if (save && AddChild(save)) {
            save->StartSaveProcess(new ScreenVoid(this, &OptionsScreen::FadeToMainMenu));
            // The fade is left to FadeToMainMenu, which the save process gets as its callback. If
            // the save overlay cannot be added, the code below fades without saving.
            return 1;
        }
    }
    FadeTransition(new ScreenVoid(this, &OptionsScreen::ToMainMenu));
    return 1;
}

int OptionsScreen::OptionsCallback(int v) {
    // A nonzero answer becomes id 0, which leaves the screen; 0 becomes 7, which ButtonHandler
    // ignores. The overlay passes 1.
    pendingButton = v ? 0 : 7;
    return 1;
}

int OptionsScreen::FadeToMainMenu() {
    FadeTransition(new ScreenVoid(this, &OptionsScreen::ToMainMenu));
    return 1;
}

int OptionsScreen::ToMainMenu() {
    // the screen goes with the mode it is; nothing of it is touched after
    SetFrameGameMode(nullptr);
    SetFrameGameMode(new MainMenuScreen);
    return 1;
}
