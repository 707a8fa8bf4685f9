/*
 * Declares the script classes used by the scripting tests: overloads across a base and a derived
 * class, an enum field, a list field and a constructor that throws.
 */
#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

namespace ScriptingTests
{
struct Parent : Trellis::ScriptObject
{
    void Run(int32_t value);
    static void RunStatic();
    void Fail();
    bool IsPositive(int32_t value);
    Trellis::ScriptObject* Nothing();
    int32_t Count(int32_t value);
    float Sum(float a, int32_t b);
    void Generic() {}
    void Only() {}
    static int s_Calls;
};

struct Child : Parent
{
    void Run(int32_t a, int32_t b);
    void Generic() {}
};

struct Component : ScriptingObjectWrapper
{
    bool m_Enabled;
};

// Its 64-bit base is wider than the usual int, so Settings::m_Mode takes eight bytes.
enum class Mode : int64_t
{
    Off,
    On,
};

struct Settings : Trellis::ScriptObject
{
    Mode m_Mode;
    Trellis::ScriptListOf<float>* m_Weights;
};

struct FailingConstructor : Trellis::ScriptObject
{
    FailingConstructor();
};
} // namespace ScriptingTests
