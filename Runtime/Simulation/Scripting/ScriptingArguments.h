#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// The argument block of one script call, built on the caller's stack (so the
// collector sees the script objects it holds). At most ten arguments; adding
// more is a caller error.
struct ScriptingArguments
{
    enum
    {
        kMaxArgs = 10
    };
    enum ArgumentType
    {
        ARGTYPE_BOOLEAN = 0,
        ARGTYPE_INT = 1,
        ARGTYPE_FLOAT = 2,
        ARGTYPE_STRING = 3,
        ARGTYPE_OBJECT = 4,
        ARGTYPE_STRUCT = 5,
        ARGTYPE_ARRAY = 6,
        ARGTYPE_INTPTR = 8,
    };

    ScriptingArguments();

    void AddBoolean(bool value);
    void AddInt(int32_t value);
    void AddFloat(float value);
    // A new script string made from the text.
    void AddString(const char* utf8);
    void AddStringFromCoreString(const std::string& text);
    void AddObject(ScriptingObjectPtr object);
    // Value-type data owned by the caller.
    void AddStruct(void* data);
    void AddArray(ScriptingArrayPtr array);
    void AddIntPtr(intptr_t value);

    int GetCount() const { return m_Count; }
    int GetTypeAt(int index) const { return m_Types[index]; }
    void* const* GetArgumentPointers() const { return m_Arguments; }
    void** GetArgumentPointers() { return m_Arguments; }
    void SetCount(int count) { m_Count = count; }

private:
    // 32-bit values and pointer-sized values keep separate slots, so no two
    // arguments share storage.
    int32_t m_Values[kMaxArgs];
    intptr_t m_IntPtrs[kMaxArgs];
    void* m_Arguments[kMaxArgs];
    int32_t m_Types[kMaxArgs];
    int32_t m_Count;
};
