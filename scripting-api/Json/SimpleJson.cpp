/*
 * Turns script values into JSON text and JSON text back into script values, and makes the classes
 * involved visible to scripts. Writing starts in SerializeObject, which runs a recursive Writer
 * over the value; strings, numbers, booleans, dictionaries and collections are written directly,
 * and anything else goes to a strategy object that returns a simpler value to write in its place.
 * The default strategy handles dates, ids, URIs and enums itself and turns other objects into a
 * JsonObject from member lists cached by class. Reading goes the other way: a JsonText::Reader
 * calls ScriptValueBuilder, which makes JsonObject, JsonArray and boxed values. The strategy
 * objects are made on first use and then shared through two static pointers, and the tables at the
 * end bind native functions to script method names.
 */
#include "scripting-api/Json/SimpleJson.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Json/JsonText.h"
#include "scripting-api/Json/ThreadSafeDictionary.h"
#include "scripting-api/Lang/RuntimeErrors.h"
#include "scripting-api/Lang/ScriptDictionary.h"
#include "scripting-api/Lang/SystemValues.h"
#include "scripting-api/Lang/ScriptCollections.h"
#include "scripting-api/Math/MathText.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Social/SocialPlatforms.h"

namespace SimpleJson
{
namespace
{
using Trellis::ScriptClass;
using Trellis::ScriptList;
using Trellis::ScriptObject;
using Trellis::ScriptString;
using VelkoScript::Lang::Dictionary;
using VelkoScript::Lang::ListAppend;
using VelkoScript::Lang::ListAt;

// The writer's text builder starts with room for this many units.
constexpr size_t kJsonBuilderCapacity = 2000;

// Copies by the stored length rather than up to a zero unit, so a key with an embedded zero keeps
// its full text.
std::u16string KeyText(const ScriptString* key)
{
    // The raise must not return, since the next statement reads through the pointer.
    if (key == nullptr)
        VelkoEngine::RaiseArgumentNull("key");
    return std::u16string(key->m_Chars, size_t(key->m_Length));
}

// The length is passed along, so zero units inside the text survive and an empty text gives a
// string of length zero.
ScriptString* NewText(const std::u16string& text)
{
    return Trellis::NewStringUTF16(text.data(), text.size());
}

// Values the reader makes, on the script heap (held in locals on the stack,
// where the collector sees them).
struct ScriptValueBuilder
{
    using Value = ScriptObject*;
    // An object under construction is held as a plain ScriptObject*, so Member has to cast it
    // back. That cast is valid only for a value that came from Object().
    Value Object() { return JsonObject::New(); }
    // Goes through SetItem and not Add, so a key that comes twice overwrites: after a = 1 and then
    // a = 2, the object holds one member with the value 2.
    void Member(Value& object, std::u16string&& key, Value&& value) { static_cast<JsonObject*>(object)->Set(std::move(key), value); }
    Value Array() { return JsonArray::New(); }
    // The same precondition as Member: the array must be one that Array() made.
    void Element(Value& array, Value&& value) { static_cast<JsonArray*>(array)->Add(value); }
    Value String(std::u16string&& text) { return NewText(text); }
    // Whole numbers are boxed as 64-bit values and not as int32. Code that takes the number out
    // again must unbox that exact type; MemberSetter::Write, for one, rejects an int64 box for an
    // int32 field.
    Value Integer(int64_t value) { return Trellis::Box(Trellis::ClassOf<int64_t>(), &value); }
    Value Unsigned(uint64_t value) { return Trellis::Box(Trellis::ClassOf<uint64_t>(), &value); }
    Value Float(double value) { return Trellis::Box(Trellis::ClassOf<double>(), &value); }
    Value Boolean(bool value) { return Trellis::Box(Trellis::ClassOf<bool>(), &value); }
    // JSON null is the null pointer itself, which WriteValue turns back into the text null, so
    // nulls survive a round trip.
    Value Null() { return nullptr; }
};

// ---- Writer ------------------------------------------------------------------

ScriptObject* s_CurrentJsonSerializerStrategy = nullptr;
// Stays null until get_PocoJsonSerializerStrategy first runs. When no current strategy is set,
// CurrentJsonSerializerStrategy copies this same pointer, so both statics then name one object.
PocoJsonSerializerStrategy* s_PocoJsonSerializerStrategy = nullptr;

// The strategy's own TrySerializeNonPrimitiveObject (a script class may
// implement the interface itself).
Trellis::ScriptMethod* FindStrategyMethod(const ScriptClass* klass)
{
    // The walk goes from the object's own class upwards, so the most derived method wins. Name and
    // parameter count are the whole match; the parameter types are not compared.
    for (; klass != nullptr; klass = klass->GetParent())
        if (Trellis::ScriptMethod* method = klass->FindOwnMethod("TrySerializeNonPrimitiveObject", 2))
            if (method->IsInstance())
                return method;
    // The caller treats this as an error and throws a null reference exception.
    return nullptr;
}

// Value counts the depth and calls WriteValue, which picks the JSON form and returns to Value for
// each nested item. When the outermost Value gives false, SerializeObject drops the text appended
// so far and returns null.
class Writer
{
public:
    // Holds a reference to the caller's text, so that string must outlive the Writer.
    Writer(ScriptObject* strategy, std::u16string& out) : m_Strategy(strategy), m_Out(out) {}

    // The root is written at depth 0, so kMaxDepth nested calls are allowed. An object that goes
    // through the strategy costs two levels, one for itself and one for the value that replaces
    // it: a plain object in an array has the array at depth 0, itself at 1, its JsonObject at 2
    // and its members at 3.
    bool Value(ScriptObject* value)
    {
        // Deeper than a reader would take back, or a value that holds itself.
        if (m_Depth >= JsonText::kMaxDepth)
            return false;
        // An exception from a strategy or a getter skips the decrement below. The count is not
        // used again in that case, because each SerializeObject call makes its own Writer.
        ++m_Depth;
        bool written = WriteValue(value);
        --m_Depth;
        return written;
    }

private:
    bool WriteValue(ScriptObject* value)
    {
        // The order of these tests matters, since a value can satisfy several of them and the
        // first match decides its JSON form. Null comes first because the tests after it read the
        // object's class.
        if (value == nullptr)
        {
            m_Out += u"null";
            return true;
        }
        ScriptClass* klass = value->m_Class;
        // Tested ahead of the enumerable case, so text is written as a quoted string and not as an
        // array of characters.
        if (klass == Trellis::GetStringClass())
        {
            auto* text = static_cast<ScriptString*>(value);
            JsonText::AppendQuoted(m_Out, text->m_Chars, size_t(text->m_Length));
            return true;
        }
        // Also takes classes derived from JsonObject, and writes the inner dictionary directly. If
        // this came after the enumerable test, an enumerable JsonObject would be written as an
        // array of pairs.
        if (klass->IsSubclassOf(Trellis::ClassOf<JsonObject>()))
            return WriteObject(static_cast<JsonObject*>(value)->_members);
        // An exact class match: any other dictionary class goes on to the tests below and is
        // written by whichever of them accepts it.
        if (klass == Trellis::ClassOf<Dictionary>())
            return WriteObject(static_cast<Dictionary*>(value));
        // There is no separate case for JsonArray. It is registered with a list class as its
        // parent and is written here like any other list.
        if (VelkoScript::Lang::IsEnumerable(value))
            return WriteArray(value);
        // A false result here does not fail the writing. It means the value type is neither a
        // number nor a boolean, for example a date, and the value goes on to the strategy.
        if (klass->GetKind() == Trellis::kClassValueType && WriteNumberOrBoolean(value))
            return true;
        // The strategy replaces the value with one the tests above can handle: an enum becomes a
        // boxed double, a date becomes a string, and a plain object becomes a JsonObject whose
        // members are still unconverted.
        ScriptObject* output = nullptr;
        if (!TrySerializeNonPrimitive(value, output))
            return false;
        Value(output);
        return true;
    }

