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
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Rendering/RenderLoop/CameraRendering.h"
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
    // Written as a negated comparison so that a NaN distance fails too, along with zero and
    // negative ones. An infinite distance passes.
    if (!(distance >= kCameraRayMinDistance))
        return false;
    // The length is tested before the division below, so a zero or nearly zero direction never
    // becomes infinities or NaNs in the query.
    const float length = Magnitude(ray.direction);
    if (length <= 1e-5f)
        return false;
    // The direction is made unit length, so its own scale has no effect on the reach: (0, 0, 2)
    // becomes (0, 0, 1) and the distance is passed on as given. The output is written on this path
    // only; callers must not read it after a false result.
    direction = ray.direction / length;
    return true;
}

// The defaults, shader ID 0 and tag -1, are the values for no replacement. Render relies on them,
// and RenderWithShader passes the same two when its arguments are null.
void RenderCameraNow(::Camera& camera, int32_t replacementShaderID = 0, int32_t replacementTag = -1)
{
    RenderCameraExplicit(camera, kRenderFlagSetRenderTarget, replacementShaderID, replacementTag);
}
} // namespace

// Works on the native camera and returns a native object; Camera::RaycastTry does the conversion
// from and to script types. Each way of finding nothing ends in the same null, so a caller can't
// tell a miss from an unusable ray or an absent physics manager.
GameObject* CameraRaycastTry(Camera& camera, const CameraBindings::ScriptRay& ray, float distance)
{
    PhysicsManager* physics = GetPhysicsManagerPtr();
    Vector3f direction;
    // The manager test comes first and short-circuits. CameraRayUsable fills in the direction, so
    // the ray query below may only run once both tests have passed.
    if (physics == nullptr || !CameraRayUsable(ray, distance, direction))
        return nullptr;
    // A layer must be in both masks to be hit, and layer 2 is then taken out whatever the masks
    // say. With culling mask 0x107 and event mask 0x0FF the common bits are 0x007; clearing bit
    // value 4 leaves 0x003, which is layers 0 and 1.
    const uint32_t mask = camera.GetCullingMask() & camera.GetEventMask() & ~kCameraIgnoreRaycastBit;
    RaycastHit hit;
    // The collider is dereferenced below, so a reported hit that carries no collider is treated as
    // a miss.
    if (!physics->Raycast(ray.origin, direction, distance, mask, &hit) || hit.m_Collider == nullptr)
        return nullptr;
    // A body may own colliders that sit on other game objects, such as its children. Asking for
    // the body first makes a hit on one of them answer with the body's object; the collider's own
    // object is used only when there is no body.
    if (Rigidbody* body = hit.m_Collider->GetRigidbody())
        return &body->GetGameObject();
    return &hit.m_Collider->GetGameObject();
}

// Follows the same steps as CameraRaycastTry with the same ray checks and mask, so the two agree
// on which rays and layers count. They differ in the query and in who picks the resulting object.
// A change to the mask rule has to be made in both.
GameObject* CameraRaycastTry2D(Camera& camera, const CameraBindings::ScriptRay& ray, float distance)
{
    Physics2DManager* physics = GetPhysics2DManager();
    Vector3f direction;
    if (physics == nullptr || !CameraRayUsable(ray, distance, direction))
        return nullptr;
    const uint32_t mask = camera.GetCullingMask() & camera.GetEventMask() & ~kCameraIgnoreRaycastBit;
    RaycastHit2D hit;
    // The 2D query takes its mask as a signed int. The cast keeps all 32 bits, so layer 31 still
    // works although the number turns negative.
    if (!physics->GetRayIntersection(ray.origin, direction, int(mask), hit, distance))
        return nullptr;
    // The choice between body and collider is left to the 2D manager here, where the 3D version
    // makes it itself.
    return physics->GetRayHitGameObject(hit);
}

