#include "Core/Strings/StringUtilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
inline int FoldAsciiCase(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

inline bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline unsigned HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return 0;
}

const char kLowerHexDigits[] = "0123456789abcdef";
} // namespace

bool StrBeginsWith(const char* s, const char* prefix)
{
    for (; *prefix != '\0'; ++s, ++prefix)
    {
        if (*s != *prefix)
            return false;
    }
    return true;
}

int StrCmp(const char* a, const char* b)
{
    const unsigned char* ua = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* ub = reinterpret_cast<const unsigned char*>(b);
    while (*ua != 0 && *ua == *ub)
    {
        ++ua;
        ++ub;
    }
    return static_cast<int>(*ua) - static_cast<int>(*ub);
}

int StrICmp(const char* a, const char* b)
{
    const unsigned char* ua = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* ub = reinterpret_cast<const unsigned char*>(b);
    while (*ua != 0 && FoldAsciiCase(*ua) == FoldAsciiCase(*ub))
    {
        ++ua;
        ++ub;
    }
    return FoldAsciiCase(*ua) - FoldAsciiCase(*ub);
}

std::string ToLower(const std::string& text)
{
    std::string lower(text);
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return lower;
}

long StringToInt(const char* text)
{
    return std::atol(text);
}

float StringToFloat(const char* text, int* outCharactersConsumed)
{
    const char* p = text;
    double value = 0.0;
    bool negative = false;
    if (p != nullptr)
    {
        if (*p == '+' || *p == '-')
        {
            negative = *p == '-';
            ++p;
        }
        while (IsDecimalDigit(*p))
            value = value * 10.0 + (*p++ - '0');
        if (*p == '.')
        {
            ++p;
            double scale = 0.1;
            while (IsDecimalDigit(*p))
            {
                value += (*p++ - '0') * scale;
                scale *= 0.1;
            }
        }
    }
    if (outCharactersConsumed != nullptr)
        *outCharactersConsumed = static_cast<int>(p - text);
    return static_cast<float>(negative ? -value : value);
}

std::string IntToString(int value)
{
    char buffer[255];
    int length = std::snprintf(buffer, sizeof(buffer), "%i", value);
    return std::string(buffer, static_cast<size_t>(length));
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormatString(format, args);
    va_end(args);
    return result;
}

std::string VFormatString(const char* format, va_list args)
{
    // Short results are formatted on the stack; longer ones straight into the
    // result, cut where the fixed buffer would cut them.
    char small[256];
    va_list probe;
    va_copy(probe, args);
    int needed = std::vsnprintf(small, sizeof(small), format, probe);
    va_end(probe);
    if (needed < 0)
        return std::string();
    if (static_cast<size_t>(needed) < sizeof(small))
        return std::string(small, static_cast<size_t>(needed));

    size_t length = static_cast<size_t>(needed);
    if (length > kFormatStringBufferSize - 1)
        length = kFormatStringBufferSize - 1;
    std::string result(length, '\0');
    std::vsnprintf(result.data(), length + 1, format, args);
    return result;
}

int VsnPrintf(char* buffer, size_t size, const char* format, va_list args)
{
    return std::vsnprintf(buffer, size, format, args);
}

void HexStringToBytes(const char* text, size_t byteCount, void* outBytes)
{
    unsigned char* out = static_cast<unsigned char*>(outBytes);
    bool ended = false;
    for (size_t i = 0; i < byteCount; ++i)
    {
        unsigned high = 0;
        unsigned low = 0;
        if (!ended && text[2 * i] != '\0')
        {
            high = HexDigitValue(text[2 * i]);
            if (text[2 * i + 1] != '\0')
                low = HexDigitValue(text[2 * i + 1]);
            else
                ended = true;
        }
        else
        {
            ended = true;
        }
        out[i] = static_cast<unsigned char>((high << 4) | low);
    }
}

void BytesToHexChars(const void* bytes, size_t byteCount, char* outChars)
{
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < byteCount; ++i)
    {
        outChars[2 * i] = kLowerHexDigits[in[i] >> 4];
        outChars[2 * i + 1] = kLowerHexDigits[in[i] & 15];
    }
}

std::string BytesToHex(const void* bytes, size_t byteCount)
{
    std::string result(byteCount * 2, '\0');
    BytesToHexChars(bytes, byteCount, result.data());
    return result;
}

std::string ConcatCStrings(const char* a, const char* b)
{
    std::string result(a);
    result += b;
    return result;
}

std::string ConcatStringAndCString(const std::string& a, const char* b)
{
    std::string result(a);
    result += b;
    return result;
}

std::string TrimChars(const std::string& s, const std::string& set)
{
    size_t first = s.find_first_not_of(set);
    if (first == std::string::npos)
        return std::string();
    size_t last = s.find_last_not_of(set);
    return s.substr(first, last - first + 1);
}

void SplitStringLimited(const std::string& s, char separator, std::vector<std::string>& outPieces, int maxCount)
{
    size_t pos = 0;
    while (maxCount != 1)
    {
        size_t found = s.find(separator, pos);
        if (found == std::string::npos)
            break;
        if (found != pos)
        {
            outPieces.push_back(s.substr(pos, found - pos));
            --maxCount;
        }
        pos = found + 1;
    }
    if (pos < s.size())
        outPieces.push_back(s.substr(pos));
}

namespace
{
inline uint32_t DigitOf(char c)
{
    // Unvalidated: other characters wrap, and the packing keeps one decimal
    // digit of whatever they give.
    return static_cast<uint32_t>(static_cast<unsigned char>(c)) - static_cast<uint32_t>('0');
}

uint32_t StageCode(char stage)
{
    switch (stage)
    {
    case 'd':
    case 'D':
        return 2;
    case 'a':
    case 'A':
        return 4;
    case 'b':
    case 'B':
        return 6;
    case 'f':
    case 'F':
    case 'r':
    case 'R':
        return 8;
    case 'p':
    case 'P':
        return 10;
    default:
        return 0;
    }
}

uint32_t PackVersion(uint32_t major, uint32_t minor, uint32_t fix, char stage, uint32_t build)
{
    return (major / 10 % 10) << 28 | (major % 10) << 24 | (minor % 10) << 20 | (fix % 10) << 16 | StageCode(stage) << 12 |
           (build / 100 % 10) << 8 | (build / 10 % 10) << 4 | (build % 10);
}
} // namespace

uint32_t ParseVersionNumber(const char* version)
{
    if (version == nullptr || *version == '\0')
        return 0;

    const char* p = version;
    uint32_t major = DigitOf(*p++);
    if (*p >= '0' && *p <= '8')
        major = major * 10 + DigitOf(*p++);

    uint32_t minor = 0;
    uint32_t fix = 0;
    uint32_t* const dotted[] = {&minor, &fix};
    for (uint32_t* field : dotted)
    {
        if (*p != '.')
            continue;
        ++p;
        if (*p == '\0')
            return PackVersion(major, minor, fix, 'r', 0);
        *field = DigitOf(*p++);
    }

    if (*p == '\0')
        return PackVersion(major, minor, fix, 'r', 0);
    char stage = *p++;
    uint32_t build = 0;
    for (int i = 0; i < 3 && *p != '\0'; ++i)
        build = build * 10 + DigitOf(*p++);
    return PackVersion(major, minor, fix, stage, build);
}

TempString JoinWithSeparator(std::string_view a, std::string_view separator, std::string_view b)
{
    TempString result(a);
    if (!a.empty() && !b.empty())
        result.append(separator);
    result.append(b);
    return result;
}
