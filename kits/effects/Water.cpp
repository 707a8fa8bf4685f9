/*
 * Renders extra views of the scene for a water surface and animates its waves. When a camera is
 * about to draw the water, OnWillRenderObject settles the mode, fetches that viewer's auxiliary
 * cameras and textures, copies the viewer's settings and renders the views the mode needs. Update
 * separately writes wave offsets and scales to the same shared material. Cameras are cached per
 * viewer while the two textures are shared by all viewers of one water, and OnDisable destroys
 * both kinds.
 */
#include "kits/effects/Water.h"

#include <cmath>
#include <string>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Math/Bounds.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;
using namespace Effects;

namespace
{
const EffectProperty kWaterReflectionTex("_ReflectionTex");
const EffectProperty kWaterRefractionTex("_RefractionTex");
const EffectProperty kWaterWaveSpeed("WaveSpeed");
const EffectProperty kWaterWaveScale4("_WaveScale4");

// Layer 4 holds the water itself; its own reflection never sees it.
constexpr int32_t kWaterLayerBit = 1 << 4;

// A game object of that name holding a disabled camera, a sky and a flare
// layer, hidden and never saved.
Camera* MakeAuxiliaryCamera(const std::string& name, Transform* placeAt)
{
    GameObject* go = GameObject::New(Text(name));
    Camera* camera = VelkoEngine::AddComponent<Camera>(go);
    VelkoEngine::AddComponent<Skybox>(go);
    // Disabled so that it draws only when Render() is called on it, not as part of the normal
    // frame.
    camera->set_enabled(false);
    Transform* transform = camera->transform();
    transform->set_position(placeAt->position());
    transform->set_rotation(placeAt->rotation());
    VelkoEngine::AddComponent<FlareLayer>(go);
    go->set_hideFlags(HideFlags::HideAndDontSave);
    return camera;
}
} // namespace

// Static, so one flag covers every water: an auxiliary view that meets another water does not
// start further views.
bool Water::s_InsideWater = false;

// The steps depend on each other: support is found before the mode, the mode decides which cameras
// exist, and the cameras take the viewer's settings before they render.
void Water::OnWillRenderObject()
{
    Renderer* renderer = RendererOf(this);
    Material* material = SharedMaterialOf(renderer);
    if (!enabled() || material == nullptr || !renderer->enabled())
        return;
    Camera* cam = Camera::current();
    if (!Exists(cam) || s_InsideWater)
        return;
    // From here to the reset at the end there must be no early return, or the flag would stay set
    // and no water would render its views again.
    s_InsideWater = true;

    m_HardwareWaterSupport = FindHardwareWaterSupport();
    const WaterMode mode = GetWaterMode();
    Camera* reflectionCamera = nullptr;
    Camera* refractionCamera = nullptr;
    CreateWaterObjects(cam, reflectionCamera, refractionCamera);
    const Vector3 pos = transform()->position();
    const Vector3 normal = transform()->up();

    // The pixel light count is a global quality setting, so it is saved here and put back after
    // the auxiliary views. Dropping the restore would leave the rest of the scene without pixel
    // lights.
    const int32_t oldPixelLightCount = QualitySettings::pixelLightCount();
    if (m_DisablePixelLights)
        QualitySettings::set_pixelLightCount(0);
    UpdateCameraModes(cam, reflectionCamera);
    UpdateCameraModes(cam, refractionCamera);
    // The modes are ordered by number, so Refractive also passes this test and renders both views.
    if (mode >= WaterMode::Reflective && reflectionCamera != nullptr)
        RenderReflection(cam, reflectionCamera, pos, normal);
    if (mode >= WaterMode::Refractive && refractionCamera != nullptr)
        RenderRefraction(cam, refractionCamera, pos, normal);
    if (m_DisablePixelLights)
        QualitySettings::set_pixelLightCount(oldPixelLightCount);

    // The active mode's keyword goes first and the other two follow as the list, so a change of
    // mode does not leave an earlier keyword on.
    switch (mode)
    {
    case WaterMode::Simple:
        EnableOnly("WATER_SIMPLE", {"WATER_REFLECTIVE", "WATER_REFRACTIVE"});
        break;
    case WaterMode::Reflective:
        EnableOnly("WATER_REFLECTIVE", {"WATER_SIMPLE", "WATER_REFRACTIVE"});
        break;
    case WaterMode::Refractive:
        EnableOnly("WATER_REFRACTIVE", {"WATER_SIMPLE", "WATER_REFLECTIVE"});
        break;
    }
    s_InsideWater = false;
}

