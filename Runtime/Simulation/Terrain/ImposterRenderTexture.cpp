/*
 * Draws each tree prototype orthographically into its own slot of a 256-texel-high strip, for the
 * view direction of the camera passed in. UpdateImposters drives the work: it compares that
 * camera's pitch and yaw with the angles last drawn, picks which of two textures is in use and
 * calls RenderImposters, which clears the strip and hands each slot to RenderPrototype. One
 * hidden, disabled camera does the drawing, so its target texture has to be switched before a
 * draw. The slots are laid out once, in the constructor, in the order of the database's
 * prototypes.
 */
#include "Runtime/Simulation/Terrain/ImposterRenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/ImmediateDrawing.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Device/Textures/RenderTexture.h"

namespace
{
const float kImposterPi = 3.14159265358979f;
// A tenth of a degree in radians: 0.1 * pi / 180 = 0.0017453.
const float kStillAngle = 0.0017453292f;

// Brings a difference of two angles in radians into (-pi, pi], so that a small turn across the 0 /
// 2 pi seam counts as small: 6.2 becomes 6.2 - 6.283 = -0.083.
float WrapAngle(float d)
{
    d = d - std::floor(d / (2.0f * kImposterPi)) * 2.0f * kImposterPi;
    return d > kImposterPi ? d - 2.0f * kImposterPi : d;
}

RenderTexture* MakeImposterTexture(int width, bool mipMaps)
{
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
    texture->Reset();
    texture->SetHideFlags(Object::kHideAndDontSave);
    texture->SetName("Tree Imposter Texture");
    texture->SetWidth(std::max(1, width));
    texture->SetHeight(ImposterRenderTexture::kTextureHeight);
    texture->SetColorFormat(0);
    texture->SetDepthFormat(1);
    texture->SetMipMap(mipMaps);
    texture->SetMipMapBias(-1.0f);
    texture->SetSRGBReadWrite(false);
    texture->AwakeAfterLoad(AwakeFromLoadMode(4));
    return texture;
}

std::vector<float> PrototypeAspects(const TerrainTreeDatabase& database)
{
    std::vector<float> aspects;
    for (const TreeRuntimePrototype& P : database.GetRuntimePrototypes())
        aspects.push_back(P.treeAspect);
    return aspects;
}
} // namespace

// Each prototype asks for 256 texels times its aspect, capped at 1, plus one more. The loop leaves
// d as the smallest power of two not below that sum c, and the nearer of d and d / 2 is taken, d
// on a tie. Two aspects of 0.5 ask for 258: 256 is 2 away and 512 is 254 away, so the width is
// 256.
int ImposterRenderTexture::ComputeWidth(const std::vector<float>& aspects)
{
    float sum = 0.0f;
    for (float aspect : aspects)
        sum += 256.0f * std::min(aspect, 1.0f) + 1.0f;
    const int c = int(sum + 0.5f);
    int d = 1;
    while (d < c)
        d *= 2;
    if (c == 0)
        return 0;
    const int width = c - d / 2 < d - c ? d / 2 : d;
    return std::min(width, kMaximumWidth);
}

// Slots are fractions of the strip, so they fit whatever width was chosen. Each is inset by one
// texel (g) on both sides, which keeps neighbouring pictures apart. Two aspects of 0.5 at width
// 256 have a share of 128 / 258 = 0.496 each; the first slot starts at 0.0039 and is 0.488 wide.
void ImposterRenderTexture::ComputeAreas(const std::vector<float>& aspects, int width, std::vector<Vector4f>& areas)
{
    areas.clear();
    float sum = 0.0f;
    for (float aspect : aspects)
        sum += 256.0f * std::min(aspect, 1.0f) + 1.0f;
    const float g = width > 0 ? 1.0f / float(width) : 0.0f;
    float t = 0.0f;
    for (float aspect : aspects)
    {
        const float share = 256.0f * std::min(aspect, 1.0f) / sum;
        areas.push_back(Vector4f(t + g, 0.0f, share - 2.0f * g, 1.0f));
        t += share;
    }
}

