// game/base/Callback.h: the next step handed between modes, fades, dialogs and the save overlay: a
// callback runs a plain function or a member function of an object, with no argument or an int.
// Every callback object of either kind lives in the slots of Callback<void>::buffer.
#pragma once
#include <cstddef>

#include "game/base/SlotAllocator.h"

namespace callback_detail {
struct Probe {};
// the largest callback on this host: its table pointer, an object and a member-function pointer
struct Largest {
    virtual ~Largest() = default;
    Probe* object;
    int (Probe::*method)(int);
};
}  // namespace callback_detail

// One slot holds one callback object, whatever its kind.
inline constexpr unsigned kCallbackSlotSize = sizeof(callback_detail::Largest);
inline constexpr int kCallbackSlots = 100;

template <typename Arg>
class Callback;

// Whoever receives a callback deletes it after running it; deleting one gives its slot back. A new
// callback is null when the buffer is full (reported on the debug output), and the constructor is
// then skipped.
template <>
class Callback<void> {
public:
    virtual ~Callback() = default;
    virtual int execute() = 0;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    // the buffer of n slots from the current heap; 1 / 0
    static int Init(int n);
    static int Free();  // 1

    static ElementBuffer buffer;
};

template <>
class Callback<int> {
public:
    virtual ~Callback() = default;
    virtual int execute(int value) = 0;

    static void* operator new(std::size_t size) noexcept { return Callback<void>::operator new(size); }
    static void operator delete(void* p) noexcept { Callback<void>::operator delete(p); }
};

template <typename Arg>
class CallbackFunc;

template <>
class CallbackFunc<void> : public Callback<void> {
public:
    explicit CallbackFunc(int (*f)()) : function(f) {}
    int execute() override { return function(); }

private:
    int (*function)();
};

template <>
class CallbackFunc<int> : public Callback<int> {
public:
    explicit CallbackFunc(int (*f)(int)) : function(f) {}
    int execute(int value) override { return function(value); }

private:
    int (*function)(int);
};

template <typename C, typename Arg>
class CallbackMethod;

template <typename C>
class CallbackMethod<C, void> : public Callback<void> {
public:
    CallbackMethod(C* o, int (C::*m)()) : object(o), method(m) {
        static_assert(sizeof(CallbackMethod) <= kCallbackSlotSize, "a callback must fit one slot");
    }
    int execute() override { return (object->*method)(); }

private:
    C* object;
    int (C::*method)();
};

template <typename C>
class CallbackMethod<C, int> : public Callback<int> {
public:
    CallbackMethod(C* o, int (C::*m)(int)) : object(o), method(m) {
        static_assert(sizeof(CallbackMethod) <= kCallbackSlotSize, "a callback must fit one slot");
    }
    int execute(int value) override { return (object->*method)(value); }

private:
    C* object;
    int (C::*method)(int);
};