// Renders the scene as seen from the viewer's mirror image below the surface. The view matrix has
// to be set before the clip plane is computed, since that plane is expressed in this camera's
// space.
void Water::RenderReflection(Camera* cam, Camera* reflectionCamera, const Vector3& pos, const Vector3& normal)
{
    // The plane is normal . x + d = 0. For water at height 2 facing straight up with offset 0.07,
    // d is -2.07, so the mirror lies at 2.07 and a viewer at height 5 is mirrored to -0.86.
    const float d = -Vector3::Dot(normal, pos) - m_ClipPlaneOffset;
    const Vector4 reflectionPlane(normal.x, normal.y, normal.z, d);
    Matrix4x4 reflection = Matrix4x4::zero();
    CalculateReflectionMatrix(reflection, reflectionPlane);
    Transform* camTransform = cam->transform();
    const Vector3 oldpos = camTransform->position();
    const Vector3 newpos = reflection.MultiplyPoint(oldpos);
    // The product mirrors world points first and then applies the viewer's own view.
    reflectionCamera->set_worldToCameraMatrix(cam->worldToCameraMatrix() * reflection);

    const Vector4 clipPlane = CameraSpacePlane(reflectionCamera, pos, normal, 1.0f);
    Matrix4x4 projection = cam->projectionMatrix();
    // Tilts the near plane onto the water, so geometry on the far side of the surface is cut from
    // the view.
    CalculateObliqueMatrix(projection, clipPlane);
    reflectionCamera->set_projectionMatrix(projection);

    // Clears the water's bit whatever the layer setting says: a mask of -1, all layers, becomes
    // -17.
    reflectionCamera->set_cullingMask(~kWaterLayerBit & int32_t(m_ReflectLayers));
    reflectionCamera->set_targetTexture(m_ReflectionTexture);
    // Mirroring reverses the winding of triangles, so culling is flipped for this render. It is
    // global state and must be flipped back afterwards.
    GL::SetRevertBackfacing(true);
    Transform* reflectionTransform = reflectionCamera->transform();
    reflectionTransform->set_position(newpos);
    reflectionTransform->set_eulerAngles(MirroredEuler(cam));
    reflectionCamera->Render();
    reflectionTransform->set_position(oldpos);
    GL::SetRevertBackfacing(false);
    // The material is shared, so other renderers that use it get this texture as well.
    SetTexture(SharedMaterialOf(RendererOf(this)), kWaterReflectionTex, m_ReflectionTexture);
}

// Uses the viewer's own view without mirroring, so culling needs no flip. The sign of -1 clips
// against the opposite side of the plane from the reflection.
void Water::RenderRefraction(Camera* cam, Camera* refractionCamera, const Vector3& pos, const Vector3& normal)
{
    refractionCamera->set_worldToCameraMatrix(cam->worldToCameraMatrix());
    const Vector4 clipPlane = CameraSpacePlane(refractionCamera, pos, normal, -1.0f);
    Matrix4x4 projection = cam->projectionMatrix();
    CalculateObliqueMatrix(projection, clipPlane);
    refractionCamera->set_projectionMatrix(projection);

    refractionCamera->set_cullingMask(~kWaterLayerBit & int32_t(m_RefractLayers));
    refractionCamera->set_targetTexture(m_RefractionTexture);
    Transform* refractionTransform = refractionCamera->transform();
    refractionTransform->set_position(cam->transform()->position());
    refractionTransform->set_rotation(cam->transform()->rotation());
    refractionCamera->Render();
    SetTexture(SharedMaterialOf(RendererOf(this)), kWaterRefractionTex, m_RefractionTexture);
}

void Water::OnDisable()
{
    // Looping over the members' addresses lets the null assignment reach the members themselves,
    // so that a later render creates fresh textures.
    for (RenderTexture** texture : {&m_ReflectionTexture, &m_RefractionTexture})
    {
        if (Exists(*texture))
            Object::DestroyImmediate(*texture);
        *texture = nullptr;
    }
    for (CameraMap* cameras : {&m_ReflectionCameras, &m_RefractionCameras})
    {
        // Destroys the whole game object, taking the sky and flare layer with the camera. Clearing
        // the map afterwards drops the dangling entries.
        for (auto& [viewer, camera] : *cameras)
            if (Exists(camera))
                Object::DestroyImmediate(camera->gameObject());
        cameras->clear();
    }
}

