// game/GameLoop.cpp: the screen loop and the frame loop.
#include "game/GameLoop.h"

#include <cstdio>

#include "devtools/TestMode.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/formats/GC_bitmap.h"
#include "engine/frame/FrameStep.h"
#include "engine/frame/Render.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "engine/models/Camera.h"
#include "engine/models/Model.h"
#include "engine/screen/Screen.h"
#include "engine/sound/Sound.h"
#include "frontend/SaveFile.h"
#include "frontend/SaveLoadOverlay.h"
#include "game/HomeMenu.h"
#include "game/SetupFile.h"
#include "game/areas/Area.h"
#include "game/base/Callback.h"
#include "game/base/ImageButton.h"
#include "game/base/ResourceStack.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/Dialogs.h"
#include "game/ui/Fade.h"
#include "game/ui/GameMode.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "game/world/Pathfinding.h"
#include "game/world/Pointer.h"
#include "game/world/Rooms.h"
#include "particles/ParticleManager.h"
#include "platform/os/OS.h"
#include "platform/wpad/WPAD.h"
#include "scripting/ScriptFile.h"

// Takes the game from its first loads to their release. RunScreenLoop loads the shared resources
// and pools, runs GameLoop and releases them; each pass of GameLoop reads the controls, updates
// the logic and draws. Game modes are reached through gArea, and scripts through scriptFile. The
// time measured after a draw sets the step for the next pass's updates. Loads and releases name
// their heap through WithHeap, and a release must name the heap its load used.
int gGameTimer = 0;
int gGamePaused = 0;
int gTestModeRunning = 0;
int done = 0;
int gAborted = 0;
int gPowerOff = 0;
int errorOverlayPresent = 0;

namespace {

// The two caps agree: 100 ms is three frames at 30 a second, so a long stall moves the game on by
// three such frames at most.
constexpr int kMaxFrameMs = 100;
constexpr float kMaxFrameRatio = 3.0f;
constexpr int kRemovalProbes = 30;
constexpr int kResourceStackEntries = 200;

u32 previousFrameTime = 0;  // low 32 bits of the time base; 0 until the first game frame
// Failed probes in a row for each channel; only channel 0 ever counts above 0.
int failedProbes[4];
constexpr int kRemovalTextSize = 640;

// the second of the remote's three messages in each language, the one the removal check shows
const char* const kWiiRemoteInterrupted[5] = {
    "Communications with the Wii Remote have been interrupted.",
    "La connexion avec la t\351l\351commande Wii a \351t\351 interrompue.",
    "Il collegamento con il telecomando Wii si \xE8 interrotto.",
    "Die Verbindung zur Wii-Fernbedienung wurde unterbrochen.",
    "Se ha interrumpido la conexi\xF3n con el mando de Wii.",
};
int fixedResourcesLoaded = 0;

// one step of a load or release under a heap; the heap before is restored either way
template <typename Step>
int WithHeap(memHeap* heap, Step step) {
    SetDefaultHeap(heap);
    const int ok = step();
    RestoreDefaultHeap();
    return ok;
}

}  // namespace

// Pauses nest: two calls with on set need two calls without it before gGameTimer runs again. A
// resume too many is ignored, so the count never falls below 0. In this loop a pause holds back
// only that timer, while updates and drawing go on.
int PauseGame(int on) {
    if (on) {
        ++gGamePaused;
    } else if (gGamePaused > 0) {
        --gGamePaused;
    }
    return 1;
}

int AfterWiiHomeMenu() {
    SetBrightness(gGameOptions.brightness);
    return 1;
}

// A number outside the table returns 0 and leaves the current lights as they are.
int ChangeLightSet(int n) {
    if (n < 0 || n >= kSetupLightSets) {
        return 0;
    }
    renderMode = 0;
    return SetLights(&gLightSets[n]);
}

// The first call only stores a reference time, so updateRate and updateRatio keep their old
// values. A frame of 1/60 second gives an updateRate of 16, the fraction dropped, and an
// updateRatio of 0.5, as the ratio is 1 at 30 frames a second.
void MeasureFrameTime() {
    const u32 now = u32(OSGetTime());
    if (previousFrameTime != 0) {
        // Unsigned subtraction gives the right span even when the low 32 bits have wrapped between
        // the two readings.
        const u32 elapsed = now - previousFrameTime;
        updateRate = int(elapsed / (OS_TIMER_CLOCK / 1000));
        updateRatio = 30.0f * float(elapsed) / float(OS_TIMER_CLOCK);
        if (updateRate > kMaxFrameMs) {
            updateRate = kMaxFrameMs;
            updateRatio = kMaxFrameRatio;
        }
    }
    previousFrameTime = now;
}

