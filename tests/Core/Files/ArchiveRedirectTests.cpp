/*
 * Tests redirects that let an "archive:/" name stand for a file elsewhere, in memory or on disk.
 * The lookup happens when a FileSystemEntry is built: the entry takes over the target's path and
 * the handler responsible for it, so reading, measuring and deleting then act on the target. The
 * fixture mounts the memory file system that holds most targets and checks that it is empty
 * afterwards. Redirects outlive a test, which is why names come from a counter. The last test
 * looks names up from several threads while another replaces their targets.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Core/Files/ArchiveRedirectFileSystem.h"
#include "Core/Files/File.h"
#include "Core/Files/FileSystem.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Files/MemoryFileSystem.h"
#include "TempFolderFixture.h"

namespace
{
// Redirects are never removed, so every test uses names of its own (also
// when the tests are repeated in one process).
std::string UniqueName(const char* stem)
{
    static std::atomic<int> counter{0};
    return std::string(stem) + "-" + std::to_string(counter.fetch_add(1));
}

std::string ReadAll(const std::string& path)
{
    std::string text;
    // The marker keeps a failed read apart from an empty file, which gives an empty string.
    if (!ReadStringFromFile(&text, path.c_str()))
        return "<unreadable>";
    return text;
}

// Keeps the memory file system mounted with a file per test and leaves it empty.
class ArchiveRedirectTest : public TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Mounting comes first, because "mem:/" paths reach the memory handler only while it is
        // mounted.
        GetFileSystem().MountMemoryFileSystem();
        ASSERT_TRUE(FileSystemEntry("mem:/bundle").CreateAsDirectory());
    }

    void TearDown() override
    {
        // A test may have unmounted the handler, so it is mounted again; otherwise the delete
        // below would not reach the memory files and the emptiness check would fail.
        GetFileSystem().MountMemoryFileSystem();
        FileSystemEntry("mem:/bundle").Delete(true);
        EXPECT_TRUE(Memory().IsEmpty());
        GetFileSystem().Unmount(&Memory());
        TempFolderTest::TearDown();
    }
};
} // namespace

TEST_F(ArchiveRedirectTest, RedirectedNameIsServedFromItsTarget)
{
    const std::string name = UniqueName("CAB-main");
    const std::string archivePath = "archive:/" + name;
    const std::string target = "mem:/bundle/" + name;
    ASSERT_TRUE(WriteBytesToFile("bundle bytes", 12, target.c_str()));

    // Without a redirect the name goes to disk, where it does not exist.
    File file;
    // This has to run before AddRedirect, since the name cannot be freed again afterwards.
    EXPECT_FALSE(file.Open(archivePath.c_str(), kFileOpenRead));

    AssetBundleFileSystem& archive = GetArchiveFileSystem();
    archive.AddRedirect(archivePath.c_str(), target.c_str());
    // Adding a redirect has mounted the handler; the test does not mount it itself.
    EXPECT_TRUE(GetFileSystem().IsMounted(&archive));
    EXPECT_EQ(GetFileSystem().HandlerForPath(archivePath.c_str()), &archive);

    const FileSystemEntry entry(archivePath.c_str());
    // The entry shows the target's path and handler, and nothing of the archive name is left in
    // it.
    EXPECT_STREQ(entry.Path(), target.c_str());
    EXPECT_STREQ(entry.Handler()->Name(), "Memory");
    EXPECT_TRUE(entry.Exists());
    EXPECT_EQ(ReadAll(archivePath), "bundle bytes");
    EXPECT_EQ(GetFileLength(archivePath.c_str()), 12u);

    // The separators after the prefix do not matter; the case of the name does.
    EXPECT_EQ(ReadAll("archive://" + name), "bundle bytes");
    // The key is the name without the prefix and its slashes, however many there are, so one
    // redirect serves these spellings.
    EXPECT_EQ(archive.KeyOf(("archive:///" + name).c_str()), name);
    std::string upper = name;
    // The name starts with "CAB", so this changes its first letter only. The changed name has no
    // redirect and falls through to the disk handler.
    upper[0] = 'c';
    const FileSystemEntry otherCase(("archive:/" + upper).c_str());
    EXPECT_STREQ(otherCase.Handler()->Name(), "Local");
    EXPECT_FALSE(otherCase.Exists());

    EXPECT_STREQ(archive.Name(), "ArchiveRedirect");
    EXPECT_TRUE(archive.IsAbsolutePath("archive:/x"));
    EXPECT_FALSE(archive.IsAbsolutePath("archive:x"));
    EXPECT_EQ(archive.ToAbsolutePath("x"), "archive:/x");
    EXPECT_EQ(archive.ToAbsolutePath("archive:/x"), "archive:/x");
    EXPECT_EQ(archive.LastModified(entry), DateTime());
}

TEST_F(ArchiveRedirectTest, RedirectsAreReplacedAndTargetsRemoved)
{
    const std::string name = "archive:/" + UniqueName("swap");
    const std::string first = "mem:/bundle/first";
    const std::string onDisk = Path("second");
    ASSERT_TRUE(WriteBytesToFile("one", 3, first.c_str()));
    WriteText("second", "two");

    AssetBundleFileSystem& archive = GetArchiveFileSystem();
    archive.AddRedirect(name.c_str(), first.c_str());
    EXPECT_EQ(ReadAll(name), "one");
    // Adding the same name again replaces its target, here moving it from memory to disk.
    archive.AddRedirect(name.c_str(), onDisk.c_str());
    EXPECT_EQ(ReadAll(name), "two");
    EXPECT_STREQ(FileSystemEntry(name.c_str()).Handler()->Name(), "Local");

    // Deleting through the archive name removes the target; the name then fails.
    EXPECT_TRUE(DeleteFileOrDirectory(name.c_str()));
    EXPECT_FALSE(ExistsAtAll("second"));
    File file;
    EXPECT_FALSE(file.Open(name.c_str(), kFileOpenRead));
    EXPECT_FALSE(FileSystemEntry(name.c_str()).Exists());
    // The replaced target is not touched by the delete, which reached only the current one.
    EXPECT_TRUE(FileSystemEntry(first.c_str()).Exists());
}

TEST_F(ArchiveRedirectTest, MemoryTargetsNeedTheMemoryHandlerMounted)
{
    const std::string name = "archive:/" + UniqueName("unmounted");
    ASSERT_TRUE(WriteBytesToFile("in memory", 9, "mem:/bundle/target"));
    GetArchiveFileSystem().AddRedirect(name.c_str(), "mem:/bundle/target");
    EXPECT_EQ(ReadAll(name), "in memory");

    GetFileSystem().Unmount(&Memory());
    // The redirect still rewrites the path, but with no memory handler mounted the "mem:/" path
    // falls to the disk handler, which finds no such file.
    const FileSystemEntry entry(name.c_str());
    EXPECT_STREQ(entry.Path(), "mem:/bundle/target");
    EXPECT_STREQ(entry.Handler()->Name(), "Local");
    EXPECT_EQ(ReadAll(name), "<unreadable>");
}

TEST_F(ArchiveRedirectTest, ChainsAreFollowedAndLoopsLeaveTheEntryUnbound)
{
    AssetBundleFileSystem& archive = GetArchiveFileSystem();
    const std::string hop = "archive:/" + UniqueName("hop");
    const std::string end = "archive:/" + UniqueName("end");
    ASSERT_TRUE(WriteBytesToFile("end", 3, "mem:/bundle/end"));
    // The first link is added while its target has no redirect yet, so the chain must also work
    // when its second link comes later.
    archive.AddRedirect(hop.c_str(), end.c_str());
    archive.AddRedirect(end.c_str(), "mem:/bundle/end");
    EXPECT_EQ(ReadAll(hop), "end");

    const std::string a = "archive:/" + UniqueName("loop-a");
    const std::string b = "archive:/" + UniqueName("loop-b");
    archive.AddRedirect(a.c_str(), b.c_str());
    archive.AddRedirect(b.c_str(), a.c_str());
    // Following a leads to b and back to a. The lookup must end, and it leaves the entry without a
    // handler, so callers have to expect null from Handler.
    const FileSystemEntry loop(a.c_str());
    EXPECT_EQ(loop.Handler(), nullptr);
    EXPECT_FALSE(loop.Exists());
    EXPECT_EQ(ReadAll(a), "<unreadable>");

    // A target that does not fit in an entry is refused, not cut.
    const std::string longName = "archive:/" + UniqueName("long");
    // The five characters of the prefix push the target past the maximum, as the x's alone already
    // use up the whole length.
    const std::string longTarget = "mem:/" + std::string(kFileSystemMaxPathLength, 'x');
    archive.AddRedirect(longName.c_str(), longTarget.c_str());
    EXPECT_EQ(FileSystemEntry(longName.c_str()).Handler(), nullptr);
}

TEST_F(ArchiveRedirectTest, LookupsFromSeveralThreadsWhileOneWrites)
{
    AssetBundleFileSystem& archive = GetArchiveFileSystem();
    const int kNames = 8;
    const int kReaders = 4;
    const int kRounds = 200;
    std::vector<std::string> names;
    for (int i = 0; i < kNames; ++i)
        names.push_back("archive:/" + UniqueName("shared"));
    const std::string targets[2] = {"mem:/bundle/even", "mem:/bundle/odd"};
    ASSERT_TRUE(WriteBytesToFile("even", 4, targets[0].c_str()));
    ASSERT_TRUE(WriteBytesToFile("odd", 3, targets[1].c_str()));
    // The first redirect mounts the handler before anyone routes through it.
    archive.AddRedirect(names[0].c_str(), targets[0].c_str());

    std::atomic<bool> writing{true};
    std::atomic<int> failures{0};
    std::thread writer(
        [&]
        {
            for (int round = 0; round < kRounds; ++round)
            {
                // The sum of round and index picks the target, so a name changes target in each
                // round while its neighbours hold the opposite one.
                for (int i = 0; i < kNames; ++i)
                    archive.AddRedirect(names[i].c_str(), targets[(round + i) % 2].c_str());
            }
            writing.store(false);
        });
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
    {
        readers.emplace_back(
            [&, r]
            {
                int round = 0;
                // A reader goes on until the writer has finished and it has done at least 200
                // rounds itself, so a fast writer cannot leave the readers with nothing to do.
                while (writing.load() || round < kRounds)
                {
                    const std::string& name = names[(round + r) % kNames];
                    const FileSystemEntry entry(name.c_str());
                    const std::string path = entry.Path();
                    // Either not redirected yet (the name itself) or one of the targets.
                    if (path != name && path != targets[0] && path != targets[1])
                        ++failures;
                    if (path != name)
                    {
                        // ReadAll looks the name up a second time and the writer may have switched
                        // it since, so either text is accepted, whatever path the entry above
                        // held.
                        const std::string text = ReadAll(name);
                        if (text != "even" && text != "odd")
                            ++failures;
                    }
                    ++round;
                }
            });
    }
    writer.join();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
    // The last round is 199, so names[0] must end on targets[1], names[1] on targets[0], and so on
    // in turn.
    for (int i = 0; i < kNames; ++i)
        EXPECT_STREQ(FileSystemEntry(names[i].c_str()).Path(), targets[(kRounds - 1 + i) % 2].c_str()) << i;
}