// The infinite cached angles stand for "nothing drawn yet": they can't pass the stillness test, so
// the first update goes on to RenderImposters. The database is held by pointer and must outlive
// this object.
ImposterRenderTexture::ImposterRenderTexture(const TerrainTreeDatabase& database)
    : m_Database(&database), m_CachedPitch(std::numeric_limits<float>::infinity()), m_CachedYaw(std::numeric_limits<float>::infinity())
{
    const std::vector<float> aspects = PrototypeAspects(database);
    m_Width = ComputeWidth(aspects);
    ComputeAreas(aspects, m_Width, m_Areas);
    // Without prototypes the textures are one texel wide.
    m_MovingTexture.Reset(MakeImposterTexture(m_Width, false));
    m_StillTexture.Reset(MakeImposterTexture(m_Width, true));
    GameObject* object = CreateGameObjectWithComponents("Imposter Camera", "Transform", "Camera", nullptr);
    object->SetHideFlags(Object::kHideAndDontSave);
    m_CameraObject.Reset(object);
    Camera* camera = object->QueryComponent<Camera>();
    // Agrees with m_OnStillTexture, which starts true. The flag and the camera's target must
    // change together.
    camera->SetTargetTexture(m_StillTexture.Get());
    camera->SetClearFlags(2);
    camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    camera->SetOrthographic(true);
    // RenderPrototype issues the draws itself, so the camera neither culls objects nor renders on
    // its own.
    camera->SetCullingMask(0);
    camera->SetEnabled(false);
    m_Ready = true;
}

// The camera goes first, while the textures it may target still exist. Left to the members' own
// destructors, which run in reverse order of declaration, the textures would go before it.
ImposterRenderTexture::~ImposterRenderTexture()
{
    m_CameraObject.Destroy();
    m_MovingTexture.Destroy();
    m_StillTexture.Destroy();
}

Camera* ImposterRenderTexture::GetCamera() const
{
    GameObject* object = m_CameraObject.Get();
    return object != nullptr ? object->QueryComponent<Camera>() : nullptr;
}

RenderTexture* ImposterRenderTexture::GetTexture() const
{
    return m_OnStillTexture ? m_StillTexture.Get() : m_MovingTexture.Get();
}

// Works from the pitch last drawn, in degrees, or 0 before the first draw. a grows from 0 at a
// level view to 1 straight down. b is a smooth step between 40 and 90 degrees, never below 0.1: at
// 65 degrees c is 0.5 and b is 0.75 - 0.25 = 0.5.
void ImposterRenderTexture::GetBillboardParams(float& a, float& b) const
{
    float p = std::isfinite(m_CachedPitch) ? m_CachedPitch * 180.0f / kImposterPi : 0.0f;
    // Turns a downward-counted angle such as 350 into -10, so that the size of p measures the tilt
    // from level.
    if (p > 90.0f)
        p -= 360.0f;
    a = 1.0f - std::cos(p * kImposterPi / 180.0f);
    b = 0.0f;
    if (std::fabs(p) >= 40.0f)
    {
        const float c = std::clamp((std::fabs(p) - 40.0f) / 50.0f, 0.0f, 1.0f);
        b = 3.0f * c * c - 2.0f * c * c * c;
    }
    b = std::max(b, 0.1f);
}

bool ImposterRenderTexture::UpdateImposters(const Camera& camera)
{
    if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && device->IsInsideFrameSupported() && !device->IsInsideFrame())
        device->BeginFrame();
    Camera* own = GetCamera();
    const Transform* transform = camera.QueryComponent<Transform>();
    const Vector3f euler = transform != nullptr ? QuaternionToEuler(transform->GetRotation()) : Vector3f();
    const float pitch = euler.x, yaw = euler.y;
    // Tested before the angles, so the update after the sixteenth still one switches even if the
    // view has just moved. The mip-mapped texture has no picture of this view yet, hence the
    // redraw.
    if (m_StillUpdates >= kStillUpdates && !m_OnStillTexture)
    {
        m_OnStillTexture = true;
        if (own != nullptr)
            own->SetTargetTexture(m_StillTexture.Get());
        RenderImposters(camera, pitch, yaw);
        return true;
    }
    bool result = false;
    // Textures lost with the device are drawn again; without a device there
    // is nothing to lose.
    RenderTexture* current = GetTexture();
    if (current != nullptr && !current->IsCreated() && GetGfxDevicePtr() != nullptr)
    {
        RenderImposters(camera, pitch, yaw);
        return false;
    }
    // The comparison is with the angles last drawn, not with the previous update's, so a slow
    // drift adds up: at 0.06 degrees per update the second one is 0.12 away and causes a redraw.
    if (std::isfinite(m_CachedPitch) && std::isfinite(m_CachedYaw) && std::fabs(WrapAngle(pitch - m_CachedPitch)) < kStillAngle &&
        std::fabs(WrapAngle(yaw - m_CachedYaw)) < kStillAngle)
    {
        ++m_StillUpdates;
        return false;
    }
    m_StillUpdates = 0;
    // The view has turned, so drawing goes back to the texture without mip-maps. The new target is
    // set before RenderImposters sets up the camera.
    if (m_OnStillTexture)
    {
        m_OnStillTexture = false;
        if (own != nullptr)
            own->SetTargetTexture(m_MovingTexture.Get());
        result = true;
    }
    RenderImposters(camera, pitch, yaw);
    return result;
}

