// tests/modes/visit/GadgetBuildingTest.cpp: the building mode: the snap measure and the meter, the
// scripts' say, and the lens viewing gadget built step by step with parts placed and tools worked by
// replayed swings, twists and a held button, then Corwin's congratulation and the hotel's view of it;
// every gadget of the sample disc built in turn, each in its chapter, and the second feeder mended.
#include <string>

#include <gtest/gtest.h>

#include "ai/actions/ActionGoals.h"
#include "ai/dogs/DogMoodGoals.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/input/Input.h"
#include "engine/sound/Sound.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/GadgetScript.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/Pointer.h"
#include "game/world/Rooms.h"
#include "modes/hotel/CharacterHud.h"
#include "modes/hotel/HotelManagementMode.h"
#include "modes/visit/GadgetBuildingMode.h"
#include "modes/visit/GadgetSearchingMode.h"
#include "scripting/ScriptFile.h"
#include "tests/fixtures/TestDisc.h"
#include "tests/modes/visit/VisitFixture.h"

namespace {

// The zeroed entry puts the target at the origin and leaves just the heading about the third axis
// and the mask of allowed rotations to the test, so nothing else can add to the measure.
GadgetBuildingScriptEntry Entry(unsigned char rotations, float rotation) {
    GadgetBuildingScriptEntry e{};
    e.target = Vector(0, 0, 0);
    e.targetRotation[2] = rotation;
    e.rotations = rotations;
    return e;
}

TEST(GadgetSnap, TheMeasureAddsTheAngleErrorToTheDistance) {
    // A heading error costs 0.3 units a degree. So 5 units off and 50 degrees off give 5 + 15 =
    // 20, and 40 degrees alone give 12. The error is taken the short way round: 350 is 10 degrees
    // from 0 and gives 3. With two neighbouring headings allowed, 20 degrees lies between them and
    // costs nothing.
    const struct {
        const char* what;
        unsigned char rotations;
        float along;  // units from the part's place
        float heading;
        float d;
    } cases[] = {
        {"in place", 0x01, 0, 0, 0},
        {"45 units off", 0x01, 45, 0, 45},
        {"a single heading, 50 degrees off", 0x01, 5, 50, 20},
        {"a single heading, 40 degrees off", 0x01, 0, 40, 12},
        {"between two headings 45 apart", 0x03, 0, 20, 0},
        {"the far side of a single heading", 0x01, 0, 350, 3},
        {"every heading allowed", 0xFF, 0, 123, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GadgetBuildingScriptEntry e = Entry(c.rotations, 0);
        // A part in place stands at the target plus (-21, 184, 1), not at the target itself. With
        // the target at the origin this leaves "along" as the whole distance. Place() below uses
        // the same offset.
        const float pos[3] = {-21.0f + c.along, 184.0f, 1.0f};
        EXPECT_NEAR(GadgetBuildingMode::SnapDistance(e, pos, c.heading, 1.0f, nullptr), c.d, 1e-3f);
    }
}

TEST(GadgetSnap, TheMeterReadsFromFortyUnitsAndSnapsAtTwenty) {
    // Below 40 units the proximity is (40 - d) x 5, cut to a whole number: 39 gives 5, 21 gives 95
    // and 39.9 gives 0. From 40 on the last reading is kept, here 7. The shown value is held
    // between 5 and 100, so 0 shows as 5 and 200 as 100, while the proximity itself may pass 100.
    const struct {
        float d;
        int last;
        int proximity;
        int shown;
    } cases[] = {
        {45, 7, 7, 7},     {40, 7, 7, 7},   {39, 0, 5, 5},    {39.9f, 0, 0, 5},
        {20, 0, 100, 100}, {21, 0, 95, 95}, {0, 0, 200, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        const int p = GadgetBuildingMode::ProximityFor(c.d, c.last);
        EXPECT_EQ(p, c.proximity);
        EXPECT_EQ(GadgetBuildingMode::MeterShown(p), c.shown);
    }
}

TEST(GadgetSnap, TheRotateHintNeedsAHeadingFarOffAndLimitedTurns) {
    const float pos[3] = {-21.0f, 184.0f, 1.0f};
    // Starts at a value that is neither answer, so the first call has to write the hint. The same
    // variable then goes into the second call, which has to take the 1 back to 0.
    int hint = -1;
    GadgetBuildingMode::SnapDistance(Entry(0x01, 0), pos, 90, 1.0f, &hint);
    EXPECT_EQ(hint, 1);
    GadgetBuildingMode::SnapDistance(Entry(0x01, 0), pos, 30, 1.0f, &hint);
    EXPECT_EQ(hint, 0);
    GadgetBuildingMode::SnapDistance(Entry(0xFF, 0), pos, 100, 1.0f, &hint);
    EXPECT_EQ(hint, 0) << "a part that may turn every way is never told to";
}

TEST(GadgetSnap, TheHotelPositionFollowsTheNextGadget) {
    float p[3] = {};
    // The argument is the number of the next gadget to build, so 2 asks for the place of gadget 1.
    // That is why 1 has no place to give, and an argument past the table is answered with 0 as
    // well.
    EXPECT_EQ(GadgetBuildingMode::GadgetHotelPosition(2, p), 1);
    EXPECT_FLOAT_EQ(p[0], -232.0f);
    EXPECT_EQ(GadgetBuildingMode::GadgetHotelPosition(1, p), 0) << "no entry before the first gadget";
    EXPECT_EQ(GadgetBuildingMode::GadgetHotelPosition(16, p), 0);
}

// Fixture for building the lens viewing gadget. SetUp puts the mode in the workshop area, and the
// helpers drive it through its own buttons and replayed input, finding steps by their number in
// the script. They work on the mode that m points to, so a test that changes the mode must set m
// again first.
class GadgetBuilding : public VisitTest {
protected:
    void SetUp() override {
        VisitTest::SetUp();
        ASSERT_EQ(SetArea(AREA_CORWINS_WORKSHOP_GADGET), 1);
        lens = FindGadgetInfo("Lens Viewing Gadget");
        ASSERT_NE(lens, nullptr);
        // The lens belongs to a searched step and not to a placed one. It is marked as found
        // before the mode is made, as a workshop visit would have left it.
        FindObjectInfo("01_lensA")->found = 1;
        gArea->SetGameMode(new GadgetBuildingMode(lens));
        m = static_cast<GadgetBuildingMode*>(gArea->GetGameMode());
        ASSERT_NE(m, nullptr);
        // With skipBuild set the mode would only lead back to the hotel, and the tests below would
        // have nothing to build.
        ASSERT_EQ(m->skipBuild, 0) << "the finished placement is on the disc";
        ASSERT_NE(m->script, nullptr);
    }

    // Turns a step's number into its place in the script's array. The icon buttons are numbered by
    // that place, so kBuildFirstIcon needs this index and not the step number.
    int Index(int step) const {
        for (int i = 0; i < m->script->count; ++i) {
            if (m->script->steps[i].step == step) {
                return i;
            }
        }
        // An unknown step fails the test but still gives index 0, so callers that use the result
        // at once stay inside the array.
        ADD_FAILURE() << "no step " << step;
        return 0;
    }
    // Gives a reference into the live script, so a test that writes to it changes what the mode
    // sees at its next update.
    GadgetBuildingScriptEntry& Step(int step) const { return m->script->steps[Index(step)]; }

    // picks the part's icon, then puts it on its place and heading
    void Place(int step) {
        // The ASSERTs here and in the other helpers leave only the helper and not the test that
        // called it. A caller that goes on in a loop has to look at HasFatalFailure().
        ASSERT_EQ(m->state, BUILD_FREE);
        ASSERT_NE(m->GetButton(kBuildFirstIcon + Index(step)), nullptr) << "the part has an icon";
        m->ButtonHandler(kBuildFirstIcon + Index(step));
        ASSERT_EQ(m->state, BUILD_PLACING);
        ASSERT_NE(m->held, nullptr);
        const GadgetBuildingScriptEntry& e = Step(step);
        // Same offset from the target as in the snap tests, and the heading is the target's own.
        // The measure is therefore 0, well inside the 20 units at which a part snaps, and one
        // update is enough.
        m->held->position[0] = e.target.x - 21.0f;
        m->held->position[1] = e.target.y + 184.0f;
        m->held->position[2] = e.target.z + 1.0f;
        m->held->rotation[2] = e.targetRotation[2];
        m->Update();
        EXPECT_EQ(e.state, STEP_PLACED) << "step " << step << " snapped in";
    }

    // picks the tool, then plays the replay until the step is in (at most the frames given)
    void Work(int toolStep, int step, const std::string& line, int frames,
              std::vector<int>* meter = nullptr) {
        // Compares addresses: the mode must be waiting on this very entry of the script, or the
        // tool picked next would be refused.
        ASSERT_EQ(m->toolStep, &Step(step)) << "the step waits for its tool";
        m->ButtonHandler(kBuildFirstIcon + Index(toolStep));
        ASSERT_EQ(m->state, BUILD_TOOL);
        EXPECT_EQ(m->buttons.head, nullptr) << "no buttons while a tool is worked";
        // Must come before Replay, because it runs a frame and may click. Otherwise the gesture's
        // first frames would be spent on the help panel.
        CloseHelp();
        std::string text;
        for (int i = 0; i < frames; ++i) {
            // One line of replay for each frame, so the gesture lasts as long as the loop below
            // can run.
            text += line + "\n";
        }
        Replay(text);
        // Stops at the frame that finishes the step. The frame count is only a limit, so that a
        // gesture that does not work ends in a failed check and not in an endless loop.
        for (int i = 0; i < frames && Step(step).state != STEP_PLACED; ++i) {
            Frames(1);
            // Notes the proximity only when it differs from the last noted value, and only while
            // the tool is still in use. Callers thus get the stages of the work, such as 0, 34,
            // 68, and not a value for every frame.
            if (meter && (meter->empty() || meter->back() != m->proximity) && m->state == BUILD_TOOL) {
                meter->push_back(m->proximity);
            }
        }
        EXPECT_EQ(Step(step).state, STEP_PLACED) << "step " << step << " worked in " << frames << " frames";
        EXPECT_EQ(Step(toolStep).state, STEP_FREE) << "the tool is free again";
    }

    // the tool's first frame; a help panel it opens is closed by its CONTINUE button, as a player
    // would before working the tool
    void CloseHelp() {
        // The panel opens in the tool's first update, so a frame has to pass before it can be
        // looked for.
        Frames(1);
        // Only the first child is looked at, and it is cast without a check of its type, so a
        // child that goes first here has to be a CharacterHudOverlay.
        auto* help =
            m->children.head ? static_cast<CharacterHudOverlay*>(m->children.head->element) : nullptr;
        // A panel that does not pause the game does not stand in the way of the tool and is left
        // open.
        if (!help || !(help->hudFlags & kHudPause)) {
            return;
        }
        const GameMode::Button* cont = help->GetButton(0);
        ASSERT_NE(cont, nullptr) << "the help panel's CONTINUE button";
        // Clicks the middle of the button through the pointer and does not call its handler, so
        // the panel closes by the same path as in play.
        Click(cont->normal.dx + cont->normal.dw / 2, cont->normal.dy + cont->normal.dh / 2);
        ASSERT_EQ(gGamePaused, 0) << "the help panel closed";
    }

    // every step in order: the parts placed by hand, the tools worked by replayed gestures
    void BuildTheLens();
    // every part in and every tool step turned into one that places itself
    void PlaceEveryStep() {
        // Steps 1, 3 and 5 are the parts placed by hand; 2, 6 and 8 are those that wait for a
        // tool. Step 7 is of the AUTO kind already, and 4 is the searched lens, so neither is
        // touched.
        for (int step : {1, 3, 5}) {
            Step(step).state = STEP_PLACED;
        }
        for (int step : {2, 6, 8}) {
            Step(step).playerTool = 0;
            Step(step).kind = STEP_AUTO;
        }
    }
    // the same, finished: the next update completes the gadget
    void FinishEveryStep() {
        PlaceEveryStep();
        // UpdateStep alone brings the state to BUILD_COMPLETE. What follows from it, the count and
        // the panel, is seen only after a further Update, which the callers run themselves.
        m->UpdateStep();
        ASSERT_EQ(m->state, BUILD_COMPLETE);
    }
    // the congratulating panel among the mode's children, or null
    CharacterHudOverlay* Panel() const {
        // Picks the child by its showing message, since the mode can have other children. As in
        // CloseHelp the cast is unchecked and relies on the children being panels.
        for (auto* n = m->children.head; n; n = n->next) {
            if (auto* hud = static_cast<CharacterHudOverlay*>(n->element); hud && hud->messageShowing) {
                return hud;
            }
        }
        return nullptr;
    }

    GadgetInfo_tag* lens = nullptr;
    GadgetBuildingMode* m = nullptr;
};

TEST_F(GadgetBuilding, TheScriptsAreAskedAboutPartsToolsAndTheEnd) {
    ObjectInfo_tag* tripod = FindObjectInfo("01_tripod");
    ObjectInfo_tag* tube = FindObjectInfo("01_Tube");
    // A row reads: the handler's kind and object, the kind and object asked about, and the answer.
    // A handler without an object matches any part, while one with an object matches only that
    // part. Kind 28 is refused even by a handler of the same kind.
    ExpectAnswers(m,
                  {
                      {"picking that part", 20, tripod, 20, tripod, 1},
                      {"picking any part", 20, nullptr, 20, tube, 1},
                      {"picking another part", 20, tripod, 20, tube, 0},
                      {"putting back", 21, nullptr, 21, tripod, 1},
                      {"snapping in", 25, tripod, 25, tripod, 1},
                      {"using a tool, no object", 26, nullptr, 26, nullptr, 1},
                      {"finishing, no object", 27, nullptr, 27, nullptr, 1},
                      {"exit never matches a handler", 28, nullptr, 28, nullptr, 0},
                  },
                  [&](int kind, ObjectInfo_tag* asked) { return m->CheckRestrictedInput(kind, 0, asked); });
}

TEST_F(GadgetBuilding, AWrongToolIsRefusedAndThePartStaysFree) {
    // Placing the first part makes step 2 wait for its tool, which the screwdriver of step 9 would
    // satisfy.
    Place(1);
    ASSERT_EQ(m->toolStep, &Step(2));
    m->ButtonHandler(kBuildFirstIcon + Index(10));  // the tape for the screwdriver's step
    EXPECT_EQ(m->state, BUILD_FREE);
    EXPECT_EQ(m->toolTarget, nullptr);
}

TEST_F(GadgetBuilding, PuttingAPartBackFreesItsStep) {
    m->ButtonHandler(kBuildFirstIcon + Index(1));
    ASSERT_EQ(m->state, BUILD_PLACING);
    // Input() is called directly, so only the mode reads this press. The buttons are cleared right
    // after, so that it does not reach a later read.
    Buttons(0x0080, 0x0080);
    m->Input();
    Buttons(0, 0);
    EXPECT_EQ(m->state, BUILD_FREE);
    EXPECT_EQ(Step(1).state, STEP_FREE);
    EXPECT_EQ(m->held, nullptr);
    EXPECT_NE(m->GetButton(kBuildFirstIcon + Index(1)), nullptr) << "its icon is back";
}

TEST_F(GadgetBuilding, TheLensGadgetIsBuiltThroughEveryKindOfStep) {
    BuildTheLens();
}

TEST_F(GadgetBuilding, AWorkshopVisitFindsTheLensAndBuildsTheGadget) {
    // This local is the object to be found and hides the fixture's member of the same name, which
    // is the gadget. BuildTheLens() still reads the member.
    ObjectInfo_tag* lens = FindObjectInfo("01_lensA");
    // SetUp marked the lens as found. That is undone before the workshop is entered, or there
    // would be nothing to search for.
    lens->found = 0;
    EnterWorkshop();
    auto* searching = static_cast<GadgetSearchingMode*>(gArea->GetGameMode());
    // Sets the highlight by hand instead of aiming the pointer. The press below takes whatever is
    // highlighted.
    searching->highlighted = ActorOf(lens);
    ASSERT_NE(searching->highlighted, nullptr);
    Buttons(Pointer::SELECT_BUTTON, Pointer::SELECT_BUTTON);
    searching->Input();
    Buttons(0, 0);
    ASSERT_EQ(lens->found, 1);
    searching->ButtonHandler(2);
    // The building mode is made during the fade, so the area's mode may be read again only after
    // it.
    RunFade();
    // The workshop visit replaced the mode from SetUp. The helpers go through m and need the new
    // one before BuildTheLens() runs.
    m = static_cast<GadgetBuildingMode*>(gArea->GetGameMode());
    ASSERT_NE(m, static_cast<GameMode*>(searching));
    ASSERT_NE(m->script, nullptr);
    BuildTheLens();
}

// Parts and tools take turns: step 1 calls for the screwdriver (9, step 2), parts 3 and 5 for the
// tape (10, step 6), and then the hammer (11, step 8) ends the work. The order is fixed, as Work()
// requires its step to be the one that waits.
void GadgetBuilding::BuildTheLens() {
    EXPECT_EQ(Step(4).state, STEP_FREE) << "a searched step is never placed";
    Place(1);
    std::vector<int> screwMeter;
    Work(9, 2, "twist", 400, &screwMeter);
    ASSERT_FALSE(screwMeter.empty());
    for (size_t i = 1; i < screwMeter.size(); ++i) {
        // Equal neighbours cannot occur, since Work() notes only changes. A smaller value would
        // mean that the screw had come out again.
        EXPECT_GE(screwMeter[i], screwMeter[i - 1]) << "the screw only goes in";
    }
    Place(3);
    Place(5);
    Work(10, 6, "A", 30);
    EXPECT_EQ(Step(7).state, STEP_PLACED) << "the AUTO step placed itself once the tape was on";
    std::vector<int> hammerMeter;
    Work(11, 8, "shake", 600, &hammerMeter);
    // Two gains of 34 are seen. The hit that finishes the step adds no reading of its own, as the
    // tool is no longer in use by then.
    EXPECT_EQ(hammerMeter, (std::vector<int>{0, 34, 68}));
    EXPECT_EQ(m->state, BUILD_COMPLETE);
    EXPECT_EQ(gCurrPlayer->nextGadget, lens->number + 1);
    // The value -1 says that no gadget's parts are prepared. The next workshop visit replaces it
    // by the number of parts to place.
    EXPECT_EQ(gCurrPlayer->gadgetRecipeState, -1);
    Frames(2);
    EXPECT_EQ(m->completeCount, 2);
    EXPECT_EQ(m->GetButton(kBuildFirstIcon + Index(9)), nullptr) << "no tools once complete";
    EXPECT_NE(m->GetButton(kBuildExitButton), nullptr);
}

TEST_F(GadgetBuilding, WithTheActorsUsedUpAPartStaysAmongTheIcons) {
    actor* a = nullptr;
    // Takes actors until AddActor answers 0. Picking a part needs an actor for it, so from here on
    // the pick has to fail without leaving the step half taken.
    while (AddActor(0, 0, 0, kActorModel, &a)) {
    }
    m->ButtonHandler(kBuildFirstIcon + Index(1));
    EXPECT_EQ(m->state, BUILD_FREE);
    EXPECT_EQ(Step(1).state, STEP_FREE);
    EXPECT_EQ(m->held, nullptr);
}

TEST_F(GadgetBuilding, TheRemotesSpeakerIsKeptPowered) {
    Wii_controller* wc = ptr.GetWiiController();
    ASSERT_NE(wc, nullptr);
    Frames(10);  // the entry's own power-up answered
    ASSERT_TRUE(ControllerSpeakerPoweredOn(wc));
    wc->speaker.state = kSpeakerOff;  // as a remote found again after it was lost
    // A single update has to be enough, as the mode looks at the speaker while it runs and not
    // just when it is entered.
    m->Update();
    EXPECT_TRUE(ControllerSpeakerPoweredOn(wc)) << "the mode powers the speaker up again";
}

TEST_F(GadgetBuilding, ARefusedFinishIsAskedAgainUntilTheScriptsAllowIt) {
    // FinishEveryStep() cannot be used here, because it requires the completion that this test
    // wants refused.
    PlaceEveryStep();
    // With this flag set and no handler present, the finish is refused. The handler of kind 27
    // added below is what lets it through.
    m->SetFlag(0x01, 1);
    m->UpdateStep();
    EXPECT_NE(m->state, BUILD_COMPLETE);
    // A second attempt that is still refused shows that the mode keeps asking and neither gives up
    // nor completes on the repeat.
    m->Update();
    EXPECT_NE(m->state, BUILD_COMPLETE) << "still blocked";
    EXPECT_EQ(m->completeCount, 0) << "the completion waits for the scripts";
    AddHandler(m, 27, 0, 1);
    m->Update();
    EXPECT_EQ(m->state, BUILD_COMPLETE);
}

TEST_F(GadgetBuilding, CorwinCongratulatesOnTheFinishedGadgetUnlessAScriptPlays) {
    FinishEveryStep();
    m->Update();
    ASSERT_EQ(m->completeCount, 2);
    CharacterHudOverlay* hud = Panel();
    ASSERT_NE(hud, nullptr) << "a panel speaks at the completion";
    ASSERT_NE(Character::Find("Corwin", 1), nullptr);
    EXPECT_EQ(hud->character, Character::Find("Corwin", 1));
    EXPECT_STREQ(hud->messageText, "The gadget is finished!");
    EXPECT_EQ(hud->messageDuration, 0) << "it stays until closed";
    EXPECT_EQ(hud->hudFlags, kHudModal | kHudClosable);
    // The panel exists after the mode's update but has not had one of its own, so it does not hold
    // the input yet. The frame below gives it that update.
    EXPECT_EQ(GameMode::priorityMode, nullptr) << "the panel takes the input from its first update";
    Frames(1);
    EXPECT_EQ(GameMode::priorityMode, static_cast<GameMode*>(hud));
    // One frame with the press and two of waiting, which makes the three frames run below.
    Replay("A\nx2 wait\n");
    Frames(3);
    EXPECT_EQ(Panel(), nullptr) << "a press closes it";
    EXPECT_NE(m->GetButton(kBuildExitButton), nullptr) << "and EXIT is there to take";
}

TEST_F(GadgetBuilding, WhileAScriptPlaysTheGadgetFinishesWithoutAPanel) {
    // The long wait keeps the script running for the whole test, so the mode finds it playing at
    // the moment of completion.
    const std::string text = "script: S\nwaittimer: 100000\nendscript:\n";
    disc->Write("Scripts.txt", fixtures::Bytes(text.begin(), text.end()));
    // The global script file is replaced for this test and put back at its end, as later tests
    // share it.
    ScriptFile* saved = scriptFile;
    scriptFile = new ScriptFile;
    ASSERT_EQ(scriptFile->LoadFile("Scripts.txt", 0), 1);
    ASSERT_EQ(scriptFile->Start("S"), 1);
    FinishEveryStep();
    m->Update();
    EXPECT_EQ(m->completeCount, 2);
    EXPECT_EQ(Panel(), nullptr);
    scriptFile->Stop();
    delete scriptFile;
    scriptFile = saved;
}

TEST_F(GadgetBuilding, ExitFromTheFinishedGadgetOpensTheHotelOnIt) {
    gEventPositionAvailable = 0;
    ASSERT_EQ(m->ButtonHandler(kBuildExitButton), 1);
    EXPECT_EQ(gEventPositionAvailable, 0) << "leaving an unfinished gadget keeps the hotel's own view";
    // The first exit has begun a transition. It is dropped so that the same mode can be finished
    // and left a second time.
    ResetTransition();
    FinishEveryStep();
    m->Update();
    ASSERT_EQ(m->ButtonHandler(kBuildExitButton), 1);
    ASSERT_EQ(gEventPositionAvailable, 1);
    float at[3] = {};
    // After the completion nextGadget is already one further, which is just what
    // GadgetHotelPosition expects: 2 gives the place of the gadget finished here.
    ASSERT_EQ(GadgetBuildingMode::GadgetHotelPosition(gCurrPlayer->nextGadget, at), 1);
    const Camera::Position& p = gEventPosition;
    // Compared as vectors, so a failure prints the whole position and not a single coordinate.
    EXPECT_EQ((std::vector<float>{p.x, p.y, p.z}), (std::vector<float>{-232.0f, -587.0f, 175.0f}))
        << "the first gadget's place in the hotel";
    EXPECT_EQ((std::vector<float>{p.xAngle, p.yAngle, p.zAngle, p.zoom, p.viewingDistance}),
              (std::vector<float>{90.0f, 0.0f, 0.0f, 0.0f, 1.0f}));
    gEventPositionAvailable = 0;
}

TEST_F(GadgetBuilding, AGadgetThatCannotBeShownGoesBackToTheHotel) {
    // the spare number past the last gadget has no finished placement
    GadgetInfo_tag* chewing = FindGadgetInfo("Chewing Gadget");
    ASSERT_NE(chewing, nullptr);
    // The gadget table is shared between tests, so the number changed below is kept here and
    // restored at the end.
    const int number = chewing->number;
    const struct {
        const char* what;
        GadgetInfo_tag* g;
        int number;
    } cases[] = {{"no gadget", nullptr, 0}, {"no finished placement", chewing, kMaxGadgets - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.g) {
            c.g->number = c.number;
        }
        auto* other = new GadgetBuildingMode(c.g);
        ASSERT_NE(other, nullptr);
        // Decided in the constructor already, so the object has no script to work on. The update
        // after it only starts the way back to the hotel.
        EXPECT_EQ(other->skipBuild, 1);
        EXPECT_EQ(other->Update(), 1);
        // This mode was never handed to the area, so the test has to delete it. The transition
        // that its update began is then dropped before the next case.
        delete other;
        ResetTransition();
    }
    chewing->number = number;
}

// Every gadget of the sample disc in the order the game offers them, each built in its own chapter
// from a workshop visit, as a player would.
class EveryGadget : public GadgetBuilding {
protected:
    // Skips GadgetBuilding's own SetUp on purpose: no mode is made here and m stays null until
    // VisitTheWorkshopFor() has set it.
    void SetUp() override { VisitTest::SetUp(); }

    // the free part whose prerequisites are met, or the tool the waiting step asks for, until done
    void BuildEveryStep() {
        // A turn places one part or works one tool, so twice the number of steps is more than a
        // sound recipe needs. The limit ends the loop when a recipe makes no progress.
        for (int turn = 0; turn < 2 * m->script->count && m->state != BUILD_COMPLETE; ++turn) {
            // A waiting tool comes first, because the mode then expects that tool and not a
            // further part.
            if (m->toolStep) {
                const GadgetBuildingScriptEntry* waiting = m->toolStep;
                int tool = -1;
                for (int i = 0; i < m->script->count; ++i) {
                    const GadgetBuildingScriptEntry& e = m->script->steps[i];
                    // The waiting step names its tool as its second object. The tool's icon
                    // belongs to another entry, of kind STEP_TOOL_USED with that same object, and
                    // that entry is the one to click.
                    if (e.kind == STEP_TOOL_USED && e.object && e.object == waiting->secondObject) {
                        tool = i;
                    }
                }
                ASSERT_NE(tool, -1) << "the recipe offers the tool of step " << waiting->step;
                const GadgetTool kind = GadgetBuildingMode::ToolOf(m->script->steps[tool].object);
                const char* gesture = kind == TOOL_HAMMER        ? "shake"
                                      : kind == TOOL_SCREWDRIVER ? "twist"
                                                                 : "A";
                // Frame limits as in BuildTheLens(): 600 for the hammer, 400 for the screwdriver
                // and 30 for a held button.
                const int frames = kind == TOOL_HAMMER ? 600 : kind == TOOL_SCREWDRIVER ? 400 : 30;
                Work(m->script->steps[tool].step, waiting->step, gesture, frames);
            } else {
                int part = -1;
                for (int i = 0; i < m->script->count && part < 0; ++i) {
                    const GadgetBuildingScriptEntry& e = m->script->steps[i];
                    // Takes the first free part in script order that the mode itself would accept,
                    // so the recipe's prerequisites decide the order of building.
                    if (e.kind == STEP_PLACE && e.state == STEP_FREE && m->PrerequisitesMet(e)) {
                        part = i;
                    }
                }
                ASSERT_NE(part, -1) << "no part to place and no tool waits";
                Place(m->script->steps[part].step);
            }
            // A fatal failure inside Work() or Place() only returns from there. Without this check
            // the loop would go on with a broken state.
            if (HasFatalFailure()) {
                return;
            }
        }
        ASSERT_EQ(m->state, BUILD_COMPLETE);
    }

    // the workshop visit that offers the next gadget, its build button taken
    void VisitTheWorkshopFor(GadgetInfo_tag* g) {
        EnterWorkshop();
        auto* searching = static_cast<GadgetSearchingMode*>(gArea->GetGameMode());
        ASSERT_EQ(searching->gadget, g) << "the workshop offers the next gadget";
        // Only the first gadget has a part to search for. For the others the build button must be
        // there as soon as the workshop is entered.
        if (ObjectInfo_tag* lens = FindObjectInfo("01_lensA"); g->index == 1) {
            searching->highlighted = ActorOf(lens);
            ASSERT_NE(searching->highlighted, nullptr) << "the lens lies in the workshop";
            Buttons(Pointer::SELECT_BUTTON, Pointer::SELECT_BUTTON);
            searching->Input();
            Buttons(0, 0);
            ASSERT_EQ(lens->found, 1);
        }
        ASSERT_NE(searching->GetButton(2), nullptr) << "every part is at hand, so the build button shows";
        searching->ButtonHandler(2);
        RunFade();
        // The searching mode is gone after the fade, so m is read from the area again.
        // BuildEveryStep() depends on this.
        m = static_cast<GadgetBuildingMode*>(gArea->GetGameMode());
        ASSERT_NE(m, static_cast<GameMode*>(searching));
        ASSERT_EQ(m->gadget, g);
        ASSERT_EQ(m->skipBuild, 0) << "the finished placement is on the disc";
        ASSERT_NE(m->script, nullptr);
    }
};

TEST_F(EveryGadget, EachIsBuiltInItsChapterAndMeetsItsGoal) {
    const struct {
        const char* name;
        // The number holds chapter and goal together. For 7, 7 / 3 = 2 is the stage of chapter 3,
        // counted from 0, and 7 % 3 = 1 is the second of its three goals.
        int goal;  // 3 x (chapter - 1) + (goal - 1)
    } gadgets[] = {
        {"Lens Viewing Gadget", 0},       {"Feeding Gadget Number 1", 7},
        {"Water Gadget Number 1", 8},     {"Bathroom Gadget Number 1", 10},
        {"Grooming Gadget", 11},          {"Chewing Gadget", 13},
        {"Feeding Gadget Number 2", 14},  {"Washing Gadget", 17},
        {"Car Door Gadget", 19},          {"Movie Gadget", 20},
        {"Bathroom Gadget Number 2", 23}, {"Newspaper Dispenser", 26},
        {"Walking Gadget Number 1", 26},
    };
    for (const auto& row : gadgets) {
        SCOPED_TRACE(row.name);
        GadgetInfo_tag* g = FindGadgetInfo(row.name);
        ASSERT_NE(g, nullptr);
        // The rows depend on each other: a gadget can be built only when the one before it has
        // moved nextGadget on.
        ASSERT_EQ(g->index, gCurrPlayer->nextGadget) << "gadgets are built in the order of the table";
        EXPECT_EQ(g->goalId, row.goal);
        EXPECT_STREQ(GetGadgetDesc(g), row.name)
            << "the sketch book and the hotel show the gadget's own name";
        const int stage = row.goal / 3;
        EXPECT_NE(ResourceHandle(RSID((907 << 16) + g->index - 1)), nullptr) << "its sketch is on the disc";
        if (stage > 0) {
            // One stage too early, to see that neither the flow nor the workshop offers the
            // gadget. The first chapter has no earlier stage and is left out.
            gCurrPlayer->stage = stage - 1;
            EXPECT_EQ(CanBuildNextGadget(), 0) << "not offered before its chapter";
            EnterWorkshop();
            auto* early = static_cast<GadgetSearchingMode*>(gArea->GetGameMode());
            EXPECT_EQ(early->gadget, nullptr) << "the workshop offers nothing before its chapter";
            EXPECT_EQ(early->GetButton(2), nullptr);
            // Leaves the early visit, so that the real one below enters the workshop anew and its
            // mode looks at the stage again.
            SetArea(AREA_NONE);
        }
        gCurrPlayer->stage = stage;
        // The three slots serve the current chapter only. They are cleared so that the check after
        // the build sees just what this gadget has met, also when two rows share a goal, as both
        // with 26 do.
        for (int& done : gCurrPlayer->goalDone) {
            done = 0;
        }
        ASSERT_EQ(CanBuildNextGadget(), 1);

        VisitTheWorkshopFor(g);
        if (HasFatalFailure()) {
            return;
        }
        if (g->index > 1) {
            int parts = 0;
            for (int i = 0; i < m->script->count; ++i) {
                parts += m->script->steps[i].kind == STEP_PLACE;
            }
            // Only steps of kind STEP_PLACE count, not tools, searched parts or steps that place
            // themselves. For the lens gadget that would be 3.
            EXPECT_EQ(gCurrPlayer->gadgetRecipeState, parts) << "the visit prepared the gadget's parts";
        }
        BuildEveryStep();
        if (HasFatalFailure()) {
            return;
        }
        for (int slot = 0; slot < 3; ++slot) {
            // Exactly one slot may be set. For goal 7 it is slot 1, and slots 0 and 2 must still
            // be 0.
            EXPECT_EQ(gCurrPlayer->goalDone[slot], slot == row.goal % 3 ? 1 : 0) << "goal slot " << slot;
        }
        EXPECT_EQ(gCurrPlayer->nextGadget, g->index + 1);
        EXPECT_EQ(gCurrPlayer->gadgetRecipeState, -1);
        Frames(2);
        ASSERT_EQ(m->completeCount, 2);
        if (g->index > 1) {
            actor* shown = nullptr;
            // Goes on to the end of the list after the first find, so a part left over from the
            // building shows up as a second actor.
            for (actor* a = actorList; a; a = a->next) {
                if (a->type == kActorPart) {
                    EXPECT_EQ(shown, nullptr) << "the parts make way for the finished gadget";
                    shown = a;
                }
            }
            ASSERT_NE(shown, nullptr);
            // Gadgets are counted from 1 and their resources from 0, hence the index less one, as
            // for the sketch above.
            EXPECT_EQ(shown->model, ResourceHandle(RSID((74 << 16) + g->index - 1)));
            EXPECT_NE(shown->objectAnimation, nullptr) << "the finished gadget turns";
            EXPECT_EQ(shown->gadgetIndex, g->index);
        }
        gEventPositionAvailable = 0;
        ASSERT_EQ(m->ButtonHandler(kBuildExitButton), 1);
        EXPECT_EQ(gEventPositionAvailable, 1) << "the hotel opens on the new gadget";
        gEventPositionAvailable = 0;
        RunFade();
        EXPECT_FALSE(IsTransitionActive());
        EXPECT_EQ(gArea, gAreaFacade) << "the exit leads back to the hotel";
        SetArea(AREA_NONE);
    }
    // Entry 0 of the table is no gadget to build, so the count is one past the last index: after
    // the 13 gadgets here nextGadget is 14.
    EXPECT_EQ(gCurrPlayer->nextGadget, GetGadgetCount());
    EXPECT_EQ(CanBuildNextGadget(), 0) << "nothing is left to build";
}

TEST_F(EveryGadget, TheSecondFeederBreaksAtChapterSixAndItsMendMeetsTheGoal) {
    GadgetInfo_tag* feeder = FindGadgetInfo("Feeding Gadget Number 2");
    ASSERT_NE(feeder, nullptr);
    ASSERT_LT(feeder->goalId / 3, 5) << "built before chapter 6";
    // Moving nextGadget past the feeder makes it count as built, without going through the
    // building.
    gCurrPlayer->nextGadget = feeder->index + 1;
    gCurrPlayer->stage = 4;
    ASSERT_EQ(ChapterStartEvents(), 1);
    ASSERT_EQ(gCurrPlayer->stage, 5);
    EXPECT_EQ(feeder->broken, 1) << "chapter 6 begins with the feeder broken";
    // The fixture's own Place(int) hides the one that places characters, so the base class has to
    // be named.
    Character* corwin = OverlayTest::Place("Corwin");
    ASSERT_NE(corwin, nullptr);
    // The rows run in order on one feeder. A set of -1 leaves the value to the delta, and a dog's
    // use of the broken feeder keeps it at 1. A set of 0 mends it, which also meets the goal.
    const struct {
        const char* what;
        int set, delta;
        int broken, mended;
    } uses[] = {
        {"a dog eats at it", -1, 1, 1, 0},
        {"the repair", 0, 0, 0, 1},
    };
    for (const auto& u : uses) {
        SCOPED_TRACE(u.what);
        GoalAdjustGadget adjust(corwin, feeder, u.set, u.delta);
        adjust.Update();
        EXPECT_EQ(feeder->broken, u.broken);
        // Goal 16 belongs to stage 16 / 3 = 5, the one just begun, and to slot 16 % 3 = 1.
        EXPECT_EQ(gCurrPlayer->goalDone[16 % 3], u.mended) << "goal 16, the broken gadget mended";
    }
}

}  // namespace

namespace {

TEST_F(EveryGadget, EachNeedKeepsAGadgetItsDogsCanUseOnceOneIsBuilt) {
    Area hotel;
    ASSERT_EQ(hotel.Set(AREA_HOTEL, 1, -1), 1);
    HotelManagementMode* mode = MakeHotel();
    ASSERT_NE(mode, nullptr);
    // the brush serves petting: the grooming gadget stands in another need's room
    const int moods[] = {DOG_MOOD_HUNGRY, DOG_MOOD_THIRSTY, DOG_MOOD_BATHROOM,
                         DOG_MOOD_PLAY,   DOG_MOOD_DIRTY,   DOG_MOOD_HOT};
    // Goes from one gadget built (2) to the whole table built (the count). Only nextGadget is set,
    // and SetupGadgets then arranges the rooms from it.
    for (int next = 2; next <= GetGadgetCount(); ++next) {
        SCOPED_TRACE(next);
        gCurrPlayer->nextGadget = next;
        mode->SetupGadgets();
        for (int mood : moods) {
            SCOPED_TRACE(mood);
            const DogNeedInfo* need = GetDogNeedInfo(mood);
            ASSERT_NE(need, nullptr);
            bool built = false, usable = false;
            for (const char* name : need->gadgets) {
                const GadgetInfo_tag* g = name ? FindGadgetInfo(name) : nullptr;
                // A need's list may have empty places, and a gadget counts as built only when its
                // index is below nextGadget. With next at 2 that is gadget 1 alone.
                if (!g || g->index >= next) {
                    continue;
                }
                built = true;
                for (int i = 1; i < GetGadgetCount(); ++i) {
                    // A room is reached through the gadgets that name it. Several may name the
                    // same room, but a room keeps one gadget at a time, so the search goes over
                    // the whole table for a room that holds g.
                    const HotelRoomInfo* room = FindHotelRoomInfo(GetGadgetInfo(i)->roomName);
                    usable = usable || (room && room->gadget == g);
                }
            }
            // Tested both ways: a need with a built gadget must have one in a room, and a need
            // without must not be given one that is still to come.
            EXPECT_EQ(usable, built) << "a built gadget of the need is its room's gadget";
        }
    }
}

TEST_F(EveryGadget, ThePointerFindsOnlyTheGadgetsThatAreBuilt) {
    Area hotel;
    ASSERT_EQ(hotel.Set(AREA_HOTEL, 1, -1), 1);
    HotelManagementMode* mode = MakeHotel();
    ASSERT_NE(mode, nullptr);
    const GadgetInfo_tag* lens = FindGadgetInfo("Lens Viewing Gadget");
    ASSERT_NE(lens, nullptr);
    const struct {
        const char* what;
        int builtBefore;  // the gadgets a game before this one had built, 0 for none
        float x, z;       // the ray looks along y at this spot, 15 above the floor
        const GadgetInfo_tag* want;
    } rays[] = {
        {"at the lens", 0, -120.0f, 0.0f, lens},
        {"where a gadget never built has no place of its own", 0, 0.0f, 0.0f, nullptr},
        {"at a feeder built only in a game before", GetGadgetCount(), -280.0f, 150.0f, nullptr},
    };
    for (const auto& r : rays) {
        SCOPED_TRACE(r.what);
        // Clears the places left by earlier rows and tests. Gadgets not set up then stand at the
        // origin, where the second ray looks and must find nothing.
        for (int i = 0; i < GetGadgetCount(); ++i) {
            GadgetInfo_tag* g = GetGadgetInfo(i);
            g->x = g->y = g->z = 0.0f;
        }
        // Sets the hotel up as a further advanced game would have left it. The setup below for a
        // new game must then keep the pointer from finding the feeder at its old place.
        if (r.builtBefore) {
            gCurrPlayer->nextGadget = r.builtBefore;
            mode->SetupGadgets();
        }
        // With 2 as the next gadget only the lens gadget is built, so it is the only one that a
        // ray may find.
        gCurrPlayer->nextGadget = 2;
        mode->SetupGadgets();
        ptr.rayStart[0] = r.x;
        ptr.rayStart[1] = -1000.0f;
        ptr.rayStart[2] = r.z + 15.0f;
        ptr.rayDirection[0] = 0.0f;
        ptr.rayDirection[1] = 1.0f;
        ptr.rayDirection[2] = 0.0f;
        EXPECT_EQ(GetGadgetSelect(), r.want);
    }
}

}  // namespace
