/*
 * Registers the core library's script classes and implements the stack, array list and hashtable
 * among them. Static registration objects, constructed from top to bottom, tie a C++ type to a
 * namespace and name, and their lambdas add parents, fields and methods. The class getters at the
 * end read a class back through the slot of that same C++ type. The collections keep their items
 * in script arrays of System.Object that double when full. The keyed table adds an int32 bucket
 * array whose entries point into its key and value arrays, so code that adds or moves a pair must
 * keep the buckets in step.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisInternal.h"
#include "Platform/Trellis/TrellisRegistration.h"

// The runtime's own class library ("mscorlib"): the classes the engine and the
// scripts rely on by name.
namespace Trellis
{
namespace
{
const char* const kCoreLibrary = "mscorlib";

// The empty tag types add no data. They exist because a class is looked up by C++ type through
// ClassSlot, so two classes registered under one type would share a slot.
struct ValueTypeTag : ScriptObject
{
};
struct EnumTag : ValueTypeTag
{
};
struct SystemTypeTag : ScriptObject
{
};
// The C++ base is ScriptSystemType, not SystemTypeTag, so the C++ types do not show that
// System.Type is the script parent. The registration sets that parent by hand.
struct RuntimeTypeTag : ScriptSystemType
{
};
struct AttributeTag : ScriptObject
{
};
// A struct of its own keeps IntPtr apart from the integer classes: intptr_t is an alias of a plain
// integer type, which on a 64-bit platform can be the very type registered as Int64.
// FinishCoreLibrary gives the class its type code.
struct IntPtrValue
{
    void* m_value;
};
// The exception types below add no members, so they keep the layout of ScriptExceptionObject, and
// the field offsets registered for System.Exception hold for them too. A member added to one of
// them would need a field registration of its own.
struct SystemExceptionObject : ScriptExceptionObject
{
};
struct NullReferenceExceptionObject : SystemExceptionObject
{
};
struct IndexOutOfRangeExceptionObject : SystemExceptionObject
{
};
struct InvalidCastExceptionObject : SystemExceptionObject
{
};
struct ArgumentExceptionObject : SystemExceptionObject
{
};
struct ArithmeticExceptionObject : SystemExceptionObject
{
};
struct OverflowExceptionObject : ArithmeticExceptionObject
{
};
struct SecurityExceptionObject : SystemExceptionObject
{
};
struct InvalidOperationExceptionObject : SystemExceptionObject
{
};
struct NotSupportedExceptionObject : SystemExceptionObject
{
};
struct NotImplementedExceptionObject : SystemExceptionObject
{
};

// Backs the literal field DefaultCapacity of List`1, which is registered by address and so needs
// storage that lasts as long as the class. The growth code in GrownObjectArray does not read it.
int32_t s_ListDefaultCapacity = 4;

template <class T> using Reg = ClassRegistrationOf<T>;

// Objects in one translation unit are constructed in the order they are written. Parents stand
// above their children here, and Object and Int32 above the collections whose lambdas ask for
// arrays of them; keep that order when adding a class.
const Reg<ScriptObject> s_Object(kCoreLibrary, "System", "Object");
const Reg<ValueTypeTag> s_ValueType(kCoreLibrary, "System", "ValueType", [](auto& c) { c.Abstract(); });
const Reg<EnumTag> s_Enum(kCoreLibrary, "System", "Enum",
                          [](auto& c)
                          {
                              c.template Parent<ValueTypeTag>();
                              c.Abstract();
                          });
const Reg<ScriptVoid> s_Void(kCoreLibrary, "System", "Void");
const Reg<bool> s_Boolean(kCoreLibrary, "System", "Boolean");
const Reg<char16_t> s_Char(kCoreLibrary, "System", "Char");
const Reg<int8_t> s_SByte(kCoreLibrary, "System", "SByte");
const Reg<uint8_t> s_Byte(kCoreLibrary, "System", "Byte");
const Reg<int16_t> s_Int16(kCoreLibrary, "System", "Int16");
const Reg<uint16_t> s_UInt16(kCoreLibrary, "System", "UInt16");
const Reg<int32_t> s_Int32(kCoreLibrary, "System", "Int32");
const Reg<uint32_t> s_UInt32(kCoreLibrary, "System", "UInt32");
const Reg<int64_t> s_Int64(kCoreLibrary, "System", "Int64");
const Reg<uint64_t> s_UInt64(kCoreLibrary, "System", "UInt64");
const Reg<float> s_Single(kCoreLibrary, "System", "Single");
const Reg<double> s_Double(kCoreLibrary, "System", "Double");
const Reg<IntPtrValue> s_IntPtr(kCoreLibrary, "System", "IntPtr");
const Reg<ScriptString> s_String(kCoreLibrary, "System", "String", [](auto& c) { c.Sealed(); });
const Reg<ScriptArray> s_Array(kCoreLibrary, "System", "Array", [](auto& c) { c.Abstract(); });
const Reg<SystemTypeTag> s_Type(kCoreLibrary, "System", "Type", [](auto& c) { c.Abstract(); });
// GetSystemTypeClass returns this class, not the abstract System.Type above it.
const Reg<RuntimeTypeTag> s_RuntimeType(kCoreLibrary, "System", "RuntimeType", [](auto& c) { c.SetParent(ClassOf<SystemTypeTag>()); });
const Reg<AttributeTag> s_Attribute(kCoreLibrary, "System", "Attribute", [](auto& c) { c.Abstract(); });
const Reg<ScriptList> s_List(kCoreLibrary, "System.Collections.Generic", "List`1",
                             [](auto& c)
                             {
                                 c.Generic();
                                 c.Serializable();
                                 c.StaticField("DefaultCapacity", &s_ListDefaultCapacity,
                                               kFieldAttrPrivate | kFieldAttrLiteral | kFieldAttrHasDefault);
                                 // AddField takes the script type outright, here System.Object[],
                                 // together with the member's offset. The fields below use Field,
                                 // which gets just the member pointer and the flags.
                                 c.AddField("_items", GetArrayClass(GetSystemObjectClass())->GetType(),
                                            Detail::MemberOffset<ScriptList>(&ScriptList::_items), kFieldAttrPrivate);
                                 c.Field("_size", &ScriptList::_size, kFieldAttrPrivate);
                                 c.Field("_version", &ScriptList::_version, kFieldAttrPrivate);
                             });

const Reg<ScriptExceptionObject> s_Exception(kCoreLibrary, "System", "Exception",
                                             [](auto& c)
                                             {
                                                 c.Serializable();
                                                 // Throws links the script class to the C++ exception
                                                 // type that carries it. Classes below without such a
                                                 // line, such as ArithmeticException, name no C++
                                                 // type of their own.
                                                 c.template Throws<ScriptException>();
                                                 c.Field("_message", &ScriptExceptionObject::_message, kFieldAttrPrivate);
                                                 c.Field("_innerException", &ScriptExceptionObject::_innerException, kFieldAttrPrivate);
                                                 c.Field("_stackTraceString", &ScriptExceptionObject::_stackTraceString, kFieldAttrPrivate);
                                             });
const Reg<SystemExceptionObject> s_SystemException(kCoreLibrary, "System", "SystemException",
                                                   [](auto& c)
                                                   {
                                                       c.template Parent<ScriptExceptionObject>();
                                                       c.Serializable();
                                                   });
const Reg<NullReferenceExceptionObject> s_NullReference(kCoreLibrary, "System", "NullReferenceException",
                                                        [](auto& c)
                                                        {
                                                            c.template Parent<SystemExceptionObject>();
                                                            c.template Throws<NullReferenceException>();
                                                        });
const Reg<IndexOutOfRangeExceptionObject> s_IndexOutOfRange(kCoreLibrary, "System", "IndexOutOfRangeException",
                                                            [](auto& c)
                                                            {
                                                                c.template Parent<SystemExceptionObject>();
                                                                c.template Throws<IndexOutOfRangeException>();
                                                            });
const Reg<InvalidCastExceptionObject> s_InvalidCast(kCoreLibrary, "System", "InvalidCastException",
                                                    [](auto& c)
                                                    {
                                                        c.template Parent<SystemExceptionObject>();
                                                        c.template Throws<InvalidCastException>();
                                                    });
const Reg<ArgumentExceptionObject> s_Argument(kCoreLibrary, "System", "ArgumentException",
                                              [](auto& c)
                                              {
                                                  c.template Parent<SystemExceptionObject>();
                                                  c.template Throws<ArgumentException>();
                                              });
const Reg<ArithmeticExceptionObject> s_Arithmetic(kCoreLibrary, "System", "ArithmeticException",
                                                  [](auto& c) { c.template Parent<SystemExceptionObject>(); });
const Reg<OverflowExceptionObject> s_Overflow(kCoreLibrary, "System", "OverflowException",
                                              [](auto& c)
                                              {
                                                  // The parent is ArithmeticException, not
                                                  // SystemException, so IsSubclassOf holds for both
                                                  // when an overflow is tested against them.
                                                  c.template Parent<ArithmeticExceptionObject>();
                                                  c.template Throws<OverflowException>();
                                              });
const Reg<InvalidOperationExceptionObject> s_InvalidOperation(kCoreLibrary, "System", "InvalidOperationException",
                                                              [](auto& c)
                                                              {
                                                                  c.template Parent<SystemExceptionObject>();
                                                                  c.template Throws<InvalidOperationException>();
                                                              });
const Reg<NotSupportedExceptionObject> s_NotSupported(kCoreLibrary, "System", "NotSupportedException",
                                                      [](auto& c) { c.template Parent<SystemExceptionObject>(); });
const Reg<NotImplementedExceptionObject> s_NotImplemented(kCoreLibrary, "System", "NotImplementedException",
                                                          [](auto& c) { c.template Parent<SystemExceptionObject>(); });
const Reg<ScriptStack> s_Stack(kCoreLibrary, "System.Collections", "Stack",
                               [](auto& c)
                               {
                                   c.Serializable();
                                   c.AddField("_array", GetArrayClass(GetSystemObjectClass())->GetType(),
                                              Detail::MemberOffset<ScriptStack>(&ScriptStack::_array), kFieldAttrPrivate);
                                   c.Field("_size", &ScriptStack::_size, kFieldAttrPrivate);
                                   c.Field("_version", &ScriptStack::_version, kFieldAttrPrivate);
                                   // The methods are registered under the names scripts know, with
                                   // property getters as get_Count and the constructor as .ctor.
                                   // Renaming the C++ method is harmless, but changing the string
                                   // breaks lookups by name.
                                   c.template Method<&ScriptStack::Construct>(".ctor");
                                   c.template Method<&ScriptStack::Count>("get_Count");
                                   c.template Method<&ScriptStack::Push>("Push");
                                   c.template Method<&ScriptStack::Pop>("Pop");
                                   c.template Method<&ScriptStack::Peek>("Peek");
                                   c.template Method<&ScriptStack::Clear>("Clear");
                               });
const Reg<ScriptArrayList> s_ArrayList(kCoreLibrary, "System.Collections", "ArrayList",
                                       [](auto& c)
                                       {
                                           c.Serializable();
                                           c.AddField("_items", GetArrayClass(GetSystemObjectClass())->GetType(),
                                                      Detail::MemberOffset<ScriptArrayList>(&ScriptArrayList::_items), kFieldAttrPrivate);
                                           c.Field("_size", &ScriptArrayList::_size, kFieldAttrPrivate);
                                           c.Field("_version", &ScriptArrayList::_version, kFieldAttrPrivate);
                                           c.template Method<&ScriptArrayList::Construct>(".ctor");
                                           c.template Method<&ScriptArrayList::Count>("get_Count");
                                           c.template Method<&ScriptArrayList::Add>("Add");
                                           c.template Method<&ScriptArrayList::Item>("get_Item");
                                       });
const Reg<ScriptHashtable> s_Hashtable(kCoreLibrary, "System.Collections", "Hashtable",
                                       [](auto& c)
                                       {
                                           c.Serializable();
                                           c.AddField("_keys", GetArrayClass(GetSystemObjectClass())->GetType(),
                                                      Detail::MemberOffset<ScriptHashtable>(&ScriptHashtable::_keys), kFieldAttrPrivate);
                                           c.AddField("_values", GetArrayClass(GetSystemObjectClass())->GetType(),
                                                      Detail::MemberOffset<ScriptHashtable>(&ScriptHashtable::_values), kFieldAttrPrivate);
                                           c.Field("_count", &ScriptHashtable::_count, kFieldAttrPrivate);
                                           c.Field("_version", &ScriptHashtable::_version, kFieldAttrPrivate);
                                           // The buckets are System.Int32[], unlike the object
                                           // arrays beside them: they hold numbers, not object
                                           // pointers.
                                           c.AddField("_buckets", GetArrayClass(ClassOf<int32_t>())->GetType(),
                                                      Detail::MemberOffset<ScriptHashtable>(&ScriptHashtable::_buckets), kFieldAttrPrivate);
                                           // Both constructors are called .ctor and differ by
                                           // parameter count, 0 here and 1 for the capacity form,
                                           // so FindOwnMethod must be given the count to tell them
                                           // apart. With -1 it yields the first one.
                                           c.template Method<&ScriptHashtable::Construct>(".ctor");
                                           c.template Method<&ScriptHashtable::ConstructWithCapacity>(".ctor");
                                           c.template Method<&ScriptHashtable::SetItem>("set_Item");
                                           c.template Method<&ScriptHashtable::Count>("get_Count");
                                           c.template Method<&ScriptHashtable::Add>("Add");
                                           c.template Method<&ScriptHashtable::ContainsKey>("ContainsKey");
                                           c.template Method<&ScriptHashtable::Item>("get_Item");
                                       });
const Reg<SecurityExceptionObject> s_Security(kCoreLibrary, "System.Security", "SecurityException",
                                              [](auto& c) { c.template Parent<SystemExceptionObject>(); });
} // namespace

namespace
{
// The object array with room for one more after `size` slots: itself, or a
// copy twice as long (10 at first).
ScriptArray* GrownObjectArray(ScriptArray* array, int32_t size)
{
    // A null array counts as capacity 0, so a collection whose constructor has not run can still
    // grow from nothing.
    const size_t capacity = array != nullptr ? ScriptArrayLength(array) : 0;
    if (static_cast<size_t>(size) < capacity)
        return array;
    // Sizes are int32, so at INT32_MAX there is no valid index left for one more item.
    if (size == INT32_MAX)
        throw OverflowException("Arithmetic operation resulted in an overflow.");
    // Capacities run 0, 10, 20, 40 when starting empty; a table constructed with capacity 3 goes
    // to 6 instead. The cap keeps the doubled length within int32.
    const size_t grown = capacity == 0 ? 10 : std::min<size_t>(capacity * 2, INT32_MAX);
    ScriptArray* larger = NewArray(GetSystemObjectClass(), static_cast<intptr_t>(grown));
    // The whole old capacity is copied, and the old array is left as it was. Callers must store
    // the returned array, or the next write goes to the full one.
    if (capacity != 0)
        std::memcpy(ScriptArrayData(larger), ScriptArrayData(array), capacity * sizeof(ScriptObject*));
    return larger;
}

// Slots for at least `capacity` pairs with half of them left free.
int32_t BucketCountFor(int32_t capacity)
{
    // Starts at 8 and doubles, so the result is a power of two, which the probing code needs for
    // its masks. Capacity 4 gives 8, since 8 / 2 is not below 4; capacity 5 gives 16.
    int32_t count = 8;
    while (count / 2 < capacity)
    {
        // Checked before doubling, because signed overflow is undefined. The largest count
        // returned is 2^30, enough for 2^29 pairs.
        if (count > INT32_MAX / 2)
            throw OverflowException("Arithmetic operation resulted in an overflow.");
        count *= 2;
    }
    return count;
}

// Gives the bytes that make up a key's value, used for both hashing and comparing so that equal
// keys get equal hashes. Strings yield their UTF-16 characters, value types the boxed payload.
// Other objects yield null and size 0, which tells the callers to go by identity. The key itself
// must not be null.
const uint8_t* KeyBytes(const ScriptObject* key, size_t& size)
{
    if (key->m_Class == GetStringClass())
    {
        const ScriptString* text = static_cast<const ScriptString*>(key);
        size = static_cast<size_t>(text->m_Length) * sizeof(char16_t);
        return reinterpret_cast<const uint8_t*>(text->m_Chars);
    }
    if (key->m_Class->IsValueType())
    {
        size = static_cast<size_t>(key->m_Class->GetValueSize());
        // A boxed value follows the object header, so the header, which is the same for equal and
        // unequal values of a class, stays out of the bytes.
        return reinterpret_cast<const uint8_t*>(key) + kObjectHeaderSize;
    }
    size = 0;
    return nullptr;
}
} // namespace

void ScriptStack::Construct()
{
    _array = NewArray(GetSystemObjectClass(), 0);
    _size = 0;
    _version = 0;
}

int32_t ScriptStack::Count() const
{
    return _size;
}

void ScriptStack::Push(ScriptObject* obj)
{
    // Growing comes first: it guarantees a slot at index _size. After Construct the array has
    // length 0, so the first Push allocates 10 slots and the eleventh 20.
    _array = GrownObjectArray(_array, _size);
    static_cast<ScriptObject**>(ScriptArrayData(_array))[_size++] = obj;
    ++_version;
}

ScriptObject* ScriptStack::Pop()
{
    // Must precede the decrement, or an empty stack would end up with size -1 and read before the
    // first slot. The stack is unchanged when this throws.
    if (_size == 0)
        throw InvalidOperationException("Stack empty.");
    ScriptObject** slots = static_cast<ScriptObject**>(ScriptArrayData(_array));
    ScriptObject* top = slots[--_size];
    // The collector must not keep what the stack no longer holds.
    slots[_size] = nullptr;
    ++_version;
    return top;
}

// Like Pop, but it leaves the item, the size and the version as they are.
ScriptObject* ScriptStack::Peek() const
{
    if (_size == 0)
        throw InvalidOperationException("Stack empty.");
    return static_cast<ScriptObject**>(ScriptArrayData(_array))[_size - 1];
}

void ScriptStack::Clear()
{
    // Just the used slots need clearing, since Pop already nulls those it vacates. The array keeps
    // its capacity for later pushes.
    if (_array != nullptr && _size != 0)
        std::memset(ScriptArrayData(_array), 0, static_cast<size_t>(_size) * sizeof(ScriptObject*));
    _size = 0;
    ++_version;
}

void ScriptArrayList::Construct()
{
    _items = NewArray(GetSystemObjectClass(), 0);
    _size = 0;
    _version = 0;
}

int32_t ScriptArrayList::Count() const
{
    return _size;
}

int32_t ScriptArrayList::Add(ScriptObject* value)
{
    _items = GrownObjectArray(_items, _size);
    static_cast<ScriptObject**>(ScriptArrayData(_items))[_size] = value;
    ++_version;
    // Returns the index the item was stored at and then counts it: the first Add returns 0 and
    // leaves a size of 1.
    return _size++;
}

ScriptObject* ScriptArrayList::Item(int32_t index) const
{
    // Tests against the size, not the array length: after one Add the array has 10 slots but index
    // 1 is still out of range.
    if (index < 0 || index >= _size)
        RaiseIndexOutOfRange();
    return static_cast<ScriptObject**>(ScriptArrayData(_items))[index];
}

// Decides whether two keys are the same: by identity first, then by class, then by content for
// strings and boxed values. A boxed Int32 1 and a boxed Int64 1 differ because their classes do.
// Two nulls are equal.
bool KeysEqual(const ScriptObject* a, const ScriptObject* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr || a->m_Class != b->m_Class)
        return false;
    size_t leftSize = 0, rightSize = 0;
    const uint8_t* left = KeyBytes(a, leftSize);
    const uint8_t* right = KeyBytes(b, rightSize);
    // The null test matters for plain reference types: both sizes are 0 there, so without it two
    // different objects of one class would compare equal.
    return left != nullptr && leftSize == rightSize && std::memcmp(left, right, leftSize) == 0;
}

// Must agree with KeysEqual: keys that compare equal have to hash alike, or a lookup would start
// at the wrong bucket. Both rely on KeyBytes for that. The result may be negative, and callers
// cast it to unsigned before masking.
int32_t KeyHash(const ScriptObject* key)
{
    if (key == nullptr)
        return 0;
    size_t size = 0;
    const uint8_t* bytes = KeyBytes(key, size);
    if (bytes == nullptr)
    {
        // The collector does not move objects, so an address stays its hash.
        const uintptr_t address = reinterpret_cast<uintptr_t>(key);
        // Folds the upper half of the address into the lower, so it still counts after the cut to
        // 32 bits. An object at 0x100000010 hashes to 0x11.
        return static_cast<int32_t>(address ^ (address >> 32));
    }
    // FNV-1a over the key's bytes, in unsigned arithmetic so that the multiplication wraps instead
    // of overflowing.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return static_cast<int32_t>(hash);
}

// Lays out an empty table. Pairs sit side by side in _keys and _values in the order they were
// added, and _buckets is an open-addressed index over them. Capacity 0 is valid and still gives 8
// buckets.
void ScriptKeyedTable::ConstructTable(int32_t capacity)
{
    _keys = NewArray(GetSystemObjectClass(), capacity);
    _values = NewArray(GetSystemObjectClass(), capacity);
    _count = 0;
    _version = 0;
    _buckets = NewArray(ClassOf<int32_t>(), BucketCountFor(capacity));
}

// Linear probing: starts at the bucket the hash selects and walks on, wrapping at the end, until
// it meets the key or a free bucket. The result is a position in the key and value arrays, or -1
// if the key is absent.
int32_t ScriptKeyedTable::IndexOfKey(const ScriptObject* key) const
{
    if (_count == 0 || _buckets == nullptr)
        return -1;
    const int32_t* slots = static_cast<const int32_t*>(ScriptArrayData(_buckets));
    // Masking replaces a modulo because the bucket count is a power of two: with 8 buckets the
    // mask is 7, and hash 10 starts at bucket 2.
    const size_t mask = ScriptArrayLength(_buckets) - 1;
    ScriptObject* const* keys = static_cast<ScriptObject* const*>(ScriptArrayData(_keys));
    // The loop has no end condition of its own. It stops because at least half of the buckets stay
    // free, a rule that Append and Rehash keep.
    for (size_t slot = static_cast<uint32_t>(KeyHash(key)) & mask;; slot = (slot + 1) & mask)
    {
        const int32_t entry = slots[slot];
        // Buckets hold the pair's index plus one, so 0 can mean free; entry 1 refers to pair 0.
        if (entry == 0)
            return -1;
        if (KeysEqual(keys[entry - 1], key))
            return entry - 1;
    }
}

// Rebuilds the bucket index from _keys for the first _count pairs, allocating anew if the size for
// `capacity` differs from the present one. `capacity` must be at least _count, or the half-free
// rule fails.
void ScriptKeyedTable::Rehash(int32_t capacity)
{
    const int32_t bucketCount = BucketCountFor(capacity);
    if (_buckets == nullptr || ScriptArrayLength(_buckets) != static_cast<size_t>(bucketCount))
        _buckets = NewArray(ClassOf<int32_t>(), bucketCount);
    int32_t* slots = static_cast<int32_t*>(ScriptArrayData(_buckets));
    // A reused array still holds the old entries, which would otherwise appear as occupied buckets
    // and point to wrong pairs.
    std::memset(slots, 0, static_cast<size_t>(bucketCount) * sizeof(int32_t));
    const size_t mask = static_cast<size_t>(bucketCount) - 1;
    ScriptObject* const* keys = static_cast<ScriptObject* const*>(ScriptArrayData(_keys));
    for (int32_t i = 0; i < _count; ++i)
    {
        size_t slot = static_cast<uint32_t>(KeyHash(keys[i])) & mask;
        // No key comparison is needed, because the stored keys are already distinct.
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = i + 1;
    }
}

// Adds a pair without looking for the key, so callers must have found it absent. A second copy
// would take space but be hidden behind the first in lookups.
void ScriptKeyedTable::Append(ScriptObject* key, ScriptObject* value)
{
    // Both arrays grow before anything is written. If the second allocation throws, the count is
    // unchanged and a longer _keys does no harm.
    _keys = GrownObjectArray(_keys, _count);
    _values = GrownObjectArray(_values, _count);
    static_cast<ScriptObject**>(ScriptArrayData(_keys))[_count] = key;
    static_cast<ScriptObject**>(ScriptArrayData(_values))[_count] = value;
    ++_count;
    ++_version;
    // Keeps half of the buckets free. With 8 buckets the fifth pair gives 4 < 5, so Rehash(5)
    // moves to 16.
    if (_buckets == nullptr || ScriptArrayLength(_buckets) / 2 < static_cast<size_t>(_count))
    {
        Rehash(_count);
        // Rehash has already indexed the new pair, since _count was raised above; going on would
        // enter it twice.
        return;
    }
    int32_t* slots = static_cast<int32_t*>(ScriptArrayData(_buckets));
    const size_t mask = ScriptArrayLength(_buckets) - 1;
    size_t slot = static_cast<uint32_t>(KeyHash(key)) & mask;
    while (slots[slot] != 0)
        slot = (slot + 1) & mask;
    // _count already includes the new pair, so it equals the pair's index plus one, the form the
    // buckets use.
    slots[slot] = _count;
}

// Replaces a value in place. The key and its position stay, so the buckets need no update.
void ScriptKeyedTable::SetValueAt(int32_t index, ScriptObject* value)
{
    if (index < 0 || index >= _count)
        RaiseIndexOutOfRange();
    static_cast<ScriptObject**>(ScriptArrayData(_values))[index] = value;
    ++_version;
}

// Closes the gap by shifting later pairs down, which keeps their order. Indices obtained earlier
// for pairs behind the removed one are no longer valid.
void ScriptKeyedTable::RemoveAt(int32_t index)
{
    if (index < 0 || index >= _count)
        RaiseIndexOutOfRange();
    for (ScriptArray* array : {_keys, _values})
    {
        ScriptObject** items = static_cast<ScriptObject**>(ScriptArrayData(array));
        // With 5 pairs and index 1, three pointers move from slots 2 to 4 into 1 to 3, and slot 4
        // is cleared. For the last pair the length is 0.
        std::memmove(items + index, items + index + 1, static_cast<size_t>(_count - index - 1) * sizeof(ScriptObject*));
        // The collector must not keep what the table no longer holds.
        items[_count - 1] = nullptr;
    }
    --_count;
    ++_version;
    // Later pairs have moved, so their bucket entries are one too high, and merely freeing a
    // bucket could cut a probe run short. The rebuild makes a removal linear in the number of
    // pairs. It can also shrink the buckets: going from 5 pairs to 4 takes 16 back to 8.
    Rehash(_count);
}

void ScriptKeyedTable::ClearTable()
{
    // With no pairs the arrays may still be null, so they are left alone. Otherwise the buckets
    // are cleared in full, because entries are scattered across them, while keys and values fill
    // just the first _count slots.
    if (_count != 0)
    {
        std::memset(ScriptArrayData(_keys), 0, static_cast<size_t>(_count) * sizeof(ScriptObject*));
        std::memset(ScriptArrayData(_values), 0, static_cast<size_t>(_count) * sizeof(ScriptObject*));
        std::memset(ScriptArrayData(_buckets), 0, ScriptArrayLength(_buckets) * sizeof(int32_t));
    }
    _count = 0;
    ++_version;
}

// The index is a pair's position in the order of adding, not a bucket number, so 0 to Count - 1
// visits the pairs without gaps.
ScriptObject* ScriptKeyedTable::KeyAt(int32_t index) const
{
    if (index < 0 || index >= _count)
        RaiseIndexOutOfRange();
    return static_cast<ScriptObject**>(ScriptArrayData(_keys))[index];
}

ScriptObject* ScriptKeyedTable::ValueAt(int32_t index) const
{
    if (index < 0 || index >= _count)
        RaiseIndexOutOfRange();
    return static_cast<ScriptObject**>(ScriptArrayData(_values))[index];
}

void ScriptHashtable::Construct()
{
    ConstructTable(0);
}

void ScriptHashtable::ConstructWithCapacity(int32_t capacity)
{
    // A negative capacity must be stopped before ConstructTable passes it on as an array length.
    if (capacity < 0)
        Raise(MakeException(GetCoreLibraryImage(), "System", "ArgumentOutOfRangeException",
                            "Non-negative number required.\nParameter name: capacity"));
    ConstructTable(capacity);
}

int32_t ScriptHashtable::Count() const
{
    return _count;
}

namespace
{
// The keyed table itself can handle a null key, which hashes to 0 and equals itself. The ban
// belongs to the hashtable, so its methods that take a key call this first.
void CheckHashtableKey(const ScriptObject* key)
{
    if (key == nullptr)
        throw ArgumentException("Key cannot be null.");
}
} // namespace

void ScriptHashtable::Add(ScriptObject* key, ScriptObject* value)
{
    CheckHashtableKey(key);
    // A duplicate key throws and leaves the stored value alone; SetItem is the one that replaces
    // it.
    if (IndexOfKey(key) >= 0)
        throw ArgumentException("Item has already been added.");
    Append(key, value);
}

bool ScriptHashtable::ContainsKey(ScriptObject* key) const
{
    CheckHashtableKey(key);
    return IndexOfKey(key) >= 0;
}

ScriptObject* ScriptHashtable::Item(ScriptObject* key) const
{
    CheckHashtableKey(key);
    const int32_t index = IndexOfKey(key);
    // A missing key gives null, the same as a key stored with a null value; ContainsKey tells the
    // two apart.
    return index >= 0 ? ValueAt(index) : nullptr;
}

void ScriptHashtable::SetItem(ScriptObject* key, ScriptObject* value)
{
    CheckHashtableKey(key);
    // One lookup serves both cases, and its -1 result is what meets Append's demand that the key
    // be absent.
    const int32_t index = IndexOfKey(key);
    if (index >= 0)
        SetValueAt(index, value);
    else
        Append(key, value);
}

void PrepareCoreLibrary()
{
    // Referenced by Initialize, so this unit (and its registrations) is
    // always linked.
}

void FinishCoreLibrary()
{
    // IntPtr is registered as an ordinary struct, so its type code has to be set to the native
    // integer code separately. The class must already be registered when this runs.
    Registry::SetTypeCode(ClassOf<IntPtrValue>(), kTypeI);
}

// This getter and those below read a slot and create nothing, so their answers are useful once the
// registrations above have taken effect.
ScriptClass* GetSystemObjectClass()
{
    return ClassSlot<ScriptObject>::s_Class;
}
ScriptClass* GetStringClass()
{
    return ClassSlot<ScriptString>::s_Class;
}
ScriptClass* GetValueTypeClass()
{
    return ClassSlot<ValueTypeTag>::s_Class;
}
ScriptClass* GetEnumClass()
{
    return ClassSlot<EnumTag>::s_Class;
}
ScriptClass* GetArrayBaseClass()
{
    return ClassSlot<ScriptArray>::s_Class;
}
ScriptClass* GetExceptionClass()
{
    return ClassSlot<ScriptExceptionObject>::s_Class;
}
ScriptClass* GetVoidClass()
{
    return ClassSlot<ScriptVoid>::s_Class;
}
ScriptClass* GetSystemTypeClass()
{
    // The slot of RuntimeTypeTag, so callers get the concrete System.RuntimeType. Comparing this
    // result with the class named System.Type fails, though IsSubclassOf that class holds.
    return ClassSlot<RuntimeTypeTag>::s_Class;
}
ScriptClass* GetOpenListClass()
{
    // The open definition List`1, not a usable list class; GetListClass gives the one for a
    // particular element class.
    return ClassSlot<ScriptList>::s_Class;
}
ScriptClass* GetIntPtrClass()
{
    return ClassSlot<IntPtrValue>::s_Class;
}
} // namespace Trellis
