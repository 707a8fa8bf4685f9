#pragma once

#include <cstddef>
#include <cstring>

// The 4x4 matrix kernels every matrix product and copy goes through.
// Matrices are 16 floats, column-major (element (r, c) at c * 4 + r); the
// kernels do no checking and no allocation.

inline void CopyMatrix4x4(const float* source, float* destination)
{
    std::memmove(destination, source, 64);
}

// Reads all of the source first: source and destination may be the same.
inline void TransposeMatrix4x4(const float* source, float* destination)
{
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[c * 4 + r] = source[r * 4 + c];
    std::memcpy(destination, t, 64);
}

// destination = a x b; inputs are read before the destination is written,
// so the destination may be a or b.
inline void MultiplyMatrices4x4(const float* a, const float* b, float* destination)
{
    float t[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            t[c * 4 + r] = a[r] * b[c * 4] + a[4 + r] * b[c * 4 + 1] + a[8 + r] * b[c * 4 + 2] + a[12 + r] * b[c * 4 + 3];
    std::memcpy(destination, t, 64);
}

inline void MultiplyMatrixArray4x4(const float* a, const float* b, float* destination, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        MultiplyMatrices4x4(a + i * 16, b + i * 16, destination + i * 16);
}

// destination[i] = (base x a[i]) x b[i]; the destination may be the a array
// (each a[i] is consumed before destination[i] is written).
inline void MultiplyMatrixArrayWithBase4x4(const float* base, const float* a, const float* b, float* destination, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        float temp[16];
        MultiplyMatrices4x4(base, a + i * 16, temp);
        MultiplyMatrices4x4(temp, b + i * 16, destination + i * 16);
    }
}
