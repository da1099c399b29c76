// The mode tree: its walks for input, update and drawing in order, a priority mode, modes that exit
// themselves or a sibling during a walk, buttons' hit rectangles, clicks, labels and highlight, the
// buttons' callbacks going with them, resource stacks across modes, and a screen with buttons.
#include <string>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "game/GameLoop.h"
#include "game/Startup.h"
#include "game/base/Callback.h"
#include "game/ui/Fade.h"
#include "game/ui/GameMode.h"
#include "game/world/Pointer.h"
#include "platform/host/Report.h"
#include "tests/game/ui/UiFixture.h"

namespace {

// Turns each walk over the mode tree into text: modes built here add one token per operation to
// walkLog, and a test clears the log just before the step it examines, then compares or searches
// it. The tests on walks, priority and exits call the walk functions directly, while those on
// clicks, fades and pictures run whole frames through the fixture's Frames and Click. Modes handed
// to SetFrameGameMode or AddChild belong to the tree, which deletes them. Hooks and callbacks are
// plain functions, so what they act on is passed in file-level pointers that a test sets first.
std::string walkLog;

// A mode that notes each of its operations in walkLog, and can be told what to do in them.
class Noted : public GameMode {
public:
    // Keeps the pointer and not a copy, so the name must outlive the mode; the callers here pass
    // literals.
    explicit Noted(const char* n) : name(n) {}
    // Logs the real deletion and not the call of Exit, which lets a test tell when an exit made
    // during a walk takes effect.
    ~Noted() override { Note("~"); }
    // The token is noted before the hook runs, so whatever the hook logs comes after it. The hook
    // may call Exit on this same mode and claimsPriority is still read afterwards; that holds
    // because a mode exited during a walk is deleted only once the walk is over.
    int Update() override {
        Note("U");
        if (onUpdate) {
            onUpdate(this);
        }
        if (claimsPriority) {
            priorityMode = this;
        }
        return 1;
    }
    int Input() override {
        Note("I");
        return takesInput;
    }
    int Draw() override {
        Note("D");
        return 1;
    }
    // Id 7 on the mode m is logged as "Bm7 ".
    int ButtonHandler(int id) override {
        walkLog += std::string("B") + name + std::to_string(id) + " ";
        return 1;
    }
    // The trailing space ends a token, so that a search for "Ua " does not also find "Ua1 ".
    void Note(const char* what) { walkLog += std::string(what) + name + " "; }

