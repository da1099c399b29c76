// game/base/SaveStream.cpp: the save records' byte stream.
#include "game/base/SaveStream.h"

#include <cstring>

// Moves fields between variables and a byte buffer, with the same calls for both directions. Room
// guards each move: at_ never passes size_, so the subtraction cannot wrap, and the first field
// that does not fit clears ok_, which makes later fields fail too, even ones that would fit.
bool SaveStream::Room(size_t n) {
    if (!ok_ || n > size_ - at_) {
        ok_ = false;
        return false;
    }
    return true;
}

void SaveStream::U32(uint32_t& v) {
    if (!Room(4)) {
        return;
    }
    uint8_t* p = bytes_ + at_;
    if (Reading()) {
        // Shifts fix the byte order whatever the host's: 0x01020304 is stored as 1, 2, 3, 4.
        v = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    } else {
        p[0] = uint8_t(v >> 24);
        p[1] = uint8_t(v >> 16);
        p[2] = uint8_t(v >> 8);
        p[3] = uint8_t(v);
    }
    at_ += 4;
}

void SaveStream::U16(uint16_t& v) {
    if (!Room(2)) {
        return;
    }
    uint8_t* p = bytes_ + at_;
    if (Reading()) {
        v = uint16_t(p[0] << 8 | p[1]);
    } else {
        p[0] = uint8_t(v >> 8);
        p[1] = uint8_t(v);
    }
    at_ += 2;
}

void SaveStream::U8(uint8_t& v) {
    Bytes(&v, 1);
}

void SaveStream::S16(int16_t& v) {
    uint16_t u = uint16_t(v);
    U16(u);
    v = int16_t(u);
}

void SaveStream::S32(int32_t& v) {
    uint32_t u = uint32_t(v);
    U32(u);
    v = int32_t(u);
}

void SaveStream::F32(float& v) {
    uint32_t u;
    // Carries the bit pattern without numeric conversion. Because u starts from v, a refused read
    // puts the old value back.
    std::memcpy(&u, &v, 4);
    U32(u);
    std::memcpy(&v, &u, 4);
}

void SaveStream::Bytes(void* p, size_t n) {
    if (!Room(n)) {
        return;
    }
    if (Reading()) {
        std::memcpy(p, bytes_ + at_, n);
    } else {
        std::memcpy(bytes_ + at_, p, n);
    }
    at_ += n;
}

void SaveStream::Zero(size_t n) {
    if (!Room(n)) {
        return;
    }
    if (!Reading()) {
        std::memset(bytes_ + at_, 0, n);
    }
    at_ += n;
}
