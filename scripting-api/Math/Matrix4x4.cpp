/*
 * Implements the script matrix on top of a table of member pointers, kElements, that maps a
 * storage index to its field. Element access, products and point transforms read the fields
 * through that table or by name. Inversion, transposition, the identity test, TRS and the
 * projections pass through the engine's Matrix4x4f, with AsNative converting on the way in and
 * out. That conversion relies on both types having the same layout, so the fields must keep their
 * order. The row table at the end binds the methods to their script names.
 */
#include "scripting-api/Math/Matrix4x4.h"

#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Quaternion.h"
#include "Core/Math/Vector3.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathText.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Detail::AsNative;
using Detail::FloatsFromScript;
using Detail::ShiftLeft;

// Storage order: column by column.
constexpr float Matrix4x4::*kElements[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32, &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

// Element without the range test, for the products.
inline float E(const Matrix4x4& m, int row, int column)
{
    // Row 1, column 2 gives index 9, which is m12. The caller must keep both numbers within 0 to
    // 3.
    return m.*kElements[row + column * 4];
}

// With `fixed` set the format is not read and may be null; otherwise each element goes through
// FormatSingle.
std::string MatrixText(const Matrix4x4& m, const char* format, bool fixed)
{
    std::string text;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float value = E(m, row, column);
            text += fixed ? FormatSingleFixed(value, 5) : FormatSingle(value, format);
            text.push_back(column < 3 ? '\t' : '\n');
        }
    }
    return text;
}
} // namespace

// Returns a reference to the field, so that the setters and the (row, column) form write through
// it. The test has to come first, as the table holds exactly 16 entries.
float& Matrix4x4::operator[](int index)
{
    if (index < 0 || index >= 16)
        RaiseIndexOutOfRangeException("Invalid matrix index!");
    return this->*kElements[index];
}

float Matrix4x4::operator[](int index) const
{
    if (index < 0 || index >= 16)
        RaiseIndexOutOfRangeException("Invalid matrix index!");
    return this->*kElements[index];
}

// Column i occupies the indices i * 4 to i * 4 + 3, so the indexer raises for an i outside 0 to 3:
// column 4 would start at index 16.
Vector4 Matrix4x4::GetColumn(int i) const
{
    const Matrix4x4& m = *this;
    return Vector4(m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]);
}

// The elements of a row lie four apart. For i = 4 the last index is 16, so the indexer raises even
// though 4, 8 and 12 are in range.
Vector4 Matrix4x4::GetRow(int i) const
{
    const Matrix4x4& m = *this;
    return Vector4(m[i], m[i + 4], m[i + 8], m[i + 12]);
}

// A column outside 0 to 3 raises at the first write, before an element changes.
void Matrix4x4::SetColumn(int i, const Vector4& v)
{
    (*this)[i * 4] = v.x;
    (*this)[i * 4 + 1] = v.y;
    (*this)[i * 4 + 2] = v.z;
    (*this)[i * 4 + 3] = v.w;
}

// The write order shows for a row such as 4: indices 4, 8 and 12 are stored before index 16
// raises.
void Matrix4x4::SetRow(int i, const Vector4& v)
{
    (*this)[i] = v.x;
    (*this)[i + 4] = v.y;
    (*this)[i + 8] = v.z;
    (*this)[i + 12] = v.w;
}

// Takes the affine result and divides it by w, the product of the bottom row with (v, 1). With an
// identity matrix whose m33 is 2, the point (2, 4, 6) has w = 2 and becomes (1, 2, 3).
Vector3 Matrix4x4::MultiplyPoint(const Vector3& v) const
{
    Vector3 p = MultiplyPoint3x4(v);
    float w = (m30 * v.x + m31 * v.y + m32 * v.z) + m33;
    float inverseW = 1.0f / w;
    return Vector3(p.x * inverseW, p.y * inverseW, p.z * inverseW);
}

