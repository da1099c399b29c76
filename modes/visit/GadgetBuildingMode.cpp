// modes/visit/GadgetBuildingMode.cpp: the gadget building mode: steps, icons, carrying and snapping a
// part, the camera, the completion and the scripts' say.
#include "modes/visit/GadgetBuildingMode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "engine/text/Strings.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/base/TextTables.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/GadgetScript.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "game/world/Pointer.h"
#include "modes/hotel/CharacterHud.h"
#include "modes/hotel/HotelManagementMode.h"
#include "modes/visit/GadgetSearchingMode.h"
#include "modes/visit/SketchOverlay.h"
#include "modes/visit/VisitLocal.h"
#include "platform/wpad/KPAD.h"
#include "scripting/ScriptFile.h"

namespace {

constexpr float kPi = 3.14159265f;
// World point that a step's target is measured from. Placing computes scale * target + origin and
// SnapDistance undoes it, so with scale 1 a target x of 5 stands at -16.
constexpr float kOriginX = -21.0f, kOriginY = 184.0f, kOriginZ = 1.0f;
constexpr float kNewPartZ = 41.0f;
constexpr int kPartsGroup = 61;
constexpr int kBuildTune = 519;
constexpr int kFinishedModel = 0x470000;      // + gadget number: whether the gadget can be shown
// Finishing gadget 1 moves the player on to gadget 2, so the offset is 0 and its finished model is
// 0x4A0000 itself; the animation below follows the same count.
constexpr int kCompleteModel = 0x4A0000;      // + next gadget - 2
constexpr int kCompleteAnimation = 0x480000;  // + next gadget - 2
constexpr int kSketchPicture = 0x3AB0006;
constexpr int kIconSize = 80, kIconSpacing = 93;
constexpr int kTextExit = 0, kTextBack = 1, kTextScrollUp = 30, kTextScrollDown = 31;
constexpr int kTextRotate = 1, kTextComplete = 0;
constexpr int kUnmetVoices = 545, kPickVoices = 547, kCompleteVoices = 549;
constexpr int kRotateHelp = 18, kCompleteHelp = 20;
// ProximityFor gives 5 points for each unit inside this range, so the 100 that Snap asks for is
// reached at a distance of 20.
constexpr float kSnapRange = 40.0f;
constexpr float kEasyRange = 70.0f;

enum BuildSound { kSnapIn, kPutBack, kTurn, kHammerHit, kScrew, kTape, kComplete, kWrongTool, kPickUp };

// Rows are indexed by next gadget minus 2, through GadgetHotelPosition; a new row must keep that
// order.
const float kHotelPositions[kGadgetHotelPositions][3] = {
    {-232, -587, 175}, {-200, -590, 603}, {-200, -565, 319}, {-128, -590, 587}, {200, -590, 231},
    {84, -590, 459},   {200, -590, 315},  {-107, -590, 431}, {-200, -590, 475}, {-200, -590, 792},
    {35, -590, 644},   {200, -590, 792},  {-168, -590, 319}, {232, -590, 442},
};

void PlaySound(int rsid, int volume) {
    if (ResourceHandle(RSID(rsid))) {
        SoundPlayResource(unsigned(rsid), static_cast<unsigned char>(volume), 1);
    }
}

void PlayGadgetBuildingSound(int n) {
    switch (n) {
        case kSnapIn:
            PlaySound(482, VolumeGame());
            break;
        case kPutBack:
            PlaySound(486, VolumeMenu());
            break;
        case kTurn:
            PlaySound(483, VolumeGame());
            break;
        case kHammerHit:
            PlayControllerSound(475, VolumeGame(), 0, 1);
            SetForceFeedback(GetActiveJoystickState(), 1, 0, 300);
            break;
        case kScrew:
            PlayControllerSound(478, VolumeGame(), 0, 1);
            break;
        case kTape:
            PlayControllerSound(480, VolumeGame(), 0, 1);
            break;
        case kComplete:
            PlaySound(490, VolumeGame());
            break;
        case kWrongTool:
            PlaySound(491, VolumeGame());
            break;
        case kPickUp:
            PlaySound(468, VolumeGame());
            break;
        default:
            break;
    }
}

// Brings an angle in degrees into -180 to 180, both ends kept as they are: 270 becomes -90. The
// loops also take in headings that are several turns off.
float Wrap180(float a) {
    while (a > 180.0f) {
        a -= 360.0f;
    }
    while (a < -180.0f) {
        a += 360.0f;
    }
    return a;
}

// Returns 0 when there is no area, which the destructor relies on to leave the actors alone.
int CurrentArea() {
    return gArea ? gArea->GetAreaNum() : 0;
}

}  // namespace

GadgetBuildingMode* GadgetBuildingMode::running = nullptr;

