#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The engine side of the script class VelkoEngine.Camera, one function per
// internal call, named as the script calls it. `self` is the camera's
// wrapper: a null or dead one raises the null-reference error (empty
// message) before anything changes. Main thread.
namespace CameraBindings
{
struct ScriptRay
{
    Vector3f origin;
    Vector3f direction;
};

float Camera_get_fieldOfView(ScriptingObjectPtr self);
void Camera_set_fieldOfView(ScriptingObjectPtr self, float value);
float Camera_get_nearClipPlane(ScriptingObjectPtr self);
void Camera_set_nearClipPlane(ScriptingObjectPtr self, float value);
float Camera_get_farClipPlane(ScriptingObjectPtr self);
void Camera_set_farClipPlane(ScriptingObjectPtr self, float value);
void Camera_set_renderingPath(ScriptingObjectPtr self, int32_t value);
// Whether HDR is used when rendering, not only asked for.
bool Camera_get_hdr(ScriptingObjectPtr self);
float Camera_get_orthographicSize(ScriptingObjectPtr self);
void Camera_set_orthographicSize(ScriptingObjectPtr self, float value);
bool Camera_get_orthographic(ScriptingObjectPtr self);
void Camera_set_orthographic(ScriptingObjectPtr self, bool value);
int32_t Camera_get_transparencySortMode(ScriptingObjectPtr self);
void Camera_set_transparencySortMode(ScriptingObjectPtr self, int32_t value);
float Camera_get_depth(ScriptingObjectPtr self);
void Camera_set_depth(ScriptingObjectPtr self, float value);
float Camera_get_aspect(ScriptingObjectPtr self);
void Camera_set_aspect(ScriptingObjectPtr self, float value);
int32_t Camera_get_cullingMask(ScriptingObjectPtr self);
void Camera_set_cullingMask(ScriptingObjectPtr self, int32_t value);
int32_t Camera_get_eventMask(ScriptingObjectPtr self);
void Camera_set_eventMask(ScriptingObjectPtr self, int32_t value);
void Camera_INTERNAL_get_backgroundColor(ScriptingObjectPtr self, ColorRGBAf& value);
void Camera_INTERNAL_set_backgroundColor(ScriptingObjectPtr self, const ColorRGBAf& value);
void Camera_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf& value);
void Camera_INTERNAL_set_rect(ScriptingObjectPtr self, const Rectf& value);
void Camera_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf& value);
// The render texture named by the camera (loaded when needed), or null.
ScriptingObjectPtr Camera_get_targetTexture(ScriptingObjectPtr self);
// A null or dead texture renders to the screen again.
void Camera_set_targetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture);
int32_t Camera_get_pixelWidth(ScriptingObjectPtr self);
int32_t Camera_get_pixelHeight(ScriptingObjectPtr self);
void Camera_INTERNAL_get_worldToCameraMatrix(ScriptingObjectPtr self, Matrix4x4f& value);
void Camera_INTERNAL_set_worldToCameraMatrix(ScriptingObjectPtr self, const Matrix4x4f& value);
void Camera_INTERNAL_get_projectionMatrix(ScriptingObjectPtr self, Matrix4x4f& value);
void Camera_INTERNAL_set_projectionMatrix(ScriptingObjectPtr self, const Matrix4x4f& value);
// The projection follows field of view, clip planes and aspect again.
void Camera_INTERNAL_CALL_ResetProjectionMatrix(ScriptingObjectPtr self);
int32_t Camera_get_clearFlags(ScriptingObjectPtr self);
void Camera_set_clearFlags(ScriptingObjectPtr self, int32_t value);
Vector3f Camera_INTERNAL_CALL_WorldToScreenPoint(ScriptingObjectPtr self, const Vector3f& position);
Vector3f Camera_INTERNAL_CALL_WorldToViewportPoint(ScriptingObjectPtr self, const Vector3f& position);
Vector3f Camera_INTERNAL_CALL_ViewportToWorldPoint(ScriptingObjectPtr self, const Vector3f& position);
Vector3f Camera_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f& position);
Vector3f Camera_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f& position);
ScriptRay Camera_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f& position);
// The first enabled camera of the active objects tagged "MainCamera", searched
// on every call; null when none.
ScriptingObjectPtr Camera_get_main();
// The camera being rendered now, or null.
ScriptingObjectPtr Camera_get_current();
// Screen cameras plus render-texture cameras.
int32_t Camera_get_allCamerasCount();
// Screen cameras, then render-texture cameras, then nulls to the end; the
// number written. A null array or one too short raises, untouched.
int32_t Camera_GetAllCameras(ScriptingArrayPtr cameras);
void Camera_Render(ScriptingObjectPtr self);
// The replacement shader and tag are taken but the forward loop draws with
// the renderers' own materials.
void Camera_RenderWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader, ScriptingStringPtr replacementTag);
// A null or dead source reports "Camera to copy from must not be null".
void Camera_CopyFrom(ScriptingObjectPtr self, ScriptingObjectPtr other);
int32_t Camera_get_depthTextureMode(ScriptingObjectPtr self);
void Camera_set_depthTextureMode(ScriptingObjectPtr self, int32_t value);
// The game object the ray hits within the distance on the camera's culling
// and event layers (never layer 2): the hit body's, else the collider's.
// Null for a distance under 2^-23, a direction of length 1e-5 or less, or
// no 3D physics.
ScriptingObjectPtr Camera_INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, const ScriptRay& ray, float distance, int32_t layerMask);
// No 2D physics in this engine: always null after the same checks.
ScriptingObjectPtr Camera_INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, const ScriptRay& ray, float distance, int32_t layerMask);
} // namespace CameraBindings

class Camera;
class GameObject;
// The engine side of the 3D mouse ray, for the mouse-event pass: the game
// object hit (the body's, else the collider's) or null.
GameObject* CameraRaycastTry(Camera& camera, const CameraBindings::ScriptRay& ray, float distance);
// The same against the 2D colliders: the first one the ray meets.
GameObject* CameraRaycastTry2D(Camera& camera, const CameraBindings::ScriptRay& ray, float distance);

const InternalCallTable* GetCameraInternalCallTables(int& outCount);