    const char* name;
    // What Input answers: non-zero ends the input walk, so neither later siblings nor the parent
    // are asked.
    int takesInput = 0;
    int claimsPriority = 0;
    // A plain function pointer takes only lambdas without captures, hence the target in second.
    void (*onUpdate)(Noted*) = nullptr;
};

Noted* second = nullptr;  // what a mode's update exits besides itself

class GameModeTest : public UiTest {
protected:
    // The log outlives a test, and the tear-down of the one before can add "~" tokens for the tree
    // it deletes, so it is emptied here.
    void SetUp() override {
        UiTest::SetUp();
        walkLog.clear();
    }
    // root (updates first) with a, b and c; a (draws its children behind it) with a1 and a2
    Noted* Tree() {
        auto* root = new Noted("root");
        root->SetFlag(kModeUpdateFirst, 1);
        auto* a = new Noted("a");
        a->SetFlag(kModeDrawBehind, 1);
        root->AddChild(a);
        a->AddChild(new Noted("a1"));
        a->AddChild(new Noted("a2"));
        root->AddChild(new Noted("b"));
        root->AddChild(new Noted("c"));
        // The installed tree owns all six modes from here on; the returned root is for looking at
        // and must not be deleted by a test.
        SetFrameGameMode(root);
        return root;
    }
    // Counts from 0 in the order the children were added, and the numbers shift once an earlier
    // child is gone. The end of the list is not checked, so i must be below the number of
    // children. The cast holds because these tests add only Noted modes to the trees they look
    // into.
    static Noted* Child(GameMode* m, int i) {
        auto* n = m->children.head;
        while (i-- > 0) {
            n = n->next;
        }
        return static_cast<Noted*>(n->element);
    }
};

// The tree has both settings of both flags: root updates before its children and a after its own,
// while root is drawn under its children and a over its own.
TEST_F(GameModeTest, TheWalksVisitAThreeLevelTreeInTheirOrders) {
    Noted* root = Tree();
    walkLog.clear();
    FrameGameModeUpdate();
    EXPECT_EQ(walkLog, "Uroot Ua1 Ua2 Ua Ub Uc ") << "children after the mode unless it updates first";
    walkLog.clear();
    FrameGameModeInput();
    EXPECT_EQ(walkLog, "Ia1 Ia2 Ia Ib Ic Iroot ") << "children first, then the mode itself";
    walkLog.clear();
    FrameGameModeDraw();
    EXPECT_EQ(walkLog, "Droot Da1 Da2 Da Db Dc ") << "children on top unless drawn behind";

    Child(root, 1)->takesInput = 1;
    walkLog.clear();
    // Called on the root itself to see the answer: the 1 from b comes up through root, which is
    // why Ic and Iroot are both missing.
    EXPECT_EQ(root->InputR(), 1);
    EXPECT_EQ(walkLog, "Ia1 Ia2 Ia Ib ") << "a child that takes the input hides it from later siblings";

    Child(root, 0)->SetFlag(kModeHidden, 1);
    walkLog.clear();
    FrameGameModeDraw();
    EXPECT_EQ(walkLog, "Droot Db Dc ") << "a hidden mode draws nothing of its subtree";
}

TEST_F(GameModeTest, APriorityModeKeepsInputAndDrawingToItsLineOfTheTree) {
    Noted* root = Tree();
    Noted* a = Child(root, 0);
    a->claimsPriority = 1;
    // The claim is made inside Update, so one update walk has to pass before input and drawing are
    // narrowed.
    FrameGameModeUpdate();
    ASSERT_EQ(GameMode::priorityMode, a);
    walkLog.clear();
    FrameGameModeInput();
    EXPECT_EQ(walkLog, "Ia1 Ia2 Ia ") << "only the priority mode and the modes below it get input";
    walkLog.clear();
    FrameGameModeDraw();
    EXPECT_EQ(walkLog, "Da1 Da2 Da ") << "only the priority mode and the modes below it are drawn";

    // No walk is running, so Exit deletes a at once, and a1 and a2 with it. A claim left pointing
    // at the deleted mode would be followed by the next input walk.
    a->Exit();
    EXPECT_EQ(GameMode::priorityMode, nullptr) << "a destroyed priority mode must not stay claimed";
    walkLog.clear();
    FrameGameModeInput();
    EXPECT_EQ(walkLog, "Ib Ic Iroot ");
}

TEST_F(GameModeTest, AModeThatExitsItselfAndItsNextSiblingDuringAWalk) {
    Noted* root = Tree();
    // A sibling behind c is needed to show that the walk steps over the exited modes instead of
    // ending at them.
    root->AddChild(new Noted("d"));
    second = Child(root, 2);  // c
    // This hook belongs to b, which exits first and c second, yet the expected log has ~c before
    // ~b: the deletions run in the reverse order of the exits.
    Child(root, 1)->onUpdate = [](Noted* self) {
        self->Exit();
        second->Exit();
    };
    walkLog.clear();
    FrameGameModeUpdate();
    EXPECT_EQ(walkLog, "Uroot Ua1 Ua2 Ua Ub Ud ~c ~b ")
        << "c is skipped, d still updates, and both go only when the walk is over";
    walkLog.clear();
    FrameGameModeUpdate();
    EXPECT_EQ(walkLog, "Uroot Ua1 Ua2 Ua Ud ");
    // Six links were in use, for a, b, c, d, a1 and a2; the root is nobody's child and needs none.
    // Without b and c, four remain.
    EXPECT_EQ(GameMode::childrenPool.InUse(), 4) << "the links of the two exited modes went back";
}

TEST_F(GameModeTest, AModeThatExitsItsParentStopsTheWalkBelowIt) {
    Noted* root = Tree();
    second = Child(root, 0);  // a
    // The hook of a1 exits a while a's children are being walked, so Ua2 and Ua are missing. ~a is
    // logged before ~a1 and ~a2 because a derived destructor's body runs before the base class
    // part, where the children are deleted.
    Child(second, 0)->onUpdate = [](Noted*) { second->Exit(); };
    walkLog.clear();
    FrameGameModeUpdate();
    EXPECT_EQ(walkLog, "Uroot Ua1 Ub Uc ~a ~a1 ~a2 ")
        << "the exited mode's children and the mode itself are not updated, then go with it";
}

TEST_F(GameModeTest, AnInstalledTreeReplacedDuringItsOwnWalkGoesAfterTheWalk) {
    Noted* root = Tree();
    root->onUpdate = [](Noted*) { SetFrameGameMode(new Noted("next")); };
    walkLog.clear();
    FrameGameModeUpdate();
    // Only the start of the log and the presence of ~root are checked, which leaves open whether
    // the rest of the old tree is still updated in this walk.
    EXPECT_EQ(walkLog.find("Uroot "), 0u);
    EXPECT_NE(walkLog.find("~root"), std::string::npos) << "the old tree goes once its walk is over";
    walkLog.clear();
    FrameGameModeUpdate();
    EXPECT_EQ(walkLog, "Unext ");
}

TEST_F(GameModeTest, ModesLiveInRamHeap2ZeroFilledAndAFullHeapMakesNone) {
    auto* m = new Noted("m");
    ASSERT_NE(m, nullptr);
    const auto* at = reinterpret_cast<const uint8_t*>(m);
    EXPECT_TRUE(at >= ramHeap2.rangeStart && at < ramHeap2.rangeEnd) << "a mode comes from ramHeap2";
    delete m;
    // Takes blocks until one is refused. Their addresses are not kept, since the tear-down
    // disposes of the heap as a whole.
    void* fill = nullptr;
    while (AllocateHeapMemory(4096, &ramHeap2, &fill)) {
    }
    // An unchanged counter stands for a constructor that did not run. C++ skips the constructor on
    // a null block only if the class's operator new is declared as not throwing.
    const int nextId = GameMode::sNextID;
    EXPECT_EQ(new Noted("none"), nullptr) << "a full heap gives no mode";
    EXPECT_EQ(GameMode::sNextID, nextId) << "the constructor must not run for a null block";
}

TEST_F(GameModeTest, ChildLinksRunningOutRefuseTheChild) {
    auto* root = new Noted("root");
    SetFrameGameMode(root);
    // The links come from one pool shared by all modes, and the root takes none, so exactly
    // kModeChildLinks children fit.
    for (int i = 0; i < kModeChildLinks; ++i) {
        ASSERT_EQ(root->AddChild(new Noted("k")), 1);
    }
    walkLog.clear();
    host::StartReportCapture();
    EXPECT_EQ(root->AddChild(new Noted("late")), 0);
    EXPECT_NE(host::StopReportCapture().find("no child link left"), std::string::npos);
    EXPECT_EQ(walkLog, "~late ") << "the refused child is deleted, not left to leak";
    EXPECT_EQ(root->AddChild(nullptr), 0);
}

TEST_F(GameModeTest, TheHitRectangleIsThePictureLessItsMarginsEdgesIncluded) {
    auto* m = new Noted("m");
    SetFrameGameMode(m);
    const ScreenPolyData picture{nullptr, 0, 0, 100, 50, 200, 100, 100, 50, 0};
    GameMode::Button* b = m->AddButton(picture, picture, "", nullptr, nullptr, 1, 0);
    ASSERT_NE(b, nullptr);
    // The margins are given as top, bottom, left, right. The picture covers 200 to 300 by 100 to
    // 150, so left is 200 + 5, right 300 - 15, top 100 + 10 and bottom 150 - 20.
    GameMode::AppendButtonMargin(b, 10, 20, 5, 15);  // left 205 to 285, top 110 to 130
    const struct {
        int x, y;
        bool inside;
    } cases[] = {
        {205, 110, true},  {285, 130, true},  {245, 120, true},  {204, 120, false},
        {286, 120, false}, {245, 109, false}, {245, 131, false}, {200, 100, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b->Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
    // The clickable columns move from 205 to 285 over to 215 to 295, so the old left edge now
    // misses and 295 is the new right edge.
    b->offsetX = 10;
    EXPECT_TRUE(b->Contains(295, 120)) << "the offsets of the last draw move the rectangle";
    EXPECT_FALSE(b->Contains(205, 120));
    // Margins add to those already set: the top one becomes 10 + 30 = 40, which puts the top edge
    // at 140, below the bottom edge at 130. Column 250 is within the sides, so the height alone
    // decides.
    GameMode::AppendButtonMargin(b, 30, 0, 0);
    for (int y = 90; y < 160; ++y) {
        ASSERT_FALSE(b->Contains(250, y)) << "margins larger than the picture leave nothing to click";
    }
}

TEST_F(GameModeTest, AClickGoesToTheFirstButtonUnderThePointerOnly) {
    auto* m = new Noted("m");
    SetFrameGameMode(m);
    const ScreenPolyData wide{nullptr, 0, 0, 200, 100, 100, 100, 200, 100, 0};
    const ScreenPolyData inner{nullptr, 0, 0, 50, 50, 150, 120, 50, 50, 0};
    m->AddButton(wide, wide, "", nullptr, nullptr, 7, 0);
    m->AddButton(inner, inner, "", nullptr, nullptr, 8, 0);
    const ScreenPolyData off{nullptr, 0, 0, 50, 50, 400, 300, 50, 50, 0};
    m->AddButton(off, off, "", nullptr, nullptr, 9, kButtonDisabled);
    Frames(2);  // the mode switches the pointer camera on
    walkLog.clear();
    // The point lies in both pictures, 100 to 300 by 100 to 200 and 150 to 200 by 120 to 170, so
    // only the order of adding can decide.
    Click(170, 140);
    EXPECT_NE(walkLog.find("Bm7 "), std::string::npos) << walkLog;
    EXPECT_EQ(walkLog.find("Bm8 "), std::string::npos) << "only the button added first takes the click";
    walkLog.clear();
    Click(420, 320);
    EXPECT_EQ(walkLog.find("Bm9 "), std::string::npos) << "a disabled button takes no click";
    EXPECT_NE(walkLog.find("Im "), std::string::npos) << "the press then goes to the mode's own input";
}

TEST_F(GameModeTest, AChildTakingTheInputHidesTheClickFromItsParentsButtons) {
    auto* m = new Noted("m");
    SetFrameGameMode(m);
    const ScreenPolyData wide{nullptr, 0, 0, 200, 100, 100, 100, 200, 100, 0};
    m->AddButton(wide, wide, "", nullptr, nullptr, 7, 0);
    auto* child = new Noted("child");
    child->takesInput = 1;
    m->AddChild(child);
    Frames(2);
    walkLog.clear();
    // The same point reaches button 7 in the test before, so here the child's answer makes the
    // difference.
    Click(170, 140);
    EXPECT_EQ(walkLog.find("Bm7"), std::string::npos) << walkLog;
}

int answers = 0;
// Starts at -1, which is none of the button ids used here.
int lastAnswer = -1;
int Answer(int id) {
    ++answers;
    lastAnswer = id;
    return 1;
}

GameMode* clicked = nullptr;
// The callback is given only the id, so clicked must already name the mode that holds the button.
// The button is removed while its own callback is still running, so the callback object has to
// outlive this call.
int RemoveMyself(int id) {
    clicked->RemoveButton(id);
    return 1;
}

TEST_F(GameModeTest, AButtonsCallbackRunsWithItsIdAndGoesWithTheButton) {
    auto* m = new Noted("m");
    SetFrameGameMode(m);
    const ScreenPolyData a{nullptr, 0, 0, 80, 40, 100, 100, 80, 40, 0};
    const ScreenPolyData b{nullptr, 0, 0, 80, 40, 300, 100, 80, 40, 0};
    answers = 0;
    m->AddButton(a, a, "", nullptr, new CallbackFunc<int>(Answer), 11, 0);
    m->AddButton(b, b, "", nullptr, new CallbackFunc<int>(RemoveMyself), 12, 0);
    // Lies exactly over button 11, which was added first and so takes the click. It is never
    // removed by hand, which leaves one callback for the mode's destruction to give back: the
    // count goes 3, 2, 1, 0.
    m->AddButton(a, a, "", nullptr, new CallbackFunc<int>(Answer), 13, 0);
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 3);
    Frames(2);
    Click(120, 110);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(lastAnswer, 11);
    EXPECT_EQ(walkLog.find("Bm11"), std::string::npos)
        << "a button with a callback does not reach the handler";

    clicked = m;
    Click(320, 110);
    EXPECT_EQ(m->GetButton(12), nullptr);
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 2)
        << "a callback that removes its button goes after it ran";

    EXPECT_EQ(m->RemoveButton(99), 0) << "no button has that id";
    EXPECT_EQ(m->RemoveButton(11), 1);
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 1);
    SetFrameGameMode(nullptr);
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 0)
        << "a destroyed mode's buttons give their callbacks back";
    EXPECT_EQ(GameMode::buttonPool.InUse(), 0);
}

