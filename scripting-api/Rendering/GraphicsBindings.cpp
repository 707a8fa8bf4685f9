/*
 * Native side of the script-facing drawing calls: mesh, blit, render target, immediate-mode,
 * matrix and compute buffer functions are gathered into tables that pair a script class with its
 * method names. Calls arrive through those tables, turn script objects into native ones, check
 * them, and pass the work to the graphics device or a render helper. Two pieces of state outlive a
 * call: the last material pass, which mesh and immediate-mode draws read, and the three matrix
 * stacks behind push and pop. Compute buffers are plain memory owned through the script object's
 * pointer field, so they must be initialised before data can be written.
 */
#include "scripting-api/Rendering/GraphicsBindings.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DeviceViewUtilities.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/MaterialRenderLoop.h"
#include "Runtime/Camera/SkyboxDrawing.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/GfxDevice/ImmediateMode.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"

using RenderingBindings::LiveObjectOf;
using RenderingBindings::LoadedObjectOf;
using RenderingBindings::ReportRenderingError;
using RenderingBindings::SelfOf;
using Velko::Material;

namespace
{
// The first slot is in use from the start, so 15 nested pushes succeed and the 16th is refused.
constexpr int kMatrixStackDepth = 16;

// The top is slots[count - 1], and count stays between 1 and kMatrixStackDepth, so there is a top
// to read even before the first push.
struct MatrixStack
{
    Matrix4x4f slots[kMatrixStackDepth];
    int count = 1;
    MatrixStack() { slots[0].SetIdentity(); }
};

enum
{
    // GL_PushMatrix fills an array of device matrices by position, in this same order; reordering
    // these values without that array would save matrices into the wrong stacks.
    kStackWorld,
    kStackView,
    kStackProjection,
    kStackCount
};

MatrixStack s_Stacks[kStackCount];
// Nothing here writes this after construction, so scripts read back white.
ColorRGBAf s_GizmoColor(1, 1, 1, 1);

// The cast is unchecked, so call this only once IsComputeBuffer has accepted the object.
VelkoEngine::ComputeBuffer* ComputeBufferObjectOf(ScriptingObjectPtr buffer)
{
    return static_cast<VelkoEngine::ComputeBuffer*>(buffer);
}

// Only a compute buffer's own field is read: any other object has none.
bool IsComputeBuffer(ScriptingObjectPtr buffer)
{
    // The class must match exactly; an instance of a derived class would be turned down.
    return buffer != nullptr && Trellis::GetObjectClass(buffer) == Trellis::ClassOf<VelkoEngine::ComputeBuffer>();
}

void SetDeviceMatricesFromStackTops()
{
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(s_Stacks[kStackView].slots[s_Stacks[kStackView].count - 1]);
    device.SetWorldMatrix(s_Stacks[kStackWorld].slots[s_Stacks[kStackWorld].count - 1]);
    device.SetProjectionMatrix(s_Stacks[kStackProjection].slots[s_Stacks[kStackProjection].count - 1]);
}
} // namespace

namespace GraphicsBindings
{
// The one shared instance is created on first use and handed out by reference, so whatever a
// caller writes to it is what Graphics_INTERNAL_CALL_Internal_DrawMeshNow2 and GL_Begin read next.
LastPassState& GetLastPassState()
{
    static LastPassState s_State;
    return s_State;
}

// Null covers three cases that callers cannot tell apart: a null object, an object of another
// class, and a compute buffer whose native part was not created or is already destroyed.
NativeComputeBuffer* ComputeBufferOf(ScriptingObjectPtr buffer)
{
    return IsComputeBuffer(buffer) ? static_cast<NativeComputeBuffer*>(ComputeBufferObjectOf(buffer)->m_Ptr) : nullptr;
}

void Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingObjectPtr mesh, const Matrix4x4f& matrix, int32_t submeshIndex)
{
    const LastPassState& last = GetLastPassState();
    // The pass state holds an instance id rather than a pointer, so the shader is looked up again
    // for each draw and a pass whose shader is no longer loaded counts as no pass.
    if (LoadedObjectOf<Shader>(last.shaderInstanceID) == nullptr)
    {
        ReportRenderingError("DrawMesh requires material.SetPass before!");
        return;
    }
    Mesh& native = SelfOf<Mesh>(mesh);
    GfxDevice& device = GetGfxDevice();
    // The world matrix is not restored afterwards, so later draws on the device start from this
    // one.
    device.SetWorldMatrix(matrix);
    const uint32_t subMeshCount = native.GetSubMeshCount();
    // A negative index means every submesh. An index past the end draws nothing and reports
    // nothing: with 3 submeshes, 2 draws the last one and 3 just returns.
    if (submeshIndex >= 0)
    {
        if (uint32_t(submeshIndex) < subMeshCount)
            native.DrawSubMesh(device, uint32_t(submeshIndex), last.channels);
        return;
    }
    for (uint32_t i = 0; i < subMeshCount; ++i)
        native.DrawSubMesh(device, i, last.channels);
}

