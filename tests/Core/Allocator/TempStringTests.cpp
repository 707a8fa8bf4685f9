/*
 * Checks the string type behind TempString and CoreString, which keeps up to 22 characters inside
 * its 24-byte object and moves longer text to an allocator buffer. Capacities follow from rounding
 * the buffer, terminator included, up to 16 bytes. The helpers look at where the characters lie
 * and how big the buffer is, so the tests can tell inline from allocated storage without relying
 * on is_inline alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Allocator/BaseAllocator.h"
#include "Core/Strings/TempString.h"

namespace
{
template<class S>
bool StoredInline(const S& s)
{
    // The text is inline exactly when its data pointer falls within the bytes of the string object
    // itself.
    const char* object = reinterpret_cast<const char*>(&s);
    return s.data() >= object && s.data() < object + sizeof(S);
}

size_t BufferBytes(const TempString& s)
{
    // Meaningful only for a string that is not inline, because the temp allocator is asked for the
    // size of a block it handed out.
    return GetMemoryManager().GetAllocator(kMemTempAlloc)->GetPtrSize(s.data());
}
}

TEST(TempString, Layout)
{
    EXPECT_EQ(24u, sizeof(TempString));
    EXPECT_EQ(24u, sizeof(CoreString));
}

TEST(TempString, InlineAndLongBoundaries)
{
    struct Case
    {
        size_t length;
        bool isInline;
        size_t capacity;
    };
    // Length 22 plus the terminator still fits inline. Length 23 needs 24 bytes, rounded to 32, so
    // capacity is 31; length 32 needs 33, rounded to 48, giving 47; length 100 needs 101, rounded
    // to 112, giving 111.
    const Case cases[] = {
        {0, true, 22}, {1, true, 22}, {22, true, 22}, {23, false, 31}, {31, false, 31}, {32, false, 47}, {100, false, 111},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.length);
        std::string text(c.length, 'a');
        for (size_t i = 0; i < c.length; ++i)
            text[i] = static_cast<char>('a' + i % 26);
        TempString s(text.c_str(), text.size());
        EXPECT_EQ(text, s.c_str());
        EXPECT_EQ(c.length, s.size());
        EXPECT_EQ(c.isInline, s.is_inline());
        EXPECT_EQ(c.isInline, StoredInline(s));
        EXPECT_EQ(c.capacity, s.capacity());
        if (!c.isInline)
        {
            EXPECT_EQ(c.capacity + 1, BufferBytes(s));
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(s.data()) % 16);
        }
    }
}

TEST(TempString, Reserve)
{
    TempString s("short", 5);
    s.reserve(100);
    EXPECT_EQ(111u, s.capacity());
    EXPECT_EQ(112u, BufferBytes(s));
    EXPECT_EQ(std::string("short"), s.c_str());
    const char* buffer = s.data();
    // 105 + 1 = 106 bytes also rounds up to 112, so no new buffer is needed.
    s.reserve(105); // same capacity: the buffer stays
    EXPECT_EQ(buffer, s.data());
    s.reserve(10); // back inline
    EXPECT_TRUE(s.is_inline());
    EXPECT_EQ(22u, s.capacity());
    EXPECT_EQ(std::string("short"), s.c_str());

    TempString longText(std::string(40, 'x').c_str());
    longText.reserve(0); // raised to the length
    EXPECT_EQ(47u, longText.capacity());
    EXPECT_EQ(40u, longText.size());
}

TEST(TempString, AppendGrowth)
{
    struct Step
    {
        size_t append;
        size_t capacity;
    };
    // Each step: max(2 x capacity, new length) + 1, rounded up to 16 bytes.
    const Step steps[] = {{22, 22}, {1, 47}, {24, 47}, {1, 95}, {200, 255}, {1, 255}};
    // Starting inline, 23 characters give max(44, 23) + 1 = 45, rounded to 48. At 48 characters it
    // is max(94, 48) + 1 = 95, rounded to 96. At 248 the new length wins: max(190, 248) + 1 = 249,
    // rounded to 256.
    TempString s;
    std::string expected;
    for (const Step& step : steps)
    {
        // The letter depends on the length so far, so neighbouring pieces differ and a misplaced
        // copy shows up.
        std::string piece(step.append, static_cast<char>('a' + expected.size() % 26));
        s.append(piece.c_str(), piece.size());
        expected += piece;
        EXPECT_EQ(step.capacity, s.capacity()) << "after " << expected.size();
        EXPECT_EQ(expected, s.c_str());
    }
    // Appending a part of itself across a reallocation.
    TempString self("0123456789012345678901234567890123456789");
    size_t capacity = self.capacity();
    // 80 characters exceed the capacity of 47, so the source lies in the buffer being replaced and
    // must be copied before that buffer is released.
    self.append(self.data(), self.size());
    EXPECT_GT(self.capacity(), capacity);
    EXPECT_EQ(std::string("01234567890123456789012345678901234567890123456789012345678901234567890123456789"),
              self.c_str());
}

TEST(TempString, EditingOperations)
{
    TempString s("hello");
    s += ' ';
    s += "world";
    EXPECT_TRUE(s == "hello world");
    EXPECT_EQ(6u, s.find('w'));
    EXPECT_EQ(6u, s.find("world"));
    EXPECT_TRUE(s.substr(6) == "world");
    s.erase(0, 6);
    EXPECT_TRUE(s == "world");
    s.resize(30, '!');
    EXPECT_EQ(30u, s.size());
    EXPECT_EQ('!', s.back());
    s.resize(2);
    EXPECT_TRUE(s == "wo");
    // 50 characters force an allocated buffer, so the move below has a buffer to take over and
    // must leave the source empty and inline.
    s.assign(std::string(50, 'z').c_str(), 50);
    EXPECT_EQ(50u, s.size());

    TempString copy(s);
    TempString moved(std::move(s));
    EXPECT_TRUE(copy == moved);
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(s.is_inline());
    copy = "x";
    EXPECT_TRUE(copy == "x");
    moved = std::move(copy);
    EXPECT_TRUE(moved == "x");
}

TEST(TempString, FormatTempString)
{
    TempString s = FormatTempString("%d-%s-%.1f", 42, "abc", 1.5);
    EXPECT_TRUE(s == "42-abc-1.5");

    std::string big(20000, 'q');
    TempString cut = FormatTempString("%s", big.c_str());
    // The output is cut rather than refused: 10239 characters and the terminator make 10240 bytes.
    EXPECT_EQ(10239u, cut.size());
    EXPECT_EQ(big.substr(0, 10239), cut.c_str());
}

TEST(CoreString, UsesStringLabel)
{
    int before = GetMemoryManager().GetAllocator(kMemString)->GetNumberOfAllocations();
    {
        // 64 characters are too long to be inline, so this string accounts for the one extra
        // allocation under the string label.
        CoreString s(std::string(64, 'c').c_str());
        EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemString)->Contains(s.data()));
        EXPECT_EQ(before + 1, GetMemoryManager().GetAllocator(kMemString)->GetNumberOfAllocations());
        CoreString small("inline");
        EXPECT_TRUE(StoredInline(small));
    }
    EXPECT_EQ(before, GetMemoryManager().GetAllocator(kMemString)->GetNumberOfAllocations());
}