    // A key that is not a string fails the writing.
    bool WriteObject(const Dictionary* members)
    {
        // An empty dictionary skips the loop and gives {}.
        m_Out.push_back('{');
        for (int32_t i = 0; i < members->Count(); ++i)
        {
            // The comma goes before every member but the first, so none is left over at the end.
            if (i > 0)
                m_Out.push_back(',');
            ScriptObject* key = members->KeyAt(i);
            if (key == nullptr || key->m_Class != Trellis::GetStringClass())
                return false;
            auto* text = static_cast<ScriptString*>(key);
            JsonText::AppendQuoted(m_Out, text->m_Chars, size_t(text->m_Length));
            m_Out.push_back(':');
            // A nested failure returns at once without the closing brace, so the text is then
            // incomplete and must not be used.
            if (!Value(members->ValueAt(i)))
                return false;
        }
        m_Out.push_back('}');
        return true;
    }

    bool WriteArray(ScriptObject* collection)
    {
        m_Out.push_back('[');
        // A flag takes the place of an index, because the callback is handed the element alone.
        bool first = true;
        bool written = true;
        VelkoScript::Lang::Enumerate(collection,
                                     [&](ScriptObject* element)
                                     {
                                         // The callback returns no value with which to end the
                                         // walk, so after a failure the remaining elements are
                                         // still visited but neither written nor separated by
                                         // commas.
                                         if (!written)
                                             return;
                                         if (!first)
                                             m_Out.push_back(',');
                                         first = false;
                                         written = Value(element);
                                     });
        if (!written)
            return false;
        m_Out.push_back(']');
        return true;
    }

    // Returns false before appending anything when the type is not one it knows, which lets
    // WriteValue pass the same value to the strategy with the text unchanged.
    bool WriteNumberOrBoolean(ScriptObject* value)
    {
        const void* data = Trellis::Unbox(value);
        // Used for the 32- and 64-bit integers, whose longest text is 20 characters, as in
        // -9223372036854775808, plus the closing zero.
        char buffer[32];
        switch (value->m_Class->GetType()->GetTypeCode())
        {
        case Trellis::kTypeBoolean:
            m_Out += *static_cast<const bool*>(data) ? u"true" : u"false";
            return true;
        case Trellis::kTypeI4:
            std::snprintf(buffer, sizeof(buffer), "%d", *static_cast<const int32_t*>(data));
            break;
        case Trellis::kTypeU4:
            std::snprintf(buffer, sizeof(buffer), "%u", *static_cast<const uint32_t*>(data));
            break;
        case Trellis::kTypeI8:
            // The casts to long long match the format on platforms where int64_t is a different
            // type, such as long.
            std::snprintf(buffer, sizeof(buffer), "%lld", static_cast<long long>(*static_cast<const int64_t*>(data)));
            break;
        case Trellis::kTypeU8:
            std::snprintf(buffer, sizeof(buffer), "%llu", static_cast<unsigned long long>(*static_cast<const uint64_t*>(data)));
            break;
        // A float has its own formatter. Widened to double and written with round-trip digits,
        // 0.1f would show the digits of its nearest double, 0.10000000149011612.
        case Trellis::kTypeR4:
            JsonText::AppendASCII(m_Out, VelkoEngine::FormatSingle(*static_cast<const float*>(data), nullptr));
            return true;
        case Trellis::kTypeR8:
            JsonText::AppendASCII(m_Out, JsonText::RoundTripText(*static_cast<const double*>(data)));
            return true;
        case Trellis::kTypeI1:
            JsonText::AppendASCII(m_Out, JsonText::RoundTripText(*static_cast<const int8_t*>(data)));
            return true;
        case Trellis::kTypeU1:
            JsonText::AppendASCII(m_Out, JsonText::RoundTripText(*static_cast<const uint8_t*>(data)));
            return true;
        case Trellis::kTypeI2:
            JsonText::AppendASCII(m_Out, JsonText::RoundTripText(*static_cast<const int16_t*>(data)));
            return true;
        case Trellis::kTypeU2:
            JsonText::AppendASCII(m_Out, JsonText::RoundTripText(*static_cast<const uint16_t*>(data)));
            return true;
        default:
            return false;
        }
        JsonText::AppendASCII(m_Out, buffer);
        return true;
    }

    bool TrySerializeNonPrimitive(ScriptObject* value, ScriptObject*& output)
    {
        // The strategy is tested here and not at the start, so a null strategy is accepted as long
        // as the value consists of strings, numbers, booleans, dictionaries and collections.
        if (m_Strategy == nullptr)
            throw Trellis::NullReferenceException();
        Trellis::ScriptMethod* method = FindStrategyMethod(m_Strategy->m_Class);
        if (method == nullptr)
            throw Trellis::NullReferenceException();
        // Invoke takes raw argument slots: the object pointer itself for the first parameter, and
        // the address of the local for the second, through which the method hands back its result.
        void* args[] = {value, &output};
        ScriptObject* result = Trellis::Invoke(method, m_Strategy, args, nullptr);
        // The method's bool comes back boxed. A null result counts as a refusal, the same as
        // false.
        return result != nullptr && *static_cast<bool*>(Trellis::Unbox(result));
    }

    ScriptObject* m_Strategy;
    std::u16string& m_Out;
    int m_Depth = 0;
};

// ---- Members of plain script objects ------------------------------------------

// Reads one member of an object: a getter method or a field.
struct MemberGetter
{
    // The name as declared in the class. The mapping to a JSON name is applied later, by the
    // strategy that uses the list.
    std::u16string name;
    // One of these two pointers is set for each entry, and Read takes the getter if there is one.
    const Trellis::ScriptMethod* getter = nullptr;
    const Trellis::ScriptField* field = nullptr;

