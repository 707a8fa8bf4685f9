/*
 * Mirrors a viewing camera in the water plane and renders that view into a texture for the shared
 * water material. A tile reports its camera to WaterTileBeingRendered, which goes through
 * RenderHelpCameras to RenderReflectionFor and then binds the texture. The helperCameras map
 * remembers which cameras have had their turn, and LateUpdate empties it so that they render
 * again. One reflectionCamera serves whichever camera is drawing, so a new render replaces the
 * picture of the previous one.
 */
#include "kits/effects/PlanarReflection.h"

#include <cmath>
#include <string>

#include "kits/effects/PostEffectsBase.h"
#include "kits/effects/WaterBase.h"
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

PlanarReflection::PlanarReflection() : reflectionSampler(Text("_ReflectionTex")) {}

void PlanarReflection::Start()
{
    // The material is read once here, so a material assigned to the WaterBase later is not picked
    // up. Without a WaterBase it stays null, and the texture is then never bound.
    WaterBase* base = VelkoEngine::GetComponent<WaterBase>(this);
    sharedMaterial = Exists(base) ? base->sharedMaterial : nullptr;
}

Camera* PlanarReflection::CreateReflectionCameraFor(Camera* cam)
{
    // The name ties the camera to both objects: "Lake" seen by "Main" gives "LakeReflectionMain".
    // An object already carrying that name is reused, together with its Camera and target texture
    // if it has them.
    const std::string reflName = Trellis::StringToUTF8(gameObject()->name()) + "Reflection" + Trellis::StringToUTF8(cam->name());
    GameObject* go = GameObject::Find(Text(reflName));
    if (!Exists(go))
        go = GameObject::New(Text(reflName));
    Camera* reflectCamera = VelkoEngine::GetComponent<Camera>(go);
    if (!Exists(reflectCamera))
        reflectCamera = VelkoEngine::AddComponent<Camera>(go);
    reflectCamera->set_backgroundColor(clearColor);
    reflectCamera->set_clearFlags(reflectSkybox ? CameraClearFlags::Skybox : CameraClearFlags::SolidColor);
    SetStandardCameraParameter(reflectCamera, reflectionMask);
    if (!Exists(reflectCamera->targetTexture()))
        reflectCamera->set_targetTexture(CreateTextureFor(cam));
    return reflectCamera;
}

void PlanarReflection::SetStandardCameraParameter(Camera* cam, LayerMask mask)
{
    // Clearing the Water bit keeps water out of its own reflection. The & 31 holds the shift count
    // within 0 to 31 whatever number the lookup returns; layer 4, for example, clears the bit
    // worth 16.
    cam->set_cullingMask(int32_t(mask) & ~(1 << (LayerMask::NameToLayer(Text("Water")) & 31)));
    cam->set_backgroundColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
    // A disabled camera does not draw by itself; RenderReflectionFor calls Render() on it
    // explicitly.
    cam->set_enabled(false);
}

RenderTexture* PlanarReflection::CreateTextureFor(Camera* cam)
{
    // Half the camera's size in each direction, rounded down, with a 24-bit depth buffer: 1365 by
    // 768 pixels gives 682 by 384.
    RenderTexture* rt = RenderTexture::New(int32_t(std::floor(float(cam->pixelWidth()) * 0.5f)),
                                           int32_t(std::floor(float(cam->pixelHeight()) * 0.5f)), 24);
    rt->set_hideFlags(HideFlags::DontSave);
    return rt;
}

void PlanarReflection::RenderHelpCameras(Camera* currentCam)
{
    if (helperCameras == nullptr)
        helperCameras = std::make_unique<CameraFlags>();
    // emplace leaves an existing entry alone, so a camera seen for the first time starts at false,
    // while one already handled returns its true flag and ends the call. With ten tiles drawn by
    // one camera, the first tile renders and the other nine return here.
    auto [entry, added] = helperCameras->emplace(currentCam, false);
    if (entry->second)
        return;
    if (!Exists(reflectionCamera))
        reflectionCamera = CreateReflectionCameraFor(currentCam);
    // The flag is set even when RenderReflectionFor returns early, so a skipped camera is not
    // tried again until LateUpdate clears the map.
    RenderReflectionFor(currentCam, reflectionCamera);
    (*helperCameras)[currentCam] = true;
}

void PlanarReflection::LateUpdate()
{
    if (helperCameras != nullptr)
        helperCameras->clear();
}

void PlanarReflection::WaterTileBeingRendered(Transform*, Camera* currentCam)
{
    // Must come before the binding below, since the first call is what creates reflectionCamera
    // and its texture.
    RenderHelpCameras(currentCam);
    if (Exists(reflectionCamera) && Exists(sharedMaterial))
        sharedMaterial->SetTexture(reflectionSampler, reflectionCamera->targetTexture());
}

void PlanarReflection::OnEnable()
{
    // OnDisable passes the same two names the other way round, so a renamed keyword has to change
    // in both.
    EnableOnly("WATER_REFLECTIVE", {"WATER_SIMPLE"});
}

void PlanarReflection::OnDisable()
{
    EnableOnly("WATER_SIMPLE", {"WATER_REFLECTIVE"});
}

