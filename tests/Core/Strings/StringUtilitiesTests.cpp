/*
 * Checks comparison, number parsing, formatting, hex conversion, joining, trimming, splitting and
 * version packing on plain strings. Larger groups of inputs sit in tables whose case type is local
 * to the test, and several loops open a scoped trace so that a failure names its row. Where a
 * helper writes to a caller's buffer or list, the tests fill it beforehand, to show what is
 * overwritten and what is left alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Strings/StringUtilities.h"

namespace
{
// Reduces a comparison result to -1, 0 or 1, so that the table fixes the order of two texts and
// not the size of the difference.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(StringUtilities, CompareFoldsOnlyAsciiLetters)
{
    struct Case
    {
        const char* a;
        const char* b;
        int caseSensitive;
        int caseInsensitive;
    };
    // The two result columns can even disagree in direction: 'a' (97) sorts after 'B' (66) as a
    // raw byte, but before it once both are folded to one case.
    const Case cases[] = {
        {"Data", "DATA", 1, 0},
        {"a", "B", 1, -1},
        {"B", "a", -1, 1},
        {"abc", "abc", 0, 0},
        {"ab", "abc", -1, -1},
        {"abc", "ab", 1, 1},
        {"", "", 0, 0},
        // Bytes above 127 compare unsigned and unfolded.
        {"\xC4", "\xE4", -1, -1},
        {"\xC4", "a", 1, 1},
        {"[", "a", -1, -1}, // '[' sits between 'Z' and 'a' and does not fold
        {"_", "A", 1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(c.caseSensitive, Sign(StrCmp(c.a, c.b)));
        EXPECT_EQ(c.caseInsensitive, Sign(StrICmp(c.a, c.b)));
    }
    // Here the exact value counts, not just the sign: the result is the difference of the first
    // unequal bytes, 196 - 228 = -32.
    EXPECT_EQ(0xC4 - 0xE4, StrCmp("\xC4", "\xE4"));
}

// Only 'A'-'Z' change; '@' and '[' beside them, and UTF-8 bytes, stay.
TEST(StringUtilities, ToLowerFoldsOnlyAsciiCapitals)
{
    EXPECT_EQ("textures/deer@2[x]", ToLower("Textures/DEER@2[X]"));
    EXPECT_EQ("\xC3\x89t\xC3\xA9", ToLower("\xC3\x89T\xC3\xA9"));
    EXPECT_EQ("", ToLower(""));
}

TEST(StringUtilities, StrBeginsWith)
{
    // An empty prefix matches even an empty text, and a text shorter than its prefix fails. Case
    // matters.
    EXPECT_TRUE(StrBeginsWith("mainData", "main"));
    EXPECT_TRUE(StrBeginsWith("mainData", "mainData"));
    EXPECT_TRUE(StrBeginsWith("mainData", ""));
    EXPECT_TRUE(StrBeginsWith("", ""));
    EXPECT_FALSE(StrBeginsWith("ma", "main"));
    EXPECT_FALSE(StrBeginsWith("mainData", "Main"));
    EXPECT_FALSE(StrBeginsWith("", "m"));
}

TEST(StringUtilities, StringToFloatStopsAtTheFirstForeignCharacter)
{
    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    // The count covers sign, digits and dot, so "-12.5x" consumes 5. Exponents are not understood:
    // "1e3" stops at the 'e' with the value 1. Leading blanks are not skipped, and a lone "-"
    // counts as consumed although it yields 0.
    const Case cases[] = {
        {"-12.5x", -12.5f, 5},
        {"1e3", 1.0f, 1},
        {"+2", 2.0f, 2},
        {"3.", 3.0f, 2},
        {".25", 0.25f, 3},
        {"abc", 0.0f, 0},
        {"", 0.0f, 0},
        {"-", 0.0f, 1},
        {"007.5", 7.5f, 5},
        {" 1", 0.0f, 0},
        {"1.5.5", 1.5f, 3},
        {"0.1", 0.1f, 3},
        {"123456.789", 123456.789f, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts at -1 because 0 is a valid count; a call that never wrote it would otherwise pass
        // for some rows.
        int consumed = -1;
        EXPECT_FLOAT_EQ(c.value, StringToFloat(c.text, &consumed));
        EXPECT_EQ(c.consumed, consumed);
        EXPECT_FLOAT_EQ(c.value, StringToFloat(c.text)); // the count is optional
    }
}

TEST(StringUtilities, IntegerText)
{
    EXPECT_EQ(-42L, StringToInt("-42abc"));
    EXPECT_EQ(0L, StringToInt("x"));
    EXPECT_EQ("0", IntToString(0));
    // The smallest int is built by subtraction because 2147483648 does not fit an int. It also has
    // no positive counterpart, so a conversion that simply negates its argument would overflow
    // here.
    EXPECT_EQ("-2147483648", IntToString(-2147483647 - 1));
    EXPECT_EQ("level7", FormatString("level%d", 7));
}

TEST(StringUtilities, FormatStringCutsAtTheBufferSize)
{
    const std::string longText(20000, 'x');
    std::string result = FormatString("%s", longText.c_str());
    // Longer output is cut without an error: 20000 characters go in and 10239 come out.
    EXPECT_EQ(std::string(10239, 'x'), result);

    // The cut counts the whole result, not the argument alone.
    result = FormatString("<%s>", longText.c_str());
    // Asserted because the lines below index into the text. The '<' uses one of the 10239 places
    // and the closing '>' is lost, which leaves an 'x' at the end.
    ASSERT_EQ(10239u, result.size());
    EXPECT_EQ('<', result[0]);
    EXPECT_EQ('x', result.back());

    // Just below, at and just above the limit, around the short-result path.
    for (size_t length : {255u, 256u, 257u, 10238u, 10239u, 10240u})
    {
        SCOPED_TRACE(length);
        const std::string text(length, 'y');
        // substr returns the whole text when it is shorter than the limit, so one expression
        // serves each length; only 10240 loses a character.
        EXPECT_EQ(text.substr(0, 10239), FormatString("%s", text.c_str()));
    }
}

TEST(StringUtilities, HexRoundTrip)
{
    // The small values check that a leading zero digit is kept, and those from 0x80 up check that
    // bytes are not widened as negative numbers.
    const unsigned char bytes[] = {0x00, 0x01, 0x7f, 0x80, 0xab, 0xcd, 0xef, 0xff};
    const std::string hex = BytesToHex(bytes, sizeof(bytes));
    EXPECT_EQ("00017f80abcdefff", hex);

    unsigned char back[sizeof(bytes)] = {};
    // The size counts bytes, not digits: 8 here reads 16 characters.
    HexStringToBytes(hex.c_str(), sizeof(bytes), back);
    EXPECT_EQ(0, std::memcmp(bytes, back, sizeof(bytes)));

    // Upper-case digits read the same.
    unsigned char upper[sizeof(bytes)] = {};
    HexStringToBytes("00017F80ABCDEFFF", sizeof(bytes), upper);
    EXPECT_EQ(0, std::memcmp(bytes, upper, sizeof(bytes)));

    // The character form has no terminator: the byte after it is untouched.
    char chars[5] = {'?', '?', '?', '?', '!'};
    // Reads 0xab and 0xcd and writes four characters; the '!' in the fifth place is the guard.
    BytesToHexChars(bytes + 4, 2, chars);
    EXPECT_EQ(0, std::memcmp("abcd!", chars, 5));
}

TEST(StringUtilities, HexStringToBytesStopsAtTheTerminator)
{
    // A text shorter than asked for is not read past its end.
    unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    // "12" gives 0x12, the lone '3' becomes the high half of 0x30, and the remaining bytes are set
    // to zero. The 0xAA filling proves that they were written.
    HexStringToBytes("123", 4, out);
    const unsigned char expected[] = {0x12, 0x30, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(expected, out, 4));
}

TEST(StringUtilities, Concatenation)
{
    EXPECT_EQ("ab", ConcatCStrings("a", "b"));
    EXPECT_EQ("a", ConcatCStrings("a", ""));
    EXPECT_EQ("path/file", ConcatStringAndCString(std::string("path/"), "file"));
}

TEST(StringUtilities, JoinWithSeparator)
{
    struct Case
    {
        const char* a;
        const char* separator;
        const char* b;
        const char* expected;
    };
    // The separator appears only between two non-empty sides, so joining onto an empty text needs
    // no special case in the caller.
    const Case cases[] = {
        {"", "/", "x", "x"},
        {"w", "/", "", "w"},
        {"", "/", "", ""},
        {"Data", "/", "mainData", "Data/mainData"},
        {"a long text that does not fit inline", ", ", "b", "a long text that does not fit inline, b"},
    };
    for (const Case& c : cases)
    {
        TempString joined = JoinWithSeparator(c.a, c.separator, c.b);
        // Building the string from pointer and size also catches a wrong stored length, which a
        // plain C string comparison would miss.
        EXPECT_EQ(std::string(c.expected), std::string(joined.c_str(), joined.size()));
    }
}

TEST(StringUtilities, TrimChars)
{
    struct Case
    {
        const char* text;
        const char* set;
        const char* expected;
    };
    // The second text is a set of characters whose order does not matter: "ba" removes all of
    // "ab". Only the ends are trimmed, so blanks inside stay.
    const Case cases[] = {
        {"  a b  ", " ", "a b"},   {"   ", " ", ""},    {"", " ", ""},    {"abc", "", "abc"},
        {"\t x \n", " \t\n", "x"}, {"xxaxx", "x", "a"}, {"ab", "ba", ""}, {"a", " ", "a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(c.expected, TrimChars(c.text, c.set));
    }
}

TEST(StringUtilities, SplitStringLimited)
{
    struct Case
    {
        const char* text;
        int maxCount;
        std::vector<std::string> pieces;
    };
    // A limit of zero or less means no limit. Otherwise the last piece takes the unsplit rest:
    // with a limit of 4, the five-word text is cut three times and its last two words stay
    // together.
    const Case cases[] = {
        {"a b c", 2, {"a", "b c"}},
        {"a  b c", 0, {"a", "b", "c"}},
        // The rest starts right after the first separator.
        {"a  b c", 2, {"a", " b c"}},
        {"a b c", 1, {"a b c"}},
        {"a b c", -1, {"a", "b", "c"}},
        {"a b c", 3, {"a", "b", "c"}},
        {"a b c", 10, {"a", "b", "c"}},
        {" a b ", 0, {"a", "b"}},
        // Leading separators do not count against the limit.
        {"   a b", 2, {"a", "b"}},
        {"", 0, {}},
        {"   ", 0, {}},
        {"NVIDIA GeForce GTX 1080 Ti", 4, {"NVIDIA", "GeForce", "GTX", "1080 Ti"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.text + "' n=" + std::to_string(c.maxCount));
        std::vector<std::string> pieces;
        SplitStringLimited(c.text, ' ', pieces, c.maxCount);
        EXPECT_EQ(c.pieces, pieces);
    }

    // Pieces are appended to what the list already holds.
    std::vector<std::string> pieces = {"old"};
    SplitStringLimited("x,y", ',', pieces, 0);
    EXPECT_EQ((std::vector<std::string>{"old", "x", "y"}), pieces);
}

TEST(StringUtilities, ParseVersionNumber)
{
    struct Case
    {
        const char* text;
        uint32_t packed;
    };
    // Each decimal digit takes one hex digit: two for the major number, one each for minor and
    // patch, one for the stage and three for the build. "12.0.1p3" becomes 12, 0, 1, A, 003. The
    // stages rank d=2, a=4, b=6, f=8 and p=A; a number without a stage counts as 8, while an empty
    // text gives 0.
    const Case cases[] = {
        {"3.4.2b7", 0x03426007u},    {"12.0.1p3", 0x1201A003u},
        {"3", 0x03008000u},          {"", 0u},
        {"5.0.0f4", 0x05008004u},    {"4.6.9a123", 0x04694123u},
        {"4.6.9d12", 0x04692012u},   {"4.6.9R1", 0x04698001u},
        {"4.6.9x1", 0x04690001u},    // unknown stage letter
        {"4.6.9b", 0x04696000u},     // stage without build
        {"4.6.9b1234", 0x04696123u}, // at most three build digits
        {"3.", 0x03008000u},         {"3.4.", 0x03408000u},
        {"3.4", 0x03408000u},        {"19", 0x01000000u}, // a second major digit must be 0-8: the 9 is read as the stage
        {"18.1.2f1", 0x18128001u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.packed, ParseVersionNumber(c.text));
    }
    // Packed versions order like the releases.
    EXPECT_LT(ParseVersionNumber("4.6.9b1"), ParseVersionNumber("4.6.9f1"));
    EXPECT_LT(ParseVersionNumber("4.6.9f1"), ParseVersionNumber("4.6.9p1"));
    // The major number fills the highest digits, so it outweighs any stage: 0x0469A003 is below
    // 0x05004001.
    EXPECT_LT(ParseVersionNumber("4.6.9p3"), ParseVersionNumber("5.0.0a1"));
}
} // namespace
