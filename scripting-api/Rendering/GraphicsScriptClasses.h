#pragma once

#include "Platform/Trellis/TrellisAsyncCall.h"

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Math/Rect.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

// The script face of immediate drawing (Graphics, GL), the editor-only gizmos,
// compute buffers, screen resolutions and bone weights.
namespace VelkoEngine
{
struct Camera;

enum class MeshTopology : int32_t
{
    Triangles = 0,
    Quads = 2,
    Lines = 3,
    LineStrip = 4,
    Points = 5,
};

enum class ComputeBufferType : int32_t
{
    Default = 0,
    Raw = 1,
    Append = 2,
    Counter = 4,
    DrawIndirect = 256,
};

// What Graphics.DrawTexture hands the engine: the engine's layout.
struct InternalDrawTextureArguments
{
    Rect screenRect;
    Texture* texture = nullptr;
    Rect sourceRect;
    int32_t leftBorder = 0;
    int32_t rightBorder = 0;
    int32_t topBorder = 0;
    int32_t bottomBorder = 0;
    Color32 color;
    Material* mat = nullptr;
};

struct GL
{
    static constexpr int32_t LINES = 1;
    static constexpr int32_t TRIANGLES = 4;
    static constexpr int32_t TRIANGLE_STRIP = 5;
    static constexpr int32_t QUADS = 7;
    static void Begin(int32_t mode);
    static void End();
    static void Vertex3(float x, float y, float z);
    static void TexCoord2(float x, float y);
    static void MultiTexCoord2(int32_t unit, float x, float y);
    static void LoadOrtho();
    static void LoadProjectionMatrix(const Matrix4x4& matrix);
    static void LoadIdentity();
    static void PushMatrix();
    static void PopMatrix();
    static Matrix4x4 GetGPUProjectionMatrix(const Matrix4x4& projection, bool renderIntoTexture);
    static void SetRevertBackfacing(bool revertBackFaces);
    static void Clear(bool clearDepth, bool clearColor, const Color& backgroundColor, float depth = 1.0f);
    // The same call under its private name.
    static void Internal_Clear(bool clearDepth, bool clearColor, const Color& backgroundColor, float depth)
    {
        Clear(clearDepth, clearColor, backgroundColor, depth);
    }
    static void ClearWithSkybox(bool clearDepth, Camera* camera);
};

struct ComputeBuffer : Trellis::ScriptObject
{
    void* m_Ptr = nullptr;
    // A new buffer of `count` elements of `stride` bytes.
    static ComputeBuffer* New(int32_t count, int32_t stride, ComputeBufferType type = ComputeBufferType::Default);
    // Frees the native buffer; a second time does nothing.
    void Dispose();
    void Dispose(bool disposing);
    void Release() { Dispose(); }
    void Finalize() { Dispose(false); }
    // A null array raises the null-reference error.
    template <class T> void SetData(Trellis::ScriptArrayOf<T>* data) { SetDataBytes(data, int32_t(sizeof(T))); }
    void SetDataBytes(ScriptingArrayPtr data, int32_t elementSize);
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int32_t destinationOffset);
    // The internal calls behind the members: a buffer made anew (a null or
    // other object raises the null-reference error), freed (none: nothing),
    // and its bytes set (none: "GetRef").
    static void InitBuffer(ComputeBuffer* self, int32_t count, int32_t stride, int32_t type);
    static void DestroyBuffer(ComputeBuffer* self);
    static void InternalSetData(ComputeBuffer* self, ScriptingArrayPtr data, int32_t elementSize);
};

