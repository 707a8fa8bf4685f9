/*
 * Carries calls from the script-side Camera class to the native Camera. Each binding turns a
 * script object into a native camera, calls it, and hands back plain values, out references or
 * script wrappers. The two raycast functions sit outside the binding namespace and take a native
 * Camera, so native code can share them; their script bindings only resolve the camera and wrap
 * the result. Cameras are listed and the current one found through the render manager, whose
 * absence reads as no cameras. The tables at the end pair each function with its script name, and
 * GetCameraInternalCallTables hands them out for registration.
 */
#include "scripting-api/Rendering/CameraBindings.h"

#include <cmath>
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HierarchyQueries.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Textures/RenderTexture.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"

using RenderingBindings::LiveObjectOf;
using RenderingBindings::SelfOf;

namespace
{
// The one way bindings here turn a script "self" into a native camera, so a self that can't be
// resolved is handled in one place, by SelfOf. Arguments that may be null, such as a texture or a
// shader, go through LiveObjectOf instead and are tested by the caller.
Camera& CameraSelf(ScriptingObjectPtr self)
{
    return SelfOf<Camera>(self);
}

// Below this a ray reaches nothing.
constexpr float kCameraRayMinDistance = 1.1920929e-7f;
// Layer 2 never answers mouse rays.
constexpr uint32_t kCameraIgnoreRaycastBit = 4;

// The checks both raycasts share; false when the ray can hit nothing.
bool CameraRayUsable(const CameraBindings::ScriptRay& ray, float distance, Vector3f& direction)
{
    // Written as a negated >= so that a NaN distance is turned away too; a plain "distance <
    // minimum" would let it pass. Zero and negative distances also stop here.
    if (!(distance >= kCameraRayMinDistance))
        return false;
    // A direction this short can't be normalized reliably, and a zero one would divide by zero
    // below.
    const float length = Magnitude(ray.direction);
    if (length <= 1e-5f)
        return false;
    // Scripts may pass a direction of any length, while distance is handed to the physics query
    // unscaled, so the direction must have length one. For example (0, 0, 2) has length 2 and
    // becomes (0, 0, 1). This is written only on success; callers must not read direction after a
    // false result.
    direction = ray.direction / length;
    return true;
}

// Shared by Render and RenderWithShader. The defaults, shader ID 0 and tag -1, are the same values
// RenderWithShader passes for a null shader and an empty tag, so that call with neither argument
// does the same as a plain Render.
void RenderCameraNow(Camera& camera, int32_t replacementShaderID = 0, int32_t replacementTag = -1)
{
    camera.Render(kRenderFlagSetRenderTarget, replacementShaderID, replacementTag);
}
} // namespace