GadgetBuildingMode::GadgetBuildingMode(GadgetInfo_tag* g) : gadget(g) {
    running = this;
    allowExit = 1;
    resources.MemLoadGroup(kPartsGroup);
    const int width = screenBuffer ? int(screenBuffer->width) : 640;
    // The width is rounded up to whole multiples of 640 and added to 3, with a limit of 5: 640
    // gives 3 icons, 854 gives 3 + 2 = 5.
    iconsPerRow = width == 640 ? 3 : std::min(5, 3 + (width + 639) / 640);
    // A gadget that is missing, unlisted or without its finished model is not built. The return
    // comes before the script is loaded and before g->name is read, and Update then grants the
    // gadget and leaves for the hotel.
    if (!g || GetGadgetIndex(g) < 0 || !ResourceHandle(RSID(kFinishedModel + g->number))) {
        skipBuild = 1;
        return;
    }
    OSReport("Gadget building: '%s' begins\n", g->name);
    scale = 1.0f;
    exitLabel = FrontEndStrings.Get(kTextBack);
    header = visit::Picture(956);
    meterBack = visit::Picture(959);
    meterFrame = visit::Picture(960);
    iconFrame = visit::Picture(961);
    selected = -1;
    LoadGadgetBuildingScript(g, &script);
    // Runs before the icons are made, because it places the automatic steps and may set toolStep,
    // and both decide which icons are shown.
    UpdateStep();
    UpdateIconButtons();
    SetCamera(0, nullptr);
    toolReady = 1;
    firstIcon = 0;
    // firstIcon is an index into the script's steps, not a count of icons, so it starts at the
    // first part that still has to be placed.
    for (int i = 0; script && i < script->count; ++i) {
        if (script->steps[i].kind == STEP_PLACE && script->steps[i].state != STEP_PLACED) {
            firstIcon = i;
            break;
        }
    }
    if (Wii_controller* wc = ptr.GetWiiController()) {
        PowerUpControllerSpeaker(wc);
        // KPAD takes a play radius and a sensitivity for acceleration here. They are changed for
        // as long as the mode lasts, and the destructor puts 0 and 1 in their place.
        KPADSetAccParam(wc->channel, 0.3f, 0.2f);
    }
    PlayStream(2, kBuildTune, VolumeMusic(), 1);
}

GadgetBuildingMode::~GadgetBuildingMode() {
    // Cleared only while it still points here, so that a newer mode which has already registered
    // itself is not wiped out by the old one going away.
    if (running == this) {
        running = nullptr;
    }
    PlayStream(2, 0, VolumeMusic(), 0);
    if (Wii_controller* wc = ptr.GetWiiController()) {
        PowerDownControllerSpeaker();
        KPADSetAccParam(wc->channel, 0.0f, 1.0f);
    }
    DisposeGadgetBuildingScript(&script);
    // never 0, the number an area keeps when its load failed: that would take every actor, the
    // hotel's too
    if (const int area = CurrentArea()) {
        DisposeActors(area);
    }
    RemoveButtons();
}

int GadgetBuildingMode::Activate() {
    if (scriptFile) {
        scriptFile->Message(ScriptTypes::MESSAGE_ENTERED_GADGET_BUILDING_MODE);
    }
    return 1;
}

// Gives null for any index outside the script or without a script. Callers lean on this: selected
// is -1 when nothing is held, and an icon id below the first icon's gives a negative index.
GadgetBuildingScriptEntry* GadgetBuildingMode::Entry(int i) const {
    return script && i >= 0 && i < script->count ? &script->steps[i] : nullptr;
}

ObjectInfo_tag* GadgetBuildingMode::SelectedObject() const {
    const GadgetBuildingScriptEntry* e = Entry(selected);
    return e ? e->object : nullptr;
}

// Prerequisites hold step numbers, not indices, and 0 is an empty slot. If several entries share a
// needed number, each of them must be placed; a number that no entry carries blocks nothing.
// Search and used-tool entries neither wait nor hold others up. The script must be loaded.
int GadgetBuildingMode::PrerequisitesMet(const GadgetBuildingScriptEntry& e) const {
    if (e.kind == STEP_SEARCH || e.kind == STEP_TOOL_USED) {
        return 1;
    }
    for (short need : e.prerequisites) {
        if (need == 0) {
            continue;
        }
        for (int i = 0; i < script->count; ++i) {
            const GadgetBuildingScriptEntry& o = script->steps[i];
            if (o.step == need && o.state != STEP_PLACED && o.kind != STEP_SEARCH &&
                o.kind != STEP_TOOL_USED) {
                return 0;
            }
        }
    }
    return 1;
}

// Sweeps the script for free steps whose prerequisites are met: automatic ones are placed at once,
// the others count as open and wait for the player. With nothing open the gadget is complete, if
// the scripts agree. Called after each placement, since that may unlock further steps.
int GadgetBuildingMode::UpdateStep() {
    if (!script) {
        return 1;
    }
    for (;;) {
        int placed = 0, open = 0;
        for (int i = 0; i < script->count; ++i) {
            GadgetBuildingScriptEntry& e = script->steps[i];
            if (e.state != STEP_FREE || !PrerequisitesMet(e)) {
                continue;
            }
            if (e.kind == STEP_AUTO) {
                // toolTarget must be clear by now, or this call would place that step in place of
                // step i. FinishToolStep sees to it by placing the tool step before it calls
                // UpdateStep.
                PlaceScriptEntryActor(i);
                placed = 1;
            } else if (e.kind == STEP_TOOL) {
                // A tool step worked by the player ends the sweep: toolStep makes
                // UpdateIconButtons hide the parts and leave the tools to choose from.
                if (e.playerTool) {
                    toolStep = &e;
                    UpdateIconButtons();
                    return 1;
                }
                toolStep = nullptr;
                open = 1;
            } else if (e.kind == STEP_PLACE) {
                open = 1;
            }
        }
        completionPending = 0;
        // The state test keeps a gadget that is already complete from crediting the player and the
        // goal a second time.
        if (!open && state != BUILD_COMPLETE) {
            if (!CheckRestrictedInput(27, 0, nullptr)) {
                // asked again at each update until the scripts let it finish
                completionPending = 1;
                return 1;
            }
            state = BUILD_COMPLETE;
            if (gCurrPlayer) {
                gCurrPlayer->nextGadget = gadget->number + 1;
                gCurrPlayer->gadgetRecipeState = -1;
            }
            SetGoalComplete(gadget->goalId);
        }
        // An automatic step placed in this sweep may be what an earlier entry was waiting for, so
        // the sweep is repeated until one places nothing.
        if (!placed) {
            return 1;
        }
    }
}