void Water::Update()
{
    Material* material = SharedMaterialOf(RendererOf(this));
    if (material == nullptr)
        return;
    const Vector4 waveSpeed = MaterialVector(material, "WaveSpeed");
    const float waveScale = material->GetFloat(kWaterWaveScale.Id());
    // Four scales for two wave layers of two axes each: a scale of 0.1 gives (0.1, 0.1, 0.04,
    // 0.045). WaveOffset repeats these factors, so both places have to change together.
    const Vector4 waveScale4(waveScale, waveScale, waveScale * 0.4f, waveScale * 0.45f);
    const Vector4 offsetClamped = WaveOffset(waveSpeed, waveScale, double(Time::timeSinceLevelLoad()) / 20.0);
    SetVector(material, kWaterWaveOffset, offsetClamped);
    SetVector(material, kWaterWaveScale4, waveScale4);
    // Width and depth come from x and z, which suits a surface lying flat. At 50 units wide and
    // scale 0.1, the first layer's x scale is 5.
    const Vector3 size = RendererOf(this)->bounds().size();
    SetWaveMatrices(material, offsetClamped, Vector3(size.x * waveScale4.x, size.z * waveScale4.y, 1.0f),
                    Vector3(size.x * waveScale4.z, size.z * waveScale4.w, 1.0f));
}

Vector4 Water::WaveOffset(const Vector4& waveSpeed, float waveScale, double t)
{
    const float scale4[4] = {waveScale, waveScale, waveScale * 0.4f, waveScale * 0.45f};
    const float speed[4] = {waveSpeed.x, waveSpeed.y, waveSpeed.z, waveSpeed.w};
    float offset[4];
    // Taking the remainder in double keeps precision as time grows. Speed 7, scale 0.25 and t 1
    // give 1.75 in the first slot, which becomes -0.25: the same place in a pattern that repeats
    // every unit.
    for (int i = 0; i < 4; ++i)
        offset[i] = float(std::remainder(double(speed[i] * scale4[i]) * t, 1.0));
    return Vector4(offset[0], offset[1], offset[2], offset[3]);
}

void Water::UpdateCameraModes(Camera* src, Camera* dest)
{
    // A null target is normal here: Simple mode has no auxiliary cameras, and Reflective has no
    // refraction camera.
    if (!Exists(dest))
        return;
    dest->set_clearFlags(src->clearFlags());
    dest->set_backgroundColor(src->backgroundColor());
    if (src->clearFlags() == CameraClearFlags::Skybox)
    {
        Skybox* sky = VelkoEngine::GetComponent<Skybox>(src);
        Skybox* mysky = VelkoEngine::GetComponent<Skybox>(dest);
        if (Exists(mysky))
        {
            // A viewer without its own sky material turns the copy's Skybox off, so a sky from an
            // earlier frame is not kept.
            if (!Exists(sky) || !Exists(sky->material()))
                mysky->set_enabled(false);
            else
            {
                mysky->set_enabled(true);
                mysky->set_material(sky->material());
            }
        }
    }
    dest->set_farClipPlane(src->farClipPlane());
    dest->set_nearClipPlane(src->nearClipPlane());
    dest->set_orthographic(src->orthographic());
    dest->set_fieldOfView(src->fieldOfView());
    dest->set_aspect(src->aspect());
    dest->set_orthographicSize(src->orthographicSize());
}

// Returns the one camera kept for this viewer, creating it on first use.
Camera* Water::AuxiliaryCamera(CameraMap& cameras, Camera* currentCamera, const char* prefix)
{
    auto found = cameras.find(currentCamera);
    // An entry may outlive its camera, so existence is checked too; a dead one is replaced under
    // the same key below.
    if (found != cameras.end() && Exists(found->second))
        return found->second;
    const std::string name =
        std::string(prefix) + std::to_string(GetInstanceID()) + " for " + std::to_string(currentCamera->GetInstanceID());
    Camera* camera = MakeAuxiliaryCamera(name, transform());
    cameras[currentCamera] = camera;
    return camera;
}

