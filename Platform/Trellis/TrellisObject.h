#pragma once

#include <cstddef>
#include <cstdint>

// Memory layout of script objects. These layouts are relied on by engine code
// (wrappers, serialization), so they are part of the runtime's contract.
namespace Trellis
{
class ScriptClass;

// The 16-byte header every script object starts with. Script classes derive
// from it (directly or through other script classes); value types do not.
// Script classes must not be polymorphic: a vtable pointer would displace the
// header.
struct ScriptObject
{
    ScriptClass* m_Class;
    // Reserved for the runtime (monitor word); always 0 today.
    uintptr_t m_Reserved;
};
static_assert(sizeof(ScriptObject) == 16, "the object header is 16 bytes");

constexpr size_t kObjectHeaderSize = 16;
// Elements of an array begin this many bytes after its start.
constexpr size_t kArrayHeaderSize = 32;

// UTF-16 text: the unit count, then the units and a terminating 0 unit.
struct ScriptString : ScriptObject
{
    int32_t m_Length;
    char16_t m_Chars[1];
};
constexpr size_t kStringCharsOffset = 20;

// One-dimensional, zero-based array. The element type is the array class's
// element class; references are 8-byte elements.
struct ScriptArray : ScriptObject
{
    void* m_Bounds;
    uintptr_t m_Length;
};

[[noreturn]] void RaiseIndexOutOfRange();

// A typed view used in C++ script fields and signatures: `ScriptArrayOf<float>*`
// or `ScriptArrayOf<ScriptString*>*`. Same layout as ScriptArray.
template <class T> struct ScriptArrayOf : ScriptArray
{
    T* Data() { return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + kArrayHeaderSize); }
    const T* Data() const { return reinterpret_cast<const T*>(reinterpret_cast<const char*>(this) + kArrayHeaderSize); }
    size_t Length() const { return static_cast<size_t>(m_Length); }
    // Bounds-checked: an index past the end raises System.IndexOutOfRangeException.
    T& At(size_t index)
    {
        if (index >= m_Length)
            RaiseIndexOutOfRange();
        return Data()[index];
    }
};

// System.Collections.Generic.List`1: the backing array is the second declared
// field (after the static "DefaultCapacity").
struct ScriptList : ScriptObject
{
    ScriptArray* _items;
    int32_t _size;
    int32_t _version;
};

template <class T> struct ScriptListOf : ScriptList
{
};

// System.Collections.Stack: objects, last in first out; the backing array
// holds the bottom first.
struct ScriptStack : ScriptObject
{
    ScriptArray* _array;
    int32_t _size;
    int32_t _version;

    // The constructor: an empty stack.
    void Construct();
    int32_t Count() const;
    void Push(ScriptObject* obj);
    // An empty stack raises InvalidOperationException "Stack empty.".
    ScriptObject* Pop();
    ScriptObject* Peek() const;
    void Clear();
};

// System.Collections.ArrayList: objects in the order they were added.
struct ScriptArrayList : ScriptObject
{
    ScriptArray* _items;
    int32_t _size;
    int32_t _version;

    void Construct();
    int32_t Count() const;
    // The index the value went to.
    int32_t Add(ScriptObject* value);
    // An index outside 0 to count - 1 raises System.IndexOutOfRangeException.
    ScriptObject* Item(int32_t index) const;
};

// How the runtime's maps match keys: the same object; strings of equal
// text; boxed values of one class with equal bytes (so a boxed 65 finds
// another boxed 65). The hash agrees with that equality.
bool KeysEqual(const ScriptObject* a, const ScriptObject* b);
int32_t KeyHash(const ScriptObject* key);

// What the runtime's maps share: the pairs in the order first added, found
// through slots chosen by the key's hash. Removing a pair keeps the order of
// the others. A zeroed (never constructed) table reads as empty.
struct ScriptKeyedTable : ScriptObject
{
    ScriptArray* _keys;
    ScriptArray* _values;
    int32_t _count;
    int32_t _version;
    // Int32 slots, a power of two long, at most half full: 0 is empty,
    // otherwise the pair's index plus one.
    ScriptArray* _buckets;

    // Empty, with room for `capacity` pairs before growing.
    void ConstructTable(int32_t capacity);
    // The pair's index, -1 when the key is not there.
    int32_t IndexOfKey(const ScriptObject* key) const;
    // Adds a pair for a key not yet there.
    void Append(ScriptObject* key, ScriptObject* value);
    void SetValueAt(int32_t index, ScriptObject* value);
    void RemoveAt(int32_t index);
    void ClearTable();
    // The pair at `index` in the order added (0 to count - 1); outside it
    // raises System.IndexOutOfRangeException.
    ScriptObject* KeyAt(int32_t index) const;
    ScriptObject* ValueAt(int32_t index) const;

private:
    void Rehash(int32_t capacity);
};

// System.Collections.Hashtable: key and value pairs in the order they were
// added, keys matched as KeysEqual says.
struct ScriptHashtable : ScriptKeyedTable
{
    void Construct();
    // A negative capacity raises System.ArgumentOutOfRangeException.
    void ConstructWithCapacity(int32_t capacity);
    int32_t Count() const;
    // A null key raises ArgumentException "Key cannot be null.", one already
    // present "Item has already been added.".
    void Add(ScriptObject* key, ScriptObject* value);
    bool ContainsKey(ScriptObject* key) const;
    // Null for a key that is not there.
    ScriptObject* Item(ScriptObject* key) const;
    // Adds the pair or replaces the value of a key already there; a null
    // key raises ArgumentException "Key cannot be null.".
    void SetItem(ScriptObject* key, ScriptObject* value);
};

// System.Exception and every exception class of the runtime.
struct ScriptExceptionObject : ScriptObject
{
    ScriptString* _message;
    ScriptExceptionObject* _innerException;
    ScriptString* _stackTraceString;
};

// The reflection type object (System.RuntimeType) of one class.
struct ScriptSystemType : ScriptObject
{
    ScriptClass* m_NativeClass;
};

// System.Void, the return type of methods without a result.
struct ScriptVoid
{
};

inline size_t ScriptArrayLength(const ScriptArray* array)
{
    return array != nullptr ? static_cast<size_t>(array->m_Length) : 0;
}

inline void* ScriptArrayData(ScriptArray* array)
{
    return reinterpret_cast<char*>(array) + kArrayHeaderSize;
}
} // namespace Trellis
