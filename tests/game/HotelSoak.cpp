#include "tests/game/HotelSoak.h"

#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "ai/framework/Goal.h"
#include "engine/input/Input.h"
#include "engine/memory/Heap.h"
#include "game/GameLoop.h"
#include "game/Startup.h"
#include "game/areas/Area.h"
#include "game/base/Callback.h"
#include "game/characters/Character.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "game/world/Pointer.h"
#include "game/world/Rooms.h"
#include "modes/hotel/CharacterHud.h"
#include "modes/hotel/CommandIconOverlay.h"
#include "modes/hotel/HotelManagementMode.h"
#include "particles/ParticleManager.h"
#include "particles/ParticleSystem.h"
#include "platform/host/InputReplay.h"
#include "platform/host/Options.h"
#include "platform/host/Presenter.h"
#include "platform/host/Report.h"
#include "platform/host/ResetPower.h"
#include "platform/host/SystemExit.h"

namespace {

using host::RemoteFrame;

// the front of the hotel's rooms, where the pointer's ray picks them
constexpr float kRoomFrontY = -100.0f;
// the bone button of the lower right corner: the room's and the workshop's Exit
constexpr int kExitX = 541, kExitY = 450;

// what the debug output says when a pool or a heap refuses a take
constexpr const char* kRefusals[] = {
    "Callbacks: no free slot",
    "Actors: pool full",
    "Particles: manager full",
    "queue nodes used up",
    "nodes in use, addition refused",
    "entries in use, addition refused",
    "no pool, addition refused",
    "Mode tree: no child link left",
    "no button link left",
    "Heap: no spare descriptor",
};

// the last start-up's way out, as the system-exit hook saw it
struct Leaving {
    bool power = false;
    bool restart = false;
    unsigned powerPresses = 0;
};
Leaving leaving;

void SystemExit(host::SystemExit kind, uint32_t) {
    gPowerOff = 1;
    if (kind == host::SystemExit::Restart) {
        leaving.restart = true;
        leaving.powerPresses = host::PowerPresses();
    } else {
        leaving.power = true;
    }
}

// the heaps of the loaded data less the particle systems, and the modes' heap less the characters' goals
struct HeapLevels {
    uint32_t mem1 = 0, mem2 = 0, modes = 0;
};

// the records and particles of the systems the manager holds
std::set<const void*> ParticleBlocks() {
    std::set<const void*> blocks;
    if (theParticleSystemManager) {
        for (const PARTICLESYSTEMTAG* s : theParticleSystemManager->systems) {
            if (s) {
                blocks.insert(s);
                blocks.insert(s->particles);
            }
        }
    }
    return blocks;
}

// a heap's used blocks by their start, with their sizes
using Blocks = std::map<const void*, uint32_t>;

Blocks UsedBlocks(const memHeap& heap) {
    Blocks blocks;
    for (const memChunk_tag* c = heap.usedHead; c; c = c->next) {
        blocks[c->start] = c->size;
    }
    return blocks;
}

// for a failure's message: the blocks of now, not of a particle system, that were not there before
std::string NewBlocks(const Blocks& before, const Blocks& now) {
    const std::set<const void*> particles = ParticleBlocks();
    std::ostringstream s;
    for (const auto& [start, size] : now) {
        const auto was = before.find(start);
        if ((was == before.end() || was->second != size) && !particles.count(start)) {
            s << ' ' << size << " at " << start;
        }
    }
    return s.str();
}

// The random player: a plan of remote fields, and when it runs out a new one chosen from what the
// game shows.
class Player : public host::Presenter {
public:
    Player(uint32_t seed, host::Presenter& headless, HotelSoak::Outcome& outcome)
        : rng(seed), seed(seed), headless(headless), out(outcome) {}

    void Start(const std::string& script) { Add(script); }

    void WaitRetrace() override { headless.WaitRetrace(); }

    // the field's game work is done: the checks, then the remote's input for the next sample
    void Present(const uint32_t* pixels, uint32_t field) override {
        headless.Present(pixels, field);
        out.field = int(field);
        if (out.failure.empty()) {
            Check();
            if (!out.failure.empty()) {
                host::PressPowerButton();
            }
        }
        if (plan.empty()) {
            Choose();
        }
        RemoteFrame f = last;
        if (!plan.empty()) {
            f = plan.front();
            plan.pop_front();
        }
        last = f;
        last.buttons = 0;
        host::InputReplay one;
        one.name = "soak";
        one.lines.push_back({0, 1, f});
        host::UseInputReplay(std::move(one));
    }

