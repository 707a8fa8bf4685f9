/*
 * Tests the table that maps internal call names to native functions. AddInternalCall fills it,
 * LookupInternalCall returns an address, and FindInternalCall also returns the identity of the
 * function's exact type. Entries stay after a test ends, so each test registers names that the
 * others do not use.
 */
#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRuntime.h"

namespace TrellisInternalCallTestsFile
{
using namespace Trellis;

namespace
{
// These functions are never called; only their addresses count. Each returns a different number,
// so their bodies differ and a linker that merges equal code cannot give two of them one address.
int First()
{
    return 1;
}
int Second()
{
    return 2;
}
int Position()
{
    return 3;
}
} // namespace

TEST(TrellisInternalCall, LookupTriesTheFullNameThenThePartBeforeTheParameters)
{
    AddInternalCall("TrellisTest.Time::get_deltaTime", &First);
    AddInternalCall("TrellisTest.Transform::INTERNAL_get_position", &Position);
    AddInternalCall("TrellisTest.Overload::Call(System.Int32)", &Second);

    // "get_deltaTime()" is not stored, so the part before "(" is tried and found.
    // "Call(System.Single)" is cut to "Call", which is not stored either, so it cannot land on the
    // Int32 overload. Stored names are not cut, hence plain "Call" finds nothing.
    struct Case
    {
        const char* name;
        const void* expected;
    } cases[] = {
        {"TrellisTest.Time::get_deltaTime", reinterpret_cast<const void*>(&First)},
        {"TrellisTest.Time::get_deltaTime()", reinterpret_cast<const void*>(&First)},
        {"TrellisTest.Transform::INTERNAL_get_position(TrellisTest.Vector3&)", reinterpret_cast<const void*>(&Position)},
        {"TrellisTest.Overload::Call(System.Int32)", reinterpret_cast<const void*>(&Second)},
        {"TrellisTest.Overload::Call(System.Single)", nullptr},
        {"TrellisTest.Overload::Call", nullptr},
        {"TrellisTest.Time::get_time", nullptr},
        {"TrellisTest.Time::get_time()", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupInternalCall(c.name), c.expected) << (c.name != nullptr ? c.name : "(null)");
}

TEST(TrellisInternalCall, ALaterAddReplacesTheFunction)
{
    AddInternalCall("TrellisTest.Replace::Me", &First);
    AddInternalCall("TrellisTest.Replace::Me", &Second);
    EXPECT_EQ(LookupInternalCall("TrellisTest.Replace::Me()"), reinterpret_cast<const void*>(&Second));
}

namespace
{
// Takes no parameters, like First, so the return type alone separates the two identities.
float Fraction()
{
    return 0.5f;
}

// Two types of one layout: their identities must stay apart though the
// compiler sees equal code for both.
struct Rotation
{
    float x, y, z, w;
};
struct Plane4
{
    float x, y, z, w;
};
Rotation InvertRotation(const Rotation& r)
{
    return {-r.x, -r.y, -r.z, r.w};
}
Plane4 InvertPlane(const Plane4& p)
{
    return {-p.x, -p.y, -p.z, p.w};
}
} // namespace

TEST(TrellisInternalCall, TheTableKeepsTheExactTypeOfEachFunction)
{
    AddInternalCall("TrellisTest.Typed::Whole", &First);
    AddInternalCall("TrellisTest.Typed::Fraction", &Fraction);
    // The "()" makes this lookup use the shortened name, which must bring the type along too.
    const InternalCallFound whole = FindInternalCall("TrellisTest.Typed::Whole()");
    const InternalCallFound fraction = FindInternalCall("TrellisTest.Typed::Fraction()");
    EXPECT_EQ(whole.type, InternalCallTypeOf<int (*)()>());
    EXPECT_EQ(fraction.type, InternalCallTypeOf<float (*)()>());
    EXPECT_NE(whole.type, fraction.type);
    EXPECT_EQ(InternalCallTypeName(whole.type), "int (*)()");
    EXPECT_EQ(InternalCallTypeName(InternalCallTypeOf<void (*)(const float&, int*)>()), "void (*)(const float&, int*)");
    // An unknown name gives a null type.
    EXPECT_EQ(FindInternalCall("TrellisTest.Typed::Missing").type, nullptr);

    AddInternalCall("TrellisTest.Rotation::Inverse", &InvertRotation);
    AddInternalCall("TrellisTest.Plane::Inverse", &InvertPlane);
    const InternalCallFound rotation = FindInternalCall("TrellisTest.Rotation::Inverse");
    const InternalCallFound plane = FindInternalCall("TrellisTest.Plane::Inverse");
    EXPECT_NE(rotation.type, plane.type);
    // The text holds the full namespace path, so renaming a namespace here changes it;
    // "{anonymous}" is how GCC prints an unnamed one.
    EXPECT_EQ(InternalCallTypeName(rotation.type),
              "TrellisInternalCallTestsFile::{anonymous}::Rotation (*)(const TrellisInternalCallTestsFile::{anonymous}::Rotation&)");
}
} // namespace TrellisInternalCallTestsFile
