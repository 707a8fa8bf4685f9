/*
 * Checks how script strings and arrays are laid out and how they treat bad input. Strings are
 * converted from UTF-8 to UTF-16 and back, with malformed sequences replaced rather than refused.
 * Arrays are measured by byte offsets from the object's start, then indexed out of range and
 * created with impossible lengths to see which exception is raised.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "tests/Platform/Trellis/TrellisTestClasses.h"

namespace TrellisStringArrayTestsFile
{
using namespace Trellis;

TEST(TrellisString, UTF8RoundTripsThroughUTF16)
{
    struct Case
    {
        // One literal below is split before its last letter because a hex escape takes in every
        // hex digit that follows: \x9Fe would be read as a single escape.
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"hello", u"hello"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e",
         u"Gr\u00FC\u00DFe"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
        // U+1F600 needs a surrogate pair.
        {"a\xF0\x9F\x98\x80z", u"a\xD83D\xDE00z"},
        // Longer texts: plain, and leaving plain ASCII at and after an 8-byte boundary.
        {"OnCollisionEnter2D", u"OnCollisionEnter2D"},
        {"abcdefgh\xC3\xBCijklmnop", u"abcdefgh\u00FCijklmnop"},
        {"abcdefghijk\xE6\x97\xA5lmnopqrstu\xC3\xBC", u"abcdefghijk\u65E5lmnopqrstu\u00FC"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        ScriptString* s = NewString(c.utf8);
        // The length counts UTF-16 units, not characters or bytes: the text with U+1F600 has three
        // characters and six bytes, but length 4.
        ASSERT_EQ(GetStringLength(s), static_cast<int32_t>(c.utf16.size()));
        EXPECT_EQ(std::u16string(GetStringChars(s), GetStringLength(s)), c.utf16);
        // A zero unit follows the text and is not counted in the length.
        EXPECT_EQ(GetStringChars(s)[GetStringLength(s)], 0);
        EXPECT_EQ(s->m_Class, GetStringClass());
        EXPECT_EQ(StringToUTF8(s), c.utf8);
        EXPECT_EQ(StringToUTF8(NewStringUTF16(c.utf16.data(), c.utf16.size())), c.utf8);
    }
}

TEST(TrellisString, LengthFormStopsAtTheByteCountAndNullIsEmpty)
{
    EXPECT_EQ(StringToUTF8(NewStringLen("abcdef", 3)), "abc");
    // The byte count rules, not the terminator, so a zero inside the text survives. The expected
    // string needs its length as well, or it would end after the a.
    EXPECT_EQ(StringToUTF8(NewStringLen("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(StringToUTF8(nullptr), "");
    EXPECT_EQ(GetStringLength(NewString(nullptr)), 0);
}

TEST(TrellisString, InvalidInputBecomesReplacementCharacters)
{
    struct Case
    {
        // A sequence that is merely cut short gives one replacement for all its bytes, while bytes
        // that can never form a valid sequence are replaced one by one, as in the overlong and
        // surrogate cases.
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\xC3", u"a\uFFFD"},                   // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xF0\x9F\x98", u"\uFFFD"},             // pair cut short
    };
    for (const Case& c : cases)
        EXPECT_EQ(UTF8ToUTF16(c.utf8.data(), c.utf8.size()), c.utf16);

    // The first surrogate is followed by a letter and the second has no partner before it, so each
    // becomes U+FFFD, which is EF BF BD in UTF-8. The array has no terminator, hence the explicit
    // length.
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00};
    EXPECT_EQ(UTF16ToUTF8(lone, 4), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

TEST(TrellisArray, ElementsFollowA32ByteHeader)
{
    ScriptArrayOf<int32_t>* values = static_cast<ScriptArrayOf<int32_t>*>(NewArray(ClassOf<int32_t>(), 3));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(ScriptArrayLength(values), 3u);
    EXPECT_EQ(values->m_Class, GetArrayClass(ClassOf<int32_t>()));
    EXPECT_EQ(reinterpret_cast<char*>(values->Data()) - reinterpret_cast<char*>(values), 32);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(values->At(i), 0);
    values->At(2) = 9;
    EXPECT_EQ(*static_cast<int32_t*>(GetArrayElementAddressChecked(values, 2)), 9);
    EXPECT_EQ(ScriptArrayLength(nullptr), 0u);

    ScriptArray* vectors = NewArray(ClassOf<TrellisTests::Vector>(), 2);
    // The stride is the size of the element: 12 bytes for a Vector of three floats, and 8 for the
    // strings below, which are stored as pointers.
    EXPECT_EQ(static_cast<char*>(GetArrayElementAddressChecked(vectors, 1)) - reinterpret_cast<char*>(vectors), 32 + 12);
    ScriptArray* strings = NewArray(GetStringClass(), 2);
    EXPECT_EQ(static_cast<char*>(GetArrayElementAddressChecked(strings, 1)) - reinterpret_cast<char*>(strings), 32 + 8);
}

TEST(TrellisArray, IndexPastTheEndRaisesIndexOutOfRange)
{
    ScriptArrayOf<int32_t>* values = static_cast<ScriptArrayOf<int32_t>*>(NewArray(ClassOf<int32_t>(), 2));
    EXPECT_NO_THROW(values->At(1));
    EXPECT_THROW(values->At(2), IndexOutOfRangeException);
    // Converted to size_t, -1 is the largest index there is, so it counts as past the end.
    EXPECT_THROW(values->At(static_cast<size_t>(-1)), IndexOutOfRangeException);
    EXPECT_THROW(GetArrayElementAddressChecked(values, 2), IndexOutOfRangeException);
    EXPECT_THROW(GetArrayElementAddressChecked(NewArray(ClassOf<int32_t>(), 0), 0), IndexOutOfRangeException);
    // A null array is a different error from a bad index here, although ScriptArrayLength simply
    // answers 0 for null.
    EXPECT_THROW(GetArrayElementAddressChecked(nullptr, 0), NullReferenceException);

    // Inside a script method the exception reaches the invocation's slot.
    ScriptObject* object = NewObject(ClassOf<TrellisTests::Base>());
    int32_t index = 5;
    void* args[] = {&index};
    ScriptObject* exception = nullptr;
    Invoke(ClassOf<TrellisTests::Base>()->FindOwnMethod("ReadOutOfRange", 1), object, args, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(exception->m_Class->GetName(), "IndexOutOfRangeException");
}

TEST(TrellisArray, BadLengthsRaiseOverflow)
{
    EXPECT_THROW(NewArray(ClassOf<int32_t>(), -1), OverflowException);
    // Eight bytes per element times INTPTR_MAX does not fit in a size, so the length must be
    // refused before any memory is requested.
    EXPECT_THROW(NewArray(ClassOf<double>(), INTPTR_MAX), OverflowException);
    EXPECT_EQ(ScriptArrayLength(NewArray(ClassOf<int32_t>(), 0)), 0u);
}
} // namespace TrellisStringArrayTestsFile