// The angles are recorded before the early returns, so without a camera or a device the stillness
// count in UpdateImposters still advances.
void ImposterRenderTexture::RenderImposters(const Camera&, float pitch, float yaw)
{
    m_CachedPitch = pitch;
    m_CachedYaw = yaw;
    Camera* camera = GetCamera();
    if (camera == nullptr)
        return;
    Transform* transform = camera->QueryComponent<Transform>();
    transform->SetRotation(EulerToQuaternion(Vector3f(pitch, yaw, 0.0f)));
    // Read after the rotation is set but before any prototype moves the camera, so its position is
    // the one left by the last prototype drawn earlier.
    m_CameraToWorld = camera->GetCameraToWorldMatrix();
    ++m_RenderCount;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // RenderPrototype leaves its own clear flags and slot rectangle on the camera. Both are reset
    // here, or Clear would work with the last slot's settings instead of the whole strip's.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    camera->SetClearFlags(2);
    RenderManager& manager = GetRenderManager();
    Camera* previous = manager.GetCurrentCamera();
    manager.SetCurrentCamera(camera);
    camera->SetupRender(kRenderFlagSetRenderTarget);
    camera->Clear();
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->UpdateAmbientAndFog(*device);
    for (size_t k = 0; k < m_Areas.size(); ++k)
        RenderPrototype(*camera, k);
    // The camera that was current gets its place and its render target back, so rendering that is
    // under way can go on.
    manager.SetCurrentCamera(previous);
    if (previous != nullptr)
        previous->SetupRender(kRenderFlagSetRenderTarget);
}

void ImposterRenderTexture::RenderPrototype(Camera& camera, size_t index)
{
    const TreeRuntimePrototype& P = m_Database->GetRuntimePrototypes()[index];
    Mesh* mesh = P.mesh;
    // A prototype that can't be drawn keeps its slot, which then shows just the cleared
    // background.
    if (P.materials.empty() || mesh == nullptr)
        return;
    const float H = P.treeHeight, W = P.treeWidth, T = P.treeVisibleHeight;
    Transform* transform = camera.QueryComponent<Transform>();
    const Vector3f forward = transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    // Aims at the point H / 2 below the visible height T and backs off along the view direction.
    // With T = 8 and H = 10 the centre is at y = 3, and a level view covers -2 to 8. The
    // projection is orthographic, so the distance doesn't change the tree's size.
    transform->SetPosition(Vector3f(0.0f, T - H * 0.5f, 0.0f) - forward * (2.0f * (H + W)));
    camera.SetClearFlags(4);
    const Vector4f& area = m_Areas[index];
    camera.SetNormalizedViewportRect(Rectf(area.x, area.y, area.z, area.w));
    camera.SetAspect(std::min(P.treeAspect, 1.0f));
    // The orthographic size is half the picture's height. H = 10 and W = 4 give 5, and with an
    // aspect of 0.4 the picture is 4 wide. For a tree wider than high, W sets the size and the
    // aspect is capped at 1.
    camera.SetOrthographicSize(std::max(H, W) * 0.5f);
    camera.SetupRender(kRenderFlagSetRenderTarget);
    Matrix4x4f identity;
    // The tree drawn upright at its own size, unbent and unsquashed.
    static const ShaderPropertyID kBend("_TerrainEngineBendTree");
    static const ShaderPropertyID kScale("_TreeInstanceScale");
    static const ShaderPropertyID kColor("_TreeInstanceColor");
    static const ShaderPropertyID kSquashPlane("_SquashPlaneNormal");
    static const ShaderPropertyID kSquash("_SquashAmount");
    PropertyBlock upright;
    const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f}, zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    upright.AddMatrix(kBend, identity.GetPtr());
    upright.AddVector(kScale, one);
    upright.AddVector(kColor, one);
    upright.AddVector(kSquashPlane, zero);
    upright.AddFloat(kSquash, 1.0f);
    upright.ComputeHash();
    for (size_t i = 0; i < P.materials.size(); ++i)
    {
        Velko::Material* material = dynamic_cast<Velko::Material*>(Object::IDToPointer(P.materials[i]));
        // Material i draws submesh i; materials beyond the last submesh are left out, as are those
        // whose object can't be found.
        if (material == nullptr || i >= mesh->GetSubMeshCount())
            continue;
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            if (!material->IsPassEnabledForQuality(pass))
                continue;
            if (const Tintwork::ChannelBindings* bindings = material->SetPass(pass, GetGlobalShaderState()))
            {
                ChannelAssigns channels;
                ChannelAssignsFromBindings(*bindings, channels);
                GetGfxDevice().ApplyPropertyBlock(upright);
                DrawMeshWithMatrix(channels, *mesh, identity, int(i), 0);
            }
        }
    }
}
