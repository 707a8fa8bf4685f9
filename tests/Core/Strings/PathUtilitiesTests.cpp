/*
 * Checks the path text helpers against tables of literal inputs and expected results, without
 * touching the file system. A loop walks each table and adds the input to the failure message, so
 * a broken row can be found without a debugger. Two small structs are shared by the one-input and
 * two-input tables, and tests that need other columns declare their own case type. The in-place
 * separator conversion is checked directly on a writable buffer instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Strings/PathUtilities.h"

namespace
{
struct Pair
{
    const char* a;
    const char* b;
    const char* expected;
};

struct Single
{
    const char* input;
    const char* expected;
};
} // namespace

TEST(PathUtilities, AppendPathNameJoinsWithExactlyOneSlash)
{
    // When both sides bring a slash, one of the two is dropped and no more: "a/" with "//b" still
    // keeps a double slash. An empty side adds no slash at all.
    const Pair cases[] = {
        {"a/", "/b", "a/b"}, {"a", "b", "a/b"}, {"a/", "b", "a/b"},    {"a", "/b", "a/b"}, {"", "b", "b"},
        {"a", "", "a"},      {"", "", ""},      {"a/", "//b", "a//b"}, {"/", "/", "/"},    {"/root", "x/y", "/root/x/y"},
    };
    for (const Pair& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(PathUtilities, AppendPathNameExtension)
{
    // An empty extension adds no dot, but an empty path still gets one, so "" with "x" gives ".x".
    const Pair cases[] = {{"a/b", "", "a/b"}, {"a/b", "txt", "a/b.txt"}, {"", "x", ".x"}};
    for (const Pair& c : cases)
        EXPECT_EQ(AppendPathNameExtension(c.a, c.b), c.expected) << c.a << " . " << c.b;
}

TEST(PathUtilities, GetPathNameExtensionLooksOnlyAtTheLastComponent)
{
    // The dot in "dir.x/file" belongs to the directory and does not count. Only the text after the
    // last dot is returned, and a name that starts with its only dot is all extension.
    const Single cases[] = {
        {"dir.x/file", ""}, {"file.tar.gz", "gz"}, {"file.", ""}, {".hidden", "hidden"}, {"", ""}, {"a/b.txt", "txt"}, {"noext", ""},
    };
    for (const Single& c : cases)
        EXPECT_EQ(GetPathNameExtension(c.input), c.expected) << c.input;
}

TEST(PathUtilities, DeletePathNameExtension)
{
    // The dot goes together with the extension, and just the last one goes: "file.tar.gz" keeps
    // ".tar".
    const Single cases[] = {
        {"dir.x/file", "dir.x/file"}, {"a/b.txt", "a/b"}, {"file.tar.gz", "file.tar"}, {"noext", "noext"}, {"dir.x/", "dir.x/"}, {"", ""},
    };
    for (const Single& c : cases)
        EXPECT_EQ(DeletePathNameExtension(c.input), c.expected) << c.input;
}

TEST(PathUtilities, LastComponentOperations)
{
    // The cut is made at the last slash, which is removed too. A trailing slash means an empty
    // last component, so "a/b/" loses only that slash.
    const Single deleteCases[] = {{"a/b/", "a/b"}, {"file", ""}, {"/a", ""}, {"a/b/c", "a/b"}, {"", ""}};
    for (const Single& c : deleteCases)
        EXPECT_EQ(DeleteLastPathNameComponent(c.input), c.expected) << c.input;

    // The inputs match the table above, so the two show both halves of one cut: "a/b/c" splits
    // into "a/b" and "c".
    const Single getCases[] = {{"a/b/", ""}, {"file", "file"}, {"/a", "a"}, {"a/b/c", "c"}, {"", ""}};
    for (const Single& c : getCases)
        EXPECT_EQ(GetLastPathNameComponent(c.input), c.expected) << c.input;
}

TEST(PathUtilities, SplitStringDropsEmptyPieces)
{
    struct Case
    {
        const char* input;
        std::vector<std::string> expected;
    };
    // Cut at every slash, "//a//b/" would give six pieces, four of them empty; only "a" and "b"
    // may remain.
    const Case cases[] = {
        {"//a//b/", {"a", "b"}}, {"a", {"a"}}, {"", {}}, {"///", {}}, {"a/b/c", {"a", "b", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitString(c.input, std::strlen(c.input), '/'), c.expected) << c.input;

    // The length bounds the walk: nothing past it is looked at.
    EXPECT_EQ(SplitString("ab/cd", 4, '/'), (std::vector<std::string>{"ab", "c"}));
}

TEST(PathUtilities, StripLeadingSlash)
{
    // The slash is dropped only if something other than a slash follows it, so "//a" and a lone
    // "/" stay whole.
    const Single cases[] = {{"/a", "a"}, {"//a", "//a"}, {"/", "/"}, {"a", "a"}, {"", ""}};
    for (const Single& c : cases)
        EXPECT_EQ(StripLeadingSlash(c.input), c.expected) << c.input;
}

TEST(PathUtilities, ConvertSeparatorsToSlashesInPlace)
{
    // A writable array is needed because the conversion edits the text itself. Each backslash
    // becomes one slash, so the length stays the same and the doubled one stays doubled.
    char text[] = "a\\b\\\\c/d";
    ConvertSeparatorsToSlashes(text);
    EXPECT_STREQ(text, "a/b//c/d");
    ConvertSeparatorsToSlashes(nullptr);
}

TEST(PathUtilities, StripRootPrefix)
{
    // Backslashes come out as slashes even behind a removed drive. For a network path both server
    // and share go, while the slash before "dir" stays.
    const Single cases[] = {
        {"C:\\dir\\file", "/dir/file"},
        {"//server/share/dir", "/dir"},
        {"//?/UNC/server/share/dir", "/dir"},
        {"//?/C:/dir/file", "/dir/file"},
        {"\\\\server\\share\\dir", "/dir"},
        {"/plain/path", "/plain/path"},
        {"relative", "relative"},
        {"//server", "//server"}, // no slash to pass: nothing is removed
        {"", ""},
    };
    for (const Single& c : cases)
        EXPECT_EQ(StripRootPrefix(c.input), c.expected) << c.input;
}

TEST(PathUtilities, CanonicalizeRelativePath)
{
    // A ".." removes the component before it and is dropped when none is left: in "a/../../b" the
    // first one removes "a", the second finds nothing, and "b" remains. A trailing slash survives
    // only behind a component, so "./" becomes empty.
    const Single cases[] = {
        {"/a/./b/../c", "a/c"}, {"../a", "a"},    {"a/b/", "a/b/"}, {"/", ""},  {"a/../../b", "b"},
        {"a//b", "a/b"},        {"", ""},         {"./", ""},       {"..", ""}, {"C:\\x\\..\\y", "y"},
        {"a/b/../../..", ""},   {"./a/./", "a/"},
    };
    for (const Single& c : cases)
        EXPECT_EQ(CanonicalizeRelativePath(c.input), c.expected) << c.input;
}

TEST(PathUtilities, SkipPathPrefix)
{
    struct Case
    {
        const char* input;
        const char* prefix;
        bool anchored;
        const char* expected;
    };
    const Case cases[] = {
        {"Data//x", "Data", true, "x"},
        {"Data//x", "Data", false, "x"},
        {"my/Data/x", "Data", true, "my/Data/x"}, // anchored: must start with it
        {"my/Data/x", "Data", false, "x"},
        {"mem://a/b", "mem:", false, "a/b"},
        {"//abc", "zz", false, "abc"}, // not found: still skips leading slashes
        {"abc", "", true, "abc"},
    };
    for (const Case& c : cases)
    {
        const char* result = SkipPathPrefix(c.input, c.prefix, std::strlen(c.prefix), c.anchored);
        EXPECT_STREQ(result, c.expected) << c.input << " / " << c.prefix;
        // The result must point into the input, not at a copy; pointing at its terminator is still
        // allowed.
        EXPECT_GE(result, c.input);
        EXPECT_LE(result, c.input + std::strlen(c.input));
    }
}