// Adds an actor at a world position and dresses it with the object's model. The out pointer is
// cleared first, so a caller that ignores the result still finds null after a failure. Without an
// object the actor gets no owner, model or draw function here.
int GadgetBuildingMode::AddObjectActor(ObjectInfo_tag* object, int type, const float pos[3], float rotX,
                                       float rotY, float heading, actor** out) {
    actor* a = nullptr;
    *out = nullptr;
    if (!AddActor(pos[0], pos[1], heading, type, &a)) {
        OSReport("GadgetBuildingMode: no actor for '%s'\n", object ? object->name : "");
        return 0;
    }
    a->position[2] = pos[2];
    a->rotation[0] = rotX;
    a->rotation[1] = rotY;
    // Marks the actor with the current area, the same number the destructor hands to
    // DisposeActors.
    a->areaNumber = static_cast<uint8_t>(CurrentArea());
    for (float& s : a->scale) {
        s = scale;
    }
    if (object) {
        a->owner = object;
        // The object's own model handle is preferred; the resource is looked up by number only
        // when there is none.
        a->model = object->modelHandle ? object->modelHandle
                                       : static_cast<GC_model_tag*>(ResourceHandle(RSID(object->model)));
        a->draw = DrawActorModel;
    }
    *out = a;
    return 1;
}

// Takes the tilt about X and Y from the step, so heading is the one angle a carried part can have
// wrong: PickUp passes a chosen one, placing passes the target's.
int GadgetBuildingMode::AddStepActor(const GadgetBuildingScriptEntry& e, int type, const float pos[3],
                                     float heading, actor** out) {
    return AddObjectActor(e.object, type, pos, e.targetRotation[0], e.targetRotation[1], heading, out);
}

// The pointer is cleared with the actor, which makes a second call harmless; Input, Snap and
// MoveHeldPart all test held before using it.
void GadgetBuildingMode::DisposeHeld() {
    if (held) {
        DisposeActor(held);
        held = nullptr;
    }
}

// Marks a step as placed and puts its part at the target. A pending toolTarget takes precedence
// over i, which is why FinishToolStep can pass -1. The step counts as placed even if no actor
// could be added, so a full actor list cannot stall the build.
int GadgetBuildingMode::PlaceScriptEntryActor(int i) {
    GadgetBuildingScriptEntry* e = Entry(i);
    if (state == BUILD_TOOL || toolTarget) {
        DisposeHeld();
    }
    if (toolTarget) {
        // The target is copied before the tool fields are cleared. Freeing toolItem returns the
        // tool to the icon column for later steps.
        e = toolTarget;
        if (toolItem) {
            toolItem->state = STEP_FREE;
        }
        toolTarget = nullptr;
        toolItem = nullptr;
        toolStep = nullptr;
        toolAnimating = 0;
        toolProgress = 0.0f;
    }
    if (!e) {
        return 0;
    }
    e->state = STEP_PLACED;
    const float pos[3] = {scale * e->target.x + kOriginX, scale * e->target.y + kOriginY,
                          scale * e->target.z + kOriginZ};
    actor* a = nullptr;
    AddStepActor(*e, kActorPart, pos, e->targetRotation[2], &a);
    state = BUILD_FREE;
    selected = -1;
    return 1;
}

// Frames the whole gadget, turned to the step's own camera angle in degrees, or to 80 without a
// step. The close view on the target depends on state already being BUILD_TOOL, so callers must
// settle the state first.
int GadgetBuildingMode::SetCamera(int transition, const GadgetBuildingScriptEntry* e) {
    Camera::Position p{kOriginX, kOriginY, 31.0f, 103.0f, 0.0f, e ? float(e->camera) : 80.0f, 140.0f, 1.0f};
    if (state == BUILD_TOOL && e) {
        p.x = e->target.x + kOriginX;
        p.y = e->target.y + kOriginY;
        p.z = e->target.z + kOriginZ;
        p.xAngle = 123.0f;
        p.zoom = 70.0f;
    }
    if (transition) {
        gGameCamera.SetTransitionSin(p, 1000);
    } else {
        gGameCamera.Set(p);
    }
    return 1;
}