namespace CameraBindings
{
float Camera_get_fieldOfView(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetFieldOfView();
}

void Camera_set_fieldOfView(ScriptingObjectPtr self, float value)
{
    CameraSelf(self).SetFieldOfView(value);
}

float Camera_get_nearClipPlane(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetNear();
}

void Camera_set_nearClipPlane(ScriptingObjectPtr self, float value)
{
    CameraSelf(self).SetNear(value);
}

float Camera_get_farClipPlane(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetFar();
}

void Camera_set_farClipPlane(ScriptingObjectPtr self, float value)
{
    CameraSelf(self).SetFar(value);
}

// The script enum arrives as its plain integer and is passed on without a range check here; -1 is
// UsePlayerSettings.
void Camera_set_renderingPath(ScriptingObjectPtr self, int32_t value)
{
    CameraSelf(self).SetRenderingPath(value);
}

bool Camera_get_hdr(ScriptingObjectPtr self)
{
    // The vertex-lit path has no floating-point target to render into.
    const Camera& camera = CameraSelf(self);
    // Reports whether HDR is in effect, not just the stored setting: the path is the calculated
    // one, and 0 is VertexLit in the script's RenderingPath. A camera with HDR switched on
    // therefore reads false while it resolves to vertex-lit. CopyFrom reads GetHDR directly and so
    // keeps the setting itself.
    return camera.GetHDR() && camera.CalculateRenderingPath() != 0;
}

float Camera_get_orthographicSize(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetOrthographicSize();
}

void Camera_set_orthographicSize(ScriptingObjectPtr self, float value)
{
    CameraSelf(self).SetOrthographicSize(value);
}

bool Camera_get_orthographic(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetOrthographic();
}

void Camera_set_orthographic(ScriptingObjectPtr self, bool value)
{
    CameraSelf(self).SetOrthographic(value);
}

int32_t Camera_get_transparencySortMode(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetTransparencySortMode();
}

void Camera_set_transparencySortMode(ScriptingObjectPtr self, int32_t value)
{
    CameraSelf(self).SetTransparencySortMode(value);
}

float Camera_get_depth(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetDepth();
}

void Camera_set_depth(ScriptingObjectPtr self, float value)
{
    CameraSelf(self).SetDepth(value);
}

float Camera_get_aspect(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetAspect();
}

void Camera_set_aspect(ScriptingObjectPtr self, float value)
{
    CameraSelf(self).SetAspect(value);
}

int32_t Camera_get_cullingMask(ScriptingObjectPtr self)
{
    // The mask is unsigned natively and signed in scripts; the cast keeps the bits. A mask with
    // all 32 layers set, 0xFFFFFFFF, reads as -1 in scripts, and the setter turns -1 back into
    // 0xFFFFFFFF.
    return int32_t(CameraSelf(self).GetCullingMask());
}

void Camera_set_cullingMask(ScriptingObjectPtr self, int32_t value)
{
    CameraSelf(self).SetCullingMask(uint32_t(value));
}

int32_t Camera_get_eventMask(ScriptingObjectPtr self)
{
    return int32_t(CameraSelf(self).GetEventMask());
}

void Camera_set_eventMask(ScriptingObjectPtr self, int32_t value)
{
    CameraSelf(self).SetEventMask(uint32_t(value));
}

// Colours, rects and matrices come back through a reference to the caller's storage, unlike the
// point conversions further down, which return their vector by value. The script-side declarations
// have to match each form.
void Camera_INTERNAL_get_backgroundColor(ScriptingObjectPtr self, ColorRGBAf& value)
{
    value = CameraSelf(self).GetBackgroundColor();
}

void Camera_INTERNAL_set_backgroundColor(ScriptingObjectPtr self, const ColorRGBAf& value)
{
    CameraSelf(self).SetBackgroundColor(value);
}

void Camera_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf& value)
{
    value = CameraSelf(self).GetNormalizedViewportRect();
}

void Camera_INTERNAL_set_rect(ScriptingObjectPtr self, const Rectf& value)
{
    CameraSelf(self).SetNormalizedViewportRect(value);
}

void Camera_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf& value)
{
    value = CameraSelf(self).GetPixelRect();
}

ScriptingObjectPtr Camera_get_targetTexture(ScriptingObjectPtr self)
{
    // The camera refers to its target by instance ID, not by pointer, and 0 stands for no target.
    // The ID is turned into a script wrapper only at this point.
    const int32_t id = CameraSelf(self).GetTargetTextureInstanceID();
    return id != 0 ? ScriptingWrapperForLoadedID(id) : nullptr;
}

void Camera_set_targetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    Camera& camera = CameraSelf(self);
    RenderTexture* target = LiveObjectOf<RenderTexture>(texture);
    // A texture that LiveObjectOf resolves to null clears the target by storing ID 0, which the
    // getter reads back as null.
    camera.SetTargetTextureInstanceID(target != nullptr ? target->GetInstanceID() : 0);
}

int32_t Camera_get_pixelWidth(ScriptingObjectPtr self)
{
    // Taken from the camera's integer pixel rect rather than from the float rect that pixelRect
    // returns, so rounding is decided in one place for width and height.
    return CameraSelf(self).GetPixelRectInt().width;
}

int32_t Camera_get_pixelHeight(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetPixelRectInt().height;
}

void Camera_INTERNAL_get_worldToCameraMatrix(ScriptingObjectPtr self, Matrix4x4f& value)
{
    value = CameraSelf(self).GetWorldToCameraMatrix();
}

