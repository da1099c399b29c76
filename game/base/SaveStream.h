// game/base/SaveStream.h: the byte stream a save record is written to and read from, field by field in
// the console's big-endian layout, so that one Transfer serves both directions.
#pragma once
#include <cstddef>
#include <cstdint>

class SaveStream {
public:
    enum Direction { kWrite, kRead };

    // Over size bytes at bytes; a read takes them, a write fills them.
    SaveStream(Direction direction, uint8_t* bytes, size_t size)
        : direction_(direction), bytes_(bytes), size_(size) {}

    bool Reading() const { return direction_ == kRead; }
    // false once a field ran past the end: nothing beyond it was moved
    bool Ok() const { return ok_; }
    size_t Offset() const { return at_; }

    void U8(uint8_t& v);
    void U16(uint16_t& v);
    void U32(uint32_t& v);
    void S16(int16_t& v);
    void S32(int32_t& v);
    void F32(float& v);
    void Bytes(void* p, size_t n);  // as they stand
    void Zero(size_t n);            // written as zero, skipped on reading

private:
    bool Room(size_t n);

    Direction direction_;
    uint8_t* bytes_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};
