// The engine's math: matrices and quaternions, ray tests and angles.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/memory/Heap.h"
#include "tests/fixtures/ConsoleTest.h"

namespace {

// NaN compares unequal to everything, itself included, so the angle table has to detect it with
// std::isnan instead of a comparison.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The checks are non-fatal, so one call reports all the elements that differ. A tolerance of 0
// demands equal values, which is how the shortcut and in-place variants are held to the plain
// result.
void ExpectMatrixNear(const float a[4][4], const float b[4][4], float tolerance) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(a[i][j], b[i][j], tolerance) << "element [" << i << "][" << j << "]";
        }
    }
}

TEST(Math, QuaternionMatricesMatchTheAxisRotations) {
    // The axis lengths 2, 0.5 and 3 are not 1 on purpose: the rotation may depend only on the axis
    // direction, so a quaternion built without normalising its axis gives a different matrix here.
    const struct {
        float axis[3];
        void (*rotation)(float[4][4], float);
    } axes[] = {
        {{2, 0, 0}, setXRotationMatrix},
        {{0, 0.5f, 0}, setYRotationMatrix},
        {{0, 0, 3}, setZRotationMatrix},
    };
    for (const auto& a : axes) {
        // The angles cover no turn, a negative one and one past 180 degrees. Matrices are compared
        // because q and -q stand for the same rotation, so comparing components could fail on
        // equal turns.
        for (float degrees : {0.0f, 30.0f, 90.0f, -135.0f, 270.0f}) {
            SCOPED_TRACE("axis " + std::to_string(a.axis[0]) + "," + std::to_string(a.axis[1]) + "," +
                         std::to_string(a.axis[2]) + " by " + std::to_string(degrees));
            float q[4];
            createQuaternion(a.axis[0], a.axis[1], a.axis[2], degrees, q);
            float fromQuaternion[4][4];
            float fromAxis[4][4];
            setQuaternionMatrix(fromQuaternion, q);
            a.rotation(fromAxis, degrees);
            ExpectMatrixNear(fromQuaternion, fromAxis, 1e-5f);
        }
    }
}

TEST(Math, QuaternionProductsComposeLikeTheirMatrices) {
    float qa[4];
    float qb[4];
    // The two axes are not parallel, so the rotations do not commute and a swapped operand order
    // shows up in the matrices.
    createQuaternion(1, 2, 3, 40, qa);
    createQuaternion(-1, 0, 1, 75, qb);
    float ma[4][4];
    float mb[4][4];
    setQuaternionMatrix(ma, qa);
    setQuaternionMatrix(mb, qb);

    float product[4];
    // The operand order is opposite to that of composeMatrix: multiplyQuaternions takes the
    // rotation applied first as its first argument, while composeMatrix takes it as its second.
    multiplyQuaternions(qa, qb, product);
    float fromProduct[4][4];
    setQuaternionMatrix(fromProduct, product);
    float composed[4][4];
    composeMatrix(mb, ma, composed);  // a first, then b
    ExpectMatrixNear(fromProduct, composed, 1e-5f);

    float back[4];
    // Dividing by b cancels the factor applied last and leaves a. The components can be compared
    // directly, since multiplying by b and then by its inverse cannot flip the sign.
    divideQuaternions(product, qb, back);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(back[i], qa[i], 1e-6f) << "dividing by b undoes the product, component " << i;
    }

    // Each output component depends on all four components of both inputs, so writing into qa
    // before reading it fully would spoil the later ones. This overwrites qa, so it has to follow
    // the checks that still need the old value.
    multiplyQuaternions(qa, qb, qa);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(qa[i], product[i]) << "the output may be an input";
    }

    float none[4];
    // A zero axis has no direction to normalise. The vector part must come out as exact zeros, not
    // as NaN from a division by length 0.
    createQuaternion(0, 0, 0, 90, none);
    EXPECT_EQ(none[0], 0.0f);
    EXPECT_EQ(none[1], 0.0f);
    EXPECT_EQ(none[2], 0.0f);
}