// Treats v as having w = 1, which adds column 3, and ignores the bottom row. This equals
// MultiplyPoint only where the bottom row is (0, 0, 0, 1).
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& v) const
{
    return Vector3((m00 * v.x + m01 * v.y + m02 * v.z) + m03, (m10 * v.x + m11 * v.y + m12 * v.z) + m13,
                   (m20 * v.x + m21 * v.y + m22 * v.z) + m23);
}

// Treats v as a direction with w = 0, so column 3 drops out.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const
{
    return Vector3(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z);
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v)
{
    // The field initialisers have already zeroed every element, so the diagonal is all that needs
    // setting.
    Matrix4x4 m;
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    // Keeps w at 1, so that points pass through MultiplyPoint without being rescaled.
    m.m33 = 1.0f;
    return m;
}

Matrix4x4 Matrix4x4::identity()
{
    Matrix4x4 m;
    m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
    return m;
}

// A singular matrix gives the zero matrix.
Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& m)
{
    Matrix4x4f result = AsNative<Matrix4x4f>(m);
    // Works in place, with the copy as both input and output. The success flag is dropped here;
    // Invert is the method that returns it.
    InvertMatrix4x4Full(result, result);
    return AsNative<Matrix4x4>(result);
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& m)
{
    // The engine transposes in place, so it gets a copy and the argument stays unchanged.
    Matrix4x4f result = AsNative<Matrix4x4f>(m);
    result.Transpose();
    return AsNative<Matrix4x4>(result);
}

// The out-parameter is the script's own matrix, so it reaches the caller.
bool Matrix4x4::Invert(const Matrix4x4& inMatrix, Matrix4x4& dest)
{
    // The inverse goes to a local first, so inMatrix and dest may be the same matrix.
    Matrix4x4f out;
    const bool result = InvertMatrix4x4Full(AsNative<Matrix4x4f>(inMatrix), out);
    dest = AsNative<Matrix4x4>(out);
    return result;
}

// Identity within 0.00001 per element.
bool Matrix4x4::isIdentity() const
{
    return AsNative<Matrix4x4f>(*this).IsIdentity(0.00001f);
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& s)
{
    Matrix4x4f m;
    // The vectors and the quaternion are converted by FloatsFromScript, not by AsNative as the
    // matrices are.
    m.SetTRS(FloatsFromScript<Vector3f>(pos), FloatsFromScript<Quaternionf>(q), FloatsFromScript<Vector3f>(s));
    return AsNative<Matrix4x4>(m);
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetOrtho(left, right, bottom, top, zNear, zFar);
    return AsNative<Matrix4x4>(m);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, zNear, zFar);
    return AsNative<Matrix4x4>(m);
}

bool Matrix4x4::Equals(ScriptingObjectPtr other) const
{
    // Null here means that the object does not hold a Matrix4x4, which counts as unequal and
    // raises nothing.
    const Matrix4x4* m = Detail::UnboxAs<Matrix4x4>(other);
    if (m == nullptr)
        return false;
    for (int column = 0; column < 4; ++column)
    {
        Vector4 a = GetColumn(column);
        Vector4 b = m->GetColumn(column);
        // Compares with FloatEquals and not with the tolerant operator==, so two matrices can be
        // equal under == and still differ here.
        if (!(Detail::FloatEquals(a.x, b.x) && Detail::FloatEquals(a.y, b.y) && Detail::FloatEquals(a.z, b.z) &&
              Detail::FloatEquals(a.w, b.w)))
            return false;
    }
    return true;
}

// Combines the four column hashes, shifted by different amounts so that the order of the columns
// matters. Column hashes 8, 3, 8 and 2 give 8 ^ 12 ^ 2 ^ 1 = 7.
int32_t Matrix4x4::GetHashCode() const
{
    return GetColumn(0).GetHashCode() ^ ShiftLeft(GetColumn(1).GetHashCode(), 2) ^ (GetColumn(2).GetHashCode() >> 2) ^
           (GetColumn(3).GetHashCode() >> 1);
}

ScriptingStringPtr Matrix4x4::ToString() const
{
    return Detail::ToScriptString(MatrixText(*this, nullptr, true));
}

