// tests/game/world/RoomFixture.h: the arena heaps and the navigation heap made, and the hotel's room
// definitions (resource 17) and navigation texts (group 20) on a disc, loaded as start-up loads them:
// either small texts of a test or the sample disc the build makes.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/world/Pathfinding.h"
#include "tests/fixtures/TestDisc.h"
#include "tests/game/HeapFixture.h"

class RoomTest : public HeapTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An archive of the definitions as resource 17, the navigation texts as the members of group 20
    // and, unless highlightFrames is negative, that many highlight pictures as group 2326, all loaded;
    // then the rooms are read. The reader's result.
    int Load(const std::string& definitions, const std::vector<std::string>& navigation = {},
             int highlightFrames = -1);
    // The sample disc's start-up range (10 to 32) loaded, then the rooms read; ASSERTs on failure.
    void LoadSampleDisc();

    // A walker at p with a path on a pool of its own.
    struct TestWalker {
        NodePool<LinkNode<Vector>> nodes;
        Queue<Vector> path;
        float heading = 123.0f;
        PathfindingSystem::Walker walker;
        explicit TestWalker(const Vector& p);
        std::vector<Vector> Waypoints() const;
    };
    // The walker's path is these world positions.
    static void ExpectWaypoints(const TestWalker& walker, const std::vector<Vector>& expected);

    std::unique_ptr<fixtures::TestDisc> disc;
};

// One text line of a room definitions entry, for building texts in tests.
std::string RoomEntry(int id, const std::string& name, float x1, float z1, float x2, float z2,
                      float depth = 300.0f);