int LoadPreGameResources() {
    if (!WithHeap(&mem2Heap, [] { return LoadResourceRange(830, 974) && LoadResourceRange(40, 51); })) {
        return 0;
    }
    // the shared pools
    if (!ResourceStack::Init(kResourceStackEntries) || !Callback<void>::Init(kCallbackSlots)) {
        OSReport("Screen loop: the shared pools could not be made\n");
        return 0;
    }
    gGameCamera.Init(10);
    if (!GameMode::InitAPI() || !TextureManager::InitAPI() || !PathfindingSystem::InitAPI()) {
        OSReport("Screen loop: the mode tree's pools could not be made\n");
        return 0;
    }
    return 1;
}

// Modes, textures and paths go before the shared pools, and the loaded ranges go last, under the
// heap they were loaded into. RunScreenLoop also calls this after a load cut short by the power
// button, when some of these pieces may never have been made.
int DisposePreGameResources() {
    PathfindingSystem::FreeAPI();
    TextureManager::FreeAPI();
    GameMode::DestroyAPI();
    gGameCamera.Free();
    ResourceStack::Free();
    ResetTransition();  // a pending fade's callback goes before the buffer it lives in
    Callback<void>::Free();
    return WithHeap(&mem2Heap, [] { return DisposeResourceRange(830, 974) && DisposeResourceRange(40, 51); });
}

int RunScreenLoop() {
    // after the power button the services are shut down: nothing is left to run, and what the load
    // took before it failed goes back
    if (gPowerOff) {
        return 1;
    }
    SetDefaultGameData();
    if (!LoadPreGameResources()) {
        // A load that fails because the power went off is a normal end, not an error, so the
        // result is 1.
        if (gPowerOff) {
            DisposePreGameResources();
            return 1;
        }
        OSReport("Screen loop: the pre-game resources could not be loaded\n");
        return 0;
    }
    if (!GameLoop()) {
        return 0;
    }
    if (!DisposePreGameResources()) {
        OSReport("Screen loop: the pre-game resources could not be released\n");
        return 0;
    }
    return 1;
}

// Takes over the mode: if no area can be made for it, the mode is deleted here. A caller must not
// use its pointer afterwards without checking that the mode was installed. Clearing the mode when
// there is no area succeeds without making one.
int SetFrameGameMode(GameMode* mode) {
    if (!gArea) {
        if (!mode) {
            return 1;
        }
        gArea = new Area;
        if (!gArea) {
            delete mode;
            return 0;
        }
    }
    return gArea->SetGameMode(mode);
}

GameMode* FrameGameMode() {
    return gArea ? gArea->GetGameMode() : nullptr;
}

int FrameGameModeInput() {
    return gArea ? gArea->GameModeInput() : 0;
}

int FrameGameModeUpdate() {
    // Cleared even without an area, so that last frame's choice does not carry over into this
    // update.
    GameMode::priorityMode = nullptr;
    return gArea ? gArea->GameModeUpdate() : 0;
}

int FrameGameModeDraw() {
    return gArea ? gArea->GameModeDraw() : 0;
}

// Returns 0 only for a lost remote on channel 0. Its first 29 failed probes in a row still return
// 1; the 30th and later ones return 0 until a probe finds it again. The other channels may be
// empty. A channel out of range returns 1 and writes neither output; otherwise present is set to
// 1, and connected drops to 0 at channel 0's first failure.
int CheckControllerConnection(int channel, int* connected, int* present) {
    if (channel >= 4 || channel < 0) {
        return 1;
    }
    if (present) {
        *present = 1;
    }
    if (connected) {
        *connected = 1;
    }
    u32 type = 0;
    // Any other probe result, even another error, counts as a remote that is there and sets the
    // count back to 0.
    if (WPADProbe(channel, &type) == WPAD_ERR_NO_CONTROLLER) {
        controllerList[channel].connected = 0;
        // the player's remote is on channel 0 from the game loop's set-up on
        if (channel == 0) {
            if (connected) {
                *connected = 0;
            }
            ++failedProbes[channel];
            return failedProbes[channel] < kRemovalProbes;
        }
    }
    failedProbes[channel] = 0;
    return 1;
}

