#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// One vertex layout as the device binds it, with the declarations made from
// it for each requested channel mask (and optional second layout). Formats
// are interned by the manager, so equal layouts share one cache.
class VertexFormat
{
public:
    VertexFormat(uint32_t id, const VertexChannelLayout& layout);

    uint32_t GetID() const { return m_ID; }
    uint32_t GetAvailableChannels() const { return m_AvailableChannels; }
    const VertexChannelLayout& GetLayout() const { return m_Layout; }
    // 1 + the largest stream a present channel uses; 1 with no channel.
    uint8_t GetStreamCount() const;
    // The declaration for the channels a shader reads; missing channels
    // come from the device's default streams numbered after the data's own.
    VertexDeclaration* GetVertexDeclaration(uint32_t channelMask, const VertexFormat* other = nullptr);
    size_t GetCachedDeclarationCount() const { return m_Declarations.size(); }
    // The device's own geometry: declarations are made on the device that
    // draws (the render thread's when one runs), not the calling one.
    bool GetUseRealDevice() const { return m_UseRealDevice; }
    void SetUseRealDevice(bool real) { m_UseRealDevice = real; }
    // The layout handed to the device for an effective mask (no caching).
    VertexChannelLayout BuildDeclarationLayout(uint32_t effectiveMask, const VertexFormat* other) const;

private:
    uint32_t m_ID;
    uint32_t m_AvailableChannels = 0;
    VertexChannelLayout m_Layout;
    // Sorted by key; declarations belong to the device they were made on.
    std::vector<std::pair<uint64_t, VertexDeclaration*>> m_Declarations;
    uint32_t m_DeviceSerial = 0;
    bool m_UseRealDevice = false;
};

class VertexFormatManager
{
public:
    VertexFormat* GetVertexFormat(const VertexChannelLayout& layout);
    VertexFormat* GetVertexFormatForChannels(uint32_t channelMask);
    size_t GetFormatCount() const { return m_Formats.size(); }
    uint32_t GetLastID() const { return m_IDCounter; }

private:
    std::map<VertexChannelLayout, VertexFormat, ChannelLayoutLess> m_Formats;
    uint32_t m_IDCounter = 0;
};

VertexFormatManager& GetVertexFormatManager();
// Frees the manager and its formats (engine clean-up).
void CleanupVertexFormatManager();

// Channels the device can feed from its default streams when a mesh lacks them.
uint32_t GetDeviceDefaultStreamMask();

// A draw record: the buffers of up to four streams and the declaration.
struct MeshBuffers
{
    enum
    {
        kMaxStreams = 4
    };
    IndexBuffer* indexBuffer = nullptr;
    int32_t streamCount = 0;
    VertexStreamSource streams[kMaxStreams];
    VertexDeclaration* vertexDecl = nullptr;

    void Clear() { *this = MeshBuffers(); }
};

// Appends the device's default streams for channels required but not
// present, one per kind (kind 1: normal and tangent), in first-need order.
void AddDefaultStreams(GfxDevice& device, MeshBuffers& buffers, int vertexCount, uint32_t requiredChannels, uint32_t presentChannels);
// The same with the vertex count every vertex of the range can reach.
void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, const DrawBuffersRange& range, uint32_t requiredChannels,
                             uint32_t presentChannels);
