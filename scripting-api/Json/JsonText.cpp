/*
 * Turns runs of UTF-16 units into numbers, and numbers and strings back into JSON text. The
 * parsers accept a run only as a whole and write the result on success alone, so a caller may try
 * one after another, as the reader does with ParseInteger and then ParseUnsigned. Signs are split
 * off first, which lets the digit loops deal with magnitudes only.
 */
#include "scripting-api/Json/JsonText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace JsonText
{
namespace
{
// Accepts ASCII digits only, which is what makes the later narrowing to char lossless.
bool IsDigitUnit(char16_t c)
{
    return c >= '0' && c <= '9';
}

bool IsSignUnit(char16_t c)
{
    return c == '+' || c == '-';
}

// Splits off one sign at the start or at the end (not both); false when
// there are two.
bool TakeSign(const char16_t*& units, size_t& count, bool& negative)
{
    // Count is tested before each access, so empty input passes with count 0. A lone "-" does too,
    // and the callers reject it for having no digits. "5-" gives 5 and negative; "-5-" fails with
    // units and count already moved.
    negative = false;
    if (count > 0 && IsSignUnit(units[0]))
    {
        negative = units[0] == '-';
        ++units;
        --count;
        if (count > 0 && IsSignUnit(units[count - 1]))
            return false;
    }
    else if (count > 0 && IsSignUnit(units[count - 1]))
    {
        negative = units[count - 1] == '-';
        --count;
    }
    return true;
}
} // namespace

bool ParseInteger(const char16_t* units, size_t count, int64_t& value)
{
    bool negative = false;
    if (!TakeSign(units, count, negative) || count == 0)
        return false;
    uint64_t magnitude = 0;
    // The negative range reaches one further: 9223372036854775808 fits only with a minus sign.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (size_t i = 0; i < count; ++i)
    {
        if (!IsDigitUnit(units[i]))
            return false;
        uint64_t digit = uint64_t(units[i] - '0');
        // Tests before multiplying, so the magnitude cannot wrap. With the positive limit and a
        // last digit 8, (limit - 8) / 10 is 922337203685477579; a magnitude of 922337203685477580
        // exceeds it and is refused.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // Negating while unsigned avoids signed overflow for the lowest value, whose magnitude has no
    // positive int64_t.
    value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return true;
}

bool ParseUnsigned(const char16_t* units, size_t count, uint64_t& value)
{
    if (count == 0)
        return false;
    uint64_t magnitude = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (!IsDigitUnit(units[i]))
            return false;
        uint64_t digit = uint64_t(units[i] - '0');
        if (magnitude > (UINT64_MAX - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    value = magnitude;
    return true;
}

bool ParseFloat(const char16_t* units, size_t count, double& value)
{
    bool negative = false;
    if (!TakeSign(units, count, negative))
        return false;
    // Checked unit by unit into plain ASCII for the locale-free parser.
    std::string text;
    size_t at = 0;
    size_t mantissaDigits = 0;
    while (at < count && IsDigitUnit(units[at]))
    {
        text.push_back(char(units[at++]));
        ++mantissaDigits;
    }
    if (at < count && units[at] == '.')
    {
        text.push_back('.');
        ++at;
        while (at < count && IsDigitUnit(units[at]))
        {
            text.push_back(char(units[at++]));
            ++mantissaDigits;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    if (mantissaDigits == 0)
        return false;
    if (at < count && (units[at] == 'e' || units[at] == 'E'))
    {
        text.push_back('e');
        ++at;
        if (at < count && IsSignUnit(units[at]))
            text.push_back(char(units[at++]));
        size_t exponentDigits = 0;
        while (at < count && IsDigitUnit(units[at]))
        {
            text.push_back(char(units[at++]));
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (at != count)
        return false;
    // strtod takes a leading point or a trailing one; the text is ASCII and
    // the runtime keeps numbers in the "C" form.
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    // Overflow such as "1e400" comes back as infinity and is refused; a value too small for a
    // double is not.
    if (end != text.c_str() + text.size() || std::isinf(parsed))
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

std::string RoundTripText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal too, so it is written without its sign.
    if (value == 0.0)
        return "0";
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), "%.15G", value);
    // 0.1 survives 15 digits. The sum 0.1 + 0.2 prints as "0.3", which reads back differently, so
    // it becomes "0.30000000000000004".
    if (std::strtod(buffer, nullptr) != value)
        std::snprintf(buffer, sizeof(buffer), "%.17G", value);
    return buffer;
}

void AppendQuoted(std::u16string& out, const char16_t* units, size_t count)
{
    out.push_back('"');
    for (size_t i = 0; i < count; ++i)
    {
        char16_t c = units[i];
        char16_t escaped = 0;
        switch (c)
        {
        case '"':
            escaped = '"';
            break;
        case '\\':
            escaped = '\\';
            break;
        case '\b':
            escaped = 'b';
            break;
        case '\f':
            escaped = 'f';
            break;
        case '\n':
            escaped = 'n';
            break;
        case '\r':
            escaped = 'r';
            break;
        case '\t':
            escaped = 't';
            break;
        default:
            break;
        }
        // Zero marks a unit that needs no escape; a NUL unit in the input therefore still goes out
        // unchanged.
        if (escaped != 0)
        {
            out.push_back('\\');
            out.push_back(escaped);
        }
        else
        {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

void AppendASCII(std::u16string& out, const std::string& text)
{
    // Going through unsigned char stops a byte above 0x7F from being sign-extended where char is
    // signed.
    for (char c : text)
        out.push_back(char16_t(static_cast<unsigned char>(c)));
}
} // namespace JsonText
