#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <set>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"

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

// One row per call and one distinct function per row. `sameClass` names the
// one class every table registers; null asks for engine classes in
// case-insensitive class order instead.
inline void ExpectOneRowPerCall(const InternalCallTable* tables, int count, std::size_t expectedCount, const char* sameClass = nullptr)
{
    std::size_t rows = 0;
    std::set<const void*> functions;
    for (int t = 0; t < count; ++t)
    {
        const InternalCallTable& table = tables[t];
        if (sameClass != nullptr)
        {
            EXPECT_STREQ(table.managedClassName, sameClass);
        }
        else
        {
            EXPECT_EQ(std::strncmp(table.managedClassName, "VelkoEngine.", 12), 0) << table.managedClassName;
            if (t > 0)
            {
                EXPECT_LT(StrICmp(tables[t - 1].managedClassName, table.managedClassName), 0) << table.managedClassName;
            }
        }
        for (int i = 0; i < table.count; ++i)
        {
            ASSERT_NE(table.entries[i].function, nullptr) << InternalCallName(table, table.entries[i]);
            ASSERT_NE(table.entries[i].type, nullptr) << InternalCallName(table, table.entries[i]);
            functions.insert(table.entries[i].function);
            ++rows;
        }
    }
    EXPECT_EQ(rows, expectedCount);
    EXPECT_EQ(functions.size(), rows);
}

// The function registered under a signature, called as the script side
// calls it.
template <class Function> Function RegisteredCall(const char* signature)
{
    return reinterpret_cast<Function>(const_cast<void*>(Trellis::LookupInternalCall(signature)));
}

// A signature the script side spells and the generated row it resolves to:
// the row of that name in the table of the signature's class.
struct ExpectedGeneratedCall
{
    const char* signature;
    const char* row;
};

template <std::size_t N>
void ExpectEverySignatureResolvesToItsRow(const InternalCallTable* tables, int count, const ExpectedGeneratedCall (&calls)[N])
{
    for (const ExpectedGeneratedCall& e : calls)
    {
        const InternalCallEntry* row = nullptr;
        for (int t = 0; t < count; ++t)
        {
            const std::size_t length = std::strlen(tables[t].managedClassName);
            if (std::strncmp(e.signature, tables[t].managedClassName, length) != 0 || std::strncmp(e.signature + length, "::", 2) != 0)
                continue;
            for (int i = 0; i < tables[t].count; ++i)
            {
                if (std::strcmp(tables[t].entries[i].method, e.row) == 0)
                    row = &tables[t].entries[i];
            }
        }
        ASSERT_NE(row, nullptr) << e.signature;
        EXPECT_EQ(Trellis::LookupInternalCall(e.signature), row->function) << e.signature;
    }
}

// A call as the script side makes it: the row of that name and of the type
// the script side expects in the class's table.
template <class Function>
Function RegisteredInternalCall(const InternalCallTable* tables, int count, const char* managedClass, const char* method)
{
    for (int t = 0; t < count; ++t)
    {
        if (std::strcmp(tables[t].managedClassName, managedClass) != 0)
            continue;
        for (int i = 0; i < tables[t].count; ++i)
        {
            const InternalCallEntry& entry = tables[t].entries[i];
            if (std::strcmp(entry.method, method) == 0 && entry.type == Trellis::InternalCallTypeOf<Function>())
                return reinterpret_cast<Function>(const_cast<void*>(entry.function));
        }
    }
    ADD_FAILURE() << "no internal call " << managedClass << "::" << method << " of the expected type";
    return nullptr;
}
