// game/ui/GameMode.h: the tree of modes (play modes, screens and overlays) walked each frame for
// input, update and drawing; the modes' picture buttons, the scripts' input handlers on a mode, the
// shared music streams and sound channels, and Screen, a mode with a full-screen background.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/screen/Screen.h"
#include "game/base/Callback.h"
#include "game/base/Containers.h"
#include "game/base/GameAlloc.h"
#include "game/base/ResourceStack.h"

struct actor;
struct GC_soundChannel_tag;
struct GC_stream_tag;
class ScriptFile;

// Bits of GameMode::flags the tree reads (0x01 belongs to the scripts).
constexpr unsigned kModeUpdateFirst = 0x02;  // update this mode before its children
constexpr unsigned kModeDrawBehind = 0x04;   // draw the children first, behind this mode
constexpr unsigned kModePointerOff = 0x08;   // the remote's pointer camera off while it updates
constexpr unsigned kModePointerOn = 0x10;    // on while it updates (set by the constructor; 0x08 wins)
constexpr unsigned kModeHidden = 0x20;       // neither it nor anything below it is drawn

// Bits of GameMode::Button::flags.
constexpr unsigned kButtonDisabled = 0x01;     // alpha 128, normal picture, never hovered or clicked
constexpr unsigned kButtonCentred = 0x02;      // centred on its position
constexpr unsigned kButtonHighlighted = 0x04;  // drawn as if hovered
constexpr unsigned kButtonHoverLabel = 0x08;   // hovered: the label above it in the default font
constexpr unsigned kButtonLabelAlways = 0x10;  // the label over its centre in font 46
constexpr unsigned kButtonNoFrame = 0x20;      // without a picture only its label is drawn
constexpr unsigned kButtonOwnAlpha = 0x80;     // drawn with its alpha

constexpr int kModeChildLinks = 50;  // over all modes together
constexpr int kModeButtons = 50;
constexpr int kModeScriptHandlers = 20;
constexpr int kModeStreams = 3;
constexpr int kModeChannels = 4;
constexpr int kButtonLabelSize = 32;  // 31 characters and the terminator
constexpr int kButtonFont = 46;
constexpr int kButtonClickSound = 468;

// The bone buttons of the lower corners: their pictures' region and where they sit.
constexpr int kBoneButtonWidth = 125;
constexpr int kBoneButtonHeight = 115;
constexpr int kBoneButtonRaise = 105;  // their top lies this far above the safe area's bottom
constexpr int kRightBoneNormal = 895, kRightBoneHighlighted = 896;
constexpr int kLeftBoneNormal = 897, kLeftBoneHighlighted = 898;

class GameMode {
public:
    GAME_HEAP_OPERATORS(GameAllocateRamHeap2, GameFreeRamHeap2)

    // A picture button of a mode; its hit rectangle is the normal picture's screen rectangle less
    // the margins, moved by the offsets of its last draw.
    struct Button {
        ScreenPolyData normal;
        ScreenPolyData highlighted;  // drawn while hovered or highlighted
        char label[kButtonLabelSize];
        actor* followActor;  // moved each frame to the actor's screen position
        short offsetX, offsetY;
        Callback<int>* callback;  // owned: deleted with the button
        int id;
        unsigned flags;
        short labelOffsetX, labelOffsetY;
        short marginTop, marginBottom, marginLeft, marginRight;
        float alpha;  // 0-255 with kButtonOwnAlpha

        int Draw();  // 1
        // the pointer is on and within the hit rectangle
        int Hovered() const;
        int Contains(int x, int y) const;
    };

    // A script's wait for one kind of player input on this mode; the modes consult the list.
    struct ScriptHandler {
        int kind;  // ScriptInputKind
        int active;
        ScriptFile* host;
        int scriptId;     // as ScriptFile::Start returned it
        intptr_t target;  // a character, a command or a room; 0 for any
    };

    using ChildList = List<GameMode*>;

    GameMode();
    // Exits every child, runs GameMode::Deactivate when active (a derived mode cleans up in its own
    // destructor), releases the resource stack, the buttons with their callbacks and the handlers.
    virtual ~GameMode();
    virtual int Activate() { return 1; }
    virtual int Deactivate() { return 1; }
    virtual int Update() { return 1; }
    virtual int Input() { return 0; }
    virtual int Draw() { return 1; }
    virtual int ButtonHandler(int) { return 1; }
    virtual int HandleMessage(int, void*) { return 0; }

    // Appends (or puts in front) a child, sets its parent and activates it. 1; 0 for a null child,
    // and 0 when the child links are used up: the refused child is then deleted (reported).
    int AddChild(GameMode* child);
    int AddChildFront(GameMode* child);
    // Unlinks this mode from its parent and deletes it with its subtree; during a walk of the tree the
    // deletion waits until the walk is over. Nothing for a mode that is exiting already.
    void Exit();
    int RemoveChildren();  // 1

