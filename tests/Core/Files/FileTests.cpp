/*
 * Checks File, which holds an open file and its position, and the free functions that take a path
 * and keep nothing open for the caller. Most tests work in a temporary folder and compare the
 * outcome with what is on disk, not only with what the calls return. A failing close is hard to
 * get from a real disk, so the last test mounts a handler that fails on purpose and unmounts it
 * again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "Core/Files/File.h"
#include "Core/Files/FileAccessor.h"
#include "Core/Files/FileSystem.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Files/FileUtilities.h"
#include "TempFolderFixture.h"

using FileObject = TempFolderTest;

TEST_F(FileObject, WriteThenReadKeepsThePosition)
{
    File file;
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open(Path("f").c_str(), kFileOpenWrite));
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.Write("hello", 5));
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_TRUE(file.Write("", 0)); // nothing to write is a success
    // A positioned write moves the current position as well: it ends at 1 + 2 = 3 and does not go
    // back to 5.
    EXPECT_TRUE(file.WriteAt(1, "EL", 2));
    EXPECT_EQ(file.GetPosition(), 3u);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 2), 0u); // write-only
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadText("f"), "hELlo");

    ASSERT_TRUE(file.Open(Path("f").c_str(), kFileOpenRead));
    EXPECT_EQ(file.GetPosition(), 0u);
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "hEL");
    EXPECT_EQ(file.GetPosition(), 3u);
    // The file has five bytes, so only one is left at offset 4. The count tells how much of the
    // buffer is valid, and the position moves by that count to 5.
    EXPECT_EQ(file.ReadAt(4, buffer, 8), 1u);
    EXPECT_EQ(buffer[0], 'o');
    EXPECT_EQ(file.GetPosition(), 5u);
    EXPECT_FALSE(file.Write("x", 1)); // read-only
    EXPECT_TRUE(file.Close());
}

TEST_F(FileObject, AppendAndReadWriteModes)
{
    WriteText("f", "abc");
    File file;
    ASSERT_TRUE(file.Open(Path("f").c_str(), kFileOpenAppend));
    EXPECT_TRUE(file.Write("de", 2));
    // There is no Close in between, so Open itself has to finish the append: the read below
    // expects "de" in the file. This mode does not truncate.
    ASSERT_TRUE(file.Open(Path("f").c_str(), kFileOpenReadWrite)); // reopening closes the old state
    EXPECT_TRUE(file.WriteAt(0, "X", 1));
    char buffer[8] = {};
    EXPECT_EQ(file.ReadAt(0, buffer, 8), 5u);
    EXPECT_EQ(std::string(buffer, 5), "Xbcde");
    EXPECT_TRUE(file.Close());
}

// Positioned reads bypass the stream; reads and writes at the current
// position still continue right after them.
TEST_F(FileObject, CurrentPositionFollowsPositionedReads)
{
    WriteText("f", "0123456789");
    File file;
    ASSERT_TRUE(file.Open(Path("f").c_str(), kFileOpenReadWrite));
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 2), 2u);
    // Leaves the position at 6 + 2 = 8, which is why the next plain read gives '8' and not '2'.
    EXPECT_EQ(file.ReadAt(6, buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "67");
    EXPECT_EQ(file.Read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], '8');
    // Leaves the position at 4, so the write replaces the bytes at offsets 4 and 5 and the file
    // ends as "0123ab6789".
    EXPECT_EQ(file.ReadAt(3, buffer, 1), 1u);
    EXPECT_TRUE(file.Write("ab", 2));
    EXPECT_EQ(file.ReadAt(8, buffer, 8), 2u); // past the end: what is there
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadText("f"), "0123ab6789");
}

TEST_F(FileObject, FailedOpenHoldsNothing)
{
    File file;
    EXPECT_TRUE(file.Close()); // never opened
    EXPECT_FALSE(file.Open(Path("missing").c_str(), kFileOpenRead));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Close());
    // 7 is not an open mode. It has to be refused before a file is created, as the next check
    // shows.
    EXPECT_FALSE(file.Open(Path("f").c_str(), 7));
    EXPECT_FALSE(ExistsAtAll("f"));
    char buffer[4];
    // With nothing open, reading gives 0 bytes and writing gives false.
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_FALSE(file.Write("x", 1));
}

TEST_F(FileObject, RetryingOpenStillFailsOnAMissingFile)
{
    File file;
    // The retry flag must not turn into endless waiting: a file that stays missing still ends in
    // false.
    EXPECT_FALSE(file.Open(Path("missing").c_str(), kFileOpenRead, kFileOpenRetryOnFailure));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileObject, OpenEntryCopiesTheEntry)
{
    WriteText("f", "xyz");
    File file;
    {
        const FileSystemEntry entry(Path("f").c_str());
        ASSERT_TRUE(file.OpenEntry(entry, kFileOpenRead));
        // File opens its own copy of the entry, so the caller's entry gets no open file and may go
        // away at the end of this block while reading goes on.
        EXPECT_EQ(entry.OpenFile(), nullptr);
    }
    // One byte more than the file holds, and zeroed, so the three bytes read stay terminated for
    // the string comparison.
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 4), 3u);
    EXPECT_STREQ(buffer, "xyz");
}

using FilePathFunctions = TempFolderTest;

TEST_F(FilePathFunctions, ExistenceByKind)
{
    WriteText("file", "x");
    MakeFolder("dir");
    struct Case
    {
        const char* path;
        bool isFile;
        bool isDirectory;
    };
    // The two checks exclude each other, and a missing path fails both.
    const Case cases[] = {{"file", true, false}, {"dir", false, true}, {"missing", false, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsFileCreated(Path(c.path)), c.isFile) << c.path;
        EXPECT_EQ(IsDirectoryCreated(Path(c.path)), c.isDirectory) << c.path;
    }
    // Relative paths are made absolute from the current directory.
    GetFileSystem().SetCurrentDirectory(m_Root.c_str());
    EXPECT_TRUE(IsFileCreated("file"));
    EXPECT_TRUE(IsDirectoryCreated("dir"));
    EXPECT_EQ(PathToAbsolutePath("file"), Path("file"));
    EXPECT_FALSE(IsAbsoluteFilePath("file"));
    EXPECT_TRUE(IsAbsoluteFilePath("/file"));
}

TEST_F(FilePathFunctions, ReadStringFromFile)
{
    std::string text = "untouched";
    EXPECT_FALSE(ReadStringFromFile(&text, Path("missing").c_str()));
    EXPECT_EQ(text, "untouched");

    WriteText("empty", "");
    // An empty file is a success and clears the string, which sets it apart from the failure
    // above, where the old text stays.
    EXPECT_TRUE(ReadStringFromFile(&text, Path("empty").c_str()));
    EXPECT_EQ(text, "");

    // The length is given because the text has a zero inside: 5 + 1 + 9 = 15 bytes. Without it the
    // string would end after "bytes".
    const std::string content("bytes\0with zero", 15);
    WriteText("f", content);
    EXPECT_TRUE(ReadStringFromFile(&text, Path("f").c_str()));
    EXPECT_EQ(text, content);

    MakeFolder("dir");
    text = "untouched";
    EXPECT_FALSE(ReadStringFromFile(&text, Path("dir").c_str()));
}

TEST_F(FilePathFunctions, WriteBytesAndReadBack)
{
    EXPECT_TRUE(WriteBytesToFile("0123456789", 10, Path("f").c_str()));
    EXPECT_EQ(ReadText("f"), "0123456789");
    EXPECT_TRUE(WriteBytesToFile("ab", 2, Path("f").c_str())); // truncates
    EXPECT_EQ(ReadText("f"), "ab");
    // The folder "none" does not exist, and writing a file does not create it.
    EXPECT_FALSE(WriteBytesToFile("ab", 2, Path("none/f").c_str()));
    EXPECT_EQ(GetFileLength(Path("f").c_str()), 2u);
    // A missing file and an empty one both give 0, so a caller who must tell them apart has to
    // check for existence.
    EXPECT_EQ(GetFileLength(Path("missing").c_str()), 0u);

    WriteText("g", "0123456789");
    char buffer[4] = {};
    // Offset 6 plus 4 bytes ends exactly at the file's length of 10. Offset 8 further down leaves
    // only two bytes.
    EXPECT_TRUE(ReadFromFile(Path("g").c_str(), buffer, 6, 4));
    EXPECT_EQ(std::string(buffer, 4), "6789");
    // Fewer bytes than asked are a failure, not a buffer half filled.
    EXPECT_FALSE(ReadFromFile(Path("g").c_str(), buffer, 8, 4));
    EXPECT_FALSE(ReadFromFile(Path("missing").c_str(), buffer, 0, 1));
}

TEST_F(FilePathFunctions, GetFolderContentsIsSorted)
{
    const char* names[] = {"m", "b", "z", "a"};
    for (const char* name : names)
        WriteText(name, "");
    MakeFolder("c");
    std::set<std::string> contents;
    EXPECT_TRUE(GetFolderContents(m_Root.c_str(), contents));
    // The results are full paths, not bare names, and folders are listed next to files.
    const std::set<std::string> expected = {Path("a"), Path("b"), Path("c"), Path("m"), Path("z")};
    EXPECT_EQ(contents, expected);

    std::set<std::string> none;
    // A missing folder also gives true with nothing in the set, so true does not prove that the
    // folder exists.
    EXPECT_TRUE(GetFolderContents(Path("missing").c_str(), none));
    EXPECT_TRUE(none.empty());
}

TEST_F(FilePathFunctions, CreateDirectory)
{
    MakeFolder("dir");
    WriteText("file", "x");
    // An existing folder counts as success here, unlike CreateAsDirectory on an entry, which
    // returns false for one.
    EXPECT_TRUE(CreateDirectory(Path("dir")));
    EXPECT_FALSE(CreateDirectory(Path("file")));
    EXPECT_TRUE(IsFile("file"));
    EXPECT_TRUE(CreateDirectory(Path("new")));
    EXPECT_TRUE(IsFolder("new"));

    testing::internal::CaptureStdout();
    // Only the last level is created, so a missing parent is a failure. CreateDirectoryPath is the
    // call that creates the levels above too.
    EXPECT_FALSE(CreateDirectory(Path("none/deeper")));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "CreateDirectory '" + Path("none/deeper") + "' failed: \n");
    EXPECT_FALSE(ExistsAtAll("none"));
}

TEST_F(FilePathFunctions, FlagsAndLocks)
{
    WriteText("f", "x");
    EXPECT_TRUE(SetFileFlags(Path("f").c_str(), 0x1, 0x1));
    EXPECT_TRUE(SetFileFlags(Path("f").c_str(), 0x4, 0));
    EXPECT_FALSE(IsFileLocked(Path("f").c_str()));
}

namespace
{
// Opens anything under "failclose:" and fails every close.
class FailingCloseHandler : public FileSystemHandler
{
public:
    bool HandlesPath(const char* path) const override { return std::strncmp(path, "failclose:", 10) == 0; }
    const char* Name() const override { return "FailingClose"; }
    bool Open(FileSystemEntry& entry, int, int) override
    {
        // The handler names itself for both roles, so the later Close comes back to this object.
        // Its own address then serves as the open file, which only has to be something other than
        // null.
        entry.SetHandlers(this, this);
        entry.SetOpenFile(this);
        return true;
    }
    bool Close(FileSystemEntry& entry) override
    {
        // The file is let go although the close reports failure. That is why File is no longer
        // open afterwards and a second Close succeeds.
        entry.SetOpenFile(nullptr);
        return false;
    }
};
} // namespace

TEST(FileObjectReports, FailingCloseIsReported)
{
    FailingCloseHandler handler;
    GetFileSystem().Mount(&handler);
    {
        // The inner block ends the File's life before its handler is unmounted.
        File file;
        ASSERT_TRUE(file.Open("failclose:x", kFileOpenRead));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(file.Close());
        const std::string printed = testing::internal::GetCapturedStdout();
        // Searches for the part with the path and leaves the rest of the message open.
        EXPECT_NE(printed.find("Closing file failclose:x"), std::string::npos) << printed;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_TRUE(file.Close()); // nothing held any more
    }
    GetFileSystem().Unmount(&handler);
}
