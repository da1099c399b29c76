// tests/modes/visit/VisitFixture.h: the hotel's characters and a new player as the overlays' tests
// have them, with the finished gadgets loaded and drawable; visits to Corwin's workshop, scripts'
// handlers on a mode, and the remote's input set by hand.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "game/ui/GameMode.h"
#include "tests/modes/overlays/OverlayFixture.h"

struct actor;
struct ObjectInfo_tag;

// one row of a mode's script-check table: a handler of kind and target, then the action asked about
struct HandlerCase {
    const char* what;
    int kind;
    ObjectInfo_tag* target;
    int askedKind;
    ObjectInfo_tag* asked;
    int allowed;
};

class VisitTest : public OverlayTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The workshop entered as the game enters it, with its own play mode.
    void EnterWorkshop();
    // A script's handler of that kind and target on the mode.
    static void AddHandler(GameMode* m, int kind, intptr_t target, int active);
    // Each row on the mode with its input blocked and only that active handler: ask's answer.
    static void ExpectAnswers(GameMode* m, const std::vector<HandlerCase>& rows,
                              const std::function<int(int kind, ObjectInfo_tag* asked)>& ask);
    // The active controller's buttons: held now, and which of them changed this frame.
    static void Buttons(int held, int changed);
    // The first live actor showing the object.
    static actor* ActorOf(const ObjectInfo_tag* object);
    // Whether the actor is still in the live list.
    static bool IsLive(const actor* a);
    // Fade updates until none runs (at most n).
    static void RunFade(int n = 200);
};
