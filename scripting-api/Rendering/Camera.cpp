// VelkoEngine.Camera: each member written once with its script name and
// internal call. A null or dead receiver raises the null-reference error
// (empty message) before anything changes. Main thread.
#include "scripting-api/Rendering/Camera.h"

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/CameraScriptEvents.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Simulation/Physics2D/IPhysics2D.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderTags.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/CameraBindings.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"

using RenderingBindings::LiveObjectOf;
using RenderingBindings::SelfOf;

namespace
{
// Below this a ray reaches nothing.
constexpr float kCameraRayMinDistance = 1.1920929e-7f;
// Layer 2 never answers mouse rays.
constexpr uint32_t kCameraIgnoreRaycastBit = 4;

// The checks both raycasts share; false when the ray can hit nothing.
bool CameraRayUsable(const CameraBindings::ScriptRay& ray, float distance, Vector3f& direction)
{
    if (!(distance >= kCameraRayMinDistance))
        return false;
    const float length = Magnitude(ray.direction);
    if (length <= 1e-5f)
        return false;
    direction = ray.direction / length;
    return true;
}

void RenderCameraNow(::Camera& camera, int32_t replacementShaderID = 0, int32_t replacementTag = -1)
{
    camera.Render(kRenderFlagSetRenderTarget, replacementShaderID, replacementTag);
}
} // namespace

GameObject* CameraRaycastTry(Camera& camera, const CameraBindings::ScriptRay& ray, float distance)
{
    PhysicsManager* physics = GetPhysicsManagerPtr();
    Vector3f direction;
    if (physics == nullptr || !CameraRayUsable(ray, distance, direction))
        return nullptr;
    const uint32_t mask = camera.GetCullingMask() & camera.GetEventMask() & ~kCameraIgnoreRaycastBit;
    RaycastHit hit;
    if (!physics->Raycast(ray.origin, direction, distance, mask, &hit) || hit.m_Collider == nullptr)
        return nullptr;
    if (Rigidbody* body = hit.m_Collider->GetRigidbody())
        return &body->GetGameObject();
    return &hit.m_Collider->GetGameObject();
}

GameObject* CameraRaycastTry2D(Camera& camera, const CameraBindings::ScriptRay& ray, float distance)
{
    IPhysics2D* physics = GetIPhysics2D();
    Vector3f direction;
    if (physics == nullptr || !CameraRayUsable(ray, distance, direction))
        return nullptr;
    const uint32_t mask = camera.GetCullingMask() & camera.GetEventMask() & ~kCameraIgnoreRaycastBit;
    RaycastHit2D hit;
    if (!physics->GetRayIntersection(ray.origin, direction, int(mask), hit, distance))
        return nullptr;
    return physics->GetRayHitGameObject(hit);
}

