/*
 * Registers native functions under managed method names and compares the addresses that lookups
 * return, without calling any of the functions. Neither test removes what it added, so the two use
 * different names and don't depend on which runs first.
 */
#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisRuntime.h"

using namespace Trellis;

namespace
{
// The three bodies return different numbers, so a linker that folds identical functions can't give
// two of them one address.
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
    AddInternalCall("TrellisTest.Time::get_deltaTime", reinterpret_cast<const void*>(&First));
    AddInternalCall("TrellisTest.Transform::INTERNAL_get_position", reinterpret_cast<const void*>(&Position));
    // Registered with its parameters, so only the exact text finds it: the System.Single form is
    // cut to "TrellisTest.Overload::Call", which was never added, and gives null.
    AddInternalCall("TrellisTest.Overload::Call(System.Int32)", reinterpret_cast<const void*>(&Second));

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
    AddInternalCall("TrellisTest.Replace::Me", reinterpret_cast<const void*>(&First));
    AddInternalCall("TrellisTest.Replace::Me", reinterpret_cast<const void*>(&Second));
    // The parentheses send this lookup through the shortened name.
    EXPECT_EQ(LookupInternalCall("TrellisTest.Replace::Me()"), reinterpret_cast<const void*>(&Second));
}
