/*
 * Compares vectors, quaternions and matrices element by element within an absolute tolerance, and
 * builds a matrix from rows. The checks are non-fatal, so one call can report several differing
 * elements and the calling test goes on. A tolerance of 0 demands equal values.
 */
#pragma once

#include <gtest/gtest.h>

#include "Core/Math/Matrix3x3.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"

inline void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Sign matters here: (0, 0, 0, 1) and (0, 0, 0, -1) fail although they turn nothing alike.
inline void ExpectNear(const Quaternionf& actual, const Quaternionf& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Equal as rotations: q and -q are the same rotation.
inline void ExpectSameRotation(const Quaternionf& actual, const Quaternionf& expected, float tolerance)
{
    // A negative dot product means opposite signs: -1 for the pair (0, 0, 0, -1) and (0, 0, 0, 1),
    // so actual is negated before the comparison.
    ExpectNear(Dot(actual, expected) < 0.0f ? -actual : actual, expected, tolerance);
}

inline void ExpectNear(const Matrix3x3f& actual, const Matrix3x3f& expected, float tolerance)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(actual.Get(r, c), expected.Get(r, c), tolerance) << "row " << r << " column " << c;
}

inline void ExpectNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.Get(r, c), expected.Get(r, c), tolerance) << "row " << r << " column " << c;
}

// A matrix given row by row, as it is written on paper.
inline Matrix4x4f MatrixFromRows(const float (&rows)[4][4])
{
    Matrix4x4f m;
    // Writing through Get(row, column) keeps callers independent of the storage order.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.Get(r, c) = rows[r][c];
    return m;
}
