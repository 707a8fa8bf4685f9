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
const EffectProperty kWaterWaveScale("_WaveScale");
const EffectProperty kWaterWaveOffset("_WaveOffset");
const EffectProperty kWaterWaveScale4("_WaveScale4");
const EffectProperty kWaterWaveMatrix("_WaveMatrix");
const EffectProperty kWaterWaveMatrix2("_WaveMatrix2");
const EffectProperty kWaterWorldLightDir("_WorldLightDir");

// Layer 4 holds the water itself; its own reflection never sees it.
constexpr int32_t kWaterLayerBit = 1 << 4;

Renderer* RendererOf(Component* component)
{
    Renderer* renderer = VelkoEngine::GetComponent<Renderer>(component);
    return Exists(renderer) ? renderer : nullptr;
}

Material* SharedMaterialOf(Renderer* renderer)
{
    Material* material = renderer != nullptr ? renderer->sharedMaterial() : nullptr;
    return Exists(material) ? material : nullptr;
}

Vector4 MaterialVector(Material* material, const char* name)
{
    return material->GetVector(Text(name));
}

void EnableOnly(const char* on, std::initializer_list<const char*> off)
{
    Shader::EnableKeyword(Text(on));
    for (const char* keyword : off)
        Shader::DisableKeyword(Text(keyword));
}

// The mirrored camera's Euler angles: the viewer's with the pitch negated.
Vector3 MirroredEuler(Camera* cam)
{
    const Vector3 euler = cam->transform()->eulerAngles();
    return Vector3(-euler.x, euler.y, euler.z);
}

// A game object of that name holding a disabled camera, a sky and a flare
// layer, hidden and never saved.
Camera* MakeAuxiliaryCamera(const std::string& name, Transform* placeAt)
{
    GameObject* go = GameObject::New(Text(name));
    Camera* camera = VelkoEngine::AddComponent<Camera>(go);
    VelkoEngine::AddComponent<Skybox>(go);
    camera->set_enabled(false);
    Transform* transform = camera->transform();
    transform->set_position(placeAt->position());
    transform->set_rotation(placeAt->rotation());
    VelkoEngine::AddComponent<FlareLayer>(go);
    go->set_hideFlags(HideFlags::HideAndDontSave);
    return camera;
}

// Two wave layers from the offsets: (x, y) and (z, w), scaled.
void SetWaveMatrices(Material* material, const Vector4& offset, const Vector3& scale1, const Vector3& scale2)
{
    material->SetMatrix(kWaterWaveMatrix.Id(), Matrix4x4::TRS(Vector3(offset.x, offset.y, 0.0f), Quaternion::identity(), scale1));
    material->SetMatrix(kWaterWaveMatrix2.Id(), Matrix4x4::TRS(Vector3(offset.z, offset.w, 0.0f), Quaternion::identity(), scale2));
}
} // namespace

// --- WaterGeometry ---

float WaterGeometry::sgn(float a)
{
    if (a > 0.0f)
        return 1.0f;
    if (a < 0.0f)
        return -1.0f;
    return 0.0f;
}

Matrix4x4 WaterGeometry::ReflectionMatrix(const Vector4& plane)
{
    Matrix4x4 m;
    m.m00 = 1.0f - 2.0f * plane.x * plane.x;
    m.m01 = -2.0f * plane.x * plane.y;
    m.m02 = -2.0f * plane.x * plane.z;
    m.m03 = -2.0f * plane.w * plane.x;
    m.m10 = -2.0f * plane.y * plane.x;
    m.m11 = 1.0f - 2.0f * plane.y * plane.y;
    m.m12 = -2.0f * plane.y * plane.z;
    m.m13 = -2.0f * plane.w * plane.y;
    m.m20 = -2.0f * plane.z * plane.x;
    m.m21 = -2.0f * plane.z * plane.y;
    m.m22 = 1.0f - 2.0f * plane.z * plane.z;
    m.m23 = -2.0f * plane.w * plane.z;
    m.m30 = 0.0f;
    m.m31 = 0.0f;
    m.m32 = 0.0f;
    m.m33 = 1.0f;
    return m;
}

