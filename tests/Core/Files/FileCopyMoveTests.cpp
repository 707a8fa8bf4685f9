/*
 * Checks copying, moving and deleting through FileSystemEntry on real files in a temporary folder.
 * Most copies and moves are rows of one table: each row builds its files in a numbered folder of
 * its own, runs one operation, compares the result and then inspects the disk. Refused operations
 * matter as much as successful ones, since they must leave the source and any existing destination
 * as they were. The remaining tests cover a copy larger than one block, a direct call to the
 * handler, and deletion with and without recursion.
 */
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

#include "Core/Files/FileSystemEntry.h"
#include "Core/Files/FileUtilities.h"
#include "TempFolderFixture.h"

namespace
{
enum Operation
{
    kCopy,
    kMove,
};

// `from` and `to` are relative to the case's folder, and the test puts the prefix in front.
// `setup` and `check` receive that prefix, ending in a slash, and can be named functions or
// lambdas.
struct TransferCase
{
    const char* name;
    Operation operation;
    // Builds the case's files in its own folder (given as a prefix "caseN/").
    std::function<void(const TempFolderTest&, const std::string&)> setup;
    const char* from;
    const char* to;
    // The value Copy or Move must return. `check` runs whether this is true or false.
    bool expected;
    // Checks the files afterwards.
    std::function<void(const TempFolderTest&, const std::string&)> check;
};
} // namespace

// The using declarations give the base class helpers public access here, so the free functions and
// lambdas of the table can call them.
class FileCopyMove : public TempFolderTest
{
public:
    // Helpers for the case table.
    using TempFolderTest::ExistsAtAll;
    using TempFolderTest::IsFile;
    using TempFolderTest::IsFolder;
    using TempFolderTest::MakeFolder;
    using TempFolderTest::Path;
    using TempFolderTest::ReadText;
    using TempFolderTest::WriteText;
};

namespace
{
const FileCopyMove& Fixture(const TempFolderTest& test)
{
    // An unchecked downcast. It holds because the table is run only from a FileCopyMove test,
    // which passes itself.
    return static_cast<const FileCopyMove&>(test);
}

void SourceFile(const TempFolderTest& test, const std::string& base)
{
    Fixture(test).WriteText(base + "src", "source");
}

// One file at the top and one in a subfolder, so a copy that does not descend fails the checks.
void SourceTree(const TempFolderTest& test, const std::string& base)
{
    const FileCopyMove& f = Fixture(test);
    f.MakeFolder(base + "tree/sub");
    f.WriteText(base + "tree/a", "A");
    f.WriteText(base + "tree/sub/b", "B");
}

void ExpectSourceFileIntact(const TempFolderTest& test, const std::string& base)
{
    EXPECT_EQ(Fixture(test).ReadText(base + "src"), "source");
}

void ExpectSourceTreeIntact(const TempFolderTest& test, const std::string& base)
{
    const FileCopyMove& f = Fixture(test);
    EXPECT_EQ(f.ReadText(base + "tree/a"), "A");
    EXPECT_EQ(f.ReadText(base + "tree/sub/b"), "B");
}

// `where` is the full path of the copy, case prefix included, unlike the `base` of the helpers
// above.
void ExpectTreeCopiedTo(const TempFolderTest& test, const std::string& where)
{
    const FileCopyMove& f = Fixture(test);
    EXPECT_TRUE(f.IsFolder(where));
    EXPECT_EQ(f.ReadText(where + "/a"), "A");
    EXPECT_EQ(f.ReadText(where + "/sub/b"), "B");
}
} // namespace

