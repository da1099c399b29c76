// The actor pool and lists: what a new actor holds, the full pool, disposal with refusals, areas, the
// frame's walk over the callbacks while they dispose of and add actors, and the drawing order.
#include <string>
#include <vector>

#include "engine/models/Camera.h"
#include "game/GameLoop.h"
#include "game/world/Actors.h"
#include "platform/host/Report.h"
#include "tests/fixtures/ArchiveFixtures.h"
#include "tests/game/world/ActorFixture.h"

namespace {

using actortest::kPool;

// Spells a list as letters so that its order can be compared with a short string: the record at
// names[i] becomes 'A' + i, and one that is not in names becomes '?'. The flag picks the link to
// follow, since one record hangs in the creation list and in the draw list at once.
std::string ListOrder(actor* head, bool drawOrder, const std::vector<actor*>& names) {
    std::string out;
    for (actor* a = head; a; a = drawOrder ? a->drawNext : a->next) {
        char c = '?';
        // The search runs on after a match, so the last index wins. That matters when a disposed
        // record is taken again: the same pointer then stands in names twice, and with names of
        // five where [0] equals [4] the record reads as 'E', not 'A'.
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == a) {
                c = char('A' + i);
            }
        }
        out += c;
        // A list tied into a ring would otherwise run for ever. With kPool 6 the walk breaks off
        // at eight letters, too long to match a correct order.
        if (out.size() > size_t(kPool) + 1) {
            break;
        }
    }
    return out;
}

// Counts the records waiting in the pool, which hang together by the same next link as the live
// list. The bound lets a ring of records count to kPool + 1 and stop, a result that cannot pass
// for a full pool.
int FreeRecords() {
    int n = 0;
    for (actor* a = unusedActors; a && n <= kPool; a = a->next) {
        ++n;
    }
    return n;
}