TEST_F(GameModeTest, LabelsAreCopiedAsTheyAreAndHighlightGoesToOneId) {
    auto* m = new Noted("m");
    SetFrameGameMode(m);
    const ScreenPolyData p{nullptr, 0, 0, 10, 10, 0, 0, 10, 10, 0};
    GameMode::Button* b = m->AddButton(p, p, "100% %s %d", nullptr, nullptr, 1, 0);
    EXPECT_STREQ(b->label, "100% %s %d") << "a label is text, never a format";
    // Shows the cut only while kButtonLabelSize is 40 or less; one place is kept for the closing
    // zero.
    const std::string longName(40, 'x');
    b = m->AddButton(p, p, longName.c_str(), nullptr, nullptr, 2, kButtonHighlighted);
    EXPECT_EQ(std::string(b->label), longName.substr(0, kButtonLabelSize - 1));
    // A null label is accepted, and the id 2 is used twice on purpose, for the count at the end.
    m->AddButton(p, p, nullptr, nullptr, nullptr, 2, 0);
    m->SetButtonHighlight(1);
    int lit = 0;
    for (auto* n = m->buttons.head; n; n = n->next) {
        // Adds up ids and not buttons: had the first button of id 2 kept the highlight it was made
        // with, the sum would be 1 + 2 = 3.
        lit += (n->element.flags & kButtonHighlighted) ? n->element.id : 0;
    }
    EXPECT_EQ(lit, 1) << "only the buttons of the id are highlighted";
    m->SetButtonHighlight(2);
    lit = 0;
    for (auto* n = m->buttons.head; n; n = n->next) {
        lit += (n->element.flags & kButtonHighlighted) ? 1 : 0;
    }
    EXPECT_EQ(lit, 2);
}

