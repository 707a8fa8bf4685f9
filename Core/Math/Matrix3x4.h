#pragma once

#include "Core/Math/Vector3.h"

// A 3x4 affine matrix, column-major: element (row r, column c) at index
// c * 3 + r. Stored row by row as "e00" .. "e23".
struct Matrix3x4f
{
    float m_Data[12] = {};

    float& Get(int row, int column) { return m_Data[column * 3 + row]; }
    float Get(int row, int column) const { return m_Data[column * 3 + row]; }

    // Row r applied to (p, 1).
    float RowDotAffine(int row, const Vector3f& p) const { return Get(row, 0) * p.x + Get(row, 1) * p.y + Get(row, 2) * p.z + Get(row, 3); }
    // Row r's left 3x3 part applied to d.
    float RowDotLinear(int row, const Vector3f& d) const { return Get(row, 0) * d.x + Get(row, 1) * d.y + Get(row, 2) * d.z; }

    static const char* GetTypeString() { return "Matrix3x4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13", "e20", "e21", "e22", "e23"};
        for (int i = 0; i < 12; ++i)
            transfer.Transfer(Get(i / 4, i % 4), kNames[i]);
    }
};