namespace VelkoEngine
{
namespace
{
typedef ::Camera NativeCamera;
typedef float (*FloatOfSelf)(ScriptingObjectPtr);
typedef void (*SetFloatOfSelf)(ScriptingObjectPtr, float);
typedef int32_t (*IntOfSelf)(ScriptingObjectPtr);
typedef void (*SetIntOfSelf)(ScriptingObjectPtr, int32_t);
typedef bool (*BoolOfSelf)(ScriptingObjectPtr);
typedef void (*SetBoolOfSelf)(ScriptingObjectPtr, bool);
typedef ScriptingObjectPtr (*ObjectOfSelf)(ScriptingObjectPtr);
typedef void (*SetObjectOfSelf)(ScriptingObjectPtr, ScriptingObjectPtr);
typedef void (*OfSelf)(ScriptingObjectPtr);
typedef Vector3f (*PointOfSelf)(ScriptingObjectPtr, const Vector3f&);
typedef ScriptingObjectPtr (*RaycastOfSelf)(ScriptingObjectPtr, const CameraBindings::ScriptRay&, float);
} // namespace

VELKO_API_GET_CALL_AS(Camera, float, fieldOfView, FloatOfSelf)
{
    return SelfOf<NativeCamera>(this).GetFieldOfView();
}

VELKO_API_SET_CALL_AS(Camera, float, fieldOfView, SetFloatOfSelf)
{
    SelfOf<NativeCamera>(this).SetFieldOfView(value);
}

VELKO_API_GET_CALL_AS(Camera, float, nearClipPlane, FloatOfSelf)
{
    return SelfOf<NativeCamera>(this).GetNear();
}

VELKO_API_SET_CALL_AS(Camera, float, nearClipPlane, SetFloatOfSelf)
{
    SelfOf<NativeCamera>(this).SetNearClipPlane(value);
}

VELKO_API_GET_CALL_AS(Camera, float, farClipPlane, FloatOfSelf)
{
    return SelfOf<NativeCamera>(this).GetFar();
}

VELKO_API_SET_CALL_AS(Camera, float, farClipPlane, SetFloatOfSelf)
{
    SelfOf<NativeCamera>(this).SetFarClipPlane(value);
}

VELKO_API_SET_CALL_AS(Camera, RenderingPath, renderingPath, SetIntOfSelf)
{
    SelfOf<NativeCamera>(this).SetRenderingPath(int32_t(value));
}

// Whether HDR is used when rendering, not only asked for.
VELKO_API_GET_CALL_AS(Camera, bool, hdr, BoolOfSelf)
{
    return SelfOf<NativeCamera>(this).IsHDR();
}

VELKO_API_GET_CALL_AS(Camera, float, orthographicSize, FloatOfSelf)
{
    return SelfOf<NativeCamera>(this).GetOrthographicSize();
}

VELKO_API_SET_CALL_AS(Camera, float, orthographicSize, SetFloatOfSelf)
{
    SelfOf<NativeCamera>(this).SetOrthographicSize(value);
}

VELKO_API_GET_CALL_AS(Camera, bool, orthographic, BoolOfSelf)
{
    return SelfOf<NativeCamera>(this).GetOrthographic();
}

VELKO_API_SET_CALL_AS(Camera, bool, orthographic, SetBoolOfSelf)
{
    SelfOf<NativeCamera>(this).SetOrthographic(value);
}

VELKO_API_GET_CALL_AS(Camera, TransparencySortMode, transparencySortMode, IntOfSelf)
{
    return TransparencySortMode(SelfOf<NativeCamera>(this).GetTransparencySortMode());
}

VELKO_API_SET_CALL_AS(Camera, TransparencySortMode, transparencySortMode, SetIntOfSelf)
{
    SelfOf<NativeCamera>(this).SetTransparencySortMode(int32_t(value));
}

VELKO_API_GET_CALL_AS(Camera, float, depth, FloatOfSelf)
{
    return SelfOf<NativeCamera>(this).GetDepth();
}

VELKO_API_SET_CALL_AS(Camera, float, depth, SetFloatOfSelf)
{
    SelfOf<NativeCamera>(this).SetDepth(value);
}

VELKO_API_GET_CALL_AS(Camera, float, aspect, FloatOfSelf)
{
    return SelfOf<NativeCamera>(this).GetAspect();
}

VELKO_API_SET_CALL_AS(Camera, float, aspect, SetFloatOfSelf)
{
    SelfOf<NativeCamera>(this).SetAspect(value);
}

VELKO_API_GET_CALL_AS(Camera, int32_t, cullingMask, IntOfSelf)
{
    return int32_t(SelfOf<NativeCamera>(this).GetCullingMask());
}

VELKO_API_SET_CALL_AS(Camera, int32_t, cullingMask, SetIntOfSelf)
{
    SelfOf<NativeCamera>(this).SetCullingMask(uint32_t(value));
}

VELKO_API_GET_CALL_AS(Camera, int32_t, eventMask, IntOfSelf)
{
    return int32_t(SelfOf<NativeCamera>(this).GetEventMask());
}

VELKO_API_SET_CALL_AS(Camera, int32_t, eventMask, SetIntOfSelf)
{
    SelfOf<NativeCamera>(this).SetEventMask(uint32_t(value));
}

VELKO_API_GET_AS(Camera, Color, backgroundColor, ColorRGBAf)
{
    return Detail::AsNative<Color>(SelfOf<NativeCamera>(this).GetBackgroundColor());
}

VELKO_API_SET_AS(Camera, const Color&, backgroundColor, ColorRGBAf)
{
    SelfOf<NativeCamera>(this).SetBackgroundColor(Detail::FloatsFromScript<ColorRGBAf>(value));
}

VELKO_API_GET_AS(Camera, Rect, rect, Rectf)
{
    return Detail::AsNative<Rect>(SelfOf<NativeCamera>(this).GetNormalizedViewportRect());
}

VELKO_API_SET_AS(Camera, const Rect&, rect, Rectf)
{
    SelfOf<NativeCamera>(this).SetNormalizedViewportRect(Detail::AsNative<Rectf>(value));
}

VELKO_API_GET_AS(Camera, Rect, pixelRect, Rectf)
{
    return Detail::AsNative<Rect>(SelfOf<NativeCamera>(this).GetPixelRect());
}

// The render texture named by the camera (loaded when needed), or null.
VELKO_API_GET_CALL_AS(Camera, RenderTexture*, targetTexture, ObjectOfSelf)
{
    const int32_t id = SelfOf<NativeCamera>(this).GetTargetTextureInstanceID();
    return id != 0 ? static_cast<RenderTexture*>(ScriptingWrapperForLoadedID(id)) : nullptr;
}

// A null or dead texture renders to the screen again.
VELKO_API_SET_CALL_AS(Camera, RenderTexture*, targetTexture, SetObjectOfSelf)
{
    NativeCamera& camera = SelfOf<NativeCamera>(this);
    ::RenderTexture* target = LiveObjectOf<::RenderTexture>(value);
    camera.SetTargetTexture(target);
}

VELKO_API_GET_CALL_AS(Camera, int32_t, pixelWidth, IntOfSelf)
{
    return SelfOf<NativeCamera>(this).GetPixelRectInt().width;
}

VELKO_API_GET_CALL_AS(Camera, int32_t, pixelHeight, IntOfSelf)
{
    return SelfOf<NativeCamera>(this).GetPixelRectInt().height;
}

VELKO_API_GET_AS(Camera, Matrix4x4, worldToCameraMatrix, Matrix4x4f)
{
    return Detail::AsNative<Matrix4x4>(SelfOf<NativeCamera>(this).GetWorldToCameraMatrix());
}

VELKO_API_SET_AS(Camera, const Matrix4x4&, worldToCameraMatrix, Matrix4x4f)
{
    SelfOf<NativeCamera>(this).SetWorldToCameraMatrix(Detail::AsNative<Matrix4x4f>(value));
}

VELKO_API_GET_AS(Camera, Matrix4x4, projectionMatrix, Matrix4x4f)
{
    return Detail::AsNative<Matrix4x4>(SelfOf<NativeCamera>(this).GetProjectionMatrix());
}

VELKO_API_SET_AS(Camera, const Matrix4x4&, projectionMatrix, Matrix4x4f)
{
    SelfOf<NativeCamera>(this).SetProjectionMatrix(Detail::AsNative<Matrix4x4f>(value));
}

// The projection follows field of view, clip planes and aspect again.
VELKO_API_CALL_FORM_AS(Camera, void, ResetProjectionMatrix, (), OfSelf)
{
    SelfOf<NativeCamera>(this).ResetProjectionMatrix();
}

VELKO_API_GET_CALL_AS(Camera, CameraClearFlags, clearFlags, IntOfSelf)
{
    return CameraClearFlags(SelfOf<NativeCamera>(this).GetClearFlags());
}

VELKO_API_SET_CALL_AS(Camera, CameraClearFlags, clearFlags, SetIntOfSelf)
{
    SelfOf<NativeCamera>(this).SetClearFlags(int32_t(value));
}

VELKO_API_GET_CALL_AS(Camera, DepthTextureMode, depthTextureMode, IntOfSelf)
{
    return DepthTextureMode(SelfOf<NativeCamera>(this).GetDepthTextureMode());
}

VELKO_API_SET_CALL_AS(Camera, DepthTextureMode, depthTextureMode, SetIntOfSelf)
{
    SelfOf<NativeCamera>(this).SetDepthTextureMode(int32_t(value));
}

VELKO_API_CALL_FORM_AS(Camera, Vector3, WorldToScreenPoint, (const Vector3& position), PointOfSelf)
{
    return Detail::AsNative<Vector3>(SelfOf<NativeCamera>(this).WorldToScreenPoint(Detail::FloatsFromScript<Vector3f>(position)));
}

VELKO_API_CALL_FORM_AS(Camera, Vector3, WorldToViewportPoint, (const Vector3& position), PointOfSelf)
{
    return Detail::AsNative<Vector3>(SelfOf<NativeCamera>(this).WorldToViewportPoint(Detail::FloatsFromScript<Vector3f>(position)));
}

VELKO_API_CALL_FORM_AS(Camera, Vector3, ViewportToWorldPoint, (const Vector3& position), PointOfSelf)
{
    return Detail::AsNative<Vector3>(SelfOf<NativeCamera>(this).ViewportToWorldPoint(Detail::FloatsFromScript<Vector3f>(position)));
}

VELKO_API_CALL_FORM_AS(Camera, Vector3, ScreenToWorldPoint, (const Vector3& position), PointOfSelf)
{
    return Detail::AsNative<Vector3>(SelfOf<NativeCamera>(this).ScreenToWorldPoint(Detail::FloatsFromScript<Vector3f>(position)));
}

VELKO_API_CALL_FORM_AS(Camera, Vector3, ScreenToViewportPoint, (const Vector3& position), PointOfSelf)
{
    return Detail::AsNative<Vector3>(SelfOf<NativeCamera>(this).ScreenToViewportPoint(Detail::FloatsFromScript<Vector3f>(position)));
}

VELKO_API_CALL_FORM_AS(Camera, Ray, ScreenPointToRay, (const Vector3& position),
                       CameraBindings::ScriptRay (*)(ScriptingObjectPtr, const Vector3f&))
{
    const Vector3f point = Detail::FloatsFromScript<Vector3f>(position);
    const CameraRay ray = SelfOf<NativeCamera>(this).ScreenPointToRay(Vector2f(point.x, point.y));
    return Detail::AsNative<Ray>(CameraBindings::ScriptRay{ray.origin, ray.direction});
}

// The first enabled camera of the active objects tagged "MainCamera", searched
// on every call; null when none.
VELKO_API_STATIC_AS(Camera, Camera*, main, (), "get_main", "get_main", ScriptingObjectPtr (*)())
{
    return static_cast<Camera*>(ScriptingWrapperFor(FindMainCamera()));
}

// The camera being rendered now, or null.
VELKO_API_STATIC_AS(Camera, Camera*, current, (), "get_current", "get_current", ScriptingObjectPtr (*)())
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? static_cast<Camera*>(ScriptingWrapperFor(manager->GetCurrentCamera())) : nullptr;
}