    // Every start-up builds the heaps anew; their level is taken again at its first hotel.
    void Restarted() {
        haveLevels = false;
        haveBareLevel = false;
        wasOnTop = false;
    }

private:
    // the engine's own draw, so that a seed plays the same with every C++ library
    int Uniform(int low, int high) { return low + int(rng() % uint32_t(high - low + 1)); }

    void Fail(const std::string& what) {
        std::ostringstream s;
        s << "seed " << seed << ", field " << out.field << ": " << what;
        out.failure = s.str();
    }

    // The hotel's own screen: its mode current and active, with no overlay over it but the panel of
    // the selected character, the game running and no fade, during which the game takes no input (a
    // room that cannot be entered brings the hotel back while the fade has half its way to go).
    static bool HotelOnTop() {
        HotelManagementMode* h = gHotelManagementMode;
        if (!h || !gArea || gArea->GetGameMode() != h || !h->active || h->roomFlight || gGamePaused ||
            IsTransitionActive()) {
            return false;
        }
        for (auto* n = h->children.head; n; n = n->next) {
            if (n->element != static_cast<GameMode*>(h->characterHud)) {
                return false;
            }
        }
        return true;
    }

    void Check() {
        // a pool is watched once it exists
        const bool exists[5] = {Callback<void>::buffer.SlotCount() > 0, maxActors > 0,
                                theParticleSystemManager != nullptr, Goal::subGoalQueuePool.capacity > 0,
                                Character::pathNodes.capacity > 0};
        const uint32_t free[5] = {
            Callback<void>::buffer.SlotCount() - uint32_t(Callback<void>::buffer.UsedSlots()),
            uint32_t(maxActors - numActors),
            uint32_t(kMaxParticleSystems - (theParticleSystemManager ? theParticleSystemManager->count : 0)),
            uint32_t(Goal::subGoalQueuePool.freeCount),
            uint32_t(Character::pathNodes.freeCount),
        };
        for (int i = 0; i < 5; ++i) {
            if (!exists[i]) {
                continue;
            }
            if (!started[i] || free[i] < out.fewestFree[i]) {
                out.fewestFree[i] = free[i];
                started[i] = true;
            }
            if (free[i] == 0) {
                Fail(std::string("the ") + HotelSoak::kPoolNames[i] + " ran dry");
                return;
            }
        }
        const bool onTop = HotelOnTop();
        if (onTop && !wasOnTop && playing) {
            Returned();
        }
        wasOnTop = onTop;
    }

    void Returned() {
        ++out.returns;
        const std::string& log = host::ReportCaptured();
        for (const char* refusal : kRefusals) {
            const size_t at = log.find(refusal, logChecked);
            if (at != std::string::npos) {
                const size_t begin = log.rfind('\n', at);
                const size_t end = log.find('\n', at);
                Fail("refused: " +
                     log.substr(begin == std::string::npos ? 0 : begin + 1,
                                end == std::string::npos ? std::string::npos : end - begin - 1));
                return;
            }
        }
        logChecked = log.size();
        // the loaded data's heaps come back at every return; the modes' heap less the goals when no
        // overlay (the panel, the ring) is open
        const HeapLevels now = {HotelSoak::BytesLessParticleSystems(mem1Heap),
                                HotelSoak::BytesLessParticleSystems(mem2Heap), ModesLessGoals()};
        const bool bare = !gHotelManagementMode->children.head;
        if (!haveLevels) {
            levels = now;
            levelBlocks[0] = UsedBlocks(mem1Heap);
            levelBlocks[1] = UsedBlocks(mem2Heap);
            haveLevels = true;
        }
        if (bare && !haveBareLevel) {
            bareLevel = now.modes;
            haveBareLevel = true;
        }
        if (now.mem1 != levels.mem1 || now.mem2 != levels.mem2 || (bare && now.modes != bareLevel)) {
            std::ostringstream s;
            s << "back in the hotel (return " << out.returns
              << ") the heaps less the particle systems hold mem1 " << now.mem1 << " (was " << levels.mem1
              << "), mem2 " << now.mem2 << " (was " << levels.mem2 << ")";
            if (bare) {
                s << ", the modes' heap less the goals " << now.modes << " (was " << bareLevel << ")";
            }
            s << "; blocks new in mem1:" << NewBlocks(levelBlocks[0], UsedBlocks(mem1Heap))
              << "; in mem2:" << NewBlocks(levelBlocks[1], UsedBlocks(mem2Heap));
            Fail(s.str());
        }
    }

