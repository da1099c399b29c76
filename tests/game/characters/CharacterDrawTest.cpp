// The hotel's people and dogs on the sample disc's bodies and animations, placed as the game places
// them and run frame by frame through the game loop's actor steps and 3D pass: two standing, two
// walking and a dog that sits down first, against a golden picture.
#include <algorithm>
#include <string>
#include <vector>

#include "ai/framework/Goal.h"
#include "ai/framework/GoalIdleRoot.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "engine/models/Camera.h"
#include "engine/models/Model.h"
#include "engine/models/Skeleton.h"
#include "game/GameLoop.h"
#include "game/SetupFile.h"
#include "game/Startup.h"
#include "game/characters/Character.h"
#include "game/world/Actors.h"
#include "game/world/Rooms.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Report.h"
#include "tests/fixtures/Golden.h"
#include "tests/fixtures/TestDisc.h"
#include "tests/game/HeapFixture.h"
#include "tests/game/world/ActorFixture.h"
#include "tools/model/SampleCharacters.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

constexpr int kW = host::kFrameWidth;
constexpr int kH = host::kFrameHeight;

class CharacterDraw : public HeapTest {
protected:
    void SetUp() override {
        HeapTest::SetUp();
        MakeRamHeap2(128 * 1024);
        ASSERT_EQ(Character::Init(), 1);
        ResetActors();
        ASSERT_EQ(InitializeActors(10), 1);
        rez::ArchiveWriter writer(1100);
        actortest::AddSampleGroups(&writer, modelwriter::SampleCharacterGroupsWithEveryAnimation());
        disc = std::make_unique<fixtures::TestDisc>();
        disc->Write("ResrcPAL.rez", writer.Build());
        ResetResources();
        ASSERT_EQ(InitResources(1200), 1);
        ASSERT_NE(OpenResourceFile("ResrcPAL.rez"), nullptr);
        for (int group : {1103, 1104, 1107, 1108}) {
            ASSERT_EQ(LoadResourceGroup(group), 1);
        }
        host::ResetGraphics();
        ASSERT_EQ(RenderInit(), 1);
        ASSERT_EQ(InitSkinningBuffers(kSkinningBufferSize), 1);
        InitCamera(kCameraNear, kCameraFar);
        cameraZ = 60.0f;
        cameraZoom = 420.0f;
        renderMaterial = nullptr;
        colorModulation[0] = colorModulation[1] = colorModulation[2] = colorModulation[3] = 255;
        GC_lights& l = gLightSets[1];
        l = GC_lights{};
        const float key[3] = {0.5f, -0.6f, 0.62f};
        const uint8_t keyColor[4] = {230, 220, 200, 255}, ambient[4] = {70, 70, 80, 255};
        std::copy(key, key + 3, l.direction[0]);
        std::copy(keyColor, keyColor + 4, l.color[0]);
        std::copy(ambient, ambient + 4, l.ambient);
        updateRatio = 1.0f;
        updateRate = 33;
    }
    void TearDown() override {
        for (Character* c : cast) {
            c->characterActor = nullptr;
            delete c;
        }
        DisposeSkinningBuffers();
        ResetActors();
        ResetResources();
        disc.reset();
        Character::Dispose();
        updateRatio = 0.6f;
        updateRate = 20;
        HeapTest::TearDown();
    }

    Character* Place(Character* c, int body, float x, float y, float heading) {
        c->bodyGroup = body;
        cast.push_back(c);
        EXPECT_NE(c->AddActor(x, y, 0.0f, heading), nullptr);
        if (c->IsDog()) {
            // held to what the case plays: a dog's own decisions would change its pose
            c->SetGoal(new GoalIdleRoot(c, GOAL_TYPE_DOG_DECIDE));
        }
        return c;
    }
    // One frame as the game loop runs it; the picture is kept before the frame ends.
    int Frame() { return actortest::DrawGameFrame(&picture); }

    std::unique_ptr<fixtures::TestDisc> disc;
    std::vector<Character*> cast;
    std::vector<uint32_t> picture;
};