// Screen cameras plus render-texture cameras.
VELKO_API_GET(Camera, int32_t, allCamerasCount)
{
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? int32_t(manager->GetScreenCameras().size() + manager->GetTextureCameras().size()) : 0;
}

// Screen cameras, then render-texture cameras, then nulls to the end; the
// number written. A null array or one too short raises, untouched.
VELKO_API_STATIC_AS(Camera, int32_t, GetAllCameras, (Trellis::ScriptArrayOf<Camera*> * cameras), "GetAllCameras", "GetAllCameras",
                    int32_t (*)(ScriptingArrayPtr))
{
    if (cameras == nullptr)
        RaiseNullReferenceException("(null)");
    const int count = allCamerasCount();
    const int size = ScriptingArraySize(cameras);
    if (size < count)
        RaiseArgumentException(
            "Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to "
            "get the needed size.");
    int written = 0;
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        for (const std::vector<NativeCamera*>* list : {&manager->GetScreenCameras(), &manager->GetTextureCameras()})
            for (NativeCamera* camera : *list)
                ScriptingArraySetElement(cameras, written++, ScriptingWrapperFor(camera));
    }
    for (int i = written; i < size; ++i)
        ScriptingArraySetElement(cameras, i, nullptr);
    return written;
}

VELKO_API_AS(Camera, void, Render, (), OfSelf)
{
    RenderCameraNow(SelfOf<NativeCamera>(this));
}

