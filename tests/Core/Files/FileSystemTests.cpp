/*
 * Follows a path from its text to the handler that serves it. Building an entry asks the file
 * system for a handler, that handler's BindEntry ties itself or another one to the entry, and
 * later calls on the entry go there. MarkerHandler and RedirectHandler play the two cases, a
 * handler that keeps the entry and one that passes it on. GetFileSystem() gives one object shared
 * by the tests, so MountingTest records its mounts and takes them back after the test body.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/Files/FileSystem.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Files/LocalFileSystem.h"
#include "TempFolderFixture.h"

namespace
{
// A handler that claims every path containing its marker.
class MarkerHandler : public FileSystemHandler
{
public:
    // Both pointers are kept without copying the text, so the strings must outlive the handler.
    // The tests pass literals.
    MarkerHandler(const char* marker, const char* name) : m_Marker(marker), m_Name(name) {}

    // Routing looks for the marker anywhere, while IsAbsolutePath wants it at the start. With the
    // marker "mem:", the path "archive:/mem:x" is handled here but is not absolute.
    bool HandlesPath(const char* path) const override { return std::strstr(path, m_Marker) != nullptr; }
    bool IsAbsolutePath(const char* path) const override { return std::strncmp(path, m_Marker, std::strlen(m_Marker)) == 0; }
    const char* Name() const override { return m_Name; }
    void BindEntry(FileSystemEntry& entry) override
    {
        // Counted before the base class does the binding, so a test can tell a second binding from
        // a copied handler pointer.
        ++m_Binds;
        FileSystemHandler::BindEntry(entry);
    }

    int m_Binds = 0;

private:
    const char* m_Marker;
    const char* m_Name;
};

// A handler that rewrites its paths to one target and hands the entry to the
// handler serving that target.
class RedirectHandler : public FileSystemHandler
{
public:
    explicit RedirectHandler(std::string target) : m_Target(std::move(target)) {}

    // 10 is the length of "redirect:/", so only the prefix is compared.
    bool HandlesPath(const char* path) const override { return std::strncmp(path, "redirect:/", 10) == 0; }
    const char* Name() const override { return "Redirect"; }
    void BindEntry(FileSystemEntry& entry) override
    {
        // AssignPath fails when the target is longer than an entry can hold. Returning before any
        // handler is set is what leaves the entry unbound.
        if (!entry.AssignPath(m_Target.c_str()))
            return;
        // The lookup uses the target, not the original path. A target that itself begins with
        // "redirect:/" could lead back here without end.
        GetFileSystem().HandlerForPath(m_Target.c_str())->BindEntry(entry);
    }

private:
    std::string m_Target;
};

// Mounts for one test and unmounts whatever it mounted.
class MountingTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // A test may have unmounted some of these itself, so Unmount is also called for handlers
        // that are no longer mounted.
        for (FileSystemHandler* handler : m_Mounted)
            GetFileSystem().Unmount(handler);
    }
    // Only mounts made through this method are recorded. A test that calls GetFileSystem().Mount
    // directly has to undo that mount itself, unless the same handler is recorded too.
    void Mount(FileSystemHandler* handler)
    {
        GetFileSystem().Mount(handler);
        m_Mounted.push_back(handler);
    }
    std::vector<FileSystemHandler*> m_Mounted;
};
} // namespace

TEST(FileSystemEntry, PathLimitIsRefusedNotCut)
{
    struct Case
    {
        size_t length;
        bool bound;
    };
    // The longest path that fits, the first that does not, and one far beyond the limit.
    const Case cases[] = {{kFileSystemMaxPathLength, true}, {kFileSystemMaxPathLength + 1, false}, {5000, false}};
    for (const Case& c : cases)
    {
        // "/tmp/" takes five characters, so the whole path has exactly c.length of them: 5000
        // becomes 5 plus 4995.
        const std::string path = "/tmp/" + std::string(c.length - 5, 'x');
        const FileSystemEntry entry(path.c_str());
        EXPECT_EQ(std::strlen(entry.Path()), std::min<size_t>(c.length, kFileSystemMaxPathLength)) << c.length;
        EXPECT_EQ(entry.Handler() != nullptr, c.bound) << c.length;
        if (!c.bound)
        {
            // The cut text names another path; nothing may act on it.
            EXPECT_FALSE(entry.Exists());
            EXPECT_FALSE(entry.CreateAsFile());
            EXPECT_FALSE(entry.Delete(true));
            // The cut text would fit by itself, so a copy that merely bound it again would get a
            // handler. The refusal has to carry over to the copy.
            EXPECT_EQ(FileSystemEntry(entry).Handler(), nullptr);
        }
    }
}

TEST(FileSystemEntry, UnboundEntryAnswersFalse)
{
    FileSystemEntry entry;
    EXPECT_EQ(entry.Handler(), nullptr);
    EXPECT_FALSE(entry.Exists());
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_FALSE(entry.IsExistingDirectory());
    EXPECT_FALSE(entry.IsLocked());
    EXPECT_FALSE(entry.SetFlags(1, 1));
    EXPECT_EQ(entry.Size(), 0u);
    // The argument is a proper entry, so the false result comes from the unbound source.
    EXPECT_FALSE(entry.Copy(FileSystemEntry("/tmp")));
    EXPECT_FALSE(entry.Move(FileSystemEntry("/tmp")));
}

TEST(FileSystemEntry, LastPathComponent)
{
    EXPECT_STREQ(FileSystemEntry("a/b/c.txt").LastPathComponent(), "c.txt");
    EXPECT_STREQ(FileSystemEntry("a\\b").LastPathComponent(), "b");
    EXPECT_STREQ(FileSystemEntry("plain").LastPathComponent(), "plain");
    // A trailing separator gives an empty component, not the folder's name.
    EXPECT_STREQ(FileSystemEntry("dir/").LastPathComponent(), "");
}

TEST_F(MountingTest, BackslashesAreStoredAsSlashesButRoutedAsGiven)
{
    MarkerHandler backslashes("\\", "Backslash");
    Mount(&backslashes);
    const FileSystemEntry entry("dir\\file");
    EXPECT_STREQ(entry.Path(), "dir/file");
    // The stored text no longer has a backslash, so this handler can only be found by routing on
    // the text before it is converted. The same stored path given with a slash goes to the local
    // handler below.
    EXPECT_EQ(entry.Handler(), &backslashes);
    EXPECT_EQ(entry.Accessor(), &backslashes);
    EXPECT_STREQ(FileSystemEntry("dir/file").Handler()->Name(), "Local");
}

TEST_F(MountingTest, LaterMountTakesPrecedence)
{
    MarkerHandler archive("archive:/", "Archive");
    MarkerHandler memory("mem:", "Memory");
    Mount(&archive);
    Mount(&memory);
    // Both markers occur in this path, so the answer depends on the mount order alone.
    EXPECT_EQ(GetFileSystem().HandlerForPath("archive:/mem:x"), &memory);
    EXPECT_EQ(GetFileSystem().HandlerForPath("archive:/x"), &archive);
    EXPECT_EQ(GetFileSystem().HandlerForPath("/x"), GetFileSystem().GetLocalFileSystem());

    // Unmount removes every occurrence and keeps the rest in order.
    GetFileSystem().Mount(&archive);
    // The archive handler is now mounted twice, once before and once after the memory handler. The
    // single Unmount of it below has to remove both.
    GetFileSystem().Unmount(&memory);
    EXPECT_FALSE(GetFileSystem().IsMounted(&memory));
    EXPECT_EQ(GetFileSystem().HandlerForPath("archive:/mem:x"), &archive);
    GetFileSystem().Unmount(&archive);
    EXPECT_FALSE(GetFileSystem().IsMounted(&archive));
    // With no other handler left, the local one takes the path in spite of its prefix.
    EXPECT_STREQ(FileSystemEntry("archive:/mem:x").Handler()->Name(), "Local");

    GetFileSystem().Mount(nullptr);
    EXPECT_FALSE(GetFileSystem().IsMounted(nullptr));
}

TEST_F(MountingTest, CopyOfAnEntryIsBoundAgainWithoutItsFile)
{
    MarkerHandler handler("fake:", "Fake");
    Mount(&handler);
    FileSystemEntry entry("fake:a");
    EXPECT_EQ(handler.m_Binds, 1);
    // Only the address is used: any pointer that is not null counts as an open file for the entry.
    int file = 0;
    entry.SetOpenFile(&file);
    entry.SetError(5);
    const FileSystemEntry copy(entry);
    // The copy went through BindEntry again. It starts without the open file and the error, so the
    // two entries do not share one file.
    EXPECT_EQ(handler.m_Binds, 2);
    EXPECT_STREQ(copy.Path(), "fake:a");
    EXPECT_EQ(copy.Handler(), &handler);
    EXPECT_EQ(copy.OpenFile(), nullptr);
    EXPECT_EQ(copy.Error(), 0);
}

TEST_F(MountingTest, RedirectingHandlerRewritesThePath)
{
    RedirectHandler redirect("/tmp/target");
    Mount(&redirect);
    const FileSystemEntry entry("redirect:/name");
    EXPECT_STREQ(entry.Path(), "/tmp/target");
    EXPECT_EQ(entry.Handler(), GetFileSystem().GetLocalFileSystem());

    // A target that does not fit leaves the entry unbound.
    RedirectHandler tooLong("/" + std::string(kFileSystemMaxPathLength + 10, 'y'));
    // Both redirect handlers claim the same prefix. This one is mounted later and is therefore
    // asked first.
    Mount(&tooLong);
    const FileSystemEntry refused("redirect:/name");
    EXPECT_EQ(refused.Handler(), nullptr);
}

TEST_F(MountingTest, AbsolutePathsAskMountedHandlersFirst)
{
    MarkerHandler memory("mem:", "Memory");
    Mount(&memory);
    FileSystem& fileSystem = GetFileSystem();
    const std::string saved = fileSystem.SetCurrentDirectory("/base");
    // Without the handler's own IsAbsolutePath this would count as relative and become
    // "/base/mem:x", since it has no leading slash.
    EXPECT_EQ(fileSystem.ToAbsolutePath("mem:x"), "mem:x");
    EXPECT_TRUE(fileSystem.IsAbsolutePath("mem:x"));
    EXPECT_EQ(fileSystem.ToAbsolutePath("rel/x"), "/base/rel/x");
    EXPECT_EQ(fileSystem.ToAbsolutePath("/abs"), "/abs");
    EXPECT_FALSE(fileSystem.IsAbsolutePath("rel"));
    fileSystem.SetCurrentDirectory(saved.c_str());
}

TEST(FileSystem, CurrentDirectoryReturnsPreviousAndRefusesTooLong)
{
    FileSystem& fileSystem = GetFileSystem();
    const std::string saved = fileSystem.SetCurrentDirectory("/first");
    EXPECT_EQ(fileSystem.SetCurrentDirectory("/second"), "/first");
    // The slash makes this one character longer than the limit.
    const std::string tooLong = "/" + std::string(kFileSystemMaxPathLength, 'z');
    // A refused call also returns the current directory, so the return value alone does not show
    // the refusal. The next check does.
    EXPECT_EQ(fileSystem.SetCurrentDirectory(tooLong.c_str()), "/second");
    EXPECT_EQ(fileSystem.GetCurrentDirectory(), "/second");
    fileSystem.SetCurrentDirectory(saved.c_str());
}

using FileSystemPaths = TempFolderTest;

TEST_F(FileSystemPaths, CreateDirectoryPathCreatesEveryLevel)
{
    FileSystem& fileSystem = GetFileSystem();
    // The doubled and the trailing slash must not count as levels with empty names.
    EXPECT_TRUE(fileSystem.CreateDirectoryPath(Path("a/b//c/").c_str()));
    EXPECT_TRUE(IsFolder("a/b/c"));

    // An existing absolute directory: true, nothing changes.
    WriteText("a/keep.txt", "kept");
    EXPECT_TRUE(fileSystem.CreateDirectoryPath(Path("a").c_str()));
    EXPECT_EQ(ReadText("a/keep.txt"), "kept");

    // Relative paths are created from the current directory.
    fileSystem.SetCurrentDirectory(m_Root.c_str());
    EXPECT_TRUE(fileSystem.CreateDirectoryPath("rel/inner"));
    EXPECT_TRUE(IsFolder("rel/inner"));

    // A file in the way: still true, and the file stays.
    WriteText("file", "x");
    EXPECT_TRUE(fileSystem.CreateDirectoryPath(Path("file/sub").c_str()));
    EXPECT_TRUE(IsFile("file"));
}

TEST_F(FileSystemPaths, EnumerateAndDeleteThroughTheFileSystem)
{
    MakeFolder("d/e");
    WriteText("d/f", "1");
    FileEntryInfoList items;
    EXPECT_TRUE(GetFileSystem().Enumerate(Path("d").c_str(), items, true, 0));
    EXPECT_EQ(items.size(), 2u);
    EXPECT_FALSE(GetFileSystem().Enumerate(Path("missing").c_str(), items, false, 0));

    EXPECT_FALSE(GetFileSystem().Delete(Path("d").c_str(), false));
    EXPECT_TRUE(IsFolder("d"));
    EXPECT_TRUE(GetFileSystem().Delete(Path("d").c_str(), true));
    EXPECT_FALSE(ExistsAtAll("d"));
}

TEST(FileSystem, ApplicationContentsPathIsTheExecutableFolder)
{
    const std::string contents = GetFileSystem().GetApplicationContentsPath();
    ASSERT_FALSE(contents.empty());
    // Looks for the test program itself in the folder, so renaming the executable means changing
    // this name too.
    EXPECT_TRUE(std::filesystem::exists(contents + "/velko_core_tests"));
    EXPECT_EQ(GetFileSystem().LastErrorText(), "");
}