struct Graphics
{
    // Every submesh (material index -1) with the pass set last.
    static void DrawMeshNow(Mesh* mesh, const Matrix4x4& matrix, int32_t materialIndex = -1);
    // The same call under its private name.
    static void Internal_DrawMeshNow2(Mesh* mesh, const Matrix4x4& matrix, int32_t materialIndex) { DrawMeshNow(mesh, matrix, materialIndex); }
    static void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer* bufferWithArgs, int32_t argsOffset = 0);
    static void DrawTexture(InternalDrawTextureArguments& arguments);
    static void Blit(Texture* source, RenderTexture* destination);
    // Pass -1 draws every pass of the material.
    static void Blit(Texture* source, RenderTexture* destination, Material* material, int32_t pass = -1);
    static void BlitMultiTap(Texture* source, RenderTexture* destination, Material* material, Trellis::ScriptArrayOf<Vector2>* offsets);
    // A null material is reported and draws nothing.
    static void Internal_BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int32_t pass, bool setRenderTarget);
    // The back buffer becomes the target.
    static void Internal_SetNullRT();
    // Null or a destroyed texture: the screen.
    static void SetRenderTarget(RenderTexture* target);
    static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer);
    static void SetRenderTargetImpl(RenderTexture* target, int32_t mipLevel, int32_t face);
    static void SetRenderTargetImpl(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int32_t mipLevel, int32_t face);
    static void SetRandomWriteTarget(int32_t index, ComputeBuffer* buffer);
    static void ClearRandomWriteTargets();
};

// Outside an editor gizmos draw nothing and their colour reads opaque white.
struct Gizmos
{
    static void DrawLine(const Vector3& from, const Vector3& to);
    static void DrawWireCube(const Vector3& center, const Vector3& size);
    static void DrawCube(const Vector3& center, const Vector3& size);
    static Color color();
    static void set_color(const Color& value);
    static void set_matrix(const Matrix4x4& value);
};

struct Resolution
{
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_RefreshRate = 0;
    int32_t width() const { return m_Width; }
    int32_t height() const { return m_Height; }
    int32_t refreshRate() const { return m_RefreshRate; }
    void set_width(int32_t value) { m_Width = value; }
    void set_height(int32_t value) { m_Height = value; }
    void set_refreshRate(int32_t value) { m_RefreshRate = value; }
    // "1024 x 768 @ 60Hz".
    ScriptingStringPtr ToString() const;
};

struct BoneWeight
{
    float m_Weight0 = 0, m_Weight1 = 0, m_Weight2 = 0, m_Weight3 = 0;
    int32_t m_BoneIndex0 = 0, m_BoneIndex1 = 0, m_BoneIndex2 = 0, m_BoneIndex3 = 0;
    float weight0() const { return m_Weight0; }
    float weight1() const { return m_Weight1; }
    float weight2() const { return m_Weight2; }
    float weight3() const { return m_Weight3; }
    void set_weight0(float value) { m_Weight0 = value; }
    void set_weight1(float value) { m_Weight1 = value; }
    void set_weight2(float value) { m_Weight2 = value; }
    void set_weight3(float value) { m_Weight3 = value; }
    int32_t boneIndex0() const { return m_BoneIndex0; }
    int32_t boneIndex1() const { return m_BoneIndex1; }
    int32_t boneIndex2() const { return m_BoneIndex2; }
    int32_t boneIndex3() const { return m_BoneIndex3; }
    void set_boneIndex0(int32_t value) { m_BoneIndex0 = value; }
    void set_boneIndex1(int32_t value) { m_BoneIndex1 = value; }
    void set_boneIndex2(int32_t value) { m_BoneIndex2 = value; }
    void set_boneIndex3(int32_t value) { m_BoneIndex3 = value; }
    int32_t GetHashCode() const;
    // Exact equality of every field, and only with another bone weight.
    bool Equals(Trellis::ScriptObject* other) const;
    bool EqualsValue(const BoneWeight& other) const;
    // Indices exactly, weights within the Vector4 tolerance.
    static bool op_Equality(const BoneWeight& lhs, const BoneWeight& rhs);
    static bool op_Inequality(const BoneWeight& lhs, const BoneWeight& rhs) { return !op_Equality(lhs, rhs); }
};

