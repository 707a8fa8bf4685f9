#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "Core/Files/AsyncReadManager.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Serialize/CachedReader.h"
#include "Core/Serialize/CachedWriter.h"
#include "Core/Serialize/FileCacherRead.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "tests/Core/Serialize/SerializeTestFixtures.h"

namespace CachedReaderTestsFile
{
using namespace SerializeTests;

namespace
{
// Byte i of the stream is (i * 7 + 3) mod 256, so every window differs.
dynamic_array<uint8_t> PatternBytes(size_t size)
{
    dynamic_array<uint8_t> bytes;
    bytes.resize_uninitialized(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}

template <class T> T PatternValue(size_t position)
{
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = uint8_t((position + i) * 7 + 3);
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// A memory back-end that counts what goes through it.
class CountingCacher : public MemoryCacheReader
{
public:
    using MemoryCacheReader::MemoryCacheReader;
    void DirectRead(void* destination, size_t position, size_t size) override
    {
        directBytes += size;
        MemoryCacheReader::DirectRead(destination, position, size);
    }
    void LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end) override
    {
        lockedBlocks.push_back(block);
        MemoryCacheReader::LockCacheBlock(block, begin, end);
    }
    size_t directBytes = 0;
    std::vector<size_t> lockedBlocks;
};

// Several fixed blocks allocated apart, as cloning hands them over.
struct SeparateBlocks
{
    SeparateBlocks(const dynamic_array<uint8_t>& source, size_t blockSize)
    {
        for (size_t start = 0; start < source.size(); start += blockSize)
        {
            storage.emplace_back(blockSize);
            std::memcpy(storage.back().data(), source.data() + start, std::min(blockSize, source.size() - start));
        }
        for (auto& block : storage)
            pointers.push_back(block.data());
    }
    std::vector<std::vector<uint8_t>> storage;
    std::vector<uint8_t*> pointers;
};
} // namespace

TEST(CachedReader, ValuesStraddlingMemoryBlocksReadCorrectly)
{
    const dynamic_array<uint8_t> bytes = PatternBytes(1024);
    MemoryCacheReader cacher(bytes);
    for (size_t start = 240; start <= 256; ++start)
    {
        CachedReader reader;
        reader.InitRead(cacher, 0, bytes.size());
        reader.Skip(start);
        uint64_t value64 = 0;
        reader.Read(value64);
        EXPECT_EQ(PatternValue<uint64_t>(start), value64) << start;
        uint32_t value32 = 0;
        reader.Read(value32);
        EXPECT_EQ(PatternValue<uint32_t>(start + 8), value32) << start;
        uint16_t value16 = 0;
        reader.Read(value16);
        EXPECT_EQ(PatternValue<uint16_t>(start + 12), value16) << start;
        EXPECT_EQ(start + 14, reader.GetPosition());
        EXPECT_EQ(start + 14, reader.End());
        EXPECT_FALSE(reader.IsOutOfBounds());
    }
    EXPECT_EQ(0, cacher.GetLockCount());
}

TEST(CachedReader, PositionedReadsInsideAndAcrossBlocks)
{
    const dynamic_array<uint8_t> bytes = PatternBytes(2048);
    MemoryCacheReader cacher(bytes);
    CachedReader reader;
    reader.InitRead(cacher, 0, bytes.size());
    const size_t positions[] = {0, 8, 252, 253, 255, 256, 1000, 4, 2032, 511};
    for (size_t position : positions)
    {
        uint64_t value = 0;
        reader.ReadAt(value, position);
        EXPECT_EQ(PatternValue<uint64_t>(position), value) << position;
        EXPECT_EQ(position + 8, reader.GetPosition());
        uint8_t next = 0;
        reader.Read(next);
        EXPECT_EQ(PatternValue<uint8_t>(position + 8), next);
    }
    uint8_t block[300];
    reader.ReadAt(block, 600, sizeof(block));
    for (size_t i = 0; i < sizeof(block); ++i)
        ASSERT_EQ(PatternValue<uint8_t>(600 + i), block[i]);
    EXPECT_FALSE(reader.IsOutOfBounds());
    reader.End();
}

TEST(CachedReader, LargeReadGoesAroundTheCacheForWholeBlocks)
{
    const dynamic_array<uint8_t> bytes = PatternBytes(1500);
    CountingCacher cacher(bytes);
    CachedReader reader;
    reader.InitRead(cacher, 0, bytes.size());
    reader.SetPosition(200);
    std::vector<uint8_t> output(1000);
    reader.Read(output.data(), output.size());
    EXPECT_EQ(768u, cacher.directBytes);
    EXPECT_EQ(0, std::memcmp(output.data(), bytes.data() + 200, output.size()));
    EXPECT_EQ(1200u, reader.GetPosition());
    uint32_t after = 0;
    reader.Read(after);
    EXPECT_EQ(PatternValue<uint32_t>(1200), after);
    reader.End();
    EXPECT_EQ(0, cacher.GetLockCount());
}

// Each range test an access fails reports: past the range's end and past
// the file's length in one read is two messages, then silence.
TEST(CachedReader, AReadFailingTwoRangeTestsReportsTwice)
{
    const struct
    {
        size_t position;
        size_t messages;
    } cases[] = {{200, 1}, {1000, 2}, {50, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        ReportRecorder recorder;
        const dynamic_array<uint8_t> bytes = PatternBytes(1000);
        MemoryCacheReader cacher(bytes);
        CachedReader reader;
        reader.InitRead(cacher, 100, 100);
        uint32_t value = 1;
        reader.ReadAt(value, c.position);
        EXPECT_EQ(0u, value);
        EXPECT_EQ(c.messages, recorder.GetMessages().size());
        reader.ReadAt(value, 5000);
        EXPECT_EQ(c.messages, recorder.GetMessages().size());
        reader.End();
    }
}

TEST(CachedReader, ReadPastTheRangeReportsOnceAndReturnsZeros)
{
    ReportRecorder recorder;
    const dynamic_array<uint8_t> bytes = PatternBytes(1000);
    MemoryCacheReader cacher(bytes);
    CachedReader reader;
    reader.InitRead(cacher, 100, 100);
    reader.SetPosition(199);
    uint8_t last = 0;
    reader.Read(last);
    EXPECT_EQ(PatternValue<uint8_t>(199), last);
    EXPECT_TRUE(recorder.GetMessages().empty());

    uint8_t beyond = 0xEE;
    reader.Read(beyond);
    EXPECT_EQ(0, beyond);
    ASSERT_EQ(1u, recorder.GetMessages().size());
    EXPECT_EQ("The file 'MemoryStream' is corrupted! Remove it and launch velko again!\n[Position out of bounds!]",
              recorder.GetMessages()[0]);
    EXPECT_TRUE(reader.IsOutOfBounds());

    // Later reads stay zero and silent, also inside the range and past the file.
    uint64_t value = 1;
    reader.ReadAt(value, 120);
    EXPECT_EQ(0u, value);
    value = 1;
    reader.ReadAt(value, 5000);
    EXPECT_EQ(0u, value);
    uint8_t buffer[600];
    std::memset(buffer, 0xAB, sizeof(buffer));
    reader.Read(buffer, sizeof(buffer));
    for (uint8_t byte : buffer)
        ASSERT_EQ(0, byte);
    EXPECT_EQ(1u, recorder.GetMessages().size());
    reader.End();

    // Attaching again clears the state.
    reader.InitRead(cacher, 0, bytes.size());
    reader.ReadAt(value, 120);
    EXPECT_EQ(PatternValue<uint64_t>(120), value);
    reader.End();
    EXPECT_EQ(1u, recorder.GetMessages().size());
}

TEST(CachedReader, RangeIsEnforcedInEveryBlockNotOnlyTheFirst)
{
    ReportRecorder recorder;
    const dynamic_array<uint8_t> bytes = PatternBytes(1000);
    MemoryCacheReader cacher(bytes);
    struct Case
    {
        const char* what;
        size_t start, size, readAt;
        size_t messages;
    };
    // One message for each range test the read fails.
    const Case cases[] = {
        {"past the end inside a later block", 0, 300, 298, 1},
        {"before the start inside the first block", 100, 50, 96, 1},
        {"past the end of the data", 0, 5000, 998, 1},
        {"position far beyond everything: the range and the file", 0, 1000, ~size_t(0) - 2, 2},
    };
    for (const Case& c : cases)
    {
        const size_t before = recorder.GetMessages().size();
        CachedReader reader;
        reader.InitRead(cacher, c.start, c.size);
        if (c.start + 10 < c.start + c.size)
            reader.SetPosition(c.start + 10);
        uint32_t value = 0xFFFFFFFF;
        reader.ReadAt(value, c.readAt);
        EXPECT_EQ(0u, value) << c.what;
        EXPECT_TRUE(reader.IsOutOfBounds()) << c.what;
        EXPECT_EQ(before + c.messages, recorder.GetMessages().size()) << c.what;
        reader.End();
    }
}

TEST(CachedReader, EmptyStreamAndAlignment)
{
    ReportRecorder recorder;
    const dynamic_array<uint8_t> empty;
    MemoryCacheReader cacher(empty);
    CachedReader reader;
    reader.InitRead(cacher, 0, 0);
    EXPECT_EQ(0u, reader.End());
    EXPECT_TRUE(recorder.GetMessages().empty());

    const dynamic_array<uint8_t> bytes = PatternBytes(512);
    MemoryCacheReader memory(bytes);
    reader.InitRead(memory, 0, bytes.size());
    reader.SetPosition(254);
    reader.Align4();
    EXPECT_EQ(256u, reader.GetPosition());
    reader.SetPosition(509);
    reader.Align4();
    EXPECT_EQ(512u, reader.GetPosition());
    EXPECT_EQ(512u, reader.End());
    EXPECT_TRUE(recorder.GetMessages().empty());
}

TEST(CachedReader, BlockPointerBackEndWithFileSizedBlocks)
{
    const size_t kBlock = 7168;
    const dynamic_array<uint8_t> bytes = PatternBytes(3 * kBlock + 100);
    SeparateBlocks blocks(bytes, kBlock);
    MemoryCacherReadBlocks cacher(blocks.pointers.data(), bytes.size(), kBlock);
    CachedReader reader;
    reader.InitRead(cacher, 0, bytes.size());
    for (size_t boundary = kBlock; boundary < bytes.size(); boundary += kBlock)
    {
        for (size_t start = boundary - 8; start <= boundary; ++start)
        {
            uint64_t value = 0;
            reader.ReadAt(value, start);
            EXPECT_EQ(PatternValue<uint64_t>(start), value) << start;
        }
    }
    std::vector<uint8_t> all(bytes.size());
    reader.SetPosition(0);
    reader.Read(all.data(), all.size());
    EXPECT_EQ(0, std::memcmp(all.data(), bytes.data(), all.size()));
    EXPECT_EQ(bytes.size(), reader.End());
}

TEST(CachedWriter, MemoryWriterCompletesWithExactSize)
{
    dynamic_array<uint8_t> output;
    MemoryCacheWriter cacher(output);
    CachedWriter writer;
    writer.InitWrite(cacher);
    for (uint32_t i = 0; i < 75; ++i)
        writer.Write(i);
    EXPECT_EQ(300u, writer.GetPosition());
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(300u, output.size());
    EXPECT_EQ(300u, output.capacity());
    EXPECT_EQ(0, cacher.GetLockCount());
    for (uint32_t i = 0; i < 75; ++i)
    {
        uint32_t value;
        std::memcpy(&value, output.data() + 4 * i, 4);
        ASSERT_EQ(i, value);
    }
}

TEST(CachedWriter, WritingUpToTheBlockEndMovesToTheNextBlock)
{
    dynamic_array<uint8_t> output;
    MemoryCacheWriter cacher(output);
    CachedWriter writer;
    writer.InitWrite(cacher);
    std::vector<uint8_t> block(256, 0x5A);
    writer.Write(block.data(), block.size());
    EXPECT_EQ(256u, writer.GetPosition());
    // The second block is already locked: the array grew to hold it.
    EXPECT_EQ(512u, output.size());

    // Two blocks ahead is refused; the next block is allowed.
    writer.SetPosition(256 * 3 + 4);
    EXPECT_EQ(256u, writer.GetPosition());
    writer.SetPosition(260);
    EXPECT_EQ(260u, writer.GetPosition());
    writer.Align4();
    EXPECT_EQ(260u, writer.GetPosition());
    writer.Write(uint8_t(1));
    writer.Align4();
    EXPECT_EQ(264u, writer.GetPosition());
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(264u, output.size());
}

TEST(CachedWriter, RoundTripAcrossBlocksAndLargeWrites)
{
    const dynamic_array<uint8_t> pattern = PatternBytes(5000);
    for (size_t offset : {0u, 1u, 3u, 255u})
    {
        dynamic_array<uint8_t> output;
        MemoryCacheWriter cacher(output);
        CachedWriter writer;
        writer.InitWrite(cacher);
        for (size_t i = 0; i < offset; ++i)
            writer.Write(uint8_t(0xCC));
        writer.Write(pattern.data(), pattern.size());
        writer.Write(uint64_t(0x1122334455667788ull));
        ASSERT_TRUE(writer.CompleteWriting());
        ASSERT_EQ(offset + pattern.size() + 8, output.size());
        // Room made ahead of the large write is given back at the end.
        EXPECT_EQ(output.size(), output.capacity());
        EXPECT_EQ(0, cacher.GetLockCount());

        MemoryCacheReader reader(output);
        CachedReader input;
        input.InitRead(reader, 0, output.size());
        input.Skip(offset);
        std::vector<uint8_t> back(pattern.size());
        input.Read(back.data(), back.size());
        EXPECT_EQ(0, std::memcmp(back.data(), pattern.data(), back.size())) << offset;
        uint64_t tail = 0;
        input.Read(tail);
        EXPECT_EQ(0x1122334455667788ull, tail);
        EXPECT_EQ(output.size(), input.End());
    }
}

TEST(CachedWriter, BlockWriterFeedsTheBlockReader)
{
    BlockMemoryCacheWriter cacher(kMemTempAlloc);
    CachedWriter writer;
    writer.InitWrite(cacher);
    for (uint32_t i = 0; i < 1000; ++i)
    {
        writer.Write(uint8_t(i));
        writer.Write(uint64_t(i) * 0x0101010101ull);
    }
    ASSERT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(9000u, cacher.GetFileLength());
    EXPECT_EQ(9000u / 256 + 1, cacher.GetBlockCount());
    EXPECT_EQ(0, cacher.GetLockCount());

    MemoryCacherReadBlocks blocks(cacher.GetBlocks(), cacher.GetFileLength(), 256);
    CachedReader reader;
    reader.InitRead(blocks, 0, cacher.GetFileLength());
    for (uint32_t i = 0; i < 1000; ++i)
    {
        uint8_t small = 0;
        uint64_t large = 0;
        reader.Read(small);
        reader.Read(large);
        ASSERT_EQ(uint8_t(i), small);
        ASSERT_EQ(uint64_t(i) * 0x0101010101ull, large);
    }
    EXPECT_EQ(9000u, reader.End());
}

TEST(CacheBackEnds, AddressOfMemoryIsRefusedWhereThereIsNone)
{
    ReportRecorder recorder;
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    EXPECT_EQ(nullptr, writer.GetAddressOfMemory());
    ASSERT_EQ(1u, recorder.GetMessages().size());
    EXPECT_EQ("GetAddressOfMemory called on CacheWriterBase which does not support it", recorder.GetMessages()[0]);
}

namespace
{
// A pattern file on disk for the file back-end, removed afterwards.
class PatternFile
{
public:
    explicit PatternFile(size_t size) : m_Bytes(PatternBytes(size))
    {
        m_Path = "/tmp/velko_cached_reader_" + std::to_string(getpid()) + ".bin";
        EXPECT_TRUE(WriteBytesToFile(m_Bytes.data(), m_Bytes.size(), m_Path.c_str()));
    }
    ~PatternFile() { DeleteFileOrDirectory(m_Path.c_str()); }
    const char* Path() const { return m_Path.c_str(); }
    const dynamic_array<uint8_t>& Bytes() const { return m_Bytes; }

private:
    dynamic_array<uint8_t> m_Bytes;
    std::string m_Path;
};
} // namespace

// The file back-end with the asynchronous read manager and without it.
class FileCacherReadTest : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam())
            CreateAsyncReadManager();
    }
    void TearDown() override
    {
        if (GetParam())
            DestroyAsyncReadManager();
    }
};

