/*
 * Checks the handler for real files, both through entries and through FileAccessor, which keeps a
 * file open between calls. Calls that need an open stream fail without one, while others, such as
 * the size, the length, deleting and listing, work from the path alone. Many tests are tables of
 * cases run in one loop, and some of these rows build on the state the row before left. Tests that
 * change HOME or the current directory touch state of the whole process, so their order of steps
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Core/Files/FileAccessor.h"
#include "Core/Files/FileSystem.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Files/LocalFileSystem.h"
#include "TempFolderFixture.h"

namespace
{
uint64_t RawValue(const DateTime& time)
{
    return time.GetValue();
}

// Cuts the root and the separator after it from each path, so "<root>/dir/inner" becomes
// "dir/inner". Sorting frees the comparison from the order in which the system lists a folder.
// Each path must begin with the root.
std::vector<std::string> Names(const FileEntryInfoList& items, const std::string& root)
{
    std::vector<std::string> names;
    for (const FileEntryInfo& item : items)
        names.push_back(std::string(item.path).substr(root.size() + 1));
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

using LocalFileSystem = TempFolderTest;

TEST_F(LocalFileSystem, OpenModes)
{
    struct Case
    {
        int mode;
        bool existsBefore;
        bool opens;
        const char* afterWritingXY; // content after writing "XY" at the current position; null: nothing there
    };
    // Writing "XY" over "abc" tells the modes apart: truncating leaves "XY", starting at 0 gives
    // "XYc", and starting at the end gives "abcXY". The last two rows use values that are not
    // modes. They must neither create a file nor change the one that is there.
    const Case cases[] = {
        {kFileOpenRead, false, false, nullptr},
        {kFileOpenRead, true, true, "abc"}, // read only: the write fails
        {kFileOpenWrite, false, true, "XY"},
        {kFileOpenWrite, true, true, "XY"}, // truncates
        {kFileOpenReadWrite, false, true, "XY"},
        {kFileOpenReadWrite, true, true, "XYc"}, // keeps, starts at 0
        {kFileOpenAppend, false, true, "XY"},
        {kFileOpenAppend, true, true, "abcXY"}, // starts at the end
        {4, false, false, nullptr},
        {-1, true, false, "abc"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // Each row gets its own file name, so no row sees what another one left.
        const std::string name = "mode" + std::to_string(index++);
        if (c.existsBefore)
            WriteText(name, "abc");
        {
            FileAccessor accessor;
            EXPECT_EQ(accessor.OpenPath(Path(name).c_str(), c.mode), c.opens) << name;
            uint64_t written = 0;
            // Tried even when the open was refused: the write must then fail, and the Close after
            // it must still succeed with nothing held.
            const bool wrote = accessor.WriteAtCurrent(2, "XY", &written);
            EXPECT_EQ(wrote, c.opens && c.mode != kFileOpenRead) << name;
            EXPECT_TRUE(accessor.Close()) << name;
        }
        if (c.afterWritingXY == nullptr)
            EXPECT_FALSE(ExistsAtAll(name)) << name;
        else
            EXPECT_EQ(ReadText(name), c.afterWritingXY) << name;
    }
}

TEST_F(LocalFileSystem, ReadAtEndDiffersBetweenReadAndReadAtCurrent)
{
    WriteText("f", "0123");
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenPath(Path("f").c_str(), kFileOpenRead));
    char buffer[8] = {};
    // Starts at a value no read here gives, so a count that was never set would show.
    uint64_t count = 99;
    EXPECT_TRUE(accessor.Read(1, 8, buffer, &count)); // a short read is a success
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::string(buffer, 3), "123");
    EXPECT_TRUE(accessor.Read(4, 8, buffer, &count));
    EXPECT_EQ(count, 0u);
    // The same place, the end of the file, gives success with 0 bytes from Read but false from
    // ReadAtCurrent. The error stays 0, so a loop over ReadAtCurrent can tell the end of the file
    // from a real failure by looking at the error.
    EXPECT_FALSE(accessor.ReadAtCurrent(8, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(accessor.Entry().Error(), 0);
}

TEST_F(LocalFileSystem, CloseOfAnEntryNeverOpenedSucceeds)
{
    FileSystemEntry entry(Path("never").c_str());
    // The entry has a handler but no open file, and closing nothing counts as success.
    EXPECT_TRUE(entry.Handler()->Close(entry));
    FileAccessor accessor;
    EXPECT_TRUE(accessor.Close());
}

TEST_F(LocalFileSystem, SeekPositionSizeAndLength)
{
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenPath(Path("f").c_str(), kFileOpenReadWrite));
    uint64_t count = 0;
    ASSERT_TRUE(accessor.WriteAtCurrent(10, "0123456789", &count));
    EXPECT_EQ(accessor.Size(), 10u); // buffered bytes count
    struct SeekCase
    {
        uint64_t offset;
        int origin;
        uint64_t position;
    };
    // Each row starts where the one before stopped, so the order matters: 4, then 4 + 2 = 6, then
    // 10 - 3 = 7, then 7 - 2 = 5. A negative offset travels as a large unsigned number and must be
    // taken as signed again.
    const SeekCase seeks[] = {
        {4, kFileSeekBegin, 4},
        {2, kFileSeekCurrent, 6},
        {static_cast<uint64_t>(-3), kFileSeekEnd, 7},
        {static_cast<uint64_t>(-2), kFileSeekCurrent, 5},
        {1, 99, 1}, // unknown origin: from the start
        {0, kFileSeekEnd, 10},
    };
    for (const SeekCase& s : seeks)
    {
        EXPECT_TRUE(accessor.Seek(s.offset, s.origin));
        EXPECT_EQ(accessor.Position(), s.position) << s.offset << " " << s.origin;
    }

    // Writing then reading in read-and-write mode.
    ASSERT_TRUE(accessor.Write(2, 2, "ab", &count));
    char buffer[4] = {};
    ASSERT_TRUE(accessor.ReadAtCurrent(3, buffer, &count));
    EXPECT_EQ(std::string(buffer, count), "456");

    EXPECT_TRUE(accessor.SetLength(3));
    EXPECT_EQ(accessor.Size(), 3u);
    // Growing the file fills it with zeros. The bytes "01a" stay from the cut to 3, and three zero
    // bytes follow.
    EXPECT_TRUE(accessor.SetLength(6));
    EXPECT_EQ(accessor.Size(), 6u);
    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(ReadText("f"), std::string("01a\0\0\0", 6));

    // Without a stream: no seek, position 0; the length still works by path.
    FileSystemEntry closed(Path("f").c_str());
    EXPECT_FALSE(closed.Handler()->Seek(closed, 0, kFileSeekBegin));
    EXPECT_EQ(closed.Handler()->Position(closed), 0u);
    EXPECT_TRUE(closed.Handler()->SetLength(closed, 1));
    EXPECT_EQ(closed.Size(), 1u);
    EXPECT_EQ(FileSystemEntry(Path("missing").c_str()).Size(), 0u);
}

TEST_F(LocalFileSystem, IoWithoutAStreamFails)
{
    FileSystemEntry entry(Path("f").c_str());
    FileSystemHandler* handler = entry.Handler();
    char buffer[4];
    // Starts above 0 to show that a failed read sets the count to 0 and does not leave the old
    // value.
    uint64_t count = 7;
    EXPECT_FALSE(handler->Read(entry, 0, 4, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(handler->ReadAtCurrent(entry, 4, buffer, &count));
    // A write does not open the file by itself. The last check makes sure that none was created.
    EXPECT_FALSE(handler->Write(entry, 0, 4, "abcd", &count));
    EXPECT_FALSE(handler->WriteAtCurrent(entry, 4, "abcd", &count));
    EXPECT_FALSE(ExistsAtAll("f"));
}

TEST_F(LocalFileSystem, OpeningADirectoryFails)
{
    MakeFolder("d");
    // Walks the modes as consecutive numbers, so read must stay the lowest and append the highest
    // of them.
    for (int mode = kFileOpenRead; mode <= kFileOpenAppend; ++mode)
    {
        FileAccessor accessor;
        EXPECT_FALSE(accessor.OpenPath(Path("d").c_str(), mode)) << mode;
    }
    EXPECT_TRUE(IsFolder("d"));
}

TEST(LocalFileSystemPaths, GetParent)
{
    struct Case
    {
        const char* path;
        bool found;
        const char* parent;
    };
    // Trailing separators are dropped before the last component is cut off: "/a/b//" becomes
    // "/a/b" and then "/a". For "/a" a parent is found but its text is empty, so the result must
    // be read from the return value. Where there is none, as for "file" or "///", the caller's
    // string stays as it was.
    const Case cases[] = {
        {"a/b/", true, "a"},      {"/a", true, ""},       {"file", false, "untouched"},
        {"a\\b\\c", true, "a/b"}, {"/a/b//", true, "/a"}, {"///", false, "untouched"},
    };
    const LocalFileSystemiPhone* local = GetFileSystem().GetLocalFileSystem();
    for (const Case& c : cases)
    {
        std::string parent = "untouched";
        EXPECT_EQ(local->GetParent(c.path, parent), c.found) << c.path;
        EXPECT_EQ(parent, c.parent) << c.path;
    }
    EXPECT_STREQ(local->LastPathComponent("a/b"), "b");
    EXPECT_STREQ(local->LastPathComponent("a\\b"), "b");
    EXPECT_STREQ(local->Name(), "Local");
    // The local handler accepts any path, which makes it the one left over when no mounted handler
    // claims a path.
    EXPECT_TRUE(local->HandlesPath("anything:/at/all"));
}

// Only the backup bits reach the file, as its do-not-back-up attribute; the
// contents stay.
TEST_F(LocalFileSystem, SetFlagsTouchesOnlyTheNoBackupAttribute)
{
    WriteText("f", "data");
    const FileSystemEntry entry(Path("f").c_str());
    EXPECT_TRUE(entry.SetFlags(0x2, 0xFFFFFFFF));
    EXPECT_TRUE(entry.SetFlags(0x1, 0x1));
    // Succeeds because the attribute is still there from the calls before. Repeated below, it
    // finds nothing to remove and returns false, so these calls cannot change places.
    EXPECT_TRUE(entry.SetFlags(0x8, 0));
    // No attribute is left to remove.
    EXPECT_FALSE(entry.SetFlags(0x8, 0));
    EXPECT_EQ(ReadText("f"), "data");
}

TEST_F(LocalFileSystem, DeleteOfALinkToADirectoryKeepsTheTarget)
{
    MakeFolder("target");
    WriteText("target/inside", "x");
    ASSERT_EQ(symlink(Path("target").c_str(), Path("link").c_str()), 0);
    const FileSystemEntry link(Path("link").c_str());
    EXPECT_TRUE(link.Handler()->IsSymLink(link));
    // IsDirectory follows the link, so it alone is not enough to decide how to delete. A recursive
    // delete that went by it would empty the target folder.
    EXPECT_TRUE(link.IsDirectory());
    EXPECT_TRUE(link.Delete(true));
    EXPECT_FALSE(ExistsAtAll("link"));
    EXPECT_EQ(ReadText("target/inside"), "x");
}

TEST_F(LocalFileSystem, DeleteRecursionAndRefusals)
{
    MakeFolder("tree/a/b");
    WriteText("tree/a/b/f", "1");
    // A hidden file has to be removed as well, since a folder can only be removed once it is
    // empty.
    WriteText("tree/.hidden", "2");
    const FileSystemEntry tree(Path("tree").c_str());
    EXPECT_FALSE(tree.Delete(false)); // not empty: nothing changes
    EXPECT_EQ(ReadText("tree/a/b/f"), "1");
    EXPECT_TRUE(tree.Delete(true));
    EXPECT_FALSE(ExistsAtAll("tree"));
    // Deleting what is already gone is a failure, not a silent success.
    EXPECT_FALSE(tree.Delete(true));

    // A dangling link exists and can be deleted.
    ASSERT_EQ(symlink(Path("nowhere").c_str(), Path("dangling").c_str()), 0);
    const FileSystemEntry dangling(Path("dangling").c_str());
    // Exists looks at the link itself, while IsDirectory asks about the target, which is missing
    // here.
    EXPECT_TRUE(dangling.Exists());
    EXPECT_FALSE(dangling.IsDirectory());
    EXPECT_TRUE(dangling.Delete(false));
    EXPECT_FALSE(ExistsAtAll("dangling"));
}

TEST_F(LocalFileSystem, EnumerationFlags)
{
    MakeFolder("root/dir/sub");
    MakeFolder("root/.hiddendir");
    WriteText("root/file", "");
    WriteText("root/.hiddenfile", "");
    WriteText("root/dir/inner", "");
    const std::string root = Path("root");
    struct Case
    {
        bool recursive;
        uint32_t flags;
        // Must be written in sorted order, because Names returns a sorted list. A dot sorts before
        // letters.
        std::vector<std::string> names;
    };
    // The flag bits say what to leave out, and 0 leaves out nothing. 0x10 drops "dir" but keeps
    // ".hiddendir", so leaving out both folders takes 0x14, which adds 0x04. 0x20 gives the same
    // list as 0x02 and 0x04 together.
    const Case cases[] = {
        {false, 0, {".hiddendir", ".hiddenfile", "dir", "file"}},
        {false, 0x0A, {".hiddendir", "dir"}},   // only directories
        {false, 0x14, {".hiddenfile", "file"}}, // only files
        {false, 0x20, {"dir", "file"}},
        {false, 0x02 | 0x04, {"dir", "file"}},
        {true, 0, {".hiddendir", ".hiddenfile", "dir", "dir/inner", "dir/sub", "file"}},
        {true, 0x10, {".hiddendir", ".hiddenfile", "file"}}, // a removed directory is not entered
    };
    for (const Case& c : cases)
    {
        FileEntryInfoList items;
        const FileSystemEntry entry(root.c_str());
        EXPECT_TRUE(entry.Handler()->Enumerate(entry, items, c.recursive, c.flags));
        EXPECT_EQ(Names(items, root), c.names) << c.recursive << " " << c.flags;
    }

    // Item details; a trailing separator on the folder is not doubled.
    FileEntryInfoList items;
    const FileSystemEntry entry((root + "/").c_str());
    ASSERT_TRUE(entry.Handler()->Enumerate(entry, items, false, 0));
    for (const FileEntryInfo& item : items)
    {
        // Skips exactly one separator. If the listing doubled it, the name would begin with a
        // slash and the checks below would fail.
        const std::string name = std::string(item.path).substr(root.size() + 1);
        EXPECT_EQ(item.isHidden, name[0] == '.') << name;
        EXPECT_EQ(item.isDirectory, name == "dir" || name == ".hiddendir") << name;
        EXPECT_FALSE(item.isSymLink);
        EXPECT_NE(RawValue(item.lastModified), 0u);
    }

    // A recursive listing puts the items of a folder right after it.
    items.clear();
    // 0x08 leaves out the file "inner", so the subfolder is the only item.
    ASSERT_TRUE(GetFileSystem().Enumerate((root + "/dir").c_str(), items, true, 0x08));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(std::string(items[0].path), root + "/dir/sub");
}

TEST_F(LocalFileSystem, EnumerationMarksLinks)
{
    MakeFolder("root/real");
    ASSERT_EQ(symlink(Path("root/real").c_str(), Path("root/link").c_str()), 0);
    FileEntryInfoList items;
    const FileSystemEntry entry(Path("root").c_str());
    ASSERT_TRUE(entry.Handler()->Enumerate(entry, items, false, 0));
    ASSERT_EQ(items.size(), 2u);
    for (const FileEntryInfo& item : items)
    {
        // The link counts as a directory too because its target is one. Only isSymLink separates
        // the two, so code that walks folders has to look at both.
        EXPECT_TRUE(item.isDirectory);
        EXPECT_EQ(item.isSymLink, std::string(item.path).ends_with("/link"));
    }
}

TEST_F(LocalFileSystem, ResolveSymLink)
{
    WriteText("plain", "x");
    // The link stores the relative text "plain", not a full path.
    ASSERT_EQ(symlink("plain", Path("link").c_str()), 0);
    FileSystemEntry target;
    const FileSystemEntry plain(Path("plain").c_str());
    // A path that is no link resolves to itself and still reports success.
    EXPECT_TRUE(plain.Handler()->ResolveSymLink(plain, target));
    EXPECT_STREQ(target.Path(), plain.Path());
    const FileSystemEntry link(Path("link").c_str());
    EXPECT_TRUE(link.Handler()->ResolveSymLink(link, target));
    // The text comes back as the link stores it. It is not joined with the link's folder, so a
    // relative target would be looked up from the current directory.
    EXPECT_STREQ(target.Path(), "plain");
    EXPECT_NE(target.Handler(), nullptr);
}

TEST_F(LocalFileSystem, IsLockedSeesAnAdvisoryLock)
{
    MakeFolder("d/sub");
    WriteText("d/sub/f", "x");
    const FileSystemEntry file(Path("d/sub/f").c_str());
    const FileSystemEntry folder(Path("d").c_str());
    EXPECT_FALSE(file.IsLocked());
    EXPECT_FALSE(folder.IsLocked());

    // A lock made with flock belongs to the opened file, not to the process. A second open of the
    // same file therefore meets it, and one process can both hold the lock and test for it.
    // Opening for reading is enough to take an exclusive lock.
    const int descriptor = open(Path("d/sub/f").c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(flock(descriptor, LOCK_EX), 0);
    EXPECT_TRUE(file.IsLocked());
    EXPECT_TRUE(folder.IsLocked()); // found below a subfolder
    // Closing the only descriptor of this open file releases the lock, so no explicit unlock is
    // needed.
    close(descriptor);
    EXPECT_FALSE(file.IsLocked());
    EXPECT_FALSE(FileSystemEntry(Path("missing").c_str()).IsLocked());
}

TEST_F(LocalFileSystem, LastModifiedKeepsSecondsInTheUpperHalf)
{
    WriteText("f", "x");
    const time_t seconds = 1700000000;
    // The first item is the access time and the second the modification time. Only the second has
    // half a second extra, which the result must drop.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("f").c_str(), times, 0), 0);
    const FileSystemEntry entry(Path("f").c_str());
    const DateTime modified = entry.Handler()->LastModified(entry);
    // The lower 32 bits are expected to be 0: the fraction is not kept there. The cast comes
    // before the shift so that the shift is done on an unsigned 64-bit value.
    EXPECT_EQ(RawValue(modified), static_cast<uint64_t>(seconds) << 32);
    EXPECT_EQ(modified.GetSeconds(), static_cast<uint32_t>(seconds));

    const FileSystemEntry missing(Path("missing").c_str());
    // 0 stands for a time that could not be read.
    EXPECT_EQ(RawValue(missing.Handler()->LastModified(missing)), 0u);
}

TEST_F(LocalFileSystem, CreateAsFileAndDirectory)
{
    const FileSystemEntry file(Path("f").c_str());
    EXPECT_TRUE(file.CreateAsFile());
    EXPECT_TRUE(IsFile("f"));
    const FileSystemEntry folder(Path("d").c_str());
    EXPECT_TRUE(folder.CreateAsDirectory());
    EXPECT_FALSE(folder.CreateAsDirectory()); // exists already
    struct stat status;
    ASSERT_EQ(stat(Path("d").c_str(), &status), 0);
    // The write bits of group and others are left out of the comparison. The folder passes as 0755
    // and also as 0777, which a umask of 0 could leave.
    EXPECT_EQ(status.st_mode & 0777 & ~0022u, 0755u & ~0022u);
    // Like mkdir, this creates one level only, so a missing parent makes it fail.
    EXPECT_FALSE(FileSystemEntry(Path("none/d").c_str()).CreateAsDirectory());
}

TEST_F(LocalFileSystem, RelativePathsFollowTheCurrentDirectory)
{
    // Set before any relative path is used. The entry, ToAbsolutePath and the accessor must all
    // arrive at the same file below this folder.
    GetFileSystem().SetCurrentDirectory(m_Root.c_str());
    const FileSystemEntry entry("rel.txt");
    EXPECT_TRUE(entry.CreateAsFile());
    EXPECT_TRUE(IsFile("rel.txt"));
    EXPECT_TRUE(entry.Exists());
    EXPECT_EQ(GetFileSystem().ToAbsolutePath("rel.txt"), Path("rel.txt"));
    FileAccessor accessor;
    EXPECT_TRUE(accessor.OpenPath("rel.txt", kFileOpenAppend));
    uint64_t count = 0;
    EXPECT_TRUE(accessor.WriteAtCurrent(3, "abc", &count));
    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(ReadText("rel.txt"), "abc");
}

TEST_F(LocalFileSystem, UserConfigFolderUnderHome)
{
    const char* savedHome = std::getenv("HOME");
    // Copied before the first setenv, which may make the pointer from getenv invalid. Afterwards
    // the pointer only tells whether HOME was set at all.
    const std::string saved = savedHome != nullptr ? savedHome : "";
    LocalFileSystemiPhone* local = GetFileSystem().GetLocalFileSystem();

    // With .config in place only the last folder is missing, so the call below has one folder to
    // create and one line to print.
    MakeFolder(".config");
    setenv("HOME", m_Root.c_str(), 1);
    testing::internal::CaptureStdout();
    const std::string folder = local->GetUserConfigFolder();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(folder, Path(".config/velko3d"));
    EXPECT_TRUE(IsFolder(".config/velko3d"));
    EXPECT_EQ(printed, "Creating user config folder: " + folder + "\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(local->CreateUserConfigFolder(), folder);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // exists now: nothing printed

    // An empty HOME must give an empty result, not a path that starts at the root of the disk.
    setenv("HOME", "", 1);
    EXPECT_EQ(local->CreateUserConfigFolder(), "");

    // An unset HOME is not the same as an empty one, so each is restored in its own way.
    if (savedHome != nullptr)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(LocalFileSystemFolders, DataAndManagedFoldersSitInTheContents)
{
    const LocalFileSystemiPhone* local = GetFileSystem().GetLocalFileSystem();
    const std::string contents = local->GetApplicationContentsPath();
    // Bundle and contents are one folder here, and the data and managed folders are built onto it.
    // Only the text of the paths is compared, so the folders need not exist.
    EXPECT_EQ(local->GetApplicationBundlePath(), contents);
    EXPECT_EQ(local->GetDataFolderPath(), contents + "/Data");
    EXPECT_EQ(local->GetManagedFolderPath(), contents + "/Data/Managed");
    EXPECT_EQ(local->LastErrorText(), "");
}