// A first actor is added beforehand so that the one under test has to be appended: numActors must
// reach 2 and both lists must read "AB".
TEST_F(ActorTest, ANewActorStandsWhereItIsPut) {
    actor* first = Add(1)[0];
    actor* a = nullptr;
    ASSERT_EQ(AddActor(12.5f, -7.0f, 135.0f, kActorDog, &a), 1);
    EXPECT_EQ(a->type, kActorDog);
    EXPECT_EQ(a->visible, 1);
    EXPECT_EQ(a->frozen, 0);
    EXPECT_EQ(a->hidden, 0);
    EXPECT_FLOAT_EQ(a->startX, 12.5f);
    EXPECT_FLOAT_EQ(a->startY, -7.0f);
    EXPECT_FLOAT_EQ(a->startHeading, 135.0f);
    const float position[4] = {12.5f, -7.0f, 0.0f, 1.0f};
    const float rotation[3] = {0.0f, 0.0f, 135.0f};
    // The heading of 135 appears in rotation[2] and startHeading, while the quaternion starts as
    // the identity and is not derived from it.
    const float quaternion[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float clipBox[3] = {50.0f, 50.0f, 80.0f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(a->position[k], position[k]) << "position " << k;
        EXPECT_FLOAT_EQ(a->quaternion[k], quaternion[k]) << "quaternion " << k;
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(a->rotation[k], rotation[k]) << "rotation " << k;
        EXPECT_FLOAT_EQ(a->scale[k], 1.0f) << "scale " << k;
        EXPECT_FLOAT_EQ(a->boneScale[k], 1.0f) << "bone scale " << k;
        EXPECT_FLOAT_EQ(a->clipBox[k], clipBox[k]) << "clip box " << k;
    }
    EXPECT_EQ(a->clipResult, kClipPartly);
    EXPECT_EQ(a->gadgetIndex, -1);
    EXPECT_EQ(a->model, nullptr);
    EXPECT_EQ(a->anim.animation, 0);
    EXPECT_EQ(a->draw, nullptr);
    EXPECT_EQ(numActors, 2);
    EXPECT_EQ(lastActor, a);
    EXPECT_EQ(ListOrder(actorList, false, {first, a}), "AB");
    EXPECT_EQ(ListOrder(drawList, true, {first, a}), "AB");
}

TEST_F(ActorTest, AFullPoolRefusesTheNextActorAndSaysSo) {
    std::vector<actor*> all = Add(kPool);
    // The output starts out pointing at a live record, so a refused call that wrote anything, even
    // null, would show.
    actor* untouched = all[0];
    host::StartReportCapture();
    EXPECT_EQ(AddActor(0, 0, 0, kActorModel, &untouched), 0);
    const std::string report = host::StopReportCapture();
    EXPECT_EQ(untouched, all[0]) << "a refused addition leaves its output alone";
    // The number in the message is kPool written out, so this text has to change along with the
    // constant.
    EXPECT_NE(report.find("pool full (6)"), std::string::npos) << report;
    EXPECT_EQ(numActors, kPool);

    // One record returned makes room for exactly one more, and the pool gives back the latest
    // return first, so the new actor gets the record of all[3].
    ASSERT_EQ(DisposeActor(all[3]), 1);
    actor* again = nullptr;
    ASSERT_EQ(AddActor(0, 0, 0, kActorModel, &again), 1);
    EXPECT_EQ(again, all[3]) << "the record just returned is the first taken";
    EXPECT_EQ(lastActor, again);
}

// Unlinking differs at the head, in the middle and at the tail, so each place is tried on a list
// of four. Then a fifth actor is added, because a tail pointer left on the disposed record would
// show only at the next append.
TEST_F(ActorTest, DisposalTakesTheActorOutOfBothLists) {
    const struct {
        const char* what;
        int disposed;
        const char* left;
    } cases[] = {
        {"the first", 0, "BCD"},
        {"one in the middle", 2, "ABD"},
        {"the last", 3, "ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new pool, or the counts and letters would carry over from the case
        // before.
        ResetActors();
        ASSERT_EQ(InitializeActors(kPool), 1);
        std::vector<actor*> all = Add(4);
        ASSERT_EQ(DisposeActor(all[size_t(c.disposed)]), 1);
        EXPECT_EQ(ListOrder(actorList, false, all), c.left);
        EXPECT_EQ(ListOrder(drawList, true, all), c.left);
        EXPECT_EQ(all[size_t(c.disposed)]->type, kActorReturned);
        EXPECT_EQ(unusedActors, all[size_t(c.disposed)]) << "a disposed record goes to the front of the pool";
        EXPECT_EQ(numActors, 3);
        // The new actor takes the record just disposed of, so all holds that pointer twice after
        // the push. ListOrder names it by its later index, which is why the expected order ends in
        // "E".
        actor* e = Add(1)[0];
        all.push_back(e);
        EXPECT_EQ(lastActor, e);
        EXPECT_EQ(ListOrder(actorList, false, all), std::string(c.left) + "E")
            << "the end of the list moved back with a disposed last actor";
    }
}

// A second disposal of the same record, or one of null, must return 0 and leave the pool alone.
// Linking the record in twice would let two later actors share it. Of six records one is live, so
// five are free, and adding five fills the pool.
TEST_F(ActorTest, AnActorIsDisposedOfOnlyOnce) {
    std::vector<actor*> all = Add(2);
    ASSERT_EQ(DisposeActor(all[0]), 1);
    host::StartReportCapture();
    EXPECT_EQ(DisposeActor(all[0]), 0);
    EXPECT_EQ(DisposeActor(nullptr), 0);
    host::StopReportCapture();
    EXPECT_EQ(FreeRecords(), kPool - 1) << "the pool holds the record once";
    Add(kPool - 1);
    EXPECT_EQ(numActors, kPool);
}

// Counts how often a disposal callback was asked. It is shared state, so the test that uses it
// sets it to 0 first.
int refusals = 0;
// Returning 0 from a disposal callback refuses the disposal, and the caller has to keep the actor.
int Refuse(actor*) {
    ++refusals;
    return 0;
}

TEST_F(ActorTest, ARefusedDisposalKeepsTheActorAndStopsEverySweep) {
    refusals = 0;
    std::vector<actor*> all = Add(4);
    all[1]->dispose = Refuse;
    EXPECT_EQ(DisposeActor(all[1]), 0);
    EXPECT_EQ(all[1]->dispose, Refuse) << "the callback stays for the next try";
    EXPECT_EQ(all[1]->type, kActorModel);

    // The sweep goes from the head: A is disposed of, B refuses, and C and D are not reached,
    // which leaves "BCD".
    EXPECT_EQ(DisposeActors(0), 0);
    EXPECT_EQ(ListOrder(actorList, false, all), "BCD") << "the sweep stops at the refusal";

    host::StartReportCapture();
    EXPECT_EQ(DestroyActors(), 0);
    const std::string report = host::StopReportCapture();
    EXPECT_NE(actorPool, nullptr) << "live actors keep their pool";
    EXPECT_EQ(ListOrder(actorList, false, all), "BCD");
    EXPECT_NE(report.find("refused"), std::string::npos) << report;
    EXPECT_EQ(all[2]->type, kActorModel);
    Add(1);  // the pool still works

    // Without its callback B no longer objects, so the same call now goes through and takes the
    // pool with it.
    all[1]->dispose = nullptr;
    EXPECT_EQ(DestroyActors(), 1);
    EXPECT_EQ(actorPool, nullptr);
    EXPECT_EQ(actorList, nullptr);
    EXPECT_EQ(numActors, 0);
    // One refusal each from DisposeActor, DisposeActors and the first DestroyActors. The last
    // DestroyActors came after the callback was cleared and adds none.
    EXPECT_EQ(refusals, 3);
}

TEST_F(ActorTest, ThePoolGoesBackToItsHeapWhole) {
    ResetActors();
    // Taken after the reset, so that exactly one InitializeActors and one DestroyActors lie
    // between the two snapshots. Comparing them shows a leaked or a split block alike.
    const fixtures::HeapState before = fixtures::SnapshotHeap(mem1Heap);
    ASSERT_EQ(InitializeActors(kPool), 1);
    Add(3);
    ASSERT_EQ(DestroyActors(), 1);
    EXPECT_EQ(fixtures::SnapshotHeap(mem1Heap), before);
    EXPECT_EQ(DestroyActors(), 1) << "no pool is nothing to destroy";
    host::StartReportCapture();
    // The count is chosen for its size in bytes too: 2^30 records of a size divisible by 4 come to
    // 0 when the product is kept in 32 bits, and such a request would seem to fit.
    EXPECT_EQ(InitializeActors(1 << 30), 0) << "a pool beyond the heap";
    host::StopReportCapture();
}

// A disposal callback receives just its own actor, so the other one to dispose of is passed
// through this global.
actor* victim = nullptr;
// With no victim set it agrees to the disposal by returning 1. Otherwise the answer of the inner
// disposal becomes its own.
int DisposeVictim(actor*) {
    return victim ? DisposeActor(victim) : 1;
}

// While the sweep is at A, A's callback removes B, the very record a sweep would have noted as its
// next. Following that stale link would lead into the pool's free list, so the sweep has to cope
// with its neighbour vanishing.
TEST_F(ActorTest, ADisposalCallbackMayDisposeOfOthers) {
    std::vector<actor*> all = Add(4);
    victim = all[1];
    all[0]->dispose = DisposeVictim;
    ASSERT_EQ(DisposeActors(0), 1);
    victim = nullptr;
    EXPECT_EQ(numActors, 0);
    EXPECT_EQ(actorList, nullptr);
    EXPECT_EQ(FreeRecords(), kPool) << "every record is back in the pool once";
}

// Enters DisposeActor again for the actor that is being disposed of. The inner call must not run
// this callback once more, or the two would call each other without end.
int DisposeSelf(actor* a) {
    return DisposeActor(a);
}

// The inner and the outer call must return the record once between them: two added and one gone
// leaves one live and five free.
TEST_F(ActorTest, ADisposalCallbackMayDisposeOfItsOwnActor) {
    std::vector<actor*> all = Add(2);
    all[0]->dispose = DisposeSelf;
    EXPECT_EQ(DisposeActor(all[0]), 1);
    EXPECT_EQ(numActors, 1);
    EXPECT_EQ(FreeRecords(), kPool - 1);
}

// Actors A, C and D belong to area 2 and B to area 3. D is hidden as well, and B is made a dog so
// that the search by type has something to step over.
TEST_F(ActorTest, AreasShowHideFreezeAndDisposeTheirOwnActors) {
    std::vector<actor*> all = Add(4, kActorObject);
    all[0]->areaNumber = 2;
    all[1]->areaNumber = 3;
    all[2]->areaNumber = 2;
    all[3]->areaNumber = 2;
    all[3]->hidden = 1;
    all[1]->type = kActorDog;

    // The arguments are visible, frozen and area, so this hides and freezes area 2 while B in area
    // 3 keeps its state.
    ShowActors(0, 1, 2);
    EXPECT_EQ(all[0]->visible, 0);
    EXPECT_EQ(all[0]->frozen, 1);
    EXPECT_EQ(all[1]->visible, 1) << "another area stays as it was";
    EXPECT_EQ(all[1]->frozen, 0);
    // Area 0 takes in the actors of area 2 here without naming it. D stays invisible because its
    // hidden flag outranks the request.
    ShowActors(1, 0, 0);
    EXPECT_EQ(all[0]->visible, 1);
    EXPECT_EQ(all[3]->visible, 0) << "a hidden actor is never shown";
    EXPECT_EQ(all[2]->frozen, 0);

    // A null start begins at the head of the list; a given actor is itself left out and the search
    // goes on behind it. From A it passes B, a dog, and finds C.
    EXPECT_EQ(FindNextActor(kActorObject, nullptr), all[0]);
    EXPECT_EQ(FindNextActor(kActorObject, all[0]), all[2]);
    EXPECT_EQ(FindNextActor(kActorObject, all[3]), nullptr);
    EXPECT_EQ(FindNextActor(kActorDog, nullptr), all[1]);

    ASSERT_EQ(DisposeActors(2), 1);
    EXPECT_EQ(ListOrder(actorList, false, all), "B");
}

// C's key is below B's 5 but not below A's, so it goes between them in the draw list. The creation
// list takes no notice of keys and appends it.
TEST_F(ActorTest, NewActorsGoBeforeTheFirstOfAGreaterDrawOrderKey) {
    std::vector<actor*> all = Add(2);
    all[1]->drawOrderKey = 5;
    all.push_back(Add(1)[0]);
    EXPECT_EQ(ListOrder(drawList, true, all), "ACB");
    EXPECT_EQ(ListOrder(actorList, false, all), "ABC");
}

// The lowest viewDepth counts as the farthest. Depths 5, -3, 5, 0, -3 for A to E put B and E
// first, then D, then A and C. The equal pairs stay in creation order, so the sort has to be
// stable.
TEST_F(ActorTest, TheDrawOrderRunsFromTheFarthestWithTiesInCreationOrder) {
    std::vector<actor*> all = Add(5);
    const float depth[5] = {5.0f, -3.0f, 5.0f, 0.0f, -3.0f};
    for (int i = 0; i < 5; ++i) {
        all[size_t(i)]->viewDepth = depth[i];
    }
    ASSERT_EQ(UpdateActorDrawOrder(), 1);
    EXPECT_EQ(ListOrder(drawList, true, all), "BEDAC");
}

// The frame's walk: each actor's name and what its update does.
enum Action { kNothing, kSelf, kNext, kSelfAndNext, kPrevious, kLast, kSelfAndAdd, kNextAndAdd, kAddOne };
// What an actor of the walk is called and what its update does. The actor's owner pointer leads to
// it, so it has to stay in place as long as that pointer is read.
struct Role {
    char name;
    Action action;
};
std::string walked;
// Points at WalkOnce's local list during the walk and is null outside it. Act needs it to find the
// neighbours of an actor and to enter the ones it adds.
std::vector<actor*>* cast = nullptr;
// Shared by the actors that Act adds. Its action is kNothing, so an added actor does not add
// another and the walk comes to an end.
Role added{'X', kNothing};

// The update callback of the walk. It logs its name before acting, so the log shows who was
// reached even when the actor then disposes of itself.
int Act(actor* a) {
    // The role lies outside the actor, so it can still be read after the record has gone back to
    // the pool.
    const Role& role = *static_cast<const Role*>(a->owner);
    walked += role.name;
    std::vector<actor*>& all = *cast;
    size_t me = 0;
    // There is no bound on this search: an actor may have Act as its update only if it is entered
    // in cast.
    while (all[me] != a) {
        ++me;
    }
    auto addOne = [] {
        actor* x = nullptr;
        if (AddActor(0, 0, 0, kActorModel, &x)) {
            x->owner = &added;
            x->update = Act;
            cast->push_back(x);
        }
    };
    switch (role.action) {
        case kNothing:
            break;
        case kSelf:
            DisposeActor(a);
            break;
        // The neighbour comes from the cast, not from a->next, since a disposed record's link may
        // already belong to the free list. The actions on the next actor must not be given to the
        // last one, nor kPrevious to the first.
        case kNext:
            DisposeActor(all[me + 1]);
            break;
        case kSelfAndNext:
            DisposeActor(a);
            DisposeActor(all[me + 1]);
            break;
        case kPrevious:
            DisposeActor(all[me - 1]);
            break;
        case kLast:
            DisposeActor(all[all.size() - 1]);
            break;
        case kSelfAndAdd:
            DisposeActor(a);
            addOne();
            break;
        case kNextAndAdd:
            DisposeActor(all[me + 1]);
            addOne();
            break;
        case kAddOne:
            addOne();
            break;
    }
    return 1;
}

// Actors named A, B, ... acting on their updates, then one walk; the roles must outlive the actors.
std::vector<actor*> WalkOnce(std::vector<Role>& roles, const std::vector<Action>& actions) {
    roles.clear();
    // The roles are all in place before the first address is taken below, because a growing vector
    // may move its elements.
    for (size_t i = 0; i < actions.size(); ++i) {
        roles.push_back({char('A' + i), actions[i]});
    }
    std::vector<actor*> all;
    for (size_t i = 0; i < actions.size(); ++i) {
        actor* a = nullptr;
        EXPECT_EQ(AddActor(0, 0, 0, kActorModel, &a), 1);
        a->owner = &roles[i];
        a->update = Act;
        all.push_back(a);
    }
    cast = &all;
    walked.clear();
    EXPECT_EQ(UpdateActors(), 1);
    // The list it points to is a local one, so the pointer must not outlast the walk.
    cast = nullptr;
    return all;
}

// Names the actors left in the creation list. It reads through owner, so the roles passed to
// WalkOnce must still exist.
std::string LiveNames() {
    std::string out;
    for (actor* a = actorList; a; a = a->next) {
        out += static_cast<const Role*>(a->owner)->name;
    }
    return out;
}

// For each case, walked says whose update ran and live who is left. When A disposes of B, B's
// update must not run, giving "AC". An actor added during the walk goes to the end of the list and
// is reached in the same walk, giving "ABCX".
TEST_F(ActorTest, TheWalkSurvivesActorsDisposedAndAddedByTheCallbacks) {
    const struct {
        const char* what;
        std::vector<Action> actions;
        const char* walked;
        const char* live;
    } cases[] = {
        {"nobody leaves", {kNothing, kNothing, kNothing}, "ABC", "ABC"},
        {"an actor disposes of itself", {kNothing, kSelf, kNothing}, "ABC", "AC"},
        {"an actor disposes of the next", {kNext, kNothing, kNothing}, "AC", "AC"},
        {"an actor disposes of itself and the next", {kSelfAndNext, kNothing, kNothing}, "AC", "C"},
        {"an actor disposes of the one before it", {kNothing, kPrevious, kNothing}, "ABC", "BC"},
        {"the first disposes of the last", {kLast, kNothing, kNothing}, "AB", "AB"},
        {"an actor is disposed of and a new one added", {kSelfAndAdd, kNothing, kNothing}, "ABCX", "BCX"},
        {"the next is disposed of and a new one added", {kNextAndAdd, kNothing, kNothing}, "ACX", "ACX"},
        {"the last adds one behind itself", {kNothing, kNothing, kAddOne}, "ABCX", "ABCX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetActors();
        ASSERT_EQ(InitializeActors(kPool), 1);
        std::vector<Role> roles;
        const std::vector<actor*> all = WalkOnce(roles, c.actions);
        EXPECT_EQ(walked, c.walked);
        EXPECT_EQ(LiveNames(), c.live);
        // Records held back during the walk must have returned by now. When A disposes of B, two
        // are live and four free, which makes six.
        EXPECT_EQ(FreeRecords() + numActors, kPool)
            << "every record is either live or free once the walk is over";
        for (actor* a : all) {
            // Just the added actors are checked, since the others may rightly have been disposed
            // of.
            if (static_cast<const Role*>(a->owner)->name == 'X') {
                EXPECT_NE(a->type, kActorReturned);
            }
        }
    }
}

// All six records are live when A disposes of itself, so A's own record is the one left for X. X
// must still come last and be reached once, although the walk has already passed that record as A.
TEST_F(ActorTest, AFullPoolLendsARecordDisposedOfDuringTheWalk) {
    std::vector<Action> actions(kPool, kNothing);
    actions[0] = kSelfAndAdd;
    std::vector<Role> roles;
    WalkOnce(roles, actions);
    EXPECT_EQ(walked, "ABCDEFX");
    EXPECT_EQ(LiveNames(), "BCDEFX");
    EXPECT_EQ(numActors, kPool);
}

// One letter for each callback that ran, in order: t for the tween, f for the frame handler, u for
// the update.
std::string steps;
int TweenOn(actor*) {
    steps += 't';
    return 1;
}
// Clears its own pointer as it finishes. The walk has to look at tween again after the call to let
// the frame handler run in the same pass, "tfu".
int TweenEnds(actor* a) {
    steps += 't';
    a->tween = nullptr;
    return 1;
}
// Returns 1 just as a running tween does, so the return value cannot tell the walk that the actor
// is gone. It has to notice that itself and skip the update.
int TweenDisposes(actor* a) {
    steps += 't';
    return DisposeActor(a);
}
int Frame(actor*) {
    steps += 'f';
    return 1;
}
int Update(actor*) {
    steps += 'u';
    return 1;
}

TEST_F(ActorTest, EachActorRunsItsTweenThenItsFrameThenItsUpdate) {
    const struct {
        const char* what;
        ActorCallback tween;
        bool frozen;
        bool paused;
        const char* steps;
    } cases[] = {
        {"no tween", nullptr, false, false, "fu"},
        {"a tween holds the frame handler back", TweenOn, false, false, "tu"},
        {"a tween that has just ended lets it run", TweenEnds, false, false, "tfu"},
        {"an actor disposed by its tween runs nothing more", TweenDisposes, false, false, "t"},
        {"a frozen actor runs nothing", TweenOn, true, false, ""},
        {"a paused game runs nothing", nullptr, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetActors();
        ASSERT_EQ(InitializeActors(kPool), 1);
        actor* a = Add(1)[0];
        a->tween = c.tween;
        a->frameHandler = Frame;
        a->update = Update;
        a->frozen = c.frozen;
        gGamePaused = c.paused;
        steps.clear();
        ASSERT_EQ(UpdateActors(), 1);
        // The pause is a global, so it goes back to 0 before anything else runs.
        gGamePaused = 0;
        EXPECT_EQ(steps, c.steps);
    }
}

}  // namespace
