// modes/visit/GadgetBuildingMode.h: assembling a gadget in the workshop from its recipe: part icons,
// carrying and turning a part with the hot-cold meter until it snaps in, tool steps worked with the
// remote's gestures (hammer swings, screwdriver twists, the tape), and the finished gadget.
#pragma once
#include "game/base/Vector.h"
#include "game/ui/GameMode.h"

struct actor;
struct GadgetInfo_tag;
struct GadgetBuildingScript;
struct GadgetBuildingScriptEntry;
struct ObjectInfo_tag;

enum GadgetBuildingState {
    BUILD_FREE = 1,     // no part in hand
    BUILD_PLACING = 2,  // carrying a part
    BUILD_TOOL = 3,     // working a tool
    BUILD_COMPLETE = 4,
};

// the tools the recipes name, by their objects
enum GadgetTool { TOOL_TAPE = 0, TOOL_HAMMER = 1, TOOL_SCREWDRIVER = 2 };

// Button ids of the mode.
constexpr int kBuildExitButton = 2;
constexpr int kBuildSketchButton = 3;
constexpr int kBuildScrollUpButton = 4;
constexpr int kBuildScrollDownButton = 5;
constexpr int kBuildFirstIcon = 7;  // + the recipe index

constexpr int kGadgetHotelPositions = 14;

class GadgetBuildingMode : public GameMode {
public:
    // A null gadget, or one whose finished model is not loaded, is not built: the mode then returns
    // to the hotel at its first update.
    explicit GadgetBuildingMode(GadgetInfo_tag* g);
    ~GadgetBuildingMode() override;

    // the one that runs, null when none: the scripts' calls on this mode check it
    static GadgetBuildingMode* running;

    int Activate() override;  // the scripts hear of it; 1
    int Deactivate() override { return 1; }
    int Update() override;
    int Input() override;
    int Draw() override;
    int ButtonHandler(int id) override;

    int SetAllowExit(int allow);
    int StartCameraAnimation(float speed, int);
    int StartUIAnimation(int duration, int kind);
    // Kinds 20, 21, 25, 26 and 27 match a handler whose target is 0 or the same object; an active
    // match reports the object's name ("" without one).
    int CheckRestrictedInput(int kind, int, ObjectInfo_tag* target);
    static void PlayGadgetAnimationSound(int n);
    int ExitCallback();       // back to part searching in the workshop
    int ExitCallbackHotel();  // back to the hotel

    // The snap measure of a part at pos (world) turned to heading, for entry e; *hint (where given)
    // is set when the part's heading is more than 45 degrees off and the part may not turn freely.
    static float SnapDistance(const GadgetBuildingScriptEntry& e, const float pos[3], float heading,
                              float scale, int* hint);
    // The meter for a measure: trunc(5 (40 - d)) below 40, else the last value.
    static int ProximityFor(float d, int last);
    static int MeterShown(int proximity);  // 0 shows as 5, above 100 as 100
    // The hotel position shown after gadget next - 1 was built; 0 when next names no entry.
    static int GadgetHotelPosition(int next, float out[3]);

    // Steps.
    int UpdateStep();
    int PrerequisitesMet(const GadgetBuildingScriptEntry& e) const;
    int PlaceScriptEntryActor(int i);
    int UpdateIconButtons();
    int SetCamera(int transition, const GadgetBuildingScriptEntry* e);
    int HandleGadgetComplete();

    // Tools.
    static GadgetTool ToolOf(const ObjectInfo_tag* object);
    int PrepareTool();
    int ToolUseInput();
    int UpdateToolMode();
    int UseTool(int);
    int UpdateToolAnimation(int animation);
    int ToolUseOffered() const;  // a gesture may count: input not blocked, or a tool handler waits

    GadgetInfo_tag* gadget = nullptr;
    GadgetBuildingScript* script = nullptr;
    GadgetBuildingScriptEntry* toolStep = nullptr;
    GadgetBuildingScriptEntry* toolTarget = nullptr;
    GadgetBuildingScriptEntry* toolItem = nullptr;
    actor* held = nullptr;
    int selected = -1;
    int firstIcon = 0;
    int iconsPerRow = 3;
    float targetHeading = 0.0f;
    int proximity = 0;
    int state = BUILD_FREE;
    float scale = 1.0f;
    int toolAnimating = 0, toolAnimation = 0, toolPhase = 0;
    float toolProgress = 0.0f;
    int toolReady = 1;
    float gesture = 0.0f;
    int lastToolTime = 0, lastTwistSound = 0;
    Vector lastTwist{0, 0, 0};
    int twistForward = 0;
    int cameraTurning = 0, cameraTurnFrames = 0, cameraTurnSpeed = 0;
    int allowExit = 1;
    const char* exitLabel = "";
    int skipBuild = 0;
    int snapHint = 0;
    int flashDuration = 0, flashStart = 0, flashKind = 0, flashActive = 0, flashToggleTime = 0, flashOn = 0;
    int completeCount = 0;
    int completionPending = 0;  // every step is in but the scripts have not let the gadget finish yet

    ScreenPolyData header{}, meterBack{}, meterFrame{}, iconFrame{};

private:
    ObjectInfo_tag* SelectedObject() const;
    GadgetBuildingScriptEntry* Entry(int i) const;  // null outside the recipe
    int PickUp(int i);
    void PutBack();
    void MoveHeldPart(float vx, float vy, int unlimited);
    void CalculateEasyModePosition();
    int Snap();
    void UpdateUIAnimation();
    void DrawMeter();
    // The object's model (none without one) at pos, scaled, in this area; 0 (reported) when the pool
    // is full.
    int AddObjectActor(ObjectInfo_tag* object, int type, const float pos[3], float rotX, float rotY,
                       float heading, actor** out);
    int AddStepActor(const GadgetBuildingScriptEntry& e, int type, const float pos[3], float heading,
                     actor** out);
    void FinishToolStep();
    void DisposeHeld();
};
