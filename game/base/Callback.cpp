// game/base/Callback.cpp: the callback buffer.
#include "game/base/Callback.h"

#include "platform/os/OS.h"

// Storage for callbacks of both kinds comes from one pool of equal slots, which Init sets up
// before callbacks are made.
ElementBuffer Callback<void>::buffer;

static_assert(sizeof(CallbackFunc<void>) <= kCallbackSlotSize &&
                  sizeof(CallbackFunc<int>) <= kCallbackSlotSize,
              "a callback must fit one slot");

// Being noexcept is what lets a null return skip the constructor.
void* Callback<void>::operator new(std::size_t size) noexcept {
    void* p = buffer.Allocate(int(size));
    if (!p) {
        OSReport("Callbacks: no free slot (%u in use of %u), callback not made\n",
                 unsigned(buffer.UsedSlots()), buffer.SlotCount());
    }
    return p;
}

void Callback<void>::operator delete(void* p) noexcept {
    if (p) {
        buffer.Destroy(p);
    }
}

int Callback<void>::Init(int n) {
    // Tested before the cast, since -1 would become 4294967295 slots as a 32-bit unsigned.
    if (n <= 0) {
        return 0;
    }
    return buffer.Init(unsigned(n), kCallbackSlotSize, 0, nullptr);
}

int Callback<void>::Free() {
    return buffer.Free();
}