// Rebuilds the buttons from the present state: parts and tools while building, tools without parts
// while a tool step waits, just the exit once complete. A step's button id is kBuildFirstIcon plus
// its script index, which ButtonHandler subtracts again.
int GadgetBuildingMode::UpdateIconButtons() {
    // the icons' ids follow the recipe, so every button goes
    RemoveButtons();
    if (!script || state == BUILD_TOOL) {
        // no buttons while a tool is worked
        return 1;
    }
    const SafeArea& safe = displaySafeArea;
    const int complete = state == BUILD_COMPLETE;
    int last = -1;
    for (int i = 0; i < script->count; ++i) {
        if (script->steps[i].kind == STEP_PLACE && script->steps[i].state == STEP_FREE) {
            last = i;
        }
    }
    if (!toolStep && !complete) {
        int icons = 0;
        // The first icon leaves room for the 40 high scroll button above it. With three icons they
        // stand at top + 40, + 133 and + 226, and y ends at + 319, where the scroll down button
        // goes.
        int y = safe.top + 40;
        for (int i = firstIcon; i < script->count && icons < iconsPerRow; ++i) {
            GadgetBuildingScriptEntry& e = script->steps[i];
            if (e.kind != STEP_PLACE || e.state != STEP_FREE) {
                continue;
            }
            ScreenPolyData q{};
            q.bitmap = e.object ? e.object->MaterialHandle() : nullptr;
            if (q.bitmap) {
                q.sw = q.bitmap->width;
                q.sh = q.bitmap->height;
            }
            q.dx = safe.right - kIconSize;
            q.dy = y;
            q.dw = q.dh = kIconSize;
            AddButton(q, q, e.shortPartName, nullptr, nullptr, kBuildFirstIcon + i, kButtonLabelAlways);
            y += kIconSpacing;
            ++icons;
        }
        if (icons > 0) {
            AddButton(kLeftBoneNormal, kLeftBoneHighlighted, FrontEndStrings.Get(kTextScrollUp), nullptr, 0,
                      0, safe.right - kIconSize, safe.top, kIconSize, 40, nullptr, kBuildScrollUpButton,
                      kButtonNoFrame | kButtonLabelAlways);
            AddButton(kLeftBoneNormal, kLeftBoneHighlighted, FrontEndStrings.Get(kTextScrollDown), nullptr, 0,
                      0, safe.right - kIconSize, y, kIconSize, 40, nullptr, kBuildScrollDownButton,
                      kButtonNoFrame | kButtonLabelAlways);
        }
        (void)last;
    }
    if (!complete) {
        int tools = 0;
        for (int i = 0; i < script->count; ++i) {
            tools += script->steps[i].kind == STEP_TOOL_USED && script->steps[i].state == STEP_FREE;
        }
        // Centres the column of tools on the screen's middle: two tools start 93 above the centre,
        // so the second begins exactly on it.
        int y = safe.centerY - tools * kIconSpacing / 2;
        for (int i = 0; i < script->count; ++i) {
            GadgetBuildingScriptEntry& e = script->steps[i];
            if (e.kind != STEP_TOOL_USED || e.state != STEP_FREE) {
                continue;
            }
            ScreenPolyData q{};
            q.bitmap = e.object ? e.object->MaterialHandle() : nullptr;
            if (q.bitmap) {
                q.sw = q.dw = q.bitmap->width;
                q.sh = q.dh = q.bitmap->height;
            } else {
                q.dw = q.dh = kIconSize;
            }
            q.dx = safe.left;
            q.dy = y;
            AddButton(q, q, "", nullptr, nullptr, kBuildFirstIcon + i, 0);
            y += kIconSpacing;
        }
        if (gCurrPlayer && gCurrPlayer->nextGadget < kMaxGadgets) {
            AddButton(kSketchPicture, kSketchPicture, "", nullptr, 0, 0, safe.left, safe.bottom - 96, 96, 96,
                      nullptr, kBuildSketchButton, 0);
        }
    }
    if (allowExit) {
        if (Button* b = AddRightBoneButton(exitLabel, nullptr, kBuildExitButton)) {
            b->flags |= kButtonLabelAlways;
        }
    }
    return 1;
}

// Changes the exit button alone and remembers the choice for the next UpdateIconButtons. The old
// button is removed first, so allowing twice does not leave two of them.
int GadgetBuildingMode::SetAllowExit(int allow) {
    allowExit = allow;
    RemoveButton(kBuildExitButton);
    if (allow) {
        if (Button* b = AddRightBoneButton(exitLabel, nullptr, kBuildExitButton)) {
            b->flags |= kButtonLabelAlways;
        }
    }
    return 1;
}

// Turns the camera for 360 updates, counted in updates and not in time. The speed is cut to whole
// degrees: 1 makes one full turn at an updateRatio of 1, while 0.9 becomes 0 and leaves the camera
// still.
int GadgetBuildingMode::StartCameraAnimation(float speed, int) {
    cameraTurning = 1;
    cameraTurnFrames = 0;
    cameraTurnSpeed = int(speed);
    return 1;
}

// Makes the meter blink in place of its reading. DrawMeter shows 100 or 0 by flashOn for as long
// as flashActive is set.
int GadgetBuildingMode::StartUIAnimation(int duration, int kind) {
    flashDuration = duration;
    flashStart = gGameTimer;
    flashKind = kind;
    flashActive = 1;
    flashToggleTime = 0;
    flashOn = 1;
    return 1;
}

// Asks the running scripts whether the player may do something; callers take 0 as a refusal. They
// ask before changing anything, so a refused action leaves the build as it was. A handler whose
// target is 0 answers for any object, otherwise the object must be the very same one.
int GadgetBuildingMode::CheckRestrictedInput(int kind, int, ObjectInfo_tag* target) {
    const char* name = target ? target->name : "";
    return CheckModeScriptHandlers(this, kind, name, [&](const ScriptHandler& h) {
        const bool kindMatches = kind == 20 || kind == 21 || kind == 25 || kind == 26 || kind == 27;
        return h.kind == kind && kindMatches &&
               (h.target == 0 || h.target == reinterpret_cast<intptr_t>(target));
    });
}

void GadgetBuildingMode::PlayGadgetAnimationSound(int n) {
    PlaySound(493 + n, VolumeGame());
}

int GadgetBuildingMode::ExitCallback() {
    // SetArea comes first because the searching mode has to be given to the area that has just
    // become current.
    if (SetArea(AREA_CORWINS_WORKSHOP) && gArea) {
        gArea->SetGameMode(new GadgetSearchingMode);
    }
    return 1;
}

int GadgetBuildingMode::ExitCallbackHotel() {
    SetArea(AREA_HOTEL);
    return 1;
}

// Gadget 2 as the next one maps to row 0. Outside the table it returns 0 and leaves out untouched,
// so the caller must test the result before using the position.
int GadgetBuildingMode::GadgetHotelPosition(int next, float out[3]) {
    const int i = next - 2;
    if (i < 0 || i >= kGadgetHotelPositions) {
        return 0;
    }
    std::memcpy(out, kHotelPositions[i], sizeof kHotelPositions[i]);
    return 1;
}

