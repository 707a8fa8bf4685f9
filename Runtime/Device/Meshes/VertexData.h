#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

// The vertex storage of a mesh: one block holding up to eight channels in up
// to four interleaved streams. The channel numbering is the device's shader
// channel numbering, and the channel records are the device's, so a layout
// computed here is what the device binds.

enum VertexChannel : int32_t
{
    kVertexChannelPosition = 0,
    kVertexChannelNormal = 1,
    kVertexChannelColor = 2,
    kVertexChannelTexCoord0 = 3,
    kVertexChannelTexCoord1 = 4,
    kVertexChannelTexCoord2 = 5,
    kVertexChannelTexCoord3 = 6,
    kVertexChannelTangent = 7,
    kVertexChannelCount = 8
};

enum ChannelFormat : uint8_t
{
    kChannelFormatFloat32 = 0,
    kChannelFormatFloat16Bits = 1,
    kChannelFormatUNorm8 = 2,
    kChannelFormatSNorm8 = 3,
    kChannelFormatWord32 = 4,
    kChannelFormatCount = 5
};

enum : uint32_t
{
    kMaskPosition = 1u << kVertexChannelPosition,
    kMaskNormal = 1u << kVertexChannelNormal,
    kMaskColor = 1u << kVertexChannelColor,
    kMaskTexCoord0 = 1u << kVertexChannelTexCoord0,
    kMaskTexCoord1 = 1u << kVertexChannelTexCoord1,
    kMaskTangent = 1u << kVertexChannelTangent,
    kMaskAllChannels = 0xFF,
};

enum
{
    kMaxVertexStreams = 4
};

// One (format, dimension) pair per channel, in channel order.
struct ChannelFormats
{
    uint8_t pairs[kVertexChannelCount][2];

    uint8_t Format(int channel) const { return pairs[channel][0]; }
    uint8_t Dimension(int channel) const { return pairs[channel][1]; }
    void Set(int channel, uint8_t format, uint8_t dimension)
    {
        pairs[channel][0] = format;
        pairs[channel][1] = dimension;
    }
};

extern const ChannelFormats kDefaultChannelFormats;

struct VertexStream
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t stride = 0;
};

struct StreamMasks
{
    uint32_t masks[kMaxVertexStreams];
};
extern const StreamMasks kSingleStreamMasks;
extern const StreamMasks kSplitStreamMasks;

int GetChannelFormatSize(int format);

// A (pointer, stride) pair over one channel; an absent channel gives a null pointer.
struct StrideIterator
{
    uint8_t* pointer = nullptr;
    uint32_t stride = 0;
    template <class T> T& At(uint32_t vertex) const { return *reinterpret_cast<T*>(pointer + size_t(vertex) * stride); }
};

class VertexData
{
public:
    VertexData() = default;
    ~VertexData() { Deallocate(); }
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // A copy with only the channels of the mask; the copy owns its block.
    void CopyWithChannels(const VertexData& source, uint32_t channelMask);

    void Deallocate();
    void ComputeLayout(uint32_t vertexCount, uint32_t newChannels, uint32_t removedChannels, const StreamMasks& streams,
                       const ChannelFormats& formats);
    void Resize(uint32_t vertexCount, uint32_t newChannels, uint32_t removedChannels, const StreamMasks& streams,
                const ChannelFormats& formats);
    void FillDefaultValues(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    void SwapByteOrder();
    // A view over caller memory holding one channel; the record never frees it.
    void InitSingleChannel(void* memory, uint32_t vertexCount, int channel, uint8_t format, uint8_t dimension);
    // Allocates a block of the current data size (after a layout).
    void AllocateBlock();
    void Swap(VertexData& other);

    ChannelFormats GetChannelFormats() const;
    StreamMasks GetStreamMasks() const;

    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const VertexStream& GetStream(int stream) const { return m_Streams[stream]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const VertexStream* GetStreams() const { return m_Streams; }
    bool HasChannel(int channel) const { return m_Channels[channel].dimension != 0; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint64_t GetTotalStride() const { return m_TotalStride; }
    uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelStride(int channel) const { return m_Streams[m_Channels[channel].stream].stride; }

    StrideIterator GetChannelIterator(int channel) const;

private:
    friend struct VertexDataTransferAccess;
    ChannelInfo m_Channels[kVertexChannelCount] = {};
    VertexStream m_Streams[kMaxVertexStreams] = {};
    uint64_t m_TotalStride = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
    bool m_OwnsData = true;
};

// Copies or converts each masked channel of the first `vertexCount` vertices.
// `count` elements of `bytes` each from one strided array to another; the
// usual channel sizes copy with a fixed size, not a call per element.
void CopyStridedElements(uint8_t* dest, size_t destStride, const uint8_t* source, size_t sourceStride, size_t bytes, uint32_t count);
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexStream* sourceStreams, const ChannelInfo* sourceChannels,
                  const uint8_t* sourceData, const VertexStream* destStreams, const ChannelInfo* destChannels, uint8_t* destData);
void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination);

// Stride of a single stream holding the masked channels; offsets out optional.
int CalculateVertexStride(uint32_t channelMask, const ChannelFormats& formats, int* offsets = nullptr);
int FillDefaultChannelInfos(uint32_t channelMask, const ChannelFormats& formats, ChannelInfo* channels);
int FillChannelInfosWithOverrides(uint32_t maskA, const ChannelFormats& formatsA, uint32_t maskB, const ChannelFormats& formatsB,
                                  ChannelInfo* channels);

float HalfBitsToFloat(uint16_t half);
