/*
 * Lays out, allocates, copies and converts interleaved vertex channels held in one memory block.
 * ComputeLayout turns channel and stream masks into offsets, strides and a data size without
 * touching the data; Resize and CopyWithChannels call it first, then obtain a block and move the
 * old contents over. CopyChannels does that moving between two layouts, copying equal formats and
 * converting others component by component. The ownership flag decides whether a block is freed
 * here or left to the caller who supplied it. Newly added channels or vertices hold no defined
 * values until something such as FillDefaultValues writes them.
 */
#include "Runtime/Device/Meshes/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Math/Color.h"

// Pairs are format and dimension in channel order. With all eight channels, one vertex takes 12 +
// 12 + 4 + 4 * 8 + 16 = 76 bytes.
const ChannelFormats kDefaultChannelFormats = {{{0, 3}, {0, 3}, {2, 4}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 4}}};
const StreamMasks kSingleStreamMasks = {{0xFF, 0, 0, 0}};
// Position, normal and tangent (bits 0, 1 and 7) go to stream 0, color and the four texture
// coordinates (bits 2 to 6) to stream 1. In the default formats the strides are 40 and 36 bytes.
const StreamMasks kSplitStreamMasks = {{0x83, 0x7C, 0, 0}};

namespace
{
// Bytes per component, indexed by ChannelFormat, so the order must follow that enum.
const int kChannelFormatSizes[kChannelFormatCount] = {4, 2, 1, 1, 4};
// Spare bytes past the data size; never addressed by a channel.
const size_t kVertexBlockPadding = 16;
const size_t kVertexBlockAlignment = 32;

uint8_t* AllocateVertexBlock(uint32_t dataSize)
{
    return static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(kMemVertexData, dataSize + kVertexBlockPadding, kVertexBlockAlignment));
}

float UNorm8ToFloat(uint8_t v)
{
    return float(v) / 255.0f;
}

uint8_t FloatToUNorm8(float v)
{
    return ColorRGBA32::UnitToByte(v);
}

// Maps [-1, 1] to [-127, 127], clamping first, so -128 is not produced for ordinary numbers.
int8_t FloatToSNorm8(float v)
{
    if (v < -1.0f)
        v = -1.0f;
    if (v > 1.0f)
        return 127;
    float t = v * 127.0f + 0.5f;
    // The cast truncates toward zero, so negative values are first moved down by almost one to
    // round to nearest. For v = -0.1, t is -12.2, becomes about -13.2 and yields -13; without this
    // step it would yield -12.
    if (t < 0.0f)
        t += -0.99999994f;
    return int8_t(int(t));
}

// Converts one component, either from a smaller format to Float32 or from Float32 to an 8-bit
// normalized format. Returns false, with dest untouched, for other pairs. Float32 to Float32 is
// among those, because CopyChannels copies equal formats before it gets here.
bool ConvertComponent(uint8_t sourceFormat, uint8_t destFormat, const uint8_t* source, uint8_t* dest)
{
    if (destFormat == kChannelFormatFloat32)
    {
        float value;
        switch (sourceFormat)
        {
        case kChannelFormatFloat16Bits:
        {
            uint16_t half;
            // Components are read and written through memcpy since a channel offset or stride need
            // not be aligned for the component type.
            memcpy(&half, source, 2);
            value = HalfBitsToFloat(half);
            break;
        }
        case kChannelFormatUNorm8:
            value = UNorm8ToFloat(*source);
            break;
        case kChannelFormatSNorm8:
            // The factor is about 1/127, so 127 reads as 1.0 and -127 as -1.0, while -128 lands
            // slightly below -1.
            value = float(int8_t(*source)) * 0.007874016f;
            break;
        default:
            return false;
        }
        memcpy(dest, &value, 4);
        return true;
    }
    if (sourceFormat != kChannelFormatFloat32)
        return false;
    float value;
    memcpy(&value, source, 4);
    if (destFormat == kChannelFormatUNorm8)
    {
        *dest = FloatToUNorm8(value);
        return true;
    }
    if (destFormat == kChannelFormatSNorm8)
    {
        *dest = uint8_t(FloatToSNorm8(value));
        return true;
    }
    return false;
}

