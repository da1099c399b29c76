// tests/game/HotelSoak.h: the whole game played in this process on the sample disc by a seeded random
// player. The front end's road first (the tutorial, its save, a reset's load and the profile continued
// into a hotel rebuilt with Tamsin), then the pointer wandering, people selected and given commands
// through their rings, rooms and areas visited and left, the pause menu's save and a reset's load of
// it. At every return to the hotel the heaps of the loaded data must hold what they held at the first
// return (less the particle systems, which come and go with what the game shows), the modes' heap less
// the characters' goals too whenever no overlay is open; no pool may run
// dry and no debug line may tell of a refused take. In process, so that the heaps and pools can be read
// at the very field the hotel comes back.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

struct memHeap;

class HotelSoak {
public:
    // How a soak went: the first fault found (empty when none), with the seed and the field that
    // replay it, and what the player did.
    struct Outcome {
        std::string failure;
        int field = 0;                // of the failure, or the last field run
        int returns = 0;              // to the hotel, each one checked
        int visits = 0;               // rooms entered from the hotel
        int commands = 0;             // picked on a ring
        int saves = 0;                // "the game is saved" lines, the front end's road's own among them
        int loads = 0;                // "the save file is loaded" lines
        uint32_t fewestFree[5] = {};  // callbacks, actors, particle systems, goal nodes, path nodes
    };

    // disc: the sample disc's folder; replays: the folder of tutorial.txt; run: an empty folder of
    // the run's own, whose nand/ becomes the flash store.
    HotelSoak(const std::string& disc, const std::string& replays, const std::filesystem::path& run);

    // Boots the game and plays it for the fields given with the random stream of the seed. The
    // game's debug output is kept in debugOutput.
    Outcome Play(uint32_t seed, int fields);

    std::string debugOutput;

    // The heap's bytes in use less the blocks of the particle systems the manager holds, their records
    // and their particles: a burst of dust thrown up just before the pause menu opens still flies when
    // the menu closes, and a room's flies stay until it is cleaned. A system that no manager holds
    // counts.
    static uint32_t BytesLessParticleSystems(const memHeap& heap);

    // The pools in the order of Outcome::fewestFree, as a failure names them.
    static constexpr const char* kPoolNames[5] = {"callback slots", "actors", "particle systems",
                                                  "goal nodes", "path nodes"};

private:
    std::string disc;
    std::string replays;
    std::filesystem::path run;
};