TEST(Math, ComposeMatrixTransformsByTheSecondFirst) {
    float translation[4][4];
    float rotation[4][4];
    setTranslationMatrix(translation, 10, 0, 0);
    setZRotationMatrix(rotation, 90);
    float out[4][4];
    // With the rotation applied first, (1, 0) turns to (0, 1) and then moves to (10, 1). The other
    // order would move it to (11, 0) and turn it to (0, 11), so the expected point tells the two
    // apart.
    composeMatrix(translation, rotation, out);
    float p[4] = {1, 0, 0, 1};
    // The point is transformed in place. Its fourth component of 1 lets the translation take
    // effect and has to remain 1.
    composePoint(p, out);
    EXPECT_NEAR(p[0], 10.0f, 1e-5f) << "rotated onto +y, then moved along x";
    EXPECT_NEAR(p[1], 1.0f, 1e-5f);
    EXPECT_NEAR(p[2], 0.0f, 1e-5f);
    EXPECT_EQ(p[3], 1.0f);

    float affine[4][4];
    composeAffineMatrix(translation, rotation, affine);
    ExpectMatrixNear(affine, out, 0);

    // The output is also the first input here, so the old elements must be read before they are
    // overwritten. The translation is lost afterwards, and nothing below uses it.
    composeMatrix(translation, rotation, translation);
    ExpectMatrixNear(translation, out, 0);

    float transposed[4][4];
    transposeMatrix(rotation, transposed);
    // The transpose of a rotation is its inverse, so the product is the identity. This reuses out,
    // which held the reference result for the comparisons above and so must come after them.
    composeMatrix(rotation, transposed, out);
    float identity[4][4];
    setIdentityMatrix(identity);
    ExpectMatrixNear(out, identity, 1e-6f);
}

TEST(Math, VectorsAndNormals) {
    float zero[3] = {0, 0, 0};
    // A vector of length 0 cannot be scaled to length 1; it has to stay zero instead of turning
    // into NaN.
    NormalizeVector(zero);
    EXPECT_EQ(zero[0], 0.0f);
    EXPECT_EQ(zero[1], 0.0f);
    EXPECT_EQ(zero[2], 0.0f);

    float v[3] = {3, 0, 4};
    EXPECT_EQ(VectorLength(v), 5.0f);
    NormalizeVector(v);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);

    const float triangle[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    float n[3];
    // Here (0, 2, 0) x (2, 0, 0) is (0, 0, -4), which is scaled to (0, 0, -1). The return value 1
    // reports that a normal was found.
    EXPECT_EQ(Normal(triangle, n), 1);
    EXPECT_EQ(n[2], -1.0f) << "(c2 - c0) x (c1 - c0) faces down for this winding";
    const float p[3] = {0, 0, 7};
    // The result is the negated dot product: n . p is -7, so the distance is 7, the d for which n
    // . x + d is 0 on the plane through p.
    EXPECT_EQ(PlaneDistance(n, p), 7.0f);
}