int CheckControllerRemoval() {
    for (int channel = 0; channel < 4 && !errorOverlayPresent; ++channel) {
        if (CheckControllerConnection(channel, nullptr, nullptr)) {
            continue;
        }
        char text[kRemovalTextSize];
        // Languages past the fifth get the English text.
        std::snprintf(text, sizeof text, "%s", kWiiRemoteInterrupted[gLanguage < 5 ? gLanguage : 0]);
        // Testing for exactly 30 logs a loss once, though the count climbs on while there is no
        // mode to show the message.
        if (failedProbes[channel] == kRemovalProbes) {
            OSReport("Controller removal: the remote on channel %d has been lost\n", channel + 1);
        }
        // the message sets errorOverlayPresent while it shows, so the check waits for it
        if (gArea && gArea->GetGameMode()) {
            gArea->GetGameMode()->AddChild(new ControllerRemovedOverlay(text, nullptr));
        }
        if (scriptFile && scriptFile->Playing()) {
            scriptFile->Message(ScriptTypes::MESSAGE_CHANGED_CHAR_HUD);
        }
        return 1;
    }
    return 1;
}

int HandleControls() {
    // Runs even during a fade, so a lost remote is noticed then too.
    CheckControllerRemoval();
    // input is ignored while a fade runs
    if (!IsTransitionActive()) {
        FrameGameModeInput();
        if (scriptFile) {
            scriptFile->Input();
        }
    }
    return 1;
}

int UpdateGameLogic() {
    UpdateActors();
    if (!ParticleSystemManagerUpdate()) {
        return 0;
    }
    if (!UpdateTransition()) {
        return 0;
    }
    if (scriptFile) {
        scriptFile->Update();
        scriptFile->UpdateTimers();
    }
    FrameGameModeUpdate();
    // The camera moves last, after the actors, scripts and modes have had their turn; while test
    // mode runs, this update is left out.
    if (!gTestModeRunning) {
        gGameCamera.Update();
    }
    return 1;
}

// The camera comes first, as the actors' screen positions and draw order are worked out for this
// frame's view. Solid things are drawn before see-through ones, so that the depth buffer already
// holds what should hide them.
int DrawGameViewport() {
    ComposeCameraXform();
    if (!SetXform(cameraXform)) {
        return 0;
    }
    if (!ComputeActorScreenPositions() || !UpdateActorDrawOrder()) {
        return 0;
    }
    if (!RenderEnableZBuffer()) {
        return 0;
    }
    ChangeLightSet(1);
    if (gArea) {
        gArea->Draw();
    }
    // Light set 1 is chosen again before each pass, so that no pass depends on the lights left by
    // the one before.
    ChangeLightSet(1);
    if (!RenderActors()) {
        return 0;
    }
    ChangeLightSet(1);
    if (gArea) {
        gArea->DrawLast();
    }
    // depth writes off for the see-through passes over the actors: particles and billboards, then
    // the dogs' mood icons and the highlights
    if (!RenderDisableZWrite()) {
        return 0;
    }
    ParticleSystemManagerRender();
    if (!DrawEnvBillboards() || !RenderEnableZWrite()) {
        return 0;
    }
    RenderDisableZWrite();
    for (int i = 0; i < Character::GetCount(); ++i) {
        Character* c = Character::Get(i);
        // A character without an actor has nothing in the scene to mark.
        if (!c || !c->GetActor()) {
            continue;
        }
        if (Dog* dog = c->GetDog()) {
            dog->DrawMoodParticle();
        }
        c->DrawHighlightParticle();
    }
    for (int i = 0; i < GetHotelRoomCount(); ++i) {
        GetHotelRoomInfo(i)->DrawHighlightParticle();
    }
    RenderEnableZWrite();
    return 1;
}

int DrawGameScreen() {
    if (!RenderStartScreen() || !SetCameraParameters(1.0f, 1.0f, 1.0f, 5000.0f)) {
        return 0;
    }
    ChangeLightSet(1);
    if (!DrawGameViewport()) {
        return 0;
    }
    // Opens the scissor to the whole screen, so that the flat layers are not cut by a rectangle
    // left from the scene.
    if (!RenderSetScissorRect(0, screenBuffer->width, 0, screenBuffer->height)) {
        return 0;
    }
    ChangeLightSet(2);
    FrameGameModeDraw();
    GameMode::DrawStaticOutput();
    if (scriptFile) {
        scriptFile->Draw();
    }
    ptr.DrawCursor();
    ChangeLightSet(1);
    DrawWorldAxis();
    DrawNoHomeAvailable();
    // The fade is drawn last so that it covers the modes, the script's output and the cursor too.
    if (!DrawTransition() || !RenderDoneScreen()) {
        return 0;
    }
    // Measured after the frame is finished, so the span runs from one finished frame to the next
    // and includes updates and drawing.
    MeasureFrameTime();
    return 1;
}