TEST_F(CharacterDraw, PeopleAndDogsStandWalkAndSit) {
    Character* tamsin = Place(new Human("Tamsin", 1, 0), 1107, -110, 40, 200);
    Character* corwin = Place(new Human("Corwin", 2, 0), 1107, 100, 60, 150);
    Character* rufus = Place(new Dog("Rufus", 3, 1), 1108, -40, -40, 160);
    Character* clover = Place(new Dog("Clover", 4, 1), 1108, 60, -50, 220);
    Character* pebble = Place(new Dog("Pebble", 5, 1), 1108, 0, 20, 180);
    // the scene holds still: left to their own root goals the people would idle and walk off
    for (Character* c : {tamsin, corwin}) {
        c->SetGoal(new GoalIdleRoot(c, GOAL_TYPE_HUMAN_DECIDE));
    }
    ASSERT_EQ(corwin->PlayAnim(13, 2, 0, Character::ANIM_TWEEN_PARAM), 1);
    ASSERT_EQ(clover->PlayAnim(67, 2, 0, Character::ANIM_TWEEN_PARAM), 1);
    ASSERT_EQ(pebble->PlayAnim(101, 2, 0, Character::ANIM_TWEEN_PARAM), 1);
    EXPECT_EQ(pebble->AnimPlaying(), 105) << "a standing dog sits down before it sits";
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_EQ(Frame(), 1) << host::ReportCaptured();
    }
    EXPECT_EQ(tamsin->AnimPlaying(), 0);
    EXPECT_EQ(rufus->AnimPlaying(), 68);
    EXPECT_EQ(corwin->AnimPlaying(), 13);
    EXPECT_EQ(pebble->AnimPlaying(), 101) << "seated once the move has played";
    EXPECT_EQ(pebble->GetCurrentAnimPosition(), ANIM_POSTURE_SEATED);
    EXPECT_EQ(tamsin->GetGoal()->GetStatus(), GOAL_ACTIVE) << "the root goals run with the actors";
    // edges may move by a pixel with the rasteriser's rounding
    fixtures::ExpectMatchesGolden(BRINDLEMOOR_GAME_GOLDEN_DIR "/characters.png", picture, kW, kH, 6,
                                  kW * kH * 3 / 100);
}

TEST_F(CharacterDraw, TheDogsMoodIconsAndTheHighlightsAreDrawnAfterTheActors) {
    Character* rufus = Place(new Dog("Rufus", 3, 1), 1108, -40, -40, 160);
    Character* tamsin = Place(new Human("Tamsin", 1, 0), 1107, 60, 40, 200);
    Character::characterList[0] = rufus;
    Character::characterList[1] = tamsin;
    Character::characterCount = 2;
    Dog* dog = rufus->GetDog();
    dog->currentMood = DOG_MOOD_HUNGRY;
    dog->moodLevels[DOG_MOOD_HUNGRY] = 1000000;  // full: the icon pulses by 12
    dog->iconPulse = 40;
    dog->iconPulseStep = 1;
    // no highlight frames on this disc: a drawn highlight sets its clock back to the start
    for (Character* c : {rufus, tamsin}) {
        c->SetHighlight(1);
        c->highlightClock = 70;
    }
    hotelRoomList[0].Clear();
    hotelRoomList[0].SetHighlight(1);
    hotelRoomList[0].highlightClock = 70;
    hotelRoomCount = 1;
    EXPECT_EQ(Frame(), 1) << host::ReportCaptured();
    EXPECT_EQ(dog->iconPulse, 52) << "the mood icon was not drawn";
    EXPECT_EQ(rufus->highlightClock, 0) << "the dog's highlight was not drawn";
    EXPECT_EQ(tamsin->highlightClock, 0) << "the person's highlight was not drawn";
    EXPECT_EQ(hotelRoomList[0].highlightClock, 0) << "the room's highlight was not drawn";
    hotelRoomList[0].Clear();
    hotelRoomCount = 0;
    Character::characterList[0] = Character::characterList[1] = nullptr;
    Character::characterCount = 0;
}

}  // namespace