void Graphics_DrawProceduralIndirect(int32_t topology, ScriptingObjectPtr buffer, int32_t argsOffset)
{
    const NativeComputeBuffer* native = ComputeBufferOf(buffer);
    if (native == nullptr)
    {
        ReportRenderingError("Graphics.DrawProceduralIndirect with null buffer");
        return;
    }
    // The arguments are vertex count and instance count; a device without
    // compute has no program that could read buffers, so it draws geometry
    // without vertex data, as the device's null-geometry draw does.
    if (argsOffset < 0 || native->data == nullptr || int64_t(argsOffset) + 8 > int64_t(native->count) * native->stride)
        return;
    // Both 32-bit values must lie inside the buffer. With count 4 and stride 4 there are 16 bytes,
    // so offset 8 passes (8 + 8 = 16) and offset 12 does not. The bytes are copied out because the
    // offset need not be a multiple of four.
    uint32_t arguments[2];
    std::memcpy(arguments, native->data + argsOffset, sizeof(arguments));
    GetGfxDevice().DrawNullGeometry(topology, int(arguments[0]), int(arguments[1]));
}

void Graphics_DrawTexture(const InternalDrawTextureArguments& arguments)
{
    DrawGUITexture(arguments.screenRect, LiveObjectOf<Texture>(arguments.texture), arguments.sourceRect, arguments.leftBorder,
                   arguments.rightBorder, arguments.topBorder, arguments.bottomBorder, arguments.color,
                   LiveObjectOf<Material>(arguments.mat));
}

void Graphics_Blit(ScriptingObjectPtr source, ScriptingObjectPtr destination)
{
    Blit(LiveObjectOf<Texture>(source), LiveObjectOf<RenderTexture>(destination));
}

void Graphics_Internal_BlitMaterial(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material, int32_t pass,
                                    bool setRenderTarget)
{
    Material* native = LiveObjectOf<Material>(material);
    // BlitMaterial takes the material by reference, so null has to be stopped before the
    // dereference.
    if (native == nullptr)
    {
        ReportRenderingError("Graphics.Blit: material is null");
        return;
    }
    BlitMaterial(LiveObjectOf<Texture>(source), LiveObjectOf<RenderTexture>(destination), *native, pass, setRenderTarget);
}

void Graphics_Internal_BlitMultiTap(ScriptingObjectPtr source, ScriptingObjectPtr destination, ScriptingObjectPtr material,
                                    ScriptingArrayPtr offsets)
{
    Material* native = LiveObjectOf<Material>(material);
    if (native == nullptr)
    {
        ReportRenderingError("Graphics.BlitMultiTap: material is null");
        return;
    }
    if (offsets == nullptr)
    {
        ReportRenderingError("Graphics.BlitMultiTap: offsets is null");
        return;
    }
    const int count = ScriptingArraySize(offsets);
    // An empty array has no element 0 to take the address of, so it is passed on as a count of 0
    // with a null pointer.
    const Vector2f* taps = count > 0 ? &ScriptingArrayElement<Vector2f>(offsets, 0) : nullptr;
    // Eight texture-coordinate sets are all a vertex carries.
    BlitMultiTap(LiveObjectOf<Texture>(source), LiveObjectOf<RenderTexture>(destination), *native, count, taps);
}

void Graphics_Internal_SetNullRT()
{
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
}