namespace {

// The first mode: the save file's load, with its messages, whose callback starts the boot splash;
// the splash loads the fixed resources and leads to the title. As the overlay's, the step's result is
// not tested.
void FinishGameLoopSetup() {
    // a tree already installed (a test's screens) stays the first mode
    if (FrameGameMode()) {
        return;
    }
    auto* s = new SaveLoadOverlay(0);
    SetFrameGameMode(s);
    // SetFrameGameMode may have deleted the overlay, so it is used only if it is really the
    // installed mode.
    if (s && FrameGameMode() == s) {
        s->StartLoadProcess(new CallbackFunc<void>(StartLicenseScreen), 1);
    }
    if (gArea) {
        OSReport("Game loop: the first mode runs in area %d\n", gArea->GetAreaNum());
    }
}

int GameLoopSetup() {
    if (!InitializeActors(kGameActors) || !InitCamera(1.0f, 5000.0f)) {
        return 0;
    }
    if (!ParticleSystemManagerCreate() || !InitParticleBuffers(40000) ||
        !ParticleSystemManagerLoadParticleSystemDefines()) {
        return 0;
    }
    // The controller is chosen before the pointer is given the active controller's state.
    SetActiveController(0);
    ptr.Init(GetActiveJoystickState());
    if (!InitTestMode()) {
        return 0;
    }
    for (TITLE_PlayerInfoStruct& p : gPlayerInfo) {
        p.remoteChannel = 0;
    }
    ReadControls();
    scriptFile = new ScriptFile;
    if (!scriptFile) {
        OSReport("Game loop: the script host could not be made\n");
        return 0;
    }
    // Neither result is tested: without its script the game still goes on to the first mode.
    scriptFile->LoadFile("Data\\Common\\Text\\ScriptTutorial.txt", 14);
    scriptFile->Start("Init Program");
    FinishGameLoopSetup();
    return 1;
}

int GameLoopTearDown() {
    SetArea(AREA_NONE);
    // the hotel's area goes too, before the groups its scenery shows
    delete gAreaFacade;
    gAreaFacade = nullptr;
    if (!DeleteAllSoundChannels()) {
        return 0;
    }
    ParticleSystemManagerRemoveAll();
    if (!DisposeTestMode()) {
        return 0;
    }
    if (!DestroyActors() || !Character::Dispose()) {
        return 0;
    }
    if (!ParticleSystemManagerUnloadParticleSystemDefines() || !ParticleSystemManagerDestroy()) {
        return 0;
    }
    // Released only after the area, sounds, particles, actors and characters that may still use
    // these resources.
    if (!DisposeFixedResources()) {
        return 0;
    }
    delete scriptFile;
    scriptFile = nullptr;
    gTestModeRunning = 0;
    // Cleared so that a later GameLoop can run; gPowerOff is kept, which makes RunScreenLoop
    // return at once.
    done = 0;
    return 1;
}

}  // namespace

// Returns 1 after an orderly end, including a power-off. A failed set-up or frame returns 0
// without the tear-down, and ResetGameLoop clears the state such a loop leaves.
int GameLoop() {
    if (!GameLoopSetup()) {
        return 0;
    }
    while (testOptions.keepRunning && !done && !gPowerOff) {
        ReadControls();
        ptr.Update();
        // The abort holds until a pass in which no button is held and none has changed, so the
        // press that caused it cannot act again.
        if (gAborted && allInput.held == 0 && allInput.changed == 0) {
            gAborted = 0;
        }
        // Counts passes until the home button is checked again: set to 3, it skips two passes and
        // checks in the third. A negative value is not counted down and blocks the check until
        // something changes it.
        if (gHomeMenuDisable > 0) {
            --gHomeMenuDisable;
        }
        if (gHomeMenuDisable == 0) {
            CheckHomeButtonPressed();
        }
        if (gHomeMenuActive && gHomeMenuDisable != 0) {
            ShowNoHomeAvailable();
        }
        // With the menu up, modes and scripts get no input, and lost remotes are not counted, but
        // updates and drawing go on.
        if (!gHomeMenuActive) {
            HandleControls();
        }
        HomeMenuControlHandler();
        if (!UpdateGameLogic() || !DrawGameScreen()) {
            OSReport("Game loop: a frame failed\n");
            return 0;
        }
        if (gGamePaused == 0) {
            // Adds the milliseconds that DrawGameScreen has just measured.
            gGameTimer += updateRate;
        }
    }
    if (!GameLoopTearDown()) {
        OSReport("Game loop: the tear-down failed\n");
        return 0;
    }
    return 1;
}

