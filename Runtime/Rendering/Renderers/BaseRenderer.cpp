#include "Runtime/Rendering/Renderers/BaseRenderer.h"

#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

BaseRenderer::BaseRenderer(uint8_t rendererType) : m_RendererType(rendererType) {}

BaseRenderer::~BaseRenderer() = default;

const AABB& BaseRenderer::GetWorldAABB()
{
    if (IsTransformInfoDirty())
    {
        UpdateTransformInfo();
        m_TransformDirty = 0;
        m_BoundsDirty = 0;
    }
    return m_TransformInfo.worldAABB;
}

const TransformInfo& BaseRenderer::GetTransformInfo()
{
    GetWorldAABB();
    return m_TransformInfo;
}

int BaseRenderer::GetLightmapIndex(int slot) const
{
    const uint16_t index = slot == 0 ? m_LightmapIndex : m_LightmapIndexDynamic;
    return index == kNoLightmapIndex ? -1 : int(index);
}

void BaseRenderer::SetLightmapIndex(int value, int slot)
{
    uint16_t stored = kNoLightmapIndex;
    // 65535 itself is accepted in silence, as the renderer component takes
    // it: it is the stored form of "no lightmap", which data and scripts
    // write as it is.
    if (value >= 0 && value <= int(kNoLightmapIndex))
        stored = uint16_t(value);
    else if (value != -1)
        ErrorString(FormatString("Lightmap index must be less than %d", int(kNoLightmapIndex)).c_str());
    (slot == 0 ? m_LightmapIndex : m_LightmapIndexDynamic) = stored;
}
