// Resource stacks: a resource two stacks load is read once and released with the last of them, what
// other code loaded is never recorded, a failed load leaves nothing behind, and full pools refuse.
#include <vector>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "game/base/ResourceStack.h"
#include "platform/host/Report.h"
#include "tests/game/GameFixture.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

constexpr int kFirst = 300;
// The first four ids lie in the archive, which starts at kFirst. kRefused is the only resource
// written with type 0x02, and kMissing lies outside the range.
constexpr int kText = 300, kOther = 301, kGroupId = 302, kRefused = 303, kMissing = 9999;

class ResourceStackTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The two members of the group, 64 and 32 bytes long, which are loaded and released
        // together under the group's one id.
        std::vector<rez::ResourceData> members{{0x00, std::vector<uint8_t>(64, 1), false},
                                               {0x00, std::vector<uint8_t>(32, 2), false}};
        disc->Write("Stacks.rez", rez::ArchiveWriter(kFirst)
                                      .Add(kText, 0x00, std::vector<uint8_t>(96, 'a'))
                                      .Add(kOther, 0x00, std::vector<uint8_t>(64, 'b'))
                                      .AddGroup(kGroupId, members)
                                      .Add(kRefused, 0x02, std::vector<uint8_t>(32, 'c'))
                                      .Build());
        ASSERT_NE(OpenResourceFile("Stacks.rez"), nullptr);
        // The argument limits how many entries the stacks can hold. 200 is far more than these
        // tests need, so only the test that sets its own limit meets a refusal.
        ASSERT_EQ(ResourceStack::Init(200), 1);
    }
    void TearDown() override {
        // The shared pools go only after the stacks of the test body have been destroyed, since
        // those give their entries back on destruction. They must also go before the base fixture
        // tears down.
        ResourceStack::Free();
        GameTest::TearDown();
    }
};

TEST_F(ResourceStackTest, TwoStacksShareOneLoadUntilTheLastLetsGo) {
    const struct {
        const char* what;
        bool group;
        int id;
    } cases[] = {{"a resource", false, kText}, {"a group", true, kGroupId}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // References are looked up by kind and id together, so the kind has to match the load
        // function chosen below.
        const int kind = c.group ? ResourceStack::kGroup : ResourceStack::kResource;
        auto load = [&](ResourceStack& s) { return c.group ? s.MemLoadGroup(c.id) : s.MemLoad(c.id); };
        // Made with new so that each stack can be ended at a chosen moment: the destructor is what
        // lets go of its references.
        auto* first = new ResourceStack;
        auto* second = new ResourceStack;
        ASSERT_EQ(load(*first), 1);
        void* data = ResourceHandle(c.id);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(load(*second), 1);
        EXPECT_EQ(ResourceHandle(c.id), data) << "the second stack must not read it again";
        EXPECT_EQ(ResourceStack::References(kind, c.id), 2);
        delete first;
        EXPECT_TRUE(ResourceLoaded(c.id)) << "the second stack still holds it";
        EXPECT_EQ(ResourceStack::References(kind, c.id), 1);
        delete second;
        EXPECT_FALSE(ResourceLoaded(c.id)) << "the last reference releases it";
        EXPECT_EQ(ResourceStack::References(kind, c.id), 0);
        // Both rows must end with every pool entry returned, or the next row would start with
        // fewer.
        EXPECT_EQ(ResourceStack::sResourcePool.InUse(), 0);
    }
}

TEST_F(ResourceStackTest, OneStackLoadingTwiceHoldsTwoReferences) {
    ResourceStack s;
    ASSERT_EQ(s.MemLoad(kText), 1);
    ASSERT_EQ(s.MemLoad(kText), 1);
    ASSERT_EQ(s.MemLoad(kOther), 1);
    // Count goes up with each load and not with each different resource: kText twice and kOther
    // once make 3.
    EXPECT_EQ(s.Count(), 3);
    EXPECT_EQ(ResourceStack::References(ResourceStack::kResource, kText), 2);
    // One call drops all three entries. kText goes from two references to none and kOther from one
    // to none, so both are released.
    s.FreeResources();
    EXPECT_FALSE(ResourceLoaded(kText));
    EXPECT_FALSE(ResourceLoaded(kOther));
    EXPECT_EQ(s.Count(), 0);
}

TEST_F(ResourceStackTest, WhatOtherCodeLoadedIsNeitherRecordedNorReleased) {
    // Loaded directly, so no stack has a record of it.
    ASSERT_NE(ReadResource(kText), nullptr);
    {
        // The inner scope ends the stack's life before the last check, so its destructor has
        // already run by then.
        ResourceStack s;
        // The load still succeeds, because the resource is in memory as the caller wanted. Only
        // the record is left out, and without a record there is nothing to release.
        EXPECT_EQ(s.MemLoad(kText), 1);
        EXPECT_EQ(s.Count(), 0);
        EXPECT_EQ(ResourceStack::References(ResourceStack::kResource, kText), 0);
    }
    EXPECT_TRUE(ResourceLoaded(kText)) << "the stack must leave it to the code that loaded it";
}

TEST_F(ResourceStackTest, AFailedLoadLeavesNothingBehind) {
    const struct {
        const char* what;
        int id;
    } cases[] = {{"an id outside every archive", kMissing}, {"a type the loader refuses", kRefused}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceStack s;
        // The two rows fail for different reasons: kMissing is never found, while kRefused is in
        // the archive but has a type that is not accepted.
        EXPECT_EQ(s.MemLoad(c.id), 0);
        EXPECT_EQ(s.MemLoad(c.id), 0) << "a second load must try again, not count a reference";
        EXPECT_EQ(s.Count(), 0);
        EXPECT_EQ(ResourceStack::References(ResourceStack::kResource, c.id), 0);
        // The program-wide list must be empty as well, because an entry left there would make the
        // next load look like a shared one.
        EXPECT_EQ(ResourceStack::sResourcesAllocated.Count(), 0);
    }
}

TEST_F(ResourceStackTest, FullPoolsRefuseAndLeaveTheResourceUnloaded) {
    // The pools from SetUp are replaced by ones with room for two. The stack s is made only after
    // that.
    ResourceStack::Free();
    ASSERT_EQ(ResourceStack::Init(2), 1);
    ResourceStack s;
    ASSERT_EQ(s.MemLoad(kText), 1);
    // Two loads of the same resource use up the stack's room, although only one resource is in
    // memory.
    ASSERT_EQ(s.MemLoad(kText), 1);
    // The capture stays on across both refusals and is read once after the second.
    host::StartReportCapture();
    EXPECT_EQ(s.MemLoad(kText), 0) << "the stack's pool is full";
    EXPECT_EQ(ResourceStack::References(ResourceStack::kResource, kText), 2);
    // Gives back both entries, so the second half starts with empty pools.
    s.FreeResources();
    ResourceStack a, b;
    // Here each stack holds a single entry, but two different resources are in use. The group
    // would be the third, and it is refused although neither stack has loaded twice.
    ASSERT_EQ(a.MemLoad(kText), 1);
    ASSERT_EQ(b.MemLoad(kOther), 1);
    EXPECT_EQ(a.MemLoadGroup(kGroupId), 0) << "the program-wide list is full";
    EXPECT_NE(host::StopReportCapture().find("addition refused"), std::string::npos);
    EXPECT_FALSE(ResourceLoaded(kGroupId)) << "a refused load must not leave the group in memory";
}

}  // namespace