TEST_P(FileCacherReadTest, ReadsAheadTheNextBlock)
{
    const size_t kBlock = FileCacherRead::kSerializedFileCacheSize;
    PatternFile file(6 * kBlock + 10);
    FileCacherRead cacher(file.Path(), kBlock);
    EXPECT_EQ(file.Bytes().size(), cacher.GetFileLength());

    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    cacher.LockCacheBlock(3, &begin, &end);
    EXPECT_EQ(2, cacher.GetIssuedBlockReadCount());
    ASSERT_EQ(kBlock, size_t(end - begin));
    EXPECT_EQ(0, std::memcmp(begin, file.Bytes().data() + 3 * kBlock, kBlock));
    cacher.UnlockCacheBlock(3);

    // Block 4 is already there; only block 5 is read ahead.
    cacher.LockCacheBlock(4, &begin, &end);
    EXPECT_EQ(3, cacher.GetIssuedBlockReadCount());
    EXPECT_EQ(0, std::memcmp(begin, file.Bytes().data() + 4 * kBlock, kBlock));
    cacher.UnlockCacheBlock(4);

    // The short last block, and nothing past the end.
    cacher.LockCacheBlock(6, &begin, &end);
    EXPECT_EQ(10, end - begin);
    cacher.UnlockCacheBlock(6);
    cacher.LockCacheBlock(7, &begin, &end);
    EXPECT_EQ(begin, end);
    cacher.UnlockCacheBlock(7);
}

