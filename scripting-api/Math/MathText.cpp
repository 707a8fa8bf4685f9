/*
 * Turns single-precision numbers into text by way of decimal digits held as characters, so that
 * rounding to the asked places happens in decimal. FormatSingle reads the format and picks Fixed,
 * Scientific or General. Each of these first lets FormatSpecial answer for NaN and the infinities,
 * then takes the digits from ToDigits, rounds them with RoundDigits and lays them out. The vector
 * functions join such texts between parentheses. No state is kept between calls.
 */
#include "scripting-api/Math/MathText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

namespace VelkoEngine
{
namespace
{
// Decimal digits of |value|: digit i stands for the place 10^(exponent - i).
struct Digits
{
    std::string digits;
    // Place of digit 0: "0123" with exponent 3 means 123.
    int exponent = 0;
    bool negative = false;
};

// Prints the value in scientific form and collects the digits: 123.456 with 7 significant digits
// prints as 1.234560e+02 and gives "01234560" with exponent 3. The value must be finite, since the
// copy loop ends at the 'e', which the text of NaN or an infinity lacks.
Digits ToDigits(float value, int significant)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%.*e", significant - 1, static_cast<double>(value));
    Digits d;
    const char* p = buffer;
    if (*p == '-')
    {
        d.negative = true;
        ++p;
    }
    // A leading zero place absorbs a carry out of the first digit.
    d.digits.push_back('0');
    // Copying digits alone drops the decimal separator, whichever character the C locale uses for
    // it.
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    // One above the printed exponent, because the added zero sits one place above the first
    // printed digit.
    d.exponent = std::atoi(p + 1) + 1;
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the next one.
void RoundDigits(Digits& d, int keep)
{
    // The rounding digit would lie above digit 0 and so counts as 0: the result is zero.
    if (keep < 0)
    {
        d.digits.assign(1, '0');
        return;
    }
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    for (int i = keep - 1; up && i >= 0; --i)
    {
        if (d.digits[i] == '9')
        {
            d.digits[i] = '0';
        }
        else
        {
            ++d.digits[i];
            up = false;
        }
    }
    // The carry ran past digit 0: "999" cut to two digits becomes "100", with the exponent one
    // higher.
    if (up)
    {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
    }
    if (d.digits.empty())
        d.digits.assign(1, '0');
}

// The digit of the place 10^place.
char DigitAt(const Digits& d, int place)
{
    int index = d.exponent - place;
    // Places outside the stored digits read as 0, which fills up decimals and the low places of
    // large numbers.
    if (index < 0 || index >= static_cast<int>(d.digits.size()))
        return '0';
    return d.digits[index];
}

bool IsZero(const Digits& d)
{
    return d.digits.find_first_not_of('0') == std::string::npos;
}

// Drops the leading zero places; the exponent then belongs to digit 0.
void Normalize(Digits& d)
{
    size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos)
    {
        d.digits.assign(1, '0');
        d.exponent = 0;
        return;
    }
    d.digits.erase(0, first);
    d.exponent -= static_cast<int>(first);
}

bool FormatSpecial(float value, std::string& out)
{
    if (std::isnan(value))
        out = "NaN";
    else if (std::isinf(value))
        out = value < 0.0f ? "-Infinity" : "Infinity";
    else
        return false;
    return true;
}

std::string Fixed(float value, int decimals, bool groups)
{
    std::string special;
    if (FormatSpecial(value, special))
        return special;
    Digits d = ToDigits(value, 7);
    // Digit 0 stands at place `exponent`, so exponent + 1 digits reach the units. For 9.96 with
    // one decimal, "09960000" with exponent 1 keeps three digits and carries to "100", printed as
    // 10.0.
    RoundDigits(d, d.exponent + 1 + decimals);

    std::string integer;
    for (int place = d.exponent > 0 ? d.exponent : 0; place >= 0; --place)
    {
        char c = DigitAt(d, place);
        // Leading zeros are skipped, but the units digit stays, as in 0.5.
        if (integer.empty() && c == '0' && place > 0)
            continue;
        // A comma goes before places 2, 5, 8 and so on, unless no digit precedes it: 1234567 gives
        // 1,234,567.
        if (groups && !integer.empty() && (place + 1) % 3 == 0)
            integer.push_back(',');
        integer.push_back(c);
    }
    // Tested after rounding, so -0.04 with one decimal gives 0.0 without a sign.
    std::string text = d.negative && !IsZero(d) ? "-" : "";
    text += integer;
    if (decimals > 0)
    {
        text.push_back('.');
        for (int place = -1; place >= -decimals; --place)
            text.push_back(DigitAt(d, place));
    }
    return text;
}

// The sign is written for positive exponents too: 'E', 2 and 3 digits give E+002.
std::string ExponentText(char letter, int exponent, int minimumDigits)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%c%c%0*d", letter, exponent < 0 ? '-' : '+', minimumDigits, std::abs(exponent));
    return buffer;
}

