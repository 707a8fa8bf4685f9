/*
 * Turns script values into text and exposes the runtime's equality and hash under engine names.
 * Text requests meet in ValueText, which picks a route by the value's class: the characters of a
 * string, an enum constant's name, C formatting for primitives, or the script class's own
 * ToString. FormatComposite scans a format string and hands each item to ParseFormatItem, which
 * moves the shared position forward and calls ValueText. Nothing is kept between calls.
 */
#include "scripting-api/Lang/ScriptValues.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "scripting-api/Lang/RuntimeErrors.h"
#include "scripting-api/Math/MathText.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptClass;
using Trellis::ScriptObject;

// Reads the payload at the width its type code names and widens it, so signed types keep their
// sign. An unsigned 64-bit value above the signed range comes back negative, and the caller needs
// the type code to print it. isInteger tells a real 0 from the 0 given for other types.
int64_t IntegerOf(const ScriptObject* boxed, Trellis::TypeCode code, bool& isInteger)
{
    const void* v = Trellis::Unbox(const_cast<ScriptObject*>(boxed));
    isInteger = true;
    switch (code)
    {
    case Trellis::kTypeI1:
        return *static_cast<const int8_t*>(v);
    case Trellis::kTypeU1:
        return *static_cast<const uint8_t*>(v);
    case Trellis::kTypeI2:
        return *static_cast<const int16_t*>(v);
    case Trellis::kTypeU2:
        return *static_cast<const uint16_t*>(v);
    case Trellis::kTypeI4:
        return *static_cast<const int32_t*>(v);
    case Trellis::kTypeU4:
        return *static_cast<const uint32_t*>(v);
    case Trellis::kTypeI8:
        return *static_cast<const int64_t*>(v);
    case Trellis::kTypeU8:
        return static_cast<int64_t>(*static_cast<const uint64_t*>(v));
    default:
        isInteger = false;
        return 0;
    }
}

// The format's letter picks the notation, decimal when empty, and the number after it is the least
// count of digits: 7 under "D3" gives "007".
std::string IntegerText(int64_t value, bool isUnsigned64, const std::string& format)
{
    char kind = format.empty() ? 'D' : format[0];
    int precision = format.size() > 1 ? std::atoi(format.c_str() + 1) : 0;
    char buffer[80];
    // A negative decimal has its sign written apart from the zero fill, so the precision counts
    // digits only: -7 under "D3" is "-007". Subtracting from an unsigned zero yields the magnitude
    // even for the lowest 64-bit value, which has no positive signed counterpart.
    if (kind == 'X' || kind == 'x')
        std::snprintf(buffer, sizeof(buffer), kind == 'X' ? "%0*" PRIX64 : "%0*" PRIx64, precision, static_cast<uint64_t>(value));
    else if (kind == 'F' || kind == 'f' || kind == 'N' || kind == 'n' || kind == 'E' || kind == 'e')
        return FormatSingle(static_cast<float>(value), format.c_str());
    else if (isUnsigned64)
        std::snprintf(buffer, sizeof(buffer), "%0*" PRIu64, precision, static_cast<uint64_t>(value));
    else if (value < 0)
        std::snprintf(buffer, sizeof(buffer), "-%0*" PRIu64, precision, static_cast<uint64_t>(0) - static_cast<uint64_t>(value));
    else
        std::snprintf(buffer, sizeof(buffer), "%0*" PRId64, precision, value);
    return buffer;
}

// Matches the value's raw bytes against the static fields; the first match wins when two constants
// share a value. A value without a constant, such as 3 where only 1 and 2 are named, gives its
// number.
std::string EnumText(ScriptObject* boxed)
{
    ScriptClass* klass = boxed->m_Class;
    size_t size = static_cast<size_t>(klass->GetValueSize());
    for (Trellis::ScriptField* field : klass->GetFields())
        if (field->IsStatic() && field->GetStaticAddress() != nullptr &&
            std::memcmp(field->GetStaticAddress(), Trellis::Unbox(boxed), size) == 0)
            return field->GetName();
    bool isInteger = false;
    int64_t value = IntegerOf(boxed, klass->GetElementClass()->GetType()->GetTypeCode(), isInteger);
    return IntegerText(value, false, "");
}

// Climbs from the class to its ancestors, so the nearest override is found first.
Trellis::ScriptMethod* FindToString(ScriptClass* klass, bool withFormat)
{
    for (ScriptClass* c = klass; c != nullptr; c = c->GetParent())
    {
        Trellis::ScriptMethod* method = c->FindOwnMethod("ToString", withFormat ? 1 : 0);
        if (method == nullptr || !method->IsInstance())
            continue;
        // The lookup goes by parameter count, so this ToString may take something other than a
        // string; the format text would then be an argument of the wrong type.
        if (withFormat && method->GetParamType(0)->GetClass() != Trellis::GetStringClass())
            continue;
        return method;
    }
    return nullptr;
}