// Distance from the part to its place in the gadget's own units, plus 0.3 for each degree of wrong
// heading. With a single allowed heading, 45 degrees off adds 13.5, leaving 6.5 of distance before
// the part stops snapping; 90 off adds 27, which rules it out.
float GadgetBuildingMode::SnapDistance(const GadgetBuildingScriptEntry& e, const float pos[3], float heading,
                                       float scale, int* hint) {
    // A scale of 0 would divide by zero below, so it counts as 1.
    const float s = scale != 0.0f ? scale : 1.0f;
    const float dx = (pos[0] - kOriginX) / s - e.target.x;
    const float dy = (pos[1] - kOriginY) / s - e.target.y;
    const float dz = (pos[2] - kOriginZ) / s - e.target.z;
    // a set with no heading allows the entry's own
    const unsigned set = e.rotations ? e.rotations : 1u;
    float best = std::numeric_limits<float>::max();
    float lastDifference = 0.0f;
    for (int k = 0; k < 8; ++k) {
        if (!(set & (1u << k))) {
            continue;
        }
        // Bit k of the set allows the target heading plus 45 * k degrees, so 0x05 accepts the
        // target's own heading and a quarter turn from it.
        const float difference = Wrap180(heading - (e.targetRotation[2] + 45.0f * float(k)));
        lastDifference = difference;
        // A heading between two neighbouring allowed ones costs nothing. With 0 and 45 allowed, 20
        // differs by 20 and -25, both under 45, so the part need not be turned exactly.
        if (std::fabs(difference) < 45.0f && std::fabs(best) < 45.0f) {
            best = 0.0f;
            break;
        }
        if (std::fabs(difference) < std::fabs(best)) {
            best = difference;
        }
    }
    if (hint) {
        *hint = std::fabs(lastDifference) > 45.0f && e.rotations != 0xFF;
    }
    return std::sqrt(dx * dx + dy * dy + dz * dz) + 0.3f * std::fabs(best);
}

// A distance of 30 gives 50, 20 gives 100 and 0 gives 200. At 40 or beyond the last value is kept
// instead of falling to 0, so whoever ends a placement has to reset proximity.
int GadgetBuildingMode::ProximityFor(float d, int last) {
    return d < kSnapRange ? int(5.0f * (kSnapRange - d)) : last;
}

// Limits the reading to what the bar can show: 0 or less still draws a sliver of 5, and a
// proximity of 200 draws as 100.
int GadgetBuildingMode::MeterShown(int p) {
    return p <= 0 ? 5 : (p > 100 ? 100 : p);
}

// Takes a part from the icons into the hand. The caller must pass a valid index of a free part.
// While a script plays the heading is fixed at 180, so that a scripted lesson runs the same each
// time; otherwise it is a random multiple of 45.
int GadgetBuildingMode::PickUp(int i) {
    GadgetBuildingScriptEntry& e = script->steps[i];
    if (!CheckRestrictedInput(20, 0, e.object)) {
        return 1;
    }
    const float heading = ScriptPlaying() ? 180.0f : 45.0f * float(GetRandomInt(0, 7));
    float pos[3] = {kOriginX, kOriginY, kNewPartZ};
    // A part that would start within this range is lined up with its target in x and y, at the
    // starting height. CalculateEasyModePosition then moves it aside.
    if (SnapDistance(e, pos, heading, scale, nullptr) <= kEasyRange) {
        pos[0] = scale * e.target.x + kOriginX;
        pos[1] = scale * e.target.y + kOriginY;
    }
    actor* a = nullptr;
    if (!AddStepActor(e, kActorObject, pos, heading, &a)) {
        // nothing to carry: the part stays among the icons
        return 1;
    }
    // held and selected must both be set before CalculateEasyModePosition, which does nothing
    // without them, and state before SetCamera, which reads it.
    held = a;
    e.state = STEP_HELD;
    selected = i;
    targetHeading = heading;
    ptr.DrawEnable(0);
    state = BUILD_PLACING;
    SetCamera(1, &e);
    CalculateEasyModePosition();
    PlayGadgetBuildingSound(kPickUp);
    if (!ScriptPlaying()) {
        // A part may be carried before its prerequisites are met. Update does not call Snap for it
        // until they are, so here the player just hears a remark.
        if (!PrerequisitesMet(e)) {
            PlayRandomVO(kUnmetVoices, 100);
        } else {
            PlayRandomVO(kPickVoices, 25);
        }
    }
    return 1;
}

// Returns the held part to the icons, unless a script refuses, in which case it stays in the hand.
// The step is freed before the icons are rebuilt, or the part would be missing from them.
void GadgetBuildingMode::PutBack() {
    GadgetBuildingScriptEntry* e = Entry(selected);
    if (!CheckRestrictedInput(21, 0, e ? e->object : nullptr)) {
        return;
    }
    PlayGadgetBuildingSound(kPutBack);
    if (e) {
        e->state = STEP_FREE;
    }
    DisposeHeld();
    selected = -1;
    state = BUILD_FREE;
    proximity = 0;
    UpdateIconButtons();
    ptr.DrawEnable(1);
}