    ScriptObject* Read(ScriptObject* source) const
    {
        // Runs script code, so reading a member can have side effects or throw.
        if (getter != nullptr)
            return Trellis::Invoke(getter, source, nullptr, nullptr);
        ScriptClass* fieldClass = field->GetType()->GetClass();
        // Field offsets count from the start of the object, header included.
        char* address = reinterpret_cast<char*>(source) + field->GetOffset();
        // Unbox points past the header, so the header size has to come off the offset. With a
        // header of H bytes, a field at offset H + 4 lies 4 bytes into the unboxed data.
        if (source->m_Class->IsValueType())
            address = static_cast<char*>(Trellis::Unbox(source)) + (field->GetOffset() - Trellis::kObjectHeaderSize);
        // A reference is returned as it is, so the caller shares the object with the field. A
        // value type below is boxed, which gives a copy that later writes to the field do not
        // change.
        if (field->GetType()->IsReference())
            return *reinterpret_cast<ScriptObject**>(address);
        return Trellis::Box(fieldClass, address);
    }
};
using MemberGetters = std::vector<MemberGetter>;

// The name must not be null, since its length is measured up to the closing zero.
std::u16string MemberName(const char* utf8)
{
    return Trellis::UTF8ToUTF16(utf8, std::strlen(utf8));
}

// A later member of the same name replaces the earlier one in its place.
template <class Member> void PutMember(std::vector<Member>& members, Member member)
{
    // A linear search in a vector keeps the order in which names were first met, which is the
    // order in which TrySerializeUnknownTypes adds the keys. With X and Y in the list, a second X
    // takes the first slot and Y stays second.
    for (Member& existing : members)
        if (existing.name == member.name)
        {
            existing = std::move(member);
            return;
        }
    members.push_back(std::move(member));
}

// Every method of the class and its parents, then every field, nearest
// class first.
template <class OnMethod, class OnField> void WalkMembers(const ScriptClass* type, OnMethod onMethod, OnField onField)
{
    // The two loops must stay separate and in this order. PutMember lets the later entry win, so
    // with methods first, a public field takes the place of a property with the same name.
    for (const ScriptClass* klass = type; klass != nullptr; klass = klass->GetParent())
        for (const Trellis::ScriptMethod* method : klass->GetMethods())
            onMethod(*method);
    for (const ScriptClass* klass = type; klass != nullptr; klass = klass->GetParent())
        for (const Trellis::ScriptField* field : klass->GetFields())
            onField(*field);
}

bool IsPublicInstanceField(const Trellis::ScriptField& field)
{
    // Access is a small number stored within the flags and not a bit of its own, so it has to be
    // masked out and compared as a whole.
    return !field.IsStatic() && (field.GetFlags() & Trellis::kFieldAttrAccessMask) == Trellis::kFieldAttrPublic;
}

// An instance accessor "get_X" or "set_X" taking that many parameters: X.
const char* AccessorName(const Trellis::ScriptMethod& method, const char* prefix, int paramCount)
{
    // The result points into the method's own name and needs no freeing. For get_Count without
    // parameters it is Count. Access is not examined, so a non-public accessor is accepted too,
    // unlike a field.
    const char* name = method.GetName();
    // The prefix must be four characters long, as the comparison and the skip below both count
    // four. The test of name[4] turns away a bare get_ with nothing after it, and the parameter
    // count keeps indexers such as get_Item(key) out.
    if (std::strncmp(name, prefix, 4) != 0 || name[4] == '\0' || !method.IsInstance() || method.GetParamCount() != paramCount ||
        method.IsAbstract())
        return nullptr;
    return name + 4;
}

// Readable properties (instance getters without parameters), then public
// instance fields, from the class up through its parents; a later member of
// the same name replaces the earlier one.
MemberGetters GetterValueFactory(ScriptClass* const& type, void*)
{
    // Entries hold pointers to the class's own methods and fields, so the class must live as long
    // as a cached list does.
    MemberGetters getters;
    WalkMembers(
        type,
        [&](const Trellis::ScriptMethod& method)
        {
            const char* name = AccessorName(method, "get_", 0);
            // A getter that returns nothing has no value to write.
            if (name == nullptr || method.GetReturnType() == nullptr || method.GetReturnType()->GetClass() == Trellis::GetVoidClass())
                return;
            MemberGetter getter;
            getter.name = MemberName(name);
            getter.getter = &method;
            PutMember(getters, std::move(getter));
        },
        [&](const Trellis::ScriptField& field)
        {
            if (!IsPublicInstanceField(field))
                return;
            MemberGetter getter;
            getter.name = MemberName(field.GetName());
            getter.field = &field;
            PutMember(getters, std::move(getter));
        });
    return getters;
}

// Writes one member of an object: a setter method or a field.
struct MemberSetter
{
    // Compared with a JSON name only after the strategy's name mapping, as in TrySetMember.
    std::u16string name;
    const Trellis::ScriptType* type = nullptr;
    const Trellis::ScriptMethod* setter = nullptr;
    const Trellis::ScriptField* field = nullptr;

    void Write(ScriptObject* target, ScriptObject* value) const
    {
        // The value is handed over still boxed, through InvokeObjects, while a getter is called
        // through Invoke with raw argument slots.
        if (setter != nullptr)
        {
            ScriptObject* args[] = {value};
            Trellis::InvokeObjects(setter, target, args, 1, nullptr);
            return;
        }
        char* address = reinterpret_cast<char*>(target) + field->GetOffset();
        if (field->GetType()->IsReference())
        {
            *reinterpret_cast<ScriptObject**>(address) = value;
            return;
        }
        ScriptClass* fieldClass = field->GetType()->GetClass();
        // The class must match exactly and no number is converted: a JSON 5 arrives as a boxed
        // int64, so writing it to an int32 field throws. Null has no value to copy and throws as
        // well.
        if (value == nullptr || value->m_Class != fieldClass)
            throw Trellis::InvalidCastException("Specified cast is not valid.");
        // Copies the bare value without the box's header, over exactly the bytes the field
        // occupies.
        std::memcpy(address, Trellis::Unbox(value), size_t(fieldClass->GetValueSize()));
    }
};
using MemberSetters = std::vector<MemberSetter>;

// Writable properties (instance setters of one parameter), then public
// instance fields that are not read-only, as the getters are walked.
MemberSetters SetterValueFactory(ScriptClass* const& type, void*)
{
    // A property without a setter does not appear in this list, so TrySetMember reports false for
    // it.
    MemberSetters setters;
    WalkMembers(
        type,
        [&](const Trellis::ScriptMethod& method)
        {
            const char* name = AccessorName(method, "set_", 1);
            if (name == nullptr)
                return;
            MemberSetter setter;
            setter.name = MemberName(name);
            setter.type = method.GetParamType(0);
            setter.setter = &method;
            PutMember(setters, std::move(setter));
        },
        [&](const Trellis::ScriptField& field)
        {
            // The init-only test applies to fields alone; a read-only property is left out by
            // having no set_ method.
            if (!IsPublicInstanceField(field) || (field.GetFlags() & Trellis::kFieldAttrInitOnly) != 0)
                return;
            MemberSetter setter;
            setter.name = MemberName(field.GetName());
            setter.type = field.GetType();
            setter.field = &field;
            PutMember(setters, std::move(setter));
        });
    return setters;
}

// Makes an instance: an array of the given length through its one-integer
// constructor, any other class through its constructor without parameters.
struct ObjectConstructor
{
    ScriptClass* type = nullptr;
    const Trellis::ScriptMethod* constructor = nullptr;

