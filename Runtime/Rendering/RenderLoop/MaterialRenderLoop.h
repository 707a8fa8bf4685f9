#pragma once

#include "Runtime/Rendering/RenderLoop/DrawBatcher.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

// The render loop's joins to the real areas: materials and their shaders
// describe themselves and set their passes, renderers draw themselves, and
// the sky is drawn from its material.
class MaterialRenderLoopServices : public RenderLoopServices
{
public:
    bool DescribeMaterial(int32_t materialID, RenderMaterialInfo& out) override;
    bool DescribeReplacement(int32_t materialID, int32_t shaderID, int32_t tagID, RenderMaterialInfo& out) override;
    bool SetPass(const QueuedObject& object, int passIndex) override;
    void DrawObject(const QueuedObject& object) override;
    void FlushDraws() override;
    DrawBatcher* GetDrawBatcher() override { return &m_Batcher; }
    void DrawSkybox(Camera& camera, int32_t materialID) override;
    bool PassReplacesColour(const QueuedObject& object, int passIndex) override;
    bool SkyReplacesColour(int32_t materialID) override;
    void DrawDepthPasses(const CullResults& results) override;
    void DrawShadowCasters(const CullResults& results) override;
    void DrawWithReplacement(const CullResults& results, int32_t shaderID, int32_t tagID) override;

private:
    // The vertex channels of the pass set up last.
    ChannelAssigns m_Channels;
    // Consecutive draws of one pass set-up, merged where the renderers can.
    DrawBatcher m_Batcher;
};

namespace Velko
{
class Material;
}

class Shader;

// The subshader a material draws with: without a replacement its shader's
// active one; with a replacement and no tag (-1) the replacement's first;
// else the replacement's first subshader whose tag has the material's value
// of it. -1 draws nothing.
int ChooseReplacementSubShader(const Velko::Material& material, Shader* replacement, int32_t tagID);

// The material of empty material slots, made on first use (no shader: it
// draws with the error shader; never saved).
Velko::Material* GetDefaultMaterial();

// Installs the services above for the render loop; removes them again.
void InstallMaterialRenderLoop();
void RemoveMaterialRenderLoop();