TEST_F(FileCopyMove, CopyAndMoveCases)
{
    // Copying something onto itself is refused, while moving it onto itself succeeds and changes
    // nothing. Copying tree/sub onto tree is refused because replacing the destination would
    // delete the source along with it.
    const TransferCase cases[] = {
        {"copy file onto itself", kCopy, SourceFile, "src", "src", false, ExpectSourceFileIntact},
        {"copy file onto itself by another spelling", kCopy,
         [](const TempFolderTest& t, const std::string& b)
         {
             SourceFile(t, b);
             // The folder d has to exist, or "d/../src" would not resolve on disk.
             Fixture(t).MakeFolder(b + "d");
         },
         "src", "d/../src", false, ExpectSourceFileIntact},
        {"copy file onto itself through a link", kCopy,
         [](const TempFolderTest& t, const std::string& b)
         {
             SourceFile(t, b);
             // The link points to its own folder, so here/src and src are one file, which
             // comparing the path texts cannot reveal. A failed ASSERT leaves only this lambda,
             // not the whole test.
             ASSERT_EQ(symlink(".", Fixture(t).Path(b + "here").c_str()), 0);
         },
         "src", "here/src", false, ExpectSourceFileIntact},
        {"copy from a missing source", kCopy,
         [](const TempFolderTest& t, const std::string& b) { Fixture(t).WriteText(b + "dst", "keep"); }, "missing", "dst", false,
         [](const TempFolderTest& t, const std::string& b) { EXPECT_EQ(Fixture(t).ReadText(b + "dst"), "keep"); }},
        {"copy file to a new name", kCopy, SourceFile, "src", "dst", true,
         [](const TempFolderTest& t, const std::string& b)
         {
             ExpectSourceFileIntact(t, b);
             EXPECT_EQ(Fixture(t).ReadText(b + "dst"), "source");
         }},
        {"copy file over a longer file", kCopy,
         [](const TempFolderTest& t, const std::string& b)
         {
             SourceFile(t, b);
             // The old content has 25 characters and the new one 6, so a destination that was not
             // truncated would show leftover text.
             Fixture(t).WriteText(b + "dst", "a much longer old content");
         },
         "src", "dst", true, [](const TempFolderTest& t, const std::string& b) { EXPECT_EQ(Fixture(t).ReadText(b + "dst"), "source"); }},
        {"copy an empty file", kCopy, [](const TempFolderTest& t, const std::string& b) { Fixture(t).WriteText(b + "empty", ""); }, "empty",
         "dst", true,
         [](const TempFolderTest& t, const std::string& b)
         {
             // Checked separately, since empty text alone says little about whether the file was
             // created.
             EXPECT_TRUE(Fixture(t).IsFile(b + "dst"));
             EXPECT_EQ(Fixture(t).ReadText(b + "dst"), "");
         }},
        {"copy folder onto a file", kCopy,
         [](const TempFolderTest& t, const std::string& b)
         {
             SourceTree(t, b);
             Fixture(t).WriteText(b + "dst", "old file");
         },
         "tree", "dst", true,
         [](const TempFolderTest& t, const std::string& b)
         {
             ExpectSourceTreeIntact(t, b);
             ExpectTreeCopiedTo(t, b + "dst");
         }},
        {"copy folder onto a folder replaces it", kCopy,
         [](const TempFolderTest& t, const std::string& b)
         {
             SourceTree(t, b);
             // The old content must be gone afterwards: the folder is replaced, not merged.
             Fixture(t).MakeFolder(b + "dst/old");
             Fixture(t).WriteText(b + "dst/old/x", "x");
         },
         "tree", "dst", true,
         [](const TempFolderTest& t, const std::string& b)
         {
             ExpectTreeCopiedTo(t, b + "dst");
             EXPECT_FALSE(Fixture(t).ExistsAtAll(b + "dst/old"));
         }},
        {"copy folder into itself", kCopy, SourceTree, "tree", "tree/sub/copy", false,
         [](const TempFolderTest& t, const std::string& b)
         {
             ExpectSourceTreeIntact(t, b);
             // The refusal has to come before anything is created, so not even an empty
             // destination may remain. Copying into its own subtree would otherwise keep adding to
             // what is being copied.
             EXPECT_FALSE(Fixture(t).ExistsAtAll(b + "tree/sub/copy"));
         }},
        {"copy folder onto the folder holding it", kCopy, SourceTree, "tree/sub", "tree", false, ExpectSourceTreeIntact},
        {"move file onto itself", kMove, SourceFile, "src", "src", true, ExpectSourceFileIntact},
        {"move from a missing source", kMove,
         [](const TempFolderTest& t, const std::string& b) { Fixture(t).WriteText(b + "dst", "keep"); }, "missing", "dst", false,
         [](const TempFolderTest& t, const std::string& b) { EXPECT_EQ(Fixture(t).ReadText(b + "dst"), "keep"); }},
        {"move file to a new name", kMove, SourceFile, "src", "dst", true,
         [](const TempFolderTest& t, const std::string& b)
         {
             EXPECT_FALSE(Fixture(t).ExistsAtAll(b + "src"));
             EXPECT_EQ(Fixture(t).ReadText(b + "dst"), "source");
         }},
        {"move file over a file", kMove,
         [](const TempFolderTest& t, const std::string& b)
         {
             SourceFile(t, b);
             Fixture(t).WriteText(b + "dst", "old");
         },
         "src", "dst", true,
         [](const TempFolderTest& t, const std::string& b)
         {
             EXPECT_FALSE(Fixture(t).ExistsAtAll(b + "src"));
             EXPECT_EQ(Fixture(t).ReadText(b + "dst"), "source");
         }},
        {"move that changes only case", kMove, SourceFile, "src", "SRC", true,
         [](const TempFolderTest& t, const std::string& b)
         {
             // On a disk that ignores case both names mean the same file, so clearing the
             // destination before the move would lose the source.
             EXPECT_FALSE(Fixture(t).ExistsAtAll(b + "src"));
             EXPECT_EQ(Fixture(t).ReadText(b + "SRC"), "source");
         }},
        {"move folder into itself", kMove, SourceTree, "tree", "tree/sub/moved", false,
         [](const TempFolderTest& t, const std::string& b)
         {
             ExpectSourceTreeIntact(t, b);
             // A folder cannot become its own descendant, and the refused move must leave the tree
             // whole.
             EXPECT_FALSE(Fixture(t).ExistsAtAll(b + "tree/sub/moved"));
         }},
        {"move folder onto a folder", kMove,
         [](const TempFolderTest& t, const std::string& b)
         {
             SourceTree(t, b);
             Fixture(t).MakeFolder(b + "dst/old");
         },
         "tree", "dst", true,
         [](const TempFolderTest& t, const std::string& b)
         {
             EXPECT_FALSE(Fixture(t).ExistsAtAll(b + "tree"));
             ExpectTreeCopiedTo(t, b + "dst");
             // As with copying, the moved folder takes the place of the old one and does not merge
             // with it.
             EXPECT_FALSE(Fixture(t).ExistsAtAll(b + "dst/old"));
         }},
    };

    int index = 0;
    for (const TransferCase& c : cases)
    {
        // Adds the case name to failures raised inside `setup` and `check`, which do not know it.
        SCOPED_TRACE(c.name);
        // A folder for each case keeps one case's leftovers out of the next, so the rows do not
        // depend on their order.
        const std::string base = "case" + std::to_string(index++) + "/";
        MakeFolder(base);
        c.setup(*this, base);
        const FileSystemEntry from(Path(base + c.from).c_str());
        const FileSystemEntry to(Path(base + c.to).c_str());
        const bool result = c.operation == kCopy ? from.Copy(to) : from.Move(to);
        EXPECT_EQ(result, c.expected);
        c.check(*this, base);
    }
}

