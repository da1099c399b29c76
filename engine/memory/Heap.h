// engine/memory/Heap.h: the game's heaps: managed ranges with fixed descriptor pools, top-down and bottom-up
// takes, alignment 32, blocks freed whole or in pieces; and the console start-up utilities beside them.
#pragma once
#include <cstdint>

// One chunk descriptor: a free chunk, a used block, or a spare. 32 bytes of its heap's table.
struct memChunk_tag {
    uint8_t* start;
    uint32_t size;
    memChunk_tag* previous;
    memChunk_tag* next;
};
static_assert(sizeof(memChunk_tag) == 32, "a descriptor takes 32 bytes of its table");

// Heap modes: normal takes the top end of the highest fitting free chunk, temporary the bottom end of
// the lowest.
constexpr int kHeapModeTemporary = 1;
constexpr int kHeapModeNormal = 2;

struct HeapIndex;

struct memHeap {
    memChunk_tag* table;     // the descriptor table; null when the heap is not initialised
    memChunk_tag* spare;     // descriptors not in use
    memChunk_tag* freeHead;  // the free chunk with the lowest address
    memChunk_tag* freeTail;  // the free chunk with the highest address
    memChunk_tag* usedHead;  // the most recently allocated block
    memChunk_tag* usedTail;  // the oldest allocated block
    uint16_t tableInRange;   // non-zero when the table was carved from the top of the heap's own range
    uint16_t alignment;      // a power of two; 32 for every heap of the program
    uint32_t chunkLimit;     // 0 for none
    uint32_t bytesInUse;
    uint32_t bytesAllocated;  // raised by each allocation, never lowered
    uint32_t bytesPeak;       // the most bytesInUse has been since the heap was built
    int mode;                 // kHeapModeNormal or kHeapModeTemporary
    uint8_t* rangeStart;      // the managed range, less a table carved from its top; the chunk limit
    uint8_t* rangeEnd;        // counts from its start
    uint8_t* ownedEnd;        // the range's end as built, above a table carved from it: a free finds the
                              // heap that owns an address by [rangeStart, ownedEnd)
    HeapIndex* index;         // what the free and used lists are searched by, in fixed pools beside the
                              // heaps; null when the pools cannot hold it, and the lists are then walked
};

// Heap budgets that were sized for the console's 4-byte pointers are multiplied by this on the host.
constexpr int kHostPointerScale = 2;

extern memHeap* theHeap;  // the current heap
extern memHeap* oldHeap;  // the heap remembered by SetDefaultHeap
extern memHeap mem1Heap;  // over the first arena; current from start-up on
extern memHeap mem2Heap;  // over the second arena
extern int endian;        // 1 once the arena heaps exist: all data is big-endian

// Builds a heap over [start, end). With tableInRange the descriptor table takes the top count * 32
// bytes of the range; otherwise it is allocated from the current heap. A non-zero chunk limit cuts the
// range into chunks of at most that many bytes, counted from the range start. 1 on success; 0 when the
// table cannot be had, the range is empty after carving it, the descriptors cannot hold the initial
// chunks, the alignment is not a power of two, or kMaxHeaps heaps already exist (a borrowed table is
// then given back). A heap stays registered until it is disposed. The searches of up to kIndexNodes
// descriptors over all heaps are indexed; a heap that does not fit behaves the same, only slower.
constexpr int kMaxHeaps = 16;
constexpr int kIndexNodes = 16384;
int InitMemoryHeap(memHeap* heap, void* start, void* end, int count, uint16_t alignment, uint32_t chunkLimit,
                   int tableInRange);
// Gives a borrowed table back to the heap that lent it, clears the heap and drops it from the registry.
// 1 (also for a heap never built); 0 when the table's free fails (the heap is then left intact).
int DisposeMemoryHeap(memHeap* heap);

int SelectMemory(int mode);  // sets the current heap's mode; returns the previous one
int SelectTempMemory();      // the same with kHeapModeTemporary

// The rounded size an allocation of size would take, and in *chunk the free chunk it would use;
// 0 when nothing fits.
uint32_t CheckFreeMemory(memChunk_tag** chunk, int size);

// Allocation from the current heap in its mode. 1 and *out set on success (size 0 stores null and
// succeeds); 0 with the heap unchanged when nothing fits, no descriptor is spare, or the size is
// negative or too large to round.
int AllocateMemory(void** out, int size);
int AllocateTempMemory(void** out, int size);
int AllocateHeapMemory(int size, memHeap* heap, void** out);  // the current heap is restored after

// Frees a whole block (size 0) or any sub-range of one (the size rounded up). 1 on success; 0 with
// nothing changed when no used block holds the range, a needed descriptor is not spare, or the size is
// too large to round. The range is freed in the heap that owns its address, the smallest whose range
// holds it, with a line on the debug output when that is not the current heap. A heap made inside a
// block of another owns its whole range: a free there that it does not hold fails, and never cuts the
// block the heap lives in.
int FreeManagedMemory(void* p, uint32_t size);
int RestoreMemory(memHeap* heap, void* p, uint32_t size);  // internal to the free: merges a range back
int FreeHeapMemory(void* p, memHeap* heap);  // a whole block; the current heap is restored after

int SetDefaultHeap(memHeap* heap);  // remembers the current heap in oldHeap (one level); returns 1
int RestoreDefaultHeap();           // makes oldHeap current again; returns 1

// The two arena heaps: mem1Heap over all of the first arena (its table inside it), mem2Heap over the
// second arena less 64 MiB when it is larger (its table borrowed from mem1Heap). mem1Heap is current.
int Wii_AllocateHeap(int count1, int count2);
// Disposes mem2Heap (its table goes back to mem1Heap), then mem1Heap, and gives the first arena back.
int Wii_DisposeHeap();

// The calendar clock as the start-up settings keep it.
struct ClockData {
    int month;  // 0..11
    int day;    // 1..31
    int year;
    int hour;
    int minute;
    int second;
};

int InitRandomNumbers();        // seeds the console rand from the clock; 1
int ReadClock(ClockData* out);  // 1
int LogString(const char* format, ...) __attribute__((format(printf, 1, 2)));  // discards; 0