// Exit and sketch are handled before the script test, since they need no script. Whatever is left
// is taken for a step's icon and acts only in BUILD_FREE, so a second part cannot be picked up
// while one is carried.
int GadgetBuildingMode::ButtonHandler(int id) {
    if (id == kBuildExitButton) {
        if (!CheckRestrictedInput(28, 0, nullptr)) {
            return 1;
        }
        if (state == BUILD_COMPLETE) {
            // the hotel opens on the new gadget where it stands
            float at[3];
            if (gCurrPlayer && GadgetHotelPosition(gCurrPlayer->nextGadget, at)) {
                gEventPosition = Camera::Position{at[0], at[1], at[2], 90.0f, 0.0f, 0.0f, 0.0f, 1.0f};
                gEventPositionAvailable = 1;
            }
            FadeTransition(
                new CallbackMethod<GadgetBuildingMode, void>(this, &GadgetBuildingMode::ExitCallbackHotel));
        } else {
            FadeTransition(
                new CallbackMethod<GadgetBuildingMode, void>(this, &GadgetBuildingMode::ExitCallback));
        }
        FadeStream(2, 0, 300);
        return 1;
    }
    if (id == kBuildSketchButton) {
        AddChild(new SketchOverlay(nullptr, 1, -1));
        return 1;
    }
    if (!script) {
        return 1;
    }
    if (id == kBuildScrollUpButton || id == kBuildScrollDownButton) {
        const GadgetBuildingScriptEntry* first = Entry(firstIcon);
        // Scrolling up stops once this part is the first icon, whatever steps come before it in
        // the script.
        if (id == kBuildScrollUpButton && first && first->object &&
            CaselessEqualString(first->object->name, "01_lensA")) {
            return 1;
        }
        const int step = id == kBuildScrollUpButton ? -1 : 1;
        // Jumps to the next free part in that direction, passing over placed parts and other kinds
        // of step. If there is none, firstIcon stays where it is.
        for (int i = firstIcon + step; i >= 0 && i < script->count; i += step) {
            if (script->steps[i].kind == STEP_PLACE && script->steps[i].state == STEP_FREE) {
                firstIcon = i;
                break;
            }
        }
        UpdateIconButtons();
        return 1;
    }
    GadgetBuildingScriptEntry* e = Entry(id - kBuildFirstIcon);
    if (!e || state != BUILD_FREE) {
        return 1;
    }
    if (e->kind == STEP_TOOL_USED) {
        // The right tool is the one whose object is the waiting step's second object, compared by
        // pointer and not by name.
        if (toolStep && e->object && e->object == toolStep->secondObject) {
            toolTarget = toolStep;
            selected = id - kBuildFirstIcon;
            PlayGadgetBuildingSound(kPickUp);
            PrepareTool();
            // SetCamera and UpdateIconButtons both read state, so they must follow PrepareTool.
            SetCamera(1, toolTarget);
            UpdateIconButtons();
            ptr.DrawEnable(0);
        } else {
            PlayGadgetBuildingSound(kWrongTool);
        }
        return 1;
    }
    if (e->kind == STEP_PLACE && e->state == STEP_FREE) {
        PickUp(id - kBuildFirstIcon);
    }
    return 1;
}

// Moves the held part in the upright plane facing the step's camera: sideways along (cos, -sin) of
// the camera angle, and up or down in z. Depth is left alone, because CalculateEasyModePosition
// has already set it.
void GadgetBuildingMode::MoveHeldPart(float vx, float vy, int unlimited) {
    const GadgetBuildingScriptEntry* e = Entry(selected);
    if (!held || !e) {
        return;
    }
    const float theta = float(e->camera) * kPi / 180.0f;
    const float sideX = std::cos(theta), sideY = -std::sin(theta);
    float* p = held->position;
    const float offset = (p[0] - kOriginX) * sideX + (p[1] - kOriginY) * sideY;
    const float step = 3.0f * vx;
    // The part may go 75 to either side. One already farther out may still move inwards: from 90 a
    // step of -3 to 87 is allowed, a step to 93 is not.
    if (unlimited || std::fabs(offset + step) <= 75.0f || std::fabs(offset + step) < std::fabs(offset)) {
        p[0] += step * sideX;
        p[1] += step * sideY;
    }
    // The sign is turned because the pointer's y velocity grows downwards while z grows upwards.
    const float rise = -3.0f * vy;
    const float height = p[2] - kOriginZ;
    if (unlimited || std::fabs(height + rise) <= 80.0f || std::fabs(height + rise) < std::fabs(height)) {
        p[2] += rise;
    }
    // Keeps the part off the floor, even for an unlimited move: a z of 0.5 becomes 2.
    if (p[2] < 1.0f) {
        p[2] = 2.0f;
    }
}

// Sets where a newly picked up part starts, after adding the pointer's present motion. This fixes
// the depth, which the player has no way to change through MoveHeldPart.
void GadgetBuildingMode::CalculateEasyModePosition() {
    const GadgetBuildingScriptEntry* e = Entry(selected);
    if (!held || !e) {
        return;
    }
    const float theta = float(e->camera) * kPi / 180.0f;
    const float sideX = std::cos(theta), sideY = -std::sin(theta);
    const float viewX = -std::sin(theta), viewY = -std::cos(theta);
    float* p = held->position;
    const float across = 100.0f * ptr.dr();
    p[0] += 3.0f * (ptr.velocityX * sideX + across * viewX);
    p[1] += 3.0f * (ptr.velocityX * sideY + across * viewY);
    p[2] += -3.0f * ptr.velocityY;
    // onto the upright plane through the part's place, square to the view
    const float px = scale * e->target.x + kOriginX, py = scale * e->target.y + kOriginY;
    const float along = (p[0] - px) * viewX + (p[1] - py) * viewY;
    // Taking away the part's offset along the view puts it level with its place. The extra 25 to
    // the side keeps a part lined up by PickUp beyond the distance of 20 at which it would snap by
    // itself.
    p[0] -= along * viewX + 25.0f * sideX;
    p[1] -= along * viewY + 25.0f * sideY;
}

int GadgetBuildingMode::Input() {
    if (state == BUILD_PLACING && ButtonPressed(kButtonB)) {
        // Putting the part back disposes its actor, so the rest of the input is skipped for this
        // update.
        PutBack();
        return 1;
    }
    Camera::Position& cam = gGameCamera.current;
    if (state == BUILD_COMPLETE) {
        if (ButtonDown(kButtonLeft)) {
            cam.zAngle -= 5.0f * updateRatio;
        }
        if (ButtonDown(kButtonRight)) {
            cam.zAngle += 5.0f * updateRatio;
        }
        if (ButtonDown(kButtonUp)) {
            cam.xAngle -= 2.0f * updateRatio;
        }
        if (ButtonDown(kButtonDown)) {
            cam.xAngle += 2.0f * updateRatio;
        }
        // Holds the tilt between 80 and 130 degrees while the player looks round the finished
        // gadget; the turn about z has no limit.
        cam.xAngle = std::fmax(80.0f, std::fmin(130.0f, cam.xAngle));
    } else if (state == BUILD_PLACING && held) {
        if (ButtonPressed(kButtonLeft) || ButtonPressed(kButtonRight)) {
            targetHeading += ButtonPressed(kButtonLeft) ? 45.0f : -45.0f;
            PlayGadgetBuildingSound(kTurn);
        }
        const float turn = AngleDelta(targetHeading, held->rotation[2]);
        // The part swings towards targetHeading by at most 8 degrees an update at a ratio of 1, so
        // a 45 degree turn takes six updates. SnapDistance sees the angle reached so far, not the
        // one asked for.
        const float most = 8.0f * updateRatio;
        held->rotation[2] += std::fmax(-most, std::fmin(most, turn));
        if (ButtonDown(Pointer::SELECT_BUTTON)) {
            MoveHeldPart(ptr.velocityX, ptr.velocityY, 0);
        }
    } else if (state == BUILD_TOOL) {
        ToolUseInput();
    }
    return 1;
}

