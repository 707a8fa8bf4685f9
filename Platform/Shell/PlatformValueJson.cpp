/*
 * Turns JSON text into a PlatformValue tree by recursive descent. ParsePlatformValueJson starts a
 * PlatformJsonReader on the text and asks it for one value; dictionaries and arrays call the same
 * method again, one level deeper. The methods share a position that only moves forward and the
 * first error, so a failure inside travels out as false with its original reason. The caller gets
 * a result only when the whole text has been read.
 */
#include "Platform/Shell/PlatformValueJson.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Borrows the text, so the string must outlive the reader. `at` stays at or below the text's size,
// which the subtraction in Hex4 relies on.
struct PlatformJsonReader
{
    explicit PlatformJsonReader(const std::string& json) : text(json) {}
    const std::string& text;
    size_t at = 0;
    std::string error;

    void SkipSpace()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    // Keeps the first reason only: the innermost failure comes first, and the callers' broader
    // messages do not replace it. For {"a" 1} the missing colon gives "a member expected at byte
    // 5".
    bool Fail(const std::string& what)
    {
        if (error.empty())
            error = what + " at byte " + std::to_string(at);
        return false;
    }
    // Skips space even when the character is not there, so after a false answer `at` stands on the
    // next token.
    bool Take(char c)
    {
        SkipSpace();
        if (at < text.size() && text[at] == c)
        {
            ++at;
            return true;
        }
        return false;
    }
    // One to four bytes by the size of the code: 0x20AC takes the three-byte branch and gives E2
    // 82 AC.
    static void AppendUTF8(std::string& out, uint32_t code)
    {
        if (code < 0x80)
            out += char(code);
        else if (code < 0x800)
        {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
        else
        {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    bool Hex4(uint32_t& code)
    {
        if (text.size() - at < 4)
            return Fail("a short \\u escape");
        code = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char c = text[at++];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0)
                return Fail("a bad \\u escape");
            code = code * 16 + uint32_t(digit);
        }
        return true;
    }
    bool String(std::string& out)
    {
        if (!Take('"'))
            return Fail("a string expected");
        while (at < text.size())
        {
            const char c = text[at++];
            if (c == '"')
                return true;
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (at >= text.size())
                break;
            const char e = text[at++];
            const char* simple = "\"\\/bfnrt";
            const char* mapped = "\"\\/\b\f\n\r\t";
            // strchr also finds the terminator, so a zero byte is kept from it and ends as a bad
            // escape. The two tables run in parallel: 'n' is at index 5 in both.
            const char* found = e != '\0' ? std::strchr(simple, e) : nullptr;
            if (found != nullptr)
                out += mapped[found - simple];
            else if (e == 'u')
            {
                uint32_t code = 0;
                if (!Hex4(code))
                    return false;
                // Codes past 0xFFFF arrive as two escapes: D83D then DE00 gives 0x10000 + (0x3D <<
                // 10) + 0x200 = 0x1F600. A half standing alone becomes U+FFFD.
                if (code >= 0xD800 && code < 0xDC00 && text.compare(at, 2, "\\u") == 0)
                {
                    at += 2;
                    uint32_t low = 0;
                    if (!Hex4(low))
                        return false;
                    code = low >= 0xDC00 && low < 0xE000 ? 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
                }
                else if (code >= 0xD800 && code < 0xE000)
                    code = 0xFFFD;
                AppendUTF8(out, code);
            }
            else
                return Fail("a bad escape");
        }
        return Fail("an unterminated string");
    }
    bool Value(PlatformValue& out, int depth)
    {
        // The outermost value is at depth 1, so one inside 63 arrays is read and one inside 64 is
        // refused; this bounds the recursion on the stack.
        if (depth > kMaxPlatformValueDepth)
            return Fail("nesting deeper than " + std::to_string(kMaxPlatformValueDepth) + " levels");
        SkipSpace();
        if (at >= text.size())
            return Fail("a value expected");
        const char c = text[at];
        if (c == '{')
        {
            ++at;
            out = PlatformValue::Dictionary();
            if (Take('}'))
                return true;
            do
            {
                std::string key;
                if (!String(key) || !Take(':'))
                    return Fail("a member expected");
                PlatformValue member;
                if (!Value(member, depth + 1))
                    return false;
                // A null changes nothing: {"a":1,"a":null} keeps 1, while a later member that is
                // not null replaces the earlier one.
                if (!member.IsNull())
                    out.Set(key, std::move(member));
            } while (Take(','));
            return Take('}') || Fail("'}' expected");
        }
        if (c == '[')
        {
            ++at;
            out = PlatformValue::Array();
            if (Take(']'))
                return true;
            do
            {
                PlatformValue element;
                if (!Value(element, depth + 1))
                    return false;
                // Nulls are dropped here too, so later elements move up: [1,null,2] has two.
                if (!element.IsNull())
                    out.Append(std::move(element));
            } while (Take(','));
            return Take(']') || Fail("']' expected");
        }
        if (c == '"')
        {
            std::string value;
            if (!String(value))
                return false;
            out = PlatformValue::String(std::move(value));
            return true;
        }
        for (const char* word : {"true", "false", "null"})
            if (text.compare(at, std::strlen(word), word) == 0)
            {
                at += std::strlen(word);
                out = word[0] == 'n' ? PlatformValue() : PlatformValue::Bool(word[0] == 't');
                return true;
            }
        const char* start = text.c_str() + at;
        char* end = nullptr;
        const double number = std::strtod(start, &end);
        if (end == start || !std::isfinite(number))
            return Fail("a value expected");
        const std::string written(start, size_t(end - start));
        at += written.size();
        // Below 9.0e18 in size the number fits 64 bits, so strtoll cannot overflow: 42 becomes an
        // integer, 42.0 and 12345678901234567890 doubles.
        const bool whole = written.find_first_of(".eE") == std::string::npos && std::fabs(number) < 9.0e18;
        out = whole ? PlatformValue::Int64(std::strtoll(written.c_str(), nullptr, 10)) : PlatformValue::Double(number);
        return true;
    }
};
} // namespace

bool ParsePlatformValueJson(const std::string& text, PlatformValue& out, std::string& error)
{
    PlatformJsonReader reader(text);
    // Parsed into a local, so a refused text leaves `out` as it was.
    PlatformValue value;
    if (!reader.Value(value, 1))
    {
        error = reader.error;
        return false;
    }
    reader.SkipSpace();
    if (reader.at != text.size())
    {
        error = "text after the value at byte " + std::to_string(reader.at);
        return false;
    }
    out = std::move(value);
    return true;
}
