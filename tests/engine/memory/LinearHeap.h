// tests/engine/memory/LinearHeap.h: the heap's calls as a plain list-walking model with its own current heap
// and registry, over the same records as the engine's heap.
#pragma once
#include <cstdint>

#include "engine/memory/Heap.h"

namespace linear {

extern memHeap* theHeap;
extern memHeap* oldHeap;

int InitMemoryHeap(memHeap* heap, void* start, void* end, int count, uint16_t alignment, uint32_t chunkLimit,
                   int tableInRange);
int DisposeMemoryHeap(memHeap* heap);
int SelectMemory(int mode);
int SelectTempMemory();
uint32_t CheckFreeMemory(memChunk_tag** chunk, int size);
int AllocateMemory(void** out, int size);
int AllocateTempMemory(void** out, int size);
int AllocateHeapMemory(int size, memHeap* heap, void** out);
int FreeManagedMemory(void* p, uint32_t size);
int RestoreMemory(memHeap* heap, void* p, uint32_t size);
int FreeHeapMemory(void* p, memHeap* heap);
int SetDefaultHeap(memHeap* heap);
int RestoreDefaultHeap();

}  // namespace linear