TEST_F(FileCopyMove, LargeFileCopiesInSeveralBlocks)
{
    // 204817 bytes. The number is odd, so the last block is a short one for any power-of-two block
    // size above 1.
    std::string content(200 * 1024 + 17, '\0');
    // The low byte of i * 131 repeats every 256 bytes. Mixing in i >> 7 makes the pattern repeat
    // only after 32768, so lost or shifted data is easier to notice.
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 131) ^ (i >> 7));
    WriteText("big", content);
    const FileSystemEntry from(Path("big").c_str());
    EXPECT_TRUE(from.Copy(FileSystemEntry(Path("copy").c_str())));
    EXPECT_EQ(ReadText("copy"), content);
}

TEST_F(FileCopyMove, LocalHandlerCopyRefusesToTruncateItsSource)
{
    WriteText("src", "source");
    const FileSystemEntry entry(Path("src").c_str());
    // Calls the handler directly, not through the entry's own Copy, so the handler has to notice
    // by itself that both sides are one file. Opening it for writing first would empty it before
    // it was read.
    EXPECT_FALSE(entry.Handler()->Copy(entry, entry));
    EXPECT_EQ(ReadText("src"), "source");
}

TEST_F(FileCopyMove, DeleteCases)
{
    MakeFolder("tree/a/b/c");
    WriteText("tree/a/b/c/f", "1");
    WriteText("tree/a/g", "2");
    WriteText("file", "3");
    struct Case
    {
        const char* path;
        bool recursive;
        bool expected;
        bool existsAfter;
    };
    // The rows share one tree and run in order. The refused first delete leaves everything for the
    // second, the third removes the tree, and the fourth fails because it is gone. The recursive
    // flag does no harm on a plain file.
    const Case cases[] = {
        {"tree", false, false, true},                                                                // not empty
        {"tree/a/g", false, true, false}, {"tree", true, true, false}, {"tree", true, false, false}, // gone already
        {"file", true, true, false},
    };
    for (const Case& c : cases)
    {
        const FileSystemEntry entry(Path(c.path).c_str());
        EXPECT_EQ(entry.Delete(c.recursive), c.expected) << c.path << " " << c.recursive;
        EXPECT_EQ(ExistsAtAll(c.path), c.existsAfter) << c.path << " " << c.recursive;
    }

    // The path function deletes recursively.
    MakeFolder("again/x");
    EXPECT_TRUE(DeleteFileOrDirectory(Path("again").c_str()));
    EXPECT_FALSE(ExistsAtAll("again"));
}
