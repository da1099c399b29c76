// tests/modes/visit/SketchOverlayTest.cpp: the sketch book's pages and its gadget.
#include <gtest/gtest.h>

#include "game/GameLoop.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "modes/visit/SketchOverlay.h"
#include "tests/modes/visit/VisitFixture.h"

namespace {

using SketchBook = VisitTest;

// The sketch book is opened directly as a SketchOverlay, and its pages, parts list and effect on
// the player's nextGadget are read back. Its constructor does the work: it pauses the game, fills
// the list from the objects' found state and may replace nextGadget. ButtonHandler then turns
// pages with 1 and closes with 0.
TEST_F(SketchBook, NextCyclesThroughTheSketchAndThePartsPages) {
    gCurrPlayer->nextGadget = 1;
    FindObjectInfo("01_lensA")->found = 1;
    auto* book = new SketchOverlay(nullptr, 1, -1);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(gGamePaused, 1) << "the book pauses the game";
    EXPECT_EQ(book->sketchPicture, 907 << 16);
    EXPECT_STREQ(book->title, gadgetNames.Get(0));
    ASSERT_NE(book->partsList.head, nullptr);
    const SketchOverlay::PartEntry& lens = book->partsList.head->element;
    // Head and tail being the same node proves a list of exactly one entry.
    EXPECT_EQ(book->partsList.head, book->partsList.tail) << "the lens is the one part searched for";
    EXPECT_EQ(lens.page, 1);
    EXPECT_EQ(lens.row, 0);
    EXPECT_EQ(lens.number, 1);
    EXPECT_STRNE(lens.name, "");
    EXPECT_EQ(lens.found, 1);
    EXPECT_EQ(book->lastPage, 1);
    // With lastPage 1, turning past it wraps to page 0.
    const int pages[] = {1, 0, 1};
    for (int p : pages) {
        book->ButtonHandler(1);
        EXPECT_EQ(book->page, p);
    }
    delete book;
    EXPECT_EQ(gGamePaused, 0);
}

TEST_F(SketchBook, OnlyAGadgetOfTheTableBecomesTheNextOne) {
    const struct {
        int given;
        int next;
    } cases[] = {
        {0, 3}, {-1, 3}, {1, 1}, {GetGadgetCount(), 3}, {GetGadgetCount() - 1, GetGadgetCount() - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        gCurrPlayer->nextGadget = 3;
        auto* book = new SketchOverlay(nullptr, 0, c.given);
        EXPECT_EQ(gCurrPlayer->nextGadget, c.next);
        delete book;
    }
}

TEST_F(SketchBook, ExitRunsTheCallbackOnce) {
    static int closed;
    // A static keeps its value if the test is repeated in one process, so it is cleared here.
    closed = 0;
    auto* book = new SketchOverlay(new CallbackFunc<int>([](int v) { return closed += v; }), 0, 1);
    root->AddChild(book);
    book->ButtonHandler(0);
    EXPECT_EQ(closed, 1);
}

}  // namespace
