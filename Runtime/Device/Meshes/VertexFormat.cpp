/*
 * Turns vertex channel layouts into device declarations and supplies constant streams for channels
 * a mesh lacks. The manager keeps one VertexFormat per distinct layout, and the format caches its
 * declarations by channel mask and second format until the device serial changes.
 * BuildDeclarationLayout and AddDefaultStreams meet through stream numbers: both walk the channels
 * upward and open a default stream at a kind's first need, so their rules must change together.
 */
#include "Runtime/Device/Meshes/VertexFormat.h"

#include <algorithm>
#include <cstring>

#include "Core/Misc/StaticInitialize.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Meshes/VertexData.h"

namespace
{
constexpr uint32_t kTexCoordChannelsMask = 0x78;

bool IsTexCoordChannel(int channel)
{
    return channel >= kVertexChannelTexCoord0 && channel <= kVertexChannelTexCoord3;
}

// Kind 1 serves normals and tangents, kind 0 every other channel.
int DefaultStreamKind(int channel)
{
    return (channel == kVertexChannelNormal || channel == kVertexChannelTangent) ? 1 : 0;
}

// Where a channel reads inside its default stream's 8-byte vertex.
uint8_t DefaultStreamOffset(int channel)
{
    // Each kind packs two four-byte values into its vertex: kind 1 holds the tangent and then the
    // normal, kind 0 holds zeros and then ones.
    switch (channel)
    {
    case kVertexChannelNormal:
        return 4; // (0, 0, 1, 0)
    case kVertexChannelTangent:
        return 0; // (1, 0, 0, 0)
    case kVertexChannelColor:
        return 4; // (1, 1, 1, 1)
    default:
        return 0; // (0, 0, 0, 0)
    }
}

VertexFormatManager* s_VertexFormatManager = nullptr;
} // namespace

uint32_t GetDeviceDefaultStreamMask()
{
    return gGraphicsCaps.defaultVertexStreamMask;
}

VertexFormat::VertexFormat(uint32_t id, const VertexChannelLayout& layout) : m_ID(id), m_Layout(layout)
{
    // A dimension of 0 marks a channel as absent, here and in the loops below.
    for (int i = 0; i < kVertexChannelCount; ++i)
        if (layout.channels[i].dimension != 0)
            m_AvailableChannels |= 1u << i;
}

uint8_t VertexFormat::GetStreamCount() const
{
    int last = -1;
    for (int i = 0; i < kVertexChannelCount && (m_AvailableChannels >> i) != 0; ++i)
        if (m_Layout.channels[i].dimension != 0)
            last = std::max<int>(last, m_Layout.channels[i].stream);
    return uint8_t(last < 0 ? 1 : last + 1);
}

VertexChannelLayout VertexFormat::BuildDeclarationLayout(uint32_t mask, const VertexFormat* other) const
{
    // Stream numbers run on from this format's, through the second format's, to the defaults. With
    // streams 0 and 1 here and stream 0 in the other, the other's becomes 2 and the first default
    // stream is 3.
    int nextStream = GetStreamCount();
    VertexChannelLayout shifted = {};
    if (other != nullptr)
    {
        shifted = other->m_Layout;
        for (ChannelInfo& info : shifted.channels)
            if (info.dimension != 0)
                info.stream = uint8_t(info.stream + nextStream);
        nextStream += other->GetStreamCount();
    }
    VertexChannelLayout out = {};
    int defaultStream[2] = {-1, -1};
    const ChannelInfo* lastTexCoord = nullptr;
    const uint32_t defaults = GetDeviceDefaultStreamMask();
    for (int i = 0; i < kVertexChannelCount && (mask >> i) != 0; ++i)
    {
        // Where both formats have a channel, the second one's entry wins.
        const ChannelInfo* entry = (other != nullptr && shifted.channels[i].dimension != 0) ? &shifted.channels[i] : &m_Layout.channels[i];
        const bool present = entry->dimension != 0;
        // Noted before the mask test, so a set that is not requested can still stand in: with only
        // TexCoord0 present and only TexCoord1 requested, TexCoord1 reads TexCoord0's data.
        if (IsTexCoordChannel(i) && present)
            lastTexCoord = entry;
        if ((mask & (1u << i)) == 0)
            continue;
        if (present)
            out.channels[i] = *entry;
        else if (IsTexCoordChannel(i) && lastTexCoord != nullptr)
            out.channels[i] = *lastTexCoord;
        else if (defaults & (1u << i))
        {
            const int kind = DefaultStreamKind(i);
            if (defaultStream[kind] < 0)
                defaultStream[kind] = nextStream++;
            out.channels[i] = ChannelInfo{uint8_t(defaultStream[kind]), DefaultStreamOffset(i), kChannelFormatUNorm8, 4};
        }
    }
    return out;
}

