// platform/types/BigEndian.h: big-endian field types for records over loaded data.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

// A field stored big-endian, as on the disc and in the console's memory; it converts on access.
// Trivial and standard-layout, so records built from it keep their documented byte layout.
template <typename T>
struct BigEndian {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    using Raw = std::conditional_t<sizeof(T) == 1, uint8_t,
                std::conditional_t<sizeof(T) == 2, uint16_t,
                std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

    Raw raw;  // the bytes in memory order (big-endian)

    static Raw Swap(Raw v) {
        if constexpr (sizeof(T) == 1) {
            return v;
        } else if constexpr (sizeof(T) == 2) {
            return __builtin_bswap16(v);
        } else if constexpr (sizeof(T) == 4) {
            return __builtin_bswap32(v);
        } else {
            return __builtin_bswap64(v);
        }
    }

    T Get() const {
        Raw host = Swap(raw);
        T v;
        std::memcpy(&v, &host, sizeof v);
        return v;
    }
    void Set(T v) {
        Raw host;
        std::memcpy(&host, &v, sizeof v);
        raw = Swap(host);
    }

    operator T() const { return Get(); }
    BigEndian& operator=(T v) {
        Set(v);
        return *this;
    }
    BigEndian& operator+=(T v) {
        Set(Get() + v);
        return *this;
    }
    BigEndian& operator-=(T v) {
        Set(Get() - v);
        return *this;
    }
    BigEndian& operator|=(T v) requires std::is_integral_v<T> {
        Set(Get() | v);
        return *this;
    }
    BigEndian& operator&=(T v) requires std::is_integral_v<T> {
        Set(Get() & v);
        return *this;
    }
};

using be16 = BigEndian<uint16_t>;
using be32 = BigEndian<uint32_t>;
using bes16 = BigEndian<int16_t>;
using bes32 = BigEndian<int32_t>;
using befloat = BigEndian<float>;

static_assert(sizeof(be16) == 2 && alignof(be16) == 2);
static_assert(sizeof(be32) == 4 && alignof(be32) == 4);
static_assert(sizeof(befloat) == 4 && alignof(befloat) == 4);
static_assert(std::is_trivial_v<be32> && std::is_standard_layout_v<be32>);

// Reads and writes of big-endian words in a plain byte buffer (file headers, save streams).
inline uint16_t ReadBE16(const void* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return __builtin_bswap16(v);
}
inline uint32_t ReadBE32(const void* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}
inline void WriteBE16(void* p, uint16_t v) {
    v = __builtin_bswap16(v);
    std::memcpy(p, &v, 2);
}
inline void WriteBE32(void* p, uint32_t v) {
    v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}