    // Must be true before Make is called, because Make reads type without a test and passes
    // constructor on. An array needs no constructor pointer, so its type is enough.
    bool Exists() const { return type != nullptr && (type->IsArray() || constructor != nullptr); }
    // The length matters for arrays alone; other classes ignore it.
    ScriptObject* Make(int32_t arrayLength) const
    {
        if (type->IsArray())
            return Trellis::NewArray(type->GetElementClass(), arrayLength);
        ScriptObject* made = Trellis::NewObject(type);
        // Allocation and construction are two steps here, and the object must not be handed out
        // before its constructor has run.
        Trellis::Invoke(constructor, made, nullptr, nullptr);
        return made;
    }
};

ObjectConstructor ContructorDelegateFactory(ScriptClass* const& type, void*)
{
    ObjectConstructor made;
    // A null class gives an empty entry, for which Exists is false, so asking for one yields null
    // and not a crash.
    if (type == nullptr)
        return made;
    if (type->IsArray())
    {
        made.type = type;
        return made;
    }
    // Looks at the class itself and not at its parents, since constructors are not inherited. A
    // class whose constructors all take parameters gets an empty entry, and ConstructInstance then
    // returns null for it.
    if (const Trellis::ScriptMethod* constructor = type->FindOwnMethod(".ctor", 0))
    {
        made.type = type;
        made.constructor = constructor;
    }
    return made;
}
} // namespace

// Iso8601DateText builds the first of these forms by hand and does not read the patterns, so a
// change here does not change the dates that are written.
const char* const PocoJsonSerializerStrategy::Iso8601Format[3] = {"yyyy-MM-dd\\THH:mm:ss.FFFFFFF\\Z", "yyyy-MM-dd\\THH:mm:ss\\Z",
                                                                   "yyyy-MM-dd\\THH:mm:ssK"};

// Three lookups keyed by class, each bound to the factory that works out the entry for a class.
// They belong to one strategy object, so two strategies share no entries.
struct PocoJsonSerializerStrategy::Caches
{
    ThreadSafeDictionary<ScriptClass*, ObjectConstructor> ConstructorCache{&ContructorDelegateFactory, nullptr};
    ThreadSafeDictionary<ScriptClass*, MemberGetters> GetCache{&GetterValueFactory, nullptr};
    ThreadSafeDictionary<ScriptClass*, MemberSetters> SetCache{&SetterValueFactory, nullptr};
};

// ---- JsonObject ---------------------------------------------------------------

JsonObject::JsonObject() : _members(Dictionary::New()) {}

// The constructor gives each object its own dictionary, and the methods below use it without a
// null test.
JsonObject* JsonObject::New()
{
    return Trellis::New<JsonObject>();
}

// Null comes back both for a missing key and for a key whose value is null; pass found to tell
// them apart. Each call makes a script string for the key.
ScriptObject* JsonObject::Find(const std::u16string& key, bool* found) const
{
    ScriptObject* value = nullptr;
    const bool present = _members->TryGetValue(NewText(key), value);
    if (found != nullptr)
        *found = present;
    return value;
}

void JsonObject::Set(std::u16string key, ScriptObject* value)
{
    _members->SetItem(NewText(key), value);
}

// The cast relies on every key being a script string. The methods that add members keep to that by
// taking ScriptString* or by going through MemberKey, and code that writes to _members directly
// must do the same.
ScriptString* JsonObject::KeyAt(int32_t index) const
{
    return static_cast<ScriptString*>(_members->KeyAt(index));
}

ScriptObject* JsonObject::ValueAt(int32_t index) const
{
    return _members->ValueAt(index);
}

void JsonObject::Add(ScriptString* key, ScriptObject* value)
{
    _members->Add(key, value);
}

bool JsonObject::Remove(ScriptString* key)
{
    return _members->Remove(key);
}

bool JsonObject::TryGetValue(ScriptString* key, ScriptObject*& value)
{
    return _members->TryGetValue(key, value);
}

ScriptObject* JsonObject::Item(ScriptString* key)
{
    return _members->Item(key);
}

void JsonObject::set_Item(ScriptString* key, ScriptObject* value)
{
    _members->SetItem(key, value);
}

bool JsonObject::ContainsKey(ScriptString* key)
{
    return _members->ContainsKey(key);
}

// Makes a new array on each call, so later changes to the object do not show in it. Slot i holds
// the key of member i.
Trellis::ScriptArrayOf<ScriptString*>* JsonObject::Keys()
{
    auto* keys = static_cast<Trellis::ScriptArrayOf<ScriptString*>*>(Trellis::NewArray(Trellis::GetStringClass(), _members->Count()));
    for (int32_t i = 0; i < _members->Count(); ++i)
        keys->Data()[i] = KeyAt(i);
    return keys;
}

Trellis::ScriptArrayOf<ScriptObject*>* JsonObject::Values()
{
    return _members->Values();
}

int32_t JsonObject::Count()
{
    return _members->Count();
}

void JsonObject::Clear()
{
    _members->Clear();
}

// Uses the current strategy, and gives null when the contents cannot be written.
// JsonArray::ToString turns that same failure into an empty string.
ScriptString* JsonObject::ToString()
{
    return SimpleJson::SerializeObject(this);
}

namespace
{
// A pair can carry an object of any class as its key, so the class is checked before the cast. A
// null key passes through and is left to the dictionary.
ScriptString* MemberKey(const JsonMember& member)
{
    if (member.Key != nullptr && member.Key->m_Class != Trellis::GetStringClass())
        throw Trellis::InvalidCastException("Specified cast is not valid.");
    return static_cast<ScriptString*>(member.Key);
}
} // namespace

void JsonObject::AddMember(const JsonMember& member)
{
    Add(MemberKey(member), member.Value);
}

// Values are compared by reference. Two separate boxes that both hold 5 are different objects, so
// the pair matches only if it carries the very object that is stored.
bool JsonObject::Contains(const JsonMember& member) const
{
    ScriptObject* value = nullptr;
    return _members->TryGetValue(MemberKey(member), value) && value == member.Value;
}

// The key alone decides; the pair's value is not compared with the stored one.
bool JsonObject::RemoveMember(const JsonMember& member)
{
    return Remove(MemberKey(member));
}

// Bounds are checked slot by slot, so the members that fit are copied before the exception. With
// three members, index 2 and length 4, slots 2 and 3 are filled and slot 4 raises. An empty object
// copies nothing and accepts any index.
void JsonObject::CopyTo(JsonMember* array, int32_t arrayLength, int32_t arrayIndex) const
{
    if (array == nullptr)
        VelkoEngine::RaiseArgumentNull("array");
    for (int32_t i = 0; i < _members->Count(); ++i)
    {
        const int32_t slot = arrayIndex + i;
        if (slot < 0 || slot >= arrayLength)
            RaiseIndexOutOfRangeException("%s", "Index was outside the bounds of the array.");
        array[slot] = JsonMember{KeyAt(i), ValueAt(i)};
    }
}

void JsonObject::CopyToArray(Trellis::ScriptArrayOf<JsonMember>* array, int32_t arrayIndex) const
{
    // Has to be tested before CopyTo is called, because Data() and Length() are read from the
    // array to make its arguments.
    if (array == nullptr)
        VelkoEngine::RaiseArgumentNull("array");
    CopyTo(array->Data(), int32_t(array->Length()), arrayIndex);
}

JsonObject::Enumerator* JsonObject::GetEnumerator()
{
    Enumerator* enumerator = Trellis::New<Enumerator>();
    enumerator->m_Object = this;
    // Remembers the dictionary's version, which MoveNext and Reset later compare with the version
    // at that moment.
    enumerator->m_Version = _members->_version;
    // Stands before the first member, so MoveNext must be called once before Current.
    enumerator->m_CurrentIndex = -1;
    return enumerator;
}

namespace
{
void CheckUnchanged(const JsonObject::Enumerator& enumerator)
{
    // An enumerator that did not come from GetEnumerator may have no object set, and the version
    // test would then read through null.
    if (enumerator.m_Object == nullptr)
        throw Trellis::NullReferenceException();
    if (enumerator.m_Version != enumerator.m_Object->_members->_version)
        throw Trellis::InvalidOperationException("Collection was modified; enumeration operation may not execute.");
}
} // namespace

bool JsonObject::Enumerator::MoveNext()
{
    CheckUnchanged(*this);
    const int32_t count = m_Object->_members->Count();
    // The index stops at count, so further calls keep returning false. With two members it goes
    // from -1 to 0 and 1 with true, then to 2 with false, and stays there.
    if (m_CurrentIndex < count)
        ++m_CurrentIndex;
    return m_CurrentIndex < count;
}

JsonMember JsonObject::Enumerator::Current()
{
    // Has its own null test because it does not call CheckUnchanged. After a change to the object,
    // Current still answers for the present index, and the change is reported by the next MoveNext
    // or Reset.
    if (m_Object == nullptr)
        throw Trellis::NullReferenceException();
    if (m_CurrentIndex < 0 || m_CurrentIndex >= m_Object->_members->Count())
        throw Trellis::InvalidOperationException("Enumeration has either not started or has already finished.");
    return JsonMember{m_Object->KeyAt(m_CurrentIndex), m_Object->ValueAt(m_CurrentIndex)};
}

void JsonObject::Enumerator::Reset()
{
    // A changed object makes Reset throw too, so the way to start over after a change is a new
    // enumerator.
    CheckUnchanged(*this);
    m_CurrentIndex = -1;
}

// ---- JsonArray ----------------------------------------------------------------

JsonArray* JsonArray::New()
{
    return static_cast<JsonArray*>(Trellis::NewObject(Trellis::ClassOf<JsonArray>()));
}

void JsonArray::Add(ScriptObject* value)
{
    // Appends through the list helper, since the array is a script list itself and not a wrapper
    // around one.
    ListAppend(this, value);
}

int32_t JsonArray::Count()
{
    return _size;
}

ScriptObject* JsonArray::Item(int32_t index)
{
    return ListAt(this, index);
}

ScriptString* JsonArray::ToString()
{
    ScriptString* text = SimpleJson::SerializeObject(this);
    // Callers get text even when writing failed, so an empty string here means failure: an empty
    // array is written as [].
    return text != nullptr ? text : Trellis::NewString("");
}

// ---- PocoJsonSerializerStrategy -------------------------------------------------

Trellis::ScriptArrayOf<ScriptObject*>* PocoJsonSerializerStrategy::EmptyTypes = nullptr;
// Null until the first strategy object is constructed, like the two arrays beside it.
Trellis::ScriptArrayOf<ScriptObject*>* PocoJsonSerializerStrategy::ArrayConstructorParameterTypes = nullptr;
Trellis::ScriptArrayOf<ScriptObject*>* ReflectionUtils::EmptyObjects = nullptr;

namespace
{
// Used as the element class of the type arrays and again when their static fields are registered,
// so the arrays match the declared field types.
ScriptClass* SystemTypeBaseClass()
{
    return Trellis::GetSystemTypeClass()->GetParent();
}

// The shared lists, made once the runtime can allocate (the first strategy
// comes before any lookup that uses them).
void MakeReflectionStatics()
{
    using ObjectArray = Trellis::ScriptArrayOf<ScriptObject*>;
    // EmptyTypes serves as the mark that all three are made, and for that reason it is assigned
    // last. Assigning it earlier would let a later call return with another array still null.
    if (PocoJsonSerializerStrategy::EmptyTypes != nullptr)
        return;
    ReflectionUtils::EmptyObjects = static_cast<ObjectArray*>(Trellis::NewArray(Trellis::GetSystemObjectClass(), 0));
    // One entry, the int32 type, describes the constructor of an array, which takes just a length.
    auto* lengthOnly = static_cast<ObjectArray*>(Trellis::NewArray(SystemTypeBaseClass(), 1));
    lengthOnly->Data()[0] = Trellis::GetSystemType(Trellis::ClassOf<int32_t>());
    PocoJsonSerializerStrategy::ArrayConstructorParameterTypes = lengthOnly;
    PocoJsonSerializerStrategy::EmptyTypes = static_cast<ObjectArray*>(Trellis::NewArray(SystemTypeBaseClass(), 0));
}
} // namespace

// Runs for each strategy, but the arrays are shared, and only the first one makes them.
PocoJsonSerializerStrategy::PocoJsonSerializerStrategy() : m_Caches(std::make_unique<Caches>())
{
    MakeReflectionStatics();
}
// Defined here and not in the class because unique_ptr needs the complete Caches type to delete
// it, and that type is defined above.
PocoJsonSerializerStrategy::~PocoJsonSerializerStrategy() = default;

// Known types must be tried first. Otherwise a date or a URI would be written as an object of its
// properties and not as one string.
bool PocoJsonSerializerStrategy::TrySerializeNonPrimitiveObject(ScriptObject* input, ScriptObject*& output)
{
    return TrySerializeKnownTypes(input, output) || TrySerializeUnknownTypes(input, output);
}

namespace
{
// A universal date's text by the first ISO 8601 pattern,
// "yyyy-MM-ddTHH:mm:ss.FFFFFFFZ": the fraction's trailing zeros go, and its
// point with them when none is left.
std::u16string Iso8601DateText(const VelkoScript::Lang::DateTime& date)
{
    using VelkoScript::Lang::DateTime;
    // Splits the ticks into whole seconds and a remainder below one second. The seconds then
    // divide into days and a second of the day, so 3725 seconds past midnight gives 01:02:05.
    const int64_t seconds = date.ticks / DateTime::kTicksPerSecond;
    int64_t fraction = date.ticks % DateTime::kTicksPerSecond;
    int64_t year = 0;
    int month = 0, day = 0;
    VelkoScript::Lang::CivilFromDays(seconds / 86400, year, month, day);
    const int64_t secondOfDay = seconds % 86400;
    // The longest text is 19 characters for date and time plus 8 for the point and seven digits,
    // well within the buffer.
    char text[48];
    int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", int(year), month, day, int(secondOfDay / 3600),
                               int(secondOfDay / 60 % 60), int(secondOfDay % 60));
    if (fraction != 0)
    {
        // The remainder stands for seven decimal places, and each trailing zero dropped takes one
        // place off. 1230000 becomes 123 with 3 digits, written .123, while 12300 becomes 123 with
        // 5 digits, written .00123. The zero padding restores leading zeros that the number itself
        // cannot hold.
        int digits = 7;
        // Ends only because the fraction is not zero, which the test around it ensures.
        while (fraction % 10 == 0)
        {
            fraction /= 10;
            --digits;
        }
        length += std::snprintf(text + length, sizeof text - size_t(length), ".%0*d", digits, int(fraction));
    }
    return std::u16string(text, text + length) + u"Z";
}
} // namespace