namespace VelkoEngine
{
namespace
{
// Inside this namespace the plain name Camera means the script class, so the engine's camera needs
// the global qualifier. The alias keeps the two apart in the members below.
typedef ::Camera NativeCamera;
// These function types are the native signatures of the internal calls, used by the CallAs rows
// near the end. Each takes the receiver first as an untyped script object; enums travel as int32_t
// and object references as ScriptingObjectPtr.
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

// The pattern for the plain properties: SelfOf turns the script object into its native camera or
// raises, and the value is then read from that camera. The script object keeps no copy, so changes
// made by native code are seen at once.
float Camera::fieldOfView()
{
    return SelfOf<NativeCamera>(this).GetFieldOfView();
}

// The value goes to the native setter as given; no range is checked or clamped at this level. The
// same holds for the other float setters below.
void Camera::set_fieldOfView(float value)
{
    SelfOf<NativeCamera>(this).SetFieldOfView(value);
}

float Camera::nearClipPlane()
{
    return SelfOf<NativeCamera>(this).GetNear();
}

// The near plane isn't compared with the far plane here, nor the far with the near in its own
// setter, so scripts can set the two in either order.
void Camera::set_nearClipPlane(float value)
{
    SelfOf<NativeCamera>(this).SetNearClipPlane(value);
}

float Camera::farClipPlane()
{
    return SelfOf<NativeCamera>(this).GetFar();
}

void Camera::set_farClipPlane(float value)
{
    SelfOf<NativeCamera>(this).SetFarClipPlane(value);
}

// The enum is passed on as its number, with no check that it names a listed value. Only the setter
// is registered for scripts; there is no matching getter among the rows.
void Camera::set_renderingPath(RenderingPath value)
{
    SelfOf<NativeCamera>(this).SetRenderingPath(int32_t(value));
}

// Whether HDR is used when rendering, not only asked for.
bool Camera::hdr()
{
    return SelfOf<NativeCamera>(this).IsHDR();
}

float Camera::orthographicSize()
{
    return SelfOf<NativeCamera>(this).GetOrthographicSize();
}

void Camera::set_orthographicSize(float value)
{
    SelfOf<NativeCamera>(this).SetOrthographicSize(value);
}

bool Camera::orthographic()
{
    return SelfOf<NativeCamera>(this).GetOrthographic();
}

void Camera::set_orthographic(bool value)
{
    SelfOf<NativeCamera>(this).SetOrthographic(value);
}

// The native side stores a plain integer, which is cast back to the enum unchecked. The number
// must therefore mean the same on both sides; clearFlags and depthTextureMode depend on this too.
TransparencySortMode Camera::transparencySortMode()
{
    return TransparencySortMode(SelfOf<NativeCamera>(this).GetTransparencySortMode());
}

void Camera::set_transparencySortMode(TransparencySortMode value)
{
    SelfOf<NativeCamera>(this).SetTransparencySortMode(int32_t(value));
}

float Camera::depth()
{
    return SelfOf<NativeCamera>(this).GetDepth();
}

void Camera::set_depth(float value)
{
    SelfOf<NativeCamera>(this).SetDepth(value);
}

float Camera::aspect()
{
    return SelfOf<NativeCamera>(this).GetAspect();
}

void Camera::set_aspect(float value)
{
    SelfOf<NativeCamera>(this).SetAspect(value);
}

// Scripts see the mask as a signed int while the engine holds 32 unsigned bits. Only the type
// changes, not the bits: a mask with every layer set, 0xFFFFFFFF, reads as -1 in script.
int32_t Camera::cullingMask()
{
    return int32_t(SelfOf<NativeCamera>(this).GetCullingMask());
}

// The reverse of the getter: -1 from a script becomes 0xFFFFFFFF, which is every layer. Together
// with the event mask this also limits what RaycastTry and RaycastTry2D can hit.
void Camera::set_cullingMask(int32_t value)
{
    SelfOf<NativeCamera>(this).SetCullingMask(uint32_t(value));
}

int32_t Camera::eventMask()
{
    return int32_t(SelfOf<NativeCamera>(this).GetEventMask());
}

// Narrows the layers for the two raycasts on top of the culling mask. A layer set here but absent
// from the culling mask still can't be hit.
void Camera::set_eventMask(int32_t value)
{
    SelfOf<NativeCamera>(this).SetEventMask(uint32_t(value));
}

Color Camera::backgroundColor()
{
    return Detail::AsNative<Color>(SelfOf<NativeCamera>(this).GetBackgroundColor());
}

void Camera::set_backgroundColor(const Color& value)
{
    SelfOf<NativeCamera>(this).SetBackgroundColor(Detail::FloatsFromScript<ColorRGBAf>(value));
}

// The viewport in normalized units, as opposed to pixelRect below, which gives the same camera's
// area in pixels.
Rect Camera::rect()
{
    return Detail::AsNative<Rect>(SelfOf<NativeCamera>(this).GetNormalizedViewportRect());
}

void Camera::set_rect(const Rect& value)
{
    SelfOf<NativeCamera>(this).SetNormalizedViewportRect(Detail::AsNative<Rectf>(value));
}

// Read only for scripts: the rows register a getter and no setter. To move the area, a script sets
// rect.
Rect Camera::pixelRect()
{
    return Detail::AsNative<Rect>(SelfOf<NativeCamera>(this).GetPixelRect());
}

// The render texture named by the camera (loaded when needed), or null.
RenderTexture* Camera::targetTexture()
{
    // The camera holds the texture by instance ID rather than by pointer, and 0 means no texture.
    // The zero test avoids a lookup for cameras that draw to the screen.
    const int32_t id = SelfOf<NativeCamera>(this).GetTargetTextureInstanceID();
    return id != 0 ? static_cast<RenderTexture*>(ScriptingWrapperForLoadedID(id)) : nullptr;
}

// A null or dead texture renders to the screen again.
void Camera::set_targetTexture(RenderTexture* value)
{
    // The receiver is resolved before the argument, so a dead camera raises even when the texture
    // is null as well.
    NativeCamera& camera = SelfOf<NativeCamera>(this);
    ::RenderTexture* target = LiveObjectOf<::RenderTexture>(value);
    // Null is a valid value here and goes through to the native camera, unlike a null receiver.
    camera.SetTargetTexture(target);
}

// Taken from the integer pixel rectangle, not by rounding pixelRect here. pixelHeight reads the
// same rectangle, so the pair stays consistent; a script that rounds pixelRect itself may get
// another number.
int32_t Camera::pixelWidth()
{
    return SelfOf<NativeCamera>(this).GetPixelRectInt().width;
}

int32_t Camera::pixelHeight()
{
    return SelfOf<NativeCamera>(this).GetPixelRectInt().height;
}

Matrix4x4 Camera::worldToCameraMatrix()
{
    return Detail::AsNative<Matrix4x4>(SelfOf<NativeCamera>(this).GetWorldToCameraMatrix());
}

void Camera::set_worldToCameraMatrix(const Matrix4x4& value)
{
    SelfOf<NativeCamera>(this).SetWorldToCameraMatrix(Detail::AsNative<Matrix4x4f>(value));
}

Matrix4x4 Camera::projectionMatrix()
{
    return Detail::AsNative<Matrix4x4>(SelfOf<NativeCamera>(this).GetProjectionMatrix());
}

// Puts an explicit matrix in place of the one derived from the camera's settings.
// ResetProjectionMatrix goes back to the derived one.
void Camera::set_projectionMatrix(const Matrix4x4& value)
{
    SelfOf<NativeCamera>(this).SetProjectionMatrix(Detail::AsNative<Matrix4x4f>(value));
}

// The projection follows field of view, clip planes and aspect again.
void Camera::ResetProjectionMatrix()
{
    SelfOf<NativeCamera>(this).ResetProjectionMatrix();
}

CameraClearFlags Camera::clearFlags()
{
    return CameraClearFlags(SelfOf<NativeCamera>(this).GetClearFlags());
}

void Camera::set_clearFlags(CameraClearFlags value)
{
    SelfOf<NativeCamera>(this).SetClearFlags(int32_t(value));
}

DepthTextureMode Camera::depthTextureMode()
{
    return DepthTextureMode(SelfOf<NativeCamera>(this).GetDepthTextureMode());
}

void Camera::set_depthTextureMode(DepthTextureMode value)
{
    SelfOf<NativeCamera>(this).SetDepthTextureMode(int32_t(value));
}

// The five point conversions share one shape: script floats to the native vector, the native
// camera's conversion, and the result back to a script vector. All three components are passed on,
// so z takes part in the conversion too.
Vector3 Camera::WorldToScreenPoint(const Vector3& position)
{
    return Detail::AsNative<Vector3>(SelfOf<NativeCamera>(this).WorldToScreenPoint(Detail::FloatsFromScript<Vector3f>(position)));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position)
{
    return Detail::AsNative<Vector3>(SelfOf<NativeCamera>(this).WorldToViewportPoint(Detail::FloatsFromScript<Vector3f>(position)));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position)
{
    return Detail::AsNative<Vector3>(SelfOf<NativeCamera>(this).ViewportToWorldPoint(Detail::FloatsFromScript<Vector3f>(position)));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position)
{
    return Detail::AsNative<Vector3>(SelfOf<NativeCamera>(this).ScreenToWorldPoint(Detail::FloatsFromScript<Vector3f>(position)));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position)
{
    return Detail::AsNative<Vector3>(SelfOf<NativeCamera>(this).ScreenToViewportPoint(Detail::FloatsFromScript<Vector3f>(position)));
}

// Unlike the point conversions, this uses only x and y. A position of (100, 50, 7) gives the same
// ray as (100, 50, 0).
Ray Camera::ScreenPointToRay(const Vector3& position)
{
    const Vector3f point = Detail::FloatsFromScript<Vector3f>(position);
    const CameraRay ray = SelfOf<NativeCamera>(this).ScreenPointToRay(Vector2f(point.x, point.y));
    // The native ray is first copied into ScriptRay, the form the internal call also returns, and
    // that is what gets converted to the script's Ray. The origin must stay first and the
    // direction second, since the struct is filled by position.
    return Detail::AsNative<Ray>(CameraBindings::ScriptRay{ray.origin, ray.direction});
}

// The first enabled camera of the active objects tagged "MainCamera", searched
// on every call; null when none.
Camera* Camera::main()
{
    // Each call searches again, so a script that needs the camera often in a frame does better to
    // keep the result.
    return static_cast<Camera*>(ScriptingWrapperFor(FindMainCamera()));
}

// The camera being rendered now, or null.
Camera* Camera::current()
{
    // The manager may be absent, in which case no camera can be current; null then covers both
    // cases.
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? static_cast<Camera*>(ScriptingWrapperFor(manager->GetCurrentCamera())) : nullptr;
}

// Screen cameras plus render-texture cameras.
int32_t Camera::allCamerasCount()
{
    // Adds the sizes of the two lists that GetAllCameras walks, so 2 screen cameras and 1
    // render-texture camera give 3. The two must keep using the same lists, or the size check
    // there would no longer protect the writes. Without a manager the count is 0.
    RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr ? int32_t(manager->GetScreenCameras().size() + manager->GetTextureCameras().size()) : 0;
}

// Screen cameras, then render-texture cameras, then nulls to the end; the
// number written. A null array or one too short raises, untouched.
int32_t Camera::GetAllCameras(Trellis::ScriptArrayOf<Camera*>* cameras)
{
    // The argument is checked by hand because this is a static member with no receiver for SelfOf
    // to test. The message is "(null)" here, not the empty one a null receiver gives.
    if (cameras == nullptr)
        RaiseNullReferenceException("(null)");
    // The size is compared before the first write, which is what leaves a short array untouched.
    // An array of exactly the right size passes, and so does an empty one when there are no
    // cameras.
    const int count = allCamerasCount();
    const int size = ScriptingArraySize(cameras);
    if (size < count)
        RaiseArgumentException(
            "Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to "
            "get the needed size.");
    // Counts the elements filled so far across both lists, so the second list carries on where the
    // first ended. With 2 screen cameras, 1 texture camera and an array of 5, the screen cameras
    // take 0 and 1, the texture camera takes 2, and 3 is returned.
    int written = 0;
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        // Walks pointers to the manager's own vectors, so neither list is copied. The order of the
        // two in the braces is the order scripts see.
        for (const std::vector<NativeCamera*>* list : {&manager->GetScreenCameras(), &manager->GetTextureCameras()})
            for (NativeCamera* camera : *list)
                ScriptingArraySetElement(cameras, written++, ScriptingWrapperFor(camera));
    }
    // Clears what is left of a reused array, so that cameras from an earlier, longer fill don't
    // stay in it. In the example above elements 3 and 4 become null.
    for (int i = written; i < size; ++i)
        ScriptingArraySetElement(cameras, i, nullptr);
    return written;
}

// Draws at once, inside the call, with no replacement shader or tag.
void Camera::Render()
{
    RenderCameraNow(SelfOf<NativeCamera>(this));
}

// The replacement shader and tag are taken but the forward loop draws with
// the renderers' own materials.
void Camera::RenderWithShader(Shader* shader, Trellis::ScriptString* replacementTag)
{
    ::Shader* replacement = LiveObjectOf<::Shader>(shader);
    // A null tag string turns into an empty one, so null and empty both end as tag -1 below. A
    // null or dead shader likewise becomes ID 0 and raises nothing.
    const std::string tag = replacementTag != nullptr ? ScriptingStringToUTF8(replacementTag) : std::string();
    RenderCameraNow(SelfOf<NativeCamera>(this), replacement != nullptr ? replacement->GetInstanceID() : 0,
                    tag.empty() ? -1 : ShaderTagID(tag));
}

// A null or dead source reports "Camera to copy from must not be null".
void Camera::CopyFrom(Camera* other)
{
    // The receiver is resolved first and raises when dead. The source is then handled more gently:
    // it is looked up without raising, and a missing one is only reported.
    NativeCamera& camera = SelfOf<NativeCamera>(this);
    NativeCamera* source = LiveObjectOf<NativeCamera>(other);
    if (source == nullptr)
    {
        // This reports and returns instead of raising, so the calling script carries on and the
        // receiving camera keeps its settings.
        RenderingBindings::ReportRenderingError("Camera to copy from must not be null");
        return;
    }
    camera.CopyFrom(*source);
}

// The game object the ray hits within the distance on the camera's culling
// and event layers (never layer 2): the hit body's, else the collider's.
// Null for a distance under 2^-23, a direction of length 1e-5 or less, or
// no 3D physics.
GameObject* Camera::RaycastTry(const Ray& ray, float distance)
{
    // The script ray is converted to the native form, the global function does the search, and the
    // object found is wrapped for the script.
    return static_cast<GameObject*>(
        ScriptingWrapperFor(CameraRaycastTry(SelfOf<NativeCamera>(this), Detail::AsNative<CameraBindings::ScriptRay>(ray), distance)));
}

// The same against the 2D colliders: the first one the ray meets.
GameObject* Camera::RaycastTry2D(const Ray& ray, float distance)
{
    return static_cast<GameObject*>(
        ScriptingWrapperFor(CameraRaycastTry2D(SelfOf<NativeCamera>(this), Detail::AsNative<CameraBindings::ScriptRay>(ray), distance)));
}

namespace
{
// Each registration below is a static object whose constructor takes the image, namespace and
// class name and a function that describes the members.
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;

const Reg<RenderingPath> s_RenderingPath(kEngineImageName, "VelkoEngine", "RenderingPath",
                                         [](auto& c)
                                         {
                                             // The strings are the names scripts use, so renaming
                                             // an enumerator on the C++ side must leave them
                                             // alone. The other enum registrations work the same
                                             // way.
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
                                    // The word template is required because c has a deduced type:
                                    // without it the compiler would read the angle bracket as a
                                    // less-than sign.
                                    c.template Parent<Behaviour>();
                                    // The address of the C++ static is registered, so the script
                                    // field and the variable that FireOnPreCull tests are one and
                                    // the same. A script's assignment takes effect at the next
                                    // event without further calls.
                                    c.StaticField("onPreCull", &Camera::onPreCull);
                                    c.StaticField("onPreRender", &Camera::onPreRender);
                                    c.StaticField("onPostRender", &Camera::onPostRender);
                                    // The methods come from s_CameraRows, which is defined further
                                    // down. Whatever reads those rows depends on that object
                                    // having been constructed.
                                    AddScriptApiMethods<Camera>(c);
                                });
// The slash marks a class nested in Camera, so scripts know it as Camera.CameraCallback.
const Reg<CameraCallback> s_CameraCallbackClass(kEngineImageName, "VelkoEngine", "Camera/CameraCallback",
                                                [](auto& c)
                                                {
                                                    c.Sealed();
                                                    // The target and the link to the next callback are
                                                    // declared as private script fields. The function
                                                    // pointer m_Method, which Invoke also needs, isn't
                                                    // among the registered fields.
                                                    c.Field("m_Target", &CameraCallback::m_Target, Trellis::kFieldAttrPrivate);
                                                    c.Field("m_Next", &CameraCallback::m_Next, Trellis::kFieldAttrPrivate);
                                                    AddScriptApiMethods<CameraCallback>(c);
                                                });
} // namespace

// Null means that no handler is set, and the Fire functions test for it. A null constant needs no
// code to run at startup, so the three are valid before the registrations above are constructed.
CameraCallback* Camera::onPreCull = nullptr;
CameraCallback* Camera::onPreRender = nullptr;
CameraCallback* Camera::onPostRender = nullptr;

// Calls the whole chain in order, starting with this object. A handler that throws ends the walk:
// in a chain A, B, C where B throws, A has run and C doesn't. The exception passes to the caller.
void CameraCallback::Invoke(Camera* cam)
{
    // The chain is never changed in place: handlers that assign the fields
    // while it runs change what the next event calls.
    for (CameraCallback* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, cam);
}

// Hands the normal Invoke to the asynchronous helper, so the whole chain runs as one piece of
// work, not one call per handler.
Trellis::ScriptAsyncResult* CameraCallback::BeginInvoke(Camera* cam, Trellis::ScriptAsyncCallback* callback, Trellis::ScriptObject* object)
{
    return Trellis::BeginAsyncCall(
        this, [&] { Invoke(cam); }, callback, object);
}

// Takes the result that BeginInvoke returned, and must be called on the same callback object, as
// both pass this to the helper.
void CameraCallback::EndInvoke(Trellis::ScriptAsyncResult* result)
{
    Trellis::EndAsyncCall(this, result);
}

// The null test is needed because Invoke starts its walk at this. Exceptions from handlers aren't
// caught in the three Fire functions; FireCameraEventForScripts does that.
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
    // Without the scripting manager there is nothing to wrap the camera for, so the event is
    // dropped before any script object is asked for.
    if (GetManagerFromContext(ManagerContext::kTrellisManager) == nullptr)
        return;
    Camera* wrapper = static_cast<Camera*>(ScriptingWrapperFor(&camera));
    try
    {
        // The event selects the static callback to run. The last branch takes everything that
        // isn't pre-cull or pre-render, so a new kind of event would need its own test ahead of
        // it.
        if (event == kCameraEventPreCull)
            Camera::FireOnPreCull(wrapper);
        else if (event == kCameraEventPreRender)
            Camera::FireOnPreRender(wrapper);
        else
            Camera::FireOnPostRender(wrapper);
    }
    catch (const Trellis::ScriptException& e)
    {
        // The instance ID ties the logged message to the camera. As the exception stops here,
        // rendering goes on and later events still fire; only the handlers left in this event's
        // chain are skipped.
        ScriptingLogException(e.GetException(), camera.GetInstanceID());
    }
}
} // namespace

