// game/base/Vector.cpp: the vector's lengths and headings, in single precision, and random ranges.
#include "game/base/Vector.h"

#include <cmath>
#include <cstdint>

#include "platform/os/ConsoleLib.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

}  // namespace

Vector& Vector::Normalize() {
    const float sq = LengthSq();
    if (sq != 0.0f) {
        // For (3, 0, 4) the square is 25 and the factor 0.2, giving (0.6, 0, 0.8).
        const float inverse = 1.0f / std::sqrt(sq);
        x *= inverse;
        y *= inverse;
        z *= inverse;
    }
    return *this;
}

float Vector::Length() const {
    return std::sqrt(LengthSq());
}

float Vector::LengthSq() const {
    return x * x + y * y + z * z;
}

float Vector::Heading() const {
    const float angle = std::atan2(y, x);
    // atan2 counts anticlockwise from +x, a compass clockwise from +y; subtracting from 90
    // converts. Along -x the angle is 180, giving -90 and, after the loop, 270.
    float heading = 90.0f - kDegreesPerRadian * angle;
    while (heading < 0.0f) {
        heading += 360.0f;
    }
    return heading;
}

float Vector::AngleBetween(const Vector& other) const {
    // Headings of 350 and 10 differ by 340, which wraps to -20 and returns 20.
    float d = Heading() - other.Heading();
    while (d < -180.0f) {
        d += 360.0f;
    }
    while (d > 180.0f) {
        d -= 360.0f;
    }
    return std::fabs(d);
}

int GetRandomInt(int lo, int hi) {
    // In 64 bits, since the span of the full int range does not fit in 32. Dividing by the maximum
    // plus one keeps the quotient below span.
    const int64_t span = int64_t(hi) - int64_t(lo) + 1;
    return int(lo + span * ConsoleRand() / (int64_t(CONSOLE_RAND_MAX) + 1));
}

float GetRandomFloat(float lo, float hi) {
    if (lo > hi) {
        return 0.0f;
    }
    return lo + float(ConsoleRand()) * (hi - lo) / float(CONSOLE_RAND_MAX);
}