    int UpdateR();  // 1
    int InputR();   // 1 when this mode or one below it took the input
    int DrawR();    // 1
    void SetFlag(unsigned bits, int on);

    // The button is appended; its label is copied as it is (cut to 31 characters). Null when the
    // button links are used up (reported); the callback is then deleted.
    Button* AddButton(const ScreenPolyData& normal, const ScreenPolyData& highlighted, const char* label,
                      actor* follow, Callback<int>* callback, int id, unsigned flags);
    // The normal picture is resource normalId's (srcX, srcY, width, height) at (x, y); the highlighted
    // one resource highlightedId's from the same origin at the same place, at its own bitmap's size
    // when it is loaded.
    Button* AddButton(int normalId, int highlightedId, const char* label, actor* follow, int srcX, int srcY,
                      int x, int y, int width, int height, Callback<int>* callback, int id, unsigned flags);
    Button* AddRightBoneButton(const char* label, Callback<int>* callback, int id);
    Button* AddLeftBoneButton(const char* label, Callback<int>* callback, int id);
    static int AppendButton(Button* b, short x, short y);  // the label offset; 0 for a null button
    static int AppendButtonMargin(Button* b, short vertical, short left, short right);
    static int AppendButtonMargin(Button* b, short top, short bottom, short left, short right);
    // The first button with the id goes with its callback: 1; 0 when none has it.
    int RemoveButton(int id);
    int RemoveButtons();  // 1
    Button* GetButton(int id);
    int SetButtonHighlight(int id);  // bit 0x04 on every button with the id, off on the others; 1

    int SetScriptInputHandler(const ScriptHandler& handler);  // 1; 0 when the links are used up
    int ClearScriptInputHandlers();                           // 1

    // The shared pools, streams and channels (at the pre-game load) and their release. InitAPI gives
    // 0 when any of them cannot be had; DestroyAPI first exits the mode tree the frame walks.
    static int InitAPI();
    static int DestroyAPI();
    static GC_stream_tag* GetStream(int i);  // null outside 0-2 or before InitAPI
    static GC_soundChannel_tag* GetChannel(int i);
    // Stops stream i; with an id above 0 queues it at the volume, once (loop 0) or for ever. 1; 0 when
    // the queue or the volume fails or there is no stream i.
    static int PlayStream(int i, int rsid, int volume, int loop);
    // Channel i: rsid 0 cancels it; otherwise a loaded sound starts on the stereo pair. 1 (also with
    // music off or the sound not loaded); 0 when the start fails or there is no channel i.
    static int PlayChannel(int i, int rsid, int volume, int loop);
    static int FadeStream(int i, int volume, int ms);
    static int FadeChannel(int i, int volume, int ms);
    static int StreamPlaying(int i);
    static int DrawStaticOutput();  // the pulsing pointer picture; nothing in this game sets it. 1

    GameMode* parent;
    int active;
    ChildList children;
    List<Button> buttons;
    List<ScriptHandler> scriptHandlers;
    unsigned flags;
    int id;
    ResourceStack resources;

    static NodePool<ChildList::Node> childrenPool;
    static NodePool<List<Button>::Node> buttonPool;
    static NodePool<List<ScriptHandler>::Node> scriptHandlerPool;
    static GameMode* priorityMode;  // the modal mode of this frame, or null
    static int sNextID;
    static GC_stream_tag* streams[kModeStreams];
    static GC_soundChannel_tag* channels[kModeChannels];
    static ScreenPolyData pointerPoly;
    static float pointerPulse;
    static float pointerRot;

    // Whether a walk of the tree is running; modes exited meanwhile are deleted when it ends.
    static int Walking();

private:
    class Walk;
    static void DeleteExitedModes();

    int Attach(GameMode* child, bool front);
    int BlockedByPriority() const;  // a priority mode is set outside this mode's line of ancestors
    void ReleaseButton(List<Button>::Node* n);

    int exiting;           // unlinked, waiting for the walk to end
    GameMode* nextExited;  // the next of the modes waiting for deletion
    static GameMode* exitedModes;
};

// A mode with a full-screen background picture; the base of the front-end screens.
class Screen : public GameMode {
public:
    Screen() = default;
    ~Screen() override;  // the picture stays with whoever loaded it

    // The picture's (0, 0, width, height) stretched over the whole screen; 0 for none. 1.
    int SetBackground(int rsid, int width, int height);
    int Draw() override;  // the background when set; 1

    int background = 0;
    ScreenPolyData backgroundPoly{};
};