TEST(Math, RaySphereTable) {
    const float centre[3] = {0, 10, 0};
    // The 4 passed to the call acts as the squared radius: a ray at x = 2 still hits, and one at
    // 2.01 misses because 2.01 squared is 4.0401. The stored t belongs to the point nearest the
    // centre, hence 10 and not the entry at 8, and it counts length, so a direction of length 5
    // gives 10 as well. A sphere behind the origin is a hit with a negative t.
    const struct {
        const char* what;
        float origin[3];
        float direction[3];
        int hit;
        float t;
    } cases[] = {
        {"straight at it", {0, 0, 0}, {0, 1, 0}, 1, 10},
        {"long direction", {0, 0, 0}, {0, 5, 0}, 1, 10},
        {"past it", {0, 0, 0}, {1, 0, 0}, 0, 0},
        {"behind the origin", {0, 0, 0}, {0, -1, 0}, 1, -10},
        {"grazing the surface", {2, 0, 0}, {0, 1, 0}, 1, 10},
        {"just outside", {2.01f, 0, 0}, {0, 1, 0}, 0, 10},
        {"direction just long enough", {0, 0, 0}, {0, 0.0101f, 0}, 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The start value matches no expected t, so a miss that stored nothing would be noticed.
        float t = -999;
        EXPECT_EQ(RaySphereCollision(c.origin, c.direction, centre, 4.0f, &t), c.hit);
        EXPECT_NEAR(t, c.t, 1e-4f) << "t is stored for a miss too";
    }
    const float origin[3] = {0, 0, 0};
    const float tiny[3] = {0, 0.0099f, 0};
    float t = -999;
    EXPECT_EQ(RaySphereCollision(origin, tiny, centre, 4.0f, &t), 0) << "a direction under 0.01 never hits";
    EXPECT_EQ(t, -999.0f);
    // This array is passed as the direction, aimed straight at the centre; the call must accept a
    // null t.
    const float inside[3] = {0, 10, 0};
    EXPECT_EQ(RaySphereCollision(origin, inside, centre, 4.0f, nullptr), 1) << "no t wanted";
}

TEST(Math, RayTriangleTable) {
    const float c0[3] = {0, 0, 0};
    const float c1[3] = {1, 0, 0};
    const float c2[3] = {0, 1, 0};
    // Unlike the sphere's t, this one counts multiples of the direction: from height 5, direction
    // -2 gives 2.5. Edges and vertices belong to the triangle, so (0.5, 0.5), where u + v is 1,
    // hits and (0.75, 0.75) does not. A ray lying in the plane misses, and so does a direction of
    // length 0.0099, which would otherwise meet the triangle at about 505.
    const struct {
        const char* what;
        float origin[3];
        float direction[3];
        bool reversed;
        int hit;
        float t;
    } cases[] = {
        {"through the middle", {0.25f, 0.25f, 5}, {0, 0, -1}, false, 1, 5},
        {"other winding", {0.25f, 0.25f, 5}, {0, 0, -1}, true, 1, 5},
        {"long direction", {0.25f, 0.25f, 5}, {0, 0, -2}, false, 1, 2.5f},
        {"through a vertex", {0, 0, 5}, {0, 0, -1}, false, 1, 5},
        {"on the long edge", {0.5f, 0.5f, 5}, {0, 0, -1}, false, 1, 5},
        {"beside it", {0.75f, 0.75f, 5}, {0, 0, -1}, false, 0, 0},
        {"u below 0", {-0.1f, 0.5f, 5}, {0, 0, -1}, false, 0, 0},
        {"along its plane", {-1, 0.25f, 0}, {1, 0, 0}, false, 0, 0},
        {"behind the origin", {0.25f, 0.25f, -5}, {0, 0, -1}, false, 1, -5},
        {"tiny direction", {0.25f, 0.25f, 5}, {0, 0, -0.0099f}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        float t = 0;
        // Swapping c1 and c2 reverses the winding, and the hit must not depend on which face the
        // ray meets.
        int hit = c.reversed ? RayTriangleCollision(c.origin, c.direction, c0, c2, c1, &t)
                             : RayTriangleCollision(c.origin, c.direction, c0, c1, c2, &t);
        EXPECT_EQ(hit, c.hit);
        EXPECT_NEAR(t, c.t, 1e-5f);
    }
}

TEST(Math, AngleTable) {
    // Headings run clockwise from +y and carry an extra 0.001, which the tolerance of 1e-4 is
    // tight enough to check. AngleDelta takes the first angle minus the second and wraps it: 10 -
    // 350 is -340, which becomes 20, while -180 and 180 both stay as they are. NormalizeAngle maps
    // into [0, 360): -725.25 plus three turns is 354.75. For -1e-6, adding 360 rounds to 360 in
    // float, so the result must fold to 0.
    const struct {
        const char* what;
        float value;
        float expected;  // NaN when NaN is expected
    } cases[] = {
        {"heading +y", HeadingToPoint(0, 0, 0, 1), 0.001f},
        {"heading +x", HeadingToPoint(0, 0, 1, 0), 90.001f},
        {"heading -y", HeadingToPoint(5, 5, 5, -5), 180.001f},
        {"heading -x", HeadingToPoint(0, 0, -1, 0), 270.001f},
        {"heading to the same point", HeadingToPoint(3, 3, 3, 3), 90.001f},
        {"heading to NaN", HeadingToPoint(0, 0, kNaN, 1), kNaN},
        {"heading to +y infinity", HeadingToPoint(0, 0, 0, kInf), 0.001f},
        {"delta 10 350", AngleDelta(10, 350), 20},
        {"delta 350 10", AngleDelta(350, 10), -20},
        {"delta 0 180", AngleDelta(0, 180), -180},
        {"delta 180 0", AngleDelta(180, 0), 180},
        {"delta NaN", AngleDelta(kNaN, 0), kNaN},
        {"normalize -30", NormalizeAngle(-30), 330},
        {"normalize 720", NormalizeAngle(720), 0},
        {"normalize 360", NormalizeAngle(360), 0},
        {"normalize -360", NormalizeAngle(-360), 0},
        {"normalize 359.5", NormalizeAngle(359.5f), 359.5f},
        {"normalize -725.25", NormalizeAngle(-725.25f), 354.75f},
        {"normalize a hair below 0", NormalizeAngle(-1e-6f), 0},
        {"normalize 1e10", NormalizeAngle(1e10f), float(std::fmod(double(1e10f), 360.0))},
        {"normalize -3e38", NormalizeAngle(-3e38f), float(360.0 + std::fmod(double(-3e38f), 360.0))},
        {"normalize NaN", NormalizeAngle(kNaN), 0},
        {"normalize infinity", NormalizeAngle(kInf), 0},
        {"normalize -infinity", NormalizeAngle(-kInf), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT_NEAR fails whenever a NaN is involved, so those rows need a check of their own.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(c.value)) << c.value;
        } else {
            EXPECT_NEAR(c.value, c.expected, 1e-4f);
        }
    }
}

TEST(Math, NormalizeAngleAgreesWithStepsOf360) {
    // The magnitudes stay moderate because the reference loops take one turn at a time, about 274
    // steps for 98765.4. At 1e10 a float would not change when 360 is subtracted, and the loop
    // would not end.
    for (float a : {-1000.3f, -359.99f, -0.1f, 0.0f, 45.5f, 1234.567f, 98765.4f, -70000.01f}) {
        float stepped = a;
        while (stepped < 0.0f) {
            stepped += 360.0f;
        }
        // This loop comes second because a tiny negative value can round up to exactly 360 in the
        // loop above and still has to be folded to 0.
        while (stepped >= 360.0f) {
            stepped -= 360.0f;
        }
        EXPECT_EQ(NormalizeAngle(a), stepped) << "from " << a;
    }
}

TEST(Math, DistanceToALine) {
    EXPECT_EQ(DistanceBetweenPointAndLine(4, 5, 0, 0, 10, 0), 5.0f);
    // The distance to the segment alone would be about 10.4, since x = 20 lies beyond its end at
    // 10.
    EXPECT_EQ(DistanceBetweenPointAndLine(20, -3, 0, 0, 10, 0), 3.0f) << "the line runs past its points";
    EXPECT_EQ(DistanceBetweenPointAndLine(3, 4, 0, 0, 0, 0), 5.0f) << "two equal points: to the point";
    EXPECT_FLOAT_EQ(DistanceBetweenPointAndLine(0, 2, 0, 0, 1, 1), std::sqrt(2.0f));
    EXPECT_EQ(Distance(3, -4), 5.0f);
}

// the tables over a heap of a few chunks, made current for the test
class TrigTables : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        theHeap = nullptr;
        oldHeap = nullptr;
    }
    void TearDown() override {
        // The tables are blocks of the heap, so they go back before it is disposed. A test may
        // have disposed them already, so a second call has to be harmless.
        DisposeTrigTables();
        DisposeMemoryHeap(&heap);
        theHeap = nullptr;
    }
    void Build(uint32_t bytes) {
        // The four descriptors of 32 bytes each are carved from the top of the range, so the extra
        // 4 * 32 leaves exactly the requested bytes for blocks. A failed assertion leaves only
        // Build, not the test that called it.
        ASSERT_EQ(InitMemoryHeap(&heap, buffer, buffer + bytes + 4 * 32, 4, 32, 0, 1), 1);
        theHeap = &heap;
    }

    alignas(32) uint8_t buffer[4096];
    memHeap heap{};
};