    // The bytes of the modes' heap less the blocks of the characters' goals, which come and go with
    // what the characters are doing: their roots, and every subgoal queued on the shared nodes.
    static uint32_t ModesLessGoals() {
        std::set<const void*> goals;
        for (int i = 0; i < Character::GetCount(); ++i) {
            goals.insert(Character::Get(i)->GetGoal());
        }
        const GoalQueuePool& pool = Goal::subGoalQueuePool;
        std::set<const GoalQueueNode*> unused;
        for (const GoalQueueNode* n = pool.freeHead; n; n = n->next) {
            unused.insert(n);
        }
        for (int i = 0; i < pool.capacity; ++i) {
            if (!unused.count(pool.items + i)) {
                goals.insert(pool.items[i].element);
            }
        }
        uint32_t bytes = ramHeap2.bytesInUse;
        for (const memChunk_tag* c = ramHeap2.usedHead; c; c = c->next) {
            if (goals.count(c->start)) {
                bytes -= c->size;
            }
        }
        return bytes;
    }

    // A replay text's fields appended to the plan.
    void Add(const std::string& text) {
        host::InputReplay r;
        std::string error;
        if (!host::ParseInputReplay(text, "soak", &r, &error)) {
            Fail("the player's own input is bad: " + error);
            return;
        }
        for (const host::ReplayLine& line : r.lines) {
            for (int i = 0; i < line.fields; ++i) {
                plan.push_back(line.frame);
            }
        }
    }

    // a click at a random place, its draws in a fixed order
    void ClickAnywhere(int bottom, int after) {
        const int x = Uniform(40, 600);
        const int y = Uniform(40, bottom);
        Click(x, y, after);
    }

    void Click(int x, int y, int after) {
        std::ostringstream s;
        s << "x3 pointer " << x << ' ' << y << "\nA pointer " << x << ' ' << y << '\n';
        if (after > 0) {
            s << 'x' << after << " pointer " << x << ' ' << y << '\n';
        }
        Add(s.str());
    }
    void Press(const char* button, int after) {
        Add(std::string(button) + "\nx" + std::to_string(after) + " wait\n");
    }

    // inside the screen and above the hotel's row of buttons
    static bool OnScreen(const float* p) { return p[0] > 8 && p[0] < 632 && p[1] > 8 && p[1] < 380; }
    // where a click meets the character: a person's chest, a dog's back
    static float Height(const Character* c) { return c->IsDog() ? 15.0f : 40.0f; }

    // a random character with an actor in view, or null
    Character* PickCharacter(bool dogsOnly) {
        std::vector<Character*> seen;
        for (int i = 0; i < Character::GetCount(); ++i) {
            Character* c = Character::Get(i);
            float p[3];
            if (c && c->GetActor() && (!dogsOnly || c->IsDog()) &&
                GetActorScreenPosition(&gGameCamera.current, c->GetActor(), 0, 0, Height(c), p) &&
                OnScreen(p)) {
                seen.push_back(c);
            }
        }
        return seen.empty() ? nullptr : seen[Uniform(0, int(seen.size()) - 1)];
    }

    bool ClickCharacter(Character* c, int after) {
        float p[3];
        if (!c || !c->GetActor() ||
            !GetActorScreenPosition(&gGameCamera.current, c->GetActor(), 0, 0, Height(c), p) ||
            !OnScreen(p)) {
            return false;
        }
        Click(int(p[0]), int(p[1]), after);
        return true;
    }