// A null format and an empty one lead to the same text. Strings, enums, booleans and characters
// ignore the format.
std::string ValueText(ScriptObject* value, const std::string* format)
{
    if (value == nullptr)
        return std::string();
    ScriptClass* klass = value->m_Class;
    if (klass == Trellis::GetStringClass())
        return Trellis::StringToUTF8(static_cast<Trellis::ScriptString*>(value));
    if (klass->IsEnum())
        return EnumText(value);
    const std::string noFormat;
    const std::string& fmt = format != nullptr ? *format : noFormat;
    Trellis::TypeCode code = klass->GetType()->GetTypeCode();
    void* data = Trellis::Unbox(value);
    switch (code)
    {
    case Trellis::kTypeBoolean:
        return *static_cast<bool*>(data) ? "True" : "False";
    case Trellis::kTypeChar:
        return Trellis::UTF16ToUTF8(static_cast<char16_t*>(data), 1);
    case Trellis::kTypeR4:
        return FormatSingle(*static_cast<float*>(data), fmt.c_str());
    case Trellis::kTypeR8:
    {
        if (!fmt.empty())
            return FormatSingle(static_cast<float>(*static_cast<double*>(data)), fmt.c_str());
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%.15G", *static_cast<double*>(data));
        return buffer;
    }
    default:
        break;
    }
    bool isInteger = false;
    int64_t integer = IntegerOf(value, code, isInteger);
    if (isInteger)
        return IntegerText(integer, code == Trellis::kTypeU8, fmt);

    // A class lacking a formatting ToString drops to the plain one below, and the format is then
    // ignored.
    if (format != nullptr && !format->empty())
    {
        if (Trellis::ScriptMethod* method = FindToString(klass, true))
        {
            void* args[] = {Trellis::NewString(format->c_str())};
            return Trellis::StringToUTF8(static_cast<Trellis::ScriptString*>(Trellis::Invoke(method, value, args, nullptr)));
        }
    }
    if (Trellis::ScriptMethod* method = FindToString(klass, false))
        return Trellis::StringToUTF8(static_cast<Trellis::ScriptString*>(Trellis::Invoke(method, value, nullptr, nullptr)));
    return klass->GetFullName();
}

// Appends one item's text and leaves `at` just past its closing brace. For "{0,-6:F2}" and 1.5 the
// index is 0, the alignment -6 and the format "F2"; "1.50" then gets two spaces on the right.
void ParseFormatItem(const std::string& format, size_t& at, std::string& out, Trellis::ScriptArrayOf<ScriptObject*>* args)
{
    // `at` is just past '{'.
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (at >= format.size() || !isDigit(format[at]))
        RaiseFormat();
    size_t index = 0;
    while (at < format.size() && isDigit(format[at]))
    {
        index = index * 10 + static_cast<size_t>(format[at++] - '0');
        // Testing after each digit keeps the number far below overflow, however long the digit
        // run.
        if (index >= 1000000)
            RaiseFormat();
    }
    while (at < format.size() && format[at] == ' ')
        ++at;
    int alignment = 0;
    if (at < format.size() && format[at] == ',')
    {
        ++at;
        while (at < format.size() && format[at] == ' ')
            ++at;
        bool negative = at < format.size() && format[at] == '-';
        if (negative)
            ++at;
        if (at >= format.size() || !isDigit(format[at]))
            RaiseFormat();
        while (at < format.size() && isDigit(format[at]))
        {
            alignment = alignment * 10 + (format[at++] - '0');
            if (alignment >= 1000000)
                RaiseFormat();
        }
        if (negative)
            alignment = -alignment;
        while (at < format.size() && format[at] == ' ')
            ++at;
    }
    std::string itemFormat;
    bool hasFormat = false;
    if (at < format.size() && format[at] == ':')
    {
        hasFormat = true;
        ++at;
        while (at < format.size() && format[at] != '}')
        {
            if (format[at] == '{')
                RaiseFormat();
            itemFormat.push_back(format[at++]);
        }
    }
    if (at >= format.size() || format[at] != '}')
        RaiseFormat();
    ++at;
    // Checked once the item's syntax is accepted, so a malformed item raises the general format
    // error even when its index is also out of range.
    if (index >= args->Length())
        RaiseFormat("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
    ScriptObject* value = args->Data()[index];
    std::string text = hasFormat ? ValueText(value, &itemFormat) : ValueText(value, nullptr);
    // The width is a minimum: longer text is appended whole. A positive alignment pads on the
    // left, a negative one on the right.
    size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
    if (text.size() < width)
    {
        std::string pad(width - text.size(), ' ');
        text = alignment < 0 ? text + pad : pad + text;
    }
    out += text;
}
} // namespace

std::string ObjectToText(ScriptObject* value)
{
    return ValueText(value, nullptr);
}

std::string ObjectToText(ScriptObject* value, const std::string& format)
{
    return ValueText(value, &format);
}

bool ObjectEquals(ScriptObject* a, ScriptObject* b)
{
    return Trellis::KeysEqual(a, b);
}

int32_t ObjectHashCode(ScriptObject* value)
{
    return Trellis::KeyHash(value);
}

// Doubled braces are consumed in pairs from the left: "{{{0}}}" with the argument 5 gives "{5}". A
// null args raises even when the format has no items.
std::string FormatComposite(const std::string& format, Trellis::ScriptArrayOf<ScriptObject*>* args)
{
    if (args == nullptr)
        RaiseArgumentNull("args");
    std::string out;
    size_t at = 0;
    while (at < format.size())
    {
        char c = format[at++];
        if (c == '{')
        {
            if (at < format.size() && format[at] == '{')
            {
                out.push_back('{');
                ++at;
                continue;
            }
            ParseFormatItem(format, at, out, args);
        }
        else if (c == '}')
        {
            if (at < format.size() && format[at] == '}')
            {
                out.push_back('}');
                ++at;
                continue;
            }
            RaiseFormat();
        }
        else
        {
            out.push_back(c);
        }
    }
    return out;
}

// A null element adds no text but keeps its separators: 1, null, 2 joined with "," gives "1,,2".
std::string JoinObjects(ScriptObject* const* items, size_t count, const std::string& separator)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
    {
        if (i != 0)
            out += separator;
        out += ObjectToText(items[i]);
    }
    return out;
}
} // namespace VelkoEngine