bool PocoJsonSerializerStrategy::TrySerializeKnownTypes(ScriptObject* input, ScriptObject*& output)
{
    // Cleared first, so every return of false leaves the output null.
    output = nullptr;
    if (input == nullptr)
        return false;
    using namespace VelkoScript::Lang;
    ScriptClass* klass = input->m_Class;
    if (klass == Trellis::ClassOf<DateTime>())
    {
        // Converted to universal time before formatting, because the text ends in Z whatever kind
        // of time the value held.
        output = NewText(Iso8601DateText(static_cast<const DateTime*>(Trellis::Unbox(input))->ToUniversalTime()));
        return true;
    }
    if (klass == Trellis::ClassOf<DateTimeOffset>())
    {
        output = NewText(Iso8601DateText(static_cast<const DateTimeOffset*>(Trellis::Unbox(input))->UtcDateTime()));
        return true;
    }
    if (klass == Trellis::ClassOf<Guid>())
    {
        output = static_cast<const Guid*>(Trellis::Unbox(input))->ToString();
        return true;
    }
    // Takes classes derived from Uri too. The types above are value types, which cannot be derived
    // from, so an exact match is enough for them.
    if (klass->IsSubclassOf(Trellis::ClassOf<Uri>()))
    {
        output = static_cast<Uri*>(input)->ToString();
        return true;
    }
    // False here means the type is not one of the known ones, and the caller goes on to list its
    // members.
    if (!input->m_Class->IsEnum())
        return false;
    output = SerializeEnum(input);
    return true;
}