Vector4 WaterGeometry::CameraSpacePlane(Camera* camera, const Vector3& pos, const Vector3& normal, float sideSign, float offset)
{
    const Vector3 offsetPos = pos + normal * offset;
    const Matrix4x4 m = camera->worldToCameraMatrix();
    const Vector3 cpos = m.MultiplyPoint(offsetPos);
    const Vector3 cnormal = m.MultiplyVector(normal).normalized() * sideSign;
    return Vector4(cnormal.x, cnormal.y, cnormal.z, -Vector3::Dot(cpos, cnormal));
}

Matrix4x4 WaterGeometry::ObliqueMatrix(const Matrix4x4& projection, const Vector4& clipPlane)
{
    Matrix4x4 p = projection;
    const Vector4 q = projection.inverse() * Vector4(sgn(clipPlane.x), sgn(clipPlane.y), 1.0f, 1.0f);
    const Vector4 c = clipPlane * (2.0f / Vector4::Dot(clipPlane, q));
    p[2] = c.x - p[3];
    p[6] = c.y - p[7];
    p[10] = c.z - p[11];
    p[14] = c.w - p[15];
    return p;
}

// --- Water ---

bool Water::s_InsideWater = false;

void Water::OnWillRenderObject()
{
    Renderer* renderer = RendererOf(this);
    Material* material = SharedMaterialOf(renderer);
    if (!enabled() || material == nullptr || !renderer->enabled())
        return;
    Camera* cam = Camera::current();
    if (!Exists(cam) || s_InsideWater)
        return;
    s_InsideWater = true;

    m_HardwareWaterSupport = FindHardwareWaterSupport();
    const WaterMode mode = GetWaterMode();
    Camera* reflectionCamera = nullptr;
    Camera* refractionCamera = nullptr;
    CreateWaterObjects(cam, reflectionCamera, refractionCamera);
    const Vector3 pos = transform()->position();
    const Vector3 normal = transform()->up();

    const int32_t oldPixelLightCount = QualitySettings::pixelLightCount();
    if (m_DisablePixelLights)
        QualitySettings::set_pixelLightCount(0);
    UpdateCameraModes(cam, reflectionCamera);
    UpdateCameraModes(cam, refractionCamera);
    if (mode >= WaterMode::Reflective && reflectionCamera != nullptr)
        RenderReflection(cam, reflectionCamera, pos, normal);
    if (mode >= WaterMode::Refractive && refractionCamera != nullptr)
        RenderRefraction(cam, refractionCamera, pos, normal);
    if (m_DisablePixelLights)
        QualitySettings::set_pixelLightCount(oldPixelLightCount);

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

void Water::RenderReflection(Camera* cam, Camera* reflectionCamera, const Vector3& pos, const Vector3& normal)
{
    const float d = -Vector3::Dot(normal, pos) - m_ClipPlaneOffset;
    const Vector4 reflectionPlane(normal.x, normal.y, normal.z, d);
    Matrix4x4 reflection = Matrix4x4::zero();
    CalculateReflectionMatrix(reflection, reflectionPlane);
    Transform* camTransform = cam->transform();
    const Vector3 oldpos = camTransform->position();
    const Vector3 newpos = reflection.MultiplyPoint(oldpos);
    reflectionCamera->set_worldToCameraMatrix(cam->worldToCameraMatrix() * reflection);

    const Vector4 clipPlane = CameraSpacePlane(reflectionCamera, pos, normal, 1.0f);
    Matrix4x4 projection = cam->projectionMatrix();
    CalculateObliqueMatrix(projection, clipPlane);
    reflectionCamera->set_projectionMatrix(projection);

    reflectionCamera->set_cullingMask(~kWaterLayerBit & int32_t(m_ReflectLayers));
    reflectionCamera->set_targetTexture(m_ReflectionTexture);
    GL::SetRevertBackfacing(true);
    Transform* reflectionTransform = reflectionCamera->transform();
    reflectionTransform->set_position(newpos);
    reflectionTransform->set_eulerAngles(MirroredEuler(cam));
    reflectionCamera->Render();
    reflectionTransform->set_position(oldpos);
    GL::SetRevertBackfacing(false);
    SetTexture(SharedMaterialOf(RendererOf(this)), kWaterReflectionTex, m_ReflectionTexture);
}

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
    for (RenderTexture** texture : {&m_ReflectionTexture, &m_RefractionTexture})
    {
        if (Exists(*texture))
            Object::DestroyImmediate(*texture);
        *texture = nullptr;
    }
    for (CameraMap* cameras : {&m_ReflectionCameras, &m_RefractionCameras})
    {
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
    const Vector4 waveScale4(waveScale, waveScale, waveScale * 0.4f, waveScale * 0.45f);
    const Vector4 offsetClamped = WaveOffset(waveSpeed, waveScale, double(Time::timeSinceLevelLoad()) / 20.0);
    SetVector(material, kWaterWaveOffset, offsetClamped);
    SetVector(material, kWaterWaveScale4, waveScale4);
    const Vector3 size = RendererOf(this)->bounds().size();
    SetWaveMatrices(material, offsetClamped, Vector3(size.x * waveScale4.x, size.z * waveScale4.y, 1.0f),
                    Vector3(size.x * waveScale4.z, size.z * waveScale4.w, 1.0f));
}

Vector4 Water::WaveOffset(const Vector4& waveSpeed, float waveScale, double t)
{
    const float scale4[4] = {waveScale, waveScale, waveScale * 0.4f, waveScale * 0.45f};
    const float speed[4] = {waveSpeed.x, waveSpeed.y, waveSpeed.z, waveSpeed.w};
    float offset[4];
    for (int i = 0; i < 4; ++i)
        offset[i] = float(std::remainder(double(speed[i] * scale4[i]) * t, 1.0));
    return Vector4(offset[0], offset[1], offset[2], offset[3]);
}

void Water::UpdateCameraModes(Camera* src, Camera* dest)
{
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

Camera* Water::AuxiliaryCamera(CameraMap& cameras, Camera* currentCamera, const char* prefix)
{
    auto found = cameras.find(currentCamera);
    if (found != cameras.end() && Exists(found->second))
        return found->second;
    const std::string name =
        std::string(prefix) + std::to_string(GetInstanceID()) + " for " + std::to_string(currentCamera->GetInstanceID());
    Camera* camera = MakeAuxiliaryCamera(name, transform());
    cameras[currentCamera] = camera;
    return camera;
}

void Water::CreateWaterObjects(Camera* currentCamera, Camera*& reflectionCamera, Camera*& refractionCamera)
{
    const WaterMode mode = GetWaterMode();
    reflectionCamera = nullptr;
    refractionCamera = nullptr;
    if (mode == WaterMode::Simple)
        return;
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

Water::WaterMode Water::GetWaterMode()
{
    return m_HardwareWaterSupport < m_WaterMode ? m_HardwareWaterSupport : m_WaterMode;
}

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

Vector4 Water::CameraSpacePlane(Camera* cam, const Vector3& pos, const Vector3& normal, float sideSign)
{
    return WaterGeometry::CameraSpacePlane(cam, pos, normal, sideSign, m_ClipPlaneOffset);
}

void Water::CalculateObliqueMatrix(Matrix4x4& projection, const Vector4& clipPlane)
{
    projection = WaterGeometry::ObliqueMatrix(projection, clipPlane);
}

// --- WaterSimple ---

void WaterSimple::Update()
{
    Material* material = SharedMaterialOf(RendererOf(this));
    if (material == nullptr)
        return;
    const Vector4 waveSpeed = MaterialVector(material, "WaveSpeed");
    const float waveScale = material->GetFloat(kWaterWaveScale.Id());
    const float t = Time::time() / 20.0f;
    const Vector4 offset4 = waveSpeed * (waveScale * t);
    const Vector4 offsetClamped(Mathf::Repeat(offset4.x, 1.0f), Mathf::Repeat(offset4.y, 1.0f), Mathf::Repeat(offset4.z, 1.0f),
                                Mathf::Repeat(offset4.w, 1.0f));
    SetVector(material, kWaterWaveOffset, offsetClamped);
    const Vector3 scale(1.0f / waveScale, 1.0f / waveScale, 1.0f);
    SetWaveMatrices(material, offsetClamped, scale, scale * 0.45f);
}

// --- WaterBase ---

void WaterBase::UpdateShader()
{
    Shader* shader = sharedMaterial->shader();
    if (Exists(shader))
        shader->set_maximumLOD(waterQuality == WaterQuality::High ? 501 : waterQuality == WaterQuality::Medium ? 301 : 201);
    if (!SystemInfo::SupportsRenderTextureFormat(int32_t(RenderTextureFormat::Depth)))
        edgeBlend = false;
    if (edgeBlend)
    {
        EnableOnly("WATER_EDGEBLEND_ON", {"WATER_EDGEBLEND_OFF"});
        Camera* main = Camera::main();
        if (Exists(main))
            main->set_depthTextureMode(DepthTextureMode(int32_t(main->depthTextureMode()) | int32_t(DepthTextureMode::Depth)));
    }
    else
        EnableOnly("WATER_EDGEBLEND_OFF", {"WATER_EDGEBLEND_ON"});
}

void WaterBase::WaterTileBeingRendered(Transform*, Camera* currentCam)
{
    if (Exists(currentCam) && edgeBlend)
        currentCam->set_depthTextureMode(DepthTextureMode(int32_t(currentCam->depthTextureMode()) | int32_t(DepthTextureMode::Depth)));
}

void WaterBase::Update()
{
    if (Exists(sharedMaterial))
        UpdateShader();
}

// --- PlanarReflection ---

PlanarReflection::PlanarReflection() : reflectionSampler(Text("_ReflectionTex")) {}

void PlanarReflection::Start()
{
    WaterBase* base = VelkoEngine::GetComponent<WaterBase>(this);
    sharedMaterial = Exists(base) ? base->sharedMaterial : nullptr;
}

Camera* PlanarReflection::CreateReflectionCameraFor(Camera* cam)
{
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
    cam->set_cullingMask(int32_t(mask) & ~(1 << (LayerMask::NameToLayer(Text("Water")) & 31)));
    cam->set_backgroundColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
    cam->set_enabled(false);
}

RenderTexture* PlanarReflection::CreateTextureFor(Camera* cam)
{
    RenderTexture* rt = RenderTexture::New(int32_t(std::floor(float(cam->pixelWidth()) * 0.5f)),
                                           int32_t(std::floor(float(cam->pixelHeight()) * 0.5f)), 24);
    rt->set_hideFlags(HideFlags::DontSave);
    return rt;
}

void PlanarReflection::RenderHelpCameras(Camera* currentCam)
{
    if (helperCameras == nullptr)
        helperCameras = std::make_unique<CameraFlags>();
    auto [entry, added] = helperCameras->emplace(currentCam, false);
    if (entry->second)
        return;
    if (!Exists(reflectionCamera))
        reflectionCamera = CreateReflectionCameraFor(currentCam);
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
    RenderHelpCameras(currentCam);
    if (Exists(reflectionCamera) && Exists(sharedMaterial))
        sharedMaterial->SetTexture(reflectionSampler, reflectionCamera->targetTexture());
}

void PlanarReflection::OnEnable()
{
    EnableOnly("WATER_REFLECTIVE", {"WATER_SIMPLE"});
}

void PlanarReflection::OnDisable()
{
    EnableOnly("WATER_SIMPLE", {"WATER_REFLECTIVE"});
}

void PlanarReflection::RenderReflectionFor(Camera* cam, Camera* reflectCamera)
{
    if (!Exists(reflectCamera))
        return;
    if (Exists(sharedMaterial) && !sharedMaterial->HasProperty(reflectionSampler))
        return;
    reflectCamera->set_cullingMask(int32_t(reflectionMask) & ~(1 << (LayerMask::NameToLayer(Text("Water")) & 31)));
    SaneCameraSettings(reflectCamera);
    reflectCamera->set_backgroundColor(clearColor);
    reflectCamera->set_clearFlags(reflectSkybox ? CameraClearFlags::Skybox : CameraClearFlags::SolidColor);
    if (reflectSkybox)
    {
        Skybox* sky = VelkoEngine::GetComponent<Skybox>(cam->gameObject());
        if (Exists(sky))
        {
            Skybox* mine = VelkoEngine::GetComponent<Skybox>(reflectCamera->gameObject());
            if (!Exists(mine))
                mine = VelkoEngine::AddComponent<Skybox>(reflectCamera->gameObject());
            mine->set_material(sky->material());
        }
    }
    GL::SetRevertBackfacing(true);
    Transform* reflectiveSurface = transform();
    Transform* reflectTransform = reflectCamera->transform();
    Transform* camTransform = cam->transform();
    reflectTransform->set_eulerAngles(MirroredEuler(cam));
    reflectTransform->set_position(camTransform->position());

    const Vector3 pos = reflectiveSurface->position();
    const Vector3 normal = reflectiveSurface->up();
    const float d = -Vector3::Dot(normal, pos) - clipPlaneOffset;
    const Vector4 reflectionPlane(normal.x, normal.y, normal.z, d);
    Matrix4x4 reflection = CalculateReflectionMatrix(Matrix4x4::zero(), reflectionPlane);
    oldpos = camTransform->position();
    const Vector3 newpos = reflection.MultiplyPoint(oldpos);
    reflectCamera->set_worldToCameraMatrix(cam->worldToCameraMatrix() * reflection);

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
    return WaterGeometry::ReflectionMatrix(plane);
}

Vector4 PlanarReflection::CameraSpacePlane(Camera* cam, const Vector3& pos, const Vector3& normal, float sideSign)
{
    return WaterGeometry::CameraSpacePlane(cam, pos, normal, sideSign, clipPlaneOffset);
}

// --- SpecularLighting ---

void SpecularLighting::Start()
{
    waterBase = VelkoEngine::GetComponent<WaterBase>(this);
}

void SpecularLighting::Update()
{
    if (!Exists(waterBase))
        waterBase = VelkoEngine::GetComponent<WaterBase>(this);
    if (Exists(specularLight) && Exists(waterBase) && Exists(waterBase->sharedMaterial))
    {
        const Vector3 forward = specularLight->forward();
        SetVector(waterBase->sharedMaterial, kWaterWorldLightDir, Vector4(forward.x, forward.y, forward.z, 0.0f));
    }
}

// --- WaterTile ---

void WaterTile::Start()
{
    AcquireComponents();
}

void WaterTile::AcquireComponents()
{
    Transform* parent = transform()->parent();
    if (!Exists(reflection))
        reflection = Exists(parent) ? VelkoEngine::GetComponent<PlanarReflection>(parent) : VelkoEngine::GetComponent<PlanarReflection>(transform());
    if (!Exists(waterBase))
        waterBase = Exists(parent) ? VelkoEngine::GetComponent<WaterBase>(parent) : VelkoEngine::GetComponent<WaterBase>(transform());
}

void WaterTile::OnWillRenderObject()
{
    if (Exists(reflection))
        reflection->WaterTileBeingRendered(transform(), Camera::current());
    if (Exists(waterBase))
        waterBase->WaterTileBeingRendered(transform(), Camera::current());
}

// --- Displace ---

void Displace::Awake()
{
    if (enabled())
        OnEnable();
    else
        OnDisable();
}

void Displace::OnEnable()
{
    EnableOnly("WATER_VERTEX_DISPLACEMENT_ON", {"WATER_VERTEX_DISPLACEMENT_OFF"});
}

void Displace::OnDisable()
{
    EnableOnly("WATER_VERTEX_DISPLACEMENT_OFF", {"WATER_VERTEX_DISPLACEMENT_ON"});
}

// --- MeshContainer ---

void* MeshContainer::operator new(size_t size)
{
    void* memory = Trellis::AllocateTraced(size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void MeshContainer::operator delete(void* memory)
{
    Trellis::FreeTraced(memory);
}

MeshContainer::MeshContainer(Mesh* m) : mesh(m), vertices(m->vertices()), normals(m->normals()) {}

void MeshContainer::Update()
{
    mesh->set_vertices(vertices);
    mesh->set_normals(normals);
}

namespace
{
const Trellis::ClassRegistrationOf<Water::WaterMode> s_WaterMode(kEffectsAssemblyName, "", "Water/WaterMode", [](auto& c) {
    c.EnumValue("Simple", Water::WaterMode::Simple);
    c.EnumValue("Reflective", Water::WaterMode::Reflective);
    c.EnumValue("Refractive", Water::WaterMode::Refractive);
});
const EffectScript<Water, TrellisBehaviour> s_Water("Water", [](auto& c) {
    c.Field("m_WaterMode", &Water::m_WaterMode);
    c.Field("m_DisablePixelLights", &Water::m_DisablePixelLights);
    c.Field("m_TextureSize", &Water::m_TextureSize);
    c.Field("m_ClipPlaneOffset", &Water::m_ClipPlaneOffset);
    c.Field("m_ReflectLayers", &Water::m_ReflectLayers);
    c.Field("m_RefractLayers", &Water::m_RefractLayers);
});
const EffectScript<WaterSimple, TrellisBehaviour> s_WaterSimple("WaterSimple");
const Trellis::ClassRegistrationOf<WaterBase::WaterQuality> s_WaterQuality(kEffectsAssemblyName, "", "WaterQuality", [](auto& c) {
    c.EnumValue("Low", WaterBase::WaterQuality::Low);
    c.EnumValue("Medium", WaterBase::WaterQuality::Medium);
    c.EnumValue("High", WaterBase::WaterQuality::High);
});
const EffectScript<WaterBase, TrellisBehaviour> s_WaterBase("WaterBase", [](auto& c) {
    c.Field("sharedMaterial", &WaterBase::sharedMaterial);
    c.Field("waterQuality", &WaterBase::waterQuality);
    c.Field("edgeBlend", &WaterBase::edgeBlend);
    c.template Method<&WaterBase::WaterTileBeingRendered>("WaterTileBeingRendered");
});
const EffectScript<PlanarReflection, TrellisBehaviour> s_PlanarReflection("PlanarReflection", [](auto& c) {
    c.Field("reflectionMask", &PlanarReflection::reflectionMask);
    c.Field("reflectSkybox", &PlanarReflection::reflectSkybox);
    c.Field("clearColor", &PlanarReflection::clearColor);
    c.Field("reflectionSampler", &PlanarReflection::reflectionSampler);
    c.Field("clipPlaneOffset", &PlanarReflection::clipPlaneOffset);
    c.template Method<&PlanarReflection::WaterTileBeingRendered>("WaterTileBeingRendered");
});
const VelkoEngine::ClassAttributes<PlanarReflection> s_PlanarReflectionAttributes{VelkoEngine::RequiresComponents<WaterBase>()};
const EffectScript<SpecularLighting, TrellisBehaviour> s_SpecularLighting("SpecularLighting", [](auto& c) {
    c.Field("specularLight", &SpecularLighting::specularLight);
});
const VelkoEngine::ClassAttributes<SpecularLighting> s_SpecularLightingAttributes{VelkoEngine::RequiresComponents<WaterBase>()};
const EffectScript<WaterTile, TrellisBehaviour> s_WaterTile("WaterTile", [](auto& c) {
    c.Field("reflection", &WaterTile::reflection);
    c.Field("waterBase", &WaterTile::waterBase);
});
const EffectScript<Displace, TrellisBehaviour> s_Displace("Displace");
const VelkoEngine::ClassAttributes<Displace> s_DisplaceAttributes{VelkoEngine::RequiresComponents<WaterBase>()};
const EffectScript<GerstnerDisplace, Displace> s_GerstnerDisplace("GerstnerDisplace");
} // namespace
