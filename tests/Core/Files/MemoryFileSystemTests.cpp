/*
 * Exercises the in-memory file system behind "mem:" paths, both through the general file API and
 * through its handler, and tests the two in-memory data containers on their own. The fixture
 * mounts the handler shared by the whole process before a test and deletes its entries afterwards,
 * so fixture tests begin with an empty store. Deleting the last entry through
 * DeleteFileOrDirectory also unmounts the handler, which is why a test that deletes things must
 * keep one entry alive or mount again. Several tests are sequences or tables in which a step
 * depends on the state left by the step before it, so reordering them changes the expected values.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/File.h"
#include "Core/Files/FileAccessor.h"
#include "Core/Files/FileSystem.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Files/MemoryFileSystem.h"
#include "TempFolderFixture.h"

namespace
{
// Mounts the process's memory file system and leaves it empty and unmounted.
class MemoryFileSystemTest : public TempFolderTest
{
protected:
    // The base set-up goes first because it asserts that the file system itself exists. The
    // handler has to be empty before it is mounted, so entries left by an earlier test are
    // reported here and not as odd results in the test body.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ASSERT_NE(GetFileSystem().GetMemoryFileSystem(), nullptr);
        ASSERT_TRUE(Memory().IsEmpty());
        GetFileSystem().MountMemoryFileSystem();
    }

    // Mounting comes first because the test body may have emptied the handler and so unmounted it.
    // Without that, "mem:" paths would go to the disk handler and the cleanup would look in the
    // wrong place.
    void TearDown() override
    {
        GetFileSystem().MountMemoryFileSystem();
        FileEntryInfoList items;
        // Recursive: files may lie under directories that were never made.
        GetFileSystem().Enumerate("mem:/", items, true, 0);
        // The list puts a directory before its contents, so deleting the directory may already
        // remove later items. Their own Delete then returns false, which is ignored here; the
        // emptiness check below decides.
        for (const FileEntryInfo& item : items)
            FileSystemEntry(item.path).Delete(true);
        EXPECT_TRUE(Memory().IsEmpty());
        GetFileSystem().Unmount(&Memory());
        TempFolderTest::TearDown();
    }

    // A failed read gives a marker text, because an empty string is what a successful read of an
    // empty file returns.
    static std::string Read(const char* path)
    {
        std::string text;
        if (!ReadStringFromFile(&text, path))
            return "<unreadable>";
        return text;
    }

    // The mode is a plain int, which lets OpenRules pass values outside the named modes, such as 4
    // and -1.
    static bool Open(File& file, const char* path, int mode) { return file.Open(path, mode); }
};

// Directories get a trailing slash, so one comparison of string lists checks path, kind and order
// together.
std::vector<std::string> Paths(const FileEntryInfoList& items)
{
    std::vector<std::string> paths;
    for (const FileEntryInfo& item : items)
        paths.push_back(std::string(item.path) + (item.isDirectory ? "/" : ""));
    return paths;
}
} // namespace

// One file is carried through all the steps: "hello" becomes "hello world" by appending, "Jello
// world" by an overwrite in place, and finally empty by truncation. The lengths and offsets below
// follow from that order.
TEST_F(MemoryFileSystemTest, FilesAreWrittenAndReadThroughTheFileApi)
{
    // Mode 1 creates the file; its parent directory need not exist.
    EXPECT_TRUE(WriteBytesToFile("hello", 5, "mem:/docs/greeting.txt"));
    FileSystemEntry entry("mem:/docs/greeting.txt");
    EXPECT_STREQ(entry.Handler()->Name(), "Memory");
    EXPECT_TRUE(entry.Exists());
    EXPECT_FALSE(entry.IsDirectory());
    EXPECT_FALSE(FileSystemEntry("mem:/docs").Exists());
    EXPECT_TRUE(IsFileCreated("mem:/docs/greeting.txt"));
    EXPECT_EQ(GetFileLength("mem:/docs/greeting.txt"), 5u);
    // Memory files report a default DateTime, so their modification time can't tell which of two
    // files is newer.
    EXPECT_EQ(entry.Handler()->LastModified(entry), DateTime());

    File file;
    ASSERT_TRUE(Open(file, "mem:/docs/greeting.txt", kFileOpenAppend));
    EXPECT_TRUE(file.Write(" world", 6));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Read("mem:/docs/greeting.txt"), "hello world");

    ASSERT_TRUE(Open(file, "mem:/docs/greeting.txt", kFileOpenReadWrite));
    // Writing one byte at offset 0 replaces the "h" and keeps the length at 11; the read at offset
    // 6 then takes the last 5 bytes.
    EXPECT_TRUE(file.WriteAt(0, "J", 1));
    char bytes[5] = {};
    EXPECT_EQ(file.ReadAt(6, bytes, 5), 5u);
    EXPECT_EQ(std::string(bytes, 5), "world");
    // A write of zero bytes counts as success and changes nothing, as the following read shows.
    EXPECT_TRUE(file.Write("", 0));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Read("mem:/docs/greeting.txt"), "Jello world");

    // Reading past the end gives what is there, and nothing beyond.
    EXPECT_TRUE(ReadFromFile("mem:/docs/greeting.txt", bytes, 9, 2));
    // Offset 9 plus 3 bytes ends at 12, one past the 11-byte file, so the call fails as a whole
    // even though two of the bytes exist.
    EXPECT_FALSE(ReadFromFile("mem:/docs/greeting.txt", bytes, 9, 3));
    EXPECT_FALSE(ReadFromFile("mem:/docs/greeting.txt", bytes, 100, 1));

    // A file opened for reading cannot be written through.
    ASSERT_TRUE(Open(file, "mem:/docs/greeting.txt", kFileOpenRead));
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_TRUE(file.Close());

    // Mode 1 truncates.
    ASSERT_TRUE(Open(file, "mem:/docs/greeting.txt", kFileOpenWrite));
    EXPECT_TRUE(file.Close());
    // Nothing was written after the open, so the length of 0 comes from opening in this mode
    // alone.
    EXPECT_EQ(GetFileLength("mem:/docs/greeting.txt"), 0u);
    EXPECT_EQ(Read("mem:/docs/greeting.txt"), "");
}

TEST_F(MemoryFileSystemTest, NamesIgnoreCaseAndThePrefixMayFollowOtherText)
{
    EXPECT_TRUE(WriteBytesToFile("abc", 3, "mem:/Dir/File.TXT"));
    EXPECT_EQ(Read("mem:/dir/file.txt"), "abc");
    EXPECT_EQ(Read("mem:DIR/FILE.txt"), "abc");
    // The slash after the prefix may be missing or doubled; all these spellings lead to the same
    // key.
    EXPECT_EQ(Read("mem://dir/file.txt"), "abc");

    // The handler claims a path that has its prefix anywhere in it, and the key is what follows
    // the prefix and its slash. The leading "downloads/" therefore plays no part in the lookup.
    const FileSystemEntry inside("downloads/mem:/dir/file.txt");
    EXPECT_STREQ(inside.Handler()->Name(), "Memory");
    EXPECT_EQ(Memory().KeyOf(inside.Path()), "dir/file.txt");
    EXPECT_EQ(Read("downloads/mem:/dir/file.txt"), "abc");

    EXPECT_TRUE(Memory().IsAbsolutePath("mem:/x"));
    // Being absolute is stricter than being handled: the prefix must stand at the very start.
    EXPECT_FALSE(Memory().IsAbsolutePath("a/mem:/x"));
    EXPECT_EQ(Memory().ToAbsolutePath("x/y"), "mem:/x/y");
    EXPECT_EQ(Memory().ToAbsolutePath("mem:/x"), "mem:/x");

    std::string parent;
    // The result tells whether the parent is the root, not whether the call worked. The parent is
    // filled in both times: "mem:/dir" with false, and "mem:" with true.
    EXPECT_FALSE(Memory().GetParent("mem:/dir/file.txt", parent));
    EXPECT_EQ(parent, "mem:/dir");
    EXPECT_TRUE(Memory().GetParent("mem:/top", parent));
    EXPECT_EQ(parent, "mem:");
}

// A file open for writing admits no further open, while open readers block neither readers nor a
// writer. Each row opens the first file if it has a mode, tries the second, closes both and then
// checks that no lock is left behind.
TEST_F(MemoryFileSystemTest, OpenRules)
{
    ASSERT_TRUE(WriteBytesToFile("data", 4, "mem:/f"));
    ASSERT_TRUE(FileSystemEntry("mem:/folder").CreateAsDirectory());

    struct Case
    {
        const char* name;
        // This mode is used on "mem:/f" whatever the row's own path is.
        int firstMode; // -1: nothing open
        const char* path;
        int mode;
        bool opens;
    };
    const Case cases[] = {
        {"reader after writer", kFileOpenWrite, "mem:/f", kFileOpenRead, false},
        {"writer after writer", kFileOpenReadWrite, "mem:/f", kFileOpenAppend, false},
        {"writer after writer, other case", kFileOpenAppend, "mem:/F", kFileOpenWrite, false},
        {"reader after reader", kFileOpenRead, "mem:/f", kFileOpenRead, true},
        {"writer after reader", kFileOpenRead, "mem:/f", kFileOpenReadWrite, true},
        {"missing file for reading", -1, "mem:/missing", kFileOpenRead, false},
        {"directory for writing", -1, "mem:/folder", kFileOpenWrite, false},
        {"unknown mode", -1, "mem:/f", 4, false},
        {"negative mode", -1, "mem:/f", -1, false},
    };
    for (const Case& c : cases)
    {
        File first;
        if (c.firstMode >= 0)
        {
            ASSERT_TRUE(Open(first, "mem:/f", c.firstMode)) << c.name;
        }
        File second;
        EXPECT_EQ(Open(second, c.path, c.mode), c.opens) << c.name;
        // Close is called even when the second open was refused. Its result is not checked, since
        // only the lock state afterwards matters.
        second.Close();
        first.Close();
        // Whatever happened, the file is free again once everything closed.
        EXPECT_FALSE(IsFileLocked("mem:/f")) << c.name;
        // This file is open for writing until it leaves scope at the end of the round. The next
        // row can open "mem:/f" only because going out of scope releases it.
        File again;
        EXPECT_TRUE(Open(again, "mem:/f", kFileOpenReadWrite)) << c.name;
    }
    // A refused open for reading must not create the file as a side effect.
    EXPECT_FALSE(FileSystemEntry("mem:/missing").Exists());

    // Locked while open for writing, not while open for reading.
    File writer;
    ASSERT_TRUE(Open(writer, "mem:/f", kFileOpenReadWrite));
    EXPECT_TRUE(IsFileLocked("mem:/f"));
    writer.Close();
    File reader;
    ASSERT_TRUE(Open(reader, "mem:/f", kFileOpenRead));
    EXPECT_FALSE(IsFileLocked("mem:/f"));
}

// Covers which deletions are refused, how far a recursive one reaches, and when the handler
// unmounts itself. The steps remove entries until none is left, so their order matters.
TEST_F(MemoryFileSystemTest, DeletingDirectoriesAndUnmountingWhenEmpty)
{
    // "dir.txt" and "directory" begin with "dir" but do not lie inside it, which catches a
    // deletion that matches by bare prefix. As "." sorts before "/", "mem:/dir.txt" even falls
    // between "mem:/dir" and "mem:/dir/a" in key order. "mem:/dir/sub" is not created as a
    // directory, yet files lie under it.
    const char* const files[] = {"mem:/dir/a", "mem:/dir/sub/b", "mem:/dir/sub/deep/c", "mem:/dir.txt", "mem:/directory/d"};
    ASSERT_TRUE(FileSystemEntry("mem:/dir").CreateAsDirectory());
    ASSERT_TRUE(FileSystemEntry("mem:/directory").CreateAsDirectory());
    for (const char* path : files)
        ASSERT_TRUE(WriteBytesToFile("x", 1, path));

    // Without the recursive flag a directory with contents is refused as a whole; the deepest file
    // is checked to show that nothing below was removed first.
    EXPECT_FALSE(FileSystemEntry("mem:/dir").Delete(false));
    EXPECT_TRUE(FileSystemEntry("mem:/dir/sub/deep/c").Exists());
    // The root can't be deleted even recursively, and deleting a missing name counts as failure,
    // not as work already done.
    EXPECT_FALSE(FileSystemEntry("mem:/").Delete(true));
    EXPECT_FALSE(FileSystemEntry("mem:/nothing").Delete(true));

    EXPECT_TRUE(FileSystemEntry("mem:/DIR").Delete(true));
    for (const char* path : {"mem:/dir", "mem:/dir/a", "mem:/dir/sub/b", "mem:/dir/sub/deep/c"})
        EXPECT_FALSE(FileSystemEntry(path).Exists()) << path;
    EXPECT_TRUE(FileSystemEntry("mem:/dir.txt").Exists());
    EXPECT_TRUE(FileSystemEntry("mem:/directory/d").Exists());

    // An empty directory goes without the flag.
    ASSERT_TRUE(FileSystemEntry("mem:/empty").CreateAsDirectory());
    // Creating over an existing name fails for a directory and for a file alike, so creation also
    // tells the caller whether the name was free.
    EXPECT_FALSE(FileSystemEntry("mem:/empty").CreateAsDirectory());
    EXPECT_FALSE(FileSystemEntry("mem:/empty").CreateAsFile());
    EXPECT_TRUE(FileSystemEntry("mem:/empty").Delete(false));

    EXPECT_TRUE(DeleteFileOrDirectory("mem:/dir.txt"));
    EXPECT_TRUE(GetFileSystem().IsMounted(&Memory()));
    // The memory handler has no recursive delete of its own.
    EXPECT_FALSE(Memory().DeleteRecursively(FileSystemEntry("mem:/directory")));
    // The directory entry itself still counts as content after its last file has gone, so the
    // handler stays mounted here.
    EXPECT_TRUE(DeleteFileOrDirectory("mem:/directory/d"));
    EXPECT_TRUE(GetFileSystem().IsMounted(&Memory()));
    EXPECT_TRUE(DeleteFileOrDirectory("mem:/directory"));

    // Only the root is left: the handler is unmounted and "mem:" paths go to disk.
    EXPECT_TRUE(Memory().IsEmpty());
    EXPECT_FALSE(GetFileSystem().IsMounted(&Memory()));
    EXPECT_STREQ(FileSystemEntry("mem:/x").Handler()->Name(), "Local");
    // One mount call is enough to send "mem:" paths back to the handler after it has unmounted
    // itself.
    GetFileSystem().MountMemoryFileSystem();
    EXPECT_STREQ(FileSystemEntry("mem:/x").Handler()->Name(), "Memory");
}

TEST_F(MemoryFileSystemTest, FileDeletedWhileOpenStaysReadableUntilClosed)
{
    // Keeps the handler mounted when "gone" is deleted.
    ASSERT_TRUE(FileSystemEntry("mem:/keep").CreateAsDirectory());
    ASSERT_TRUE(WriteBytesToFile("still here", 10, "mem:/gone"));
    File reader;
    // The open reader keeps the data alive. The deletion below takes away only the name, so new
    // lookups fail while this reader still gets all 10 bytes.
    ASSERT_TRUE(Open(reader, "mem:/gone", kFileOpenRead));
    EXPECT_TRUE(DeleteFileOrDirectory("mem:/gone"));
    EXPECT_FALSE(FileSystemEntry("mem:/gone").Exists());
    char bytes[10] = {};
    EXPECT_EQ(reader.ReadAt(0, bytes, 10), 10u);
    EXPECT_EQ(std::string(bytes, 10), "still here");

    // A new file under the same name is independent of the open one.
    ASSERT_TRUE(WriteBytesToFile("new", 3, "mem:/gone"));
    File writer;
    EXPECT_TRUE(Open(writer, "mem:/gone", kFileOpenWrite));
    // The old reader belongs to the deleted file, so closing it must not release the lock that the
    // writer holds on the new file of the same name.
    EXPECT_TRUE(reader.Close());
    EXPECT_TRUE(IsFileLocked("mem:/gone"));
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(IsFileLocked("mem:/gone"));
}

// Copy and Move between two "mem:" paths are refused, and the source must survive the refusal. A
// move that deleted its source without having copied it would lose the data.
TEST_F(MemoryFileSystemTest, CopyAndMoveWithinMemoryFailAndKeepTheSource)
{
    ASSERT_TRUE(WriteBytesToFile("src", 3, "mem:/a"));
    ASSERT_TRUE(WriteBytesToFile("dst", 3, "mem:/b"));
    EXPECT_FALSE(FileSystemEntry("mem:/a").Copy(FileSystemEntry("mem:/b")));
    EXPECT_EQ(Read("mem:/a"), "src");
    // The refused move must also leave no empty target behind, which the check on "mem:/c"
    // confirms.
    EXPECT_FALSE(FileSystemEntry("mem:/a").Move(FileSystemEntry("mem:/c")));
    EXPECT_EQ(Read("mem:/a"), "src");
    EXPECT_FALSE(FileSystemEntry("mem:/c").Exists());

    // Names differing in case are one file: nothing may be deleted.
    EXPECT_FALSE(FileSystemEntry("mem:/a").Copy(FileSystemEntry("mem:/A")));
    EXPECT_FALSE(FileSystemEntry("mem:/a").Move(FileSystemEntry("mem:/A")));
    EXPECT_EQ(Read("mem:/a"), "src");

    // Across handlers the bytes are streamed.
    const std::string onDisk = Path("copy");
    EXPECT_TRUE(FileSystemEntry("mem:/a").Copy(FileSystemEntry(onDisk.c_str())));
    EXPECT_EQ(ReadText("copy"), "src");
    EXPECT_TRUE(FileSystemEntry(onDisk.c_str()).Move(FileSystemEntry("mem:/fromdisk")));
    EXPECT_EQ(Read("mem:/fromdisk"), "src");
    // The move from disk removes its source after the transfer. This is checked through lstat,
    // independently of the file system under test.
    EXPECT_FALSE(ExistsAtAll("copy"));
}

// A seek that would land before the start or after the end fails and leaves the position as it
// was. Landing exactly on the end, here 10, is allowed.
TEST_F(MemoryFileSystemTest, SeekStaysInsideTheFile)
{
    ASSERT_TRUE(WriteBytesToFile("0123456789", 10, "mem:/s"));
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenPath("mem:/s", kFileOpenReadWrite));
    struct Case
    {
        // The offset is unsigned, so a backward step from the current position is passed as a
        // wrapped negative number. From the end, a plain positive offset already counts backwards.
        uint64_t offset;
        int origin;
        bool ok;
        uint64_t position;
    };
    // The rows share one accessor and build on each other. The position goes 10, 7, stays 7
    // because 10 - 11 is negative, then 9, stays 9 because 11 is past the end, then 9 - 4 = 5, 10,
    // stays 10, and 1. The last row shows that an unknown origin counts from the beginning.
    const Case cases[] = {
        {0, kFileSeekEnd, true, 10},    {3, kFileSeekEnd, true, 7},      {11, kFileSeekEnd, false, 7},
        {2, kFileSeekCurrent, true, 9}, {2, kFileSeekCurrent, false, 9}, {uint64_t(-4), kFileSeekCurrent, true, 5},
        {10, kFileSeekBegin, true, 10}, {11, kFileSeekBegin, false, 10}, {1, 99, true, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(accessor.Seek(c.offset, c.origin), c.ok) << c.offset << " " << c.origin;
        EXPECT_EQ(accessor.Position(), c.position) << c.offset << " " << c.origin;
    }
    char byte = 0;
    uint64_t count = 0;
    // The table ended at position 1, so this reads the digit '1' and moves on to 2.
    EXPECT_TRUE(accessor.ReadAtCurrent(1, &byte, &count));
    EXPECT_EQ(byte, '1');
    EXPECT_EQ(accessor.Position(), 2u);
    // The new length 4 lies beyond the current position 2, so the cut does not touch the position.
    EXPECT_TRUE(accessor.SetLength(4));
    EXPECT_EQ(accessor.Size(), 4u);
    EXPECT_TRUE(accessor.Close());
}

// The data is kept in 4096-byte blocks, and a block gets memory only when something is written
// into it. The sizes here are picked around that block length.
TEST(MultiBlocksMemoryFileData, BlocksAreAllocatedOnWriteAndFreedByLength)
{
    // The object is given up with Release at the end and not deleted directly.
    MultiBlocksMemoryFileData* data = VELKO_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile);
    std::vector<char> first(4096, 'a');
    std::vector<char> third(4096, 'c');
    EXPECT_EQ(data->Write(0, 4096, first.data()), 4096u);
    EXPECT_EQ(data->Write(8192, 4096, third.data()), 4096u);
    EXPECT_EQ(data->Size(), 12288u);
    // Bytes 0 to 4095 and 8192 to 12287 were written, so two blocks hold memory while the size
    // spans three.
    EXPECT_EQ(data->GetAllocatedBlockCount(), 2u);

    // The middle block was never written and reads as zeros.
    std::vector<char> all(12288, '?');
    EXPECT_EQ(data->Read(0, all.size(), all.data()), 12288u);
    EXPECT_EQ(all[4095], 'a');
    EXPECT_EQ(all[4096], '\0');
    EXPECT_EQ(all[8191], '\0');
    EXPECT_EQ(all[8192], 'c');

    // LockData gives one contiguous copy of several blocks.
    char* whole = static_cast<char*>(data->LockData());
    // The blocks are separate in memory, so a contiguous view has to be built as a temporary
    // buffer. It must go back through UnlockData.
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::memcmp(whole, all.data(), all.size()), 0);
    data->UnlockData(whole);

    EXPECT_TRUE(data->SetLength(5000));
    EXPECT_EQ(data->Size(), 5000u);
    // 5000 bytes are one full block and 904 bytes of a second, so two entries remain and the third
    // block is given up.
    EXPECT_EQ(data->GetBlockEntryCount(), 2u);
    std::vector<char> kept(6000, '?');
    // The request for 6000 bytes is cut at the size and returns 5000, not a failure.
    EXPECT_EQ(data->Read(0, kept.size(), kept.data()), 5000u);
    EXPECT_EQ(kept[4999], '\0');
    EXPECT_EQ(kept[0], 'a');

    // Growing again shows zeros, not the bytes cut off before.
    const char tail = 't';
    EXPECT_EQ(data->Write(4200, 1, &tail), 1u);
    // The write at 4200 was the first into the second block. The 104 bytes from 4096 to 4199 must
    // read as zeros and not as whatever the new memory held.
    std::vector<char> partial(4200 - 4096, '?');
    EXPECT_EQ(data->Read(4096, partial.size(), partial.data()), partial.size());
    EXPECT_EQ(std::count(partial.begin(), partial.end(), '\0'), long(partial.size()));

    // Length 0 drops the blocks and their entries too. There is then nothing to lock, so LockData
    // returns null, and UnlockData must accept that null.
    EXPECT_TRUE(data->SetLength(0));
    EXPECT_EQ(data->GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(data->GetBlockEntryCount(), 0u);
    EXPECT_EQ(data->LockData(), nullptr);
    data->UnlockData(nullptr);

    // A write into a fresh block away from its start leaves zeros before it.
    EXPECT_EQ(data->Write(100, 1, &tail), 1u);
    char front[100];
    std::memset(front, '?', sizeof(front));
    EXPECT_EQ(data->Read(0, 100, front), 100u);
    EXPECT_EQ(std::count(front, front + 100, '\0'), 100);
    // A single block is given as it is, without a copy.
    void* single = data->LockData();
    EXPECT_EQ(static_cast<char*>(single)[100], 't');
    data->UnlockData(single);

    // A range whose end does not fit in 64 bits writes nothing.
    EXPECT_EQ(data->Write(~uint64_t(0) - 1, 4, "wrap"), 0u);
    // The offset is 2^64 - 2, and adding 4 wraps round to 2, so a plain comparison of the end with
    // the size would let the write through. The size stays 101 from the single byte at offset 100.
    EXPECT_EQ(data->Size(), 101u);
    data->Release();
}

TEST(SingleBlockMemoryFileData, CallersBufferIsUsedInPlace)
{
    char buffer[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    // The last argument says that the buffer is not owned, so it stays the caller's and has to
    // outlive its use here.
    SingleBlockMemoryFileData* data = VELKO_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, buffer, 8, false);
    void* locked = data->LockData();
    EXPECT_EQ(locked, buffer);
    data->UnlockData(locked);

    // Storage that is not owned is never grown: the write is cut at its end.
    EXPECT_EQ(data->Write(6, 4, "WXYZ"), 2u);
    // Only offsets 6 and 7 are left in the 8-byte buffer, so "WX" is stored and the returned count
    // 2 tells the caller of the cut. At offset 8 there is no room and the count is 0.
    EXPECT_EQ(std::string(buffer, 8), "abcdefWX");
    EXPECT_EQ(data->Write(8, 1, "Q"), 0u);
    EXPECT_EQ(data->Size(), 8u);

    // A length change copies into owned storage and leaves the buffer alone.
    EXPECT_TRUE(data->SetLength(10));
    EXPECT_EQ(data->Size(), 10u);
    char read[10];
    EXPECT_EQ(data->Read(0, 10, read), 10u);
    // The length is passed explicitly because the two added bytes are zeros, which would otherwise
    // end the string early.
    EXPECT_EQ(std::string(read, 10), std::string("abcdefWX\0\0", 10));
    // The storage is owned since the length change, so a write past the end now grows it: 20 + 2
    // gives size 22, and the skipped bytes 10 to 19 are filled with zeros.
    EXPECT_EQ(data->Write(20, 2, "zz"), 2u);
    EXPECT_EQ(data->Size(), 22u);
    char gap[10];
    EXPECT_EQ(data->Read(10, 10, gap), 10u);
    EXPECT_EQ(std::count(gap, gap + 10, '\0'), 10);
    EXPECT_EQ(std::string(buffer, 8), "abcdefWX");
    data->Release();
}

TEST_F(MemoryFileSystemTest, SetFileDataPublishesABufferWithoutCopying)
{
    // The buffer comes from the kMemFile label because the file takes it over and later frees it
    // under that label. For the same reason it is not freed in this test.
    char* owned = static_cast<char*>(VELKO_MALLOC(kMemFile, 4));
    std::memcpy(owned, "DATA", 4);
    EXPECT_TRUE(Memory().SetFileData("mem:/bundle/Payload", owned, 4, true));
    EXPECT_EQ(Read("mem:/bundle/payload"), "DATA");
    EXPECT_EQ(GetFileLength("mem:/bundle/payload"), 4u);

    // Replacing the data releases the old buffer (freed with its label).
    static const char kStatic[] = "static";
    // Passing false keeps the file from freeing static storage. The cast drops const only to fit
    // the parameter; the test just reads the data afterwards.
    EXPECT_TRUE(Memory().SetFileData("mem:/bundle/payload", const_cast<char*>(kStatic), 6, false));
    EXPECT_EQ(Read("mem:/bundle/payload"), "static");
    // The root is a directory, so it can't be given file data, and the refused call leaves it a
    // directory.
    EXPECT_FALSE(Memory().SetFileData("mem:/", nullptr, 0, false));
    EXPECT_TRUE(FileSystemEntry("mem:/").IsDirectory());
}

TEST_F(MemoryFileSystemTest, EnumerationListsKeysInOrderAndFilters)
{
    ASSERT_TRUE(FileSystemEntry("mem:/d").CreateAsDirectory());
    ASSERT_TRUE(FileSystemEntry("mem:/d/sub").CreateAsDirectory());
    ASSERT_TRUE(FileSystemEntry("mem:/d/.hidden").CreateAsFile());
    ASSERT_TRUE(FileSystemEntry("mem:/d/b").CreateAsFile());
    ASSERT_TRUE(FileSystemEntry("mem:/d/sub/c").CreateAsFile());
    // "d.x" shares its first letter with "d" but is a sibling, so it must be missing from the
    // listings of "mem:/d".
    ASSERT_TRUE(FileSystemEntry("mem:/d.x").CreateAsFile());

    struct Case
    {
        const char* path;
        bool recursive;
        uint32_t flags;
        std::vector<std::string> expected;
    };
    // Results come in key order, with a directory ahead of its contents. When the prefix is not at
    // the start of the path, as in "x/mem:/D", the listed paths are bare keys without "mem:". The
    // flag for dot names looks at the name and drops ".hidden", whereas the hidden flags drop
    // nothing, because memory entries do not count as hidden.
    const Case cases[] = {
        {"mem:/d", false, 0, {"mem:/d/.hidden", "mem:/d/b", "mem:/d/sub/"}},
        {"mem:/d/", true, 0, {"mem:/d/.hidden", "mem:/d/b", "mem:/d/sub/", "mem:/d/sub/c"}},
        {"mem:/", false, 0, {"mem:/d/", "mem:/d.x"}},
        {"x/mem:/D", false, 0, {"d/.hidden", "d/b", "d/sub/"}},
        {"mem:/d", true, kEnumerateSkipDirectories, {"mem:/d/.hidden", "mem:/d/b", "mem:/d/sub/c"}},
        {"mem:/d", true, kEnumerateSkipFiles, {"mem:/d/sub/"}},
        {"mem:/d", true, kEnumerateSkipDotNames, {"mem:/d/b", "mem:/d/sub/", "mem:/d/sub/c"}},
        {"mem:/d",
         true,
         kEnumerateSkipHiddenFiles | kEnumerateSkipHiddenDirectories,
         {"mem:/d/.hidden", "mem:/d/b", "mem:/d/sub/", "mem:/d/sub/c"}},
    };
    for (const Case& c : cases)
    {
        FileEntryInfoList items;
        EXPECT_TRUE(GetFileSystem().Enumerate(c.path, items, c.recursive, c.flags)) << c.path;
        EXPECT_EQ(Paths(items), c.expected) << c.path << " " << c.flags;
        for (const FileEntryInfo& item : items)
            EXPECT_FALSE(item.isHidden || item.isSymLink) << item.path;
    }

    FileEntryInfoList items;
    // A missing path and a path that names a file both fail, and neither adds anything to the
    // list.
    EXPECT_FALSE(GetFileSystem().Enumerate("mem:/missing", items, false, 0));
    EXPECT_FALSE(GetFileSystem().Enumerate("mem:/d/b", items, false, 0));
    EXPECT_TRUE(items.empty());

    std::set<std::string> contents;
    EXPECT_TRUE(GetFolderContents("mem:/d/sub", contents));
    EXPECT_EQ(contents, std::set<std::string>{"mem:/d/sub/c"});
}

// One thread writes to a shared file while four others read it, each also creating, rewriting,
// listing and deleting files in a directory of its own. Threads only count failures, and the main
// thread checks the total after joining them.
TEST_F(MemoryFileSystemTest, ThreadsShareTheHandlerAndOneFilesData)
{
    const int kThreads = 4;
    const int kRounds = 50;
    // The file has one byte per reader. Writes go to offset round % 4 and replace single bytes, so
    // the length stays 4 throughout.
    const std::string initial(kThreads, '-');
    ASSERT_TRUE(WriteBytesToFile(initial.data(), initial.size(), "mem:/shared"));
    // Open files of one node, each used by its own thread: readers first,
    // since a file open for writing admits no new reader.
    std::vector<std::unique_ptr<FileAccessor>> readers;
    for (int t = 0; t < kThreads; ++t)
    {
        readers.push_back(std::make_unique<FileAccessor>());
        ASSERT_TRUE(readers.back()->OpenPath("mem:/shared", kFileOpenRead));
    }
    FileAccessor writer;
    ASSERT_TRUE(writer.OpenPath("mem:/shared", kFileOpenReadWrite));

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    threads.emplace_back(
        [&]
        {
            for (int round = 0; round < kRounds; ++round)
            {
                uint64_t count = 0;
                const char byte = char('a' + round % 26);
                if (!writer.Write(round % kThreads, 1, &byte, &count) || count != 1)
                    ++failures;
            }
        });
    for (int t = 0; t < kThreads; ++t)
    {
        // The index is captured by value because the loop changes it while the thread runs. The
        // captured references stay valid because the threads are joined before those objects go
        // away.
        threads.emplace_back(
            [t, &failures, &readers]
            {
                const std::string own = "mem:/t" + std::to_string(t);
                if (!FileSystemEntry(own.c_str()).CreateAsDirectory())
                    ++failures;
                for (int round = 0; round < kRounds; ++round)
                {
                    // 50 rounds share 5 names, so each file is rewritten ten times. The text
                    // contains the round number, which exposes contents left from an earlier
                    // round.
                    const std::string path = own + "/f" + std::to_string(round % 5);
                    const std::string text = path + "#" + std::to_string(round);
                    if (!WriteBytesToFile(text.data(), text.size(), path.c_str()))
                        ++failures;
                    std::string back;
                    if (!ReadStringFromFile(&back, path.c_str()) || back != text)
                        ++failures;
                    FileEntryInfoList items;
                    // The result is ignored because other threads add and remove entries
                    // meanwhile. The call is there to walk the tree during those changes.
                    GetFileSystem().Enumerate("mem:/", items, true, 0);
                    char byte = 0;
                    uint64_t count = 0;
                    // Only the count is checked, as the byte may still be '-' or already a letter
                    // from the writer.
                    if (!readers[t]->Read(t, 1, &byte, &count) || count != 1)
                        ++failures;
                }
                if (!FileSystemEntry(own.c_str()).Delete(true))
                    ++failures;
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(writer.Close());
    for (auto& reader : readers)
        EXPECT_TRUE(reader->Close());
    EXPECT_EQ(GetFileLength("mem:/shared"), uint64_t(kThreads));
    EXPECT_FALSE(IsFileLocked("mem:/shared"));
}

// Runs without the fixture, so nothing mounts the handler here. It holds before the fixture's
// tests as well as after them, because their tear-down leaves the handler empty and unmounted.
TEST(MemoryFileSystem, HandlerOfTheFileSystemStartsEmptyAndUnmounted)
{
    MemoryFileSystem& memory = Memory();
    EXPECT_STREQ(memory.Name(), "Memory");
    EXPECT_EQ(memory.GetPrefix(), "mem:");
    EXPECT_TRUE(memory.IsEmpty());
    EXPECT_FALSE(GetFileSystem().IsMounted(&memory));
    EXPECT_TRUE(memory.HandlesPath("a/mem:b"));
    // The colon belongs to the prefix, so a name that merely begins with "mem" is not claimed.
    EXPECT_FALSE(memory.HandlesPath("memory/b"));
}
