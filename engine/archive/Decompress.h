// engine/archive/Decompress.h: the archive's LZ unpacking.
#pragma once
#include <cstdint>

// Unpacks an LZ stream: a big-endian u32 unpacked size, then tokens. A byte c below 0x80 and a
// big-endian u16 distance d copy c bytes, byte by byte, from d bytes back in the output; a byte c of
// 0x80 or more is followed by c & 0x7F bytes copied as they are. The stream ends when the output is
// full. inSize bounds the stream; outSize is the room at out, which the stream's size must equal.
// 1 on success; 0 when the stream is damaged: too short, a size other than outSize, a token that runs
// past the end of the input or the output, or a distance of 0 or beyond what was produced.
int Decompress(const void* in, uint32_t inSize, void* out, uint32_t outSize);