// Asks ConvertComponent itself by converting a zero component into a scratch buffer, so the list
// of supported pairs exists in one place. Four bytes hold the largest component.
bool IsSupportedConversion(uint8_t sourceFormat, uint8_t destFormat)
{
    uint8_t scratch[4] = {};
    uint8_t out[4];
    return ConvertComponent(sourceFormat, destFormat, scratch, out);
}
} // namespace

// An out-of-range format has size 0 and so adds nothing to a stride.
int GetChannelFormatSize(int format)
{
    return format >= 0 && format < kChannelFormatCount ? kChannelFormatSizes[format] : 0;
}

// Expands the 1-5-10 bit layout of a half to the 1-8-23 layout of a float; each half value has an
// exact float equivalent.
float HalfBitsToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000) << 16;
    const uint32_t exponent = (half >> 10) & 0x1F;
    const uint32_t mantissa = half & 0x3FF;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // Subnormal halves have no implicit leading one: their value is mantissa * 2^-24. As a
            // float that is a normal number, so ldexp finds the new exponent. Half 0x0001 gives
            // 2^-24.
            float value = std::ldexp(float(mantissa), -24);
            memcpy(&bits, &value, 4);
            bits |= sign;
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    float result;
    memcpy(&result, &bits, 4);
    return result;
}

// Drops the block but keeps the layout, vertex count and data size, which is what lets
// AllocateBlock call this and then allocate from m_DataSize.
void VertexData::Deallocate()
{
    if (m_Data != nullptr && m_OwnsData)
        VELKO_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
    // Resets ownership after a borrowed block, so that a block allocated next will be freed.
    m_OwnsData = true;
}

void VertexData::AllocateBlock()
{
    Deallocate();
    m_Data = AllocateVertexBlock(m_DataSize);
}

// The ownership flag travels with the pointer; otherwise borrowed memory could be freed or an
// owned block leaked.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_TotalStride, other.m_TotalStride);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_OwnsData, other.m_OwnsData);
}

ChannelFormats VertexData::GetChannelFormats() const
{
    ChannelFormats formats;
    for (int c = 0; c < kVertexChannelCount; ++c)
        formats.Set(c, m_Channels[c].format, m_Channels[c].dimension);
    return formats;
}

StreamMasks VertexData::GetStreamMasks() const
{
    StreamMasks masks;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        masks.masks[s] = m_Streams[s].channelMask;
    return masks;
}

StrideIterator VertexData::GetChannelIterator(int channel) const
{
    StrideIterator it;
    const ChannelInfo& info = m_Channels[channel];
    if (m_Data == nullptr || info.dimension == 0)
    {
        it.stride = 1;
        return it;
    }
    const VertexStream& stream = m_Streams[info.stream];
    it.pointer = m_Data + stream.offset + info.offset;
    it.stride = stream.stride;
    return it;
}

// Recomputes channel records, streams and sizes in place, leaving m_Data as it was. Until the
// caller replaces or rearranges the block, the records no longer describe its contents, so callers
// that need the old layout must save it first.
void VertexData::ComputeLayout(uint32_t vertexCount, uint32_t newChannels, uint32_t removedChannels, const StreamMasks& streams,
                               const ChannelFormats& formats)
{
    // Must be read before m_CurrentChannels is cleared. A channel in both the new and the removed
    // mask stays.
    const uint32_t keep = (m_CurrentChannels & ~removedChannels) | newChannels;
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_TotalStride = 0;
    uint32_t runningOffset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        VertexStream& stream = m_Streams[s];
        stream = VertexStream();
        // A kept channel that no stream mask names drops out of the layout.
        const uint32_t mask = keep & streams.masks[s];
        stream.channelMask = mask;
        if (mask == 0)
            continue;
        m_CurrentChannels |= mask;
        uint32_t stride = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            ChannelInfo& info = m_Channels[c];
            info.stream = uint8_t(s);
            info.offset = uint8_t(stride);
            // Channels that are only kept retain their format and dimension; the formats argument
            // applies to new ones.
            if (newChannels & (1u << c))
            {
                info.format = formats.Format(c);
                info.dimension = formats.Dimension(c);
            }
            stride += uint32_t(info.dimension) * GetChannelFormatSize(info.format);
        }
        stream.stride = uint8_t(stride);
        // Each stream in use starts at a multiple of 16. With 3 vertices and strides 40 and 36,
        // stream 0 ends at 120, stream 1 starts at 128 and the data size is 236.
        runningOffset = (runningOffset + 15) & ~15u;
        stream.offset = runningOffset;
        m_TotalStride += stride;
        runningOffset += vertexCount * stride;
    }
    // HasChannel and GetChannelIterator test the dimension, not the mask, so a stale record would
    // make a removed channel look present.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    m_DataSize = runningOffset;
}

