/*
 * Checks the conversion between UTF-8 and UTF-16 at two levels. The tables go through the calls
 * that take a length and report success, while the last test uses the pointer forms, whose result
 * codes and final pointer positions show where conversion stopped. Malformed UTF-8 is refused, but
 * lone UTF-16 surrogates are let through and a sequence cut off at the end is dropped without
 * failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Simulation/Scripting/ScriptingUnicode.h"

namespace
{
struct UTF8Case
{
    const char* name;
    std::string utf8;
    bool converted;
    std::vector<uint16_t> utf16;
};

std::vector<uint16_t> ToUTF16(const std::string& utf8, bool& converted)
{
    // A UTF-8 byte yields at most one UTF-16 unit, so the source size is enough; the extra unit
    // keeps the buffer from being empty.
    std::vector<uint16_t> out(utf8.size() + 1);
    int length = -1;
    converted = ConvertUTF8toUTF16(utf8.data(), int(utf8.size()), out.data(), length);
    // The length starts at -1, so a converter that failed without setting it would make this
    // resize throw.
    out.resize(size_t(length));
    return out;
}
} // namespace

// UTF-8 to UTF-16 as the reference converter's lenient mode does it.
TEST(ScriptingUnicode, UTF8ToUTF16Table)
{
    // A refused text gives no units at all, even if it began well: "a\x80" loses its 'a'. The deer
    // is U+1F98C; less 0x10000 that is 0xF98C, whose upper bits 0x3E make 0xD83E and lower ten
    // bits 0x18C make 0xDD8C.
    const UTF8Case cases[] = {
        {"ascii", "Deer", true, {'D', 'e', 'e', 'r'}},
        {"two bytes", "\xC3\xA9", true, {0xE9}},
        {"three bytes", "\xE2\x82\xAC", true, {0x20AC}},
        {"four bytes make a surrogate pair", "\xF0\x9F\xA6\x8C", true, {0xD83E, 0xDD8C}},
        {"largest code point", "\xF4\x8F\xBF\xBF", true, {0xDBFF, 0xDFFF}},
        {"source ends inside a sequence", "a\xE2\x82", true, {'a'}},
        {"continuation byte as lead", "a\x80", false, {}},
        {"overlong two bytes", "\xC1\xBF", false, {}},
        {"overlong three bytes", "\xE0\x9F\xBF", false, {}},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false, {}},
        {"surrogate through 0xED", "\xED\xA0\x80", false, {}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, {}},
        {"lead above 0xF4", "\xF5\x80\x80\x80", false, {}},
        {"missing continuation", "\xC3(", false, {}},
    };
    for (const UTF8Case& c : cases)
    {
        bool converted = false;
        const std::vector<uint16_t> utf16 = ToUTF16(c.utf8, converted);
        EXPECT_EQ(c.converted, converted) << c.name;
        EXPECT_EQ(c.utf16, utf16) << c.name;
    }
}

TEST(ScriptingUnicode, UTF16ToUTF8Table)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> utf16;
        std::string utf8;
    };
    // A surrogate without a partner is written as a three-byte sequence of its own, which the
    // other direction would refuse. A high surrogate at the very end is left out instead.
    const Case cases[] = {
        {"ascii", {'f', 'a', 'w', 'n'}, "fawn"},
        {"two and three bytes", {0xE9, 0x20AC}, "\xC3\xA9\xE2\x82\xAC"},
        {"a pair is one code point", {0xD83E, 0xDD8C}, "\xF0\x9F\xA6\x8C"},
        {"lone low surrogate on its own", {0xDC00, 'x'}, "\xED\xB0\x80x"},
        {"high surrogate without its partner on its own", {0xD800, 'x'}, "\xED\xA0\x80x"},
        {"source ends after a high surrogate", {'x', 0xD800}, "x"},
    };
    for (const Case& c : cases)
    {
        // One unit needs at most three bytes and a pair needs four, so four bytes for each unit is
        // ample.
        std::string out(c.utf16.size() * 4, '\0');
        int length = -1;
        EXPECT_TRUE(ConvertUTF16toUTF8(c.utf16.data(), int(c.utf16.size()), out.data(), length)) << c.name;
        out.resize(size_t(length));
        EXPECT_EQ(c.utf8, out) << c.name;
    }
}

// The reference converter's results, the target too small among them.
TEST(ScriptingUnicode, ConverterResults)
{
    const uint8_t pair[] = {0xF0, 0x9F, 0xA6, 0x8C};
    const uint8_t* source = pair;
    uint16_t one[1];
    uint16_t* target = one;
    // The character needs two units and there is room for one. Neither pointer may move, so half a
    // pair is not written.
    EXPECT_EQ(kUnicodeTargetExhausted, ConvertUTF8toUTF16(source, pair + 4, target, one + 1));
    EXPECT_EQ(pair, source);
    EXPECT_EQ(one, target);

    const uint16_t euro[] = {0x20AC};
    const uint16_t* from = euro;
    uint8_t two[2];
    uint8_t* to = two;
    // The euro sign takes three bytes in UTF-8, one more than the target holds.
    EXPECT_EQ(kUnicodeTargetExhausted, ConvertUTF16toUTF8(from, euro + 1, to, two + 2));
    EXPECT_EQ(euro, from);

    // A lead byte whose sequence would run past the end is a short source.
    const uint8_t cut[] = {'a', 0xFF};
    source = cut;
    uint16_t room[3];
    target = room;
    // The length is judged before validity: 0xFF cannot start a sequence, yet the result is a
    // short source and not an illegal one.
    EXPECT_EQ(kUnicodeSourceExhausted, ConvertUTF8toUTF16(source, cut + 2, target, room + 2));

    const uint8_t bad[] = {'a', 0xC0, 'b'};
    source = bad;
    target = room;
    // Here 'b' follows the bad byte, so the source is long enough and 0xC0 itself is refused. The
    // 'a' already converted stays in the target, unlike in the table test's call.
    EXPECT_EQ(kUnicodeSourceIllegal, ConvertUTF8toUTF16(source, bad + 3, target, room + 3));
    EXPECT_EQ(bad + 1, source) << "the source stops before the malformed byte";
    EXPECT_EQ(room + 1, target);
}