int LoadFixedResourcesA() {
    const int mem2Loads = WithHeap(&mem2Heap, [] {
        return LoadResourceGroup(1101) && LoadResourceRange(63, 64) && LoadResourceRange(450, 512) &&
               LoadResourceGroup(2320) && LoadResourceGroup(2326) && LoadResourceRange(2303, 2312) &&
               LoadResourceGroup(70);
    });
    if (!mem2Loads) {
        return 0;
    }
    const int mem1Loads = WithHeap(&mem1Heap, [] {
        return LoadResourceRange(1102, 1105) && LoadResourceRange(1106, 1131) && LoadResourceGroup(69) &&
               LoadResourceRange(71, 75) && LoadResourceGroup(2321);
    });
    if (!mem1Loads) {
        return 0;
    }
    // Set before the optional groups and the parsing, so that a failure there still lets
    // DisposeFixedResources release what is loaded.
    fixedResourcesLoaded = 1;
    // the hotel's groups: a failure skips the rest of this step only
    if (WithHeap(&mem2Heap, [] { return LoadResourceGroup(101); })) {
        WithHeap(&mem1Heap, [] { return LoadResourceGroup(102); });
    }
    // Both ends are included, and ids in the range that are not groups are passed over.
    for (int id = 535; id <= 559; ++id) {
        if (ResourceType(id) == kResourceTypeGroup) {
            OpenResourceGroup(id);
        }
    }
    // Stops at the first failure; the character tables must be set up before their definitions are
    // read.
    return ParseHotelRoomDefinitions() && ParseObjectDefinitions() && Character::Init() &&
           Character::ParseDefinitions();
}

int LoadFixedResources() {
    return LoadFixedResourcesA();
}

int DisposeFixedResources() {
    // The loop can end before these resources were ever loaded, and the tear-down must still
    // succeed then.
    if (!fixedResourcesLoaded) {
        return 1;
    }
    // every piece goes back under the heap it was loaded into, the groups 2320, 2321 and 2326 too
    const int mem2Releases = WithHeap(&mem2Heap, [] {
        return UnloadResourceGroup(1101) && DisposeResourceRange(63, 64) && DisposeResourceRange(450, 512) &&
               DisposeResourceRange(2303, 2312) && UnloadResourceGroup(2320) && UnloadResourceGroup(2326) &&
               UnloadResourceGroup(70);
    });
    if (!mem2Releases) {
        return 0;
    }
    const int mem1Releases = WithHeap(&mem1Heap, [] {
        return DisposeResourceRange(1102, 1105) && DisposeResourceRange(1106, 1131) &&
               UnloadResourceGroup(69) && DisposeResourceRange(71, 75) && UnloadResourceGroup(2321);
    });
    if (!mem1Releases) {
        return 0;
    }
    fixedResourcesLoaded = 0;
    for (int id = 535; id <= 559; ++id) {
        if (ResourceType(id) == kResourceTypeGroup && NumResourcesInGroup(id) >= 0) {
            CloseResourceGroup(id);
        }
    }
    // Group 102 was loaded only on top of 101, so it goes first. If it cannot be released, 101
    // stays loaded too, and the result is still 1 because these groups are optional.
    if (ResourceLoaded(102) && !WithHeap(&mem1Heap, [] { return UnloadResourceGroup(102); })) {
        return 1;
    }
    if (ResourceLoaded(101)) {
        WithHeap(&mem2Heap, [] { return UnloadResourceGroup(101); });
    }
    return 1;
}

// Sets the loop's state back without releasing the script host or the fixed resources, so those
// must already be gone or their heaps about to be made anew. updateRate and updateRatio keep their
// values, and with previousFrameTime at 0 the next measurement only stores a reference.
void ResetGameLoop() {
    ResetActors();
    previousFrameTime = 0;
    gGameTimer = 0;
    gGamePaused = 0;
    done = 0;
    gAborted = 0;
    gPowerOff = 0;
    errorOverlayPresent = 0;
    fixedResourcesLoaded = 0;
    // a host left by a failed loop lived in a heap the reset makes anew
    scriptFile = nullptr;
    for (int& n : failedProbes) {
        n = 0;
    }
}