// Changes the vertex count and layout while preserving the vertices and channels that both layouts
// share. Added channels and vertices are not initialized here.
void VertexData::Resize(uint32_t vertexCount, uint32_t newChannels, uint32_t removedChannels, const StreamMasks& streams,
                        const ChannelFormats& formats)
{
    // ComputeLayout overwrites the records, yet the old ones are still needed to compare layouts
    // and to read the old block.
    ChannelInfo oldChannels[kVertexChannelCount];
    VertexStream oldStreams[kMaxVertexStreams];
    memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    uint8_t* oldData = m_Data;
    const bool ownedOld = m_OwnsData;

    ComputeLayout(vertexCount, newChannels, removedChannels, streams, formats);

    if (vertexCount == 0)
    {
        // m_Data still points to the old block here, so this releases it if owned.
        Deallocate();
        return;
    }
    // Stream offsets take part in the comparison. A single stream always starts at 0, so a changed
    // vertex count can still match; with two streams the second usually moves, which forces the
    // channel copy below.
    const bool sameLayout =
        memcmp(oldChannels, m_Channels, sizeof(oldChannels)) == 0 && memcmp(oldStreams, m_Streams, sizeof(oldStreams)) == 0;
    if (oldData != nullptr && ownedOld && sameLayout)
    {
        m_Data =
            static_cast<uint8_t*>(VELKO_REALLOC_ALIGNED(kMemVertexData, oldData, m_DataSize + kVertexBlockPadding, kVertexBlockAlignment));
        return;
    }
    // Deallocate is not called first because the old block is the source of the copy.
    m_Data = AllocateVertexBlock(m_DataSize);
    m_OwnsData = true;
    if (oldData != nullptr)
    {
        // Limited to vertices and channels present on both sides. The old block is released after
        // this, and borrowed memory stays with its owner.
        CopyChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldStreams, oldChannels, oldData, m_Streams, m_Channels,
                     m_Data);
        if (ownedOld)
            VELKO_FREE(kMemVertexData, oldData);
    }
}

// The source must be another record, as this one releases its block first.
void VertexData::CopyWithChannels(const VertexData& source, uint32_t channelMask)
{
    Deallocate();
    for (ChannelInfo& channel : m_Channels)
        channel = ChannelInfo();
    // With no current channels, the layout treats the requested ones as new and takes their
    // formats from the source. Channels the source lacks are masked out.
    m_CurrentChannels = 0;
    ComputeLayout(source.m_VertexCount, channelMask & source.m_CurrentChannels, 0, source.GetStreamMasks(), source.GetChannelFormats());
    m_Data = AllocateVertexBlock(m_DataSize);
    // A source with a layout but no data leaves a block whose contents are not set.
    if (source.m_Data == nullptr)
        return;
    if (m_DataSize == source.m_DataSize)
        memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyChannels(m_VertexCount, m_CurrentChannels, source.m_Streams, source.m_Channels, source.m_Data, m_Streams, m_Channels, m_Data);
}

