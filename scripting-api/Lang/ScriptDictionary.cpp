/*
 * Gives scripts the class library's generic dictionary and its key and value pair, and native code
 * the same operations. Entries sit in parallel key and value arrays, and a key's index found by
 * IndexOfKey selects its value. The keyed operations share one path: reject a null key, look up
 * the index, then read, replace, append or remove at that index. A dictionary must be constructed
 * before use, which New does for native callers.
 */
#include "scripting-api/Lang/ScriptDictionary.h"

#include <cstring>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Lang/RuntimeErrors.h"

namespace VelkoScript::Lang
{
namespace
{
using Trellis::ScriptObject;
typedef Trellis::ScriptArrayOf<ScriptObject*> ObjectArray;

struct KeyNotFoundExceptionObject : Trellis::ScriptExceptionObject
{
};

const Trellis::ClassRegistrationOf<KeyNotFoundExceptionObject>
    s_KeyNotFound("mscorlib", "System.Collections.Generic", "KeyNotFoundException",
                  [](auto& c)
                  {
                      // Deriving from SystemException lets a script handler for that class take a
                      // missing key as well.
                      c.SetParent(Trellis::FindClass(Trellis::GetCoreLibraryImage(), "System", "SystemException"));
                      c.Serializable();
                  });

// Runs before each lookup by key, so IndexOfKey never sees null; the raise does not return, and
// callers go on without a check of their own.
void CheckKey(const ScriptObject* key)
{
    if (key == nullptr)
        VelkoEngine::RaiseArgumentNull("key");
}

// Copies the first `count` slots into a new array of exactly that length, so a backing array with
// spare room does not show: 3 entries in 8 slots give 3 elements. The copy is shallow, sharing the
// objects but not the array, and relies on the entries filling the slots from 0 without gaps. With
// a count of 0 `items` is not touched.
ObjectArray* CopyOf(Trellis::ScriptArray* items, int32_t count)
{
    auto* copy = static_cast<ObjectArray*>(Trellis::NewArray(Trellis::GetSystemObjectClass(), count));
    if (count != 0)
        std::memcpy(copy->Data(), Trellis::ScriptArrayData(items), size_t(count) * sizeof(ScriptObject*));
    return copy;
}

// The `2 suffix marks two type parameters. Scripts get only getters, so a pair's key and value are
// read but not assigned through its methods.
const Trellis::ClassRegistrationOf<KeyValuePair> s_KeyValuePair("mscorlib", "System.Collections.Generic", "KeyValuePair`2",
                                                                [](auto& c)
                                                                {
                                                                    c.Generic();
                                                                    c.Field("key", &KeyValuePair::Key, Trellis::kFieldAttrPrivate);
                                                                    c.Field("value", &KeyValuePair::Value, Trellis::kFieldAttrPrivate);
                                                                    c.template Method<&KeyValuePair::GetKey>("get_Key");
                                                                    c.template Method<&KeyValuePair::GetValue>("get_Value");
                                                                });

const Trellis::ClassRegistrationOf<Dictionary>
    s_Dictionary("mscorlib", "System.Collections.Generic", "Dictionary`2",
                 [](auto& c)
                 {
                     using Trellis::kFieldAttrPrivate;
                     c.Generic();
                     c.Serializable();
                     // Both arrays are registered as System.Object[] whatever the type arguments,
                     // so a value type has to be boxed before it is stored.
                     const Trellis::ScriptType* objects = Trellis::GetArrayClass(Trellis::GetSystemObjectClass())->GetType();
                     c.AddField("_keys", objects, Trellis::Detail::MemberOffset<Dictionary>(&Dictionary::_keys), kFieldAttrPrivate);
                     c.AddField("_values", objects, Trellis::Detail::MemberOffset<Dictionary>(&Dictionary::_values), kFieldAttrPrivate);
                     c.Field("_count", &Dictionary::_count, kFieldAttrPrivate);
                     c.Field("_version", &Dictionary::_version, kFieldAttrPrivate);
                     c.AddField("_buckets", Trellis::GetArrayClass(Trellis::ClassOf<int32_t>())->GetType(),
                                Trellis::Detail::MemberOffset<Dictionary>(&Dictionary::_buckets), kFieldAttrPrivate);
                     // Both constructors carry the runtime's constructor name and differ only in
                     // their parameters: none, or a 32-bit capacity.
                     c.template Method<&Dictionary::Construct>(".ctor");
                     c.template Method<&Dictionary::ConstructWithCapacity>(".ctor");
                     c.template Method<&Dictionary::Count>("get_Count");
                     c.template Method<&Dictionary::Add>("Add");
                     c.template Method<&Dictionary::Remove>("Remove");
                     c.template Method<&Dictionary::TryGetValue>("TryGetValue");
                     c.template Method<&Dictionary::ContainsKey>("ContainsKey");
                     // The accessor pair behind the script indexer. Reading a missing key raises,
                     // while assigning to one adds it.
                     c.template Method<&Dictionary::Item>("get_Item");
                     c.template Method<&Dictionary::SetItem>("set_Item");
                     c.template Method<&Dictionary::Clear>("Clear");
                     c.template Method<&Dictionary::Keys>("get_Keys");
                     c.template Method<&Dictionary::Values>("get_Values");
                 });
} // namespace

void RaiseKeyNotFound()
{
    Trellis::Raise(
        Trellis::MakeException(Trellis::ClassOf<KeyNotFoundExceptionObject>(), "The given key was not present in the dictionary."));
}

Dictionary* Dictionary::New(int32_t capacity)
{
    // Allocation alone does not set up the table, so the constructor has to be called here before
    // the object is handed out.
    auto* dictionary = static_cast<Dictionary*>(Trellis::NewObject(Trellis::ClassOf<Dictionary>()));
    dictionary->ConstructWithCapacity(capacity);
    return dictionary;
}

void Dictionary::Construct()
{
    ConstructTable(0);
}

void Dictionary::ConstructWithCapacity(int32_t capacity)
{
    // Checked before the table is built: -1 raises, while 0 is valid and is what the parameterless
    // constructor uses.
    if (capacity < 0)
        Trellis::Raise(Trellis::MakeException(Trellis::GetCoreLibraryImage(), "System", "ArgumentOutOfRangeException",
                                              "Non-negative number required.\nParameter name: capacity"));
    ConstructTable(capacity);
}

void Dictionary::Add(ScriptObject* key, ScriptObject* value)
{
    CheckKey(key);
    // The lookup has to come before Append, which is reached only for a new key; that keeps keys
    // unique. A duplicate raises with the existing entry left as it was. The value is not checked,
    // so null may be stored.
    if (IndexOfKey(key) >= 0)
        VelkoEngine::RaiseArgument("An element with the same key already exists in the dictionary.");
    Append(key, value);
}

bool Dictionary::Remove(ScriptObject* key)
{
    CheckKey(key);
    const int32_t index = IndexOfKey(key);
    // A missing key is an ordinary false result here, not an error.
    if (index < 0)
        return false;
    RemoveAt(index);
    return true;
}

bool Dictionary::TryGetValue(ScriptObject* key, ScriptObject*& value) const
{
    CheckKey(key);
    const int32_t index = IndexOfKey(key);
    // The output is written in both cases, null on a miss. Since null can also be a stored value,
    // only the returned flag tells the two apart.
    value = index >= 0 ? ValueAt(index) : nullptr;
    return index >= 0;
}

bool Dictionary::ContainsKey(ScriptObject* key) const
{
    CheckKey(key);
    return IndexOfKey(key) >= 0;
}

ScriptObject* Dictionary::Item(ScriptObject* key) const
{
    CheckKey(key);
    const int32_t index = IndexOfKey(key);
    // The raise keeps a negative index from reaching ValueAt. A null result therefore means that
    // null was stored under the key.
    if (index < 0)
        RaiseKeyNotFound();
    return ValueAt(index);
}

void Dictionary::SetItem(ScriptObject* key, ScriptObject* value)
{
    CheckKey(key);
    const int32_t index = IndexOfKey(key);
    // Unlike Add, a key already present has its value replaced at the index found, so no second
    // entry appears.
    if (index >= 0)
        SetValueAt(index, value);
    else
        Append(key, value);
}

void Dictionary::Clear()
{
    ClearTable();
}

ObjectArray* Dictionary::Keys() const
{
    // A snapshot: later changes to the dictionary do not alter the returned array. Element i
    // belongs with element i of Values, provided nothing changed between the two calls.
    return CopyOf(_keys, _count);
}

ObjectArray* Dictionary::Values() const
{
    return CopyOf(_values, _count);
}

// Has no work of its own; referring to it brings this object file, and so the registrations above,
// into a link from a static library.
void LinkDictionaryClasses() {}
} // namespace VelkoScript::Lang
