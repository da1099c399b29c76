// tests/modes/visit/VisitFixture.cpp: the visits' shared set-up.
#include "tests/modes/visit/VisitFixture.h"

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "engine/models/Skeleton.h"
#include "game/areas/Area.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/Pointer.h"
#include "scripting/ScriptFile.h"

// Each visit test gets the overlay fixture's world plus resources 71 to 75, trigonometry tables
// and skinning buffers, all given back in TearDown. The helpers work on shared globals: the
// current area, the actor list, the active joystick state and the running transition. SetUp and
// TearDown both clear the buttons so that no input leaks between tests.
void VisitTest::SetUp() {
    OverlayTest::SetUp();
    // The range is loaded with mem1Heap as the default heap, which is restored straight afterwards
    // so later allocations are not redirected.
    SetDefaultHeap(&mem1Heap);
    ASSERT_EQ(LoadResourceRange(71, 75), 1);
    RestoreDefaultHeap();
    // a finished gadget is drawn turning, as the game's start-up allows
    ASSERT_EQ(InitTrigTables(), 1);
    ASSERT_EQ(InitSkinningBuffers(kSkinningBufferSize), 1);
    Buttons(0, 0);
}

void VisitTest::TearDown() {
    Buttons(0, 0);
    // The transition and the area are ended while the resources and tables are still loaded.
    ResetTransition();
    SetArea(AREA_NONE);
    DisposeResourceRange(71, 75);
    DisposeSkinningBuffers();
    DisposeTrigTables();
    OverlayTest::TearDown();
}

void VisitTest::EnterWorkshop() {
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ(SetArea(AREA_CORWINS_WORKSHOP), 1);
    ASSERT_NE(gArea, nullptr);
    ASSERT_EQ(gArea->SetGameMode(AreaMode(GetAreaGameMode(AREA_CORWINS_WORKSHOP))), 1);
    ASSERT_NE(gArea->GetGameMode(), nullptr);
}

void VisitTest::AddHandler(GameMode* m, int kind, intptr_t target, int active) {
    GameMode::ScriptHandler h{};
    h.kind = kind;
    h.active = active;
    h.host = scriptFile;
    h.scriptId = 1;
    h.target = target;
    ASSERT_EQ(m->SetScriptInputHandler(h), 1);
}

void VisitTest::ExpectAnswers(GameMode* m, const std::vector<HandlerCase>& rows,
                              const std::function<int(int, ObjectInfo_tag*)>& ask) {
    for (const HandlerCase& c : rows) {
        SCOPED_TRACE(c.what);
        // Handlers of the row before are dropped, otherwise an earlier match could answer for this
        // one.
        m->ClearScriptInputHandlers();
        m->SetFlag(0x01, 1);
        AddHandler(m, c.kind, reinterpret_cast<intptr_t>(c.target), 1);
        EXPECT_EQ(ask(c.askedKind, c.asked), c.allowed);
    }
}

void VisitTest::Buttons(int held, int changed) {
    joystickState* js = GetActiveJoystickState();
    js->held = static_cast<u16>(held);
    js->changed = static_cast<u16>(changed);
}

actor* VisitTest::ActorOf(const ObjectInfo_tag* object) {
    for (actor* a = actorList; a; a = a->next) {
        if (a->objectInfo == object) {
            return a;
        }
    }
    return nullptr;
}

bool VisitTest::IsLive(const actor* a) {
    for (const actor* b = actorList; b; b = b->next) {
        // Only addresses are compared and the given actor is never read, so a pointer to a
        // disposed actor may be passed.
        if (b == a) {
            return true;
        }
    }
    return false;
}

void VisitTest::RunFade(int n) {
    // The limit of n keeps a transition that never finishes from hanging the test.
    for (int i = 0; i < n && IsTransitionActive(); ++i) {
        UpdateTransition();
        DrawTransition();
    }
}