void Camera_INTERNAL_set_worldToCameraMatrix(ScriptingObjectPtr self, const Matrix4x4f& value)
{
    CameraSelf(self).SetWorldToCameraMatrix(value);
}

void Camera_INTERNAL_get_projectionMatrix(ScriptingObjectPtr self, Matrix4x4f& value)
{
    value = CameraSelf(self).GetProjectionMatrix();
}

void Camera_INTERNAL_set_projectionMatrix(ScriptingObjectPtr self, const Matrix4x4f& value)
{
    CameraSelf(self).SetProjectionMatrix(value);
}

void Camera_INTERNAL_CALL_ResetProjectionMatrix(ScriptingObjectPtr self)
{
    CameraSelf(self).ResetProjectionMatrix();
}

int32_t Camera_get_clearFlags(ScriptingObjectPtr self)
{
    // Scripts see 2 for both Color and SolidColor, as the two enum names share that value.
    return CameraSelf(self).GetClearFlags();
}

void Camera_set_clearFlags(ScriptingObjectPtr self, int32_t value)
{
    CameraSelf(self).SetClearFlags(value);
}

Vector3f Camera_INTERNAL_CALL_WorldToScreenPoint(ScriptingObjectPtr self, const Vector3f& position)
{
    return CameraSelf(self).WorldToScreenPoint(position);
}

Vector3f Camera_INTERNAL_CALL_WorldToViewportPoint(ScriptingObjectPtr self, const Vector3f& position)
{
    return CameraSelf(self).WorldToViewportPoint(position);
}

Vector3f Camera_INTERNAL_CALL_ViewportToWorldPoint(ScriptingObjectPtr self, const Vector3f& position)
{
    return CameraSelf(self).ViewportToWorldPoint(position);
}

Vector3f Camera_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f& position)
{
    return CameraSelf(self).ScreenToWorldPoint(position);
}

Vector3f Camera_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f& position)
{
    return CameraSelf(self).ScreenToViewportPoint(position);
}

ScriptRay Camera_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f& position)
{
    // Only x and y of the screen position matter; z is dropped. The native ray is then copied into
    // the layout the script side expects.
    const CameraRay ray = CameraSelf(self).ScreenPointToRay(Vector2f(position.x, position.y));
    return ScriptRay{ray.origin, ray.direction};
}

ScriptingObjectPtr Camera_get_main()
{
    return ScriptingWrapperFor(FindMainCamera());
}

ScriptingObjectPtr Camera_get_current()
{
    RenderManager* manager = GetRenderManagerPtr();
    // Without a render manager there is no current camera, so the answer is null rather than an
    // error.
    return manager != nullptr ? ScriptingWrapperFor(manager->GetCurrentCamera()) : nullptr;
}

int32_t Camera_get_allCamerasCount()
{
    RenderManager* manager = GetRenderManagerPtr();
    // Cameras that draw to the screen and those that draw to a texture are kept in separate lists,
    // and scripts get the sum: two screen cameras and one texture camera give 3. GetAllCameras
    // must walk the same two lists, or its size check would no longer fit what it writes.
    return manager != nullptr ? int32_t(manager->GetScreenCameras().size() + manager->GetTextureCameras().size()) : 0;
}

int32_t Camera_GetAllCameras(ScriptingArrayPtr cameras)
{
    // Tested before the array's size is read.
    if (cameras == nullptr)
        RaiseNullReferenceException("(null)");
    const int count = Camera_get_allCamerasCount();
    const int size = ScriptingArraySize(cameras);
    // The fill loop below has no bounds check of its own, so this test has to come first. It also
    // means that an array that is too small is refused before any slot is written.
    if (size < count)
        RaiseArgumentException(
            "Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to "
            "get the needed size.");
    int written = 0;
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        // Screen cameras fill the first slots and texture cameras follow, with written running on
        // across both lists.
        for (const std::vector<Camera*>* list : {&manager->GetScreenCameras(), &manager->GetTextureCameras()})
            for (Camera* camera : *list)
                ScriptingArraySetElement(cameras, written++, ScriptingWrapperFor(camera));
    }
    // Clears the slots left over, so a script that reuses a larger array doesn't see cameras from
    // an earlier call. With 5 slots and 3 cameras, slots 3 and 4 become null.
    for (int i = written; i < size; ++i)
        ScriptingArraySetElement(cameras, i, nullptr);
    // Returns the number of cameras, not the size of the array.
    return written;
}

