// The 3D pass over the actors: a person standing, a dog walking and a gadget turning, drawn frame by
// frame through the game loop's viewport against a golden picture; the drawing order by depth; actors
// that cannot be posed or drawn; and the gadget's particle restarts.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/memory/Heap.h"
#include "engine/models/Camera.h"
#include "engine/models/Model.h"
#include "engine/models/Skeleton.h"
#include "engine/screen/Screen.h"
#include "game/GameLoop.h"
#include "game/SetupFile.h"
#include "game/world/ActorAnimation.h"
#include "game/world/Actors.h"
#include "platform/gx/GXHost.h"
#include "platform/host/Report.h"
#include "tests/fixtures/Golden.h"
#include "tests/game/world/ActorFixture.h"
#include "tools/model/ModelWriter.h"
#include "tools/model/SampleModels.h"

namespace {

using namespace actortest;

constexpr int kW = host::kFrameWidth;
constexpr int kH = host::kFrameHeight;

// A draw callback receives only the actor, so these two functions supply the resource group of the
// body to draw.
int DrawPerson(actor* a) {
    return DrawActorSkeletonGroup(a, int(modelwriter::kSampleHumanBody));
}
int DrawDog(actor* a) {
    return DrawActorSkeletonGroup(a, int(modelwriter::kSampleDogBody));
}

// Builds a light set from a key light, a fixed bluish fill light from the other side and an
// ambient colour; fields not set here stay zero. The fill's alpha is 255, and setting it to 0
// turns that light off, as SetUp does for one set.
GC_lights Lights(const float (&key)[3], const uint8_t (&keyColor)[4], const uint8_t (&ambient)[4]) {
    GC_lights l{};
    const float fill[3] = {-0.7f, 0.3f, 0.2f};
    const uint8_t fillColor[4] = {60, 70, 100, 255};
    for (int k = 0; k < 3; ++k) {
        l.direction[0][k] = key[k];
        l.direction[1][k] = fill[k];
    }
    std::copy(keyColor, keyColor + 4, l.color[0]);
    std::copy(fillColor, fillColor + 4, l.color[1]);
    std::copy(ambient, ambient + 4, l.ambient);
    return l;
}

// Sets up the renderer, camera, lights and loaded bodies, then lets a test add actors and call
// Frame, which updates them, draws them and keeps the picture. Tests judge the result by the
// picture, the counts in renderStats and the fields that the pass leaves in each actor.
class ActorDraw : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        host::ResetGraphics();
        ASSERT_EQ(RenderInit(), 1);
        ASSERT_EQ(InitSkinningBuffers(kSkinningBufferSize), 1);
        InitCamera(kCameraNear, kCameraFar);
        cameraZ = 60.0f;
        cameraZoom = 420.0f;
        // These are globals that an earlier test may have changed; they are put back so that the
        // pictures do not depend on the order of the tests.
        renderMaterial = nullptr;
        renderStats = {};
        colorModulation[0] = colorModulation[1] = colorModulation[2] = colorModulation[3] = 255;
        // Set 1 is the one DrawGameFrame selects before the actors are drawn.
        gLightSets[1] = Lights({0.5f, -0.6f, 0.62f}, {230, 220, 200, 255}, {70, 70, 80, 255});
        gLightSets[10] = Lights({-0.2f, -0.9f, 0.4f}, {255, 120, 60, 255}, {90, 40, 30, 255});
        gLightSets[10].color[1][3] = 0;  // one light only
        LoadResources();
        LoadBodies();
    }
    void TearDown() override {
        DisposeSkinningBuffers();
        ActorTest::TearDown();
    }

    // a copy of the bytes in the current heap, fixed up as a model or an object animation
    GC_model_tag* Model(const std::vector<uint8_t>& bytes) {
        void* p = nullptr;
        EXPECT_EQ(AllocateMemory(&p, int(bytes.size())), 1);
        std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(p));
        // The data is fixed up in place, so the model returned is the allocated block itself and
        // must stay allocated as long as an actor draws it.
        EXPECT_EQ(GC_InitializeModel(p, uint32_t(bytes.size())), 1) << host::ReportCaptured();
        return static_cast<GC_model_tag*>(p);
    }
    DI_objectAnimation_tag* ObjectAnimation(const std::vector<uint8_t>& bytes) {
        void* p = nullptr;
        EXPECT_EQ(AllocateMemory(&p, int(bytes.size())), 1);
        std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(p));
        EXPECT_EQ(InitializeObjectAnimation(p, uint32_t(bytes.size())), 1);
        return static_cast<DI_objectAnimation_tag*>(p);
    }
    // Model and animation are both attached before the first frame, since DrawGadget is called
    // from then on.
    actor* Gadget(float x, float y) {
        actor* g = nullptr;
        EXPECT_EQ(AddActor(x, y, 0.0f, kActorObject, &g), 1);
        g->model = Model(modelwriter::SampleGadgetModel(0));
        g->objectAnimation = ObjectAnimation(modelwriter::SampleGadgetAnimation());
        g->draw = DrawGadget;
        return g;
    }
    // No model is set: the draw callback chooses it from the body's group on the first draw. The
    // looping handler moves the animation one update per frame.
    actor* Character(float x, float y, float heading, int type, int animation, ActorCallback draw) {
        actor* c = nullptr;
        EXPECT_EQ(AddActor(x, y, heading, type, &c), 1);
        c->anim.animation = animation;
        c->anim.speed = 1.0f;
        c->frameHandler = ForwardLoopHandler;
        c->draw = draw;
        // Large enough to hold the whole figure, yet small beside the 5000 by which a test moves
        // the dog out of view.
        c->clipBox[0] = c->clipBox[1] = c->clipBox[2] = 100.0f;
        return c;
    }

    // One frame as the game loop runs it: the actors' callbacks, the 3D pass, the frame's end. The
    // picture is kept before the frame ends; the frames are 1/30 s long.
    int Frame() { return actortest::DrawGameFrame(&picture); }

    std::vector<uint32_t> picture;  // the last frame's
};