// The replacement shader and tag are taken but the forward loop draws with
// the renderers' own materials.
VELKO_API_AS(Camera, void, RenderWithShader, (Shader * shader, Trellis::ScriptString* replacementTag),
             void (*)(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingStringPtr))
{
    ::Shader* replacement = LiveObjectOf<::Shader>(shader);
    const std::string tag = replacementTag != nullptr ? ScriptingStringToUTF8(replacementTag) : std::string();
    RenderCameraNow(SelfOf<NativeCamera>(this), replacement != nullptr ? replacement->GetInstanceID() : 0,
                    tag.empty() ? -1 : ShaderTagID(tag));
}

// A null or dead source reports "Camera to copy from must not be null".
VELKO_API_AS(Camera, void, CopyFrom, (Camera * other), SetObjectOfSelf)
{
    NativeCamera& camera = SelfOf<NativeCamera>(this);
    NativeCamera* source = LiveObjectOf<NativeCamera>(other);
    if (source == nullptr)
    {
        RenderingBindings::ReportRenderingError("Camera to copy from must not be null");
        return;
    }
    camera.CopyFrom(*source);
}

// The game object the ray hits within the distance on the camera's culling
// and event layers (never layer 2): the hit body's, else the collider's.
// Null for a distance under 2^-23, a direction of length 1e-5 or less, or
// no 3D physics.
VELKO_API_CALL_FORM_AS(Camera, GameObject*, RaycastTry, (const Ray& ray, float distance), RaycastOfSelf)
{
    return static_cast<GameObject*>(
        ScriptingWrapperFor(CameraRaycastTry(SelfOf<NativeCamera>(this), Detail::AsNative<CameraBindings::ScriptRay>(ray), distance)));
}

