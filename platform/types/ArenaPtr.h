// platform/types/ArenaPtr.h: 32-bit pointer slots in loaded records, as offsets into the arena range.
#pragma once
#include <cstdint>

namespace host {
// The address range that holds both memory arenas; reserved once, at the first call.
uint8_t* ArenaRangeStart();
uint32_t ArenaRangeSize();
// The offset of p from the range start (0 for null); a pointer outside the range is a fault
// in the caller and stops the program with a message on stderr.
uint32_t ArenaOffsetOf(const void* p);
bool InArenaRange(const void* p);
}  // namespace host

// A pointer field of a record that lives in loaded data. It holds the offset of its target from the
// start of the arena range (0 is null; no block starts at offset 0), so records keep their 32-bit
// slots. It is a type of its own so that it is never byte-swapped by mistake: the offset is stored
// in host order once fixed up. Before the fix-up the slot holds the big-endian word from the file,
// which FileWord() reads.
template <typename T>
struct ArenaPtr {
    uint32_t offset;

    T* Get() const {
        return offset ? reinterpret_cast<T*>(host::ArenaRangeStart() + offset) : nullptr;
    }
    void Set(const T* p) { offset = host::ArenaOffsetOf(p); }

    // the slot's contents as the big-endian word it held on the disc
    uint32_t FileWord() const { return __builtin_bswap32(offset); }

    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    ArenaPtr& operator=(T* p) {
        Set(p);
        return *this;
    }
    explicit operator bool() const { return offset != 0; }
};

static_assert(sizeof(ArenaPtr<int>) == 4 && alignof(ArenaPtr<int>) == 4);