// The first frame draws no skeleton because the characters have no pose yet, so the count of two
// is checked after later ones. With that first frame there are 13 updates of 1/30 s, which take
// the walk to 13 * 16 / 30, about 6.93, short of its 16 frames, so loopCount is still 0.
TEST_F(ActorDraw, APersonStandsADogWalksAndAGadgetTurns) {
    actor* person = Character(-70.0f, 0.0f, 160.0f, kActorHuman, kHumanIdle, DrawPerson);
    actor* dog = Character(40.0f, -30.0f, 120.0f, kActorDog, kDogWalk, DrawDog);
    actor* gadget = Gadget(70.0f, 90.0f);
    gadget->ownLighting = 1;

    ASSERT_EQ(Frame(), 1) << "characters are drawn from the frame after their first: "
                          << host::ReportCaptured();
    EXPECT_EQ(renderStats.skeletalModels, 0) << "no pose before the first frame";
    EXPECT_NE(person->model, nullptr) << "the body's model is chosen on the first draw";

    std::vector<uint32_t> earlier;
    for (int frame = 1; frame <= 12; ++frame) {
        ASSERT_EQ(Frame(), 1) << host::ReportCaptured();
        // Six frames before the last, which is 3.2 frames of the walk, enough for the two pictures
        // to differ clearly.
        if (frame == 6) {
            earlier = picture;
        }
    }
    EXPECT_EQ(renderStats.skeletalModels, 2) << "the person and the dog";
    EXPECT_EQ(renderStats.staticFaces, 48) << "the gadget's base, arm and wheel";
    EXPECT_EQ(dog->anim.loopCount, 0);
    EXPECT_NEAR(dog->anim.frame, 13.0f * 16.0f / 30.0f, 1e-3) << "thirteen updates of the walk";
    EXPECT_GT(fixtures::ComparePixels(picture.data(), earlier.data(), picture.size(), 8).pixels, 500)
        << "the dog walks and the gadget turns between the two pictures";
    // edges may move by a pixel with the rasteriser's rounding
    fixtures::ExpectMatchesGolden(BRINDLEMOOR_GAME_GOLDEN_DIR "/actors.png", picture, kW, kH, 6,
                                  kW * kH * 3 / 100);
}

