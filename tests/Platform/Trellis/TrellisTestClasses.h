/*
 * Declares the C++ side of the test classes, whose memory layout is what the registered fields
 * refer to. Structs derived from ScriptObject are reference types with an object header, while
 * Vector, Holder and Color are plain values.
 */
#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"

// Script classes of the test image "TrellisTests".
namespace TrellisTests
{
using Trellis::ScriptArrayOf;
using Trellis::ScriptListOf;
using Trellis::ScriptObject;
using Trellis::ScriptString;

struct Vector
{
    float x, y, z;
};

struct Holder
{
    int32_t id;
    ScriptObject* target;
};

enum class Color : int32_t
{
    // Zero names no colour, so a freshly zeroed m_Color matches neither value.
    Red = 1,
    Green = 2,
};

struct SerializeMe : ScriptObject
{
};

struct IGreeter : ScriptObject
{
};

struct Base : ScriptObject
{
    int32_t m_Count;
    ScriptString* m_Name;

    int32_t Add(int32_t a, int32_t b) { return a + b + m_Count; }
    ScriptString* Greet(ScriptString* who);
    static int32_t Twice(int32_t value) { return value * 2; }
    void Fail(ScriptString* message);
    void ReadOutOfRange(int32_t index);
    void SetOut(int32_t& out, ScriptString*& text);
    float Scale(float factor) const { return factor * static_cast<float>(m_Count); }
};

struct Derived : Base
{
    Vector m_Position;
    ScriptArrayOf<int32_t>* m_Values;
    Color m_Color;
    Base* m_Other;
    Holder m_Holder;
    ScriptArrayOf<Base*>* m_Children;
    ScriptListOf<float>* m_Weights;
    // The only member with an initialiser, so 7 shows that the constructor ran and 0 that it did
    // not.
    int32_t m_Constructed = 7;

    ScriptString* Greet(ScriptString* who);
    static Base* s_Root;
};

struct Abstract : ScriptObject
{
};

struct ThrowingConstructor : ScriptObject
{
    ThrowingConstructor();
};

Trellis::ScriptClass* GetVectorClass();
} // namespace TrellisTests