// Measures the held part and places it once proximity reaches 100. If a script refuses, the part
// stays in the hand and the question is put again at the next update.
int GadgetBuildingMode::Snap() {
    GadgetBuildingScriptEntry* e = Entry(selected);
    if (!e || !held) {
        return 0;
    }
    proximity =
        ProximityFor(SnapDistance(*e, held->position, held->rotation[2], scale, &snapHint), proximity);
    if (proximity < 100 || toolAnimating) {
        return 0;
    }
    if (!CheckRestrictedInput(25, 0, e->object)) {
        return 0;
    }
    PlayGadgetBuildingSound(kSnapIn);
    // PlaceScriptEntryActor drops the held actor only for tool steps, so it is done here;
    // otherwise the carried copy would stay beside the placed one.
    DisposeHeld();
    PlaceScriptEntryActor(selected);
    UpdateStep();
    // ProximityFor keeps the last value out of range, so a full reading left here would snap the
    // next part from anywhere.
    proximity = 0;
    snapHint = 0;
    ptr.DrawEnable(1);
    UpdateIconButtons();
    return 1;
}

void GadgetBuildingMode::FinishToolStep() {
    // -1 names no step: the pending toolTarget is the one placed, and its tool fields are cleared
    // before UpdateStep looks for more work.
    PlaceScriptEntryActor(-1);
    UpdateStep();
    proximity = 0;
    ptr.DrawEnable(1);
    UpdateIconButtons();
}

void GadgetBuildingMode::UpdateUIAnimation() {
    if (!flashActive || flashKind != 1) {
        return;
    }
    // The toggle time starts at 0, so the first flip normally comes at once and later ones at
    // least 501 timer units apart.
    if (gGameTimer - flashToggleTime >= 501) {
        flashOn = !flashOn;
        flashToggleTime = gGameTimer;
    }
    if (unsigned(gGameTimer - flashStart) >= unsigned(flashDuration)) {
        flashActive = 0;
    }
}

// Runs one update: the tool animation first, since the tests below need its result, then snapping
// or tool work, then completion. A skipped gadget is credited and left at the top, before anything
// needs a script.
int GadgetBuildingMode::Update() {
    if (state == BUILD_PLACING || state == BUILD_TOOL) {
        ptr.DrawEnable(0);
    }
    // the tools sound on the remote: a remote lost and found again comes back with its speaker off
    if (Wii_controller* wc = ptr.GetWiiController(); wc && !ControllerSpeakerPoweredOn(wc)) {
        PowerUpControllerSpeaker(wc);
    }
    if (skipBuild) {
        if (gadget && gCurrPlayer) {
            gCurrPlayer->nextGadget = gadget->number + 1;
            gCurrPlayer->gadgetRecipeState = -1;
            SetGoalComplete(gadget->goalId);
        }
        FadeTransition(
            new CallbackMethod<GadgetBuildingMode, void>(this, &GadgetBuildingMode::ExitCallbackHotel));
        FadeStream(2, 0, 300);
        return 1;
    }
    if (unsigned(gGameTimer - lastToolTime) >= 300u) {
        toolReady = 1;
    }
    if (toolAnimating) {
        UpdateToolAnimation(-1);
    }
    if (cameraTurning) {
        gGameCamera.current.zAngle += float(cameraTurnSpeed) * updateRatio;
        if (++cameraTurnFrames >= 360) {
            cameraTurning = 0;
        }
    }
    UpdateUIAnimation();
    GadgetBuildingScriptEntry* e = Entry(selected);
    if (state == BUILD_PLACING && e && held && PrerequisitesMet(*e)) {
        Snap();
    } else if (state == BUILD_TOOL && toolTarget && PrerequisitesMet(*toolTarget)) {
        UpdateToolMode();
    }
    // a worked tool step goes in once its meter is full and the tool has come to rest
    if (state == BUILD_FREE && toolTarget && proximity >= 100 && !toolAnimating) {
        FinishToolStep();
    }
    // Repeats the completion question that the scripts refused earlier; UpdateStep clears the flag
    // once they allow it.
    if (completionPending) {
        UpdateStep();
    }
    // completeCount goes from 0 to 1 here and to 2 in HandleGadgetComplete, both in the same
    // update, so the ending plays once.
    if (state == BUILD_COMPLETE && completeCount == 0) {
        completeCount = 1;
        UpdateIconButtons();
    }
    if (completeCount == 1) {
        HandleGadgetComplete();
    }
    return 1;
}