// the sum of the picture's colour channels
long Brightness(const std::vector<uint32_t>& picture) {
    long sum = 0;
    for (uint32_t p : picture) {
        // Red, green and blue are the upper three bytes; the lowest one is left out so that alpha
        // does not count as brightness.
        sum += long((p >> 24) & 0xFF) + long((p >> 16) & 0xFF) + long((p >> 8) & 0xFF);
    }
    return sum;
}

// The two actors stand at x = -60 and 60, so each falls in its own half of the picture. Comparing
// the halves separately shows that the highlight reaches one actor and does not carry over to the
// next.
TEST_F(ActorDraw, AHighlightedActorIsDrawnBrighterAndTheNextOneIsNot) {
    actor* lit = nullptr;
    actor* beside = nullptr;
    ASSERT_EQ(AddActor(-60.0f, 0.0f, 30.0f, kActorObject, &lit), 1);
    ASSERT_EQ(AddActor(60.0f, 0.0f, 30.0f, kActorObject, &beside), 1);
    // Shared by both actors, so a highlight written into the model instead of the drawing state
    // would show on the second one too.
    GC_model_tag* model = Model(modelwriter::SampleGadgetModel(0));
    for (actor* a : {lit, beside}) {
        a->model = model;
        a->draw = DrawActorModel;
    }
    ASSERT_EQ(Frame(), 1) << host::ReportCaptured();
    const std::vector<uint32_t> plain = picture;
    lit->highlight = 1;
    ASSERT_EQ(Frame(), 1) << host::ReportCaptured();
    EXPECT_GT(Brightness(picture), Brightness(plain) + 1000) << "the highlighted model is lighter";
    // the left half holds the highlighted model, the right half the other one
    const auto half = [](const std::vector<uint32_t>& p, int from) {
        std::vector<uint32_t> out;
        for (int y = 0; y < kH; ++y) {
            // Copies kW / 2 pixels of each row beginning at column from: 0 gives the left half and
            // kW / 2 the right one.
            out.insert(out.end(), p.begin() + y * kW + from, p.begin() + y * kW + from + kW / 2);
        }
        return out;
    };
    EXPECT_EQ(half(picture, kW / 2), half(plain, kW / 2)) << "the light is restored for the next actor";
    EXPECT_NE(half(picture, 0), half(plain, 0));
    lit->highlight = 0;
    ASSERT_EQ(Frame(), 1);
    EXPECT_EQ(picture, plain) << "switched off, the highlight leaves nothing behind";
}

// A global, because a draw callback is a plain function with no place for a test's own data. It
// keeps its contents between tests, so each one clears it before its frame.
std::vector<actor*> drawn;
int Log(actor* a) {
    drawn.push_back(a);
    return 1;
}
// Logs the actor before failing, so the failed draw itself is counted in the list.
int Fail(actor* a) {
    drawn.push_back(a);
    return 0;
}

// Actors 1 and 3 share y = 200 and so have equal depth; actor 0 is nearer and actor 2 is hidden.
// The expected order is 1, 3, 0: far to near, with equal depths kept in the order the actors were
// added.
TEST_F(ActorDraw, TheFarthestActorIsDrawnFirst) {
    GC_model_tag* model = Model(modelwriter::SampleGadgetModel(0));
    const float ys[] = {0.0f, 200.0f, -150.0f, 200.0f};
    std::vector<actor*> all = Add(4);
    for (size_t i = 0; i < all.size(); ++i) {
        all[i]->position[1] = ys[i];
        all[i]->model = model;
        all[i]->draw = Log;
    }
    all[2]->visible = 0;
    drawn.clear();
    ASSERT_EQ(Frame(), 1);
    std::vector<float> reach;  // distance from the eye, in view space
    for (actor* a : all) {
        EXPECT_FLOAT_EQ(a->viewDepth, a->viewXform[3][2]);
        // The pass clears this flag for the invisible actor as well, so the next frame computes
        // every matrix afresh.
        EXPECT_FALSE(a->flags & kActorTransformed);
        reach.push_back(std::sqrt(a->viewXform[3][0] * a->viewXform[3][0] +
                                  a->viewXform[3][1] * a->viewXform[3][1] +
                                  a->viewXform[3][2] * a->viewXform[3][2]));
    }
    ASSERT_EQ(drawn.size(), 3u) << "the invisible actor is not drawn";
    // Confirms that y = 200 really is the far side for this camera; otherwise the order below
    // would prove the opposite.
    EXPECT_GT(reach[1], reach[0]);
    EXPECT_EQ(drawn[0], all[1]) << "the farther of the two at equal depth, first in creation order";
    EXPECT_EQ(drawn[1], all[3]);
    EXPECT_EQ(drawn[2], all[0]);
}

