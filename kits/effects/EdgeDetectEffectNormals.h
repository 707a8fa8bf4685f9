/*
 * Declares the edge detection effect: its tunable settings, the shader they feed, and the private
 * material and last seen mode that carry over from frame to frame.
 */
#pragma once

#include <vector>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Matrix4x4.h"

// The values double as shader pass indices and are compared by order when the depth flag is
// chosen, so a renumbering must keep both uses in step.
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
    // The mode at the last check, compared with mode to notice a change.
    EdgeDetectMode oldMode = EdgeDetectMode::SobelDepthThin;
};
