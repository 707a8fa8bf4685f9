#pragma once

#include "kits/effects/PostEffectsBase.h"

// Meshes of one quad per cell of a grid, for splatting over the whole
// target: the four corners of a quad share the cell's position, the first
// coordinates tell them apart and the second ones name the cell. They are
// cached across frames and shared by every effect that draws them.
struct Quads
{
    static bool HasMeshes();
    static void Cleanup();
    static Trellis::ScriptArrayOf<VelkoEngine::Mesh*>* GetMeshes(int32_t totalWidth, int32_t totalHeight);
    static VelkoEngine::Mesh* GetMesh(int32_t triCount, int32_t triOffset, int32_t totalWidth, int32_t totalHeight);

    // The cached meshes (held by a pinned handle while set), or null.
    static Trellis::ScriptArrayOf<VelkoEngine::Mesh*>* meshes();
    static int32_t currentQuads;
};

// The same with one triangle per cell.
struct Triangles
{
    static bool HasMeshes();
    static void Cleanup();
    static Trellis::ScriptArrayOf<VelkoEngine::Mesh*>* GetMeshes(int32_t totalWidth, int32_t totalHeight);
    static VelkoEngine::Mesh* GetMesh(int32_t triCount, int32_t triOffset, int32_t totalWidth, int32_t totalHeight);

    static Trellis::ScriptArrayOf<VelkoEngine::Mesh*>* meshes();
    static int32_t currentTris;
};

// The layered depth of field: blurred copies at two sizes mixed back by
// the circle of confusion, for the background and, when asked, once more
// for the foreground, with textured bokeh quads splatted at bright spots.
struct DepthOfField34 : PostEffectsBase
{
    enum class Dof34QualitySetting : int32_t
    {
        OnlyBackground = 1,
        BackgroundAndForeground = 2,
    };
    enum class DofResolution : int32_t
    {
        High = 2,
        Medium = 3,
        Low = 4,
    };
    enum class DofBlurriness : int32_t
    {
        Low = 1,
        High = 2,
        VeryHigh = 4,
    };
    enum class BokehDestination : int32_t
    {
        Background = 1,
        Foreground = 2,
        BackgroundAndForeground = 3,
    };

    static constexpr int32_t SMOOTH_DOWNSAMPLE_PASS = 6;
    static constexpr float BOKEH_EXTRA_BLUR = 2.0f;

    Dof34QualitySetting quality = Dof34QualitySetting::OnlyBackground;
    DofResolution resolution = DofResolution::Low;
    bool simpleTweakMode = true;
    float focalPoint = 1.0f;
    float smoothness = 0.5f;
    float focalZDistance = 0.0f;
    float focalZStartCurve = 1.0f;
    float focalZEndCurve = 1.0f;
    VelkoEngine::Transform* objectFocus = nullptr;
    float focalSize = 0.0f;
    DofBlurriness bluriness = DofBlurriness::High;
    float maxBlurSpread = 1.75f;
    float foregroundBlurExtrude = 1.15f;
    VelkoEngine::Shader* dofBlurShader = nullptr;
    VelkoEngine::Shader* dofShader = nullptr;
    bool visualize = false;
    BokehDestination bokehDestination = BokehDestination::Background;
    bool bokeh = false;
    bool bokehSupport = true;
    VelkoEngine::Shader* bokehShader = nullptr;
    VelkoEngine::Texture2D* bokehTexture = nullptr;
    float bokehScale = 2.4f;
    float bokehIntensity = 0.15f;
    float bokehThreshholdContrast = 0.1f;
    float bokehThreshholdLuminance = 0.55f;
    int32_t bokehDownsample = 1;

    DepthOfField34() { OverrideCheckResources<DepthOfField34>(); }
    void CreateMaterials();
    bool CheckResources();
    void OnEnable();
    void OnDisable();
    float FocalDistance01(float worldDist);
    int32_t GetDividerBasedOnQuality();
    int32_t GetLowResolutionDividerBasedOnQuality(int32_t baseDivider);
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination);
    void Blur(VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to, DofBlurriness iterations, int32_t blurPass, float spread);
    void BlurFg(VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to, DofBlurriness iterations, int32_t blurPass, float spread);
    void BlurHex(VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to, int32_t blurPass, float spread, VelkoEngine::RenderTexture* tmp);
    void Downsample(VelkoEngine::RenderTexture* from, VelkoEngine::RenderTexture* to);
    void AddBokeh(VelkoEngine::RenderTexture* bokehInfo, VelkoEngine::RenderTexture* tempTex, VelkoEngine::RenderTexture* finalTarget);
    void ReleaseTextures();
    void AllocateTextures(bool blurForeground, VelkoEngine::RenderTexture* source, int32_t divider, int32_t lowTexDivider);

    float focalStartCurve = 2.0f;
    float focalEndCurve = 2.0f;
    float focalDistance01 = 0.1f;
    float widthOverHeight = 1.25f;
    float oneOverBaseSize = 1.0f / 512.0f;

    VelkoEngine::Material* dofBlurMaterial = nullptr;
    VelkoEngine::Material* dofMaterial = nullptr;
    VelkoEngine::Material* bokehMaterial = nullptr;
    VelkoEngine::RenderTexture* foregroundTexture = nullptr;
    VelkoEngine::RenderTexture* mediumRezWorkTexture = nullptr;
    VelkoEngine::RenderTexture* finalDefocus = nullptr;
    VelkoEngine::RenderTexture* lowRezWorkTexture = nullptr;
    VelkoEngine::RenderTexture* bokehSource = nullptr;
    VelkoEngine::RenderTexture* bokehSource2 = nullptr;
};
