#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"

// System.Collections.Generic.Dictionary`2 of the runtime's class library:
// keys and values as objects (values boxed), keys matched as the runtime's
// maps match them (strings by text, boxed values by value), enumerated in
// the order first added.
namespace VelkoScript::Lang
{
// System.Collections.Generic.KeyValuePair`2: one key and its value.
struct KeyValuePair
{
    Trellis::ScriptObject* Key = nullptr;
    Trellis::ScriptObject* Value = nullptr;

    Trellis::ScriptObject* GetKey() const { return Key; }
    Trellis::ScriptObject* GetValue() const { return Value; }
};

struct Dictionary : Trellis::ScriptKeyedTable
{
    static Dictionary* New(int32_t capacity = 0);

    void Construct();
    // A negative capacity raises the out-of-range error naming "capacity".
    void ConstructWithCapacity(int32_t capacity);
    int32_t Count() const { return _count; }
    // A null key raises the null-argument error naming "key" in every
    // operation; Add of a key already there the argument error.
    void Add(Trellis::ScriptObject* key, Trellis::ScriptObject* value);
    bool Remove(Trellis::ScriptObject* key);
    bool TryGetValue(Trellis::ScriptObject* key, Trellis::ScriptObject*& value) const;
    bool ContainsKey(Trellis::ScriptObject* key) const;
    // A missing key raises System.Collections.Generic.KeyNotFoundException.
    Trellis::ScriptObject* Item(Trellis::ScriptObject* key) const;
    // Adds the pair or replaces the value, keeping the key's place.
    void SetItem(Trellis::ScriptObject* key, Trellis::ScriptObject* value);
    void Clear();
    // Copies in enumeration order.
    Trellis::ScriptArrayOf<Trellis::ScriptObject*>* Keys() const;
    Trellis::ScriptArrayOf<Trellis::ScriptObject*>* Values() const;
};

[[noreturn]] void RaiseKeyNotFound();

void LinkDictionaryClasses();
} // namespace VelkoScript::Lang
