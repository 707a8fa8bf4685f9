/*
 * Checks the path-based helpers that create, delete and move entries, looking at both the returned
 * value and what is left on disk. The calls that must fail also check that nothing was created,
 * emptied or removed. One last test looks at the application's folder paths.
 */
#include <gtest/gtest.h>

#include "Core/Files/FileOperations.h"
#include "Core/Files/PlatformFolders.h"
#include "TempFolderFixture.h"

using FileOperations = TempFolderTest;

TEST_F(FileOperations, EnsureDirectory)
{
    WriteText("file", "x");
    MakeFolder("dir");
    EXPECT_FALSE(EnsureDirectory(Path("file").c_str())); // an existing file: false, nothing created
    EXPECT_TRUE(IsFile("file"));
    EXPECT_EQ(ReadText("file"), "x");
    EXPECT_TRUE(EnsureDirectory(Path("dir").c_str()));
    EXPECT_TRUE(EnsureDirectory(Path("new").c_str()));
    EXPECT_TRUE(IsFolder("new"));
    // Only the last level is created, so a missing parent makes the call fail and is not created
    // either.
    EXPECT_FALSE(EnsureDirectory(Path("none/new").c_str()));
    EXPECT_FALSE(ExistsAtAll("none"));
}

TEST_F(FileOperations, EnsureFile)
{
    WriteText("file", "x");
    MakeFolder("dir");
    EXPECT_TRUE(EnsureFile(Path("file").c_str()));
    EXPECT_EQ(ReadText("file"), "x"); // an existing file is not truncated
    // A folder with that name does not count as the file, and it stays a folder.
    EXPECT_FALSE(EnsureFile(Path("dir").c_str()));
    EXPECT_TRUE(IsFolder("dir"));
    EXPECT_TRUE(EnsureFile(Path("new").c_str()));
    EXPECT_TRUE(IsFile("new"));
}

TEST_F(FileOperations, DeleteEntry)
{
    MakeFolder("dir/sub");
    WriteText("dir/sub/f", "x");
    EXPECT_FALSE(DeleteEntry(Path("missing").c_str(), true));
    EXPECT_FALSE(DeleteEntry(Path("dir").c_str(), false));
    EXPECT_TRUE(IsFile("dir/sub/f"));
    EXPECT_TRUE(DeleteEntry(Path("dir").c_str(), true));
    EXPECT_FALSE(ExistsAtAll("dir"));
}

TEST_F(FileOperations, MoveEntryCases)
{
    struct Case
    {
        const char* name;
        const char* from;
        const char* to;
        bool expected;
        const char* existsAfter;
        const char* goneAfter;
    };
    // The rows run in order on the same files. Row three leaves dst, which row six renames to DST,
    // and row four leaves dir2, which row five renames to DIR2. Moving or removing a row affects
    // the later ones.
    const Case cases[] = {
        {"parent of the destination missing", "src", "none/dst", false, "src", "none"},
        {"onto an existing directory", "src", "dir", false, "src", nullptr},
        {"to a new name", "src", "dst", true, "dst", "src"},
        {"folder to a new name", "dir", "dir2", true, "dir2/inner", "dir"},
        {"folder renamed by case only", "dir2", "DIR2", true, "DIR2/inner", "dir2"},
        {"file renamed by case only", "dst", "DST", true, "DST", "dst"},
        // On a case-sensitive disk "other" and "OTHER" are two folders: no merge.
        {"case-only spelling of another folder", "other", "OTHER", false, "OTHER/keep", nullptr},
    };
    WriteText("src", "x");
    MakeFolder("dir/inner");
    MakeFolder("other/mine");
    MakeFolder("OTHER/keep");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MoveEntry(Path(c.from).c_str(), Path(c.to).c_str()), c.expected);
        // A null name means the case has nothing to check on that side.
        if (c.existsAfter != nullptr)
        {
            EXPECT_TRUE(ExistsAtAll(c.existsAfter));
        }
        if (c.goneAfter != nullptr)
        {
            EXPECT_FALSE(ExistsAtAll(c.goneAfter));
        }
    }
    // The refused case-only move must leave the source folder's own content in place.
    EXPECT_TRUE(IsFolder("other/mine"));
}

TEST(FileOperationsFolders, ApplicationContentsPath)
{
    EXPECT_EQ(GetApplicationContentsPath(), GetBundlePath());
    EXPECT_FALSE(GetApplicationContentsPath().empty());
}