// Writes the range clipped to the vertex count, skipping absent channels. Unfilled vertices keep
// their bytes.
void VertexData::FillDefaultValues(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    if (m_Data == nullptr)
        return;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0 || m_Channels[c].dimension == 0)
            continue;
        const StrideIterator it = GetChannelIterator(c);
        const size_t bytes = size_t(m_Channels[c].dimension) * GetChannelFormatSize(m_Channels[c].format);
        // For a UNorm8 color, bytes of 0xFF read back as 1.0 in each component. Zero bytes read as
        // 0 in the float and normalized formats.
        const int value = c == kVertexChannelColor ? 0xFF : 0;
        for (uint32_t v = firstVertex; v < firstVertex + count && v < m_VertexCount; ++v)
            memset(it.pointer + size_t(v) * it.stride, value, bytes);
    }
}

// Reverses the bytes of each Float32 and Float16 component in place; components of other formats
// keep their bytes. A second call restores the data.
void VertexData::SwapByteOrder()
{
    if (m_Data == nullptr)
        return;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const VertexStream& stream = m_Streams[s];
        if (stream.stride == 0)
            continue;
        for (uint32_t v = 0; v < m_VertexCount; ++v)
        {
            uint8_t* vertex = m_Data + stream.offset + size_t(v) * stream.stride;
            for (int c = 0; c < kVertexChannelCount; ++c)
            {
                const ChannelInfo& info = m_Channels[c];
                if ((stream.channelMask & (1u << c)) == 0 || info.dimension == 0)
                    continue;
                const int size = GetChannelFormatSize(info.format);
                if (info.format != kChannelFormatFloat32 && info.format != kChannelFormatFloat16Bits)
                    continue;
                uint8_t* component = vertex + info.offset;
                for (int k = 0; k < info.dimension; ++k, component += size)
                    std::reverse(component, component + size);
            }
        }
    }
}

void VertexData::InitSingleChannel(void* memory, uint32_t vertexCount, int channel, uint8_t format, uint8_t dimension)
{
    const uint32_t stride = uint32_t(GetChannelFormatSize(format)) * dimension;
    // Must precede the assignments below: it frees an owned block and sets m_OwnsData back to
    // true, which the view then turns off.
    Deallocate();
    m_Data = static_cast<uint8_t*>(memory);
    m_OwnsData = false;
    m_VertexCount = vertexCount;
    m_TotalStride = stride;
    m_DataSize = vertexCount * stride;
    m_CurrentChannels = 1u << channel;
    m_Streams[0].channelMask = m_CurrentChannels;
    m_Streams[0].offset = 0;
    m_Streams[0].stride = uint8_t(stride);
    m_Channels[channel] = ChannelInfo{0, 0, format, dimension};
}

namespace
{
// The size is a compile-time constant, so the per-element memcpy can become a few plain moves.
// When both sides are tightly packed, the whole range is one copy.
template <size_t kBytes> void CopyStridedFixed(uint8_t* dest, size_t destStride, const uint8_t* source, size_t sourceStride, uint32_t count)
{
    if (destStride == kBytes && sourceStride == kBytes)
    {
        memcpy(dest, source, size_t(count) * kBytes);
        return;
    }
    for (uint32_t v = 0; v < count; ++v, source += sourceStride, dest += destStride)
        memcpy(dest, source, kBytes);
}
} // namespace

void CopyStridedElements(uint8_t* dest, size_t destStride, const uint8_t* source, size_t sourceStride, size_t bytes, uint32_t count)
{
    switch (bytes)
    {
    // Reached when the two channels have no common components.
    case 0:
        return;
    case 4:
        return CopyStridedFixed<4>(dest, destStride, source, sourceStride, count);
    case 8:
        return CopyStridedFixed<8>(dest, destStride, source, sourceStride, count);
    case 12:
        return CopyStridedFixed<12>(dest, destStride, source, sourceStride, count);
    case 16:
        return CopyStridedFixed<16>(dest, destStride, source, sourceStride, count);
    default:
        for (uint32_t v = 0; v < count; ++v, source += sourceStride, dest += destStride)
            memcpy(dest, source, bytes);
    }
}

