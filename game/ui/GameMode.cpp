// game/ui/GameMode.cpp: the mode tree, its buttons and Screen.
#include "game/ui/GameMode.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/input/Input.h"
#include "engine/sound/Sound.h"
#include "engine/sound/Streaming.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/SetupFile.h"
#include "game/flow/GameFlow.h"
#include "game/world/GameCamera.h"
#include "game/world/Pointer.h"
#include "platform/os/OS.h"

// Runs a tree of modes through three recursive passes, UpdateR, InputR and DrawR, each holding a
// Walk while it visits the child list. Exit unlinks a mode at once, but while a Walk is alive it
// only queues the mode, and the outermost Walk deletes the queue as it ends. InputR turns a select
// press into a button's callback or ButtonHandler, using the offsets that Button::Draw stored at
// its last run. Child links, buttons and script handlers come from pools shared by all modes, so
// InitAPI has to succeed before modes are added and DestroyAPI takes the tree down before freeing
// them.
NodePool<GameMode::ChildList::Node> GameMode::childrenPool;
NodePool<List<GameMode::Button>::Node> GameMode::buttonPool;
NodePool<List<GameMode::ScriptHandler>::Node> GameMode::scriptHandlerPool;
GameMode* GameMode::priorityMode = nullptr;
int GameMode::sNextID = 0;
GC_stream_tag* GameMode::streams[kModeStreams];
GC_soundChannel_tag* GameMode::channels[kModeChannels];
ScreenPolyData GameMode::pointerPoly;
float GameMode::pointerPulse = 0.0f;
float GameMode::pointerRot = 0.0f;

namespace {

constexpr int kMaxWalkDepth = 64;
constexpr float kTwoPi = 6.28319f;

// Each running walk over a child list keeps the node it goes to next here, so that a mode exiting
// during the walk can move the walk past its own node before the node goes back to the pool.
GameMode::ChildList::Node* walkNext[kMaxWalkDepth];
// Counts the running walks, including those beyond kMaxWalkDepth that have no slot, which is why
// loops over walkNext must test both bounds. Zero means that a mode can be deleted at once.
int walkDepth = 0;

// The callback of the button that is running it: removing that button must not delete it under it.
Callback<int>* runningCallback = nullptr;
// Set by ReleaseButton when it leaves a callback undeleted because it is still running; InputR
// then deletes it after execute returns.
int runningCallbackReleased = 0;

// A bit in both held and changed is a button that went down just now, so holding it does not click
// again.
int SelectNewlyPressed() {
    const joystickState* js = ptr.state;
    return js && (js->held & js->changed & Pointer::SELECT_BUTTON) != 0;
}

void PlayClick() {
    if (ResourceHandle(kButtonClickSound)) {
        SoundPlayResource(kButtonClickSound, static_cast<unsigned char>(VolumeMenu()), 1);
    }
}

// strncpy writes no terminator when the source has 31 characters or more, so the last byte is set
// by hand. A null label becomes an empty one, which Button::Draw skips.
void CopyLabel(char* to, const char* from) {
    to[0] = '\0';
    if (from) {
        std::strncpy(to, from, kButtonLabelSize - 1);
        to[kButtonLabelSize - 1] = '\0';
    }
}

// the label as it is, never as a format, centred on x from the top y
void DrawLabel(const char* label, int x, int y) {
    TextOutputSetMode(kTextCentered);
    TextOutputFormat("%s", label);
    TextOutputSetPosition(x, y);
    TextOutputDraw();
}

// Source and destination get the same size, so the picture is drawn unscaled. The bitmap is null
// when the resource has no handle, and Button::Draw tests for that.
ScreenPolyData Picture(int rsid, int sx, int sy, int w, int h, int dx, int dy) {
    return ScreenPolyData{static_cast<GC_bitmap*>(ResourceHandle(rsid)), sx, sy, w, h, dx, dy, w, h, 0};
}

}  // namespace

GameMode* GameMode::exitedModes = nullptr;

