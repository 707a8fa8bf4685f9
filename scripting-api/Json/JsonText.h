#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// JSON text as the script library reads and writes it, on UTF-16 units and
// free of the script runtime (the fuzz target and tests use it with plain
// values). The reader is lenient as the scripts expect: commas between
// members are optional, text after the first value is not looked at, strings
// may hold raw control characters. Two things differ from a naive reader:
// nesting deeper than kMaxDepth fails with its own error instead of running
// the stack out, and an escaped surrogate without its partner becomes U+FFFD.
namespace JsonText
{
constexpr int kMaxDepth = 256;
constexpr char16_t kReplacementUnit = 0xFFFD;

enum class Token
{
    None,
    ObjectStart,
    ObjectEnd,
    ArrayStart,
    ArrayEnd,
    Colon,
    Comma,
    String,
    Number,
    True,
    False,
    Null,
};

enum class ReadFault
{
    None,
    Syntax,
    TooDeep,
};

// The text of a number run as a 64-bit integer: one sign at the start or
// the end, digits, no overflow. False for anything else.
bool ParseInteger(const char16_t* units, size_t count, int64_t& value);
// Digits only, up to 2^64 - 1.
bool ParseUnsigned(const char16_t* units, size_t count, uint64_t& value);
// The text of a number run as a finite 64-bit float: a sign at the start or
// the end, digits with an optional point, an optional exponent with its own
// sign. False for anything else or a value out of range.
bool ParseFloat(const char16_t* units, size_t count, double& value);

// The shortest of the 15 and 17-digit general forms that reads back as the
// same value ("1E+20", "0.1", "NaN", "Infinity", "-Infinity").
std::string RoundTripText(double value);
// The string in quotes: a quote, a backslash and the five control characters
// backspace, form feed, line feed, carriage return and tab escaped, every
// other unit unchanged.
void AppendQuoted(std::u16string& out, const char16_t* units, size_t count);
void AppendASCII(std::u16string& out, const std::string& text);

// Reads one value with a builder:
//   Value Object(); void Member(Value& object, std::u16string&& key, Value&& value);
//   Value Array(); void Element(Value& array, Value&& value);
//   Value String(std::u16string&&); Value Integer(int64_t); Value Float(double);
//   Value Boolean(bool); Value Null();
template <class Builder> class Reader
{
public:
    using Value = typename Builder::Value;

    Reader(const char16_t* units, size_t count, Builder& builder) : m_Units(units), m_Count(count), m_Builder(builder) {}

    // Plain digit runs above the largest signed integer (up to 2^64 - 1)
    // become the builder's Unsigned values instead of failing the read.
    void AllowWideUnsigned() { m_WideUnsigned = true; }

    // The first value of the text; false (and a fault) when it is malformed.
    bool Read(Value& value)
    {
        value = ReadValue(0);
        return m_Fault == ReadFault::None;
    }
    ReadFault GetFault() const { return m_Fault; }
    // Where the fault was found, in units from the start.
    size_t GetFaultOffset() const { return m_FaultOffset; }

private:
    static bool IsWhite(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\b' || c == '\f'; }

    void SkipWhite(size_t& at) const
    {
        while (at < m_Count && IsWhite(m_Units[at]))
            ++at;
    }

    bool Matches(size_t at, const char* word, size_t length) const
    {
        if (m_Count - at < length)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (m_Units[at + i] != char16_t(word[i]))
                return false;
        return true;
    }

    // Reads the token at `at` and moves past it (strings and numbers are
    // only recognised, not consumed).
    Token NextToken(size_t& at) const
    {
        SkipWhite(at);
        if (at == m_Count)
            return Token::None;
        switch (m_Units[at])
        {
        case '{':
            ++at;
            return Token::ObjectStart;
        case '}':
            ++at;
            return Token::ObjectEnd;
        case '[':
            ++at;
            return Token::ArrayStart;
        case ']':
            ++at;
            return Token::ArrayEnd;
        case ':':
            ++at;
            return Token::Colon;
        case ',':
            ++at;
            return Token::Comma;
        case '"':
            ++at;
            return Token::String;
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
            ++at;
            return Token::Number;
        default:
            break;
        }
        if (Matches(at, "false", 5))
        {
            at += 5;
            return Token::False;
        }
        if (Matches(at, "true", 4))
        {
            at += 4;
            return Token::True;
        }
        if (Matches(at, "null", 4))
        {
            at += 4;
            return Token::Null;
        }
        return Token::None;
    }

    Token LookAhead() const
    {
        size_t at = m_At;
        return NextToken(at);
    }

    Value Fail(ReadFault fault = ReadFault::Syntax)
    {
        if (m_Fault == ReadFault::None)
        {
            m_Fault = fault;
            m_FaultOffset = m_At;
        }
        return m_Builder.Null();
    }

    bool Failed() const { return m_Fault != ReadFault::None; }

    Value ReadValue(int depth)
    {
        switch (LookAhead())
        {
        case Token::String:
            return m_Builder.String(ReadString());
        case Token::Number:
            return ReadNumber();
        case Token::ObjectStart:
            return ReadObject(depth + 1);
        case Token::ArrayStart:
            return ReadArray(depth + 1);
        case Token::True:
            NextToken(m_At);
            return m_Builder.Boolean(true);
        case Token::False:
            NextToken(m_At);
            return m_Builder.Boolean(false);
        case Token::Null:
            NextToken(m_At);
            return m_Builder.Null();
        default:
            return Fail();
        }
    }

    Value ReadObject(int depth)
    {
        return ReadContainer(
            depth, Token::ObjectEnd, [this] { return m_Builder.Object(); },
            [this, depth](Value& object)
            {
                std::u16string key = ReadString();
                if (Failed())
                    return;
                if (NextToken(m_At) != Token::Colon)
                {
                    Fail();
                    return;
                }
                Value value = ReadValue(depth);
                if (!Failed())
                    m_Builder.Member(object, std::move(key), std::move(value));
            });
    }

    Value ReadArray(int depth)
    {
        return ReadContainer(
            depth, Token::ArrayEnd, [this] { return m_Builder.Array(); },
            [this, depth](Value& array)
            {
                Value value = ReadValue(depth);
                if (!Failed())
                    m_Builder.Element(array, std::move(value));
            });
    }

    // An object or an array from its opening token on: commas between the
    // entries are optional and extra ones ignored.
    template <class Make, class ReadEntry> Value ReadContainer(int depth, Token end, Make make, ReadEntry readEntry)
    {
        if (depth > kMaxDepth)
            return Fail(ReadFault::TooDeep);
        NextToken(m_At);
        Value container = make();
        for (;;)
        {
            Token token = LookAhead();
            if (token == Token::Comma)
            {
                NextToken(m_At);
                continue;
            }
            if (token == Token::None)
                return Fail();
            if (token == end)
            {
                NextToken(m_At);
                return container;
            }
            readEntry(container);
            if (Failed())
                return m_Builder.Null();
        }
    }

    static int HexDigit(char16_t c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    static bool IsHexWhite(char16_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

    // Four units at `at` as a hexadecimal number, white space allowed before
    // and after the digits.
    bool ReadHex4(size_t at, uint32_t& value) const
    {
        if (m_Count - at < 4)
            return false;
        size_t i = 0;
        while (i < 4 && IsHexWhite(m_Units[at + i]))
            ++i;
        size_t digits = 0;
        value = 0;
        while (i < 4 && HexDigit(m_Units[at + i]) >= 0)
        {
            value = value * 16 + uint32_t(HexDigit(m_Units[at + i]));
            ++i;
            ++digits;
        }
        while (i < 4 && IsHexWhite(m_Units[at + i]))
            ++i;
        return digits > 0 && i == 4;
    }

    std::u16string ReadString()
    {
        std::u16string text;
        SkipWhite(m_At);
        ++m_At; // the opening quote, whatever unit it is
        while (m_At < m_Count)
        {
            char16_t c = m_Units[m_At++];
            if (c == '"')
                return text;
            if (c != '\\')
            {
                text.push_back(c);
                continue;
            }
            if (m_At == m_Count)
                break;
            c = m_Units[m_At++];
            switch (c)
            {
            case '"':
                text.push_back('"');
                break;
            case '\\':
                text.push_back('\\');
                break;
            case '/':
                text.push_back('/');
                break;
            case 'b':
                text.push_back('\b');
                break;
            case 'f':
                text.push_back('\f');
                break;
            case 'n':
                text.push_back('\n');
                break;
            case 'r':
                text.push_back('\r');
                break;
            case 't':
                text.push_back('\t');
                break;
            case 'u':
            {
                uint32_t unit = 0;
                if (!ReadHex4(m_At, unit))
                {
                    Fail();
                    return std::u16string();
                }
                m_At += 4;
                if (unit >= 0xD800 && unit <= 0xDBFF)
                {
                    uint32_t low = 0;
                    if (m_Count - m_At >= 6 && m_Units[m_At] == '\\' && m_Units[m_At + 1] == 'u' && ReadHex4(m_At + 2, low) &&
                        low >= 0xDC00 && low <= 0xDFFF)
                    {
                        text.push_back(char16_t(unit));
                        text.push_back(char16_t(low));
                        m_At += 6;
                    }
                    else
                    {
                        Fail(); // a high half needs its low half escaped right after it
                        return std::u16string();
                    }
                }
                else if (unit >= 0xDC00 && unit <= 0xDFFF)
                {
                    // A low half alone: the replacement character, where the
                    // runtime's error would end the caller's coroutine uncaught.
                    text.push_back(kReplacementUnit);
                }
                else
                {
                    text.push_back(char16_t(unit));
                }
                break;
            }
            default:
                break; // an unknown escape letter is dropped
            }
        }
        Fail();
        return std::u16string();
    }

    static bool IsNumberUnit(char16_t c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'; }

    Value ReadNumber()
    {
        SkipWhite(m_At);
        size_t start = m_At;
        bool floating = false;
        while (m_At < m_Count && IsNumberUnit(m_Units[m_At]))
        {
            char16_t c = m_Units[m_At++];
            floating = floating || c == '.' || c == 'e' || c == 'E';
        }
        if (floating)
        {
            double value = 0.0;
            if (!ParseFloat(m_Units + start, m_At - start, value))
                return Fail();
            return m_Builder.Float(value);
        }
        int64_t value = 0;
        if (ParseInteger(m_Units + start, m_At - start, value))
            return m_Builder.Integer(value);
        if constexpr (requires(Builder & b) { b.Unsigned(uint64_t()); })
        {
            uint64_t wide = 0;
            if (m_WideUnsigned && ParseUnsigned(m_Units + start, m_At - start, wide))
                return m_Builder.Unsigned(wide);
        }
        return Fail();
    }

    const char16_t* m_Units;
    size_t m_Count;
    size_t m_At = 0;
    Builder& m_Builder;
    ReadFault m_Fault = ReadFault::None;
    size_t m_FaultOffset = 0;
    bool m_WideUnsigned = false;
};
} // namespace JsonText
