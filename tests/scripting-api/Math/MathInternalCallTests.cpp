/*
 * Checks the native functions that the script math types call by signature text, and the
 * registration of those types with the scripting runtime. One list of expected signatures drives
 * the table checks, both before and after registration is repeated. Other tests fetch single
 * functions by name and call them with engine types, which reaches inputs and out-of-range blend
 * factors directly. The rest compares the registered field layouts with fixed names and sizes, and
 * invokes methods found by name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Math/Random.h"
#include "Core/Math/Rotation.h"
#include "scripting-api/Math/Bounds.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Ray.h"
#include "scripting-api/Math/Vector.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace MathInternalCallTestsFile
{

namespace
{
// Each row pairs the full signature text, class and parameter types included, with the bare method
// name. An & marks a parameter passed by reference. The number of rows is compared with the tables
// too, so adding a call means adding a row here.
const ExpectedGeneratedCall kSignatures[] = {
    {"VelkoEngine.Vector3::INTERNAL_CALL_Slerp(VelkoEngine.Vector3&,VelkoEngine.Vector3&,System.Single)", "INTERNAL_CALL_Slerp"},
    {"VelkoEngine.Quaternion::INTERNAL_CALL_LookRotation(VelkoEngine.Vector3&,VelkoEngine.Vector3&)", "INTERNAL_CALL_LookRotation"},
    {"VelkoEngine.Quaternion::INTERNAL_CALL_Slerp(VelkoEngine.Quaternion&,VelkoEngine.Quaternion&,System.Single)", "INTERNAL_CALL_Slerp"},
    {"VelkoEngine.Quaternion::INTERNAL_CALL_Lerp(VelkoEngine.Quaternion&,VelkoEngine.Quaternion&,System.Single)", "INTERNAL_CALL_Lerp"},
    {"VelkoEngine.Quaternion::INTERNAL_CALL_Inverse(VelkoEngine.Quaternion&)", "INTERNAL_CALL_Inverse"},
    {"VelkoEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(VelkoEngine.Quaternion&)", "INTERNAL_CALL_Internal_ToEulerRad"},
    {"VelkoEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(VelkoEngine.Vector3&)", "INTERNAL_CALL_Internal_FromEulerRad"},
    {"VelkoEngine.Matrix4x4::INTERNAL_CALL_Inverse(VelkoEngine.Matrix4x4&)", "INTERNAL_CALL_Inverse"},
    {"VelkoEngine.Matrix4x4::INTERNAL_CALL_Transpose(VelkoEngine.Matrix4x4&)", "INTERNAL_CALL_Transpose"},
    {"VelkoEngine.Matrix4x4::INTERNAL_CALL_Invert(VelkoEngine.Matrix4x4&,VelkoEngine.Matrix4x4&)", "INTERNAL_CALL_Invert"},
    {"VelkoEngine.Matrix4x4::get_isIdentity()", "get_isIdentity"},
    {"VelkoEngine.Matrix4x4::INTERNAL_CALL_TRS(VelkoEngine.Vector3&,VelkoEngine.Quaternion&,VelkoEngine.Vector3&)", "INTERNAL_CALL_TRS"},
    {"VelkoEngine.Matrix4x4::Ortho(System.Single,System.Single,System.Single,System.Single,System.Single,System.Single)", "Ortho"},
    {"VelkoEngine.Matrix4x4::Perspective(System.Single,System.Single,System.Single,System.Single)", "Perspective"},
    {"VelkoEngine.Bounds::INTERNAL_CALL_Internal_Contains(VelkoEngine.Bounds&,VelkoEngine.Vector3&)", "INTERNAL_CALL_Internal_Contains"},
    {"VelkoEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance(VelkoEngine.Bounds&,VelkoEngine.Vector3&)",
     "INTERNAL_CALL_Internal_SqrDistance"},
    {"VelkoEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(VelkoEngine.Ray&,VelkoEngine.Bounds&,System.Single&)",
     "INTERNAL_CALL_Internal_IntersectRay"},
    {"VelkoEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint(VelkoEngine.Bounds&,VelkoEngine.Vector3&)",
     "INTERNAL_CALL_Internal_GetClosestPoint"},
    {"VelkoEngine.Random::RandomRangeInt(System.Int32,System.Int32)", "RandomRangeInt"},
    {"VelkoEngine.Random::Range(System.Single,System.Single)", "Range"},
    {"VelkoEngine.Random::get_value()", "get_value"},
    {"VelkoEngine.Random::get_insideUnitSphere()", "get_insideUnitSphere"},
};

// The engine's side of the calls, as the script side calls them.
#define Q "VelkoEngine.Quaternion::"
// The prefixes rely on the compiler joining adjacent string literals, so the prefix and the method
// name after it form one lookup name. They are undefined after their last use, because such short
// macro names would replace matching identifiers further down.
#define M "VelkoEngine.Matrix4x4::"
#define B "VelkoEngine.Bounds::"
// The lookup is by text, so the compiler cannot compare the function type given here with the
// registered function; the two must be kept in step by hand.
Quaternionf LookRotationCall(const Vector3f& forward, const Vector3f& up)
{
    return RegisteredCall<Quaternionf (*)(const Vector3f&, const Vector3f&)>(Q "INTERNAL_CALL_LookRotation")(forward, up);
}
// The caller passes the full name, which lets Slerp and Lerp share this helper since their
// parameters are the same.
Quaternionf BlendCall(const char* name, const Quaternionf& a, const Quaternionf& b, float t)
{
    return RegisteredCall<Quaternionf (*)(const Quaternionf&, const Quaternionf&, float)>(name)(a, b, t);
}
} // namespace

TEST(ScriptMathInternalCalls, EverySignatureResolves)
{
    int count = 0;
    const InternalCallTable* tables = GetMathInternalCallTables(count);
    ExpectEverySignatureResolvesToItsRow(tables, count, kSignatures);
}

TEST(ScriptMathInternalCalls, OneRegistrationFunctionPerCallInClassOrder)
{
    int count = 0;
    const InternalCallTable* tables = GetMathInternalCallTables(count);
    // Taking the expected number from the signature list catches a call that was added to the
    // tables but not listed above.
    ExpectOneRowPerCall(tables, count, std::size(kSignatures));

    // Running them again registers the same functions: the table resolves as before.
    RegisterMathInternalCalls();
    ExpectEverySignatureResolvesToItsRow(tables, count, kSignatures);
}

TEST(ScriptMathInternalCalls, ValueTypesAreRegisteredWithTheirFieldsInLayoutOrder)
{
    struct Case
    {
        const char* nameSpace;
        const char* name;
        // The expected instance fields in memory order, starting from the first. Matrix4x4 runs
        // column by column, and SphericalHarmonicsL2 names only its first three, since further
        // fields are allowed.
        std::vector<std::string> fields;
        // Bytes taken by the value alone: 16 floats make 64 for the matrix, 27 make 108 for the
        // harmonics, and four single bytes make Color32 just 4.
        int valueSize;
    } cases[] = {
        {"VelkoEngine", "Vector2", {"x", "y"}, 8},
        {"VelkoEngine", "Vector3", {"x", "y", "z"}, 12},
        {"VelkoEngine", "Vector4", {"x", "y", "z", "w"}, 16},
        {"VelkoEngine", "Quaternion", {"x", "y", "z", "w"}, 16},
        {"VelkoEngine",
         "Matrix4x4",
         {"m00", "m10", "m20", "m30", "m01", "m11", "m21", "m31", "m02", "m12", "m22", "m32", "m03", "m13", "m23", "m33"},
         64},
        {"VelkoEngine", "Rect", {"m_XMin", "m_YMin", "m_Width", "m_Height"}, 16},
        {"VelkoEngine", "Bounds", {"m_Center", "m_Extents"}, 24},
        {"VelkoEngine", "Ray", {"m_Origin", "m_Direction"}, 24},
        {"VelkoEngine", "Plane", {"m_Normal", "m_Distance"}, 16},
        {"VelkoEngine", "Color", {"r", "g", "b", "a"}, 16},
        {"VelkoEngine", "Color32", {"r", "g", "b", "a"}, 4},
        {"VelkoEngine.Rendering", "SphericalHarmonicsL2", {"shr0", "shr1", "shr2"}, 108},
    };
    for (const Case& c : cases)
    {
        ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", c.nameSpace, c.name);
        ASSERT_NE(klass, nullptr) << c.name;
        EXPECT_TRUE(ScriptingClassIsValueType(klass)) << c.name;
        // The reported size includes a 16-byte object header before the value, so Vector3 gives 16
        // + 12 = 28.
        EXPECT_EQ(ScriptingClassGetInstanceSize(klass), 16 + c.valueSize) << c.name;
        std::vector<ScriptingFieldPtr> fields;
        ScriptingClassGetFields(klass, fields);
        // Field offsets count the header as well, so the first instance field cannot start before
        // 16.
        int offset = 16;
        size_t found = 0;
        for (ScriptingFieldPtr field : fields)
        {
            // Static fields are not part of an instance, and counting them would shift the name
            // comparison.
            if (ScriptingFieldGetFlags(field) & Trellis::kFieldAttrStatic)
                continue;
            if (found < c.fields.size())
            {
                EXPECT_EQ(ScriptingFieldGetName(field), c.fields[found]) << c.name;
            }
            // Each offset must be no lower than the one before it, which checks the order of the
            // fields listed and of those beyond them.
            EXPECT_GE(ScriptingFieldGetOffset(field), offset) << c.name;
            offset = ScriptingFieldGetOffset(field);
            ++found;
        }
        // Without this, a class that registered too few fields would pass, because the loop
        // compares only the fields it finds.
        EXPECT_GE(found, c.fields.size()) << c.name;
    }
}

// The engine side of the calls, for inputs the script types do not reach.
TEST(ScriptMathInternalCalls, EngineSideEdgeCases)
{
    // Forward along up: the turn of (0, 0, 1) onto it, a quarter turn about x.
    Quaternionf q = LookRotationCall(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f));
    // A quaternion stores the sine and cosine of half the angle, and for a quarter turn both are
    // 0.7071068. The minus sign is the direction that carries +z to +y.
    EXPECT_NEAR(q.x, -0.7071068f, 1e-6f);
    EXPECT_NEAR(q.w, 0.7071068f, 1e-6f);
    // A custom up vector.
    Quaternionf sideways = LookRotationCall(Vector3f(0.0f, 0.0f, 1.0f), Vector3f(1.0f, 0.0f, 0.0f));
    Matrix3x3f m;
    QuaternionToMatrix3x3(sideways, m);
    // Column 1 is where the rotation sends the y axis, and it should match the custom up vector,
    // the x axis.
    EXPECT_NEAR(m.GetColumn(1).x, 1.0f, 1e-6f);

    // A quaternion of length zero has no rotation to read out; the result must be zero angles and
    // not NaN.
    EXPECT_EQ(RegisteredCall<Vector3f (*)(const Quaternionf&)>(Q "INTERNAL_CALL_Internal_ToEulerRad")(Quaternionf(0.0f, 0.0f, 0.0f, 0.0f)),
              Vector3f(0.0f, 0.0f, 0.0f));
    Quaternionf inverse =
        RegisteredCall<Quaternionf (*)(const Quaternionf&)>(Q "INTERNAL_CALL_Inverse")(Quaternionf(1.0f, 2.0f, 3.0f, 4.0f));
    // The result is the plain conjugate, not divided by the squared length, which is 30 for this
    // input.
    EXPECT_EQ(inverse, Quaternionf(-1.0f, -2.0f, -3.0f, 4.0f));

    Quaternionf a = EulerToQuaternion(Vector3f(0.1f, 0.2f, 0.3f));
    // A factor of 2 must give the same result as 1, so the native function clamps it itself.
    EXPECT_EQ(BlendCall(Q "INTERNAL_CALL_Slerp", Quaternionf::identity, a, 2.0f),
              BlendCall(Q "INTERNAL_CALL_Slerp", Quaternionf::identity, a, 1.0f));
    // Both a and -a describe the same rotation. Averaging them as they stand would give zero, so
    // the blend has to flip one of them first, and the midpoint is then a itself.
    EXPECT_TRUE(CompareApproximately(BlendCall(Q "INTERNAL_CALL_Lerp", a, -a, 0.5f), a, 1e-6f));

    // A factor of 5 is clamped to the end point, which keeps its own length of 3 and is not scaled
    // to length 1.
    Vector3f slerpEnd = RegisteredCall<Vector3f (*)(const Vector3f&, const Vector3f&, float)>("VelkoEngine.Vector3::INTERNAL_CALL_Slerp")(
        Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 3.0f, 0.0f), 5.0f);
    EXPECT_TRUE(CompareApproximately(slerpEnd, Vector3f(0.0f, 3.0f, 0.0f), 1e-6f));

    Matrix4x4f nearlyIdentity;
    // The identity test has a tolerance: 0.00001 in one entry still passes.
    nearlyIdentity.Get(0, 3) = 0.00001f;
    EXPECT_TRUE(RegisteredCall<bool (*)(const Matrix4x4f&)>(M "get_isIdentity")(nearlyIdentity));
    Matrix4x4f singular;
    singular.SetZero();
    // A matrix that cannot be inverted gives all zeros.
    Matrix4x4f inverted = RegisteredCall<Matrix4x4f (*)(const Matrix4x4f&)>(M "INTERNAL_CALL_Inverse")(singular);
    for (float v : inverted.m_Data)
        EXPECT_EQ(v, 0.0f);

    // A point exactly on a face.
    typedef bool (*ContainsCall)(const VelkoEngine::Bounds&, const Vector3f&);
    typedef float (*SqrDistanceCall)(const VelkoEngine::Bounds&, const Vector3f&);
    typedef Vector3f (*ClosestPointCall)(const VelkoEngine::Bounds&, const Vector3f&);
    typedef bool (*IntersectRayCall)(const VelkoEngine::Ray&, const VelkoEngine::Bounds&, float&);
    // Centre 0 and size 2 make a box from -1 to 1 on each axis, so x = 1 in onFace lies exactly on
    // its surface.
    const VelkoEngine::Bounds box(VelkoEngine::Vector3(0.0f, 0.0f, 0.0f), VelkoEngine::Vector3(2.0f, 2.0f, 2.0f));
    Vector3f onFace(1.0f, 0.3f, -0.2f);
    EXPECT_TRUE(RegisteredCall<ContainsCall>(B "INTERNAL_CALL_Internal_Contains")(box, onFace));
    EXPECT_EQ(RegisteredCall<SqrDistanceCall>(B "INTERNAL_CALL_Internal_SqrDistance")(box, onFace), 0.0f);
    EXPECT_EQ(RegisteredCall<ClosestPointCall>(B "INTERNAL_CALL_Internal_GetClosestPoint")(box, onFace), onFace);
    EXPECT_EQ(RegisteredCall<ClosestPointCall>(B "INTERNAL_CALL_Internal_GetClosestPoint")(box, Vector3f(3.0f, 0.5f, -4.0f)),
              Vector3f(1.0f, 0.5f, -1.0f));
    // On a miss the native call leaves the caller's variable alone, so 7 survives. Code that needs
    // a defined value after a miss must set it before or after the call.
    float distance = 7.0f;
    const VelkoEngine::Ray away(VelkoEngine::Vector3(5.0f, 5.0f, 5.0f), VelkoEngine::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(RegisteredCall<IntersectRayCall>(B "INTERNAL_CALL_Internal_IntersectRay")(away, box, distance));
    EXPECT_EQ(distance, 7.0f);
    const VelkoEngine::Ray towards(VelkoEngine::Vector3(-5.0f, 0.0f, 0.0f), VelkoEngine::Vector3(1.0f, 0.0f, 0.0f));
    // The ray starts at x = -5 and meets the face at -1, which makes the distance 4.
    EXPECT_TRUE(RegisteredCall<IntersectRayCall>(B "INTERNAL_CALL_Internal_IntersectRay")(towards, box, distance));
    EXPECT_EQ(distance, 4.0f);

    // The out-parameter of Invert reaches the caller.
    VelkoEngine::Matrix4x4 dest;
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 4.0f, 8.0f));
    // The extra parentheses keep the commas between the template's parameter types from being read
    // as separate macro arguments.
    EXPECT_TRUE((RegisteredCall<bool (*)(const Matrix4x4f&, VelkoEngine::Matrix4x4&)>(M "INTERNAL_CALL_Invert")(scale, dest)));
    // Scaling y by 4 inverts to 1 / 4 at m11; the other axes have different factors, so a mixed-up
    // axis would show.
    EXPECT_EQ(dest.m11, 0.25f);
}
#undef Q
#undef M
#undef B

TEST(ScriptMathInternalCalls, RegisteredMembersAreFoundByName)
{
    ScriptingClassPtr klass = FindScriptingClass("VelkoEngine", "VelkoEngine", "Vector3");
    ASSERT_NE(klass, nullptr);
    ScriptingMethodPtr toString = ScriptingClassFindMethod(klass, "ToString", 0);
    ASSERT_NE(toString, nullptr);
    VelkoEngine::Vector3 v(1.0f, 2.0f, 3.0f);
    ScriptingObjectPtr exception = nullptr;
    // The boxed vector is the object the method runs on, and the argument list is null because
    // ToString was looked up with no parameters.
    ScriptingObjectPtr result = Trellis::Invoke(toString, Boxed(v), nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(Text(reinterpret_cast<ScriptingStringPtr>(result)), "(1.0, 2.0, 3.0)");

    ScriptingMethodPtr hash = ScriptingClassFindMethod(klass, "GetHashCode", 0);
    ASSERT_NE(hash, nullptr);
    result = Trellis::Invoke(hash, Boxed(v), nullptr, &exception);
    // The hash comes back boxed, and it must equal the one from calling the C++ method directly.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptingObjectUnbox(result)), v.GetHashCode());
}

} // namespace MathInternalCallTestsFile