// One walk of a child list; the modes exited meanwhile are deleted when the outermost walk ends.
class GameMode::Walk {
public:
    // The first walk gets slot 0 and the 64th slot 63. A deeper one gets -1, and First then
    // returns null, so Hold and Next are not reached with a bad index.
    Walk() : slot(walkDepth < kMaxWalkDepth ? walkDepth : -1) {
        ++walkDepth;
        if (slot < 0) {
            OSReport("Mode tree: deeper than %d levels, children not walked\n", kMaxWalkDepth);
        }
    }
    ~Walk() {
        if (--walkDepth == 0) {
            DeleteExitedModes();
        }
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // the first child to walk; null when the walk cannot keep its place
    ChildList::Node* First(const ChildList& list) const { return slot < 0 ? nullptr : list.head; }
    // n is walked now: the walk goes on from its successor, or from whatever replaces it
    void Hold(ChildList::Node* n) const { walkNext[slot] = n->next; }
    // Read from the slot and not from the visited node, since that node may have gone back to the
    // pool during the visit. A child appended while the last node is being visited is not reached
    // in this walk, because Hold had already stored null.
    ChildList::Node* Next() const { return walkNext[slot]; }

private:
    int slot;
};

void GameMode::DeleteExitedModes() {
    // each deletion may exit further modes: no walk runs now, so they go at once
    while (exitedModes) {
        // The mode is taken off the queue before it is deleted, as nextExited cannot be read
        // afterwards and the destructor may run Exit on its children.
        GameMode* m = exitedModes;
        exitedModes = m->nextExited;
        delete m;
    }
}

// ---- the tree ----

GameMode::GameMode()
    : parent(nullptr),
      active(0),
      children(&childrenPool),
      buttons(&buttonPool),
      scriptHandlers(&scriptHandlerPool),
      flags(kModePointerOn),
      id(sNextID++),
      exiting(0),
      nextExited(nullptr) {
    ptr.SetCursor(1);
}

// The mode is not unlinked from its parent here, so one that is in a tree must leave through Exit.
// The children go first, while this mode's pool lists are still intact.
GameMode::~GameMode() {
    RemoveChildren();
    if (active) {
        // The derived part is already destroyed at this point, so only the base version can run; a
        // derived Deactivate is not called by deletion.
        GameMode::Deactivate();
    }
    if (priorityMode == this) {
        priorityMode = nullptr;
    }
    resources.FreeResources();
    scriptHandlers.Clear();
    RemoveButtons();
    children.Clear();
}

int GameMode::Walking() {
    return walkDepth > 0;
}

// Takes ownership of the child whatever the result: when no link is left the child is deleted, and
// the caller must not use it after a 0. The parent is set before Activate, so Activate can already
// reach it, while active still reads 0 there.
int GameMode::Attach(GameMode* child, bool front) {
    if (!child) {
        return 0;
    }
    ChildList::Node* n = front ? children.InsertHead(child) : children.InsertTail(child);
    if (!n) {
        OSReport("Mode tree: no child link left (%d), mode %d not added\n", kModeChildLinks, child->id);
        delete child;
        return 0;
    }
    child->parent = this;
    child->Activate();
    child->active = 1;
    return 1;
}

int GameMode::AddChild(GameMode* child) {
    return Attach(child, false);
}

int GameMode::AddChildFront(GameMode* child) {
    return Attach(child, true);
}

// Unlinking happens immediately, so later walks no longer meet this mode; only the deletion may
// wait. The caller should treat the pointer as gone in either case.
void GameMode::Exit() {
    if (exiting) {
        return;
    }
    if (parent) {
        ChildList::Node* n = parent->children.Find(this);
        if (n) {
            for (int i = 0; i < walkDepth && i < kMaxWalkDepth; ++i) {
                // A walk about to step onto this node is sent to its successor. With children A, B
                // and C, the slot holds B while A is updated; if A's update makes B exit, the slot
                // becomes C. This must precede Remove, because n->next is not valid once the node
                // is back in the pool.
                if (walkNext[i] == n) {
                    walkNext[i] = n->next;
                }
            }
            parent->children.Remove(n);
        }
        parent = nullptr;
    }
    if (priorityMode == this) {
        priorityMode = nullptr;
    }
    // One of this mode's own methods may still be on the call stack during a walk, so the object
    // has to outlive it. The exiting flag makes its loops stop and a second Exit do nothing.
    if (walkDepth > 0) {
        exiting = 1;
        nextExited = exitedModes;
        exitedModes = this;
        return;
    }
    delete this;
}

// Ends because each Exit takes the head out of this list, even when the deletion itself is put
// off.
int GameMode::RemoveChildren() {
    while (children.head) {
        children.head->element->Exit();
    }
    return 1;
}

void GameMode::SetFlag(unsigned bits, int on) {
    if (on) {
        flags |= bits;
    } else {
        flags &= ~bits;
    }
}

// Goes up the parent links looking for the priority mode. With root > A > B and A as the priority
// mode, A and B find it and give 0, while root runs out of parents and gives 1.
int GameMode::BlockedByPriority() const {
    if (!priorityMode) {
        return 0;
    }
    for (const GameMode* m = this; m; m = m->parent) {
        if (m == priorityMode) {
            return 0;
        }
    }
    return 1;
}

int GameMode::UpdateR() {
    // Made before anything else, so that an Update that exits this mode only queues it and the
    // exiting tests below still read a live object. A priority mode does not hold up updates, only
    // input and drawing.
    Walk walk;
    if (ptr.IsWiiController()) {
        const int mode = ptr.GetWiiController()->pointerMode;
        // Tested before kModePointerOn, which the constructor sets, so adding kModePointerOff is
        // enough to turn the pointer off. The mode is compared first so that changePointerMode is
        // called only on a real change.
        if (flags & kModePointerOff) {
            if (mode != 0) {
                changePointerMode(GetActiveJoystickState(), 0);
            }
        } else if ((flags & kModePointerOn) && mode != 1) {
            changePointerMode(GetActiveJoystickState(), 1);
        }
    }
    // With the flag, children that Update adds are already walked in this same pass, as the list
    // head is read afterwards. Without it, Update runs last and they wait for the next pass.
    const bool first = flags & kModeUpdateFirst;
    if (first) {
        Update();
    }
    for (ChildList::Node* n = walk.First(children); n && !exiting; n = walk.Next()) {
        walk.Hold(n);
        n->element->UpdateR();
    }
    if (!first && !exiting) {
        Update();
    }
    return 1;
}

// Children are asked before their parent, in list order, and the first one to return 1 ends the
// pass all the way up. A child added in front therefore gets the input before its siblings.
int GameMode::InputR() {
    Walk walk;
    for (ChildList::Node* n = walk.First(children); n && !exiting; n = walk.Next()) {
        walk.Hold(n);
        if (n->element->InputR()) {
            return 1;
        }
    }
    // Checked only after the children, since the priority mode may lie below this one and must
    // still be reached.
    if (exiting || BlockedByPriority()) {
        return 0;
    }
    if (SelectNewlyPressed() && ptr.CursorOn()) {
        for (List<Button>::Node* n = buttons.head; n; n = n->next) {
            Button& b = n->element;
            // A disabled button does not swallow the press: an enabled one overlapping it later in
            // the list can still take it. Among enabled buttons the earliest added wins.
            if ((b.flags & kButtonDisabled) || !b.Contains(ptr.x, ptr.y)) {
                continue;
            }
            PlayClick();
            const int buttonId = b.id;
            if (Callback<int>* callback = b.callback) {
                // the button may go while its callback runs; the callback is then deleted after it
                Callback<int>* outer = runningCallback;
                // Saved and restored because a callback may itself lead to another button's
                // callback, which would overwrite both variables.
                const int outerReleased = runningCallbackReleased;
                runningCallback = callback;
                runningCallbackReleased = 0;
                callback->execute(buttonId);
                if (runningCallbackReleased) {
                    delete callback;
                }
                runningCallback = outer;
                runningCallbackReleased = outerReleased;
            } else {
                ButtonHandler(buttonId);
            }
            // The press counts as taken whatever the callback or handler returned, and Input is
            // skipped. Returning here also avoids following n, whose node may have been removed by
            // the callback.
            return 1;
        }
    }
    return Input();
}

int GameMode::DrawR() {
    Walk walk;
    // Returns before the children are walked, so hiding a mode hides its whole subtree.
    if (flags & kModeHidden) {
        return 1;
    }
    const bool behind = flags & kModeDrawBehind;
    auto drawChildren = [&] {
        for (ChildList::Node* n = walk.First(children); n && !exiting; n = walk.Next()) {
            walk.Hold(n);
            n->element->DrawR();
        }
    };
    if (behind) {
        drawChildren();
    }
    // A priority mode elsewhere suppresses this mode's own picture and buttons, yet the children
    // are still walked so that the priority mode below can be drawn. The buttons follow Draw and
    // so lie over the mode's picture.
    if (!exiting && !BlockedByPriority()) {
        Draw();
        for (List<Button>::Node* n = buttons.head; n; n = n->next) {
            n->element.Draw();
        }
    }
    if (!behind) {
        drawChildren();
    }
    return 1;
}

// ---- buttons ----

GameMode::Button* GameMode::AddButton(const ScreenPolyData& normal, const ScreenPolyData& highlighted,
                                      const char* label, actor* follow, Callback<int>* callback, int buttonId,
                                      unsigned buttonFlags) {
    // Everything starts at zero, including alpha, so a button with kButtonOwnAlpha is drawn at
    // level 0 until the caller sets the returned button's alpha.
    Button b{};
    b.normal = normal;
    b.highlighted = highlighted;
    CopyLabel(b.label, label);
    b.followActor = follow;
    b.callback = callback;
    b.id = buttonId;
    b.flags = buttonFlags;
    List<Button>::Node* n = buttons.InsertTail(b);
    if (!n) {
        OSReport("Mode %d: no button link left (%d), button %d not added\n", id, kModeButtons, buttonId);
        // The callback belongs to the button from the call onwards, so it is deleted on failure
        // too and the caller must not delete it again.
        delete callback;
        return nullptr;
    }
    return &n->element;
}

GameMode::Button* GameMode::AddButton(int normalId, int highlightedId, const char* label, actor* follow,
                                      int srcX, int srcY, int x, int y, int width, int height,
                                      Callback<int>* callback, int buttonId, unsigned buttonFlags) {
    const ScreenPolyData normal = Picture(normalId, srcX, srcY, width, height, x, y);
    ScreenPolyData highlighted = Picture(highlightedId, srcX, srcY, width, height, x, y);
    // Both the source and the drawn size become the bitmap's own, so a larger highlighted picture
    // is neither cut nor scaled. If it is not loaded, Button::Draw uses the normal picture
    // instead.
    if (highlighted.bitmap) {
        highlighted.sw = highlighted.dw = highlighted.bitmap->width;
        highlighted.sh = highlighted.dh = highlighted.bitmap->height;
    }
    return AddButton(normal, highlighted, label, follow, callback, buttonId, buttonFlags);
}

namespace {

// The vertical margin is 115 / 5 = 23 at top and bottom, leaving 115 - 46 = 69 for the hit height.
// A null button from a failed AddButton passes straight through, as both calls accept it.
GameMode::Button* BoneButton(GameMode::Button* b) {
    GameMode::AppendButton(b, -7, 0);
    GameMode::AppendButtonMargin(b, kBoneButtonHeight / 5, 0, 0);
    return b;
}

}  // namespace

// The top lies 105 above the safe area's bottom and the picture is 115 high, so its lowest 10 rows
// reach below the safe area.
GameMode::Button* GameMode::AddRightBoneButton(const char* label, Callback<int>* callback, int buttonId) {
    return BoneButton(AddButton(kRightBoneNormal, kRightBoneHighlighted, label, nullptr, 0, 0,
                                displaySafeArea.right - kBoneButtonWidth,
                                displaySafeArea.bottom - kBoneButtonRaise, kBoneButtonWidth,
                                kBoneButtonHeight, callback, buttonId, kButtonLabelAlways));
}

GameMode::Button* GameMode::AddLeftBoneButton(const char* label, Callback<int>* callback, int buttonId) {
    return BoneButton(AddButton(kLeftBoneNormal, kLeftBoneHighlighted, label, nullptr, 0, 0,
                                displaySafeArea.left, displaySafeArea.bottom - kBoneButtonRaise,
                                kBoneButtonWidth, kBoneButtonHeight, callback, buttonId, kButtonLabelAlways));
}

int GameMode::AppendButton(Button* b, short x, short y) {
    if (!b) {
        return 0;
    }
    b->labelOffsetX = x;
    b->labelOffsetY = y;
    return 1;
}

int GameMode::AppendButtonMargin(Button* b, short vertical, short left, short right) {
    return AppendButtonMargin(b, vertical, vertical, left, right);
}

int GameMode::AppendButtonMargin(Button* b, short top, short bottom, short left, short right) {
    if (!b) {
        return 0;
    }
    b->marginTop = top;
    b->marginBottom = bottom;
    b->marginLeft = left;
    b->marginRight = right;
    return 1;
}

// A callback that is running right now is not deleted under its own feet; the flag passes that
// duty to InputR. The pointer is read first, because Remove gives the node back to the pool.
void GameMode::ReleaseButton(List<Button>::Node* n) {
    Callback<int>* callback = n->element.callback;
    if (callback && callback == runningCallback) {
        runningCallbackReleased = 1;
    } else {
        delete callback;
    }
    buttons.Remove(n);
}

int GameMode::RemoveButton(int buttonId) {
    for (List<Button>::Node* n = buttons.head; n; n = n->next) {
        if (n->element.id == buttonId) {
            ReleaseButton(n);
            return 1;
        }
    }
    return 0;
}

int GameMode::RemoveButtons() {
    while (buttons.head) {
        ReleaseButton(buttons.head);
    }
    return 1;
}

GameMode::Button* GameMode::GetButton(int buttonId) {
    for (List<Button>::Node* n = buttons.head; n; n = n->next) {
        if (n->element.id == buttonId) {
            return &n->element;
        }
    }
    return nullptr;
}

// An id that no button has clears the highlight everywhere.
int GameMode::SetButtonHighlight(int buttonId) {
    for (List<Button>::Node* n = buttons.head; n; n = n->next) {
        if (n->element.id == buttonId) {
            n->element.flags |= kButtonHighlighted;
        } else {
            n->element.flags &= ~kButtonHighlighted;
        }
    }
    return 1;
}

// Uses the normal picture's rectangle even while a highlighted one of another size is shown. Both
// edges are inclusive: with dy 300, dh 115 and margins of 23, top is 323 and bottom 323 + 69 =
// 392, and both rows hit. The offsets are zero until the first Draw.
int GameMode::Button::Contains(int x, int y) const {
    const int left = normal.dx + offsetX + marginLeft;
    const int right = left + (normal.dw - marginLeft - marginRight);
    const int top = normal.dy + offsetY + marginTop;
    const int bottom = top + (normal.dh - marginTop - marginBottom);
    return x >= left && x <= right && y >= top && y <= bottom;
}

int GameMode::Button::Hovered() const {
    return ptr.CursorOn() && Contains(ptr.x, ptr.y);
}

// Recomputes the offsets on each draw and keeps them in the button, because Contains needs them
// for this draw's hover test and for later clicks.
int GameMode::Button::Draw() {
    offsetX = offsetY = 0;
    if (followActor) {
        float at[3] = {0, 0, 0};
        GetActorScreenPosition(&gGameCamera.current, followActor, 0.0f, 0.0f, 0.0f, at);
        offsetX = short(int(at[0]));
        offsetY = short(int(at[1]));
    }
    if (flags & kButtonCentred) {
        // Half the size is taken off whatever offset the actor gave, so both work together. A
        // width of 125 moves the button left by 62.
        offsetX = short(offsetX - normal.dw / 2);
        offsetY = short(offsetY - normal.dh / 2);
    }
    const bool disabled = flags & kButtonDisabled;
    // Must follow the offset computation, otherwise the hover test would use the previous draw's
    // position.
    const bool lit = Hovered() || (flags & kButtonHighlighted);
    ScreenPolyData n = normal, h = highlighted;
    n.dx += offsetX;
    n.dy += offsetY;
    h.dx += offsetX;
    h.dy += offsetY;
    RenderSetColorModulation(255, 255, 255);
    if (disabled) {
        RenderSetAlphaLevel(128);
    }
    // Comes after the disabled level and replaces it, so a disabled button with its own alpha is
    // not drawn at 128. Only the low eight bits count: 255 stays 255, but 256 becomes 0.
    if (flags & kButtonOwnAlpha) {
        RenderSetAlphaLevel(int(alpha) & 0xFF);
    }
    bool labelDrawn = false;
    if (n.bitmap) {
        if (!lit || disabled) {
            DrawScreenPolyEx(&n);
        } else {
            DrawScreenPolyEx(h.bitmap ? &h : &n);
            if ((flags & kButtonHoverLabel) && label[0] && TextOutputSelectFont(RSID_FONT_DEFAULT)) {
                // Placed one font height above the picture's top edge. Marking it as drawn keeps
                // the centred label below from appearing as well.
                DrawLabel(label, n.dx + n.dw / 2 + labelOffsetX,
                          n.dy + labelOffsetY - TextOutputGetFontHeight());
                labelDrawn = true;
            }
        }
    } else if (!(flags & kButtonNoFrame)) {
        if (lit && !disabled) {
            RenderSetPenColor(255, 0, 0);
        } else {
            RenderSetPenColor(0, 0, 0);
        }
        // The coloured rectangle reaches 2 pixels beyond the button on every side and the white
        // one is drawn after it, so the order matters for the border to show.
        RenderRect(n.dx - 2, n.dy - 2, n.dw + 4, n.dh + 4);
        RenderSetPenColor(255, 255, 255);
        RenderRect(n.dx, n.dy, n.dw, n.dh);
    }
    // The font is selected last, only when there is a label to draw, and must be selected before
    // the height and line length are measured. If the selection fails, no label is drawn.
    if (!labelDrawn && (!n.bitmap || (flags & kButtonLabelAlways)) && label[0] &&
        TextOutputSelectFont(kButtonFont)) {
        RenderSetColorModulation(255, 255, 255);
        int x = n.dx + n.dw / 2 + labelOffsetX;
        int y = n.dy + n.dh / 2 + labelOffsetY - TextOutputGetFontHeight() / 2;
        // Keeps the label's right end inside the safe area. With x 600, a line length of 100 and a
        // right edge of 620, the excess is 650 - 620 = 30 and x becomes 570. The left end is not
        // limited.
        const int excess = x + TextOutputLineLength(label) / 2 - displaySafeArea.right;
        if (excess > 0) {
            x -= excess;
        }
        if (lit) {
            x += 2;
            y += 2;
        }
        DrawLabel(label, x, y);
    }
    // The alpha level is shared render state, so it is put back to opaque for whatever is drawn
    // next.
    RenderSetAlphaLevel(255);
    return 1;
}

// ---- script handlers ----

int GameMode::SetScriptInputHandler(const ScriptHandler& handler) {
    return scriptHandlers.InsertTail(handler) != nullptr;
}

int GameMode::ClearScriptInputHandlers() {
    scriptHandlers.Clear();
    return 1;
}

// ---- the shared pools, streams and channels ----

int GameMode::InitAPI() {
    // Mode ids start again from 0, so they are unique only between two calls of InitAPI.
    priorityMode = nullptr;
    sNextID = 0;
    if (!childrenPool.Init(kModeChildLinks, 1, "Mode children") ||
        !buttonPool.Init(kModeButtons, 1, "Mode buttons") ||
        !scriptHandlerPool.Init(kModeScriptHandlers, 1, "Mode script handlers")) {
        DestroyAPI();
        return 0;
    }
    // once the power or reset button has taken the sound services down the console is on its way
    // off: the tree is made without streams and channels, and the loop ends at its first frame
    if (servicesShutDown) {
        return 1;
    }
    for (GC_stream_tag*& s : streams) {
        if (!CreateStream(1, &s)) {
            OSReport("Mode tree: the shared music streams cannot be made\n");
            DestroyAPI();
            return 0;
        }
    }
    for (GC_soundChannel_tag*& c : channels) {
        if (!SoundAllocateStereoChannel(&c)) {
            OSReport("Mode tree: the shared sound channels cannot be had\n");
            DestroyAPI();
            return 0;
        }
    }
    return 1;
}

int GameMode::DestroyAPI() {
    // The tree goes first, since the modes' destructors give their nodes back to the pools freed
    // below.
    SetFrameGameMode(nullptr);
    priorityMode = nullptr;
    childrenPool.Free();
    buttonPool.Free();
    scriptHandlerPool.Free();
    for (GC_stream_tag*& s : streams) {
        DeleteStream(&s);
        s = nullptr;
    }
    // after the power or reset button the channels went with the sound services: only forgotten
    for (GC_soundChannel_tag*& c : channels) {
        if (c && !servicesShutDown) {
            DeleteSoundChannel(&c);
        }
        c = nullptr;
    }
    return 1;
}

// once the power or reset button has taken the sound services down, the streams and channels are
// gone with them: the tree's own pointers are no longer followed
GC_stream_tag* GameMode::GetStream(int i) {
    // The playing, fading and query methods here all get their stream through this check, so a bad
    // index or a shutdown ends in their null branch.
    return i >= 0 && i < kModeStreams && !servicesShutDown ? streams[i] : nullptr;
}

GC_soundChannel_tag* GameMode::GetChannel(int i) {
    return i >= 0 && i < kModeChannels && !servicesShutDown ? channels[i] : nullptr;
}

int GameMode::PlayStream(int i, int rsid, int volume, int loop) {
    GC_stream_tag* s = GetStream(i);
    if (!s) {
        return 0;
    }
    // Stopping comes first for every id, so an id of 0 or less simply silences the stream and
    // returns 1.
    StopStream(s);
    if (rsid > 0) {
        if (!SoundStreamNextResource(s, unsigned(rsid)) ||
            !SetStreamVolume(s, static_cast<unsigned char>(volume))) {
            return 0;
        }
        // Here 0 repeats without end and 1 plays once, the reverse of what the loop argument
        // suggests.
        s->repeatCount = loop ? 0 : 1;
    }
    return 1;
}

int GameMode::PlayChannel(int i, int rsid, int volume, int loop) {
    // Returns before anything else, so with music off even a cancel request leaves the channel
    // untouched.
    if (gNoMusic) {
        return 1;
    }
    GC_soundChannel_tag* c = GetChannel(i);
    if (!c) {
        return 0;
    }
    if (rsid == 0) {
        SoundCancel(c);
        return 1;
    }
    // A sound that is not loaded counts as success, and whatever the channel is playing goes on.
    if (!ResourceHandle(rsid)) {
        return 1;
    }
    // Turns a percentage into the channel scale, where 32768 is full: 50 gives 16384 and 100 gives
    // 32768.
    const int v = int(0.01 * (32768.0 * volume));
    // Both halves of the stereo pair need the same volume and play count; the partner may be null
    // and is then skipped.
    for (GC_soundChannel_tag* p : {c, c->partner}) {
        if (p) {
            p->volume = p->targetVolume = v;
            p->playCount = loop ? 0 : 1;
        }
    }
    return SoundStartResource(c, rsid);
}

// Gives 1 even when there is no such stream, so the result does not tell whether a fade began.
int GameMode::FadeStream(int i, int volume, int ms) {
    if (GC_stream_tag* s = GetStream(i)) {
        SetStreamVolumeFade(s, volume, ms);
    }
    return 1;
}

int GameMode::FadeChannel(int i, int volume, int ms) {
    if (GC_soundChannel_tag* c = GetChannel(i)) {
        SetChannelVolumeFade(c, volume, ms);
    }
    return 1;
}

int GameMode::StreamPlaying(int i) {
    const GC_stream_tag* s = GetStream(i);
    if (!s) {
        return 0;
    }
    if (s->playing || s->cueState != kCueIdle) {
        return 1;
    }
    // A stream that is idle for the moment still counts as playing when the first two entries of
    // its play list are both set.
    return s->playList && s->playList[0] && s->playList[1];
}

int GameMode::DrawStaticOutput() {
    if (!pointerPoly.bitmap) {
        return 1;
    }
    // Advances with updateRatio rather than per call. At a ratio of 1 a full pulse takes about 25
    // draws (6.28 / 0.25), and subtracting a whole turn keeps the phase smooth.
    pointerPulse += 0.25f * updateRatio;
    if (pointerPulse > kTwoPi) {
        pointerPulse -= kTwoPi;
    }
    // Scaling a copy keeps the stored size unchanged, so the factor, between 1.0 and 1.4, does not
    // build up from draw to draw.
    ScreenPolyData q = pointerPoly;
    const float scale = 1.2f + 0.2f * std::sin(pointerPulse);
    q.dw = int(float(q.dw) * scale);
    q.dh = int(float(q.dh) * scale);
    return DrawScreenPolyRotEx(&q, pointerRot);
}

// ---- Screen ----

Screen::~Screen() {
    background = 0;
}

// The target size is read from screenBuffer at this moment, so it must exist when rsid is not 0.
// With 0 the old polygon stays in place but Draw ignores it, as it tests background first.
int Screen::SetBackground(int rsid, int width, int height) {
    background = rsid;
    if (rsid) {
        backgroundPoly = ScreenPolyData{static_cast<GC_bitmap*>(ResourceHandle(rsid)),
                                        0,
                                        0,
                                        width,
                                        height,
                                        0,
                                        0,
                                        screenBuffer->width,
                                        screenBuffer->height,
                                        0};
    }
    return 1;
}

int Screen::Draw() {
    if (!background) {
        return 1;
    }
    // The picture may not have been loaded when SetBackground ran, so it is looked up again on
    // each draw until found. After that the pointer is kept, and the resource must stay loaded
    // while it is the background.
    if (!backgroundPoly.bitmap) {
        backgroundPoly.bitmap = static_cast<GC_bitmap*>(ResourceHandle(background));
    }
    if (backgroundPoly.bitmap) {
        RenderSetColorModulation(255, 255, 255);
        DrawScreenPolyEx(&backgroundPoly);
    }
    return 1;
}
