#pragma once

#include <vector>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Matrix4x4.h"

// Darkens creases and corners by how much of the hemisphere around each
// pixel the depth texture shows occupied.
struct AmbientObscurance : PostEffectsBase
{
    float intensity = 0.5f;
    float radius = 0.2f;
    int32_t blurIterations = 1;
    float blurFilterDistance = 1.25f;
    // A shift: the first buffer is width >> downsample.
    int32_t downsample = 0;
    VelkoEngine::Texture2D* rand = nullptr;
    VelkoEngine::Shader* aoShader = nullptr;

    AmbientObscurance() { OverrideCheckResources<AmbientObscurance>(); }
    bool CheckResources();
    void OnDisable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // The passes of the last frame with their targets' widths, in order.
    const std::vector<std::pair<int32_t, int32_t>>& drawnPasses() const { return passes; }
    VelkoEngine::Vector4 sentProjInfo() const { return lastProjInfo; }

private:
    VelkoEngine::Material* aoMaterial = nullptr;
    std::vector<std::pair<int32_t, int32_t>> passes;
    VelkoEngine::Vector4 lastProjInfo;
};

// Darkens where the depth steps: the full-size depth against a blurred
// half-size copy.
struct Crease : PostEffectsBase
{
    float intensity = 0.5f;
    int32_t softness = 1;
    float spread = 1.0f;
    VelkoEngine::Shader* blurShader = nullptr;
    VelkoEngine::Shader* depthFetchShader = nullptr;
    VelkoEngine::Shader* creaseApplyShader = nullptr;

    Crease() { OverrideCheckResources<Crease>(); }
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

    // Every "offsets" of the last frame, in order.
    const std::vector<VelkoEngine::Vector4>& sentOffsets() const { return offsets; }

private:
    VelkoEngine::Material* blurMaterial = nullptr;
    VelkoEngine::Material* depthFetchMaterial = nullptr;
    VelkoEngine::Material* creaseApplyMaterial = nullptr;
    std::vector<VelkoEngine::Vector4> offsets;
};

enum class EdgeDetectMode : int32_t
{
    TriangleDepthNormals = 0,
    RobertsCrossDepthNormals = 1,
    SobelDepth = 2,
    SobelDepthThin = 3,
    TriangleLuminance = 4,
};

// Draws the edges found in depth, in normals or in luminance, over the
// picture or over a plain background.
struct EdgeDetectEffectNormals : PostEffectsBase
{
    EdgeDetectMode mode = EdgeDetectMode::SobelDepthThin;
    float sensitivityDepth = 1.0f;
    float sensitivityNormals = 1.0f;
    float lumThreshhold = 0.2f;
    float edgeExp = 1.0f;
    float sampleDist = 1.0f;
    float edgesOnly = 0.0f;
    VelkoEngine::Color edgesOnlyBgColor = VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    VelkoEngine::Shader* edgeDetectShader = nullptr;

    EdgeDetectEffectNormals() { OverrideCheckResources<EdgeDetectEffectNormals>(); }
    bool CheckResources();
    void Start();
    void SetCameraFlag();
    void OnEnable();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

private:
    VelkoEngine::Material* edgeDetectMaterial = nullptr;
    EdgeDetectMode oldMode = EdgeDetectMode::SobelDepthThin;
};

enum class AAMode : int32_t
{
    FXAA2 = 0,
    FXAA3Console = 1,
    FXAA1PresetA = 2,
    FXAA1PresetB = 3,
    NFAA = 4,
    SSAA = 5,
    DLAA = 6,
};

// Smooths the picture's edges with one of seven filters.
struct AntialiasingAsPostEffect : PostEffectsBase
{
    AAMode mode = AAMode::FXAA3Console;
    bool showGeneratedNormals = false;
    float offsetScale = 0.2f;
    float blurRadius = 18.0f;
    float edgeThresholdMin = 0.05f;
    float edgeThreshold = 0.2f;
    float edgeSharpness = 4.0f;
    bool dlaaSharp = false;
    VelkoEngine::Shader* ssaaShader = nullptr;
    VelkoEngine::Shader* dlaaShader = nullptr;
    VelkoEngine::Shader* nfaaShader = nullptr;
    VelkoEngine::Shader* shaderFXAAPreset2 = nullptr;
    VelkoEngine::Shader* shaderFXAAPreset3 = nullptr;
    VelkoEngine::Shader* shaderFXAAII = nullptr;
    VelkoEngine::Shader* shaderFXAAIII = nullptr;

    AntialiasingAsPostEffect() { OverrideCheckResources<AntialiasingAsPostEffect>(); }
    VelkoEngine::Material* CurrentAAMaterial();
    bool CheckResources();
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);

private:
    VelkoEngine::Material* ssaa = nullptr;
    VelkoEngine::Material* dlaa = nullptr;
    VelkoEngine::Material* nfaa = nullptr;
    VelkoEngine::Material* materialFXAAPreset2 = nullptr;
    VelkoEngine::Material* materialFXAAPreset3 = nullptr;
    VelkoEngine::Material* materialFXAAII = nullptr;
    VelkoEngine::Material* materialFXAAIII = nullptr;
};