TEST_P(FileCacherReadTest, CachedReaderAcrossFileBlocks)
{
    ReportRecorder recorder;
    const size_t kBlock = FileCacherRead::kSerializedFileCacheSize;
    PatternFile file(5 * kBlock + 123);
    FileCacherRead cacher(file.Path(), kBlock);
    CachedReader reader;
    reader.InitRead(cacher, 0, cacher.GetFileLength());
    for (size_t boundary = kBlock; boundary < cacher.GetFileLength(); boundary += kBlock)
    {
        for (size_t start = boundary - 7; start <= boundary; ++start)
        {
            uint64_t value = 0;
            reader.ReadAt(value, start);
            ASSERT_EQ(PatternValue<uint64_t>(start), value) << start;
        }
    }
    // A long read: part of a block, whole blocks directly, the rest cached.
    std::vector<uint8_t> output(3 * kBlock + 500);
    reader.SetPosition(kBlock - 100);
    reader.Read(output.data(), output.size());
    EXPECT_EQ(0, std::memcmp(output.data(), file.Bytes().data() + kBlock - 100, output.size()));
    EXPECT_TRUE(recorder.GetMessages().empty());

    // Past the end, which is the range's end too: reported for each, with
    // the file's path.
    uint32_t value = 1;
    reader.ReadAt(value, cacher.GetFileLength() - 2);
    EXPECT_EQ(0u, value);
    ASSERT_EQ(2u, recorder.GetMessages().size());
    EXPECT_NE(std::string::npos, recorder.GetMessages()[0].find(std::string("The file '") + cacher.GetPathName() + "' is corrupted!"));
    reader.End();
}