void PlanarReflection::RenderReflectionFor(Camera* cam, Camera* reflectCamera)
{
    // Both early returns sit before the backfacing switch, so leaving here cannot leave that
    // global state reversed.
    if (!Exists(reflectCamera))
        return;
    if (Exists(sharedMaterial) && !sharedMaterial->HasProperty(reflectionSampler))
        return;
    // The mask is rebuilt for each render, so changes to reflectionMask take effect without
    // recreating the camera.
    reflectCamera->set_cullingMask(int32_t(reflectionMask) & ~(1 << (LayerMask::NameToLayer(Text("Water")) & 31)));
    SaneCameraSettings(reflectCamera);
    // SaneCameraSettings has just set a transparent black background and a solid clear, so the
    // configured colour and clear mode must be applied after it.
    reflectCamera->set_backgroundColor(clearColor);
    reflectCamera->set_clearFlags(reflectSkybox ? CameraClearFlags::Skybox : CameraClearFlags::SolidColor);
    if (reflectSkybox)
    {
        Skybox* sky = VelkoEngine::GetComponent<Skybox>(cam->gameObject());
        if (Exists(sky))
        {
            Skybox* mine = VelkoEngine::GetComponent<Skybox>(reflectCamera->gameObject());
            // The viewing camera's own Skybox material is copied over, so that the reflection
            // shows the same sky; a camera without that component leaves the reflection camera's
            // Skybox as it is.
            if (!Exists(mine))
                mine = VelkoEngine::AddComponent<Skybox>(reflectCamera->gameObject());
            mine->set_material(sky->material());
        }
    }
    // A mirrored view reverses the winding of triangles, so culling has to be reversed until the
    // render is done. The state is global: any return added before the matching call at the end
    // would affect later drawing.
    GL::SetRevertBackfacing(true);
    Transform* reflectiveSurface = transform();
    Transform* reflectTransform = reflectCamera->transform();
    Transform* camTransform = cam->transform();
    reflectTransform->set_eulerAngles(MirroredEuler(cam));
    reflectTransform->set_position(camTransform->position());

    const Vector3 pos = reflectiveSurface->position();
    const Vector3 normal = reflectiveSurface->up();
    // The plane is stored as a normal and a distance, with dot(normal, p) + d = 0 on it. For a
    // surface at height 2 facing up and an offset of 0.07, d is -2.07, so the mirror lies at
    // height 2.07, and a camera at height 5 is reflected to -0.86.
    const float d = -Vector3::Dot(normal, pos) - clipPlaneOffset;
    const Vector4 reflectionPlane(normal.x, normal.y, normal.z, d);
    Matrix4x4 reflection = CalculateReflectionMatrix(Matrix4x4::zero(), reflectionPlane);
    oldpos = camTransform->position();
    const Vector3 newpos = reflection.MultiplyPoint(oldpos);
    // The reflection is the right-hand factor, so world points are mirrored first and then taken
    // into the viewing camera's space.
    reflectCamera->set_worldToCameraMatrix(cam->worldToCameraMatrix() * reflection);

    // Taken from the reflection camera once its mirrored view matrix is set, because the plane has
    // to be in that camera's space. The oblique projection built from it uses the water plane as
    // the near plane, which cuts away what lies beyond the surface.
    const Vector4 clipPlane = CameraSpacePlane(reflectCamera, pos, normal, 1.0f);
    reflectCamera->set_projectionMatrix(CalculateObliqueMatrix(cam->projectionMatrix(), clipPlane));
    reflectTransform->set_position(newpos);
    reflectTransform->set_eulerAngles(MirroredEuler(cam));
    reflectCamera->Render();
    GL::SetRevertBackfacing(false);
}

void PlanarReflection::SaneCameraSettings(Camera* helperCam)
{
    helperCam->set_depthTextureMode(DepthTextureMode::None);
    helperCam->set_backgroundColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
    helperCam->set_clearFlags(CameraClearFlags::SolidColor);
    helperCam->set_renderingPath(RenderingPath::Forward);
}

Matrix4x4 PlanarReflection::CalculateObliqueMatrix(const Matrix4x4& projection, const Vector4& clipPlane)
{
    return WaterGeometry::ObliqueMatrix(projection, clipPlane);
}

Matrix4x4 PlanarReflection::CalculateReflectionMatrix(const Matrix4x4&, const Vector4& plane)
{
    // The matrix depends on the plane alone; the first argument is ignored, so callers must use
    // the return value.
    return WaterGeometry::ReflectionMatrix(plane);
}

Vector4 PlanarReflection::CameraSpacePlane(Camera* cam, const Vector3& pos, const Vector3& normal, float sideSign)
{
    return WaterGeometry::CameraSpacePlane(cam, pos, normal, sideSign, clipPlaneOffset);
}

namespace
{
// These strings are the names under which the fields and the method are registered, so renaming a
// C++ member does not require changing them.
const EffectScript<PlanarReflection, TrellisBehaviour> s_PlanarReflection("PlanarReflection", [](auto& c) {
    c.Field("reflectionMask", &PlanarReflection::reflectionMask);
    c.Field("reflectSkybox", &PlanarReflection::reflectSkybox);
    c.Field("clearColor", &PlanarReflection::clearColor);
    c.Field("reflectionSampler", &PlanarReflection::reflectionSampler);
    c.Field("clipPlaneOffset", &PlanarReflection::clipPlaneOffset);
    c.template Method<&PlanarReflection::WaterTileBeingRendered>("WaterTileBeingRendered");
});
// Start relies on this requirement to find a WaterBase on the same object.
const VelkoEngine::ClassAttributes<PlanarReflection> s_PlanarReflectionAttributes{VelkoEngine::RequiresComponents<WaterBase>()};
} // namespace