bool PocoJsonSerializerStrategy::TrySerializeUnknownTypes(ScriptObject* input, ScriptObject*& output)
{
    output = nullptr;
    // Null raises here but gives false in TrySerializeKnownTypes, so a null passed to
    // TrySerializeNonPrimitiveObject ends in this exception.
    if (input == nullptr)
        VelkoEngine::RaiseArgumentNull("input");
    ScriptClass* type = input->m_Class;
    // A refusal here makes the strategy return false, which ends the writing of the value that
    // contains this object as well.
    if (type->GetFullName().empty() || type->IsGeneric())
        return false;
    JsonObject* object = JsonObject::New();
    // Converts one level only. Member values go into the object as they are, and the Writer sends
    // each of them through the strategy when it gets there, which also keeps them under its depth
    // limit.
    for (const MemberGetter& getter : m_Caches->GetCache.Get(type))
    {
        ScriptString* name = MapClrMemberNameToJsonFieldName(NewText(getter.name));
        object->_members->SetItem(name, getter.Read(input));
    }
    output = object;
    return true;
}

// Gives the enum's number and not its name, boxed as a double, which the Writer then writes
// through its double case. A 64-bit value beyond 2^53 takes the nearest double, and null gives 0.
ScriptObject* PocoJsonSerializerStrategy::SerializeEnum(ScriptObject* value)
{
    double number = 0.0;
    if (value != nullptr)
    {
        const void* data = Trellis::Unbox(value);
        // For an enum the element class is its underlying integer type. The data has to be read at
        // exactly that width; without an element class it is read as int32, the default for enums,
        // which is also what the last case handles.
        switch (value->m_Class->GetElementClass() != nullptr ? value->m_Class->GetElementClass()->GetType()->GetTypeCode()
                                                             : Trellis::kTypeI4)
        {
        case Trellis::kTypeI1:
            number = *static_cast<const int8_t*>(data);
            break;
        case Trellis::kTypeU1:
            number = *static_cast<const uint8_t*>(data);
            break;
        case Trellis::kTypeI2:
            number = *static_cast<const int16_t*>(data);
            break;
        case Trellis::kTypeU2:
            number = *static_cast<const uint16_t*>(data);
            break;
        case Trellis::kTypeU4:
            number = *static_cast<const uint32_t*>(data);
            break;
        case Trellis::kTypeI8:
            number = double(*static_cast<const int64_t*>(data));
            break;
        case Trellis::kTypeU8:
            number = double(*static_cast<const uint64_t*>(data));
            break;
        default:
            number = *static_cast<const int32_t*>(data);
            break;
        }
    }
    return Trellis::Box(Trellis::ClassOf<double>(), &number);
}

bool PocoJsonSerializerStrategy::TrySetMember(ScriptObject* target, const std::u16string& jsonName, ScriptObject* value)
{
    if (target == nullptr)
        VelkoEngine::RaiseArgumentNull("target");
    // Compares mapped names, so a name produced in writing finds the same member again here. The
    // search stops at the first match, and false means that no writable member has that name.
    for (const MemberSetter& setter : m_Caches->SetCache.Get(target->m_Class))
        if (KeyText(MapClrMemberNameToJsonFieldName(NewText(setter.name))) == jsonName)
        {
            // May throw, for example when the value's class is not the field's, so false does not
            // cover every failure.
            setter.Write(target, value);
            return true;
        }
    return false;
}

// Null means that the class cannot be constructed this way; callers must test for it. The length
// is used for array classes.
ScriptObject* PocoJsonSerializerStrategy::ConstructInstance(ScriptClass* type, int32_t arrayLength)
{
    const ObjectConstructor& constructor = m_Caches->ConstructorCache.Get(type);
    return constructor.Exists() ? constructor.Make(arrayLength) : nullptr;
}

// The one place where a member name becomes a JSON name, here unchanged. Writing and TrySetMember
// both go through it, which keeps the two directions in step.
ScriptString* PocoJsonSerializerStrategy::MapClrMemberNameToJsonFieldName(ScriptString* clrPropertyName)
{
    return clrPropertyName;
}

// ---- SimpleJson -----------------------------------------------------------------

