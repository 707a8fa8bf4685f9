/*
 * Converts text between UTF-8 and UTF-16, builds the garbage-collected strings and arrays of the
 * script runtime, and orders UTF-8 strings by collation. Both converters use AsciiPrefix to
 * measure the leading ASCII run, copy it unit for unit, and decode only what follows it. Malformed
 * text is not rejected but becomes U+FFFD. The string constructors end in AllocateString, which
 * sets the header and terminator and leaves the text to its caller. Strings and arrays alike check
 * their size before any memory is requested, then call AttachAllocatingThread ahead of the
 * allocation.
 */
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

#include <unicode/ucol.h>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisInternal.h"
#include "Platform/Trellis/TrellisRuntime.h"

namespace Trellis
{
namespace
{
const char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Picks the shortest form for the value: U+20AC falls in the three-byte branch and gives E2 82 AC.
// A surrogate value would be encoded like any other here, so UTF16ToUTF8 has to sort those out
// first.
void AppendUTF8(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x80)
    {
        out += static_cast<char>(codePoint);
    }
    else if (codePoint < 0x800)
    {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}
} // namespace

namespace
{
// Length of the leading run of 7-bit characters (UTF-8 bytes or UTF-16
// units), eight bytes at a time.
template <class Unit> size_t AsciiPrefix(const Unit* text, size_t count)
{
    // A UTF-16 unit is ASCII only when bits 7 to 15 are all clear, hence FF80 for each unit
    // against 80 for each byte. The pattern repeats in every lane, so byte order does not matter.
    constexpr uint64_t kHighBits = sizeof(Unit) == 1 ? 0x8080808080808080ull : 0xFF80FF80FF80FF80ull;
    constexpr size_t kPerWord = 8 / sizeof(Unit);
    size_t i = 0;
    for (; i + kPerWord <= count; i += kPerWord)
    {
        uint64_t word;
        // Copied rather than read through a cast pointer, because the text need not be aligned to
        // eight bytes.
        std::memcpy(&word, text + i, sizeof(word));
        if (word & kHighBits)
            break;
    }
    // Finishes unit by unit, both for a tail shorter than a word and for the word that stopped the
    // loop above. With ten bytes and the first non-ASCII one at index 9, the word loop stops at 8
    // and this one at 9. The unsigned cast matters where char is signed: byte C3 would be negative
    // and pass the test.
    while (i < count && static_cast<std::make_unsigned_t<Unit>>(text[i]) < 0x80)
        ++i;
    return i;
}

// A string of `unitCount` units whose text the caller writes.
ScriptString* AllocateString(size_t unitCount)
{
    // Keeps the count within the 32-bit m_Length and the byte size far from overflow.
    if (unitCount > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 64)
        throw OverflowException("String too long.");
    AttachAllocatingThread();
    // One unit more than asked for holds the terminating zero: three units take (3 + 1) * 2 = 8
    // bytes after the header.
    size_t size = kStringCharsOffset + (unitCount + 1) * sizeof(char16_t);
    // No references inside: the collector need not scan the text.
    ScriptString* s = static_cast<ScriptString*>(GC_MALLOC_ATOMIC(size));
    // Atomic blocks are not cleared by the collector, so every header field is written here and
    // the text stays undefined until the caller fills it.
    s->m_Class = GetStringClass();
    s->m_Reserved = 0;
    s->m_Length = static_cast<int32_t>(unitCount);
    s->m_Chars[unitCount] = 0;
    return s;
}
} // namespace

// A null pointer gives an empty string whatever the count. Zero bytes inside the text are
// converted like other characters, since only byteCount ends it.
std::u16string UTF8ToUTF16(const char* utf8, size_t byteCount)
{
    std::u16string out;
    if (utf8 == nullptr)
        return out;
    // Names and most texts are plain ASCII: widened in one pass.
    const size_t ascii = AsciiPrefix(utf8, byteCount);
    out.resize(ascii);
    for (size_t i = 0; i < ascii; ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(utf8[i]));
    if (ascii == byteCount)
        return out;
    // No sequence yields more units than it has bytes (four bytes become two units, a bad byte
    // becomes one), so the string does not grow again.
    out.reserve(byteCount);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8) + ascii;
    const unsigned char* end = reinterpret_cast<const unsigned char*>(utf8) + byteCount;
    while (p < end)
    {
        unsigned char lead = *p;
        if (lead < 0x80)
        {
            out += static_cast<char16_t>(lead);
            ++p;
            continue;
        }
        // Length and the range the second byte must lie in (this excludes
        // overlong forms, surrogates and values above U+10FFFF).
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        uint32_t codePoint = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            codePoint = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            codePoint = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            codePoint = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        // Stray continuation bytes, C0, C1 and F5 to FF cannot start a sequence. Each costs one
        // byte and yields its own U+FFFD.
        if (length == 0)
        {
            out += kReplacement;
            ++p;
            continue;
        }
        // The longest valid prefix is replaced by one U+FFFD.
        int consumed = 1;
        bool valid = true;
        for (int i = 1; i < length; ++i)
        {
            // The end is tested before the byte is read, so a sequence cut off by the end of the
            // text counts as malformed.
            if (p + i >= end)
            {
                valid = false;
                break;
            }
            unsigned char c = p[i];
            // Only the second byte has a range that depends on the lead; later ones need just the
            // continuation pattern.
            bool inRange = i == 1 ? (c >= low && c <= high) : IsContinuation(c);
            if (!inRange)
            {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (c & 0x3F);
            ++consumed;
        }
        // The byte that broke the sequence is not consumed, so it is examined again as a lead: E2
        // 82 41 gives one U+FFFD and then 'A'.
        p += consumed;
        if (!valid)
        {
            out += kReplacement;
            continue;
        }
        if (codePoint >= 0x10000)
        {
            // Splits the value into a surrogate pair: U+1F600 leaves F600, whose upper bits give
            // D83D and lower ten bits DE00.
            codePoint -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
            out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        }
        else
        {
            out += static_cast<char16_t>(codePoint);
        }
    }
    return out;
}

std::string UTF16ToUTF8(const char16_t* units, size_t unitCount)
{
    std::string out;
    if (units == nullptr)
        return out;
    const size_t ascii = AsciiPrefix(units, unitCount);
    out.resize(ascii);
    for (size_t i = 0; i < ascii; ++i)
        out[i] = static_cast<char>(units[i]);
    if (ascii == unitCount)
        return out;
    // Past the ASCII run a unit needs at most three bytes, which is the one already counted plus
    // two. A surrogate pair needs four bytes for its two units.
    out.reserve(unitCount + (unitCount - ascii) * 2);
    for (size_t i = ascii; i < unitCount; ++i)
    {
        uint32_t unit = units[i];
        // A high surrogate is joined only with a low one directly after it. Any other surrogate
        // falls to the next branch and becomes U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < unitCount && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            uint32_t codePoint = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            AppendUTF8(out, codePoint);
            ++i;
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
        {
            AppendUTF8(out, kReplacement);
        }
        else
        {
            AppendUTF8(out, unit);
        }
    }
    return out;
}

// With a count of zero, units may be null, because the copy is skipped.
ScriptString* NewStringUTF16(const char16_t* units, size_t unitCount)
{
    ScriptString* s = AllocateString(unitCount);
    if (unitCount != 0)
        std::memcpy(s->m_Chars, units, unitCount * sizeof(char16_t));
    return s;
}

ScriptString* NewString(const char* utf8)
{
    return NewStringLen(utf8, utf8 != nullptr ? std::strlen(utf8) : 0);
}

// Null text goes through the converter and comes out as an empty string object, not as null. Text
// with non-ASCII bytes is decoded first because its unit count is not known before that.
ScriptString* NewStringLen(const char* utf8, size_t byteCount)
{
    if (utf8 != nullptr && AsciiPrefix(utf8, byteCount) == byteCount)
    {
        // One unit per byte: widened straight into the new string.
        ScriptString* s = AllocateString(byteCount);
        for (size_t i = 0; i < byteCount; ++i)
            s->m_Chars[i] = static_cast<char16_t>(static_cast<unsigned char>(utf8[i]));
        return s;
    }
    std::u16string units = UTF8ToUTF16(utf8, byteCount);
    return NewStringUTF16(units.data(), units.size());
}

std::string StringToUTF8(const ScriptString* s)
{
    if (s == nullptr)
        return std::string();
    return UTF16ToUTF8(s->m_Chars, static_cast<size_t>(s->m_Length));
}

// ---- Arrays --------------------------------------------------------------

ScriptArray* NewArray(ScriptClass* elementClass, intptr_t length)
{
    if (elementClass == nullptr)
        return nullptr;
    if (length < 0)
        throw OverflowException("Arithmetic operation resulted in an overflow.");
    ScriptClass* arrayClass = GetArrayClass(elementClass);
    size_t elementSize = static_cast<size_t>(elementClass->GetValueSize());
    size_t count = static_cast<size_t>(length);
    const size_t kMaxBytes = static_cast<size_t>(std::numeric_limits<int32_t>::max()) * 8;
    // Dividing the limit instead of multiplying the count keeps the test itself from overflowing.
    // The zero check guards the division.
    if (elementSize != 0 && count > (kMaxBytes - kArrayHeaderSize) / elementSize)
        throw OverflowException("Arithmetic operation resulted in an overflow.");
    size_t size = kArrayHeaderSize + count * elementSize;
    AttachAllocatingThread();
    ScriptArray* array;
    // Decides whether the collector may skip the elements. Value types with either of the two
    // excluded type codes are scanned, as are reference elements; wrongly skipping one could let a
    // live object be collected.
    bool pointerFree = elementClass->IsEnum() ||
                       (elementClass->IsValueType() && !elementClass->GetType()->IsReference() &&
                        elementClass->GetType()->GetTypeCode() != kTypeValueType && elementClass->GetType()->GetTypeCode() != kTypeI);
    if (pointerFree)
    {
        array = static_cast<ScriptArray*>(GC_MALLOC_ATOMIC(size));
        // Only the scanned allocation arrives cleared, so this branch clears its block itself and
        // elements start as zero either way.
        std::memset(array, 0, size);
    }
    else
    {
        array = static_cast<ScriptArray*>(GC_MALLOC(size));
    }
    array->m_Class = arrayClass;
    array->m_Reserved = 0;
    array->m_Bounds = nullptr;
    array->m_Length = count;
    return array;
}

// The index is unsigned, so a negative value converted to it becomes huge and fails the same
// bounds test.
void* GetArrayElementAddressChecked(ScriptArray* array, size_t index)
{
    if (array == nullptr)
        throw NullReferenceException();
    if (index >= array->m_Length)
        throw IndexOutOfRangeException("Index was outside the bounds of the array.");
    size_t elementSize = static_cast<size_t>(array->m_Class->GetElementClass()->GetValueSize());
    return static_cast<char*>(ScriptArrayData(array)) + index * elementSize;
}

void RaiseIndexOutOfRange()
{
    throw IndexOutOfRangeException("Index was outside the bounds of the array.");
}
// A strict order: strings that collate as equal give false both ways. The collator is opened once,
// on the first call. If that fails, the null result is kept and later calls compare bytes too.
bool CollatesBefore(const std::string& a, const std::string& b)
{
    static const std::unique_ptr<UCollator, void (*)(UCollator*)> collator(
        [] {
            UErrorCode status = U_ZERO_ERROR;
            UCollator* opened = ucol_open("", &status);
            return U_SUCCESS(status) ? opened : nullptr;
        }(),
        [](UCollator* c) {
            if (c != nullptr)
                ucol_close(c);
        });
    if (collator == nullptr)
        return a < b;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order = ucol_strcollUTF8(collator.get(), a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status);
    return U_SUCCESS(status) ? order == UCOL_LESS : a < b;
}

} // namespace Trellis
