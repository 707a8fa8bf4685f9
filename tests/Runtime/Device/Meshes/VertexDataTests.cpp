/*
 * Pins the layout, resizing, conversion and byte order of vertex data with exact offsets, sizes
 * and bytes. The layout table feeds one parameterised test that resizes an empty object and
 * compares each channel and stream record with hand-worked numbers. The conversion tests share a
 * helper that lays two single-channel views over plain vectors and copies from one to the other.
 * Many expected numbers follow from the default channel formats, so changing a default size shifts
 * them together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Device/Meshes/VertexData.h"
#include "tests/Support/ShellTestSupport.h"

namespace
{
// The first fields are what Resize is given, the rest what it must produce. The per-channel arrays
// are indexed by channel number, so absent channels need entries too.
struct LayoutCase
{
    const char* name;
    uint32_t mask;
    StreamMasks streams;
    uint32_t vertexCount;
    int offsets[kVertexChannelCount]; // -1: absent
    uint8_t streamOf[kVertexChannelCount];
    uint32_t streamOffsets[kMaxVertexStreams];
    uint8_t strides[kMaxVertexStreams];
    uint32_t dataSize;
};

const uint32_t kPNCT = kMaskPosition | kMaskNormal | kMaskColor | kMaskTexCoord0;

// Position and normal take 12 bytes each, colour 4 and the first texture coordinate 8, 36 in all.
// A second stream starts at the next multiple of 16: 3 vertices of 24 bytes end at 72, so it
// starts at 80, while 10 end at 240 and need no gap. Nothing is added after the last stream: 80 +
// 3 * 12 = 116. In the last row channel 7, the 16-byte tangent, shares stream 0 with the position,
// and channel 4 goes alone into stream 1.
const LayoutCase kLayoutCases[] = {
    {"single stream", kPNCT, kSingleStreamMasks, 10, {0, 12, 24, 28, -1, -1, -1, -1}, {}, {0, 0, 0, 0}, {36, 0, 0, 0}, 360},
    {"split streams", kPNCT, kSplitStreamMasks, 10, {0, 12, 0, 4, -1, -1, -1, -1}, {0, 0, 1, 1}, {0, 240, 0, 0}, {24, 12, 0, 0}, 360},
    {"split, second stream aligned",
     kPNCT,
     kSplitStreamMasks,
     3,
     {0, 12, 0, 4, -1, -1, -1, -1},
     {0, 0, 1, 1},
     {0, 80, 0, 0},
     {24, 12, 0, 0},
     116},
    {"empty first stream takes no space",
     kMaskColor | kMaskTexCoord0,
     kSplitStreamMasks,
     5,
     {-1, -1, 0, 4, -1, -1, -1, -1},
     {0, 0, 1, 1},
     {0, 0, 0, 0},
     {0, 12, 0, 0},
     60},
    {"all eight channels", kMaskAllChannels, kSingleStreamMasks, 2, {0, 12, 24, 28, 36, 44, 52, 60}, {}, {0, 0, 0, 0}, {76, 0, 0, 0}, 152},
    {"position and tangent split",
     kMaskPosition | kMaskTangent | kMaskTexCoord1,
     kSplitStreamMasks,
     1,
     {0, -1, -1, -1, 0, -1, -1, 12},
     {0, 0, 0, 0, 1, 0, 0, 0},
     {0, 32, 0, 0},
     {28, 8, 0, 0},
     40},
};

class VertexLayoutTable : public testing::TestWithParam<LayoutCase>
{
};
} // namespace

TEST_P(VertexLayoutTable, OffsetsStridesAndSize)
{
    const LayoutCase& c = GetParam();
    VertexData data;
    // The second argument names channels to add and the third those to remove; on a new object the
    // added mask becomes the whole mask.
    data.Resize(c.vertexCount, c.mask, 0, c.streams, kDefaultChannelFormats);
    EXPECT_EQ(data.GetChannelMask(), c.mask);
    EXPECT_EQ(data.GetDataSize(), c.dataSize);
    // Stops here on null, because a null address would pass the alignment check at the end.
    ASSERT_NE(data.GetDataPtr(), nullptr);
    for (int ch = 0; ch < kVertexChannelCount; ++ch)
    {
        const ChannelInfo& info = data.GetChannel(ch);
        if (c.offsets[ch] < 0)
        {
            EXPECT_EQ(info.dimension, 0) << ch;
            EXPECT_EQ(info.offset, 0) << ch;
            continue;
        }
        EXPECT_EQ(info.offset, c.offsets[ch]) << ch;
        EXPECT_EQ(info.stream, c.streamOf[ch]) << ch;
        EXPECT_EQ(info.format, kDefaultChannelFormats.Format(ch)) << ch;
        EXPECT_EQ(info.dimension, kDefaultChannelFormats.Dimension(ch)) << ch;
    }
    uint64_t total = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        EXPECT_EQ(data.GetStream(s).offset, c.streamOffsets[s]) << s;
        EXPECT_EQ(data.GetStream(s).stride, c.strides[s]) << s;
        total += c.strides[s];
    }
    EXPECT_EQ(data.GetTotalStride(), total);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32, 0u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, VertexLayoutTable, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info)
                         {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must differ within the suite. "split, second stream
                             // aligned" becomes split__second_stream_aligned.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(VertexData, ResizeKeepsContentsAndRemovesChannels)
{
    VertexData data;
    data.Resize(3, kMaskPosition | kMaskColor, 0, kSingleStreamMasks, kDefaultChannelFormats);
    StrideIterator pos = data.GetChannelIterator(kVertexChannelPosition);
    for (uint32_t v = 0; v < 3; ++v)
    {
        float* p = &pos.At<float>(v);
        p[0] = float(v);
        p[1] = float(v) * 2;
        p[2] = float(v) * 3;
    }
    data.FillDefaultValues(0, 3, kMaskColor);
    // Grow with a new normal channel: positions and colours survive.
    data.Resize(5, kMaskNormal, 0, kSingleStreamMasks, kDefaultChannelFormats);
    EXPECT_EQ(data.GetChannelMask(), kMaskPosition | kMaskNormal | kMaskColor);
    // The iterator is taken again because the new normal channel changes the stride from 16 to 28
    // bytes; stepping by the old stride would land inside other channels.
    pos = data.GetChannelIterator(kVertexChannelPosition);
    EXPECT_EQ((&pos.At<float>(2))[2], 6.0f);
    const StrideIterator color = data.GetChannelIterator(kVertexChannelColor);
    EXPECT_EQ(color.At<uint32_t>(1), 0xFFFFFFFFu);
    // Removing: the record is zeroed, the kept channel keeps its format.
    data.Resize(5, 0, kMaskColor, kSingleStreamMasks, kDefaultChannelFormats);
    EXPECT_EQ(data.GetChannelMask(), kMaskPosition | kMaskNormal);
    EXPECT_EQ(data.GetChannel(kVertexChannelColor).dimension, 0);
    EXPECT_EQ(data.GetDataSize(), 5u * 24u);
    // With zero vertices the object reports a null pointer and size 0, even though this call
    // removes no channel.
    data.Resize(0, 0, 0, kSingleStreamMasks, kDefaultChannelFormats);
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetDataSize(), 0u);
}

namespace
{
// Converts `count` components of one channel between two single-channel views.
template <class From, class To>
std::vector<To> ConvertChannel(const std::vector<From>& source, uint8_t fromFormat, uint8_t toFormat, int fromDim, int toDim)
{
    const uint32_t n = uint32_t(source.size() / fromDim);
    std::vector<From> in = source;
    // The fill value shows which components a conversion did not write.
    std::vector<To> out(size_t(n) * toDim, To(0x5A));
    VertexData from, to;
    // Both views work on the vectors' memory, so the vectors must outlive the copy, and the result
    // is read straight from out.
    from.InitSingleChannel(in.data(), n, kVertexChannelTexCoord0, fromFormat, uint8_t(fromDim));
    to.InitSingleChannel(out.data(), n, kVertexChannelTexCoord0, toFormat, uint8_t(toDim));
    CopyVertexChannels(n, kMaskTexCoord0, from, to);
    return out;
}
} // namespace

TEST(VertexData, HalfToFloatIsExact)
{
    // In order: 1, -2, the smallest subnormal half (2^-24), infinity, negative zero, and the half
    // nearest one third, (1 + 341/1024) / 4.
    const std::vector<uint16_t> halves = {0x3C00, 0xC000, 0x0001, 0x7C00, 0x8000, 0x3555};
    const std::vector<float> out = ConvertChannel<uint16_t, float>(halves, kChannelFormatFloat16Bits, kChannelFormatFloat32, 1, 1);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -2.0f);
    EXPECT_EQ(out[2], std::ldexp(1.0f, -24));
    EXPECT_EQ(out[3], std::numeric_limits<float>::infinity());
    EXPECT_EQ(out[4], 0.0f);
    // Negative zero compares equal to 0.0f, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(out[4]));
    EXPECT_NEAR(out[5], 0.33325195f, 1e-7f);
}

TEST(VertexData, FloatToNormalizedBytesClampAndRound)
{
    const std::vector<float> values = {-0.5f, 0.5f, 1.5f, 0.0f};
    const std::vector<uint8_t> unorm = ConvertChannel<float, uint8_t>(values, kChannelFormatFloat32, kChannelFormatUNorm8, 4, 4);
    // 0.5 * 255 = 127.5 rounds up to 128; -0.5 and 1.5 clamp to the ends.
    EXPECT_EQ(unorm, (std::vector<uint8_t>{0, 128, 255, 0}));
    const std::vector<float> signedValues = {-1.0f, -2.0f, 0.5f, 2.0f};
    const std::vector<uint8_t> snorm = ConvertChannel<float, uint8_t>(signedValues, kChannelFormatFloat32, kChannelFormatSNorm8, 4, 4);
    // The signed scale is 127 on both sides, so -2 clamps to -127 instead of reaching -128; 0.5 *
    // 127 = 63.5 rounds to 64.
    EXPECT_EQ(int8_t(snorm[0]), -127);
    EXPECT_EQ(int8_t(snorm[1]), -127);
    EXPECT_EQ(int8_t(snorm[2]), 64);
    EXPECT_EQ(int8_t(snorm[3]), 127);
    const std::vector<uint8_t> bytes = {0, 255, 51, 128};
    const std::vector<float> back = ConvertChannel<uint8_t, float>(bytes, kChannelFormatUNorm8, kChannelFormatFloat32, 4, 4);
    EXPECT_FLOAT_EQ(back[1], 1.0f);
    EXPECT_FLOAT_EQ(back[2], 0.2f);
}

TEST(VertexData, DimensionsWidenWithZerosAndNarrowByCutting)
{
    const std::vector<float> two = {1, 2, 3, 4};
    EXPECT_EQ((ConvertChannel<float, float>(two, kChannelFormatFloat32, kChannelFormatFloat32, 2, 4)),
              (std::vector<float>{1, 2, 0, 0, 3, 4, 0, 0}));
    const std::vector<float> four = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ((ConvertChannel<float, float>(four, kChannelFormatFloat32, kChannelFormatFloat32, 4, 2)), (std::vector<float>{1, 2, 5, 6}));
}

TEST(VertexData, UnsupportedConversionLeavesTheDestination)
{
    // The recorder has to exist before the conversion so that it catches the report.
    ReportRecorder recorder;
    const std::vector<uint16_t> halves = {0x3C00, 0x3C00};
    const std::vector<uint8_t> out = ConvertChannel<uint16_t, uint8_t>(halves, kChannelFormatFloat16Bits, kChannelFormatUNorm8, 2, 2);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x5A, 0x5A}));
    EXPECT_EQ(recorder.GetMessages(), (std::vector<std::string>{"Unsupported conversion of vertex formats"}));
}

TEST(VertexData, ByteSwapTouchesFloatsOnly)
{
    VertexData data;
    ChannelFormats formats = kDefaultChannelFormats;
    // Two halves take 4 bytes, so the vertex is 12 + 4 + 4 = 20 bytes, with colour at 12 and the
    // halves at 16.
    formats.Set(kVertexChannelTexCoord0, kChannelFormatFloat16Bits, 2);
    data.Resize(1, kMaskPosition | kMaskColor | kMaskTexCoord0, 0, kSingleStreamMasks, formats);
    uint8_t* bytes = data.GetDataPtr();
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        bytes[i] = uint8_t(i);
    data.SwapByteOrder();
    // Floats reverse in groups of 4 and halves in groups of 2; colour bytes 12 to 15 stay. The
    // pointer was taken before the swap, so the swap must work in place.
    const uint8_t expected[] = {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 12, 13, 14, 15, 17, 16, 19, 18};
    ASSERT_EQ(data.GetDataSize(), sizeof(expected));
    EXPECT_EQ(memcmp(bytes, expected, sizeof(expected)), 0);
}

TEST(VertexData, StrideHelpersFollowChannelOrder)
{
    int offsets[kVertexChannelCount] = {};
    EXPECT_EQ(CalculateVertexStride(kMaskPosition | kMaskColor | kMaskTangent, kDefaultChannelFormats, offsets), 32);
    EXPECT_EQ(offsets[kVertexChannelColor], 12);
    EXPECT_EQ(offsets[kVertexChannelTangent], 16);
    ChannelInfo channels[kVertexChannelCount] = {};
    ChannelFormats halfUV = kDefaultChannelFormats;
    halfUV.Set(kVertexChannelTexCoord0, kChannelFormatFloat16Bits, 2);
    // The first mask picks the channels that take the override formats; the others use the
    // defaults. Half coordinates take 4 bytes instead of 8, so the stride is 12 + 4 = 16.
    EXPECT_EQ(FillChannelInfosWithOverrides(kMaskTexCoord0, halfUV, kMaskPosition | kMaskTexCoord0, kDefaultChannelFormats, channels), 16);
    EXPECT_EQ(channels[kVertexChannelTexCoord0].format, kChannelFormatFloat16Bits);
    EXPECT_EQ(channels[kVertexChannelTexCoord0].offset, 12);
}