void Graphics_Internal_SetRTSimple(const ScriptRenderBuffer& color, const ScriptRenderBuffer& depth, int32_t mip, int32_t face)
{
    // An id that gives no loaded RenderTexture stands for the screen in the checks below.
    RenderTexture* colorTexture = LoadedObjectOf<RenderTexture>(color.m_RenderTextureInstanceID);
    RenderTexture* depthTexture = LoadedObjectOf<RenderTexture>(depth.m_RenderTextureInstanceID);
    if (colorTexture != nullptr && depthTexture == nullptr)
    {
        ReportRenderingError(
            "SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set depth buffer from the screen.");
        return;
    }
    if (colorTexture == nullptr && depthTexture != nullptr)
    {
        ReportRenderingError(
            "SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set color buffer from the screen.");
        return;
    }
    // The mixed cases have returned by now, so a null colour texture means depth is the screen
    // too, and this matches Graphics_Internal_SetNullRT.
    if (colorTexture == nullptr)
    {
        RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
        return;
    }
    // The raw surface pointers are used only once both textures are known to be loaded.
    RenderSurfaceHandle colorSurface = static_cast<RenderSurfaceHandle>(color.m_BufferPtr);
    SetRenderTargetSurfaces(1, &colorSurface, static_cast<RenderSurfaceHandle>(depth.m_BufferPtr), colorTexture, mip, face, 0);
}

void Graphics_ClearRandomWriteTargets()
{
    // No random-write targets exist on a device without compute.
}

void Graphics_Internal_SetRandomWriteTargetBuffer(int32_t, ScriptingObjectPtr buffer)
{
    // Nothing is bound, but a missing or destroyed buffer still raises an error to the script.
    if (ComputeBufferOf(buffer) == nullptr)
        RaiseNullReferenceException("GetRef");
}

void GL_Begin(int32_t mode)
{
    // Script mode numbers are mapped to the device's own primitive constants. The gaps are
    // deliberate cases of the default branch: mode 2, for example, raises an exception.
    int topology = 0;
    switch (mode)
    {
    case 1:
        topology = kPrimitiveLines;
        break;
    case 4:
        topology = kPrimitiveTriangles;
        break;
    case 5:
        topology = kPrimitiveTriangleStrip;
        break;
    case 7:
        topology = kPrimitiveQuads;
        break;
    default:
        RaiseVelkoException("Invalid mode for GL.Begin");
    }
    const LastPassState& last = GetLastPassState();
    // With no pass recorded the device receives null instead of a channel set. Unlike the mesh
    // draw, this tests only that the id is non-zero, not that the shader is still loaded.
    GetGfxDevice().ImmediateBegin(topology, last.shaderInstanceID != 0 ? &last.channels : nullptr);
}

void GL_End()
{
    GetGfxDevice().ImmediateEnd();
}

void GL_Vertex3(float x, float y, float z)
{
    GetGfxDevice().ImmediateVertex(x, y, z);
}

void GL_TexCoord2(float x, float y)
{
    GetGfxDevice().ImmediateTexCoordAll(x, y, 0.0f);
}

void GL_MultiTexCoord2(int32_t unit, float x, float y)
{
    GetGfxDevice().ImmediateTexCoord(unit, x, y, 0.0f);
}

void GL_LoadOrtho()
{
    LoadFullScreenOrthoMatrix(GetGfxDevice(), -1.0f, 100.0f);
}

void GL_INTERNAL_CALL_LoadProjectionMatrix(const Matrix4x4f& matrix)
{
    GetGfxDevice().SetProjectionMatrix(matrix);
}

void GL_LoadIdentity()
{
    // Only the view matrix is reset; world and projection keep their values, and the stacks do not
    // change until the next push.
    Matrix4x4f identity;
    identity.SetIdentity();
    GetGfxDevice().SetViewMatrix(identity);
}

