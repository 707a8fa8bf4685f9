/*
 * Supplies the script language's growing array, its operators and its number parsers. An Array
 * wraps a runtime list of objects; adding and indexed access go through ListAppend and ListAt,
 * which work on the list's _items, _size and _version directly. Collections passed in are walked
 * by ForEachElement, which accepts the same kinds of object that IsEnumerable reports. The parsers
 * trim the text and check it character by character, so malformed text raises the format error
 * even when its digits are also out of range. The registrations and row tables at the end expose
 * all this to scripts.
 */
#include "scripting-api/Lang/VelkoScriptLang.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Lang/RuntimeErrors.h"
#include "scripting-api/Lang/ScriptCollections.h"
#include "scripting-api/Lang/ScriptValues.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoScript::Lang
{
namespace
{
using Trellis::ScriptArray;
using Trellis::ScriptClass;
using Trellis::ScriptList;
using Trellis::ScriptObject;
using Trellis::ScriptString;
typedef Trellis::ScriptArrayOf<ScriptObject*> ObjectArray;

const char* const kLangName = "VelkoScript.Lang";

// The cast is unchecked and holds for lists of object references, such as those NewObjectList
// makes. A list of another element class has to be read through ElementObject.
ObjectArray* Items(const ScriptList* list)
{
    return static_cast<ObjectArray*>(list->_items);
}

// The list class the class is or derives from, else null.
const ScriptClass* ListClassOf(const ScriptClass* klass)
{
    // Climbing the parents also recognises classes derived from a list. The class is returned
    // rather than a flag because ForEachElement needs its element class.
    for (; klass != nullptr; klass = klass->GetParent())
        if (klass->GetGenericDefinition() == Trellis::GetOpenListClass())
            return klass;
    return nullptr;
}

// Element `index` of a runtime array of `elementClass`, boxed for values.
ScriptObject* ElementObject(ScriptArray* array, ScriptClass* elementClass, size_t index)
{
    // Value elements lie inline, so the stride is the element's own size: with 4-byte elements,
    // index 3 starts 12 bytes in. For a reference class the slot holds the object pointer itself.
    char* address = static_cast<char*>(Trellis::ScriptArrayData(array)) + index * static_cast<size_t>(elementClass->GetValueSize());
    if (elementClass->IsValueType())
        return Trellis::Box(elementClass, address);
    return *reinterpret_cast<ScriptObject**>(address);
}
} // namespace

ScriptList* NewObjectList()
{
    return static_cast<ScriptList*>(Trellis::NewObject(Trellis::GetListClass(Trellis::GetSystemObjectClass())));
}

void ListAppend(ScriptList* list, ScriptObject* value)
{
    size_t capacity = Trellis::ScriptArrayLength(list->_items);
    if (static_cast<size_t>(list->_size) == capacity)
    {
        if (list->_size == INT32_MAX)
            VelkoEngine::RaiseOverflow();
        // Storage grows from 0 to 4, 8, 16 and so on. Doubling 2^30 would give 2^31, more than an
        // int32_t count can hold, so it is cut to INT32_MAX; the check above ensures that this
        // still leaves room for one more element.
        size_t grown = capacity == 0 ? 4 : capacity * 2;
        if (grown > static_cast<size_t>(INT32_MAX))
            grown = static_cast<size_t>(INT32_MAX);
        auto* items = static_cast<ObjectArray*>(Trellis::NewArray(Trellis::GetSystemObjectClass(), static_cast<intptr_t>(grown)));
        if (capacity != 0)
            std::memcpy(items->Data(), Items(list)->Data(), capacity * sizeof(ScriptObject*));
        list->_items = items;
    }
    Items(list)->Data()[list->_size++] = value;
    // Enumerators of the runtime's list compare the version to notice changes, so an append that
    // bypasses the list's own methods has to raise it as well.
    ++list->_version;
}

// Returns the slot itself so that set_Item can assign through it. A later ListAppend may replace
// the _items array, so use the reference before the list grows. The bound is _size, not the
// capacity: spare slots are out of range.
ScriptObject*& ListAt(const ScriptList* list, int32_t index)
{
    if (index < 0 || index >= list->_size)
        VelkoEngine::RaiseIndexArgumentOutOfRange();
    return Items(list)->Data()[index];
}

// Strings count as enumerable, which is why NewFromCollection tests for them separately. Keep this
// in step with the branches of ForEachElement, where a kind without a branch ends in the
// invalid-cast error.
bool IsEnumerable(const ScriptObject* value)
{
    if (value == nullptr)
        return false;
    const ScriptClass* klass = value->m_Class;
    return klass == Trellis::GetStringClass() || klass->IsArray() || ListClassOf(klass) != nullptr || klass->IsSubclassOf(Trellis::ClassOf<Array>());
}

// Calls `add` once per element, in order, and passes `context` through untouched. Characters and
// value elements are boxed for the visit. The collection is dereferenced at once, so callers must
// rule out null first, as AddRange does.
void ForEachElement(ScriptObject* collection, ElementVisitor add, void* context)
{
    ScriptClass* klass = collection->m_Class;
    if (klass == Trellis::GetStringClass())
    {
        auto* text = static_cast<ScriptString*>(collection);
        for (int32_t i = 0; i < text->m_Length; ++i)
        {
            char16_t c = text->m_Chars[i];
            add(Trellis::Box(Trellis::ClassOf<char16_t>(), &c), context);
        }
    }
    else if (klass->IsArray())
    {
        auto* array = static_cast<ScriptArray*>(collection);
        for (size_t i = 0; i < Trellis::ScriptArrayLength(array); ++i)
            add(ElementObject(array, klass->GetElementClass(), i), context);
    }
    else if (const ScriptClass* listClass = ListClassOf(klass))
    {
        auto* list = static_cast<ScriptList*>(collection);
        for (int32_t i = 0; i < list->_size; ++i)
            add(ElementObject(list->_items, listClass->GetElementClass(), static_cast<size_t>(i)), context);
    }
    else if (klass->IsSubclassOf(Trellis::ClassOf<Array>()))
    {
        // A copy first: the collection may be the array being added to.
        ScriptList* list = static_cast<Array*>(collection)->list;
        // The count is fixed before the first call. Adding an array of 3 to itself visits those 3
        // and ends with 6; reading the live list would move the end away with each append.
        int32_t count = list->_size;
        auto* snapshot = static_cast<ObjectArray*>(Trellis::NewArray(Trellis::GetSystemObjectClass(), count));
        if (count != 0)
            std::memcpy(snapshot->Data(), Items(list)->Data(), static_cast<size_t>(count) * sizeof(ScriptObject*));
        for (int32_t i = 0; i < count; ++i)
            add(snapshot->Data()[i], context);
    }
    else
    {
        throw Trellis::InvalidCastException("Cannot cast from source type to destination type.");
    }
}

namespace
{
ScriptString* NewText(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}

std::string TrimmedText(ScriptString* value)
{
    if (value == nullptr)
        VelkoEngine::RaiseArgumentNull("s");
    std::string text = Trellis::StringToUTF8(value);
    size_t begin = text.find_first_not_of(" \t\n\r\v\f");
    // Text of nothing but white space comes back empty, which both parsers then turn into a format
    // error.
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t\n\r\v\f");
    return text.substr(begin, end - begin + 1);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

Array::Array() : list(NewObjectList()) {}

Array* Array::New()
{
    return Trellis::New<Array>();
}

Array* Array::NewFromCollection(ScriptObject* collection)
{
    Array* array = New();
    // Null fails this test and takes the AddRange path, which raises the null-argument error
    // naming "collection".
    if (collection != nullptr && collection->m_Class == Trellis::GetStringClass())
        array->Add(collection);
    else
        array->AddRange(collection);
    return array;
}

Array* Array::NewFromItems(ObjectArray* items)
{
    if (items == nullptr)
        throw Trellis::NullReferenceException();
    Array* array = New();
    // Unpacking applies to a lone item: a single two-element array gives two elements, while that
    // array followed by a number gives the array itself and the number. A single null is not
    // enumerable and is kept as one null element.
    if (items->Length() == 1 && IsEnumerable(items->Data()[0]))
        array->AddRange(items->Data()[0]);
    else
        for (size_t i = 0; i < items->Length(); ++i)
            array->Add(items->Data()[i]);
    return array;
}

void Array::Add(ScriptObject* value)
{
    ListAppend(list, value);
}

int32_t Array::Add(ScriptObject* value, ObjectArray* items)
{
    return AddImpl(value, items);
}

int32_t Array::AddImpl(ScriptObject* value, ObjectArray* items)
{
    // Checked before the first Add, so a failing call leaves the array unchanged.
    if (items == nullptr)
        VelkoEngine::RaiseArgumentNull("items");
    Add(value);
    for (size_t i = 0; i < items->Length(); ++i)
        Add(items->Data()[i]);
    return list->_size;
}

void Array::AddRange(ScriptObject* collection)
{
    if (collection == nullptr)
        VelkoEngine::RaiseArgumentNull("collection");
    Enumerate(collection, [this](ScriptObject* element) { Add(element); });
}

int32_t Array::push(ScriptObject* value)
{
    Add(value);
    return list->_size;
}

int32_t Array::length() const
{
    return list->_size;
}

ScriptObject* Array::Item(int32_t index) const
{
    return ListAt(list, index);
}

void Array::set_Item(int32_t index, ScriptObject* value)
{
    // Without this check index + 1 below would overflow. Negative indexes need none: -1 asks for a
    // capacity of 0, nothing is appended, and ListAt raises the range error.
    if (index == INT32_MAX)
        VelkoEngine::RaiseOverflow("Arithmetic operation resulted in an overflow.");
    // Growing has to come first, because ListAt refuses an index at or past the size. Setting
    // index 6 of a 3-element array appends four nulls and then overwrites the last.
    EnsureCapacity(index + 1);
    ListAt(list, index) = value;
}

// Raises the element count, not just the reserved storage: with 2 elements, a capacity of 5
// appends three nulls and length becomes 5. A capacity at or below the count does nothing.
void Array::EnsureCapacity(int32_t capacity)
{
    while (capacity > list->_size)
        ListAppend(list, nullptr);
}

ScriptObject* Array::Coerce(ScriptObject* toType)
{
    ScriptClass* klass = Trellis::GetClassFromSystemType(toType);
    // The conversion copies the elements into a new runtime array, so later additions to this
    // Array do not show up in it.
    if (klass != nullptr && klass->IsArray())
        return ToBuiltin(Trellis::GetSystemType(klass->GetElementClass()));
    return this;
}

ScriptArray* Array::ToBuiltin(ScriptObject* type)
{
    ScriptClass* elementClass = Trellis::GetClassFromSystemType(type);
    if (elementClass == nullptr)
        VelkoEngine::RaiseArgumentNull("type");
    int32_t count = list->_size;
    ScriptArray* result = Trellis::NewArray(elementClass, count);
    size_t elementSize = static_cast<size_t>(elementClass->GetValueSize());
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptObject* element = Items(list)->Data()[i];
        char* address = static_cast<char*>(Trellis::ScriptArrayData(result)) + static_cast<size_t>(i) * elementSize;
        if (elementClass->IsValueType())
        {
            // The raw bytes are copied, so the boxed class must match exactly: a boxed int is not
            // converted for a float array but raises the error, as does null. Reference elements
            // below are looser, accepting null and instances of derived classes.
            if (element == nullptr || element->m_Class != elementClass)
                throw Trellis::InvalidCastException("Cannot cast from source type to destination type.");
            std::memcpy(address, Trellis::Unbox(element), elementSize);
        }
        else
        {
            if (element != nullptr && !Trellis::IsInstanceOf(element, elementClass))
                throw Trellis::InvalidCastException("Cannot cast from source type to destination type.");
            *reinterpret_cast<ScriptObject**>(address) = element;
        }
    }
    return result;
}

ScriptString* Array::ToString() const
{
    return Join(Trellis::NewString(","));
}

ScriptString* Array::Join(ScriptString* seperator) const
{
    // The list's _size is passed, not the storage length, so spare slots do not show up in the
    // text.
    return NewText(VelkoEngine::JoinObjects(Items(list) != nullptr ? Items(list)->Data() : nullptr, static_cast<size_t>(list->_size),
                                            Trellis::StringToUTF8(seperator)));
}

ScriptString* Array::join(ScriptString* seperator) const
{
    return Join(seperator);
}

void Array::OnValidate(ScriptObject*) {}

bool Extensions::op_Inequality(char16_t lhs, ScriptString* rhs)
{
    if (rhs == nullptr)
        throw Trellis::NullReferenceException();
    return rhs->m_Length != 1 || rhs->m_Chars[0] != lhs;
}

int32_t Extensions::length(ScriptArray* a)
{
    if (a == nullptr)
        throw Trellis::NullReferenceException();
    return static_cast<int32_t>(a->m_Length);
}

int32_t VelkoBuiltins::parseInt(ScriptString* value)
{
    std::string text = TrimmedText(value);
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at == text.size())
        VelkoEngine::RaiseFormat();
    int64_t magnitude = 0;
    for (; at < text.size(); ++at)
    {
        if (!IsDigit(text[at]))
            VelkoEngine::RaiseFormat();
        magnitude = magnitude * 10 + (text[at] - '0');
        // Pinning the value keeps a long run of digits from overflowing int64_t, as 2147483649 *
        // 10 + 9 still fits. 2147483648 itself passes here because "-2147483648" is valid; without
        // the minus sign the range check below rejects it.
        if (magnitude > static_cast<int64_t>(INT32_MAX) + 1)
            magnitude = static_cast<int64_t>(INT32_MAX) + 2; // stays out of range; keep reading for format errors
    }
    int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX || result < INT32_MIN)
        VelkoEngine::RaiseOverflow("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(result);
}

// Collects the accepted characters in `number`, leaving out the separators, and lets strtod
// convert them: "1,234.5e2" becomes "1234.5e2" and gives 123450. The names of the special values
// must match exactly, including case.
float VelkoBuiltins::parseFloat(ScriptString* value)
{
    std::string text = TrimmedText(value);
    if (text == "Infinity" || text == "+Infinity")
        return INFINITY;
    if (text == "-Infinity")
        return -INFINITY;
    if (text == "NaN")
        return NAN;
    // sign, digits with thousands separators, '.', digits, exponent
    std::string number;
    size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        number.push_back(text[at++]);
    size_t digits = 0;
    // A comma is skipped anywhere after the first digit, whatever the group size, so "1,2,3" reads
    // as 123. In ",5" it stops the loop with no digits read, which leads to the format error.
    while (at < text.size() && (IsDigit(text[at]) || (text[at] == ',' && digits > 0)))
    {
        if (text[at] != ',')
        {
            number.push_back(text[at]);
            ++digits;
        }
        ++at;
    }
    if (at < text.size() && text[at] == '.')
    {
        number.push_back(text[at++]);
        while (at < text.size() && IsDigit(text[at]))
        {
            number.push_back(text[at++]);
            ++digits;
        }
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." and
    // a lone sign do not.
    if (digits == 0)
        VelkoEngine::RaiseFormat();
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
    {
        number.push_back(text[at++]);
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            number.push_back(text[at++]);
        if (at == text.size() || !IsDigit(text[at]))
            VelkoEngine::RaiseFormat();
        while (at < text.size() && IsDigit(text[at]))
            number.push_back(text[at++]);
    }
    if (at != text.size())
        VelkoEngine::RaiseFormat();
    double parsed = std::strtod(number.c_str(), nullptr);
    // The range is checked before narrowing: 1e39 is finite as a double but beyond FLT_MAX, and
    // 1e400 already comes back from strtod as infinity.
    if (std::isinf(parsed) || std::fabs(parsed) > static_cast<double>(FLT_MAX))
        VelkoEngine::RaiseOverflow("Value was either too large or too small for a Single.");
    return static_cast<float>(parsed);
}

namespace
{
// Extensions and VelkoBuiltins hold static functions and do not derive from ScriptObject. The tags
// stand in as the registered object types, while the methods are taken from the real structs.
struct ExtensionsTag : ScriptObject
{
};
struct BuiltinsTag : ScriptObject
{
};

const Trellis::ClassRegistrationOf<Array> s_Array(kLangName, kLangName, "Array",
                                                  [](auto& c)
                                                  {
                                                      c.Serializable();
                                                      c.Field("list", &Array::list, Trellis::kFieldAttrPrivate);
                                                      AddScriptApiMethods<Array>(c);
                                                  });
const Trellis::ClassRegistrationOf<ExtensionsTag> s_Extensions(kLangName, kLangName, "Extensions",
                                                               [](auto& c)
                                                               {
                                                                   c.Sealed();
                                                                   AddScriptApiMethods<Extensions>(c);
                                                               });
const Trellis::ClassRegistrationOf<BuiltinsTag> s_Builtins(kLangName, kLangName, "VelkoBuiltins",
                                                           [](auto& c)
                                                           {
                                                               c.Sealed();
                                                               AddScriptApiMethods<VelkoBuiltins>(c);
                                                           });
} // namespace

// The body is empty, but when this code sits in a static library, a call to it makes the linker
// keep this object file and the static registrations in it.
void LinkLanguageClasses() {}

// Add has two overloads, so its address is ambiguous without the casts. Both are exposed under the
// same name and differ in their parameters.
static const ScriptApiRows<Array> s_ArrayRows{
    ScriptApiRow::Method<static_cast<void (Array::*)(ScriptObject*)>(&Array::Add)>("Add"),
    ScriptApiRow::Method<static_cast<int32_t (Array::*)(ScriptObject*, ObjectArray*)>(&Array::Add)>("Add"),
    ScriptApiRow::Method<&Array::AddImpl>("AddImpl"),
    ScriptApiRow::Method<&Array::AddRange>("AddRange"),
    ScriptApiRow::Method<&Array::push>("push"),
    ScriptApiRow::Method<&Array::length>("get_length"),
    ScriptApiRow::Method<&Array::Item>("get_Item"),
    ScriptApiRow::Method<&Array::set_Item>("set_Item"),
    ScriptApiRow::Method<&Array::EnsureCapacity>("EnsureCapacity"),
    ScriptApiRow::Method<&Array::Coerce>("Coerce"),
    ScriptApiRow::Method<&Array::ToBuiltin>("ToBuiltin"),
    ScriptApiRow::Method<&Array::ToString>("ToString"),
    ScriptApiRow::Method<&Array::Join>("Join"),
    ScriptApiRow::Method<&Array::join>("join"),
    ScriptApiRow::Method<&Array::OnValidate>("OnValidate"),
};

static const ScriptApiRows<Extensions> s_ExtensionsRows{
    ScriptApiRow::MethodOnly<&Extensions::op_Inequality>("op_Inequality"),
    ScriptApiRow::MethodOnly<&Extensions::length>("get_length"),
};

static const ScriptApiRows<VelkoBuiltins> s_VelkoBuiltinsRows{
    ScriptApiRow::MethodOnly<&VelkoBuiltins::parseInt>("parseInt"),
    ScriptApiRow::MethodOnly<&VelkoBuiltins::parseFloat>("parseFloat"),
};

} // namespace VelkoScript::Lang
