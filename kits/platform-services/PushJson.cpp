/*
 * Turns JSON text into a tree of platform values and back. Reading first converts the UTF-8 to
 * UTF-16 units; a recursive parser then walks them with one shared position, where a token
 * lookahead picks the routine and that routine consumes what the lookahead left unread. Hard
 * failures travel as a private exception that `Deserialize` turns into false and an error text,
 * while lesser damage reads as null or zero or is skipped. Writing walks the tree and appends to a
 * single ASCII string.
 */
#include "kits/platform-services/PushJson.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace PushJson
{
namespace
{
// UTF-8 into UTF-16 units; a byte that starts no valid sequence is U+FFFD.
std::u16string PushJsonUnits(std::string_view text)
{
    std::u16string units;
    // Enough for the whole result: one to three bytes make one unit and four bytes make two, so
    // there are never more units than bytes.
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The outcome unless a full sequence proves valid: one replacement character and a step of
        // one byte. Decoding thus resumes at the very next byte, and E2 41 gives U+FFFD followed
        // by "A".
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (c < 0x80)
            code = c;
        else
        {
            const size_t need = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
            uint32_t value = need == 4 ? c & 0x07 : need == 3 ? c & 0x0F : c & 0x1F;
            // The whole sequence must lie inside the text before any following byte is read.
            bool valid = need != 0 && i + need <= text.size();
            for (size_t k = 1; valid && k < need; ++k)
            {
                const unsigned char next = static_cast<unsigned char>(text[i + k]);
                valid = (next & 0xC0) == 0x80;
                value = value << 6 | (next & 0x3F);
            }
            // Rejects overlong forms and encoded surrogates: E0 80 80 gives 0, below 0x800, and ED
            // A0 80 gives 0xD800. Two-byte forms need no range test, as their lowest lead byte,
            // C2, already gives at least 0x80.
            if (valid && ((need == 3 && value >= 0x800 && (value < 0xD800 || value > 0xDFFF)) ||
                          (need == 4 && value >= 0x10000 && value <= 0x10FFFF) || need == 2))
            {
                code = value;
                length = need;
            }
        }
        if (code >= 0x10000)
        {
            // Splits a code above 0xFFFF into a surrogate pair. U+1F600 less 0x10000 is 0xF600;
            // its upper bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
            units += char16_t(0xD800 + ((code - 0x10000) >> 10));
            units += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
            units += char16_t(code);
        i += length;
    }
    return units;
}

// Writes the shortest form for the code, so U+20AC becomes E2 82 AC. Surrogates are not checked
// here; `PushJsonUtf8` replaces lone ones before the call.
void PushJsonAppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80)
        out += char(code);
    else if (code < 0x800)
    {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
    else
    {
        out += char(0xF0 | code >> 18);
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// UTF-16 units back to UTF-8: pairs join, a lone surrogate is U+FFFD.
std::string PushJsonUtf8(const std::u16string& units)
{
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i)
    {
        const uint32_t unit = units[i];
        // The bound on `i + 1` comes before the read of the next unit, so a high surrogate at the
        // very end falls to the other branch and is replaced.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
        {
            PushJsonAppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            // The low half has been used up with the high one and must not be seen again as a lone
            // surrogate.
            ++i;
        }
        else
            PushJsonAppendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
    return out;
}

// Wider than JSON's own four space characters: a no-break space between tokens is skipped too.
// U+FEFF is not in the set, so a text that opens with it starts with an unknown word and reads as
// null.
bool IsPushJsonSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Where a bare word or number ends. The breaking character stays unread, so the comma after `12`
// in `12,` is there for the next token.
bool IsPushJsonWordBreak(char16_t c)
{
    return IsPushJsonSpace(c) || c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':' || c == '"';
}

// A type of its own, so that `Deserialize` catches just the reader's failures; others, such as a
// failed allocation, pass through to the caller.
struct PushJsonFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Reads one value over the text's UTF-16 units.
class Parser
{
public:
    explicit Parser(std::u16string text) : m_Text(std::move(text)) {}

    // Used for the root and for the value after a colon. A token that starts no value gives null:
    // in `{"a":,"b":1}` the comma is taken as the value of "a", which becomes null, and "b" is
    // read as usual.
    PlatformValue ParseValue() { return ParseByToken(NextToken()); }

private:
    bool AtEnd() const { return m_At >= m_Text.size(); }
    // The zero returned at the end looks the same as a real zero unit in the text, so loops test
    // `AtEnd` and not the character.
    char16_t Peek() const { return AtEnd() ? u'\0' : m_Text[m_At]; }
    char16_t Read() { return AtEnd() ? u'\0' : m_Text[m_At++]; }

    void EatWhitespace()
    {
        while (!AtEnd() && IsPushJsonSpace(Peek()))
            ++m_At;
    }

    std::u16string NextWord()
    {
        std::u16string word;
        while (!AtEnd() && !IsPushJsonWordBreak(Peek()))
            word += Read();
        return word;
    }

    // Looks at the next token but consumes only some kinds. Commas, closing brackets and words are
    // taken here; opening brackets, quotes, colons and the first character of a number stay unread
    // for the caller to step over or parse. A change to either side must keep this split.
    TOKEN NextToken()
    {
        EatWhitespace();
        if (AtEnd())
            return TOKEN::NONE;
        switch (Peek())
        {
        case '{':
            return TOKEN::CURLY_OPEN;
        case '}':
            ++m_At;
            return TOKEN::CURLY_CLOSE;
        case '[':
            return TOKEN::SQUARED_OPEN;
        case ']':
            ++m_At;
            return TOKEN::SQUARED_CLOSE;
        case ',':
            ++m_At;
            return TOKEN::COMMA;
        case '"':
            return TOKEN::STRING;
        case ':':
            return TOKEN::COLON;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return TOKEN::NUMBER;
        default:
            break;
        }
        // Never empty, since every space and breaking character was handled above; an unknown word
        // is therefore consumed and the position moves on. The match is exact, so `True` is
        // unknown.
        const std::u16string word = NextWord();
        if (word == u"false")
            return TOKEN::FALSE;
        if (word == u"true")
            return TOKEN::TRUE;
        if (word == u"null")
            return TOKEN::NULL_;
        return TOKEN::NONE;
    }

    PlatformValue ParseByToken(TOKEN token)
    {
        switch (token)
        {
        case TOKEN::STRING:
            return PlatformValue::String(PushJsonUtf8(ParseString()));
        case TOKEN::NUMBER:
            return ParseNumber();
        case TOKEN::CURLY_OPEN:
            return ParseObject();
        case TOKEN::SQUARED_OPEN:
            return ParseArray();
        case TOKEN::TRUE:
            return PlatformValue::Bool(true);
        case TOKEN::FALSE:
            return PlatformValue::Bool(false);
        default:
            return PlatformValue();
        }
    }

    // Called on entry to each object and array, and undone at each of their normal returns. With a
    // limit of 64, the 64th level is accepted and the 65th throws, which bounds the recursion.
    void Enter()
    {
        if (++m_Depth > kMaxPushJsonDepth)
            throw PushJsonFailure("the JSON nests deeper than " + std::to_string(kMaxPushJsonDepth) + " levels");
    }

    PlatformValue ParseObject()
    {
        Enter();
        PlatformValue table = PlatformValue::Dictionary();
        // Steps over the opening brace, which `NextToken` left unread.
        ++m_At;
        for (;;)
        {
            const TOKEN token = NextToken();
            // The end of the text or an unknown word in place of a name discards the entries read
            // so far: `{"a":1` gives null, not a partial dictionary.
            if (token == TOKEN::NONE)
            {
                --m_Depth;
                return PlatformValue();
            }
            // Commas are merely skipped, so `{,"a":1,,"b":2 "c":3}` gives three entries.
            if (token == TOKEN::COMMA)
                continue;
            if (token == TOKEN::CURLY_CLOSE)
            {
                --m_Depth;
                return table;
            }
            const std::string name = PushJsonUtf8(ParseString());
            if (NextToken() != TOKEN::COLON)
            {
                --m_Depth;
                return PlatformValue();
            }
            // The colon is still unread; without this step `ParseValue` would meet it as a token
            // and return null.
            ++m_At;
            table.Set(name, ParseValue());
        }
    }

    PlatformValue ParseArray()
    {
        Enter();
        PlatformValue array = PlatformValue::Array();
        ++m_At;
        for (;;)
        {
            const TOKEN token = NextToken();
            if (token == TOKEN::COMMA)
                continue;
            if (token == TOKEN::SQUARED_CLOSE)
            {
                --m_Depth;
                return array;
            }
            // An unknown word voids the whole array, so `[1,foo]` is null, whereas `[1,null]`
            // keeps both elements, because `null` has a token of its own.
            if (token == TOKEN::NONE)
            {
                --m_Depth;
                return PlatformValue();
            }
            // A stray colon is left unread by its token: taken here, or the
            // array would append nulls for ever.
            if (token == TOKEN::COLON)
                ++m_At;
            // The token has already been read, so it is passed on; `ParseValue` would fetch
            // another one and lose those that `NextToken` consumes.
            array.Append(ParseByToken(token));
        }
    }

    // Returns the raw units up to the closing quote, with escapes resolved. If the text ends
    // first, what was read so far is the result, without an error.
    std::u16string ParseString()
    {
        std::u16string text;
        ++m_At; // the opening quote, whatever it is
        while (!AtEnd())
        {
            const char16_t c = Read();
            if (c == '"')
                break;
            if (c != '\\')
            {
                text += c;
                continue;
            }
            // A backslash as the last unit has nothing to escape and is dropped.
            if (AtEnd())
                break;
            const char16_t escaped = Read();
            switch (escaped)
            {
            case '"':
            case '\\':
            case '/':
                text += escaped;
                break;
            case 'b':
                text += u'\b';
                break;
            case 'f':
                text += u'\f';
                break;
            case 'n':
                text += u'\n';
                break;
            case 'r':
                text += u'\r';
                break;
            case 't':
                text += u'\t';
                break;
            case 'u':
            {
                // The position is at most the text's size inside this loop, so the unsigned
                // subtraction cannot wrap.
                if (m_Text.size() - m_At < 4)
                    throw PushJsonFailure("a \\u escape is cut off by the end of the JSON");
                uint32_t unit = 0;
                for (int k = 0; k < 4; ++k)
                {
                    const char16_t h = Read();
                    const int digit = h >= '0' && h <= '9'   ? h - '0'
                                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                             : -1;
                    if (digit < 0)
                        throw PushJsonFailure("a \\u escape of the JSON is not hexadecimal");
                    // Each digit moves the earlier ones up four bits: `00e9` runs through 0, 0,
                    // 0xE and 0xE9.
                    unit = unit << 4 | uint32_t(digit);
                }
                text += char16_t(unit);
                break;
            }
            default:
                // An unknown escape vanishes along with its backslash: `a\qb` reads as "ab".
                break;
            }
        }
        return text;
    }

    // The decimal point alone decides the kind: `5` becomes a 64-bit integer and `5.0` a double.
    // Malformed numbers become zero of that kind and do not fail the read.
    PlatformValue ParseNumber()
    {
        const std::string word = PushJsonUtf8(NextWord());
        if (word.find('.') == std::string::npos)
        {
            int64_t value = 0;
            const char* begin = word.data() + (!word.empty() && word[0] == '+' ? 1 : 0);
            const auto [end, failure] = std::from_chars(begin, word.data() + word.size(), value);
            // The whole word must have been used and must fit: `12x` stops early and
            // 9223372036854775808 is one past the largest value, so both give 0.
            return PlatformValue::Int64(failure == std::errc() && end == word.data() + word.size() && begin != end ? value : 0);
        }
        // Sign, digits, point, digits, exponent: nothing else (no hex, no
        // infinity) reads as a number.
        const bool plain = word.find_first_not_of("+-0123456789.eE") == std::string::npos;
        char* end = nullptr;
        const double value = plain ? std::strtod(word.c_str(), &end) : 0.0;
        // The character test alone is not enough: `1.5-2` passes it, but `strtod` stops at the
        // second sign, so the result is 0.0.
        return PlatformValue::Double(plain && end == word.c_str() + word.size() ? value : 0.0);
    }

    std::u16string m_Text;
    // Index of the next unread unit; it only moves forward.
    size_t m_At = 0;
    // Objects and arrays open at this moment, counted against `kMaxPushJsonDepth`.
    int m_Depth = 0;
};

class Serializer
{
public:
    // Moves the text out, so it is meant as the last call on a serializer.
    std::string Take() { return std::move(m_Builder); }

    void SerializeValue(const PlatformValue& value)
    {
        switch (value.kind)
        {
        case PlatformValue::kNull:
            m_Builder += "null";
            return;
        case PlatformValue::kString:
            SerializeString(value.text);
            return;
        case PlatformValue::kArray:
            m_Builder += '[';
            for (size_t i = 0; i < value.values.size(); ++i)
            {
                if (i != 0)
                    m_Builder += ',';
                SerializeValue(value.values[i]);
            }
            m_Builder += ']';
            return;
        case PlatformValue::kDictionary:
            m_Builder += '{';
            for (size_t i = 0; i < value.values.size(); ++i)
            {
                if (i != 0)
                    m_Builder += ',';
                // `keys` and `values` run in parallel by index. A JSON name has to be a string, so
                // a number key 5 is written as "5" in quotes.
                SerializeString(TextForm(value.keys[i]));
                m_Builder += ':';
                SerializeValue(value.values[i]);
            }
            m_Builder += '}';
            return;
        case PlatformValue::kNumber:
            SerializeNumber(value);
            return;
        default:
            // Data and dates arrive here and are written as quoted strings, so reading them back
            // gives strings.
            SerializeString(TextForm(value));
            return;
        }
    }

private:
    // Gives the bare text without quotes or escapes; `SerializeString` adds those. A null key
    // becomes an empty name.
    static std::string TextForm(const PlatformValue& value)
    {
        char text[64];
        switch (value.kind)
        {
        case PlatformValue::kString:
            return value.text;
        case PlatformValue::kNumber:
        {
            // A separate serializer keeps the number's text out of the output being built.
            Serializer number;
            number.SerializeNumber(value);
            return number.Take();
        }
        case PlatformValue::kData:
            return "System.Byte[]";
        case PlatformValue::kDate:
            // Fixed to three decimals, so 1.5 seconds is written as 1.500.
            std::snprintf(text, sizeof text, "%.3f", value.seconds);
            return text;
        case PlatformValue::kNull:
            return "";
        default:
            return value.kind == PlatformValue::kArray ? "System.Collections.Generic.List" : "System.Collections.Generic.Dictionary";
        }
    }

    // The encoding picks which field holds the value: `real` for "f" and "d", `integer` for all
    // others, with "c" and "B" written as booleans.
    void SerializeNumber(const PlatformValue& value)
    {
        char text[64];
        const std::string& e = value.encoding;
        if (e == "c" || e == "B")
            m_Builder += value.integer != 0 ? "true" : "false";
        else if (e == "f")
        {
            // Narrowed to float first, so the shortest text that restores the float is written:
            // 0.1 and not 0.10000000149011612. A whole number gets no point, so 1.0 is written as
            // 1 and would be read back as an integer.
            const auto end = std::to_chars(text, text + sizeof text, float(value.real)).ptr;
            m_Builder.append(text, end);
        }
        else if (e == "d")
        {
            const auto end = std::to_chars(text, text + sizeof text, value.real).ptr;
            m_Builder.append(text, end);
        }
        else
            m_Builder += std::to_string(value.integer);
    }

    void SerializeString(const std::string& utf8)
    {
        static const char kHex[] = "0123456789abcdef";
        m_Builder += '"';
        for (const char16_t c : PushJsonUnits(utf8))
        {
            switch (c)
            {
            case '"':
                m_Builder += "\\\"";
                break;
            case '\\':
                m_Builder += "\\\\";
                break;
            case '\b':
                m_Builder += "\\b";
                break;
            case '\f':
                m_Builder += "\\f";
                break;
            case '\n':
                m_Builder += "\\n";
                break;
            case '\r':
                m_Builder += "\\r";
                break;
            case '\t':
                m_Builder += "\\t";
                break;
            default:
                // Only printable ASCII is copied, which also makes the narrowing to `char`
                // lossless; 0x7F and everything above is escaped.
                if (c >= 0x20 && c <= 0x7E)
                    m_Builder += char(c);
                else
                {
                    m_Builder += "\\u";
                    // Takes the four hex digits from the highest down: 0xE9 gives 0, 0, e, 9.
                    for (int shift = 12; shift >= 0; shift -= 4)
                        m_Builder += kHex[(c >> shift) & 0xF];
                }
            }
        }
        m_Builder += '"';
    }

    std::string m_Builder;
};
} // namespace

bool Deserialize(const std::string* text, PlatformValue& out, std::string& error)
{
    // Both outputs are cleared first, so the early return for a null text leaves a null value and
    // no error from an earlier call.
    out = PlatformValue();
    error.clear();
    if (text == nullptr)
        return true;
    // Checked before the conversion, so an oversized text is never copied. Exactly 1048576 bytes
    // is still accepted.
    if (text->size() > kMaxPushJsonBytes)
    {
        error =
            "the JSON is " + std::to_string(text->size()) + " bytes long, more than the " + std::to_string(kMaxPushJsonBytes) + " taken";
        return false;
    }
    try
    {
        Parser parser(PushJsonUnits(*text));
        out = parser.ParseValue();
        return true;
    }
    catch (const PushJsonFailure& failure)
    {
        error = failure.what();
        out = PlatformValue();
        return false;
    }
}

std::string Serialize(const PlatformValue& value)
{
    Serializer serializer;
    serializer.SerializeValue(value);
    return serializer.Take();
}
} // namespace PushJson