void GL_PushMatrix()
{
    // The three stacks grow and shrink together, so the world count speaks for all of them.
    if (s_Stacks[kStackWorld].count >= kMatrixStackDepth)
    {
        ReportRenderingError("Matrix stack full depth reached");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f* current[kStackCount] = {&device.GetWorldMatrix(), &device.GetViewMatrix(), &device.GetProjectionMatrix()};
    for (int s = 0; s < kStackCount; ++s)
    {
        MatrixStack& stack = s_Stacks[s];
        // The load functions write straight to the device, so its current matrices are saved into
        // the top slot only now. From count 1, a push stores them in slot 0 and makes count 2; the
        // matching pop returns count to 1 and loads slot 0 again. The newly exposed slot is not
        // filled until a further push.
        stack.slots[stack.count - 1] = *current[s];
        ++stack.count;
    }
}

void GL_PopMatrix()
{
    if (s_Stacks[kStackWorld].count <= 1)
        ReportRenderingError("Matrix stack empty");
    else
        for (MatrixStack& stack : s_Stacks)
            --stack.count;
    // This runs after a failed pop as well: the error is reported, and the device still gets slot
    // 0, which is identity or whatever the last outermost push saved.
    SetDeviceMatricesFromStackTops();
}

Matrix4x4f GL_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f& matrix, bool renderIntoTexture)
{
    // The device call converts the matrix in place, so it works on a copy and the caller's matrix
    // is left alone.
    Matrix4x4f result = matrix;
    GfxDevice& device = GetRealGfxDevice();
    const int renderer = device.GetRenderer();
    // OpenGL clip space runs from -1 to 1 in depth, unlike the 0 to 1 of other common APIs, so the
    // device must be told which one to produce.
    const bool openGLClipSpace =
        renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
    device.CalculateDeviceProjectionMatrix(result, openGLClipSpace, renderIntoTexture);
    return result;
}

void GL_SetRevertBackfacing(bool revert)
{
    GetGfxDevice().SetRevertBackfacing(revert);
}

void GL_INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, const ColorRGBAf& color, float depth)
{
    uint32_t flags = 0;
    if (clearColor)
        flags |= kGfxClearColor;
    // Stencil has no switch of its own in this call; it is cleared whenever depth is.
    if (clearDepth)
        flags |= kGfxClearDepth | kGfxClearStencil;
    GetGfxDevice().Clear(flags, color, depth, 0);
}

