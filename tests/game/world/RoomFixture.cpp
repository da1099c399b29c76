// tests/game/world/RoomFixture.cpp: the rooms on a disc for the world tests.
#include "tests/game/world/RoomFixture.h"

#include <cstdio>
#include <filesystem>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/DI_archive.h"
#include "engine/memory/Heap.h"
#include "game/world/Rooms.h"
#include "tools/convert/BitmapConvert.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

// Gives the world tests a room set-up backed by a disc. SetUp prepares the resource table, the
// room table and pathfinding; then a test calls Load, which writes an archive from its own texts,
// reads it back and parses it, or LoadSampleDisc, which parses a ready archive. TestWalker
// supplies a path whose waypoints ExpectWaypoints compares.
constexpr int kResourceCount = 3000;

rez::ResourceData TextData(const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The iterators leave out the string's terminator, so it is added here: "AB" becomes three
    // bytes.
    bytes.push_back(0);
    return {kResourceTypeText, bytes, false};
}

// a highlight frame: a small white picture
rez::ResourceData FramePicture() {
    convert::Picture picture;
    picture.width = picture.height = 8;
    picture.rgba.assign(64, 0xFFFFFFFFu);
    return {kResourceTypeBitmap, convert::BitmapResource(picture, convert::BitmapOptions()), false};
}

}  // namespace

void RoomTest::SetUp() {
    HeapTest::SetUp();
    disc = std::make_unique<fixtures::TestDisc>();
    ResetResources();
    ASSERT_EQ(InitResources(kResourceCount), 1);
    ResetHotelRooms();
    ASSERT_EQ(PathfindingSystem::InitAPI(), 1);
}

// Undoes SetUp in reverse, with the heap going last because the other systems are released before
// it.
void RoomTest::TearDown() {
    PathfindingSystem::FreeAPI();
    ResetHotelRooms();
    ResetResources();
    disc.reset();
    HeapTest::TearDown();
}

int RoomTest::Load(const std::string& definitions, const std::vector<std::string>& navigation,
                   int highlightFrames) {
    std::vector<rez::ResourceData> members;
    for (const std::string& text : navigation) {
        members.push_back(TextData(text));
    }
    rez::ArchiveWriter writer(17);
    writer.Add(17, TextData(definitions)).AddGroup(kNavigationGroup, members);
    // A negative count leaves the group out of the archive, while 0 still writes and loads an
    // empty group.
    if (highlightFrames >= 0) {
        writer.AddGroup(2326, std::vector<rez::ResourceData>(size_t(highlightFrames), FramePicture()));
    }
    disc->Write("ResrcPAL.rez", writer.Build());
    // These are EXPECT checks because ASSERT needs a function that returns void. The parse result
    // goes back to the caller.
    EXPECT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
    EXPECT_NE(ReadResource(17), nullptr);
    EXPECT_EQ(LoadResourceGroup(kNavigationGroup), 1);
    if (highlightFrames >= 0) {
        EXPECT_EQ(LoadResourceGroup(2326), 1);
    }
    return ParseHotelRoomDefinitions();
}

void RoomTest::LoadSampleDisc() {
    fixtures::OpenSampleArchive(*disc, BRINDLEMOOR_SAMPLE_DISC);
    // A failed ASSERT inside the helper only returns from the helper, so this function has to stop
    // by itself.
    if (HasFatalFailure()) {
        return;
    }
    ASSERT_EQ(ParseHotelRoomDefinitions(), 1) << "the sample disc's room definitions must read";
}

RoomTest::TestWalker::TestWalker(const Vector& p) {
    nodes.Init(1000, 1, "Test path nodes");
    path.pool = &nodes;
    // walker keeps the addresses of this object's own path and heading, so the object must stay in
    // place while it is in use.
    walker = {p, &path, &heading};
}

std::vector<Vector> RoomTest::TestWalker::Waypoints() const {
    std::vector<Vector> out;
    for (const LinkNode<Vector>* n = path.head; n; n = n->next) {
        out.push_back(n->element);
    }
    return out;
}

void RoomTest::ExpectWaypoints(const TestWalker& walker, const std::vector<Vector>& expected) {
    const std::vector<Vector> got = walker.Waypoints();
    // Stops here on a length mismatch, since the loop indexes expected by the size of got.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, expected[i].x) << "waypoint " << i;
        EXPECT_FLOAT_EQ(got[i].y, expected[i].y) << "waypoint " << i;
        EXPECT_FLOAT_EQ(got[i].z, expected[i].z) << "waypoint " << i;
    }
}

std::string RoomEntry(int id, const std::string& name, float x1, float z1, float x2, float z2, float depth) {
    char line[256];
    // RoomEntry(3, "Hall", 0, 0, 100, 50, 10) starts with 3 "Hall" 0.0 , 0.0 100.0 , 50.0 10.0 and
    // ends with fixed zeros. The whole line must fit in 255 characters to keep its newline.
    std::snprintf(line, sizeof line, "%d \"%s\" %.1f , %.1f %.1f , %.1f %.1f 0 0.0 , 0.0 0.0 , 0.0\n", id,
                  name.c_str(), x1, z1, x2, z2, depth);
    return line;
}