    // the front of a random room that leads somewhere (rooms of an area only when visits is set)
    bool ClickRoom(bool visits, int after) {
        std::vector<const HotelRoomInfo*> seen;
        for (int i = 0; i < GetHotelRoomCount(); ++i) {
            const HotelRoomInfo& r = hotelRoomList[i];
            const float front[3] = {0.5f * (r.left + r.right), kRoomFrontY, 0.5f * (r.floor + r.ceiling)};
            float p[3];
            if ((!visits || r.area != 0) && GetScreenPosition(&gGameCamera.current, front, p) &&
                OnScreen(p)) {
                seen.push_back(&r);
            }
        }
        if (seen.empty()) {
            return false;
        }
        const HotelRoomInfo& r = *seen[Uniform(0, int(seen.size()) - 1)];
        const float front[3] = {0.5f * (r.left + r.right), kRoomFrontY, 0.5f * (r.floor + r.ceiling)};
        float p[3];
        GetScreenPosition(&gGameCamera.current, front, p);
        Click(int(p[0]), int(p[1]), after);
        return true;
    }

    // an icon of the open ring, once it has spun open
    void PickOnRing() {
        CommandIconOverlay* ring = gHotelManagementMode->commandRing;
        std::vector<const GameMode::Button*> icons;
        for (auto* n = ring->buttons.head; n; n = n->next) {
            icons.push_back(&n->element);
        }
        if (ring->animTime > 0 || icons.empty()) {
            Add("x5 wait\n");
            return;
        }
        const GameMode::Button& b = *icons[Uniform(0, int(icons.size()) - 1)];
        const int x = b.normal.dx + b.offsetX + b.normal.dw / 2;
        const int y = b.normal.dy + b.offsetY + b.normal.dh / 2;
        Click(x, y, 5);
        ++out.commands;
        next = [this] { GiveTarget(); };
    }

    // the dog, room or gadget the picked command waits for
    void GiveTarget() {
        if (!HotelOnTop() && !(gHotelManagementMode && gHotelManagementMode->commandRing)) {
            return;
        }
        const int command = gHotelManagementMode->PendingCommand();
        const int target = command > 0 ? Character::GetCommandTarget(command) : 0;
        if (target == COMMAND_TARGET_DOG) {
            ClickCharacter(PickCharacter(true), 20);
        } else if (target == COMMAND_TARGET_ROOM) {
            ClickRoom(false, 20);
        } else if (command > 0) {
            ClickAnywhere(400, 20);
        }
    }

    void Wander() {
        const int x = Uniform(0, 639), y = Uniform(0, 527);
        const int tx = Uniform(0, 639), ty = Uniform(0, 527);
        const int steps = Uniform(20, 100);
        std::ostringstream s;
        for (int i = 0; i <= steps; ++i) {
            s << "pointer " << x + (tx - x) * i / steps << ' ' << y + (ty - y) * i / steps << '\n';
        }
        Add(s.str());
    }

    void Choose() {
        playing = true;
        if (next) {
            auto step = std::move(next);
            next = nullptr;
            step();
            if (!plan.empty()) {
                return;
            }
        }
        HotelManagementMode* h = gHotelManagementMode;
        if (HotelOnTop()) {
            stuck = 0;
            const int roll = Uniform(0, 99);
            if (roll < 25) {
                Wander();
            } else if (roll < 40) {
                ClickAnywhere(500, Uniform(5, 40));
            } else if (roll < 65) {
                // the next person or dog by the remote's 1 or 2, followed by the camera; a click on
                // them opens their ring
                Press(Uniform(0, 2) ? "1" : "2", 40);
                next = [this] {
                    Character* s = gHotelManagementMode ? gHotelManagementMode->selectedCharacter : nullptr;
                    if (HotelOnTop() && s && ClickCharacter(s, 40)) {
                        next = [this] {
                            if (gHotelManagementMode && gHotelManagementMode->commandRing) {
                                PickOnRing();
                            }
                        };
                    }
                };
            } else if (roll < 80) {
                Press("B", 5);
                next = [this] {
                    if (HotelOnTop() && ClickRoom(true, 30)) {
                        ++out.visits;
                    }
                };
            } else if (roll < 88) {
                Press(Uniform(0, 1) ? "1" : "2", Uniform(10, 60));
            } else if (roll < 93) {
                Press("minus", Uniform(10, 60));
            } else if (roll < 98) {
                // the pause menu's SAVE; its message goes by itself, then plus closes the menu
                Press("plus", 40);
                Click(319, 128, 230);
                Press("plus", 20);
            } else {
                // HOME's reset: the start-up loads the save, and Continue takes the profile back to
                // its hotel
                Press("home", 19);
                Click(467, 327, 0);
                Add("x99 wait\nA\nx69 wait\nA\nx289 wait\nA\nx100 wait\n");
                Click(319, 242, 60);
                Click(550, 450, 70);
            }
            return;
        }
        ++stuck;
        if (h && h->commandRing && gArea && gArea->GetGameMode() == h) {
            if (Uniform(0, 3) == 0) {
                Press("B", 10);
            } else {
                PickOnRing();
            }
        } else if (gArea && gArea->GetAreaNum() != AREA_HOTEL) {
            // a room's visit, or another area: a look round, then its Exit
            Add("x" + std::to_string(Uniform(50, 300)) + " wait\n");
            Click(kExitX, kExitY, 60);
        } else if (stuck % 4 == 3) {
            // an overlay of the hotel (the front desk's form, a message): its buttons, or a click anywhere
            if (stuck % 8 == 3) {
                Click(kExitX, kExitY, 30);
            } else {
                ClickAnywhere(480, 30);
            }
        } else {
            Add("x20 wait\n");
        }
    }