void GL_ClearWithSkybox(bool clearDepth, ScriptingObjectPtr camera)
{
    Camera* native = LiveObjectOf<Camera>(camera);
    // Depth is cleared before the camera is checked, so a null camera still gets the clear but no
    // sky.
    if (clearDepth)
        GetGfxDevice().Clear(kGfxClearDepth | kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    if (native == nullptr)
        return;
    // The camera's own sky first, then the level's.
    Material* sky = nullptr;
    // A disabled skybox component, or one whose material is not loaded, leaves sky null and so
    // falls through to the level's material.
    if (GameObject* object = native->GetGameObjectPtr())
        if (Skybox* skybox = object->QueryComponent<Skybox>(); skybox != nullptr && skybox->GetEnabled())
            sky = LoadedObjectOf<Material>(skybox->GetMaterialInstanceID());
    if (sky == nullptr)
        if (RenderSettings* settings = GetRenderSettingsPtr())
            sky = LoadedObjectOf<Material>(settings->GetSkyboxMaterialInstanceID());
    if (sky != nullptr)
        DrawSkybox(*sky, *native);
}

void ResetGLMatrixStacks()
{
    // Each stack returns to a single identity entry. The device's current matrices are not
    // touched.
    for (MatrixStack& stack : s_Stacks)
        stack = MatrixStack();
}

// The gizmo draws and setters have empty bodies but still need to exist, because kGizmosCalls
// binds them; scripts can call them with no effect.
void Gizmos_INTERNAL_CALL_DrawLine(const Vector3f&, const Vector3f&) {}

void Gizmos_INTERNAL_CALL_DrawWireCube(const Vector3f&, const Vector3f&) {}

void Gizmos_INTERNAL_CALL_DrawCube(const Vector3f&, const Vector3f&) {}

void Gizmos_INTERNAL_get_color(ColorRGBAf& color)
{
    color = s_GizmoColor;
}

// The value is dropped, so reading the colour after setting it still gives the initial one.
void Gizmos_INTERNAL_set_color(const ColorRGBAf&) {}

void Gizmos_INTERNAL_set_matrix(const Matrix4x4f&) {}

void ComputeBuffer_InitBuffer(ScriptingObjectPtr self, int32_t count, int32_t stride, int32_t type)
{
    // The code below relies on this raise not returning, since the final store casts self without
    // a check.
    if (!IsComputeBuffer(self))
        RaiseNullExceptionForObject(self);
    // Releasing the earlier native buffer first means a second initialisation does not leak its
    // memory or its id.
    ComputeBuffer_DestroyBuffer(self);
    NativeComputeBuffer* buffer = new NativeComputeBuffer();
    buffer->id = GetGfxDevice().CreateComputeBufferID();
    // Negative sizes become 0. A count of -1 gives a buffer with an id but no memory, and later
    // writes to it copy nothing.
    buffer->count = count > 0 ? count : 0;
    buffer->stride = stride > 0 ? stride : 0;
    buffer->type = type;
    // Both factors are widened before multiplying: on a 64-bit build 65536 * 65536 gives
    // 4294967296 instead of overflowing a 32-bit int.
    const size_t bytes = size_t(buffer->count) * size_t(buffer->stride);
    buffer->data = bytes > 0 ? static_cast<uint8_t*>(std::calloc(bytes, 1)) : nullptr;
    // Zeroing the sizes after a failed allocation keeps count * stride equal to the bytes really
    // held, which the later range checks depend on.
    if (bytes > 0 && buffer->data == nullptr)
    {
        buffer->count = 0;
        buffer->stride = 0;
    }
    ComputeBufferObjectOf(self)->m_Ptr = buffer;
}

void ComputeBuffer_DestroyBuffer(ScriptingObjectPtr self)
{
    NativeComputeBuffer* buffer = ComputeBufferOf(self);
    if (buffer == nullptr)
        return;
    // The id and the data pointer are read from the struct, so both are released before it is
    // deleted. The data came from calloc and must go back through free.
    GetGfxDevice().FreeComputeBufferID(buffer->id);
    std::free(buffer->data);
    delete buffer;
    // Clearing the field makes a repeated destroy return early and lets InitBuffer start afresh.
    ComputeBufferObjectOf(self)->m_Ptr = nullptr;
}

void ComputeBuffer_InternalSetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int32_t elementSize)
{
    NativeComputeBuffer* buffer = ComputeBufferOf(self);
    if (buffer == nullptr)
        RaiseNullReferenceException("GetRef");
    if (data == nullptr || elementSize <= 0)
        return;
    const int64_t length = ScriptingArraySize(data);
    // Never past the buffer's own bytes, whatever the array holds.
    const int64_t capacity = int64_t(buffer->count) * buffer->stride;
    // The limit is in bytes, not elements, so the last element can be cut: three 4-byte elements
    // into a 10-byte buffer copy 10 of 12 bytes. A buffer without memory has capacity 0, which
    // skips the copy and its null pointer.
    int64_t bytes = length * elementSize;
    if (bytes > capacity)
        bytes = capacity;
    if (bytes > 0)
        std::memcpy(buffer->data, ScriptingArrayElementAddress(data, 0, elementSize), size_t(bytes));
}

void ComputeBuffer_CopyCount(ScriptingObjectPtr source, ScriptingObjectPtr destination, int32_t destinationOffset)
{
    const NativeComputeBuffer* from = ComputeBufferOf(source);
    NativeComputeBuffer* to = ComputeBufferOf(destination);
    // Bad arguments are ignored without an error, unlike in ComputeBuffer_InternalSetData. The
    // source needs no data, as only its counter is read.
    if (from == nullptr || to == nullptr || destinationOffset < 0 || to->data == nullptr)
        return;
    // The four counter bytes must fit whole: in a 16-byte destination offset 12 is accepted and 13
    // is not.
    if (int64_t(destinationOffset) + 4 > int64_t(to->count) * to->stride)
        return;
    std::memcpy(to->data + destinationOffset, &from->hiddenCounter, sizeof(uint32_t));
}
} // namespace GraphicsBindings

