// tools/sampledisc/Particles.h: the sample disc's particle effects: definition texts turned into the
// records of groups 2302 and 2301, and the particles' pictures and flip-books.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sampledisc {

// The members of group 2302 (predefined effects) from a text of [N] blocks in member order, each
// block a list of "field values..." lines; fields not named stay 0. Throws std::runtime_error with
// the file and line on a malformed text.
std::vector<std::vector<uint8_t>> ParticleDefinitionRecords(const std::string& path);
// The members of group 2301 (frame-timed effects) from a text of the same form.
std::vector<std::vector<uint8_t>> FX2DefinitionRecords(const std::string& path);

// A particle picture (bitmap resource, RGBA8) of size x size texels in one of the shapes "puff",
// "spark", "fly", "up" and "down", tinted with r, g, b; frame turns a spark for flip-books, and
// frameTime (updates) and animationMode (2 back and forth) fill the header's flip-book fields.
std::vector<uint8_t> ParticlePicture(const std::string& shape, int size, uint8_t r, uint8_t g, uint8_t b,
                                     int frame = 0, uint16_t frameTime = 0, uint8_t animationMode = 0);

}  // namespace sampledisc