// Plays the ending and swaps the loose parts for the finished model. The gadget is not null here,
// because a null one sets skipBuild and Update returns earlier. While a script plays, the camera,
// message and voice are left to it.
int GadgetBuildingMode::HandleGadgetComplete() {
    OSReport("Gadget building: '%s' complete\n", gadget->name);
    PlayGadgetBuildingSound(kComplete);
    if (!ScriptPlaying()) {
        const float* c = gadget->completionCamera;
        gGameCamera.Set(Camera::Position{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]});
        if (gadget->number >= 3) {
            GameplayHelp(kCompleteHelp, nullptr);
        }
        auto* hud = new CharacterHudOverlay(Character::Find("Corwin", 1), kHudModal | kHudClosable, 0);
        if (hud && AddChild(hud)) {
            hud->IssueMessage(GadgetMessageStrings.Get(kTextComplete), 0);
        }
        PlayRandomVO(kCompleteVoices, 100);
    }
    exitLabel = FrontEndStrings.Get(kTextExit);
    UpdateIconButtons();
    const int next = gCurrPlayer ? gCurrPlayer->nextGadget : 0;
    if (auto* model = static_cast<GC_model_tag*>(ResourceHandle(RSID(kCompleteModel + next - 2)))) {
        actor* keep = nullptr;
        // One part actor, the last in the list, is kept to carry the finished model and the rest
        // are removed. Without that model the parts stay as built.
        for (actor* a = actorList; a; a = a->next) {
            if (a->type == kActorPart) {
                keep = a;
            }
        }
        for (actor* a = actorList; a;) {
            // The next link is read before the actor is disposed, because it may not be read
            // afterwards.
            actor* following = a->next;
            if (a->type == kActorPart && a != keep) {
                DisposeActor(a);
            }
            a = following;
        }
        if (keep) {
            keep->model = model;
            keep->objectAnimation =
                static_cast<DI_objectAnimation_tag*>(ResourceHandle(RSID(kCompleteAnimation + next - 2)));
            keep->draw = DrawGadget;
            keep->position[0] = kOriginX;
            keep->position[1] = kOriginY;
            keep->position[2] = kOriginZ;
            keep->rotation[0] = keep->rotation[1] = keep->rotation[2] = 0.0f;
            keep->gadgetIndex = GetGadgetIndex(gadget);
        }
    }
    completeCount = 2;
    return 1;
}

void GadgetBuildingMode::DrawMeter() {
    const SafeArea& safe = displaySafeArea;
    const int p = flashActive ? (flashOn ? 100 : 0) : MeterShown(proximity);
    int r, g, b;
    // The colour runs from blue at 0 through cyan at 15, green at 40 and yellow at 65 to red at
    // 100. Each subtracted constant is 255 times the band's start, such as 3825 = 255 * 15, so
    // neighbouring bands meet: at 100, g is 255 - 8925 / 35 = 0.
    if (p <= 14) {
        r = 0, g = p * 255 / 15, b = 255;
    } else if (p <= 39) {
        r = 0, g = 255, b = 255 - (255 * p - 3825) / 25;
    } else if (p <= 64) {
        r = (255 * p - 10200) / 25, g = 255, b = 0;
    } else {
        r = 255, g = 255 - (255 * p - 16575) / 35, b = 0;
    }
    const int left = safe.centerX - 93;
    const int centreY = safe.bottom - 31;
    meterBack.dx = left - 10;
    meterBack.dy = centreY - meterBack.dh / 2;
    visit::Draw(meterBack);
    SetScreenRectRenderMode();
    RenderSetPenColor(r, g, b);
    // A full bar is 178 wide, so 50 draws 89. It goes between the back and the frame, so that the
    // frame covers its edges.
    RenderRect(left, centreY - 8, 178 * p / 100, 16);
    RenderSetPenColor(255, 255, 255);
    meterFrame.dx = meterBack.dx;
    meterFrame.dy = meterBack.dy;
    visit::Draw(meterFrame);
}

int GadgetBuildingMode::Draw() {
    if (!script) {
        return 1;
    }
    const SafeArea& safe = displaySafeArea;
    const int complete = state == BUILD_COMPLETE;
    if (!complete) {
        for (auto* n = buttons.head; n; n = n->next) {
            // Step icons, parts and tools alike, get a frame starting 6 up and left of them;
            // buttons with ids below the first icon's do not.
            if (n->element.id >= kBuildFirstIcon) {
                iconFrame.dx = n->element.normal.dx - 6;
                iconFrame.dy = n->element.normal.dy - 6;
                visit::Draw(iconFrame);
            }
        }
        DrawMeter();
        header.dx = safe.centerX - header.dw / 2;
        header.dy = safe.top;
        visit::Draw(header);
        int sum = 0, placed = 0;
        for (int i = 0; i < script->count; ++i) {
            // Progress goes by weight and not by number of steps: with weights 2, 1 and 1, placing
            // the first shows 50%. The division rounds down, and a sum of 0 shows no figure.
            sum += script->steps[i].weight;
            placed += script->steps[i].state == STEP_PLACED ? script->steps[i].weight : 0;
        }
        if (sum > 0 && TextOutputSelectFont(46)) {
            TextOutputSetMode(kTextCentered);
            TextOutputDrawDirect(safe.centerX, header.dy + header.dh / 2, "%d%%", placed * 100 / sum);
            TextOutputSetMode(0);
        }
    }
    // Proximity is 0 until a part comes near its place, so the advice to turn it waits for that.
    if (snapHint && held && state == BUILD_PLACING && proximity >= 1) {
        if (!ScriptPlaying()) {
            GameplayHelp(kRotateHelp, nullptr);
        }
        // Changing fonts every 500 timer units makes the message pulse. The red modulation is set
        // back to white afterwards, or later drawing would be tinted too.
        if (TextOutputSelectFont((gGameTimer / 500) % 2 ? 48 : 46)) {
            RenderSetColorModulation(255, 0, 0);
            TextOutputSetMode(kTextCentered);
            TextOutputDrawDirect(safe.centerX, safe.top + 100, "%s", GadgetMessageStrings.Get(kTextRotate));
            TextOutputSetMode(0);
            RenderSetColorModulation(255, 255, 255);
        }
    }
    return 1;
}
