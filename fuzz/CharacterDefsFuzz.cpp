// fuzz/CharacterDefsFuzz.cpp: any text as the character definitions: what a read registers must lie
// within the registry and the fields' ranges, a second read of the same text must give the same
// characters, and nothing of the text's reading may stay in the heap.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/memory/Heap.h"
#include "fuzz/FuzzDisc.h"
#include "game/Startup.h"
#include "game/characters/Character.h"

namespace {

int savedUpdateValues[kDogMoods];
int savedStageMultiplier[10];
int savedWaitTime = 0;

void SetUpOnce() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    fuzzdisc::SetUpOnce();
    constexpr int kGoalHeapBytes = 256 * 1024;
    void* block = nullptr;
    if (!AllocateMemory(&block, kGoalHeapBytes) ||
        !InitMemoryHeap(&ramHeap2, block, static_cast<char*>(block) + kGoalHeapBytes, 200, 32, 0, 0)) {
        std::abort();
    }
    std::memcpy(savedUpdateValues, gDogMoodUpdateValues, sizeof savedUpdateValues);
    std::memcpy(savedStageMultiplier, gDogMoodStageMultiplier, sizeof savedStageMultiplier);
    savedWaitTime = gDogMoodSatisfiedWaitTime;
}

// every registered character with its fields, or a trap for one that breaks a bound
std::string Registry() {
    if (Character::characterCount < 0 || Character::characterCount > Character::kMaxCharacters) {
        __builtin_trap();
    }
    std::string out;
    for (int i = 0; i < Character::characterCount; ++i) {
        const Character* c = Character::characterList[i];
        if (!c || c->registryIndex != i || std::strlen(c->name) >= sizeof c->name || c->type > 3) {
            __builtin_trap();
        }
        out += std::to_string(c->id) + ' ' + c->name + ' ' + std::to_string(c->type) + ' ' +
               std::to_string(c->bodyGroup) + ' ' + std::to_string(c->texture1) + ' ' +
               std::to_string(c->texture2) + ' ' + std::to_string(c->portrait) + '\n';
        if (!c->IsDog()) {
            continue;
        }
        const Dog* d = static_cast<const Dog*>(c);
        if ((d->sex != 'M' && d->sex != 'F') || d->value < 1 || d->value > 9 || d->loyalty < 1 ||
            d->loyalty > 4) {
            __builtin_trap();
        }
        for (int m = 1; m <= 8; ++m) {
            if (d->moodRates[m] < 0 || d->moodRates[m] > 9) {
                __builtin_trap();
            }
            out += std::to_string(d->moodRates[m]) + ' ';
        }
    }
    return out;
}

int Parse(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back(0);
    return Character::ParseDefinitionsText(text.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    const uint32_t before = theHeap->bytesInUse;
    if (!Character::Init()) {
        std::abort();
    }
    const int first = Parse(data, size);
    const std::string registered = Registry();
    if (first) {
        // a whole read starts the registry afresh, so the same text reads to the same characters
        if (!Parse(data, size) || Registry() != registered) {
            __builtin_trap();
        }
    }
    Character::Dispose();
    if (theHeap->bytesInUse != before) {
        __builtin_trap();
    }
    std::memcpy(gDogMoodUpdateValues, savedUpdateValues, sizeof savedUpdateValues);
    std::memcpy(gDogMoodStageMultiplier, savedStageMultiplier, sizeof savedStageMultiplier);
    gDogMoodSatisfiedWaitTime = savedWaitTime;
    return 0;
}
