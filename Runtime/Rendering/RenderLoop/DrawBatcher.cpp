/*
 * Gathers consecutive draws into a list and sends it out as one multi-draw when the next draw no
 * longer fits. Add puts an object in the list or draws it at once, and Flush empties the list
 * through the first renderer's RenderMultiple. SetVector and SetTexture buffer changed built-in
 * values, which reach the device just before the next object is added or drawn singly. They do not
 * flush, so a caller must do that before changing a value, or objects already listed would be
 * drawn with it.
 */
#include "Runtime/Rendering/RenderLoop/DrawBatcher.h"

#include <cstring>

#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Device/Shaders/TexEnv.h"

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
    return settings == nullptr || settings->GetEnableDynamicBatching();
}

DrawBatcher::DrawBatcher(GfxDevice* device) : m_Device(device), m_Keywords(&GetGlobalShaderState().m_GlobalKeywords)
{
    m_Instances.reserve(128);
}

DrawBatcher::~DrawBatcher()
{
    Flush();
}

// Resolved at each use, so a batcher made without a device follows whatever device is current.
// Null is possible, and the callers check for it.
GfxDevice* DrawBatcher::CurrentDevice() const
{
    return m_Device != nullptr ? m_Device : GetGfxDevicePtr();
}

void DrawBatcher::SetVector(int propertyID, const Vector4f& value)
{
    const uint32_t id = uint32_t(propertyID);
    GfxDevice* device = CurrentDevice();
    if (device != nullptr && (id & kBuiltinTextureIdBits) == kBuiltinVectorIdBit && int(id & kBuiltinIndexMask) < kBuiltinVectorCount)
        device->GetBuiltinVector(int(id & kBuiltinIndexMask)) = value;
    // A value sent again before a draw takes the place of the first.
    const float words[4] = {value.x, value.y, value.z, value.w};
    m_PendingValues.ReplaceVector(propertyID, words);
}

void DrawBatcher::SetTexture(int propertyID, int dimension, TextureID texture)
{
    const uint32_t id = uint32_t(propertyID);
    if ((id & kBuiltinTextureIdBits) == kBuiltinTextureIdBits && int(id & kBuiltinIndexMask) < kBuiltinTexEnvCount)
        GetBuiltinTexEnv(int(id & kBuiltinIndexMask)).SetTexture(texture, dimension, nullptr, nullptr);
    // The device reads the texture's ID from the pointer-sized slot.
    m_PendingValues.ReplaceTexture(propertyID, dimension, reinterpret_cast<const void*>(static_cast<uintptr_t>(texture)));
}

void DrawBatcher::ApplyPendingValues()
{
    if (m_PendingValues.IsEmpty())
        return;
    if (GfxDevice* device = CurrentDevice())
        device->ApplyBufferedShaderValues(m_PendingValues);
    // Cleared without a device too, so old values do not pile up for a later one.
    m_PendingValues.Clear();
}

void DrawBatcher::Add(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, uint32_t transformType, int subsetIndex,
                      const ChannelAssigns& channels, bool passBatchable)
{
    ApplyPendingValues();
    const bool joins = passBatchable && renderer.CanBatch();
    if (!joins || !SameBatchChannels(channels, m_CurrentChannels) || renderer.GetRendererType() != m_CurrentRendererType)
    {
        // The old list has to go out before the two members below change, since Flush draws with
        // m_CurrentChannels. Three matching Adds followed by one of another renderer type give a
        // multi-draw of three, and the fourth starts a new list.
        Flush();
        m_CurrentChannels = channels;
        m_CurrentRendererType = renderer.GetRendererType();
    }
    if (!joins)
    {
        // The flush above has already drawn everything added earlier, so the draw order is kept.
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
        const BatchInstance& one = m_Instances[0];
        RenderSingle(*one.renderer, one.transform, one.transformType, one.subsetIndex, m_CurrentChannels);
    }
    else
    {
        BatchInstanceList list;
        list.instances = m_Instances.data();
        list.count = int(m_Instances.size());
        list.dynamicBatching = m_UseDynamicBatching && IsDynamicBatchingEnabled();
        // The world matrices travel in the list, so none is set on the device here, unlike in
        // RenderSingle.
        m_Instances[0].renderer->RenderMultiple(list, m_CurrentChannels);
    }
    m_Instances.clear();
}

void DrawBatcher::RenderSingle(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, uint32_t transformType, int subsetIndex,
                               const ChannelAssigns& channels)
{
    ApplyPendingValues();
    if (GfxDevice* device = CurrentDevice())
        device->SetWorldMatrixAndType(worldMatrix, int(transformType));
    renderer.Render(subsetIndex, channels);
}