// The three actors stand at the same y and so tie in depth, which puts the first one added first
// in line. Its failure ends the pass, so one entry in the list means that the other two were never
// reached. The transformed flags must be cleared all the same, or the next frame would start with
// old matrices.
TEST_F(ActorDraw, AFailedDrawStopsThePass) {
    GC_model_tag* model = Model(modelwriter::SampleGadgetModel(0));
    std::vector<actor*> all = Add(3);
    for (actor* a : all) {
        a->model = model;
        a->draw = Log;
    }
    all[0]->draw = Fail;
    drawn.clear();
    host::StartReportCapture();
    EXPECT_EQ(Frame(), 0);
    EXPECT_NE(host::StopReportCapture().find("could not be drawn"), std::string::npos);
    EXPECT_EQ(drawn.size(), 1u);
    for (actor* a : all) {
        EXPECT_FALSE(a->flags & kActorTransformed);
    }
}

// Two frames come first because characters are drawn only from their second. A character without a
// pose, or outside the view, is marked kClipOutside and left out, while the frame still succeeds
// and the other one is drawn.
TEST_F(ActorDraw, ACharacterThatCannotBePosedSitsOutTheFrame) {
    actor* person = Character(0.0f, 0.0f, 180.0f, kActorHuman, kHumanIdle, DrawPerson);
    actor* dog = Character(60.0f, 0.0f, 180.0f, kActorDog, kDogWalk, DrawDog);
    ASSERT_EQ(Frame(), 1);
    ASSERT_EQ(Frame(), 1);
    EXPECT_EQ(renderStats.skeletalModels, 2);

    person->anim.animation = 999;
    host::StartReportCapture();
    EXPECT_EQ(Frame(), 1) << "a missing animation does not end the game";
    host::StopReportCapture();
    EXPECT_EQ(person->clipResult, kClipOutside);
    EXPECT_EQ(renderStats.skeletalModels, 1) << "only the dog is drawn";

    // The person can be posed again, so the one skeleton counted below is now the person and not
    // the dog.
    person->anim.animation = kHumanIdle;
    dog->position[0] = 5000.0f;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(dog->clipResult, kClipOutside);
    EXPECT_EQ(renderStats.skeletalModels, 1) << "a dog out of view is not skinned";
}

TEST_F(ActorDraw, AGadgetsParticlesStartEachTimeItsAnimationWraps) {
    actor* g = Gadget(0.0f, 0.0f);
    const int keys = int(uint32_t(g->objectAnimation->keyCount));
    ASSERT_EQ(keys, 12);
    std::string started;
    // With 12 keys the animation takes 11 updates to come round, so 2 * 11 + 1 = 23 frames take in
    // the starts at frames 0, 11 and 22, with ten frames between each pair.
    for (int frame = 0; frame < 2 * (keys - 1) + 1; ++frame) {
        ASSERT_EQ(Frame(), 1);
        started += g->gadgetParticlesStarted ? '1' : '0';
    }
    const std::string tenOff(size_t(keys - 2), '0');
    EXPECT_EQ(started, "1" + tenOff + "1" + tenOff + "1") << "frame 0 comes round every eleven updates";
    gGamePaused = 1;
    // Read after pausing and before the frame, so any movement during the paused frame would show.
    const float at = g->objectAnimationFrame;
    ASSERT_EQ(Frame(), 1);
    gGamePaused = 0;
    EXPECT_FLOAT_EQ(g->objectAnimationFrame, at) << "a paused game holds the gadget";
}

}  // namespace