TEST_F(TrigTables, HoldEveryWholeDegreeInTheCurrentHeap) {
    Build(4096 - 4 * 32);
    ASSERT_EQ(InitTrigTables(), 1);
    ASSERT_NE(sinTable, nullptr);
    ASSERT_NE(cosTable, nullptr);
    // One table is 360 * 4 = 1440 bytes, already a multiple of 32, so rounding adds nothing to the
    // total of 2880.
    EXPECT_EQ(heap.bytesInUse, 2u * 360 * sizeof(float)) << "both tables come from the current heap";
    const struct {
        int degrees;
        float sine;
        float cosine;
    } cases[] = {{0, 0, 1},    {30, 0.5f, 0.8660254f}, {90, 1, 0},
                 {180, 0, -1}, {270, -1, 0},           {359, -0.0174524f, 0.9998477f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        // the angle is summed degree by degree, so the last entries drift by some 2e-5
        EXPECT_NEAR(sinTable[c.degrees], c.sine, 5e-5f);
        EXPECT_NEAR(cosTable[c.degrees], c.cosine, 5e-5f);
    }
    EXPECT_EQ(DisposeTrigTables(), 1);
    EXPECT_EQ(sinTable, nullptr);
    EXPECT_EQ(cosTable, nullptr);
    EXPECT_EQ(heap.bytesInUse, 0u) << "both tables given back";
}

TEST_F(TrigTables, KeepNeitherWhenTheSecondDoesNotFit) {
    // The first table takes 1440 of the 2048 bytes, and the 608 left cannot hold the second.
    Build(2048);
    ASSERT_EQ(InitTrigTables(), 0);
    EXPECT_EQ(sinTable, nullptr);
    EXPECT_EQ(cosTable, nullptr);
    EXPECT_EQ(heap.bytesInUse, 0u) << "the first table is given back";
}

}  // namespace
