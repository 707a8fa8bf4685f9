#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "Platform/Trellis/TrellisDelegate.h"
#include "Platform/Trellis/TrellisObject.h"
#include "scripting-api/Lang/ScriptDictionary.h"

// The script library's JSON (namespace "SimpleJson"): text read into
// JsonObject, JsonArray, strings, 64-bit integers, doubles, booleans and
// null, and any value written back as text, plain script objects through
// their public fields and readable properties.
namespace SimpleJson
{
// One key and its value, as the dictionary's pair operations take them.
using JsonMember = VelkoScript::Lang::KeyValuePair;

// A dictionary from string to value that enumerates in the order keys were
// first added: its members are one runtime dictionary.
struct JsonObject : Trellis::ScriptObject
{
    VelkoScript::Lang::Dictionary* _members;

    JsonObject();
    static JsonObject* New();

    // A key already present raises the argument error; a null key the
    // null-argument error.
    void Add(Trellis::ScriptString* key, Trellis::ScriptObject* value);
    bool Remove(Trellis::ScriptString* key);
    bool TryGetValue(Trellis::ScriptString* key, Trellis::ScriptObject*& value);
    // A missing key raises "The given key was not present in the dictionary."
    Trellis::ScriptObject* Item(Trellis::ScriptString* key);
    void set_Item(Trellis::ScriptString* key, Trellis::ScriptObject* value);
    bool ContainsKey(Trellis::ScriptString* key);
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* Keys();
    Trellis::ScriptArrayOf<Trellis::ScriptObject*>* Values();
    int32_t Count();
    bool IsReadOnly() { return false; }
    void Clear();
    Trellis::ScriptString* ToString();
    // The dictionary as a collection of pairs: a pair is contained when its key
    // holds that very value; removing a pair removes its key whatever the
    // value; a pair whose key is not a string raises the invalid-cast error.
    // CopyTo a null array raises the null-argument error "array", a slot
    // outside it the index error.
    void AddMember(const JsonMember& member);
    bool Contains(const JsonMember& member) const;
    bool RemoveMember(const JsonMember& member);
    void CopyTo(JsonMember* array, int32_t arrayLength, int32_t arrayIndex) const;
    void CopyToArray(Trellis::ScriptArrayOf<JsonMember>* array, int32_t arrayIndex) const;

    // Steps through the members in enumeration order. A change to the object
    // after the enumerator was made raises the invalid-operation error at the
    // next step; Current before the first step or after the last raises it too.
    struct Enumerator : Trellis::ScriptObject
    {
        JsonObject* m_Object;
        int32_t m_Version;
        // -1 before the first step.
        int32_t m_CurrentIndex;

        bool MoveNext();
        // The member as the class library's key and value pair.
        JsonMember Current();
        void Reset();
    };
    Enumerator* GetEnumerator();

    // For C++ callers: the value of a key (null when absent, `found` false),
    // and the member set or replaced.
    Trellis::ScriptObject* Find(const std::u16string& key, bool* found = nullptr) const;
    void Set(std::u16string key, Trellis::ScriptObject* value);
    Trellis::ScriptString* KeyAt(int32_t index) const;
    Trellis::ScriptObject* ValueAt(int32_t index) const;
};

// A list of values (a List`1 of System.Object) written as a JSON array.
struct JsonArray : Trellis::ScriptList
{
    static JsonArray* New();
    void Add(Trellis::ScriptObject* value);
    int32_t Count();
    // An index outside the list raises the out-of-range error.
    Trellis::ScriptObject* Item(int32_t index);
    // The JSON text, or "" when a value cannot be written.
    Trellis::ScriptString* ToString();
};

// Turns values the writer has no rule for into ones it has.
struct PocoJsonSerializerStrategy : Trellis::ScriptObject
{
    struct Caches;
    std::unique_ptr<Caches> m_Caches;

    PocoJsonSerializerStrategy();
    ~PocoJsonSerializerStrategy();

    bool TrySerializeNonPrimitiveObject(Trellis::ScriptObject* input, Trellis::ScriptObject*& output);
    // Dates and dates with an offset become their universal ISO 8601 text
    // (the first Iso8601Format pattern), GUIDs their hyphenated digits, URIs
    // their text, enum values numbers.
    bool TrySerializeKnownTypes(Trellis::ScriptObject* input, Trellis::ScriptObject*& output);
    // A JsonObject of the input's readable properties, then public fields.
    bool TrySerializeUnknownTypes(Trellis::ScriptObject* input, Trellis::ScriptObject*& output);
    // The value as a boxed double.
    Trellis::ScriptObject* SerializeEnum(Trellis::ScriptObject* value);
    Trellis::ScriptString* MapClrMemberNameToJsonFieldName(Trellis::ScriptString* clrPropertyName);