struct Sprite : Object
{
    Texture2D* texture();
    Rect textureRect();
};

struct SpriteRenderer : Renderer
{
    void set_sprite(Sprite* value);
};

// A display the shell drives, by the shell's handle (0: the placeholder the
// list holds before the shell first lists its displays).
struct Display : Trellis::ScriptObject
{
    void* nativeDisplay = nullptr;

    // The delegate of the displays-updated event: no arguments, no result.
    struct DisplaysUpdatedDelegate : Trellis::ScriptObject
    {
        typedef void (*Method)(Trellis::ScriptObject* target);

        Trellis::ScriptObject* m_Target;
        Method m_Method;
        DisplaysUpdatedDelegate* m_Next;

        static DisplaysUpdatedDelegate* New(Method method, Trellis::ScriptObject* target);
        void Invoke();
        // The runtime's asynchronous call: it runs now, EndInvoke raises
        // what it raised.
        Trellis::ScriptAsyncResult* BeginInvoke(Trellis::ScriptAsyncCallback* callback, Trellis::ScriptObject* object);
        void EndInvoke(Trellis::ScriptAsyncResult* result);
    };

    // The class's static state, made by its static constructor: the current
    // list (main display first, replaced as a whole when the shell's list
    // changes; earlier Display objects keep their handles), its first
    // element when it was last built, and the event's handlers.
    static Trellis::ScriptArrayOf<Display*>* s_displays;
    static Display* _mainDisplay;
    static DisplaysUpdatedDelegate* onDisplaysUpdated;
    // One placeholder display with a zero handle, and no handlers; runs once.
    static void StaticConstructor();

    static Trellis::ScriptArrayOf<Display*>* displays();
    static Display* main();
    // Combined with or removed from onDisplaysUpdated; called in the order
    // added, on the frame after the list changed.
    static void add_onDisplaysUpdated(DisplaysUpdatedDelegate* value);
    static void remove_onDisplaysUpdated(DisplaysUpdatedDelegate* value);

    int32_t renderingWidth();
    int32_t renderingHeight();
    int32_t systemWidth();
    int32_t systemHeight();
    RenderBuffer colorBuffer();
    RenderBuffer depthBuffer();
    void Activate(int32_t width = 0, int32_t height = 0, int32_t refreshRate = 60);
    void SetParams(int32_t width, int32_t height, int32_t x, int32_t y);
    void SetRenderingResolution(int32_t width, int32_t height);
    // (x, y, display index) of a mouse position: display 0 at (0, 0) here.
    static Vector3 RelativeMouseAt(const Vector3& inputMouseCoordinates);

    // The internal calls the members make, answered by the shell's display
    // services. One window and no display to switch on: activating and
    // placing change nothing, and the mouse is on display 0 at (0, 0).
    static void GetSystemExtImpl(intptr_t display, int32_t& width, int32_t& height);
    static void GetRenderingExtImpl(intptr_t display, int32_t& width, int32_t& height);
    // Only the buffer handles are written; the instance IDs stay as they are.
    static void GetRenderingBuffersImpl(intptr_t display, RenderBuffer& color, RenderBuffer& depth);
    static void SetRenderingResolutionImpl(intptr_t display, int32_t width, int32_t height);
    static void ActivateDisplayImpl(intptr_t display, int32_t width, int32_t height, int32_t refreshRate);
    static void SetParamsImpl(intptr_t display, int32_t width, int32_t height, int32_t x, int32_t y);
    static int32_t RelativeMouseAtImpl(int32_t x, int32_t y, int32_t& relativeX, int32_t& relativeY);

    // Called by the engine: a new list from the shell's handles; an empty one
    // raises the index error after the list is replaced, the main display
    // staying what it was.
    static void RecreateDisplayList(const intptr_t* handles, int count);
    static void FireDisplaysUpdated();
};

void LinkGraphicsScriptClasses();
} // namespace VelkoEngine