// The same against the 2D colliders: the first one the ray meets.
VELKO_API_CALL_FORM_AS(Camera, GameObject*, RaycastTry2D, (const Ray& ray, float distance), RaycastOfSelf)
{
    return static_cast<GameObject*>(
        ScriptingWrapperFor(CameraRaycastTry2D(SelfOf<NativeCamera>(this), Detail::AsNative<CameraBindings::ScriptRay>(ray), distance)));
}

namespace
{
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;

const Reg<RenderingPath> s_RenderingPath(kEngineImageName, "VelkoEngine", "RenderingPath",
                                         [](auto& c)
                                         {
                                             c.EnumValue("UsePlayerSettings", RenderingPath::UsePlayerSettings);
                                             c.EnumValue("VertexLit", RenderingPath::VertexLit);
                                             c.EnumValue("Forward", RenderingPath::Forward);
                                             c.EnumValue("DeferredLighting", RenderingPath::DeferredLighting);
                                             c.EnumValue("DeferredShading", RenderingPath::DeferredShading);
                                         });

const Reg<TransparencySortMode> s_TransparencySortMode(kEngineImageName, "VelkoEngine", "TransparencySortMode",
                                                       [](auto& c)
                                                       {
                                                           c.EnumValue("Default", TransparencySortMode::Default);
                                                           c.EnumValue("Perspective", TransparencySortMode::Perspective);
                                                           c.EnumValue("Orthographic", TransparencySortMode::Orthographic);
                                                       });

const Reg<CameraClearFlags> s_CameraClearFlags(kEngineImageName, "VelkoEngine", "CameraClearFlags",
                                               [](auto& c)
                                               {
                                                   c.EnumValue("Skybox", CameraClearFlags::Skybox);
                                                   c.EnumValue("Color", CameraClearFlags::Color);
                                                   c.EnumValue("SolidColor", CameraClearFlags::SolidColor);
                                                   c.EnumValue("Depth", CameraClearFlags::Depth);
                                                   c.EnumValue("Nothing", CameraClearFlags::Nothing);
                                               });

const Reg<DepthTextureMode> s_DepthTextureMode(kEngineImageName, "VelkoEngine", "DepthTextureMode",
                                               [](auto& c)
                                               {
                                                   c.EnumValue("None", DepthTextureMode::None);
                                                   c.EnumValue("Depth", DepthTextureMode::Depth);
                                                   c.EnumValue("DepthNormals", DepthTextureMode::DepthNormals);
                                               });

const Reg<Camera> s_CameraClass(kEngineImageName, "VelkoEngine", "Camera",
                                [](auto& c)
                                {
                                    c.template Parent<Behaviour>();
                                    c.StaticField("onPreCull", &Camera::onPreCull);
                                    c.StaticField("onPreRender", &Camera::onPreRender);
                                    c.StaticField("onPostRender", &Camera::onPostRender);
                                    AddScriptApiMethods<Camera>(c);
                                });
const Reg<CameraCallback> s_CameraCallbackClass(kEngineImageName, "VelkoEngine", "Camera/CameraCallback",
                                                [](auto& c)
                                                {
                                                    c.Sealed();
                                                    c.Field("m_Target", &CameraCallback::m_Target, Trellis::kFieldAttrPrivate);
                                                    c.Field("m_Next", &CameraCallback::m_Next, Trellis::kFieldAttrPrivate);
                                                    AddScriptApiMethods<CameraCallback>(c);
                                                });
} // namespace

