// platform/host/Arena.h: the reserved range that holds both memory arenas; never called by the game.
#pragma once
#include <cstdint>

namespace host {

// Sizes near the console's: the first arena about 24 MiB; the second large enough that the heap's
// 64 MiB rule leaves about 52 MiB of it.
constexpr uint32_t kArenaGuard = 0x10000;  // unused bytes at the range start, so no block has offset 0
constexpr uint32_t kMem1ArenaSize = 24u << 20;
constexpr uint32_t kMem2ArenaSize = 116u << 20;

// Puts both arenas back to their start-up bounds and zeroes their memory (tests, restart).
void ResetArenas();

}  // namespace host