// Both outputs are null unless the mode needs them, and the caller tests for that before
// rendering.
void Water::CreateWaterObjects(Camera* currentCamera, Camera*& reflectionCamera, Camera*& refractionCamera)
{
    const WaterMode mode = GetWaterMode();
    reflectionCamera = nullptr;
    refractionCamera = nullptr;
    if (mode == WaterMode::Simple)
        return;
    // Reuses a texture while its size still matches. Changing m_TextureSize from 256 to 512 makes
    // the next call destroy the old one and record 512. References let it serve either texture and
    // its remembered size.
    const auto remake = [&](RenderTexture*& texture, int32_t& oldSize, const char* name)
    {
        if (Exists(texture) && oldSize == m_TextureSize)
            return;
        if (Exists(texture))
            Object::DestroyImmediate(texture);
        texture = RenderTexture::New(m_TextureSize, m_TextureSize, 16);
        texture->set_name(Text(std::string(name) + std::to_string(GetInstanceID())));
        texture->set_isPowerOfTwo(true);
        texture->set_hideFlags(HideFlags::DontSave);
        oldSize = m_TextureSize;
    };
    remake(m_ReflectionTexture, m_OldReflectionTextureSize, "__WaterReflection");
    reflectionCamera = AuxiliaryCamera(m_ReflectionCameras, currentCamera, "Water Refl Camera id");
    if (mode < WaterMode::Refractive)
        return;
    remake(m_RefractionTexture, m_OldRefractionTextureSize, "__WaterRefraction");
    refractionCamera = AuxiliaryCamera(m_RefractionCameras, currentCamera, "Water Refr Camera id");
}

// Takes the lower of the wanted and supported modes: Refractive (2) wanted with Reflective (1)
// supported gives Reflective. The result is only as fresh as the last FindHardwareWaterSupport
// call.
Water::WaterMode Water::GetWaterMode()
{
    return m_HardwareWaterSupport < m_WaterMode ? m_HardwareWaterSupport : m_WaterMode;
}

// The shared material's "WATERMODE" tag names the best mode its shader offers. A missing material,
// no render texture support or any other tag value falls back to Simple.
Water::WaterMode Water::FindHardwareWaterSupport()
{
    Material* material = SharedMaterialOf(RendererOf(this));
    if (!SystemInfo::supportsRenderTextures() || material == nullptr)
        return WaterMode::Simple;
    const std::string mode = Trellis::StringToUTF8(material->GetTag(Text("WATERMODE"), false));
    if (mode == "Refractive")
        return WaterMode::Refractive;
    if (mode == "Reflective")
        return WaterMode::Reflective;
    return WaterMode::Simple;
}

void Water::CalculateReflectionMatrix(Matrix4x4& reflectionMat, const Vector4& plane)
{
    reflectionMat = WaterGeometry::ReflectionMatrix(plane);
}

// Adds this water's m_ClipPlaneOffset, the same offset RenderReflection puts into its mirror
// plane.
Vector4 Water::CameraSpacePlane(Camera* cam, const Vector3& pos, const Vector3& normal, float sideSign)
{
    return WaterGeometry::CameraSpacePlane(cam, pos, normal, sideSign, m_ClipPlaneOffset);
}

// Replaces the matrix in place, so callers pass a copy of the viewer's projection.
void Water::CalculateObliqueMatrix(Matrix4x4& projection, const Vector4& clipPlane)
{
    projection = WaterGeometry::ObliqueMatrix(projection, clipPlane);
}

namespace
{
const Trellis::ClassRegistrationOf<Water::WaterMode> s_WaterMode(kEffectsAssemblyName, "", "Water/WaterMode", [](auto& c) {
    c.EnumValue("Simple", Water::WaterMode::Simple);
    c.EnumValue("Reflective", Water::WaterMode::Reflective);
    c.EnumValue("Refractive", Water::WaterMode::Refractive);
});
// Only the settings are registered; the cached cameras, textures and remembered sizes are left
// out.
const EffectScript<Water, TrellisBehaviour> s_Water("Water", [](auto& c) {
    c.Field("m_WaterMode", &Water::m_WaterMode);
    c.Field("m_DisablePixelLights", &Water::m_DisablePixelLights);
    c.Field("m_TextureSize", &Water::m_TextureSize);
    c.Field("m_ClipPlaneOffset", &Water::m_ClipPlaneOffset);
    c.Field("m_ReflectLayers", &Water::m_ReflectLayers);
    c.Field("m_RefractLayers", &Water::m_RefractLayers);
});
} // namespace