TEST_P(FileCacherReadTest, DirectReadPastTheEndReportsAndZeroFills)
{
    ReportRecorder recorder;
    PatternFile file(1000);
    FileCacherRead cacher(file.Path(), 256);
    uint8_t buffer[64];
    std::memset(buffer, 0xAA, sizeof(buffer));
    cacher.DirectRead(buffer, 980, sizeof(buffer));
    EXPECT_EQ(PatternValue<uint8_t>(980), buffer[0]);
    EXPECT_EQ(0, buffer[20]);
    EXPECT_EQ(0, buffer[63]);
    ASSERT_EQ(1u, recorder.GetMessages().size());
    EXPECT_EQ("m_FileSize - position < size", recorder.GetMessages()[0]);

    FileCacherRead missing("/tmp/velko_no_such_file_for_cacher.bin", 256);
    EXPECT_EQ(0u, missing.GetFileLength());
    CachedReader reader;
    reader.InitRead(missing, 0, 16);
    uint32_t value = 5;
    reader.Read(value);
    EXPECT_EQ(0u, value);
    reader.End();
}

TEST_P(FileCacherReadTest, FileShrunkAfterOpeningReadsAsCorrupted)
{
    ReportRecorder recorder;
    const size_t kBlock = 256;
    PatternFile file(4 * kBlock);
    FileCacherRead cacher(file.Path(), kBlock);
    // The file loses its second half behind the back-end's back.
    ASSERT_TRUE(WriteBytesToFile(file.Bytes().data(), 2 * kBlock, file.Path()));
    CachedReader reader;
    reader.InitRead(cacher, 0, cacher.GetFileLength());
    uint64_t value = 0;
    reader.ReadAt(value, 8);
    EXPECT_EQ(PatternValue<uint64_t>(8), value);
    value = 1;
    reader.ReadAt(value, 3 * kBlock + 8);
    EXPECT_EQ(0u, value);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(1u, recorder.GetMessages().size());
    reader.End();
}

