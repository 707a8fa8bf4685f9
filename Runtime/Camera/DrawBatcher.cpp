/*
 * Gathers consecutive draws with the same channels and renderer type and hands each run to its
 * first renderer in one call. Add ends the current run when the next draw cannot join it, and the
 * destructor draws what is left. Pending entries hold plain renderer pointers, so the renderers
 * must live until the flush.
 */
#include "Runtime/Camera/DrawBatcher.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/BuildSettings.h"

namespace
{
bool SameBatchChannels(const ChannelAssigns& a, const ChannelAssigns& b)
{
    return a.targetMask == b.targetMask && a.sourceMask == b.sourceMask && std::memcmp(a.channels, b.channels, sizeof(a.channels)) == 0;
}
} // namespace

bool IsDynamicBatchingEnabled()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    // Without build settings, dynamic batching counts as enabled.
    return settings == nullptr || settings->GetEnableDynamicBatching();
}

DrawBatcher::DrawBatcher(GfxDevice* device) : m_Device(device)
{
    m_Instances.reserve(128);
}

DrawBatcher::~DrawBatcher()
{
    Flush();
}

void DrawBatcher::Add(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, uint32_t transformType, int subsetIndex,
                      const ChannelAssigns& channels, bool passBatchable)
{
    const bool joins = passBatchable && renderer.CanBatch();
    if (!joins || !SameBatchChannels(channels, m_CurrentChannels) || renderer.GetRendererType() != m_CurrentRendererType)
    {
        // Flush draws with m_CurrentChannels, so it must run before the new channels are stored.
        Flush();
        m_CurrentChannels = channels;
        m_CurrentRendererType = renderer.GetRendererType();
    }
    if (!joins)
    {
        // The pending run was flushed above, so drawing at once keeps the order of the Add calls.
        RenderSingle(renderer, worldMatrix, transformType, subsetIndex, channels);
        return;
    }
    BatchInstance& instance = m_Instances.emplace_back();
    instance.transform = worldMatrix;
    instance.renderer = &renderer;
    instance.subsetIndex = subsetIndex;
    instance.transformType = transformType;
}

void DrawBatcher::Flush()
{
    if (m_Instances.empty())
        return;
    if (m_Instances.size() == 1)
    {
        // A run of one goes the plain route, where the world matrix is set on the device before
        // the renderer draws.
        const BatchInstance& one = m_Instances[0];
        RenderSingle(*one.renderer, one.transform, one.transformType, one.subsetIndex, m_CurrentChannels);
    }
    else
    {
        BatchInstanceList list;
        list.instances = m_Instances.data();
        list.count = int(m_Instances.size());
        list.dynamicBatching = m_UseDynamicBatching && IsDynamicBatchingEnabled();
        m_Instances[0].renderer->RenderMultiple(list, m_CurrentChannels);
    }
    // Clearing keeps the reserved room, so later runs reuse it.
    m_Instances.clear();
}

void DrawBatcher::RenderSingle(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, uint32_t transformType, int subsetIndex,
                               const ChannelAssigns& channels)
{
    // The device given at construction wins over the global one; with neither, the matrix is
    // skipped and Render is still called.
    if (GfxDevice* device = m_Device != nullptr ? m_Device : GetGfxDevicePtr())
        device->SetWorldMatrixAndType(worldMatrix, int(transformType));
    renderer.Render(subsetIndex, channels);
}
