/*
 * Fills the argument block of a script call one argument at a time. Each Add writes a pointer and
 * a type tag at index m_Count and then raises the count, so the three stay in step. Numbers are
 * copied into the block and pointed to, while script objects and caller data are stored as the
 * pointer itself.
 */
#include "Runtime/Simulation/Scripting/ScriptingArguments.h"

#include <cstring>

#include "Platform/Trellis/TrellisRuntime.h"

// Only what a call reads before anything is added: the count and the
// argument pointers (null for a parameter a caller did not fill). The value
// slots are written by each Add.
ScriptingArguments::ScriptingArguments() : m_Arguments(), m_Types(), m_Count(0) {}

void ScriptingArguments::AddBoolean(bool value)
{
    // Widened to 0 or 1 in a 32-bit slot, so code that boxes it must read an int32_t and compare
    // it with zero.
    m_Values[m_Count] = value ? 1 : 0;
    m_Arguments[m_Count] = &m_Values[m_Count];
    m_Types[m_Count] = ARGTYPE_BOOLEAN;
    ++m_Count;
}

void ScriptingArguments::AddInt(int32_t value)
{
    m_Values[m_Count] = value;
    m_Arguments[m_Count] = &m_Values[m_Count];
    m_Types[m_Count] = ARGTYPE_INT;
    ++m_Count;
}

void ScriptingArguments::AddFloat(float value)
{
    // Copies the float's bits unchanged into the integer slot; an assignment would convert 1.5f to
    // 1.
    std::memcpy(&m_Values[m_Count], &value, sizeof(value));
    m_Arguments[m_Count] = &m_Values[m_Count];
    m_Types[m_Count] = ARGTYPE_FLOAT;
    ++m_Count;
}

void ScriptingArguments::AddString(const char* utf8)
{
    m_Arguments[m_Count] = Trellis::NewString(utf8);
    m_Types[m_Count] = ARGTYPE_STRING;
    ++m_Count;
}

void ScriptingArguments::AddStringFromCoreString(const std::string& text)
{
    m_Arguments[m_Count] = Trellis::NewStringLen(text.data(), text.size());
    m_Types[m_Count] = ARGTYPE_STRING;
    ++m_Count;
}

void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    m_Arguments[m_Count] = object;
    m_Types[m_Count] = ARGTYPE_OBJECT;
    ++m_Count;
}

void ScriptingArguments::AddStruct(void* data)
{
    m_Arguments[m_Count] = data;
    m_Types[m_Count] = ARGTYPE_STRUCT;
    ++m_Count;
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    m_Arguments[m_Count] = array;
    m_Types[m_Count] = ARGTYPE_ARRAY;
    ++m_Count;
}

void ScriptingArguments::AddIntPtr(intptr_t value)
{
    m_IntPtrs[m_Count] = value;
    m_Arguments[m_Count] = &m_IntPtrs[m_Count];
    m_Types[m_Count] = ARGTYPE_INTPTR;
    ++m_Count;
}