ScriptingStringPtr Matrix4x4::ToString(ScriptingStringPtr format) const
{
    std::string formatText = ScriptingStringToUTF8(format);
    return Detail::ToScriptString(MatrixText(*this, formatText.c_str(), false));
}

// Each element is a row of lhs times a column of rhs. With column vectors, lhs * rhs therefore
// applies rhs first.
Matrix4x4 operator*(const Matrix4x4& lhs, const Matrix4x4& rhs)
{
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            result.*kElements[row + column * 4] = E(lhs, row, 0) * E(rhs, 0, column) + E(lhs, row, 1) * E(rhs, 1, column) +
                                                  E(lhs, row, 2) * E(rhs, 2, column) + E(lhs, row, 3) * E(rhs, 3, column);
    return result;
}

// Full product with v as a column: w takes part as given and nothing is divided by the resulting
// w.
Vector4 operator*(const Matrix4x4& lhs, const Vector4& v)
{
    float r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = E(lhs, row, 0) * v.x + E(lhs, row, 1) * v.y + E(lhs, row, 2) * v.z + E(lhs, row, 3) * v.w;
    return Vector4(r[0], r[1], r[2], r[3]);
}

// Stops at the first column whose vectors differ.
bool operator==(const Matrix4x4& lhs, const Matrix4x4& rhs)
{
    for (int column = 0; column < 4; ++column)
        if (!(lhs.GetColumn(column) == rhs.GetColumn(column)))
            return false;
    return true;
}

// Several methods have two rows: a call row, whose signature names engine types such as
// Matrix4x4f, and a method row for the C++ member itself. A changed parameter list has to be
// changed in the call row's signature too. The cast on ToString selects the overload without a
// format, since the bare name would be ambiguous.
static const ScriptApiRows<Matrix4x4> s_Matrix4x4Rows{
    ScriptApiRow::StaticCallAs<&Matrix4x4::Inverse, Matrix4x4f (*)(const Matrix4x4f&)>("INTERNAL_CALL_Inverse"),
    ScriptApiRow::MethodOnly<&Matrix4x4::Inverse>("Inverse"),
    ScriptApiRow::StaticCallAs<&Matrix4x4::Transpose, Matrix4x4f (*)(const Matrix4x4f&)>("INTERNAL_CALL_Transpose"),
    ScriptApiRow::MethodOnly<&Matrix4x4::Transpose>("Transpose"),
    ScriptApiRow::StaticCallAs<&Matrix4x4::Invert, bool (*)(const Matrix4x4f&, Matrix4x4&)>("INTERNAL_CALL_Invert"),
    ScriptApiRow::MethodOnly<&Matrix4x4::Invert>("Invert"),
    ScriptApiRow::ValueCallAs<&Matrix4x4::isIdentity, bool (*)(const Matrix4x4f&)>("get_isIdentity"),
    ScriptApiRow::Method<&Matrix4x4::isIdentity>("get_isIdentity"),
    ScriptApiRow::StaticCallAs<&Matrix4x4::TRS, Matrix4x4f (*)(const Vector3f&, const Quaternionf&, const Vector3f&)>("INTERNAL_CALL_TRS"),
    ScriptApiRow::MethodOnly<&Matrix4x4::TRS>("TRS"),
    ScriptApiRow::StaticCallAs<&Matrix4x4::Ortho, Matrix4x4f (*)(float, float, float, float, float, float)>("Ortho"),
    ScriptApiRow::MethodOnly<&Matrix4x4::Ortho>("Ortho"),
    ScriptApiRow::StaticCallAs<&Matrix4x4::Perspective, Matrix4x4f (*)(float, float, float, float)>("Perspective"),
    ScriptApiRow::MethodOnly<&Matrix4x4::Perspective>("Perspective"),
    ScriptApiRow::Method<&Matrix4x4::Equals>("Equals"),
    ScriptApiRow::Method<&Matrix4x4::GetHashCode>("GetHashCode"),
    ScriptApiRow::Method<static_cast<ScriptingStringPtr (Matrix4x4::*)() const>(&Matrix4x4::ToString)>("ToString"),
};

} // namespace VelkoEngine