void Camera_Render(ScriptingObjectPtr self)
{
    RenderCameraNow(CameraSelf(self));
}

void Camera_RenderWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader, ScriptingStringPtr replacementTag)
{
    Shader* replacement = LiveObjectOf<Shader>(shader);
    // A null tag is treated like an empty one, and both become -1 below, so ShaderTagID is asked
    // only for a tag with text in it.
    const std::string tag = replacementTag != nullptr ? ScriptingStringToUTF8(replacementTag) : std::string();
    RenderCameraNow(CameraSelf(self), replacement != nullptr ? replacement->GetInstanceID() : 0, tag.empty() ? -1 : ShaderTagID(tag));
}

void Camera_CopyFrom(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    // The receiving camera is resolved before the source, so a bad self is dealt with ahead of the
    // missing source.
    Camera& camera = CameraSelf(self);
    Camera* source = LiveObjectOf<Camera>(other);
    if (source == nullptr)
    {
        // A missing source is reported without raising a script exception here, and the receiving
        // camera keeps all its settings because nothing has been copied yet.
        RenderingBindings::ReportRenderingError("Camera to copy from must not be null");
        return;
    }
    // Copies setting by setting through the public accessors. Aspect, the world-to-camera matrix
    // and the projection matrix have no setter call here, so values a script assigned to them on
    // the source are not carried over. A new camera setting must be added to this list by hand to
    // be copied.
    camera.SetClearFlags(source->GetClearFlags());
    camera.SetBackgroundColor(source->GetBackgroundColor());
    camera.SetNormalizedViewportRect(source->GetNormalizedViewportRect());
    camera.SetNear(source->GetNear());
    camera.SetFar(source->GetFar());
    camera.SetFieldOfView(source->GetFieldOfView());
    camera.SetOrthographic(source->GetOrthographic());
    camera.SetOrthographicSize(source->GetOrthographicSize());
    camera.SetDepth(source->GetDepth());
    camera.SetCullingMask(source->GetCullingMask());
    camera.SetEventMask(source->GetEventMask());
    camera.SetRenderingPath(source->GetRenderingPath());
    camera.SetTransparencySortMode(source->GetTransparencySortMode());
    camera.SetHDR(source->GetHDR());
    camera.SetDepthTextureMode(source->GetDepthTextureMode());
    // The target is copied as an ID, so both cameras then refer to the same render texture; no
    // second texture is made.
    camera.SetTargetTextureInstanceID(source->GetTargetTextureInstanceID());
}

int32_t Camera_get_depthTextureMode(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetDepthTextureMode();
}

void Camera_set_depthTextureMode(ScriptingObjectPtr self, int32_t value)
{
    CameraSelf(self).SetDepthTextureMode(value);
}

// The unnamed last integer is part of the script call's signature but is ignored: the layers come
// from the camera's own masks. It has to stay so that the arguments line up.
ScriptingObjectPtr Camera_INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, const ScriptRay& ray, float distance, int32_t)
{
    return ScriptingWrapperFor(CameraRaycastTry(CameraSelf(self), ray, distance));
}

ScriptingObjectPtr Camera_INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, const ScriptRay& ray, float distance, int32_t)
{
    return ScriptingWrapperFor(CameraRaycastTry2D(CameraSelf(self), ray, distance));
}
} // namespace CameraBindings