namespace
{
bool ReadJsonText(ScriptString* json, ScriptObject*& obj, bool wideIds)
{
    obj = nullptr;
    // Null text counts as a success with a null result, so true does not promise an object.
    if (json == nullptr)
        return true;
    ScriptValueBuilder builder;
    JsonText::Reader<ScriptValueBuilder> reader(json->m_Chars, size_t(json->m_Length), builder);
    // Has to be set before Read, which does all the parsing.
    if (wideIds)
        reader.AllowWideUnsigned();
    // Read fills a local, and the caller's variable is set only after success, so a partly built
    // value does not get out when the text is faulty.
    ScriptObject* value = nullptr;
    if (!reader.Read(value))
    {
        // Only excessive depth leaves a warning. Other faults just return false, and the caller
        // decides whether to report them.
        if (reader.GetFault() == JsonText::ReadFault::TooDeep)
            WarningString(FormatString("JSON nested deeper than %d levels (at character %zu) was not read", JsonText::kMaxDepth,
                                       reader.GetFaultOffset())
                              .c_str());
        return false;
    }
    obj = value;
    return true;
}
} // namespace

// The form that scripts can call; it keeps wide unsigned numbers off. TryDeserializeWithWideIds
// differs in that option alone and is not in the script tables below.
bool SimpleJson::TryDeserializeObject(ScriptString* json, ScriptObject*& obj)
{
    return ReadJsonText(json, obj, false);
}

bool TryDeserializeWithWideIds(ScriptString* json, ScriptObject*& obj)
{
    return ReadJsonText(json, obj, true);
}

ScriptString* SimpleJson::SerializeObject(ScriptObject* json)
{
    return SerializeObject(json, CurrentJsonSerializerStrategy());
}

// A null value gives the four-letter text null, while a null result means that the writing failed.
// Anything appended before the failure is dropped with the local string.
ScriptString* SimpleJson::SerializeObject(ScriptObject* json, ScriptObject* jsonSerializerStrategy)
{
    std::u16string text;
    text.reserve(kJsonBuilderCapacity);
    Writer writer(jsonSerializerStrategy, text);
    return writer.Value(json) ? NewText(text) : nullptr;
}

ScriptObject* SimpleJson::CurrentJsonSerializerStrategy()
{
    // The default is filled in on the first request, so a strategy already stored in the static is
    // kept.
    if (s_CurrentJsonSerializerStrategy == nullptr)
        s_CurrentJsonSerializerStrategy = get_PocoJsonSerializerStrategy();
    return s_CurrentJsonSerializerStrategy;
}

PocoJsonSerializerStrategy* SimpleJson::get_PocoJsonSerializerStrategy()
{
    if (s_PocoJsonSerializerStrategy == nullptr)
        s_PocoJsonSerializerStrategy = Trellis::New<PocoJsonSerializerStrategy>();
    return s_PocoJsonSerializerStrategy;
}

// ---- Registration -----------------------------------------------------------------

namespace
{
const char* const kJsonNamespace = "SimpleJson";

// Empty types for script classes that have no native data of their own. Each registration needs a
// distinct C++ type, so they cannot share one.
struct IJsonSerializerStrategyTag : ScriptObject
{
};
struct SimpleJsonTag : ScriptObject
{
};

const Trellis::ClassRegistrationOf<IJsonSerializerStrategyTag>
    s_IJsonSerializerStrategy(kEngineImageName, kJsonNamespace, "IJsonSerializerStrategy", [](auto& c) { c.Interface(); });
const Trellis::ClassRegistrationOf<JsonObject> s_JsonObject(kEngineImageName, kJsonNamespace, "JsonObject",
                                                            [](auto& c)
                                                            {
                                                                // The name and the private flag are what script
                                                                // reflection sees; the member pointer ties them to
                                                                // the native field.
                                                                c.Field("_members", &JsonObject::_members, Trellis::kFieldAttrPrivate);
                                                                AddScriptApiMethods<JsonObject>(c);
                                                            });
const Trellis::ClassRegistrationOf<JsonObject::Enumerator>
    s_JsonObjectEnumerator(kEngineImageName, kJsonNamespace, "JsonObject/Enumerator",
                           [](auto& c)
                           {
                               c.Sealed();
                               c.Field("m_Object", &JsonObject::Enumerator::m_Object, Trellis::kFieldAttrPrivate);
                               c.Field("m_Version", &JsonObject::Enumerator::m_Version, Trellis::kFieldAttrPrivate);
                               c.Field("m_CurrentIndex", &JsonObject::Enumerator::m_CurrentIndex, Trellis::kFieldAttrPrivate);
                               // The enumerator's methods are registered right here, without a row
                               // table like the one JsonObject has further down.
                               c.template Method<&JsonObject::Enumerator::MoveNext>("MoveNext");
                               c.template Method<&JsonObject::Enumerator::Current>("get_Current");
                               c.template Method<&JsonObject::Enumerator::Reset>("Reset");
                           });
const Trellis::ClassRegistrationOf<JsonArray> s_JsonArray(kEngineImageName, kJsonNamespace, "JsonArray",
                                                          [](auto& c)
                                                          {
                                                              // Makes every JsonArray a script list of objects,
                                                              // which is what ListAppend, ListAt and _size work on
                                                              // and what sends it to the Writer's array case.
                                                              // Without this parent those would not fit the
                                                              // object.
                                                              c.SetParent(Trellis::GetListClass(Trellis::GetSystemObjectClass()));
                                                              AddScriptApiMethods<JsonArray>(c);
                                                          });
const Trellis::ClassRegistrationOf<PocoJsonSerializerStrategy>
    s_PocoJsonSerializerStrategyClass(kEngineImageName, kJsonNamespace, "PocoJsonSerializerStrategy",
                                      [](auto& c)
                                      {
                                          c.template Implements<IJsonSerializerStrategyTag>();
                                          const Trellis::ScriptType* types = Trellis::GetArrayClass(SystemTypeBaseClass())->GetType();
                                          // Shared by both arrays: scripts see them as static
                                          // read-only fields, while the native code assigns them
                                          // once through its own pointers.
                                          const uint32_t shared = Trellis::kFieldAttrStatic | Trellis::kFieldAttrInitOnly;
                                          c.AddStaticField("EmptyTypes", types, &PocoJsonSerializerStrategy::EmptyTypes,
                                                           Trellis::kFieldAttrPrivate | shared);
                                          c.AddStaticField("ArrayConstructorParameterTypes", types,
                                                           &PocoJsonSerializerStrategy::ArrayConstructorParameterTypes,
                                                           Trellis::kFieldAttrPrivate | shared);
                                          AddScriptApiMethods<PocoJsonSerializerStrategy>(c);
                                      });
struct ReflectionUtilsTag : ScriptObject
{
};
const Trellis::ClassRegistrationOf<ReflectionUtilsTag>
    s_ReflectionUtils(kEngineImageName, kJsonNamespace, "ReflectionUtils",
                      [](auto& c)
                      {
                          c.Sealed();
                          c.AddStaticField("EmptyObjects", Trellis::GetArrayClass(Trellis::GetSystemObjectClass())->GetType(),
                                           &ReflectionUtils::EmptyObjects,
                                           Trellis::kFieldAttrPublic | Trellis::kFieldAttrStatic | Trellis::kFieldAttrInitOnly);
                      });
// One registration per callback type: its target and chain, and Invoke.
template <class Callback> void RegisterChainedCallback(Trellis::ClassBuilder<Callback>& c)
{
    // The four registrations below call this with their own builder, so each callback type gets
    // the same shape.
    c.Sealed();
    c.Field("m_Target", &Callback::m_Target, Trellis::kFieldAttrPrivate);
    c.Field("m_Next", &Callback::m_Next, Trellis::kFieldAttrPrivate);
    c.template Method<&Callback::Invoke>("Invoke");
}
const Trellis::ClassRegistrationOf<ReflectionUtils::GetDelegate>
    s_GetDelegate(kEngineImageName, kJsonNamespace, "ReflectionUtils/GetDelegate", [](auto& c) { RegisterChainedCallback(c); });
const Trellis::ClassRegistrationOf<ReflectionUtils::SetDelegate>
    s_SetDelegate(kEngineImageName, kJsonNamespace, "ReflectionUtils/SetDelegate", [](auto& c) { RegisterChainedCallback(c); });
const Trellis::ClassRegistrationOf<ReflectionUtils::ConstructorDelegate> s_ConstructorDelegate(kEngineImageName, kJsonNamespace,
                                                                                               "ReflectionUtils/ConstructorDelegate",
                                                                                               [](auto& c) { RegisterChainedCallback(c); });
const Trellis::ClassRegistrationOf<ReflectionUtils::ThreadSafeDictionaryValueFactory>
    s_ThreadSafeDictionaryValueFactory(kEngineImageName, kJsonNamespace, "ReflectionUtils/ThreadSafeDictionaryValueFactory",
                                       [](auto& c) { RegisterChainedCallback(c); });
const Trellis::ClassRegistrationOf<SimpleJsonTag>
    s_SimpleJson(kEngineImageName, kJsonNamespace, "SimpleJson",
                 [](auto& c)
                 {
                     c.Sealed();
                     // Registers the addresses of the two pointers and not copies, so script
                     // reflection and the native code see the same strategy objects.
                     c.StaticField("_currentJsonSerializerStrategy", &s_CurrentJsonSerializerStrategy, Trellis::kFieldAttrPrivate);
                     c.StaticField("_pocoJsonSerializerStrategy", &s_PocoJsonSerializerStrategy, Trellis::kFieldAttrPrivate);
                     AddScriptApiMethods<SimpleJson>(c);
                 });
} // namespace