namespace
{
using namespace GraphicsBindings;

// Each entry ties a function to the method name given as a string, without the class prefix of the
// C++ name. Renaming the function is harmless, but the string has to stay in step with the script
// side.
const InternalCallEntry kComputeBufferCalls[] = {
    InternalCall<&ComputeBuffer_InitBuffer>("InitBuffer"),
    InternalCall<&ComputeBuffer_DestroyBuffer>("DestroyBuffer"),
    InternalCall<&ComputeBuffer_InternalSetData>("InternalSetData"),
    InternalCall<&ComputeBuffer_CopyCount>("CopyCount"),
};

const InternalCallEntry kGizmosCalls[] = {
    InternalCall<&Gizmos_INTERNAL_CALL_DrawLine>("INTERNAL_CALL_DrawLine"),
    InternalCall<&Gizmos_INTERNAL_CALL_DrawWireCube>("INTERNAL_CALL_DrawWireCube"),
    InternalCall<&Gizmos_INTERNAL_CALL_DrawCube>("INTERNAL_CALL_DrawCube"),
    InternalCall<&Gizmos_INTERNAL_get_color>("INTERNAL_get_color"),
    InternalCall<&Gizmos_INTERNAL_set_color>("INTERNAL_set_color"),
    InternalCall<&Gizmos_INTERNAL_set_matrix>("INTERNAL_set_matrix"),
};

const InternalCallEntry kGLCalls[] = {
    InternalCall<&GL_Begin>("Begin"),
    InternalCall<&GL_End>("End"),
    InternalCall<&GL_Vertex3>("Vertex3"),
    InternalCall<&GL_TexCoord2>("TexCoord2"),
    InternalCall<&GL_MultiTexCoord2>("MultiTexCoord2"),
    InternalCall<&GL_LoadOrtho>("LoadOrtho"),
    InternalCall<&GL_INTERNAL_CALL_LoadProjectionMatrix>("INTERNAL_CALL_LoadProjectionMatrix"),
    InternalCall<&GL_LoadIdentity>("LoadIdentity"),
    InternalCall<&GL_PushMatrix>("PushMatrix"),
    InternalCall<&GL_PopMatrix>("PopMatrix"),
    InternalCall<&GL_INTERNAL_CALL_GetGPUProjectionMatrix>("INTERNAL_CALL_GetGPUProjectionMatrix"),
    InternalCall<&GL_SetRevertBackfacing>("SetRevertBackfacing"),
    InternalCall<&GL_INTERNAL_CALL_Internal_Clear>("INTERNAL_CALL_Internal_Clear"),
    InternalCall<&GL_ClearWithSkybox>("ClearWithSkybox"),
};

const InternalCallEntry kGraphicsCalls[] = {
    InternalCall<&Graphics_INTERNAL_CALL_Internal_DrawMeshNow2>("INTERNAL_CALL_Internal_DrawMeshNow2"),
    InternalCall<&Graphics_DrawProceduralIndirect>("DrawProceduralIndirect"),
    InternalCall<&Graphics_DrawTexture>("DrawTexture"),
    InternalCall<&Graphics_Blit>("Blit"),
    InternalCall<&Graphics_Internal_BlitMaterial>("Internal_BlitMaterial"),
    InternalCall<&Graphics_Internal_BlitMultiTap>("Internal_BlitMultiTap"),
    InternalCall<&Graphics_Internal_SetNullRT>("Internal_SetNullRT"),
    InternalCall<&Graphics_Internal_SetRTSimple>("Internal_SetRTSimple"),
    InternalCall<&Graphics_ClearRandomWriteTargets>("ClearRandomWriteTargets"),
    InternalCall<&Graphics_Internal_SetRandomWriteTargetBuffer>("Internal_SetRandomWriteTargetBuffer"),
};

// The string here is the full script class name, including its namespace, that the entries belong
// to.
const InternalCallTable kGraphicsTables[] = {
    MakeInternalCallTable("VelkoEngine.ComputeBuffer", kComputeBufferCalls),
    MakeInternalCallTable("VelkoEngine.Gizmos", kGizmosCalls),
    MakeInternalCallTable("VelkoEngine.GL", kGLCalls),
    MakeInternalCallTable("VelkoEngine.Graphics", kGraphicsCalls),
};
} // namespace

// The returned array is static and constant, so the caller must not free it; outCount receives the
// number of class tables, not of calls.
const InternalCallTable* GetGraphicsInternalCallTables(int& outCount)
{
    outCount = CountOf(kGraphicsTables);
    return kGraphicsTables;
}