CameraCallback* Camera::onPreCull = nullptr;
CameraCallback* Camera::onPreRender = nullptr;
CameraCallback* Camera::onPostRender = nullptr;

VELKO_API(CameraCallback, void, Invoke, (Camera * cam), "Invoke")
{
    // The chain is never changed in place: handlers that assign the fields
    // while it runs change what the next event calls.
    for (CameraCallback* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, cam);
}

VELKO_API(CameraCallback, Trellis::ScriptAsyncResult*, BeginInvoke,
          (Camera * cam, Trellis::ScriptAsyncCallback* callback, Trellis::ScriptObject* object), "BeginInvoke")
{
    return Trellis::BeginAsyncCall(
        this, [&] { Invoke(cam); }, callback, object);
}

VELKO_API(CameraCallback, void, EndInvoke, (Trellis::ScriptAsyncResult * result), "EndInvoke")
{
    Trellis::EndAsyncCall(this, result);
}

void Camera::FireOnPreCull(Camera* camera)
{
    if (onPreCull != nullptr)
        onPreCull->Invoke(camera);
}

void Camera::FireOnPreRender(Camera* camera)
{
    if (onPreRender != nullptr)
        onPreRender->Invoke(camera);
}

void Camera::FireOnPostRender(Camera* camera)
{
    if (onPostRender != nullptr)
        onPostRender->Invoke(camera);
}

namespace
{
// A handler's script exception ends that event and is logged, as for the
// camera's own messages.
void FireCameraEventForScripts(::Camera& camera, CameraScriptEvent event)
{
    if (GetManagerFromContext(ManagerContext::kTrellisManager) == nullptr)
        return;
    Camera* wrapper = static_cast<Camera*>(ScriptingWrapperFor(&camera));
    try
    {
        if (event == kCameraEventPreCull)
            Camera::FireOnPreCull(wrapper);
        else if (event == kCameraEventPreRender)
            Camera::FireOnPreRender(wrapper);
        else
            Camera::FireOnPostRender(wrapper);
    }
    catch (const Trellis::ScriptException& e)
    {
        ScriptingLogException(e.GetException(), camera.GetInstanceID());
    }
}
} // namespace

void LinkCameraClasses()
{
    LinkScriptBehaviourClasses();
    SetCameraScriptEventHook(&FireCameraEventForScripts);
}
} // namespace VelkoEngine

// Built at first use, after the generated rows exist.
const InternalCallTable* GetCameraInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Camera>("VelkoEngine.Camera"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
