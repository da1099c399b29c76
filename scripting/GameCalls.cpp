// scripting/GameCalls.cpp: the instructions that reach into the rest of the game: the script's click
// option, sounds placed in the world, arithmetic on variables, the named game calls, chapter goals,
// the pointer's cursor and the lines of the credits roll.
#include <cmath>
#include <cstdio>

#include "engine/archive/ResourceArchive.h"
#include "engine/sound/Sound.h"
#include "engine/text/Strings.h"
#include "engine/text/Tokenizer.h"
#include "frontend/BonusScreen.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/GameMode.h"
#include "game/world/GameCamera.h"
#include "game/world/Pointer.h"
#include "modes/hotel/HotelManagementMode.h"
#include "modes/visit/GadgetBuildingMode.h"
#include "modes/visit/GadgetSearchingMode.h"
#include "modes/visit/SketchOverlay.h"
#include "platform/os/OS.h"
#include "scripting/Instructions.h"
#include "scripting/ScriptFile.h"

namespace {

// Carries out the script instructions that act on sound, the running game mode, areas, gadgets,
// goals, the cursor and the credits. DoInstruction hands over the argument words, and the result
// goes back as 1 to let the script go on or 0 to end it. A request that merely doesn't fit the
// current state, such as a gadget call outside its mode, is dropped with 1, while an unknown
// option, function, game call or cursor gives 0. The mode acted on comes from ScriptTargetMode;
// clickWaitTimer, timer2 and scriptFlag are shared with the interpreter core.
constexpr float kPi = 3.14159265358979f;

// SetCursor takes the first word that matches in any case. CURSOR_HAND_GRAB and CURSOR_NO_ANIM
// share kind 4, so a kind can't be turned back into its word.
constexpr struct {
    const char* word;
    int kind;
} kCursors[] = {
    {"CURSOR_NONE", 0},      {"CURSOR_DEFAULT", 1}, {"CURSOR_DEFAULT_SM", 2}, {"CURSOR_HAND", 3},
    {"CURSOR_HAND_GRAB", 4}, {"CURSOR_NO_ANIM", 4}, {"CURSOR_HAND_GO", 5},
};

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

// Distance in three dimensions sets the loudness, then the direction in the x-y plane, taken
// against the camera's zAngle, shares it between the sides. With volumes 80 near and 20 far,
// distances 10 and 30 and a scale of 50, a sound 20 away gets 80 - 0.5 * 60 = 50, scaled to a
// level of 25.
void Instructions::GetPositionalSoundLevels(int nearVolume, int scale, int farVolume, int* left, int* right,
                                            float nearDistance, float farDistance, float x, float y,
                                            float z) {
    const Camera::Position& cam = gGameCamera.current;
    const float dx = x - cam.x, dy = y - cam.y, dz = z - cam.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    int distanceVolume = 0;
    // These two tests also protect the division below: past them d lies strictly between the
    // distances, so farDistance - nearDistance can't be zero.
    if (d <= nearDistance) {
        distanceVolume = nearVolume;
    } else if (d >= farDistance) {
        distanceVolume = farVolume;
    } else {
        distanceVolume = int(float(nearVolume) - (d - nearDistance) / (farDistance - nearDistance) *
                                                     float(nearVolume - farVolume));
    }
    const int level = Clamp(distanceVolume * scale / 100, 0, 100);
    const float h = std::sqrt(dx * dx + dy * dy);
    // A source straight above or below the camera, or right at it, has no direction, and dy / h
    // would divide by zero. Both sides get the whole level.
    if (h == 0.0f) {
        *left = *right = level;
        return;
    }
    float c = dy / h;
    // Rounding could push the cosine just past 1 or -1, where acos has no result.
    c = c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c;
    float angle = std::acos(c) * 180.0f / kPi;
    // acos gives 0 to 180 degrees from the positive y axis and can't tell one side from the other;
    // the sign of dx does. A source along +x has 90, one along -x has -90.
    if (dx < 0.0f) {
        angle = -angle;
    }
    float rel = angle - cam.zAngle;
    // The branches below count on -180 to 180. An angle of 170 with the camera at -170 gives 340,
    // which wraps to -20.
    while (rel > 180.0f) {
        rel -= 360.0f;
    }
    while (rel < -180.0f) {
        rel += 360.0f;
    }
    // Straight ahead both sides are full. The side turned away falls to 0 at 90 degrees, and
    // directly behind both are one half, so the levels change without a jump. At 45, l is 0.5 and
    // r is 1; at 135 they are 0.25 and 0.75.
    float l = 1.0f, r = 1.0f;
    if (rel <= -90.0f) {
        l = 0.5f * (270.0f + rel) / 90.0f;
        r = 0.5f * (90.0f + rel) / -90.0f;
    } else if (rel >= 90.0f) {
        l = 0.5f * (rel - 90.0f) / 90.0f;
        r = 0.5f * (270.0f - rel) / 90.0f;
    } else if (rel <= 0.0f) {
        r = (90.0f + rel) / 90.0f;
    } else {
        l = (90.0f - rel) / 90.0f;
    }
    *left = int(l * float(level));
    *right = int(r * float(level));
}

int Instructions::SetOption(const char* name, const char* value) {
    if (!CaselessEqualString(name, "CLICK WAIT TIMER") && !CaselessEqualString(name, "CLICKWAITTIMER")) {
        OSReport("Script %d: '%s' is no option; the script ends\n", id, name);
        return 0;
    }
    // Any value but FALSE, an empty one included, switches the option on. WaitTimer takes it as
    // the starting state of skipArmed, and Initializations puts it back to 0.
    clickWaitTimer = !CaselessEqualString(value, "FALSE");
    return 1;
}

// Argument 0 is the resource, 1 the play count, 3 to 5 the position, 6 and 7 the near and far
// distances and 8 the far volume. An empty argument 3 means a sound without a place, played at the
// plain game volume.
int Instructions::PlaySound(char args[kScriptArgs][kScriptArgSize]) {
    const int rsid = ToInt(args[0]);
    const int volume = VolumeGame();
    // no number, an empty argument included, plays once; 0 loops
    char* cursor = args[1];
    int count = 1;
    if (!args[1][0] || !ReadInt(&cursor, &count)) {
        count = 1;
    }
    if (!args[3][0]) {
        // A resource without a handle is passed over and the script goes on. Past this test the
        // result of the sound call decides whether it does.
        if (!ResourceHandle(RSID(rsid))) {
            return 1;
        }
        return SoundPlayResource(unsigned(rsid), static_cast<unsigned char>(Clamp(volume, 0, 100)),
                                 unsigned(count));
    }
    // Without a far volume the two volumes are equal, so distance changes nothing and the
    // direction alone shapes left and right.
    const int farVolume = args[8][0] ? ToInt(args[8]) : volume;
    int left = 0, right = 0;
    GetPositionalSoundLevels(volume, volume, farVolume, &left, &right, ToFloat(args[6]), ToFloat(args[7]),
                             ToFloat(args[3]), ToFloat(args[4]), ToFloat(args[5]));
    if (left > 0 || right > 0) {
        return PlaySoundStereo(rsid, left, right, count) ? 1 : 0;
    }
    // out of earshot: nothing to hear, and the script goes on, also with the sounds switched off
    return 1;
}

int Instructions::FunctionCall(const char* what, const char* scope, const char* name, const char* a,
                               const char* b) {
    if (!CaselessEqualString(what, "ADD")) {
        OSReport("Script %d: '%s' is no function; the script ends\n", id, what);
        return 0;
    }
    char sum[16];
    // Adding as unsigned lets an overflow wrap instead of being undefined: 2147483647 + 1 is
    // stored as -2147483648, whose 11 characters and terminator fit in sum.
    std::snprintf(sum, sizeof sum, "%d", int(unsigned(ToInt(a)) + unsigned(ToInt(b))));
    return substitutes.DoAssign(scope, name, sum);
}

// SetHighlight, Gadget and ShowSketch pass on the results of their own methods. The other known
// calls give 1 even when there was nothing to act on.
int Instructions::GameCall(char args[kScriptArgs][kScriptArgSize]) {
    GameMode* mode = ScriptTargetMode();
    switch (ProcToEnum(args[0])) {
        case 2:  // FadeMusic
            GameMode::FadeStream(2, 0, 300);
            return 1;
        case 7:  // Finished
            // With another subject, or with no current player, the call passes without effect.
            if (CaselessEqualString(args[1], "TUTORIAL") && gCurrPlayer) {
                gCurrPlayer->tutorialDone = 1;
            }
            return 1;
        case 5:  // SetHighlight
            return SetHighlightCall(args[1], args[2], args[3]);
        case 6:  // DeselectChar: the speaker boxes close with the selection
            CleanUpDialogue();
            // the selection is the hotel's; elsewhere there is none to drop
            if (gHotelManagementMode && mode == gHotelManagementMode) {
                gHotelManagementMode->DeselectCharacters();
            }
            return 1;
        case 8:  // RemoveSkipButton
            if (mode) {
                mode->RemoveButton(0);
            }
            return 1;
        // The mode is tested for null first because a null mode would equal a null running
        // pointer, and the call would then go through it.
        case 1:  // FlashUI
            // the meter flashes only in the building mode: in any other mode the call does nothing
            if (mode && mode == GadgetBuildingMode::running &&
                (CaselessEqualString(args[1], "HOTCOLDFLASH") ||
                 CaselessEqualString(args[1], "HOT COLD FLASH"))) {
                GadgetBuildingMode::running->StartUIAnimation(ToInt(args[2]), 1);
            }
            return 1;
        case 3:  // Gadget
            return DoGadgetCall(args[1], args[2], args[3]);
        case 4:  // ShowSketch
            return ShowSketch(args[1]);
        default:
            OSReport("Script %d: '%s' is no game call; the script ends\n", id, args[0]);
            return 0;
    }
}

// The later arguments change meaning with the first. For ALLOWEXIT they are TRUE or another word,
// then a mode's name; for CAMERA ANIMATION they are ROTATE and a number, which arrives in
// modeName.
int Instructions::DoGadgetCall(const char* what, const char* value, const char* modeName) {
    GameMode* mode = ScriptTargetMode();
    if (!mode) {
        return 1;
    }
    // the scripts name the mode that runs; a call naming a mode that is not the current one does
    // nothing, so a script never writes into a mode of another kind
    GadgetBuildingMode* building =
        mode == GadgetBuildingMode::running ? GadgetBuildingMode::running : nullptr;
    GadgetSearchingMode* searching =
        mode == GadgetSearchingMode::running ? GadgetSearchingMode::running : nullptr;
    if (CaselessEqualString(what, "ALLOWEXIT") || CaselessEqualString(what, "ALLOW EXIT")) {
        const int allow = CaselessEqualString(value, "TRUE");
        // A name other than the searching mode's, an empty one included, is taken to mean the
        // building mode.
        if (CaselessEqualString(modeName, "GADGET SEARCHING MODE") ||
            CaselessEqualString(modeName, "GADGETSEARCHINGMODE")) {
            if (searching) {
                searching->SetAllowExit(allow);
            }
        } else if (building) {
            building->SetAllowExit(allow);
        }
    } else if ((CaselessEqualString(what, "CAMERA ANIMATION") ||
                CaselessEqualString(what, "CAMERAANIMATION")) &&
               CaselessEqualString(value, "ROTATE")) {
        if (building) {
            building->StartCameraAnimation(ToFloat(modeName), 0);
        }
    }
    return 1;
}

int Instructions::ShowSketch(const char* gadget) {
    char buffer[kScriptArgSize];
    // ReadInt moves a cursor through writable text, so it works on a copy of the argument. Text
    // without a number gives 0.
    CopyString(buffer, int(sizeof buffer), gadget);
    char* cursor = buffer;
    int n = 0;
    if (!ReadInt(&cursor, &n)) {
        n = 0;
    }
    GameMode* mode = ScriptTargetMode();
    // The flag goes down before anything can fail, so afterwards it is 1 only if the mode accepted
    // the overlay.
    scriptFlag[FLAG_SKETCH_SHOWING] = 0;
    if (!mode) {
        return 1;
    }
    // The callback is bound to this object, which therefore has to outlive it. If no overlay was
    // made to take the callback, it is freed here.
    auto* callback = new CallbackMethod<Instructions, int>(this, &Instructions::SketchCallback);
    SketchOverlay* book = new SketchOverlay(callback, 0, n);
    if (!book) {
        delete callback;
    }
    scriptFlag[FLAG_SKETCH_SHOWING] = book && mode->AddChild(book) ? 1 : 0;
    return 1;
}

// ENTER checks the area and the gadget first, then sets the area, and creates the mode last, so a
// bad word in either place leaves both area and mode alone. Such a refusal returns 1 and the
// script goes on.
int Instructions::GameModeCall(const char* what, const char* area, const char* modeName, const char* gadget) {
    if (CaselessEqualString(what, "EXIT")) {
        return 1;
    }
    if (!CaselessEqualString(what, "ENTER")) {
        OSReport("Script %d: gamemode '%s' is neither ENTER nor EXIT; the script ends\n", id, what);
        return 0;
    }
    // the area is checked before anything changes: a word naming none leaves the game where it is
    int n = 0;
    // An empty area keeps n at 0, which means no change of area; the mode can still change.
    if (area[0]) {
        n = ToRoomNumber(area);
        if (n < 1 || n > 28) {
            OSReport("Script %d: gamemode names no area in '%s'; nothing changes\n", id, area);
            return 1;
        }
    }
    const bool searching = CaselessEqualString(modeName, "GADGET SEARCHING MODE") ||
                           CaselessEqualString(modeName, "GADGETSEARCHINGMODE");
    const bool building = CaselessEqualString(modeName, "GADGET BUILDING MODE") ||
                          CaselessEqualString(modeName, "GADGETBUILDINGMODE");
    GadgetInfo_tag* g = nullptr;
    // The gadget is looked up for the building mode alone; for the searching mode g stays null and
    // isn't used.
    if (building && !(g = FindGadgetInfo(gadget))) {
        OSReport("Script %d: no gadget '%s' to build; the mode stays\n", id, gadget);
        return 1;
    }
    if (n) {
        // This comes before gArea is read, and it stays in effect even if the test below then
        // refuses the gadget mode.
        SetArea(n);
    }
    if (!searching && !building) {
        return 1;
    }
    // the hotel's mode lasts the whole game: a gadget mode never takes its place
    if (!gArea || gArea == gAreaFacade) {
        OSReport("Script %d: the hotel keeps its mode; no gadget mode there\n", id);
        return 1;
    }
    GameMode* m = searching ? static_cast<GameMode*>(new GadgetSearchingMode) : new GadgetBuildingMode(g);
    if (m) {
        gArea->SetGameMode(m);
    }
    return 1;
}

// Words other than SET COMPLETE are passed over without a message.
int Instructions::GoalCall(const char* what, const char* goal) {
    if (CaselessEqualString(what, "SET COMPLETE") || CaselessEqualString(what, "SETCOMPLETE")) {
        SetGoalComplete(ToInt(goal));
    }
    return 1;
}

int Instructions::SetCursor(const char* name) {
    for (const auto& c : kCursors) {
        if (CaselessEqualString(name, c.word)) {
            // The pointer's own result is handed on, so a 0 from it ends the script just as an
            // unknown word does.
            return ptr.SetCursor(c.kind);
        }
    }
    OSReport("Script %d: '%s' is no cursor; the script ends\n", id, name);
    return 0;
}

// One instruction has three forms: BEGIN, END, or else a line of text for the roll. END and text
// lines reach the screen only once BEGIN CREDITS has set creditsScroll to 1.
int Instructions::Scroll(const char* word, const char* second, const char* number) {
    // Each form restarts timer2, the same counter that WaitTimer measures with.
    timer2 = 0;
    if (CaselessEqualString(word, "BEGIN")) {
        if (CaselessEqualString(second, "CREDITS")) {
            creditsScroll = 1;
        }
        // The pause is stored for BEGIN without CREDITS too, and also when there is no credits
        // screen to receive it.
        scrollPause = ToInt(number);
        if (creditScreen) {
            creditScreen->ScrollBegin(scrollPause);
        }
    } else if (CaselessEqualString(word, "END")) {
        if (creditsScroll == 1 && creditScreen) {
            creditScreen->ScrollEnd();
        }
    } else if (word && word[0] && creditsScroll == 1 && creditScreen) {
        creditScreen->ScrollTextLine(word);
    }
    return 1;
}
