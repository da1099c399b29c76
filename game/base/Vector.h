// game/base/Vector.h: the game's three-float vector (z is height, x and y the floor plane) and random
// numbers in a range from the console's rand.
#pragma once

struct Vector {
    float x, y, z;

    Vector() {}  // the components are left unset
    Vector(float x, float y, float z) : x(x), y(y), z(z) {}

    // Scaled to length 1; a zero vector stays as it is. Returns the vector.
    Vector& Normalize();
    float Length() const;
    float LengthSq() const;
    // The compass heading of the vector in the floor plane, in degrees: 0 along +y, 90 along +x, 180
    // along -y, 270 along -x. Along +y it may come out as 360 rather than 0.
    float Heading() const;
    // The angle between the two headings, 0 to 180 degrees.
    float AngleBetween(const Vector& other) const;
};

// Every value from lo to hi, both included, when lo <= hi. With hi below lo the formula leaves the
// range: callers guard against it.
int GetRandomInt(int lo, int hi);
// A value from lo to hi, both reachable; 0.0 when lo > hi.
float GetRandomFloat(float lo, float hi);
