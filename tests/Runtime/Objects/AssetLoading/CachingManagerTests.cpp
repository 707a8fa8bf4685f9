#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Runtime/Objects/AssetLoading/CachingManager.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Files/PlatformFolders.h"
#include "tests/Support/ChildProcess.h"

namespace CachingManagerTestsFile {

namespace fs = std::filesystem;

class CachingManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetCachesPathOverride(m_Folder.Path().c_str());
        RestartCachingManager();
        Shared().WaitForIndex();
    }
    void TearDown() override
    {
        Shared().WaitForIndex();
        SetCachesPathOverride("");
        RestartCachingManager();
        Shared().WaitForIndex();
    }
    static Cache& Shared() { return GetCachingManager().GetCurrentCache(); }
    fs::path Root() const { return m_Folder.Path() / "VelkoCache"; }

    // An item folder with a file of `bytes` bytes and an "__info" of the time.
    std::string MakeItem(const std::string& name, int64_t time, size_t bytes)
    {
        const fs::path folder = Root() / "Shared" / name;
        fs::create_directories(folder);
        std::ofstream(folder / "data.bin") << std::string(bytes, 'x');
        std::ofstream(folder / "__info") << "-1\n" << time << "\n1\ndata.bin\n";
        return folder.string();
    }
    static void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    ScratchFolder m_Folder;
};

TEST_F(CachingManagerTest, ItemNamesKeepSitesAndVersionsApart)
{
    const uint64_t none[2] = {0, 0};
    const uint64_t version[2] = {1, 0};
    const std::string base = Cache::GetItemFolderName("https://one.test/a/level1.dat", none);
    EXPECT_EQ(base.size(), 40u);
    EXPECT_EQ(base.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Cache::GetItemFolderName("https://one.test/a/level1.dat?session=7", none), base);
    EXPECT_EQ(Cache::GetItemFolderName("https://one.test/a/level1.dat#part", none), base);
    EXPECT_NE(Cache::GetItemFolderName("https://two.test/a/level1.dat", none), base);
    EXPECT_NE(Cache::GetItemFolderName("https://one.test/b/level1.dat", none), base);
    EXPECT_NE(Cache::GetItemFolderName("https://one.test/a/level1.dat", version), base);
}

TEST_F(CachingManagerTest, InfoFilesAreReadWithinTheLinesTheyHold)
{
    struct Case
    {
        const char* text;
        bool ok;
        int32_t time;
        std::vector<std::string> names;
    };
    // clang-format off
    const Case cases[] = {
        {"-1\n1700000000\n2\nCAB-a\nres.bin\n", true, 1700000000, {"CAB-a", "res.bin"}},
        {"-1\n5\n2\na\nb\nextra\n", true, 5, {"a", "b"}},
        {"-1\n\n5\n\n1\n\na\n", true, 5, {"a"}},
        {"3\n5\n1\na\n", false, 0, {}},
        {"-1\n5\n", false, 5, {}},
        {"-1\n5\n2\na\n", false, 5, {}},
        {"-1\n5\n4000000000\na\n", false, 5, {}},
        {"-1\n5\n-3\na\n", false, 5, {}},
        {"-1\n5\n0\n", false, 5, {}},
        {"", false, 0, {}},
    };
    // clang-format on
    const fs::path folder = m_Folder.Path() / "item";
    fs::create_directories(folder);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        WriteText(folder / "__info", c.text);
        int32_t time = 0;
        std::vector<std::string> names;
        EXPECT_EQ(CachingManager::ReadInfoFile(folder.string(), &time, &names), c.ok);
        EXPECT_EQ(time, c.time);
        if (c.ok)
        {
            EXPECT_EQ(names, c.names);
        }
    }
    EXPECT_FALSE(CachingManager::ReadInfoFile((m_Folder.Path() / "missing").string(), nullptr, nullptr));
    // Written with the current time, read back.
    ASSERT_GT(WriteCacheInfoFile(folder.string(), {"x", "y/z"}), 0u);
    std::vector<std::string> names;
    int32_t time = 0;
    ASSERT_TRUE(CachingManager::ReadInfoFile(folder.string(), &time, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"x", "y/z"}));
    EXPECT_NEAR(double(time), double(::time(nullptr)), 5.0);
}