TEST_F(GameModeTest, ButtonLinksRunningOutRefuseTheButtonAndItsCallback) {
    auto* m = new Noted("m");
    SetFrameGameMode(m);
    const ScreenPolyData p{nullptr, 0, 0, 10, 10, 0, 0, 10, 10, 0};
    for (int i = 0; i < kModeButtons; ++i) {
        ASSERT_NE(m->AddButton(p, p, "", nullptr, nullptr, i, 0), nullptr);
    }
    host::StartReportCapture();
    // AddButton takes the callback over even when it returns null, so a caller must not delete it
    // after a refusal.
    EXPECT_EQ(m->AddButton(p, p, "", nullptr, new CallbackFunc<int>(Answer), 99, 0), nullptr);
    host::StopReportCapture();
    EXPECT_EQ(Callback<void>::buffer.UsedSlots(), 0) << "the refused button's callback is deleted";
}

TEST_F(GameModeTest, ResourceStacksOfModesShareALoad) {
    auto* root = new Noted("root");
    SetFrameGameMode(root);
    auto* first = new Noted("first");
    auto* other = new Noted("other");
    root->AddChild(first);
    root->AddChild(other);
    // Were 221 loaded beforehand, the checks below could not tell whose release unloads it.
    ASSERT_FALSE(ResourceLoaded(221));
    ASSERT_EQ(first->resources.MemLoad(221), 1);
    ASSERT_EQ(other->resources.MemLoad(221), 1);
    // Answers 1 although 916 is loaded already, but the stack does not count it, so 916 is still
    // loaded after this mode has gone.
    EXPECT_EQ(first->resources.MemLoad(916), 1);
    EXPECT_EQ(first->resources.Count(), 1) << "the pre-game pictures are not the stack's to release";
    first->Exit();
    EXPECT_TRUE(ResourceLoaded(221)) << "the other mode still uses it";
    other->Exit();
    EXPECT_FALSE(ResourceLoaded(221));
    EXPECT_TRUE(ResourceLoaded(916));
}

