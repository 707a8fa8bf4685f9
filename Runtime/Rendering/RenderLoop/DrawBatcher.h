#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Rendering/Renderers/BaseRenderer.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"

class GfxDevice;

// Collects consecutive draws that share one pass set-up and renderer type
// and hands them to the first renderer's multi-draw, so the kinds that can
// merge geometry draw them at once. Any change of per-object state must
// flush first. One per render-loop walk, main thread only.
class DrawBatcher
{
public:
    // Without a device, the device in force when a draw is made.
    explicit DrawBatcher(GfxDevice* device = nullptr);
    ~DrawBatcher();
    DrawBatcher(const DrawBatcher&) = delete;
    DrawBatcher& operator=(const DrawBatcher&) = delete;

    // After the pass was set up. `passBatchable` is false for a pass whose
    // objects must be drawn one by one; channel sets carry no mark of their
    // own, so the loops' passes all count as batchable.
    void Add(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, uint32_t transformType, int subsetIndex, const ChannelAssigns& channels,
             bool passBatchable = true);
    // Draws what is pending.
    void Flush();
    // Draws one object at once without touching the pending batch.
    void RenderSingle(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, uint32_t transformType, int subsetIndex,
                      const ChannelAssigns& channels);

    int GetPendingCount() const { return int(m_Instances.size()); }
    void SetUseDynamicBatching(bool use) { m_UseDynamicBatching = use; }
    // The frame's shader keyword state, which chose the passes the batch was
    // set up with.
    const ShaderKeywordSet& GetKeywords() const { return *m_Keywords; }

    // Per-object built-in values changed between draws of one pass set-up:
    // each goes into the device's built-in table at once and is buffered, so
    // that the program in use receives it before the next draw. The caller
    // flushes the pending batch first.
    void SetVector(int propertyID, const Vector4f& value);
    // A built-in texture slot; dimension 4 for a cube.
    void SetTexture(int propertyID, int dimension, TextureID texture);
    bool HasPendingValues() const { return !m_PendingValues.IsEmpty(); }
    const PropertyBlock& GetPendingValues() const { return m_PendingValues; }

private:
    GfxDevice* CurrentDevice() const;
    void ApplyPendingValues();

    GfxDevice* m_Device;
    PropertyBlock m_PendingValues;
    std::vector<BatchInstance> m_Instances;
    ChannelAssigns m_CurrentChannels;
    uint8_t m_CurrentRendererType = 0;
    const ShaderKeywordSet* m_Keywords;
    bool m_UseDynamicBatching = true;
};

// The build settings' dynamic batching switch (on without build settings).
bool IsDynamicBatchingEnabled();