// Finds the game object that a ray from this camera hits first in 3D physics. Null stands for no
// physics manager, an unusable ray and a miss alike, so callers can't tell these apart. The
// returned object is not owned by the caller.
GameObject* CameraRaycastTry(Camera& camera, const CameraBindings::ScriptRay& ray, float distance)
{
    PhysicsManager* physics = GetPhysicsManagerPtr();
    Vector3f direction;
    if (physics == nullptr || !CameraRayUsable(ray, distance, direction))
        return nullptr;
    // A layer must be both drawn by the camera and open to its events. With a culling mask of
    // 0xFFFFFFFF and an event mask of 5 (layers 0 and 2), the result is 1: layer 2 is removed and
    // only layer 0 remains.
    const uint32_t mask = camera.GetCullingMask() & camera.GetEventMask() & ~kCameraIgnoreRaycastBit;
    RaycastHit hit;
    if (!physics->Raycast(ray.origin, direction, distance, mask, &hit) || hit.m_Collider == nullptr)
        return nullptr;
    // A collider attached to a rigidbody answers with the body's object, so a body built from
    // several child colliders acts as one target. The collider's own object is the fallback.
    if (Rigidbody* body = hit.m_Collider->GetRigidbody())
        return &body->GetGameObject();
    return &hit.m_Collider->GetGameObject();
}

// The 2D counterpart, reached through the physics module's interface; when GetIPhysics2D gives
// null the result is simply null. The ray stays three-dimensional, with origin and direction
// passed whole.
GameObject* CameraRaycastTry2D(Camera& camera, const CameraBindings::ScriptRay& ray, float distance)
{
    IPhysics2D* physics = GetIPhysics2D();
    Vector3f direction;
    if (physics == nullptr || !CameraRayUsable(ray, distance, direction))
        return nullptr;
    const uint32_t mask = camera.GetCullingMask() & camera.GetEventMask() & ~kCameraIgnoreRaycastBit;
    RaycastHit2D hit;
    // Distance comes last in this call and the mask goes in as a signed int, unlike the 3D query
    // above.
    if (!physics->GetRayIntersection(ray.origin, direction, int(mask), hit, distance))
        return nullptr;
    // The choice of object for the hit is left to the 2D module, so this code needs no knowledge
    // of its collider or body types.
    return physics->GetRayHitGameObject(hit);
}