// Empty on purpose of linking: a call to it from another unit makes a linker pull this object file
// out of a static library, and with it the registration objects that nothing else names.
void LinkJsonClasses() {}

// A script name may occur twice, once for each overload: Add and Remove exist for a key and for a
// whole pair. CopyTo is bound to CopyToArray, since a script passes an array object and not a
// pointer with a length.
static const ScriptApiRows<JsonObject> s_JsonObjectRows{
    ScriptApiRow::Method<&JsonObject::Add>("Add"),
    ScriptApiRow::Method<&JsonObject::Remove>("Remove"),
    ScriptApiRow::Method<&JsonObject::TryGetValue>("TryGetValue"),
    ScriptApiRow::Method<&JsonObject::Item>("get_Item"),
    ScriptApiRow::Method<&JsonObject::set_Item>("set_Item"),
    ScriptApiRow::Method<&JsonObject::ContainsKey>("ContainsKey"),
    ScriptApiRow::Method<&JsonObject::Keys>("get_Keys"),
    ScriptApiRow::Method<&JsonObject::Values>("get_Values"),
    ScriptApiRow::Method<&JsonObject::Count>("get_Count"),
    ScriptApiRow::Method<&JsonObject::IsReadOnly>("get_IsReadOnly"),
    ScriptApiRow::Method<&JsonObject::Clear>("Clear"),
    ScriptApiRow::Method<&JsonObject::ToString>("ToString"),
    ScriptApiRow::MethodOnly<&JsonObject::AddMember>("Add"),
    ScriptApiRow::MethodOnly<&JsonObject::Contains>("Contains"),
    ScriptApiRow::MethodOnly<&JsonObject::RemoveMember>("Remove"),
    ScriptApiRow::MethodOnly<&JsonObject::CopyToArray>("CopyTo"),
    ScriptApiRow::Method<&JsonObject::GetEnumerator>("GetEnumerator"),
};

static const ScriptApiRows<JsonArray> s_JsonArrayRows{
    ScriptApiRow::Method<&JsonArray::Add>("Add"),
    ScriptApiRow::Method<&JsonArray::Count>("get_Count"),
    ScriptApiRow::Method<&JsonArray::Item>("get_Item"),
    ScriptApiRow::Method<&JsonArray::ToString>("ToString"),
};

// FindStrategyMethod looks for TrySerializeNonPrimitiveObject by this name and with two
// parameters. If the row were renamed or lost, the default strategy would no longer be found to
// have it, and writing any plain object would throw.
static const ScriptApiRows<PocoJsonSerializerStrategy> s_PocoJsonSerializerStrategyRows{
    ScriptApiRow::Method<&PocoJsonSerializerStrategy::TrySerializeNonPrimitiveObject>("TrySerializeNonPrimitiveObject"),
    ScriptApiRow::Method<&PocoJsonSerializerStrategy::TrySerializeKnownTypes>("TrySerializeKnownTypes"),
    ScriptApiRow::Method<&PocoJsonSerializerStrategy::TrySerializeUnknownTypes>("TrySerializeUnknownTypes"),
    ScriptApiRow::Method<&PocoJsonSerializerStrategy::SerializeEnum>("SerializeEnum"),
    ScriptApiRow::Method<&PocoJsonSerializerStrategy::MapClrMemberNameToJsonFieldName>("MapClrMemberNameToJsonFieldName"),
};

// The casts pick one SerializeObject overload each; without them the address would be ambiguous
// and the rows would not compile.
static const ScriptApiRows<SimpleJson> s_SimpleJsonRows{
    ScriptApiRow::MethodOnly<&SimpleJson::TryDeserializeObject>("TryDeserializeObject"),
    ScriptApiRow::MethodOnly<static_cast<ScriptString* (*)(ScriptObject*)>(&SimpleJson::SerializeObject)>("SerializeObject"),
    ScriptApiRow::MethodOnly<static_cast<ScriptString* (*)(ScriptObject*, ScriptObject*)>(&SimpleJson::SerializeObject)>("SerializeObject"),
    ScriptApiRow::MethodOnly<&SimpleJson::CurrentJsonSerializerStrategy>("get_CurrentJsonSerializerStrategy"),
    ScriptApiRow::MethodOnly<&SimpleJson::get_PocoJsonSerializerStrategy>("get_PocoJsonSerializerStrategy"),
};

} // namespace SimpleJson
