/*
 * Tests the binary writer and reader against hand-built bytes as well as against each other, since
 * a mistake made by both would cancel out in a round trip. The parameterized tests run once per
 * byte order: they write or damage the golden stream, read it through ReadEither into an object
 * full of sentinel values, and check which fields changed and how many errors ReportRecorder
 * caught. The plain tests pin down single rules with small streams: string layout, swapping,
 * vector capacity, typeless data, and arrays that live in a resource image.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Files/FileUtilities.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/ResourceImage.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "tests/Core/Serialize/SerializeTestFixtures.h"
#include "tests/Core/Serialize/StreamTestFixtures.h"
#include "tests/Support/ChildProcess.h"

namespace StreamedBinaryTestsFile
{
using namespace StreamTests;
using SerializeTests::ReportRecorder;

namespace
{
dynamic_array<uint8_t> ToArray(const std::vector<uint8_t>& bytes)
{
    dynamic_array<uint8_t> array;
    array.assign(bytes.begin(), bytes.end());
    return array;
}

std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Succeeds only if no read failed and the reader stopped exactly at the end, so leftover bytes
// count as failure too. kSwap and the kSwapEndianess flag must agree; ReadEither pairs them. The
// cacher is declared before the transfer and so outlives it.
template <bool kSwap, class T> bool ReadWith(T& object, const dynamic_array<uint8_t>& bytes, uint32_t flags)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> transfer(flags, kMemDefault);
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    transfer.TransferRoot(object, nullptr);
    const size_t end = transfer.GetCachedReader().End();
    return !transfer.HasReadError() && end == bytes.size();
}

template <class T> bool ReadEither(bool swapped, T& object, const dynamic_array<uint8_t>& bytes)
{
    return swapped ? ReadWith<true>(object, bytes, kSwapEndianess) : ReadWith<false>(object, bytes, 0);
}

struct Text
{
    std::string m_Text;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Text); }
};

struct StreamedHolder
{
    std::vector<Inner> m_Items;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_Items); }
};

// Pairs a raw block, whose size and bytes are transferred by separate calls, with a labelled array
// of two-byte values.
struct Blob
{
    dynamic_array<uint8_t> m_Data;
    dynamic_array<int16_t> m_Values;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Holds the current size when writing; when reading, the next call replaces it with the
        // stored one.
        uint32_t size = uint32_t(m_Data.size());
        transfer.TransferTypelessSize(size, "m_Data");
        // Must come before data() is taken below, because resizing can move the buffer.
        if constexpr (TransferFunction::IsReading())
            m_Data.resize_uninitialized(size);
        transfer.TransferTypelessData(size, m_Data.data());
        TRANSFER(m_Values);
        transfer.Align();
    }
};

// Overwrites four bytes in place, so later offsets stay valid. The order must match the stream's:
// 5 becomes 00 00 00 05 in big-endian. The caller makes sure that at + 4 lies within the bytes.
void PatchInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value, bool bigEndian)
{
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = raw[bigEndian ? 3 - i : i];
}
} // namespace

class StreamedBinaryByteOrder : public testing::TestWithParam<bool>
{
};

TEST_P(StreamedBinaryByteOrder, WritesTheGoldenBytesAndReadsThemBack)
{
    const bool bigEndian = GetParam();
    AllFields source = MakeAllFields();
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(WriteObjectToBuffer(source, written, bigEndian ? uint32_t(kSwapEndianess) : 0u));
    // Bytes() refers into a temporary GoldenBytes, so the vector has to be copied here and not
    // bound by reference.
    const std::vector<uint8_t> golden = AllFieldsGolden(bigEndian).Bytes();
    EXPECT_EQ(golden, ToVector(written));
    // The writer is expected to leave no spare capacity behind.
    EXPECT_EQ(written.size(), written.capacity());

    // Starting from sentinels, a field the reader skipped would differ from the source.
    AllFields back = MakeSentinelFields();
    EXPECT_TRUE(ReadEither(bigEndian, back, written));
    EXPECT_TRUE(back == source);
}

TEST_P(StreamedBinaryByteOrder, TruncatedDataFailsOnceAndLeavesTheRestAlone)
{
    const bool bigEndian = GetParam();
    const std::vector<uint8_t> golden = AllFieldsGolden(bigEndian).Bytes();
    const size_t inners = AllFieldsGolden(bigEndian).At("m_Inners");
    // Tries each proper prefix, 0 to 155 of the 156 bytes. The last few lack nothing but padding
    // and must fail all the same.
    for (size_t length = 0; length < golden.size(); ++length)
    {
        // A new recorder for each length, so the message counts below belong to a single read.
        ReportRecorder recorder;
        const dynamic_array<uint8_t> bytes = ToArray(std::vector<uint8_t>(golden.begin(), golden.begin() + length));
        AllFields object = MakeSentinelFields();
        EXPECT_FALSE(ReadEither(bigEndian, object, bytes)) << length;
        // One read fails: past the data's end, which is the range's end too,
        // reports twice; a count that cannot fit in what is left, once.
        EXPECT_GE(recorder.GetMessages().size(), 1u) << length;
        EXPECT_LE(recorder.GetMessages().size(), 2u) << length;
        // When two reports arrive they must carry the same text, which shows that they stem from
        // one failure.
        for (const std::string& message : recorder.GetMessages())
            EXPECT_EQ(message, recorder.GetMessages().front()) << length;
        // Up to this length not one byte of the m_Inners count is present, so the vector must be
        // untouched. Beyond it the read may already have changed the vector, and nothing is
        // claimed.
        if (length <= inners)
        {
            EXPECT_TRUE(object.m_Inners == MakeSentinelFields().m_Inners) << length;
        }
        if (length == 0)
        {
            EXPECT_TRUE(object == MakeSentinelFields()) << length;
        }
    }
}

TEST_P(StreamedBinaryByteOrder, HostileCountsAreRefusedBeforeAllocating)
{
    const bool bigEndian = GetParam();
    const GoldenBytes golden = AllFieldsGolden(bigEndian);
    struct Case
    {
        const char* field;
        int32_t count;
    };
    // Covers negative counts, counts that are merely too large for the data, and counts whose byte
    // size outgrows 32-bit arithmetic. For m_Inner.m_Text only 40 bytes follow the length, so 200
    // cannot fit. For m_Shorts, 0x40000001 elements of two bytes make 0x80000002, which is
    // negative as a signed 32-bit size.
    const Case cases[] = {
        {"m_Name", -1},           {"m_Name", 0x7FFFFFFF},   {"m_Name", 1000},         {"m_Shorts", -3},
        {"m_Shorts", 0x40000001}, {"m_Bytes", INT32_MIN},   {"m_Map", 0x10000000},    {"m_Map.hello", -5},
        {"m_Inner.m_Text", 200},  {"m_Floats", 0x3FFFFFFF}, {"m_Inners", 0x7FFFFFFF}, {"m_Inners", -1},
    };
    for (const Case& c : cases)
    {
        ReportRecorder recorder;
        std::vector<uint8_t> bytes = golden.Bytes();
        PatchInt32(bytes, golden.At(c.field), c.count, bigEndian);
        AllFields object = MakeSentinelFields();
        EXPECT_FALSE(ReadEither(bigEndian, object, ToArray(bytes))) << c.field << " " << c.count;
        // Exactly one report: the count itself is refused, with no failed read of the elements
        // after it.
        EXPECT_EQ(1u, recorder.GetMessages().size()) << c.field << " " << c.count;
        const AllFields sentinel = MakeSentinelFields();
        // The refused container and everything after it keep their values.
        EXPECT_TRUE(object.m_Inners == sentinel.m_Inners) << c.field;
        // Wrapped in std::string because == on two const char pointers would compare addresses.
        if (std::string(c.field) == "m_Name")
        {
            EXPECT_EQ(sentinel.m_Name, object.m_Name);
        }
        if (std::string(c.field) == "m_Floats")
        {
            EXPECT_TRUE(object.m_Floats.size() == 1 && object.m_Floats[0] == 3.0f);
        }
    }
}

// The lambda turns the parameter into the test name's suffix, which googletest requires to be
// unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(BothOrders, StreamedBinaryByteOrder, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "BigEndian" : "LittleEndian"; });

TEST(StreamedBinary, StringIsLengthCharactersAndPadding)
{
    Text text;
    text.m_Text = "abc";
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(text, bytes, 0));
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 'a', 'b', 'c', 0};
    EXPECT_EQ(expected, ToVector(bytes));
}

TEST(StreamedBinary, SwappedReaderReversesValues)
{
    // Without swapping, the first four bytes would give 0x05000000 and the last two 0x3412 on a
    // little-endian host.
    const dynamic_array<uint8_t> bytes = ToArray({0, 0, 0, 5, 0x12, 0x34});
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<true> transfer(kSwapEndianess);
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    int32_t value = 0;
    uint16_t small = 0;
    transfer.Transfer(value, "value");
    transfer.Transfer(small, "small");
    EXPECT_EQ(5, value);
    EXPECT_EQ(0x1234, small);
    // 4 + 2 bytes: a two-byte value brings no padding of its own.
    EXPECT_EQ(6u, transfer.GetCachedReader().End());
}

TEST(StreamedBinary, VectorCapacityFollowsTheStoredCount)
{
    StreamedHolder four, sixteen;
    four.m_Items.resize(4);
    sixteen.m_Items.resize(16);
    dynamic_array<uint8_t> fourBytes, sixteenBytes;
    ASSERT_TRUE(WriteObjectToBuffer(four, fourBytes, 0));
    ASSERT_TRUE(WriteObjectToBuffer(sixteen, sixteenBytes, 0));

    // Room for 16 but only 4 elements stored: the read must bring the capacity down to 4 and not
    // just the size.
    StreamedHolder target;
    target.m_Items.reserve(16);
    target.m_Items.resize(10);
    ASSERT_TRUE(ReadObjectFromBuffer(target, fourBytes, 0));
    EXPECT_EQ(4u, target.m_Items.size());
    EXPECT_EQ(4u, target.m_Items.capacity());

    target.m_Items.reserve(16);
    target.m_Items.resize(10);
    // Taken after reserve and resize, either of which may move the elements. The 16 stored items
    // fit the reserved room, so the read must keep this buffer.
    const Inner* storage = target.m_Items.data();
    ASSERT_TRUE(ReadObjectFromBuffer(target, sixteenBytes, 0));
    EXPECT_EQ(16u, target.m_Items.size());
    EXPECT_EQ(storage, target.m_Items.data());
}

TEST(StreamedBinary, TypelessDataAndDynamicArrayLabel)
{
    Blob empty;
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(empty, bytes, 0));
    // A size of 0 writes and reads no data and no padding.
    EXPECT_EQ(8u, bytes.size());

    Blob source;
    source.m_Data = {1, 2, 3, 4, 5};
    source.m_Values = {-1, 2, -3};
    ASSERT_TRUE(WriteObjectToBuffer(source, bytes, kSwapEndianess));
    // Size 4, data 5 + 3 padding, count 4, values 6 + 2 padding. A total of 24 also shows that the
    // 8 bytes of the earlier write were replaced, not appended to.
    EXPECT_EQ(4u + 8u + 4u + 8u, bytes.size());
    Blob back;
    EXPECT_TRUE(ReadWith<true>(back, bytes, kSwapEndianess));
    EXPECT_TRUE(std::equal(back.m_Data.begin(), back.m_Data.end(), source.m_Data.begin()) && back.m_Data.size() == 5);
    ASSERT_EQ(3u, back.m_Values.size());
    EXPECT_EQ(-3, back.m_Values[2]);
    EXPECT_EQ(3u, back.m_Values.capacity());
}

TEST(StreamedBinary, ArrayFromAnActiveResourceImage)
{
    // Removed with its folder however the test ends.
    const ScratchFolder scratch;
    const std::string path = (scratch.Path() / "velko_streams_resource_image.bin").string();
    std::vector<uint32_t> image = {10, 20, 30, 40, 50};
    ASSERT_TRUE(WriteBytesToFile(image.data(), image.size() * 4, path.c_str()));
    ResourceImage resource(path.c_str(), false);
    ASSERT_EQ(20u, resource.GetSize());

    // Count 3 at byte offset 4: the elements 20, 30, 40.
    const dynamic_array<uint8_t> bytes = ToArray({3, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0});
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<false> transfer;
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    ResourceImageGroup group;
    group.resourceImages[0] = &resource;
    // The group has to be in place before one of its slots can be made active.
    transfer.GetCachedReader().SetResourceImage(group);
    transfer.GetCachedReader().SetActiveResourceImage(0);
    dynamic_array<uint32_t> values;
    int32_t after = 0;
    transfer.Transfer(values, "values");
    transfer.Transfer(after, "after");
    ASSERT_EQ(3u, values.size());
    // The array points at elements it does not own, so the resource image must outlive it; being
    // declared earlier, it does.
    EXPECT_FALSE(values.owns_data());
    EXPECT_EQ(30u, values[1]);
    // The stream holds only the count and offset of the array, so the next value is read from byte
    // 8.
    EXPECT_EQ(7, after);
    // Activation lasts for one array: reading it clears the active image, and a further array
    // would need SetActiveResourceImage again.
    EXPECT_EQ(nullptr, transfer.GetCachedReader().GetActiveResourceImage());
    transfer.GetCachedReader().End();
    DeleteFileOrDirectory(path.c_str());
}
} // namespace StreamedBinaryTestsFile
