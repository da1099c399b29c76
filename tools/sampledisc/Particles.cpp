// tools/sampledisc/Particles.cpp: the particle definition texts and the particle pictures.
#include "tools/sampledisc/Particles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "engine/formats/DI_particleDefinition.h"
#include "tools/convert/BitmapConvert.h"

namespace sampledisc {

namespace {

// a field of a definition record: count values at a byte offset
struct Field {
    // The word that opens the field's line in the text; Records compares it exactly, case
    // included.
    const char* name;
    size_t offset;
    // Values lie 4 bytes apart from offset on, and a line must give exactly this many.
    int count;
    // Chooses between PutFloat and PutInt; the text is parsed as a float in both cases.
    bool isFloat;
};

// Record is the alias inside each Layout, so one macro serves both record types. The count n is
// not checked against the member's size: all n values are written from its offset on.
#define FLOATS(name, member, n) \
    { name, offsetof(Record, member), n, true }
#define INTS(name, member, n) \
    { name, offsetof(Record, member), n, false }

// Declared without a body, so Records compiles only for record types that have a specialisation
// below.
template <typename Record>
struct Layout;

template <>
struct Layout<ParticleSystemDefinition> {
    using Record = ParticleSystemDefinition;
    // The order here is free, since each entry carries its own offset, but names must be unique.
    // Generator, container, transform and control-point are missing because they take words or may
    // repeat; Records handles them itself.
    static constexpr Field fields[] = {
        INTS("particles", particles, 1),
        INTS("bitmap", bitmap, 1),
        FLOATS("alpha", alpha, 1),
        FLOATS("size", size, 1),
        FLOATS("alpha-rate", alphaRate, 2),
        FLOATS("size-rate", sizeRate, 2),
        INTS("life", life, 2),
        FLOATS("gravity", gravity, 1),
        FLOATS("friction", friction, 3),
        FLOATS("acceleration", initialAcceleration, 6),
        FLOATS("velocity", initialVelocity, 6),
        FLOATS("acceleration-change", accelerationChange, 6),
        FLOATS("velocity-change", velocityChange, 6),
        INTS("remove-when-empty", removeWhenEmpty, 1),
        INTS("restart-when-empty", restartWhenEmpty, 1),
        INTS("respawn", respawn, 1),
        INTS("alpha-death", alphaDeath, 1),
        INTS("grow", growFrames, 1),
        INTS("shrink", shrinkFrames, 1),
        INTS("random-bitmap", randomBitmapGroup, 3),
        FLOATS("rotation", initialRotation, 2),
        FLOATS("rotation-change", rotationChange, 2),
        INTS("blend", blendMode, 4),
    };
    // Offset of the region's type word; PutRegion puts the coordinates straight after it.
    static constexpr size_t generator = offsetof(Record, generatorType);
    static constexpr size_t container = offsetof(Record, containerType);
};

template <>
struct Layout<ParticleFX2Definition> {
    using Record = ParticleFX2Definition;
    static constexpr Field fields[] = {
        FLOATS("offset", offset, 3),
        FLOATS("rate", emissionRate, 1),
        INTS("particles", particles, 1),
        FLOATS("velocity", velocity, 6),
        INTS("windows", windowStart, 6),
        INTS("life", life, 2),
        FLOATS("size", size, 2),
        INTS("shrink", shrinkFrames, 1),
        INTS("grow", growFrames, 1),
        FLOATS("gravity", gravity, 1),
        INTS("remove-when-empty", removeWhenEmpty, 1),
        INTS("respawn", respawn, 1),
        INTS("alpha-death", alphaDeath, 1),
        FLOATS("friction", friction, 3),
    };
    static constexpr size_t generator = offsetof(Record, generatorType);
    // Zero also acts as false in Records: a "container" line in such a block falls through to the
    // field table and is rejected as an unknown field.
    static constexpr size_t container = 0;  // none
};

#undef FLOATS
#undef INTS

// Stores through bes32, the record's own integer form, instead of a host int. There is no bounds
// check, so at + 4 must not pass the end of r.
void PutInt(std::vector<uint8_t>& r, size_t at, int32_t v) {
    *reinterpret_cast<bes32*>(r.data() + at) = v;
}
void PutFloat(std::vector<uint8_t>& r, size_t at, float v) {
    *reinterpret_cast<befloat*>(r.data() + at) = v;
}

// a region: its shape's name and coordinates, the type word then the coordinates
void PutRegion(std::vector<uint8_t>& r, size_t at, std::istringstream& words) {
    // coords is how many floats follow the type word: a sphere fills 4 + 4 * 4 = 20 bytes, and the
    // rest of the region keeps its zeros.
    const struct {
        const char* name;
        int type;
        int coords;
    } shapes[] = {{"box", kParticleDomainBox, 6},
                  {"sphere", kParticleDomainSphere, 4},
                  {"rectangle", kParticleDomainRectangle, 5},
                  {"cylinder", kParticleDomainCylinder, 5}};
    std::string shape;
    words >> shape;
    for (const auto& s : shapes) {
        if (shape == s.name) {
            PutInt(r, at, s.type);
            for (int i = 0; i < s.coords; ++i) {
                float v;
                if (!(words >> v)) {
                    throw std::runtime_error("a " + shape + " takes " + std::to_string(s.coords) +
                                             " numbers");
                }
                PutFloat(r, at + 4 + 4 * size_t(i), v);
            }
            return;
        }
    }
    // A line with no shape at all also ends here, with an empty name in the message.
    throw std::runtime_error("unknown region shape '" + shape + "'");
}

// Reads the text line by line: a [N] line appends a zeroed record, and each later line fills part
// of the last record. Errors are thrown without a position and get it from the catch below. A text
// without blocks gives an empty list, not an error.
template <typename Record>
std::vector<std::vector<uint8_t>> Records(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    std::vector<std::vector<uint8_t>> records;
    int controlPoints = 0;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Everything from '#' on is dropped; a line left without a word is skipped but still
        // counted in number.
        std::istringstream words(line.substr(0, line.find('#')));
        std::string name;
        if (!(words >> name)) {
            continue;
        }
        try {
            if (name[0] == '[') {
                // stoi stops at the closing bracket, so "[2]" reads as 2, which must equal the
                // records made so far. A block's number is therefore its index in the result. Text
                // that is no number makes stoi throw, which the catch below reports too.
                if (std::stoi(name.substr(1)) != int(records.size())) {
                    throw std::runtime_error("blocks must be numbered 0, 1, 2, ... in order");
                }
                records.emplace_back(sizeof(Record), 0);
                // Control points are counted per block, so each new record starts again at slot 0.
                controlPoints = 0;
                continue;
            }
            if (records.empty()) {
                throw std::runtime_error("a field before the first [0]");
            }
            // Fetched anew for each line, because emplace_back may move the records.
            std::vector<uint8_t>& r = records.back();
            if (name == "generator") {
                PutRegion(r, Layout<Record>::generator, words);
            } else if (name == "container" && Layout<Record>::container) {
                PutRegion(r, Layout<Record>::container, words);
            } else if (name == "transform" && std::is_same_v<Record, ParticleSystemDefinition>) {
                std::string how;
                words >> how;
                if (how != "billboard" && how != "floor") {
                    throw std::runtime_error("a transform is 'billboard' or 'floor'");
                }
                // The type test is an ordinary condition, so this branch is compiled for both
                // record types. That is why the offset names ParticleSystemDefinition and not
                // Record.
                PutInt(r, offsetof(ParticleSystemDefinition, transformType),
                       how == "floor" ? kParticleFlatOnFloor : kParticleBillboard);
            } else if (name == "control-point" && std::is_same_v<Record, ParticleSystemDefinition>) {
                if (controlPoints == 10) {
                    throw std::runtime_error("at most 10 control points");
                }
                // Repeated control-point lines add up, where repeating another field overwrites
                // it: the third line goes to slot 2, and the counter moves on for the next.
                const size_t at = offsetof(ParticleSystemDefinition, controlPoints) +
                                  sizeof(DI_particleControlPoint) * size_t(controlPoints++);
                for (int i = 0; i < 5; ++i) {
                    float v;
                    if (!(words >> v)) {
                        throw std::runtime_error("a control point is x y z radius strength");
                    }
                    PutFloat(r, at + 4 * size_t(i), v);
                }
            } else {
                const Field* field = nullptr;
                for (const Field& f : Layout<Record>::fields) {
                    // Keeps the match found and stays null if no entry has the name.
                    field = name == f.name ? &f : field;
                }
                if (!field) {
                    throw std::runtime_error("unknown field '" + name + "'");
                }
                for (int i = 0; i < field->count; ++i) {
                    float v;
                    if (!(words >> v)) {
                        throw std::runtime_error("'" + name + "' takes " + std::to_string(field->count) +
                                                 " numbers");
                    }
                    if (field->isFloat) {
                        PutFloat(r, field->offset + 4 * size_t(i), v);
                    } else {
                        // The cast drops the fraction, so 2.9 is stored as 2. Having passed
                        // through a float, whole numbers are exact only up to 16777216.
                        PutInt(r, field->offset + 4 * size_t(i), int32_t(v));
                    }
                }
            }
            std::string rest;
            // Leftover words are errors, so "alpha 1 2" is refused instead of losing the 2. A [N]
            // line has already continued and skips this check.
            if (words >> rest) {
                throw std::runtime_error("'" + rest + "' after the numbers of '" + name + "'");
            }
        } catch (const std::exception& e) {
            // Puts file and line before the message, whether it came from a check above, from
            // PutRegion or from stoi.
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    return records;
}

// Smooth step from 0 at edge0 to 1 at edge1, flat outside them and 0.5 halfway. The edges must
// differ, or the division has no meaning.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

std::vector<std::vector<uint8_t>> ParticleDefinitionRecords(const std::string& path) {
    return Records<ParticleSystemDefinition>(path);
}

std::vector<std::vector<uint8_t>> FX2DefinitionRecords(const std::string& path) {
    return Records<ParticleFX2Definition>(path);
}

std::vector<uint8_t> ParticlePicture(const std::string& shape, int size, uint8_t r, uint8_t g, uint8_t b,
                                     int frame, uint16_t frameTime, uint8_t animationMode) {
    convert::Picture p;
    p.width = p.height = size;
    p.rgba.resize(size_t(size) * size);
    const float half = 0.5f * float(size);
    // Radians; used by the spark alone. Its rays repeat every quarter turn, about 1.57, so frame 4
    // at 1.6 looks almost like frame 0.
    const float turn = 0.4f * float(frame);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // centred, y up, in units of the half-size
            const float u = (float(x) + 0.5f - half) / half;
            const float v = (half - float(y) - 0.5f) / half;
            const float d = std::sqrt(u * u + v * v);
            float alpha = 0.0f, light = 1.0f;
            if (shape == "puff") {
                // Clear from d = 1 outward, so the corners stay empty.
                alpha = 1.0f - Smooth(0.0f, 1.0f, d);
            } else if (shape == "spark") {
                const float a = std::atan2(v, u) + turn;
                // The ray's reach by angle: 1 along the four arms, 0.25 midway between them. The
                // eighth power makes the arms thin: 22.5 degrees off an arm it is already down to
                // about 0.30. It never drops to the 0.15 used as the inner edge below.
                const float rays = 0.25f + 0.75f * std::pow(std::fabs(std::cos(2.0f * a)), 8.0f);
                alpha = 1.0f - Smooth(0.15f, rays, d);
                light = 1.0f - 0.5f * Smooth(0.0f, 0.6f, d);
            } else if (shape == "fly") {
                const float body = 1.0f - Smooth(0.35f, 0.5f, d);
                // The absolute value mirrors one wing to both sides. Doubling wv squared flattens
                // it, to a reach of about 0.25 in height against 0.35 in width.
                const float wu = std::fabs(u) - 0.45f, wv = v - 0.3f;
                const float wing = 1.0f - Smooth(0.25f, 0.35f, std::sqrt(wu * wu + 2.0f * wv * wv));
                alpha = std::max(body, 0.6f * wing);
                // Where the wing outweighs the body the tint is brightened by 2.5, which can pass
                // 255 and relies on the limit in channel.
                light = body >= 0.6f * wing ? 1.0f : 2.5f;
            } else if (shape == "up" || shape == "down") {
                // Flipping the axis lets both arrows share the formulas below.
                const float w = shape == "up" ? v : -v;  // along the arrow
                // The head narrows from a half-width of about 0.72 at w 0.05 to its tip at 0.9,
                // where the shaft's constant 0.28 takes over below 0.05.
                const bool head = w > 0.05f && std::fabs(u) < 0.85f * (0.9f - w);
                const bool shaft = w <= 0.05f && w > -0.85f && std::fabs(u) < 0.28f;
                alpha = head || shaft ? 1.0f : 0.0f;
                light = 1.0f - 0.35f * std::clamp(-w, 0.0f, 1.0f);
            } else {
                throw std::runtime_error("unknown particle shape '" + shape + "'");
            }
            auto channel = [&](uint8_t c) { return uint32_t(std::min(255.0f, float(c) * light)); };
            const uint32_t a = uint32_t(std::lround(255.0f * std::clamp(alpha, 0.0f, 1.0f)));
            // Red goes in the low byte and alpha in the high one.
            p.rgba[size_t(y) * size + x] = channel(r) | channel(g) << 8 | channel(b) << 16 | a << 24;
        }
    }
    convert::BitmapOptions options;
    options.format = GX_TF_RGBA8;
    options.frameTime = frameTime;
    options.animationMode = animationMode;
    return convert::BitmapResource(p, options);
}

}  // namespace sampledisc