std::string Scientific(float value, int decimals, char letter)
{
    std::string special;
    if (FormatSpecial(value, special))
        return special;
    Digits d = ToDigits(value, 7);
    Normalize(d);
    // One digit stands before the point: 1234.5 with two decimals keeps "123" and gives 1.23E+003.
    RoundDigits(d, decimals + 1);
    Normalize(d);
    // Fills up with zeros when more decimals are asked than digits are held, and cuts the extra
    // digit that a carry inserts.
    d.digits.resize(decimals + 1, '0');
    std::string text = d.negative && !IsZero(d) ? "-" : "";
    text.push_back(d.digits[0]);
    if (decimals > 0)
    {
        text.push_back('.');
        text.append(d.digits, 1, std::string::npos);
    }
    return text + ExponentText(letter, IsZero(d) ? 0 : d.exponent, 3);
}

std::string General(float value, int precision, char letter)
{
    std::string special;
    if (FormatSpecial(value, special))
        return special;
    if (precision <= 0)
        precision = 7;
    // Nine digits tell any two singles apart, so a precision above 7 shows more of the stored
    // value: 0.1 under G9 gives 0.100000001.
    Digits d = ToDigits(value, precision > 7 ? 9 : 7);
    Normalize(d);
    RoundDigits(d, precision);
    Normalize(d);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    if (IsZero(d))
        return "0";
    std::string text = d.negative ? "-" : "";
    int scale = d.exponent;
    // Plain notation covers scales from -4 to precision - 1: 0.0001 stays plain, 0.00001 becomes
    // 1E-05, and 12345678 at precision 7 becomes 1.234568E+07.
    if (scale > -5 && scale < precision)
    {
        if (scale < 0)
        {
            text += "0.";
            text.append(-scale - 1, '0');
            text += d.digits;
        }
        else
        {
            std::string digits = d.digits;
            // Puts back the integer zeros stripped above: 1500 is held as "15" with scale 3.
            if (static_cast<int>(digits.size()) < scale + 1)
                digits.append(scale + 1 - digits.size(), '0');
            text.append(digits, 0, scale + 1);
            if (static_cast<int>(digits.size()) > scale + 1)
                text += "." + digits.substr(scale + 1);
        }
        return text;
    }
    text.push_back(d.digits[0]);
    if (d.digits.size() > 1)
        text += "." + d.digits.substr(1);
    return text + ExponentText(letter, scale, 2);
}
} // namespace

std::string FormatSingleFixed(float value, int decimals)
{
    return Fixed(value, decimals, false);
}

std::string FormatSingle(float value, const char* format)
{
    if (format == nullptr || format[0] == '\0')
        return General(value, 0, 'E');
    char kind = format[0];
    const char* digits = format + 1;
    size_t digitCount = std::strlen(digits);
    bool precisionValid = digitCount <= 2 && std::strspn(digits, "0123456789") == digitCount;
    if (!precisionValid)
        return General(value, 0, 'E');
    // -1 marks a missing precision, which keeps "F" (two decimals) apart from "F0" (none).
    int precision = digitCount > 0 ? std::atoi(digits) : -1;
    switch (kind)
    {
    case 'F':
    case 'f':
        return Fixed(value, precision >= 0 ? precision : 2, false);
    case 'N':
    case 'n':
        return Fixed(value, precision >= 0 ? precision : 2, true);
    case 'E':
    case 'e':
        return Scientific(value, precision >= 0 ? precision : 6, kind);
    case 'G':
    case 'g':
        return General(value, precision, kind == 'g' ? 'e' : 'E');
    default:
        return General(value, 0, 'E');
    }
}
} // namespace VelkoEngine

namespace VelkoEngine::Detail
{
// The components 1, 2.5 and -0.04 give "(1.0, 2.5, 0.0)".
std::string VectorText(const float* components, int count)
{
    std::string text = "(";
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ", ";
        text += FormatSingleFixed(components[i], 1);
    }
    return text + ")";
}

std::string VectorText(const float* components, int count, ScriptingStringPtr format)
{
    std::string formatText = ScriptingStringToUTF8(format);
    std::string text = "(";
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ", ";
        text += FormatSingle(components[i], formatText.c_str());
    }
    return text + ")";
}

ScriptingStringPtr ToScriptString(const std::string& text)
{
    return ScriptingStringNewLen(text.data(), text.size());
}
} // namespace VelkoEngine::Detail