namespace
{
using namespace CameraBindings;

// Each entry ties a function, given as a template argument, to the name scripts look it up by: the
// function's name without "Camera_", with any "INTERNAL_" part kept. The compiler can't check that
// the string matches the function, so a renamed or new binding must be changed in both halves of
// its entry.
const InternalCallEntry kCameraCalls[] = {
    InternalCall<&Camera_get_fieldOfView>("get_fieldOfView"),
    InternalCall<&Camera_set_fieldOfView>("set_fieldOfView"),
    InternalCall<&Camera_get_nearClipPlane>("get_nearClipPlane"),
    InternalCall<&Camera_set_nearClipPlane>("set_nearClipPlane"),
    InternalCall<&Camera_get_farClipPlane>("get_farClipPlane"),
    InternalCall<&Camera_set_farClipPlane>("set_farClipPlane"),
    InternalCall<&Camera_set_renderingPath>("set_renderingPath"),
    InternalCall<&Camera_get_hdr>("get_hdr"),
    InternalCall<&Camera_get_orthographicSize>("get_orthographicSize"),
    InternalCall<&Camera_set_orthographicSize>("set_orthographicSize"),
    InternalCall<&Camera_get_orthographic>("get_orthographic"),
    InternalCall<&Camera_set_orthographic>("set_orthographic"),
    InternalCall<&Camera_get_transparencySortMode>("get_transparencySortMode"),
    InternalCall<&Camera_set_transparencySortMode>("set_transparencySortMode"),
    InternalCall<&Camera_get_depth>("get_depth"),
    InternalCall<&Camera_set_depth>("set_depth"),
    InternalCall<&Camera_get_aspect>("get_aspect"),
    InternalCall<&Camera_set_aspect>("set_aspect"),
    InternalCall<&Camera_get_cullingMask>("get_cullingMask"),
    InternalCall<&Camera_set_cullingMask>("set_cullingMask"),
    InternalCall<&Camera_get_eventMask>("get_eventMask"),
    InternalCall<&Camera_set_eventMask>("set_eventMask"),
    InternalCall<&Camera_INTERNAL_get_backgroundColor>("INTERNAL_get_backgroundColor"),
    InternalCall<&Camera_INTERNAL_set_backgroundColor>("INTERNAL_set_backgroundColor"),
    InternalCall<&Camera_INTERNAL_get_rect>("INTERNAL_get_rect"),
    InternalCall<&Camera_INTERNAL_set_rect>("INTERNAL_set_rect"),
    InternalCall<&Camera_INTERNAL_get_pixelRect>("INTERNAL_get_pixelRect"),
    InternalCall<&Camera_get_targetTexture>("get_targetTexture"),
    InternalCall<&Camera_set_targetTexture>("set_targetTexture"),
    InternalCall<&Camera_get_pixelWidth>("get_pixelWidth"),
    InternalCall<&Camera_get_pixelHeight>("get_pixelHeight"),
    InternalCall<&Camera_INTERNAL_get_worldToCameraMatrix>("INTERNAL_get_worldToCameraMatrix"),
    InternalCall<&Camera_INTERNAL_set_worldToCameraMatrix>("INTERNAL_set_worldToCameraMatrix"),
    InternalCall<&Camera_INTERNAL_get_projectionMatrix>("INTERNAL_get_projectionMatrix"),
    InternalCall<&Camera_INTERNAL_set_projectionMatrix>("INTERNAL_set_projectionMatrix"),
    InternalCall<&Camera_INTERNAL_CALL_ResetProjectionMatrix>("INTERNAL_CALL_ResetProjectionMatrix"),
    InternalCall<&Camera_get_clearFlags>("get_clearFlags"),
    InternalCall<&Camera_set_clearFlags>("set_clearFlags"),
    InternalCall<&Camera_INTERNAL_CALL_WorldToScreenPoint>("INTERNAL_CALL_WorldToScreenPoint"),
    InternalCall<&Camera_INTERNAL_CALL_WorldToViewportPoint>("INTERNAL_CALL_WorldToViewportPoint"),
    InternalCall<&Camera_INTERNAL_CALL_ViewportToWorldPoint>("INTERNAL_CALL_ViewportToWorldPoint"),
    InternalCall<&Camera_INTERNAL_CALL_ScreenToWorldPoint>("INTERNAL_CALL_ScreenToWorldPoint"),
    InternalCall<&Camera_INTERNAL_CALL_ScreenToViewportPoint>("INTERNAL_CALL_ScreenToViewportPoint"),
    InternalCall<&Camera_INTERNAL_CALL_ScreenPointToRay>("INTERNAL_CALL_ScreenPointToRay"),
    InternalCall<&Camera_get_main>("get_main"),
    InternalCall<&Camera_get_current>("get_current"),
    InternalCall<&Camera_get_allCamerasCount>("get_allCamerasCount"),
    InternalCall<&Camera_GetAllCameras>("GetAllCameras"),
    InternalCall<&Camera_Render>("Render"),
    InternalCall<&Camera_RenderWithShader>("RenderWithShader"),
    InternalCall<&Camera_CopyFrom>("CopyFrom"),
    InternalCall<&Camera_get_depthTextureMode>("get_depthTextureMode"),
    InternalCall<&Camera_set_depthTextureMode>("set_depthTextureMode"),
    InternalCall<&Camera_INTERNAL_CALL_RaycastTry>("INTERNAL_CALL_RaycastTry"),
    InternalCall<&Camera_INTERNAL_CALL_RaycastTry2D>("INTERNAL_CALL_RaycastTry2D"),
};

// Groups the calls under the full script class name, namespace included. Further classes would be
// added as more rows, and the count below follows by itself.
const InternalCallTable kCameraTables[] = {
    MakeInternalCallTable("VelkoEngine.Camera", kCameraCalls),
};
} // namespace

// Returns a pointer to constant tables with static storage, so the caller may keep it but must not
// free it. The number of tables, not of calls, goes to outCount; at present that is 1.
const InternalCallTable* GetCameraInternalCallTables(int& outCount)
{
    outCount = CountOf(kCameraTables);
    return kCameraTables;
}