// Must run before script handlers can hear of camera events, since it is what gives the native
// camera code the function that reaches them.
void LinkCameraClasses()
{
    LinkScriptBehaviourClasses();
    SetCameraScriptEventHook(&FireCameraEventForScripts);
}

// Most members have two rows: one binds the C++ member to an internal call with a native
// signature, the other to the script method. Members passing structs such as colours, rectangles,
// matrices and points use an INTERNAL_ name for the call and the plain name for the method. The
// static members main, current and GetAllCameras use the StaticCallAs and MethodOnly forms. A new
// member needs its rows here to be visible to scripts, and the signature must agree with the C++
// parameters in order and kind.
static const ScriptApiRows<Camera> s_CameraRows{
    ScriptApiRow::CallAs<&Camera::fieldOfView, FloatOfSelf>("get_fieldOfView"),
    ScriptApiRow::Method<&Camera::fieldOfView>("get_fieldOfView"),
    ScriptApiRow::CallAs<&Camera::set_fieldOfView, SetFloatOfSelf>("set_fieldOfView"),
    ScriptApiRow::Method<&Camera::set_fieldOfView>("set_fieldOfView"),
    ScriptApiRow::CallAs<&Camera::nearClipPlane, FloatOfSelf>("get_nearClipPlane"),
    ScriptApiRow::Method<&Camera::nearClipPlane>("get_nearClipPlane"),
    ScriptApiRow::CallAs<&Camera::set_nearClipPlane, SetFloatOfSelf>("set_nearClipPlane"),
    ScriptApiRow::Method<&Camera::set_nearClipPlane>("set_nearClipPlane"),
    ScriptApiRow::CallAs<&Camera::farClipPlane, FloatOfSelf>("get_farClipPlane"),
    ScriptApiRow::Method<&Camera::farClipPlane>("get_farClipPlane"),
    ScriptApiRow::CallAs<&Camera::set_farClipPlane, SetFloatOfSelf>("set_farClipPlane"),
    ScriptApiRow::Method<&Camera::set_farClipPlane>("set_farClipPlane"),
    ScriptApiRow::CallAs<&Camera::set_renderingPath, SetIntOfSelf>("set_renderingPath"),
    ScriptApiRow::Method<&Camera::set_renderingPath>("set_renderingPath"),
    ScriptApiRow::CallAs<&Camera::hdr, BoolOfSelf>("get_hdr"),
    ScriptApiRow::Method<&Camera::hdr>("get_hdr"),
    ScriptApiRow::CallAs<&Camera::orthographicSize, FloatOfSelf>("get_orthographicSize"),
    ScriptApiRow::Method<&Camera::orthographicSize>("get_orthographicSize"),
    ScriptApiRow::CallAs<&Camera::set_orthographicSize, SetFloatOfSelf>("set_orthographicSize"),
    ScriptApiRow::Method<&Camera::set_orthographicSize>("set_orthographicSize"),
    ScriptApiRow::CallAs<&Camera::orthographic, BoolOfSelf>("get_orthographic"),
    ScriptApiRow::Method<&Camera::orthographic>("get_orthographic"),
    ScriptApiRow::CallAs<&Camera::set_orthographic, SetBoolOfSelf>("set_orthographic"),
    ScriptApiRow::Method<&Camera::set_orthographic>("set_orthographic"),
    ScriptApiRow::CallAs<&Camera::transparencySortMode, IntOfSelf>("get_transparencySortMode"),
    ScriptApiRow::Method<&Camera::transparencySortMode>("get_transparencySortMode"),
    ScriptApiRow::CallAs<&Camera::set_transparencySortMode, SetIntOfSelf>("set_transparencySortMode"),
    ScriptApiRow::Method<&Camera::set_transparencySortMode>("set_transparencySortMode"),
    ScriptApiRow::CallAs<&Camera::depth, FloatOfSelf>("get_depth"),
    ScriptApiRow::Method<&Camera::depth>("get_depth"),
    ScriptApiRow::CallAs<&Camera::set_depth, SetFloatOfSelf>("set_depth"),
    ScriptApiRow::Method<&Camera::set_depth>("set_depth"),
    ScriptApiRow::CallAs<&Camera::aspect, FloatOfSelf>("get_aspect"),
    ScriptApiRow::Method<&Camera::aspect>("get_aspect"),
    ScriptApiRow::CallAs<&Camera::set_aspect, SetFloatOfSelf>("set_aspect"),
    ScriptApiRow::Method<&Camera::set_aspect>("set_aspect"),
    ScriptApiRow::CallAs<&Camera::cullingMask, IntOfSelf>("get_cullingMask"),
    ScriptApiRow::Method<&Camera::cullingMask>("get_cullingMask"),
    ScriptApiRow::CallAs<&Camera::set_cullingMask, SetIntOfSelf>("set_cullingMask"),
    ScriptApiRow::Method<&Camera::set_cullingMask>("set_cullingMask"),
    ScriptApiRow::CallAs<&Camera::eventMask, IntOfSelf>("get_eventMask"),
    ScriptApiRow::Method<&Camera::eventMask>("get_eventMask"),
    ScriptApiRow::CallAs<&Camera::set_eventMask, SetIntOfSelf>("set_eventMask"),
    ScriptApiRow::Method<&Camera::set_eventMask>("set_eventMask"),
    ScriptApiRow::GetterAs<&Camera::backgroundColor, ColorRGBAf>("INTERNAL_get_backgroundColor"),
    ScriptApiRow::Method<&Camera::backgroundColor>("get_backgroundColor"),
    ScriptApiRow::SetterAs<&Camera::set_backgroundColor, ColorRGBAf>("INTERNAL_set_backgroundColor"),
    ScriptApiRow::Method<&Camera::set_backgroundColor>("set_backgroundColor"),
    ScriptApiRow::GetterAs<&Camera::rect, Rectf>("INTERNAL_get_rect"),
    ScriptApiRow::Method<&Camera::rect>("get_rect"),
    ScriptApiRow::SetterAs<&Camera::set_rect, Rectf>("INTERNAL_set_rect"),
    ScriptApiRow::Method<&Camera::set_rect>("set_rect"),
    ScriptApiRow::GetterAs<&Camera::pixelRect, Rectf>("INTERNAL_get_pixelRect"),
    ScriptApiRow::Method<&Camera::pixelRect>("get_pixelRect"),
    ScriptApiRow::CallAs<&Camera::targetTexture, ObjectOfSelf>("get_targetTexture"),
    ScriptApiRow::Method<&Camera::targetTexture>("get_targetTexture"),
    ScriptApiRow::CallAs<&Camera::set_targetTexture, SetObjectOfSelf>("set_targetTexture"),
    ScriptApiRow::Method<&Camera::set_targetTexture>("set_targetTexture"),
    ScriptApiRow::CallAs<&Camera::pixelWidth, IntOfSelf>("get_pixelWidth"),
    ScriptApiRow::Method<&Camera::pixelWidth>("get_pixelWidth"),
    ScriptApiRow::CallAs<&Camera::pixelHeight, IntOfSelf>("get_pixelHeight"),
    ScriptApiRow::Method<&Camera::pixelHeight>("get_pixelHeight"),
    ScriptApiRow::GetterAs<&Camera::worldToCameraMatrix, Matrix4x4f>("INTERNAL_get_worldToCameraMatrix"),
    ScriptApiRow::Method<&Camera::worldToCameraMatrix>("get_worldToCameraMatrix"),
    ScriptApiRow::SetterAs<&Camera::set_worldToCameraMatrix, Matrix4x4f>("INTERNAL_set_worldToCameraMatrix"),
    ScriptApiRow::Method<&Camera::set_worldToCameraMatrix>("set_worldToCameraMatrix"),
    ScriptApiRow::GetterAs<&Camera::projectionMatrix, Matrix4x4f>("INTERNAL_get_projectionMatrix"),
    ScriptApiRow::Method<&Camera::projectionMatrix>("get_projectionMatrix"),
    ScriptApiRow::SetterAs<&Camera::set_projectionMatrix, Matrix4x4f>("INTERNAL_set_projectionMatrix"),
    ScriptApiRow::Method<&Camera::set_projectionMatrix>("set_projectionMatrix"),
    ScriptApiRow::CallAs<&Camera::ResetProjectionMatrix, OfSelf>("INTERNAL_CALL_ResetProjectionMatrix"),
    ScriptApiRow::Method<&Camera::ResetProjectionMatrix>("ResetProjectionMatrix"),
    ScriptApiRow::CallAs<&Camera::clearFlags, IntOfSelf>("get_clearFlags"),
    ScriptApiRow::Method<&Camera::clearFlags>("get_clearFlags"),
    ScriptApiRow::CallAs<&Camera::set_clearFlags, SetIntOfSelf>("set_clearFlags"),
    ScriptApiRow::Method<&Camera::set_clearFlags>("set_clearFlags"),
    ScriptApiRow::CallAs<&Camera::depthTextureMode, IntOfSelf>("get_depthTextureMode"),
    ScriptApiRow::Method<&Camera::depthTextureMode>("get_depthTextureMode"),
    ScriptApiRow::CallAs<&Camera::set_depthTextureMode, SetIntOfSelf>("set_depthTextureMode"),
    ScriptApiRow::Method<&Camera::set_depthTextureMode>("set_depthTextureMode"),
    ScriptApiRow::CallAs<&Camera::WorldToScreenPoint, PointOfSelf>("INTERNAL_CALL_WorldToScreenPoint"),
    ScriptApiRow::Method<&Camera::WorldToScreenPoint>("WorldToScreenPoint"),
    ScriptApiRow::CallAs<&Camera::WorldToViewportPoint, PointOfSelf>("INTERNAL_CALL_WorldToViewportPoint"),
    ScriptApiRow::Method<&Camera::WorldToViewportPoint>("WorldToViewportPoint"),
    ScriptApiRow::CallAs<&Camera::ViewportToWorldPoint, PointOfSelf>("INTERNAL_CALL_ViewportToWorldPoint"),
    ScriptApiRow::Method<&Camera::ViewportToWorldPoint>("ViewportToWorldPoint"),
    ScriptApiRow::CallAs<&Camera::ScreenToWorldPoint, PointOfSelf>("INTERNAL_CALL_ScreenToWorldPoint"),
    ScriptApiRow::Method<&Camera::ScreenToWorldPoint>("ScreenToWorldPoint"),
    ScriptApiRow::CallAs<&Camera::ScreenToViewportPoint, PointOfSelf>("INTERNAL_CALL_ScreenToViewportPoint"),
    ScriptApiRow::Method<&Camera::ScreenToViewportPoint>("ScreenToViewportPoint"),
    ScriptApiRow::CallAs<&Camera::ScreenPointToRay, CameraBindings::ScriptRay (*)(ScriptingObjectPtr, const Vector3f&)>(
        "INTERNAL_CALL_ScreenPointToRay"),
    ScriptApiRow::Method<&Camera::ScreenPointToRay>("ScreenPointToRay"),
    ScriptApiRow::StaticCallAs<&Camera::main, ScriptingObjectPtr (*)()>("get_main"),
    ScriptApiRow::MethodOnly<&Camera::main>("get_main"),
    ScriptApiRow::StaticCallAs<&Camera::current, ScriptingObjectPtr (*)()>("get_current"),
    ScriptApiRow::MethodOnly<&Camera::current>("get_current"),
    ScriptApiRow::Method<&Camera::allCamerasCount>("get_allCamerasCount"),
    ScriptApiRow::StaticCallAs<&Camera::GetAllCameras, int32_t (*)(ScriptingArrayPtr)>("GetAllCameras"),
    ScriptApiRow::MethodOnly<&Camera::GetAllCameras>("GetAllCameras"),
    ScriptApiRow::CallAs<&Camera::Render, OfSelf>("Render"),
    ScriptApiRow::Method<&Camera::Render>("Render"),
    ScriptApiRow::CallAs<&Camera::RenderWithShader, void (*)(ScriptingObjectPtr, ScriptingObjectPtr, ScriptingStringPtr)>(
        "RenderWithShader"),
    ScriptApiRow::Method<&Camera::RenderWithShader>("RenderWithShader"),
    ScriptApiRow::CallAs<&Camera::CopyFrom, SetObjectOfSelf>("CopyFrom"),
    ScriptApiRow::Method<&Camera::CopyFrom>("CopyFrom"),
    ScriptApiRow::CallAs<&Camera::RaycastTry, RaycastOfSelf>("INTERNAL_CALL_RaycastTry"),
    ScriptApiRow::Method<&Camera::RaycastTry>("RaycastTry"),
    ScriptApiRow::CallAs<&Camera::RaycastTry2D, RaycastOfSelf>("INTERNAL_CALL_RaycastTry2D"),
    ScriptApiRow::Method<&Camera::RaycastTry2D>("RaycastTry2D"),
};

// The callback class has method rows only, with no native signatures, and the internal call table
// below lists Camera alone.
static const ScriptApiRows<CameraCallback> s_CameraCallbackRows{
    ScriptApiRow::Method<&CameraCallback::Invoke>("Invoke"),
    ScriptApiRow::Method<&CameraCallback::BeginInvoke>("BeginInvoke"),
    ScriptApiRow::Method<&CameraCallback::EndInvoke>("EndInvoke"),
};

} // namespace VelkoEngine

// Built at first use, after the generated rows exist.
const InternalCallTable* GetCameraInternalCallTables(int& outCount)
{
    // A static local is constructed once, on the first call, and later calls return the same
    // array. The caller gets a pointer to it and must not free it.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Camera>("VelkoEngine.Camera"),
    };
    // The count is taken from the array itself, so another class added to the list needs no change
    // here.
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