VertexDeclaration* VertexFormat::GetVertexDeclaration(uint32_t channelMask, const VertexFormat* other)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return nullptr;
    if (m_UseRealDevice)
        device = &GetRealGfxDevice();
    // Declarations live in the device; a new device starts a new cache.
    if (m_DeviceSerial != device->GetDeviceSerial())
    {
        m_Declarations.clear();
        m_DeviceSerial = device->GetDeviceSerial();
    }
    // Masks that differ only in bits dropped here share one cache entry. Texture coordinate bits
    // stay even when the format lacks the set, because a missing set may borrow the last present
    // one below it.
    const uint32_t effective = channelMask & (m_AvailableChannels | GetDeviceDefaultStreamMask() | kTexCoordChannelsMask);
    // The second format's ID fills the upper half: mask 0x9 with ID 2 gives 0x200000009. The
    // manager's IDs start at 1, so an upper half of 0 means no second format.
    const uint64_t key = uint64_t(effective) | (other != nullptr ? uint64_t(other->m_ID) << 32 : 0);
    auto it = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
                               [](const std::pair<uint64_t, VertexDeclaration*>& entry, uint64_t k) { return entry.first < k; });
    if (it != m_Declarations.end() && it->first == key)
        return it->second;
    VertexDeclaration* declaration = device->GetVertexDeclaration(BuildDeclarationLayout(effective, other));
    // The search position is also the insertion point that keeps the keys sorted for the next
    // lower_bound.
    m_Declarations.insert(it, std::make_pair(key, declaration));
    return declaration;
}

VertexFormat* VertexFormatManager::GetVertexFormat(const VertexChannelLayout& layout)
{
    auto it = m_Formats.find(layout);
    if (it != m_Formats.end())
        return &it->second;
    ++m_IDCounter;
    // Map nodes do not move, so the returned pointer stays valid while more formats are added,
    // until the manager is freed.
    return &m_Formats.emplace(layout, VertexFormat(m_IDCounter, layout)).first->second;
}

VertexFormat* VertexFormatManager::GetVertexFormatForChannels(uint32_t channelMask)
{
    VertexChannelLayout layout = {};
    FillDefaultChannelInfos(channelMask, kDefaultChannelFormats, layout.channels);
    return GetVertexFormat(layout);
}

VertexFormatManager& GetVertexFormatManager()
{
    if (s_VertexFormatManager == nullptr)
        s_VertexFormatManager = VELKO_NEW(VertexFormatManager, kMemGeometry)();
    return *s_VertexFormatManager;
}

void CleanupVertexFormatManager()
{
    VELKO_DELETE(s_VertexFormatManager, kMemGeometry);
}

namespace
{
// Made when the runtime initialises (or on first use before that), freed by
// the runtime's clean-up after every mesh is gone.
void InitializeVertexFormatManager(void*)
{
    GetVertexFormatManager();
}
void CleanupVertexFormatManagerAtExit(void*)
{
    CleanupVertexFormatManager();
}
[[maybe_unused]] const int s_VertexFormatManagerRegistered =
    RegisterStaticInitCallback(0, &InitializeVertexFormatManager, &CleanupVertexFormatManagerAtExit, 0, nullptr);
} // namespace

void AddDefaultStreams(GfxDevice& device, MeshBuffers& buffers, int vertexCount, uint32_t requiredChannels, uint32_t presentChannels)
{
    const uint32_t missing = requiredChannels & ~presentChannels & GetDeviceDefaultStreamMask();
    bool added[2] = {false, false};
    for (int i = 0; i < kVertexChannelCount && (missing >> i) != 0; ++i)
    {
        if ((missing & (1u << i)) == 0)
            continue;
        // A missing set of texture coordinates reads the last present set
        // below it (as the declaration does), so it needs no stream.
        if (IsTexCoordChannel(i) && (presentChannels & kTexCoordChannelsMask & ((1u << i) - 1)) != 0)
            continue;
        const int kind = DefaultStreamKind(i);
        if (added[kind] || buffers.streamCount >= MeshBuffers::kMaxStreams)
            continue;
        added[kind] = true;
        // The slot taken here has to equal the stream number in the declaration, so the mesh's own
        // streams must already be in `buffers` and counted in streamCount.
        buffers.streams[buffers.streamCount++] = device.GetDefaultVertexStream(kind, vertexCount);
    }
}

void AddDefaultVertexStreams(GfxDevice& device, MeshBuffers& buffers, const DrawBuffersRange& range, uint32_t requiredChannels,
                             uint32_t presentChannels)
{
    // The default stream has to reach the last vertex drawn, not just the number drawn: base 100,
    // first 20 and count 30 ask for 150 vertices.
    AddDefaultStreams(device, buffers, range.baseVertex + range.firstVertex + range.vertexCount, requiredChannels, presentChannels);
}