TEST_F(GameModeTest, AButtonWithoutAPictureIsAFramedRectangleThatTurnsRedUnderThePointer) {
    auto* m = new Noted("m");
    SetFrameGameMode(m);
    const ScreenPolyData p{nullptr, 0, 0, 60, 40, 100, 100, 60, 40, 0};
    m->AddButton(p, p, "", nullptr, nullptr, 1, 0);
    const ScreenPolyData q{nullptr, 0, 0, 60, 40, 300, 100, 60, 40, 0};
    m->AddButton(q, q, "", nullptr, nullptr, 2, kButtonNoFrame);
    // Keeps the pointer clear of both buttons, so that the first three checks see them without the
    // highlight. The mask in the checks drops the top byte, and red is the lowest one.
    Replay("x4 pointer 500 400\n");
    Frames(4);
    EXPECT_EQ(Presented(130, 120) & 0xFFFFFF, 0xFFFFFFu) << "white inside";
    EXPECT_EQ(Presented(99, 120) & 0xFFFFFF, 0x000000u) << "a black frame two pixels wide";
    EXPECT_NE(Presented(330, 120) & 0xFFFFFF, 0xFFFFFFu) << "no frame: nothing of its own is drawn";
    Replay("x4 pointer 130 120\n");
    Frames(4);
    EXPECT_EQ(Presented(99, 130) & 0xFFFFFF, 0x0000FFu) << "the frame is red under the pointer";
}