TEST_F(CachingManagerTest, TheScanExpiresOldItemsAndEvictionSkipsHeldOnes)
{
    const int64_t now = int64_t(::time(nullptr));
    const int64_t day = 86400;
    const std::string expired = MakeItem("expired", now - 151 * day, 10);
    const std::string oldest = MakeItem("oldest", now - 149 * day, 100);
    const std::string inUse = MakeItem("inuse", now - 100 * day, 100);
    const std::string locked = MakeItem("locked", now - 50 * day, 100);
    const std::string newest = MakeItem("newest", now - day, 100);
    const std::string noInfo = MakeItem("noinfo", 0, 100);
    fs::remove(fs::path(noInfo) / "__info");

    Shared().ReadIndex(true);
    Shared().WaitForIndex();
    EXPECT_FALSE(IsDirectoryCreated(expired));
    std::vector<std::string> order;
    for (const Cache::Entry& entry : Shared().GetIndex())
        order.push_back(fs::path(entry.path).filename().string());
    EXPECT_EQ(order, (std::vector<std::string>{"noinfo", "oldest", "inuse", "locked", "newest"}));
    const int64_t used = Shared().GetUsedBytes();
    EXPECT_GT(used, 500);
    EXPECT_TRUE(IsFileCreated((Root() / "Shared" / "__info").string()));

    // Unbounded: nothing is evicted for space.
    EXPECT_TRUE(Shared().FreeSpace(1 << 20));
    EXPECT_EQ(Shared().GetIndex().size(), 5u);

    Shared().AddInUse(inUse);
    CacheLockFile lock;
    ASSERT_TRUE(lock.Acquire(locked));
    Shared().SetMaximumBytes(used);
    // Room for 200 bytes: the item without info and the oldest go; the held
    // ones are skipped, and the newest is not needed.
    EXPECT_TRUE(Shared().FreeSpace(200));
    EXPECT_FALSE(IsDirectoryCreated(noInfo));
    EXPECT_FALSE(IsDirectoryCreated(oldest));
    EXPECT_TRUE(IsDirectoryCreated(inUse));
    EXPECT_TRUE(IsDirectoryCreated(locked));
    EXPECT_TRUE(IsDirectoryCreated(newest));
    // More than the unheld items give: false, the held ones stay.
    EXPECT_FALSE(Shared().FreeSpace(used));
    EXPECT_FALSE(IsDirectoryCreated(newest));
    EXPECT_TRUE(IsDirectoryCreated(inUse));
    EXPECT_TRUE(IsDirectoryCreated(locked));
    Shared().RemoveInUse(inUse);
    lock.Release();
    EXPECT_FALSE(IsFileCreated(locked + "/__lock"));
    EXPECT_TRUE(Shared().FreeSpace(used - 20));
    EXPECT_TRUE(Shared().GetIndex().empty());
}

// A working folder another process still writes keeps its flock; the one
// left by a process that ended goes.
TEST_F(CachingManagerTest, StartUpRemovesOnlyWorkingFoldersNobodyHolds)
{
    const fs::path held = Root() / "Temp" / "held";
    const fs::path left = Root() / "Temp" / "left";
    const fs::path leftWithLock = Root() / "Temp" / "stale";
    for (const fs::path& folder : {held, left, leftWithLock})
    {
        fs::create_directories(folder);
        WriteText(folder / "part.bin", "data");
    }
    WriteText(leftWithLock / "__lock", "");

    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const int fd = ::open((held / "__lock").c_str(), O_WRONLY | O_CREAT, 0644);
        const char ready = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
        (void)!::write(fromChild[1], &ready, 1);
        char done;
        (void)!::read(toChild[0], &done, 1);
        _exit(0);
    }
    char ready = 0;
    ASSERT_EQ(::read(fromChild[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'y');

    RestartCachingManager();
    EXPECT_TRUE(fs::exists(held / "part.bin"));
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(leftWithLock));

    (void)!::write(toChild[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        ::close(fd);
    CachingManager::CleanWorkingFolders();
    EXPECT_FALSE(fs::exists(held));
}

} // namespace CachingManagerTestsFile