// Both layouts must describe their blocks, and vertexCount must fit in each, since neither is
// checked here. The blocks must not overlap.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexStream* sourceStreams, const ChannelInfo* sourceChannels,
                  const uint8_t* sourceData, const VertexStream* destStreams, const ChannelInfo* destChannels, uint8_t* destData)
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& from = sourceChannels[c];
        const ChannelInfo& to = destChannels[c];
        const uint32_t sourceStride = sourceStreams[from.stream].stride;
        const uint32_t destStride = destStreams[to.stream].stride;
        const uint8_t* source = sourceData + sourceStreams[from.stream].offset + from.offset;
        uint8_t* dest = destData + destStreams[to.stream].offset + to.offset;
        // Extra source components are dropped and missing ones become zero. Two floats copied to a
        // four-float channel give 8 copied bytes and 8 zero bytes per vertex.
        const int common = std::min(from.dimension, to.dimension);
        const int destSize = GetChannelFormatSize(to.format);
        const size_t tailBytes = size_t(to.dimension - common) * destSize;
        if (from.format == to.format)
        {
            const size_t bytes = size_t(common) * destSize;
            CopyStridedElements(dest, destStride, source, sourceStride, bytes, vertexCount);
            // dest still points to the first vertex, as CopyStridedElements advanced its own copy
            // of the pointer.
            if (tailBytes != 0)
                for (uint32_t v = 0; v < vertexCount; ++v, dest += destStride)
                    memset(dest + bytes, 0, tailBytes);
            continue;
        }
        // Tested once per channel, so an unsupported pair logs one message, not one per vertex,
        // and leaves that destination channel unchanged. Float32 to Float16 is such a pair.
        if (!IsSupportedConversion(from.format, to.format))
        {
            ErrorString("Unsupported conversion of vertex formats");
            continue;
        }
        const int sourceSize = GetChannelFormatSize(from.format);
        for (uint32_t v = 0; v < vertexCount; ++v, source += sourceStride, dest += destStride)
        {
            for (int k = 0; k < common; ++k)
                ConvertComponent(from.format, to.format, source + k * sourceSize, dest + k * destSize);
            memset(dest + size_t(common) * destSize, 0, tailBytes);
        }
    }
}

void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination)
{
    if (source.GetDataPtr() == nullptr || destination.GetDataPtr() == nullptr)
        return;
    CopyChannels(vertexCount, channelMask, source.GetStreams(), source.GetChannels(), source.GetDataPtr(), destination.GetStreams(),
                 destination.GetChannels(), destination.GetDataPtr());
}

// Offsets are written for masked channels alone; other entries keep their values. In the default
// formats, position, color and the first texture coordinate sit at 0, 12 and 16, with a stride of
// 24.
int CalculateVertexStride(uint32_t channelMask, const ChannelFormats& formats, int* offsets)
{
    int sum = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        if (offsets != nullptr)
            offsets[c] = sum;
        sum += GetChannelFormatSize(formats.Format(c)) * formats.Dimension(c);
    }
    return sum;
}

// Packs the union of both masks into stream 0, in channel order, and returns the stride. Records
// of channels in neither mask are left alone.
int FillChannelInfosWithOverrides(uint32_t maskA, const ChannelFormats& formatsA, uint32_t maskB, const ChannelFormats& formatsB,
                                  ChannelInfo* channels)
{
    int sum = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const uint32_t bit = 1u << c;
        if (((maskA | maskB) & bit) == 0)
            continue;
        // Formats A win where both masks name a channel. With a three-float position in A, and
        // position plus a four-byte color in B, position comes from A, color sits at offset 12 and
        // the result is 16.
        const ChannelFormats& formats = (maskA & bit) ? formatsA : formatsB;
        channels[c] = ChannelInfo{0, uint8_t(sum), formats.Format(c), formats.Dimension(c)};
        sum += GetChannelFormatSize(formats.Format(c)) * formats.Dimension(c);
    }
    return sum;
}

int FillDefaultChannelInfos(uint32_t channelMask, const ChannelFormats& formats, ChannelInfo* channels)
{
    // The empty second mask means its formats are never consulted.
    return FillChannelInfosWithOverrides(channelMask, formats, 0, formats, channels);
}