// Logs before it installs, so the old mode's "~m" must follow "installed". The result goes back to
// the fade, which would run the callback again on 0.
int InstallNext() {
    walkLog += "installed ";
    return SetFrameGameMode(new Noted("next"));
}

TEST_F(GameModeTest, AFadesCallbackInstallsAModeThatUpdatesInThatFrameAndNoInputPassesMeanwhile) {
    auto* m = new Noted("m");
    SetFrameGameMode(m);
    const ScreenPolyData p{nullptr, 0, 0, 100, 100, 100, 100, 100, 100, 0};
    m->AddButton(p, p, "", nullptr, nullptr, 3, 0);
    Frames(2);
    FadeTransition(new CallbackFunc<void>(InstallNext));
    walkLog.clear();
    Click(150, 150);
    EXPECT_EQ(walkLog.find("Bm3"), std::string::npos) << "no input reaches the tree while a fade runs";
    EXPECT_EQ(walkLog.find("Im"), std::string::npos);
    // The limit keeps a fade that never reaches its callback from hanging the test. Running one
    // frame at a time stops the log in the very frame of the callback, so the comparison up to its
    // end holds no token of a later frame.
    for (int f = 0; f < 40 && walkLog.find("installed") == std::string::npos; ++f) {
        Frames(1);
    }
    const size_t at = walkLog.find("installed ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(walkLog.substr(at), "installed ~m Unext Dnext ")
        << "the new mode updates in the frame of the callback";
}

// A screen with a backdrop, its two bone buttons and a labelled picture button, the right one hovered.
class TestScreen : public Screen {
public:
    TestScreen() {
        // Loaded on the screen's own stack before SetBackground names it, so it is released
        // together with the screen.
        resources.MemLoad(221);
        SetBackground(221, 640, 480);
        AddLeftBoneButton("BACK", nullptr, 1);
        AddRightBoneButton("NEXT", nullptr, 0);
        GameMode::Button* b = AddButton(910, 910, "Paw & 100%", nullptr, 0, 0, 192, 150, 256, 128, nullptr, 2,
                                        kButtonLabelAlways);
        GameMode::AppendButton(b, 0, 10);
    }
};

TEST_F(GameModeTest, AScreenWithButtonsLooksAsItShould) {
    SetFrameGameMode(new TestScreen);
    // on the right bone's knob, the cursor clear of its label
    const int x = displaySafeArea.right - 8, y = displaySafeArea.bottom - 80;
    Replay("x6 pointer " + std::to_string(x) + " " + std::to_string(y) + "\n");
    // As many frames as the replay has, so the pointer is still held in the last one, which is the
    // one compared.
    Frames(6);
    ExpectScreen("ui-screen");
}

}  // namespace
