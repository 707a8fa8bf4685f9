/*
 * Draws what a realtime probe sees into a capture texture, blurs that capture into a mip chain,
 * and mixes two cubes into a destination. Captures share the one camera that
 * ReflectionProbeManager keeps, so each sets up the state it needs. Filtering expects a capture in
 * A first, then works level by level between A and B and leaves the result in A. Filter and blend
 * draws take the same path: material values are set, one face of one mip becomes the target, and a
 * quad carrying cube directions is drawn.
 */
#include "Runtime/Rendering/Probes/ReflectionProbeCapture.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Probes/ReflectionProbe.h"
#include "Runtime/Rendering/Probes/ReflectionProbeManager.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/RenderTexture.h"

using Velko::Material;

namespace
{
int s_ProbeCaptureCount = 0;
// These ids start at 0 and go to KeptHiddenMaterial with a shader name at each use, so no Material
// pointer is held here between calls.
int32_t s_CubeBlurMaterial = 0;
int32_t s_CubeCopyMaterial = 0;
int32_t s_CubeBlendMaterial = 0;

// The first face of a filtering run is drawn at this depth; each later face
// 2^-16 nearer.
constexpr float kCubeFaceFirstDepth = 0.99998474f;
constexpr float kCubeFaceDepthStep = 1.0f / 65536.0f;
constexpr int kFilterPoint = 0;
constexpr int kFilterTrilinear = 2;

// Per face, the direction at the quad's corners (0,0), (1,0), (1,1), (0,1).
const float kCubeFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},     {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

struct CubeFilterPropertyIDs
{
    // The blur reads mainTex, texel, level, scale and radius, the copy mainTex and level, the
    // blend texA, texB, value and level. The strings must match the shaders' property names,
    // including the lower-case start of `_value`.
    ShaderPropertyID mainTex{"_MainTex"}, texel{"_Texel"}, level{"_Level"}, scale{"_Scale"}, radius{"_Radius"}, texA{"_TexA"},
        texB{"_TexB"}, value{"_value"};
};

// Kept for the process: each id is looked up again after the property table
// restarts (a plain integer would then name another property).
const CubeFilterPropertyIDs& CubeFilterIDs()
{
    static const CubeFilterPropertyIDs ids{};
    return ids;
}

// What a run of face draws keeps: the material whose pass 0 is applied, and
// the channel bindings that pass gave.
struct CubeFaceDrawContext
{
    Material* material = nullptr;
    int pass = 0;
    const Tintwork::ChannelBindings* bindings = nullptr;
    // Must be set before the first draw, because DrawCubeFace dereferences it without a test.
    GfxDevice* device = nullptr;
    float depth = kCubeFaceFirstDepth;

    void Use(Material& next)
    {
        material = &next;
        // The old bindings came from another material's pass and say nothing about this one.
        bindings = nullptr;
    }
    // The uniforms written since the last draw reach the program with the
    // pass applied for this draw.
    bool Apply()
    {
        bindings = material != nullptr ? material->SetPass(pass, GetGlobalShaderState()) : nullptr;
        return bindings != nullptr;
    }
};

// Draws one full-target quad into a single face and mip, with the cube direction as texture
// coordinate so the shader can sample the source cube directly. If the pass cannot be applied,
// nothing is drawn, though the target has already been made active.
void DrawCubeFace(CubeFaceDrawContext& context, RenderTexture* destination, int mipLevel, int face, float depth)
{
    RenderTextureSetActiveHelper(destination, mipLevel, face, 0);
    // No device here asks for a clear before drawing into a target.
    GfxDevice& device = *context.device;
    LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
    if (!context.Apply())
        return;
    ChannelAssigns channels;
    ChannelAssignsFromBindings(*context.bindings, channels);
    // Vertices (0,0), (0,1), (1,1), (1,0): the table's corners 0, 3, 2, 1.
    static const int kCornerOfVertex[4] = {0, 3, 2, 1};
    // For face 0, vertex 1 at (0,1) takes corner 3, the direction (1,-1,1). Both tables must
    // change together or the face comes out turned or mirrored.
    static const float kVertices[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    device.ImmediateBegin(kPrimitiveQuads, &channels);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    for (int v = 0; v < 4; ++v)
    {
        const float* direction = kCubeFaceCorners[face][kCornerOfVertex[v]];
        device.ImmediateTexCoordAll(direction[0], direction[1], direction[2]);
        device.ImmediateVertex(kVertices[v][0], kVertices[v][1], depth);
    }
    device.ImmediateEnd();
}

// A filtering run's face: drawn at the run's depth, which then moves nearer.
void DrawFilterFace(CubeFaceDrawContext& context, RenderTexture* destination, int mipLevel, int face)
{
    DrawCubeFace(context, destination, mipLevel, face, context.depth);
    // The depth runs on across levels and materials. A final run from level 2 on a 128-wide cube
    // draws 108 faces (36 blurred, 30 copied, 42 resampled) and so moves it by 108/65536, about
    // 0.0016.
    context.depth -= kCubeFaceDepthStep;
}

// Rounds down: 128 gives 7, 100 gives 6, and both 1 and 0 give 0.
int Log2OfWidth(int width)
{
    int levels = 0;
    while ((width >> (levels + 1)) > 0)
        ++levels;
    return levels;
}

// Sets the quality level's shadow distance for a capture and puts the old
// one back after it.
class ScopedCaptureShadowDistance
{
public:
    // Without quality settings both the constructor and the destructor do nothing. The value
    // changed is shared by all rendering, so the object must live no longer than the capture.
    explicit ScopedCaptureShadowDistance(float distance) : m_Quality(GetQualitySettingsPtr())
    {
        if (m_Quality == nullptr)
            return;
        m_Saved = m_Quality->GetShadowDistance();
        m_Quality->SetShadowDistance(distance);
    }
    ~ScopedCaptureShadowDistance()
    {
        if (m_Quality != nullptr)
            m_Quality->SetShadowDistance(m_Saved);
    }
    ScopedCaptureShadowDistance(const ScopedCaptureShadowDistance&) = delete;
    ScopedCaptureShadowDistance& operator=(const ScopedCaptureShadowDistance&) = delete;

private:
    QualitySettings* m_Quality;
    float m_Saved = 0.0f;
};

// The background as 8-bit colour, always opaque.
ColorRGBAf CaptureBackground(const ColorRGBAf& color)
{
    // Adding 0.5 before the cut to int rounds to the nearest step: 0.5 becomes 128/255, about
    // 0.502, and 1.7 is first clamped to 1.
    auto quantise = [](float value) { return float(int(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f)) / 255.0f; };
    return ColorRGBAf(quantise(color.r), quantise(color.g), quantise(color.b), 1.0f);
}

void SetUpCaptureCamera(Camera& camera, const ReflectionProbe& probe)
{
    camera.SetNearClipPlane(probe.GetNearClip());
    camera.SetFarClipPlane(probe.GetFarClip());
    camera.SetClearFlags(int(probe.GetClearFlags()));
    camera.SetBackgroundColor(CaptureBackground(probe.GetBackgroundColor()));
    camera.SetCullingMask(probe.GetCullingMask());
}

Transform* CameraTransform(Camera& camera)
{
    return camera.QueryComponent<Transform>();
}
} // namespace

int GetReflectionProbeCaptureCount()
{
    return s_ProbeCaptureCount;
}

// Maps k to v = (k/levels)^1.5 * 2 * width, then takes a piecewise linear log2 of v, less one. For
// width 128 and 7 levels, k = 1 gives v = 13.8, which lies between 8 and 16, so the result is 2 +
// 5.8/8, about 2.73; k = 2 gives about 4.22.
float CubeFilterLevelOfDetail(int k, int levels, int width)
{
    // The last level has a fixed answer. This exit also keeps levels = 0 away from the division
    // below.
    if (k >= levels)
        return 7.0f;
    const float t = float(k) / float(levels);
    const float v = std::pow(t, 1.5f) * 2.0f * float(width);
    for (int u = 8; u >= 0; --u)
    {
        const float low = std::ldexp(1.0f, u);
        if (low <= v)
            return float(u - 1) + (v - low) / (std::ldexp(1.0f, u + 1) - low);
    }
    return 0.0f;
}

void CaptureCubeFaces(ReflectionProbe& probe, RenderTexture& capture, int faceMask, bool occlusionCulling)
{
    // 63 is all six faces. With a smaller mask the other faces may hold the results of earlier
    // calls, so the first argument is then false.
    if (capture.IsCreated())
        capture.DiscardContents(faceMask == 63, true);
    ReflectionProbeManager& manager = GetReflectionProbeManager();
    Camera* camera = manager.GetCaptureCamera();
    Transform* cameraTransform = camera != nullptr ? CameraTransform(*camera) : nullptr;
    if (cameraTransform == nullptr)
        return;
    // The probe's own rotation is ignored: cube faces line up with the world axes. The projection
    // is set each time because a planar capture leaves this shared camera orthographic.
    cameraTransform->SetRotation(Quaternionf::identity);
    camera->SetOrthographic(false);
    // Raised after the early return above, so each increase is matched by the decrease at the end.
    ++s_ProbeCaptureCount;
    const Transform* probeTransform = probe.QueryComponent<Transform>();
    cameraTransform->SetPosition(probeTransform != nullptr ? probeTransform->GetPosition() : Vector3f(0, 0, 0));
    {
        ScopedCaptureShadowDistance shadows(probe.GetShadowDistance());
        SetUpCaptureCamera(*camera, probe);
        camera->SetAspect(1.0f);
        camera->SetOcclusionCulling(occlusionCulling);
        camera->StandaloneRenderToCubemap(&capture, faceMask);
    }
    --s_ProbeCaptureCount;
}

void CapturePlanarProbe(ReflectionProbe& probe, RenderTexture& capture)
{
    Camera* camera = GetReflectionProbeManager().GetCaptureCamera();
    Transform* cameraTransform = camera != nullptr ? CameraTransform(*camera) : nullptr;
    const Transform* probeTransform = probe.QueryComponent<Transform>();
    if (cameraTransform == nullptr || probeTransform == nullptr)
        return;
    const Matrix4x4f frame = probeTransform->GetLocalToWorldMatrixNoScale();
    const Vector3f scale = probeTransform->GetWorldScaleLossy();
    const Vector3f forward = frame.GetAxisZ();
    const Vector3f up = frame.GetAxisY();
    Quaternionf rotation = Quaternionf::identity;
    LookRotationToQuaternion(-forward, -up, rotation);
    // The camera stands the near clip distance in front of the probe and looks back at it, which
    // puts the near plane on the probe's own plane. With a near clip of 0.3 it stands 0.3 along
    // the forward axis.
    cameraTransform->SetPositionAndRotation(frame.GetPosition() + forward * probe.GetNearClip(), rotation);
    ScopedCaptureShadowDistance shadows(probe.GetShadowDistance());
    SetUpCaptureCamera(*camera, probe);
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    camera->SetOrthographic(true);
    // The floor of 0.01 keeps a flattened probe from dividing by zero in the aspect. A scale of
    // (4, 2) gives size 2 and aspect 2.
    const float height = std::max(scale.y, 0.01f);
    camera->SetOrthographicSize(height);
    camera->SetAspect(std::max(scale.x, 0.01f) / height);
    camera->SetOcclusionCulling(probe.GetUseOcclusionCulling());
    camera->SetTargetTexture(&capture);
    camera->Render(kRenderFlagSetRenderTarget);
    // The capture camera keeps no texture between captures.
    camera->SetTargetTexture(nullptr);
}

// Level 1 is blurred from A's level 0 into B, level 2 from B's level 1 into A, and so on, so no
// draw reads the texture it writes. Afterwards each texture holds only half of the new levels; the
// two branches below bring them together. A call starting at level 2 relies on an earlier one
// having made level 1.
int FilterMipChain(ReflectionProbeCaptureContext& context, int faceMask, unsigned firstLevel, unsigned lastLevel, bool final)
{
    RenderTexture* a = context.captureA;
    RenderTexture* b = context.captureB;
    // A planar probe's flat capture has no faces to blur across.
    if (a == nullptr || b == nullptr || !a->HasMipMap() || a->GetDimension() != kTexDimCube || b->GetDimension() != kTexDimCube)
        return 0;
    // The blur and copy materials are made together: neither while a shader is missing.
    if (Shader::Find("Hidden/CubeBlur") == nullptr || Shader::Find("Hidden/CubeCopy") == nullptr)
        return -1;
    Material* blur = KeptHiddenMaterial(s_CubeBlurMaterial, "Hidden/CubeBlur");
    Material* copy = KeptHiddenMaterial(s_CubeCopyMaterial, "Hidden/CubeCopy");
    if (blur == nullptr || copy == nullptr)
        return -1;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return 0;
    const CubeFilterPropertyIDs& ids = CubeFilterIDs();
    // Point filtering keeps each pass on the exact level it names, without mixing in neighbouring
    // ones.
    a->SetFilterMode(kFilterPoint);
    b->SetFilterMode(kFilterPoint);
    DeviceMVPMatricesState savedMatrices(*device);
    // A frame is opened, and later closed, only if the caller has none open.
    const bool begunFrame = !device->IsInsideFrame();
    if (begunFrame)
        device->BeginFrame();

    CubeFaceDrawContext draw;
    draw.device = device;
    const int width = a->GetWidth();
    int n = width / 2;
    const bool chainHasLevels = n > 0;
    float texel = n > 0 ? 1.0f / float(n) : 1.0f;
    bool smallestReached = false;
    draw.Use(*blur);
    for (unsigned level = 1; n > 0; ++level)
    {
        if (level <= lastLevel)
        {
            if (level >= firstLevel)
            {
                const bool odd = (level & 1) != 0;
                blur->SetTexture(ids.mainTex, odd ? a : b);
                blur->SetFloat(ids.texel, texel);
                blur->SetFloat(ids.scale, 1.0f);
                blur->SetFloat(ids.radius, 3.0f);
                blur->SetFloat(ids.level, float(level - 1));
                for (int face = 0; face < 6; ++face)
                    if (faceMask & (1 << face))
                        DrawFilterFace(draw, odd ? b : a, int(level), face);
            }
            // Stays false if `lastLevel` stops short of the 1-pixel level; the final resampling is
            // then skipped.
            smallestReached = n == 1;
        }
        n /= 2;
        texel *= 2.0f;
    }

    int result = 0;
    if (smallestReached && final)
    {
        const int levels = Log2OfWidth(width);
        draw.Use(*copy);
        copy->SetTexture(ids.mainTex, a);
        for (int j = 0; j <= levels; ++j)
        {
            // B lacks the even levels, which live in A. Odd levels below `firstLevel` were not
            // blurred in this call, so they come from A too, where the earlier call copied them.
            // With `firstLevel` 2, levels 0, 1, 2, 4 and 6 are copied for width 128.
            if (!(unsigned(j) < firstLevel || (j & 1) == 0))
                continue;
            copy->SetFloat(ids.level, float(j));
            for (int face = 0; face < 6; ++face)
                if (faceMask & (1 << face))
                    DrawFilterFace(draw, b, j, face);
        }
        // The resampling below asks for fractional levels such as 2.73, which need blending
        // between two mips.
        b->SetFilterMode(kFilterTrilinear);
        copy->SetTexture(ids.mainTex, b);
        // Starts at 1, so A's level 0 stays the sharp capture.
        for (int k = 1; k <= levels; ++k)
        {
            copy->SetFloat(ids.level, CubeFilterLevelOfDetail(k, levels, width));
            for (int face = 0; face < 6; ++face)
                if (faceMask & (1 << face))
                    DrawFilterFace(draw, a, k, face);
        }
        result = (faceMask & 32) != 0 ? 1 : 0;
    }
    else if (a != b && chainHasLevels)
    {
        draw.Use(*copy);
        copy->SetTexture(ids.mainTex, b);
        int level = 1;
        // Steps over two levels at a time, as only odd ones were drawn into B: width 128 visits m
        // = 64, 16, 4, 1 at levels 1, 3, 5, 7. Copying them back gives A the level a later call
        // reads.
        for (int m = width / 2; m > 0; m /= 4, level += 2)
        {
            if (unsigned(level) < firstLevel || unsigned(level) > lastLevel)
                continue;
            copy->SetFloat(ids.level, float(level));
            for (int face = 0; face < 6; ++face)
                if (faceMask & (1 << face))
                    DrawFilterFace(draw, a, level, face);
            if (m == 1 && (faceMask & 32) != 0)
                result = 1;
        }
    }
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    // An unfinished chain keeps point filtering for the next call.
    if (result == 1)
        a->SetFilterMode(kFilterTrilinear);
    if (begunFrame)
        device->EndFrame();
    return result;
}

// Also returns false without a device or a destination. The faces do not overlap in one target, so
// all are drawn at the same depth.
bool BlendCubeMaps(Texture* a, Texture* b, RenderTexture* destination, float factor)
{
    Material* blend = KeptHiddenMaterial(s_CubeBlendMaterial, "Hidden/CubeBlend");
    if (blend == nullptr)
        return false;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || destination == nullptr)
        return false;
    const CubeFilterPropertyIDs& ids = CubeFilterIDs();
    blend->SetTexture(ids.texA, a);
    blend->SetTexture(ids.texB, b);
    blend->SetFloat(ids.value, std::clamp(factor, 0.0f, 1.0f));
    DeviceMVPMatricesState savedMatrices(*device);
    const bool begunFrame = !device->IsInsideFrame();
    if (begunFrame)
        device->BeginFrame();
    CubeFaceDrawContext draw;
    draw.device = device;
    draw.Use(*blend);
    // A destination without a mip chain has its one level.
    const int levels = destination->HasMipMap() ? destination->CountMipmaps() : 1;
    // The width test ends the loop once a level would be narrower than one pixel.
    for (int level = 0; level < levels && (destination->GetWidth() >> level) > 0; ++level)
    {
        blend->SetFloat(ids.level, float(level));
        for (int face = 0; face < 6; ++face)
            DrawCubeFace(draw, destination, level, face, kCubeFaceFirstDepth);
    }
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    if (begunFrame)
        device->EndFrame();
    return true;
}
