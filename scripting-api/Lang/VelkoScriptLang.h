#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"

// The library of the VelkoScript language (image and namespace
// "VelkoScript.Lang"): the growing dynamic array, the operators the language
// needs, and its global number parsers.
namespace VelkoScript::Lang
{
// Elements are objects in index order, null allowed, kept in an inner list
// (the runtime's List`1 of System.Object). Setting an element past the end
// grows the array, padding with nulls; it never shrinks that way.
struct Array : Trellis::ScriptObject
{
    Trellis::ScriptList* list;

    Array();
    static Array* New();
    // A string becomes one element; another enumerable (runtime array, list,
    // Array) contributes its elements in order.
    static Array* NewFromCollection(Trellis::ScriptObject* collection);
    // The variable-argument form: one enumerable item contributes its
    // elements (a string its characters); else the items themselves. Null
    // raises the null-reference error.
    static Array* NewFromItems(Trellis::ScriptArrayOf<Trellis::ScriptObject*>* items);

    void Add(Trellis::ScriptObject* value);
    // Appends `value`, then each of `items`; returns the new count.
    int32_t Add(Trellis::ScriptObject* value, Trellis::ScriptArrayOf<Trellis::ScriptObject*>* items);
    int32_t AddImpl(Trellis::ScriptObject* value, Trellis::ScriptArrayOf<Trellis::ScriptObject*>* items);
    void AddRange(Trellis::ScriptObject* collection);
    int32_t push(Trellis::ScriptObject* value);
    int32_t length() const;
    Trellis::ScriptObject* Item(int32_t index) const;
    void set_Item(int32_t index, Trellis::ScriptObject* value);
    void EnsureCapacity(int32_t capacity);
    // An array type gives ToBuiltin of its element type; any other type the
    // Array itself.
    Trellis::ScriptObject* Coerce(Trellis::ScriptObject* toType);
    // A runtime array of the type's class holding the elements in order; an
    // element that does not fit raises the invalid-cast error.
    Trellis::ScriptArray* ToBuiltin(Trellis::ScriptObject* type);
    Trellis::ScriptString* ToString() const;
    Trellis::ScriptString* Join(Trellis::ScriptString* seperator) const;
    Trellis::ScriptString* join(Trellis::ScriptString* seperator) const;
    void OnValidate(Trellis::ScriptObject*);
};

struct Extensions
{
    // True unless `rhs` is exactly the one character `lhs`; null raises the
    // null-reference error.
    static bool op_Inequality(char16_t lhs, Trellis::ScriptString* rhs);
    static int32_t length(Trellis::ScriptArray* a);
};

struct VelkoBuiltins
{
    // The runtime's 32-bit integer and float parsing: surrounding white
    // space, a sign; text that is no number raises the format error, a
    // number out of range the overflow error, null the null-argument error.
    static int32_t parseInt(Trellis::ScriptString* value);
    static float parseFloat(Trellis::ScriptString* value);
};

void LinkLanguageClasses();
} // namespace VelkoScript::Lang
