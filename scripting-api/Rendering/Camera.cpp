#include "scripting-api/Rendering/Camera.h"

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraScriptEvents.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/CameraBindings.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace VelkoEngine
{
namespace
{
using namespace CameraBindings;
using Detail::AsNative;
using Detail::FloatsFromScript;

template <class T> T* AsWrapper(ScriptingObjectPtr wrapper)
{
    return static_cast<T*>(wrapper);
}

} // namespace

float Camera::fieldOfView()
{
    return Camera_get_fieldOfView(this);
}
void Camera::set_fieldOfView(float value)
{
    Camera_set_fieldOfView(this, value);
}
float Camera::nearClipPlane()
{
    return Camera_get_nearClipPlane(this);
}
void Camera::set_nearClipPlane(float value)
{
    Camera_set_nearClipPlane(this, value);
}
float Camera::farClipPlane()
{
    return Camera_get_farClipPlane(this);
}
void Camera::set_farClipPlane(float value)
{
    Camera_set_farClipPlane(this, value);
}
void Camera::set_renderingPath(RenderingPath value)
{
    Camera_set_renderingPath(this, int32_t(value));
}
bool Camera::hdr()
{
    return Camera_get_hdr(this);
}
float Camera::orthographicSize()
{
    return Camera_get_orthographicSize(this);
}
void Camera::set_orthographicSize(float value)
{
    Camera_set_orthographicSize(this, value);
}
bool Camera::orthographic()
{
    return Camera_get_orthographic(this);
}
void Camera::set_orthographic(bool value)
{
    Camera_set_orthographic(this, value);
}
TransparencySortMode Camera::transparencySortMode()
{
    return TransparencySortMode(Camera_get_transparencySortMode(this));
}
void Camera::set_transparencySortMode(TransparencySortMode value)
{
    Camera_set_transparencySortMode(this, int32_t(value));
}
float Camera::depth()
{
    return Camera_get_depth(this);
}
void Camera::set_depth(float value)
{
    Camera_set_depth(this, value);
}
float Camera::aspect()
{
    return Camera_get_aspect(this);
}
void Camera::set_aspect(float value)
{
    Camera_set_aspect(this, value);
}
int32_t Camera::cullingMask()
{
    return Camera_get_cullingMask(this);
}
void Camera::set_cullingMask(int32_t value)
{
    Camera_set_cullingMask(this, value);
}
int32_t Camera::eventMask()
{
    return Camera_get_eventMask(this);
}
void Camera::set_eventMask(int32_t value)
{
    Camera_set_eventMask(this, value);
}

Color Camera::backgroundColor()
{
    ColorRGBAf value;
    Camera_INTERNAL_get_backgroundColor(this, value);
    return AsNative<Color>(value);
}

void Camera::set_backgroundColor(const Color& value)
{
    Camera_INTERNAL_set_backgroundColor(this, FloatsFromScript<ColorRGBAf>(value));
}

Rect Camera::rect()
{
    Rectf value;
    Camera_INTERNAL_get_rect(this, value);
    return AsNative<Rect>(value);
}

void Camera::set_rect(const Rect& value)
{
    Camera_INTERNAL_set_rect(this, AsNative<Rectf>(value));
}

Rect Camera::pixelRect()
{
    Rectf value;
    Camera_INTERNAL_get_pixelRect(this, value);
    return AsNative<Rect>(value);
}

RenderTexture* Camera::targetTexture()
{
    return AsWrapper<RenderTexture>(Camera_get_targetTexture(this));
}
void Camera::set_targetTexture(RenderTexture* value)
{
    Camera_set_targetTexture(this, value);
}
int32_t Camera::pixelWidth()
{
    return Camera_get_pixelWidth(this);
}
int32_t Camera::pixelHeight()
{
    return Camera_get_pixelHeight(this);
}

Matrix4x4 Camera::worldToCameraMatrix()
{
    Matrix4x4f value;
    Camera_INTERNAL_get_worldToCameraMatrix(this, value);
    return AsNative<Matrix4x4>(value);
}

void Camera::set_worldToCameraMatrix(const Matrix4x4& value)
{
    Camera_INTERNAL_set_worldToCameraMatrix(this, AsNative<Matrix4x4f>(value));
}

Matrix4x4 Camera::projectionMatrix()
{
    Matrix4x4f value;
    Camera_INTERNAL_get_projectionMatrix(this, value);
    return AsNative<Matrix4x4>(value);
}

void Camera::set_projectionMatrix(const Matrix4x4& value)
{
    Camera_INTERNAL_set_projectionMatrix(this, AsNative<Matrix4x4f>(value));
}
void Camera::ResetProjectionMatrix()
{
    Camera_INTERNAL_CALL_ResetProjectionMatrix(this);
}
CameraClearFlags Camera::clearFlags()
{
    return CameraClearFlags(Camera_get_clearFlags(this));
}
void Camera::set_clearFlags(CameraClearFlags value)
{
    Camera_set_clearFlags(this, int32_t(value));
}
DepthTextureMode Camera::depthTextureMode()
{
    return DepthTextureMode(Camera_get_depthTextureMode(this));
}
void Camera::set_depthTextureMode(DepthTextureMode value)
{
    Camera_set_depthTextureMode(this, int32_t(value));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position)
{
    return AsNative<Vector3>(Camera_INTERNAL_CALL_WorldToScreenPoint(this, FloatsFromScript<Vector3f>(position)));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position)
{
    return AsNative<Vector3>(Camera_INTERNAL_CALL_WorldToViewportPoint(this, FloatsFromScript<Vector3f>(position)));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position)
{
    return AsNative<Vector3>(Camera_INTERNAL_CALL_ViewportToWorldPoint(this, FloatsFromScript<Vector3f>(position)));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position)
{
    return AsNative<Vector3>(Camera_INTERNAL_CALL_ScreenToWorldPoint(this, FloatsFromScript<Vector3f>(position)));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position)
{
    return AsNative<Vector3>(Camera_INTERNAL_CALL_ScreenToViewportPoint(this, FloatsFromScript<Vector3f>(position)));
}

Ray Camera::ScreenPointToRay(const Vector3& position)
{
    return AsNative<Ray>(Camera_INTERNAL_CALL_ScreenPointToRay(this, FloatsFromScript<Vector3f>(position)));
}

void Camera::Render()
{
    Camera_Render(this);
}
void Camera::RenderWithShader(Shader* shader, Trellis::ScriptString* replacementTag)
{
    Camera_RenderWithShader(this, shader, replacementTag);
}
void Camera::CopyFrom(Camera* other)
{
    Camera_CopyFrom(this, other);
}

GameObject* Camera::RaycastTry(const Ray& ray, float distance, int32_t layerMask)
{
    return AsWrapper<GameObject>(Camera_INTERNAL_CALL_RaycastTry(this, AsNative<ScriptRay>(ray), distance, layerMask));
}

GameObject* Camera::RaycastTry2D(const Ray& ray, float distance, int32_t layerMask)
{
    return AsWrapper<GameObject>(Camera_INTERNAL_CALL_RaycastTry2D(this, AsNative<ScriptRay>(ray), distance, layerMask));
}

Camera* Camera::main()
{
    return AsWrapper<Camera>(Camera_get_main());
}
Camera* Camera::current()
{
    return AsWrapper<Camera>(Camera_get_current());
}
int32_t Camera::allCamerasCount()
{
    return Camera_get_allCamerasCount();
}
int32_t Camera::GetAllCameras(Trellis::ScriptArrayOf<Camera*>* cameras)
{
    return Camera_GetAllCameras(cameras);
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
                                    c.template Method<&Camera::fieldOfView>("get_fieldOfView");
                                    c.template Method<&Camera::set_fieldOfView>("set_fieldOfView");
                                    c.template Method<&Camera::nearClipPlane>("get_nearClipPlane");
                                    c.template Method<&Camera::set_nearClipPlane>("set_nearClipPlane");
                                    c.template Method<&Camera::farClipPlane>("get_farClipPlane");
                                    c.template Method<&Camera::set_farClipPlane>("set_farClipPlane");
                                    c.template Method<&Camera::set_renderingPath>("set_renderingPath");
                                    c.template Method<&Camera::hdr>("get_hdr");
                                    c.template Method<&Camera::orthographicSize>("get_orthographicSize");
                                    c.template Method<&Camera::set_orthographicSize>("set_orthographicSize");
                                    c.template Method<&Camera::orthographic>("get_orthographic");
                                    c.template Method<&Camera::set_orthographic>("set_orthographic");
                                    c.template Method<&Camera::transparencySortMode>("get_transparencySortMode");
                                    c.template Method<&Camera::set_transparencySortMode>("set_transparencySortMode");
                                    c.template Method<&Camera::depth>("get_depth");
                                    c.template Method<&Camera::set_depth>("set_depth");
                                    c.template Method<&Camera::aspect>("get_aspect");
                                    c.template Method<&Camera::set_aspect>("set_aspect");
                                    c.template Method<&Camera::cullingMask>("get_cullingMask");
                                    c.template Method<&Camera::set_cullingMask>("set_cullingMask");
                                    c.template Method<&Camera::eventMask>("get_eventMask");
                                    c.template Method<&Camera::set_eventMask>("set_eventMask");
                                    c.template Method<&Camera::backgroundColor>("get_backgroundColor");
                                    c.template Method<&Camera::set_backgroundColor>("set_backgroundColor");
                                    c.template Method<&Camera::rect>("get_rect");
                                    c.template Method<&Camera::set_rect>("set_rect");
                                    c.template Method<&Camera::pixelRect>("get_pixelRect");
                                    c.template Method<&Camera::targetTexture>("get_targetTexture");
                                    c.template Method<&Camera::set_targetTexture>("set_targetTexture");
                                    c.template Method<&Camera::pixelWidth>("get_pixelWidth");
                                    c.template Method<&Camera::pixelHeight>("get_pixelHeight");
                                    c.template Method<&Camera::worldToCameraMatrix>("get_worldToCameraMatrix");
                                    c.template Method<&Camera::set_worldToCameraMatrix>("set_worldToCameraMatrix");
                                    c.template Method<&Camera::projectionMatrix>("get_projectionMatrix");
                                    c.template Method<&Camera::set_projectionMatrix>("set_projectionMatrix");
                                    c.template Method<&Camera::ResetProjectionMatrix>("ResetProjectionMatrix");
                                    c.template Method<&Camera::clearFlags>("get_clearFlags");
                                    c.template Method<&Camera::set_clearFlags>("set_clearFlags");
                                    c.template Method<&Camera::depthTextureMode>("get_depthTextureMode");
                                    c.template Method<&Camera::set_depthTextureMode>("set_depthTextureMode");
                                    c.template Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint");
                                    c.template Method<&Camera::WorldToViewportPoint>("WorldToViewportPoint");
                                    c.template Method<&Camera::ViewportToWorldPoint>("ViewportToWorldPoint");
                                    c.template Method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint");
                                    c.template Method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint");
                                    c.template Method<&Camera::ScreenPointToRay>("ScreenPointToRay");
                                    c.template Method<&Camera::Render>("Render");
                                    c.template Method<&Camera::RenderWithShader>("RenderWithShader");
                                    c.template Method<&Camera::CopyFrom>("CopyFrom");
                                    c.template Method<&Camera::RaycastTry>("RaycastTry");
                                    c.template Method<&Camera::RaycastTry2D>("RaycastTry2D");
                                    c.template Method<&Camera::main>("get_main");
                                    c.template Method<&Camera::current>("get_current");
                                    c.template Method<&Camera::allCamerasCount>("get_allCamerasCount");
                                    c.template Method<&Camera::GetAllCameras>("GetAllCameras");
                                });
} // namespace

CameraCallback Camera::onPreCull;
CameraCallback Camera::onPreRender;
CameraCallback Camera::onPostRender;

CameraCallback& CameraCallback::operator+=(Handler handler)
{
    if (handler == nullptr)
        return *this;
    if (m_Count == kMaxHandlers)
        RaiseArgumentException("A camera event holds at most %d handlers.", kMaxHandlers);
    m_Handlers[m_Count++] = handler;
    return *this;
}

CameraCallback& CameraCallback::operator-=(Handler handler)
{
    for (int i = m_Count - 1; i >= 0; --i)
        if (m_Handlers[i] == handler)
        {
            for (int j = i + 1; j < m_Count; ++j)
                m_Handlers[j - 1] = m_Handlers[j];
            --m_Count;
            break;
        }
    return *this;
}

void CameraCallback::Invoke(Camera* camera) const
{
    // A copy: a handler may add or remove handlers while they run.
    const CameraCallback handlers = *this;
    for (int i = 0; i < handlers.m_Count; ++i)
        handlers.m_Handlers[i](camera);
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
