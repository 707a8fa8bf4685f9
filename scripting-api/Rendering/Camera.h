#pragma once

#include "Platform/Trellis/TrellisAsyncCall.h"
#include "Platform/Trellis/TrellisDelegate.h"

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Ray.h"
#include "scripting-api/Math/Rect.h"
#include "scripting-api/Math/Vector.h"

// The script face of cameras. Called on a dead camera the members raise the
// null-reference error.
namespace VelkoEngine
{
struct RenderTexture;
struct Shader;

enum class RenderingPath : int32_t
{
    UsePlayerSettings = -1,
    VertexLit = 0,
    Forward = 1,
    DeferredLighting = 2,
    DeferredShading = 3,
};

enum class TransparencySortMode : int32_t
{
    Default = 0,
    Perspective = 1,
    Orthographic = 2,
};

enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    Color = 2,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};

enum class DepthTextureMode : int32_t
{
    None = 0,
    Depth = 1,
    DepthNormals = 2,
};

struct Camera;

// The delegate of one camera moment (Camera.CameraCallback): a target, a
// method and the methods combined after it, called in that order.
struct CameraCallback : Trellis::ScriptDelegate<CameraCallback, void (*)(Trellis::ScriptObject* target, Camera* cam)>
{
    void Invoke(Camera* cam);
    // The runtime's asynchronous call: it runs now, EndInvoke raises what it
    // raised.
    Trellis::ScriptAsyncResult* BeginInvoke(Camera* cam, Trellis::ScriptAsyncCallback* callback, Trellis::ScriptObject* object);
    void EndInvoke(Trellis::ScriptAsyncResult* result);
};

struct Camera : Behaviour
{
    // Before culling, before and after rendering: after the camera's game
    // object got "OnPreCull", "OnPreRender" and "OnPostRender".
    // Null until scripts assign them.
    static CameraCallback* onPreCull;
    static CameraCallback* onPreRender;
    static CameraCallback* onPostRender;
    static void FireOnPreCull(Camera* camera);
    static void FireOnPreRender(Camera* camera);
    static void FireOnPostRender(Camera* camera);

    float fieldOfView();
    void set_fieldOfView(float value);
    float nearClipPlane();
    void set_nearClipPlane(float value);
    float farClipPlane();
    void set_farClipPlane(float value);
    void set_renderingPath(RenderingPath value);
    bool hdr();
    float orthographicSize();
    void set_orthographicSize(float value);
    bool orthographic();
    void set_orthographic(bool value);
    TransparencySortMode transparencySortMode();
    void set_transparencySortMode(TransparencySortMode value);
    float depth();
    void set_depth(float value);
    float aspect();
    void set_aspect(float value);
    int32_t cullingMask();
    void set_cullingMask(int32_t value);
    int32_t eventMask();
    void set_eventMask(int32_t value);
    Color backgroundColor();
    void set_backgroundColor(const Color& value);
    Rect rect();
    void set_rect(const Rect& value);
    Rect pixelRect();
    RenderTexture* targetTexture();
    void set_targetTexture(RenderTexture* value);
    int32_t pixelWidth();
    int32_t pixelHeight();
    Matrix4x4 worldToCameraMatrix();
    void set_worldToCameraMatrix(const Matrix4x4& value);
    Matrix4x4 projectionMatrix();
    void set_projectionMatrix(const Matrix4x4& value);
    void ResetProjectionMatrix();
    CameraClearFlags clearFlags();
    void set_clearFlags(CameraClearFlags value);
    DepthTextureMode depthTextureMode();
    void set_depthTextureMode(DepthTextureMode value);
    Vector3 WorldToScreenPoint(const Vector3& position);
    Vector3 WorldToViewportPoint(const Vector3& position);
    Vector3 ViewportToWorldPoint(const Vector3& position);
    Vector3 ScreenToWorldPoint(const Vector3& position);
    Vector3 ScreenToViewportPoint(const Vector3& position);
    Ray ScreenPointToRay(const Vector3& position);
    void Render();
    void RenderWithShader(Shader* shader, Trellis::ScriptString* replacementTag);
    void CopyFrom(Camera* other);
    // The engine picks the layers (culling and event mask, never layer 2).
    GameObject* RaycastTry(const Ray& ray, float distance);
    GameObject* RaycastTry2D(const Ray& ray, float distance);

    static Camera* main();
    static Camera* current();
    static int32_t allCamerasCount();
    static int32_t GetAllCameras(Trellis::ScriptArrayOf<Camera*>* cameras);
};

void LinkCameraClasses();
} // namespace VelkoEngine
