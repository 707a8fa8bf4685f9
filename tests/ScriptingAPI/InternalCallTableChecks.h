#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

// Shared checks of an area's internal-call table: each signature the script
// side spells resolves to its engine function, and the registration list has
// one distinct function per class entry.
struct ExpectedInternalCall
{
    const char* signature;
    const void* function;
};

template <class Function> const void* InternalCallFunctionAddress(Function function)
{
    return reinterpret_cast<const void*>(function);
}

template <std::size_t N> void ExpectEverySignatureResolves(const ExpectedInternalCall (&calls)[N])
{
    for (const ExpectedInternalCall& e : calls)
        EXPECT_EQ(Trellis::LookupInternalCall(e.signature), e.function) << e.signature;
}

// `sameClass` names the one class every entry registers; null asks for
// engine classes in case-insensitive class order instead.
inline void ExpectOneRegistrationPerCall(const InternalCallRegistration* list, int count, std::size_t expectedCount,
                                         const char* sameClass = nullptr)
{
    EXPECT_EQ(static_cast<std::size_t>(count), expectedCount);
    std::set<void (*)()> functions;
    for (int i = 0; i < count; ++i)
    {
        ASSERT_NE(list[i].registerCalls, nullptr);
        functions.insert(list[i].registerCalls);
        if (sameClass != nullptr)
        {
            EXPECT_STREQ(list[i].managedClassName, sameClass);
            continue;
        }
        EXPECT_EQ(std::strncmp(list[i].managedClassName, "VelkoEngine.", 12), 0) << list[i].managedClassName;
        if (i > 0)
        {
            EXPECT_LE(StrICmp(list[i - 1].managedClassName, list[i].managedClassName), 0) << list[i].managedClassName;
        }
    }
    EXPECT_EQ(functions.size(), static_cast<std::size_t>(count));
}