    std::mt19937 rng;
    uint32_t seed;
    host::Presenter& headless;
    HotelSoak::Outcome& out;
    std::deque<RemoteFrame> plan;
    RemoteFrame last;
    std::function<void()> next;
    int stuck = 0;
    bool started[5] = {};  // a pool's fewest free is kept from its first field
    bool wasOnTop = false;
    bool playing = false;  // the front end's road is over: the random play has begun
    bool haveLevels = false;
    bool haveBareLevel = false;
    uint32_t bareLevel = 0;
    HeapLevels levels;
    Blocks levelBlocks[2];  // mem1's and mem2's, at the level's return
    size_t logChecked = 0;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace

uint32_t HotelSoak::BytesLessParticleSystems(const memHeap& heap) {
    const std::set<const void*> particles = ParticleBlocks();
    uint32_t bytes = heap.bytesInUse;
    for (const memChunk_tag* c = heap.usedHead; c; c = c->next) {
        if (particles.count(c->start)) {
            bytes -= c->size;
        }
    }
    return bytes;
}

HotelSoak::HotelSoak(const std::string& discDir, const std::string& replayDir,
                     const std::filesystem::path& runDir)
    : disc(discDir), replays(replayDir), run(runDir) {}

HotelSoak::Outcome HotelSoak::Play(uint32_t seed, int fields) {
    Outcome out;
    host::Options& o = host::GetOptions();
    o.discDir = disc;
    o.nandDir = (run / "nand").string();
    o.headless = true;
    o.frames = fields;
    std::filesystem::create_directories(o.nandDir);

    // the tutorial to its end, its save, a reset that loads it and the profile continued into a hotel
    // rebuilt from its record, with Tamsin in it
    std::string start = ReadFile(replays + "/front-end.txt");
    const size_t continued = start.find("# the continued game saved again");
    if (continued == std::string::npos) {
        out.failure = "no front-end.txt in " + replays + " that continues the profile";
        return out;
    }
    start.resize(continued);
    Player player(seed, host::GetPresenter(), out);
    player.Start(start);
    host::SetPresenter(&player);
    host::SetSystemExitHook(SystemExit);
    host::StartReportCapture();
    for (;;) {
        leaving = Leaving();
        const int result = GameMain();
        if (leaving.power || host::PowerPresses() != leaving.powerPresses) {
            leaving.restart = false;
        }
        if (!leaving.restart) {
            if (!result && out.failure.empty()) {
                out.failure = "seed " + std::to_string(seed) + ", field " + std::to_string(out.field) +
                              ": the game stopped at " +
                              (StartupFailedStep() ? StartupFailedStep() : "its loop");
            }
            break;
        }
        ResetForRestart();
        host::RestartConsole();
        player.Restarted();
    }
    debugOutput = host::StopReportCapture();
    host::SetPresenter(nullptr);
    host::SetSystemExitHook(nullptr);
    host::ClearInputReplay();
    out.saves = CountOf(debugOutput, "Save: the game is saved");
    out.loads = CountOf(debugOutput, "Load: the save file is loaded");
    return out;
}