INSTANTIATE_TEST_SUITE_P(FileCacherRead, FileCacherReadTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "AsyncReads" : "SynchronousReads"; });

// With the reader thread, a direct read of whole blocks issues the block
// after it first, so the large read's rest is there when it is locked.
TEST_P(FileCacherReadTest, DirectReadIssuesTheBlockAfterIt)
{
    const size_t kBlock = 256;
    PatternFile file(8 * kBlock + 40);
    FileCacherRead cacher(file.Path(), kBlock);
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    cacher.LockCacheBlock(0, &begin, &end);
    EXPECT_EQ(2, cacher.GetIssuedBlockReadCount());
    // Block 1's read-ahead finished, so its slot is free.
    cacher.LockCacheBlock(1, &begin, &end);
    cacher.UnlockCacheBlock(1);
    EXPECT_EQ(2, cacher.GetIssuedBlockReadCount());

    std::vector<uint8_t> output(3 * kBlock);
    cacher.DirectRead(output.data(), kBlock, output.size());
    EXPECT_EQ(0, std::memcmp(output.data(), file.Bytes().data() + kBlock, output.size()));
    EXPECT_EQ(GetParam() ? 3 : 2, cacher.GetIssuedBlockReadCount());
    cacher.UnlockCacheBlock(0);

    // Block 4 is served from the read issued with the direct read.
    cacher.LockCacheBlock(4, &begin, &end);
    EXPECT_EQ(4, cacher.GetIssuedBlockReadCount());
    ASSERT_EQ(kBlock, size_t(end - begin));
    EXPECT_EQ(0, std::memcmp(begin, file.Bytes().data() + 4 * kBlock, kBlock));
    cacher.UnlockCacheBlock(4);

    // A range reaching the end of the file issues nothing after it.
    std::vector<uint8_t> last(kBlock + 40);
    const int before = cacher.GetIssuedBlockReadCount();
    cacher.DirectRead(last.data(), 7 * kBlock, last.size());
    EXPECT_EQ(0, std::memcmp(last.data(), file.Bytes().data() + 7 * kBlock, last.size()));
    EXPECT_EQ(before, cacher.GetIssuedBlockReadCount());
}
} // namespace CachedReaderTestsFile