    // The writable side, cached per class like the readable one: the member
    // the JSON name maps to gets the value (false when the class has none);
    // a new instance of a class (an array of the given length), null when it
    // has no such constructor.
    bool TrySetMember(Trellis::ScriptObject* target, const std::u16string& jsonName, Trellis::ScriptObject* value);
    Trellis::ScriptObject* ConstructInstance(Trellis::ScriptClass* type, int32_t arrayLength = 0);
    // The date patterns of the writer's known types; dates are written with
    // the first.
    static const char* const Iso8601Format[3];
    // The parameter lists the constructor lookup asks for: none, and the one
    // 32-bit length of an array. Made with the first strategy.
    static Trellis::ScriptArrayOf<Trellis::ScriptObject*>* EmptyTypes;
    static Trellis::ScriptArrayOf<Trellis::ScriptObject*>* ArrayConstructorParameterTypes;
};

// A script callback: a chain of (method, target) pairs. A combined callback
// calls its earlier members first and returns the last member's result.
template <class Self, class Result, class... Args> struct ChainedCallback : Trellis::ScriptObject
{
    typedef Result (*Method)(Trellis::ScriptObject* target, Args... args);

    Trellis::ScriptObject* m_Target;
    Method m_Method;
    Self* m_Next;

    static Self* New(Method method, Trellis::ScriptObject* target)
    {
        Self* callback = Trellis::New<Self>();
        callback->m_Target = target;
        callback->m_Method = method;
        callback->m_Next = nullptr;
        return callback;
    }
    static Self* Combine(Self* a, Self* b) { return Trellis::CombineDelegateChains(a, b); }
    Result InvokeChain(Args... args)
    {
        if constexpr (std::is_void_v<Result>)
        {
            for (Self* c = static_cast<Self*>(this); c != nullptr; c = c->m_Next)
                c->m_Method(c->m_Target, args...);
        }
        else
        {
            Result result{};
            for (Self* c = static_cast<Self*>(this); c != nullptr; c = c->m_Next)
                result = c->m_Method(c->m_Target, args...);
            return result;
        }
    }
};

// The reflection helpers' shared values (the argument list of a call
// without arguments) and the callback types of the member caches.
struct ReflectionUtils
{
    static Trellis::ScriptArrayOf<Trellis::ScriptObject*>* EmptyObjects;

    // Reads a member of the source.
    struct GetDelegate : ChainedCallback<GetDelegate, Trellis::ScriptObject*, Trellis::ScriptObject*>
    {
        Trellis::ScriptObject* Invoke(Trellis::ScriptObject* source) { return InvokeChain(source); }
    };
    // Writes the value into a member of the source.
    struct SetDelegate : ChainedCallback<SetDelegate, void, Trellis::ScriptObject*, Trellis::ScriptObject*>
    {
        void Invoke(Trellis::ScriptObject* source, Trellis::ScriptObject* value) { InvokeChain(source, value); }
    };
    // Makes an instance from the arguments.
    struct ConstructorDelegate
        : ChainedCallback<ConstructorDelegate, Trellis::ScriptObject*, Trellis::ScriptArrayOf<Trellis::ScriptObject*>*>
    {
        Trellis::ScriptObject* Invoke(Trellis::ScriptArrayOf<Trellis::ScriptObject*>* args) { return InvokeChain(args); }
    };
    // Makes a cache's value for a key.
    struct ThreadSafeDictionaryValueFactory
        : ChainedCallback<ThreadSafeDictionaryValueFactory, Trellis::ScriptObject*, Trellis::ScriptObject*>
    {
        Trellis::ScriptObject* Invoke(Trellis::ScriptObject* key) { return InvokeChain(key); }
    };
};

struct SimpleJson
{
    // The text's first value into `obj`; false for malformed text. Null text
    // gives null and true. Nesting deeper than the reader's limit fails
    // with a warning naming the limit.
    static bool TryDeserializeObject(Trellis::ScriptString* json, Trellis::ScriptObject*& obj);
    // The text of the value, or null when some part of it cannot be written
    // (a value nested past the limit, a cycle, a strategy's refusal).
    static Trellis::ScriptString* SerializeObject(Trellis::ScriptObject* json);
    static Trellis::ScriptString* SerializeObject(Trellis::ScriptObject* json, Trellis::ScriptObject* jsonSerializerStrategy);
    static Trellis::ScriptObject* CurrentJsonSerializerStrategy();
    static PocoJsonSerializerStrategy* get_PocoJsonSerializerStrategy();
};

// TryDeserializeObject for callers whose integers may reach 2^64 - 1 (ids):
// a plain digit run too large for a 64-bit signed integer is read as a
// boxed UInt64 instead of failing the whole text.
bool TryDeserializeWithWideIds(Trellis::ScriptString* json, Trellis::ScriptObject*& obj);

void LinkJsonClasses();
} // namespace SimpleJson
