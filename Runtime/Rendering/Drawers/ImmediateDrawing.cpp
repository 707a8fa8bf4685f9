/*
 * Draws meshes, bufferless geometry and simple quads straight away on the current graphics device,
 * and clears render targets. The mesh functions funnel down from a position to a matrix, then to
 * the mesh's buffers and finally to one submesh; each layer can also be called directly. Clearing
 * uses the device where it can and otherwise draws a quad with a built-in shader. Apart from
 * DrawFullScreenQuad, which is handed its device, the public functions do nothing without one. The
 * material and pass for a mesh or procedural draw have to be set beforehand, as nothing here
 * chooses them.
 */
#include "Runtime/Rendering/Drawers/ImmediateDrawing.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Core/Math/Color.h"
#include "Runtime/Device/Meshes/VertexFormat.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"

using Velko::Material;

namespace
{
// An instance ID instead of a pointer, so a destroyed material is noticed at the next lookup.
int32_t s_ClearMaterialID = 0;

// A material of the built-in clear shader, made on first use; null without
// the shader. The shader may have been unloaded and loaded again since.
Material* ClearMaterial()
{
    Shader* shader = Shader::Find("Hidden/InternalClear");
    if (shader == nullptr)
        return nullptr;
    Object* object = s_ClearMaterialID != 0 ? InstanceIDToObject(s_ClearMaterialID) : nullptr;
    // The type is checked before the cast, since the ID alone does not prove that the object is a
    // material.
    if (object != nullptr && object->IsDerivedFrom<Material>())
    {
        Material* cached = static_cast<Material*>(object);
        // The cached material is moved to the shader just found, so it does not keep drawing with
        // one that was replaced.
        if (cached->GetShader() != shader)
            cached->SetShader(shader);
        return cached;
    }
    Material* material = Material::CreateMaterial(shader, Object::kHideAndDontSave);
    s_ClearMaterialID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void ImmediateQuad(GfxDevice& device, const ChannelAssigns* channels, const ColorRGBAf& color, float z, const float (*uv)[2])
{
    // Bottom left, top left, top right, bottom right; the rows of `uv` have to follow the same
    // order.
    static const float kCorners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateColor(color.r, color.g, color.b, color.a);
        // Colour and coordinates apply to the vertex that follows, so they are set before it.
        // Without `uv` no coordinates are sent.
        if (uv != nullptr)
            device.ImmediateTexCoordAll(uv[i][0], uv[i][1], 0.0f);
        device.ImmediateVertex(kCorners[i][0], kCorners[i][1], z);
    }
    device.ImmediateEnd();
}
} // namespace

void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int submesh)
{
    if (GetGfxDevicePtr() == nullptr)
        return;
    // Only the channels in sourceMask are requested; if the mesh cannot supply buffers, the draw
    // is dropped silently.
    MeshBuffers buffers;
    if (!mesh.GetMeshBuffers(buffers, channels.sourceMask))
        return;
    DrawMeshBuffers(buffers, mesh, channels, submesh);
}

void DrawMeshBuffers(const MeshBuffers& buffers, Mesh& mesh, const ChannelAssigns& channels, int submesh)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const uint32_t count = mesh.GetSubMeshCount();
    // Out-of-range submeshes are clamped: with three submeshes, 7 becomes 2 and -1 becomes 0. The
    // test for an empty mesh keeps count - 1 from wrapping round to the largest unsigned value.
    const uint32_t index = count == 0 ? 0u : std::min<uint32_t>(uint32_t(std::max(submesh, 0)), count - 1);
    mesh.DrawSubMeshBuffers(*device, buffers, index, channels);
}

void DrawMeshWithMatrix(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int submesh, int transformType)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Both matrices are saved because the draw replaces them, and whatever is drawn next expects
    // its own.
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedView = device->GetViewMatrix();
    if (RenderManager* manager = GetRenderManagerPtr())
        if (Camera* camera = manager->GetCurrentCamera())
            device->SetViewMatrix(camera->GetWorldToCameraMatrix());
    device->SetWorldMatrixAndType(matrix, transformType);
    // Here -1 means every submesh. It has to be handled before DrawMeshRaw, where clamping would
    // turn it into submesh 0.
    if (submesh == -1)
    {
        for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshRaw(channels, mesh, int(i));
    }
    else
        DrawMeshRaw(channels, mesh, submesh);
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

void DrawMeshAtPosition(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int submesh)
{
    Matrix4x4f matrix;
    matrix.SetTRS(position, rotation, Vector3f(1, 1, 1));
    DrawMeshWithMatrix(channels, mesh, matrix, submesh, 0);
}

void DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // Zero or one instance needs no instancing support and passes this check on any device.
    if (instanceCount > 1 && !gGraphicsCaps.hasInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    device->DrawNullGeometry(topology, vertexCount, instanceCount);
    // Vertices times instances go to every primitive counter as they are.
    device->GetFrameStats().AddDrawOperation();
    // Six vertices with 100 instances count as 600. An instance count below 1 counts as one, and a
    // negative vertex count as none.
    device->GetFrameStats().AddBufferlessDraw(uint32_t(std::max(vertexCount, 0)) * uint32_t(std::max(instanceCount, 1)));
}

void DrawProceduralIndirect(int topology, ComputeBufferID argumentBuffer, int argumentOffset)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // The capability is reported before the buffer is looked at.
    if (!gGraphicsCaps.hasInstancing || !gGraphicsCaps.gles.hasDrawIndirect)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (argumentBuffer == 0)
    {
        ErrorString("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    // A negative offset is raised to 0 before the conversion, which would otherwise make it a huge
    // unsigned number.
    device->DrawNullGeometryIndirect(topology, argumentBuffer, uint32_t(std::max(argumentOffset, 0)));
    // The real counts live on the GPU.
    device->GetFrameStats().AddDrawOperation();
    device->GetFrameStats().AddBufferlessDraw(1);
}

void DrawMeshDynamic(const ChannelAssigns& channels, Mesh& mesh, uint32_t channelMask)
{
    // Only renderer kinds 0 and 18 copy into the dynamic buffer; none of them
    // exists on this platform.
    (void)channelMask;
    DrawMeshRaw(channels, mesh, 0);
}

void ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const RectInt viewport = device->GetViewport();
    // A device that cannot clear part of a target may still clear directly when the viewport
    // covers all of it; otherwise the quad stays within the viewport.
    const bool wholeTarget = viewport.x == 0 && viewport.y == 0 && viewport.width == device->GetCurrentTargetWidth() &&
                             viewport.height == device->GetCurrentTargetHeight();
    if (gGraphicsCaps.hasClearSubRect || wholeTarget)
        device->Clear(clearFlags, color, depth, stencil);
    else
        ClearWithShader(clearFlags, color);
}

void ClearWithShader(uint32_t clearFlags, const ColorRGBAf& color)
{
    GfxDevice* device = GetGfxDevicePtr();
    Material* material = device != nullptr ? ClearMaterial() : nullptr;
    const Tintwork::RuntimeShader* runtime = material != nullptr ? material->GetShaderOrError()->GetRuntimeShader() : nullptr;
    // The passes are indexed by the low three flag bits, so exactly eight are required. An empty
    // subshader list is ruled out before the active one is asked for.
    if (runtime == nullptr || runtime->m_SubShaders.empty() || runtime->GetActiveSubShader().m_Passes.size() != 8)
        return;
    static const ShaderPropertyID kColor("_Color");
    material->SetColor(kColor, Vector4f(color.r, color.g, color.b, color.a));
    // Flags 5 select pass 5. The colour is set first so that this pass picks it up, and a failure
    // returns before any device state has changed.
    if (material->SetPass(int(clearFlags & 7), GetGlobalShaderState()) == nullptr)
        return;
    const bool wireframe = device->GetWireframe();
    // In wireframe mode just the quad's edges would be drawn, leaving the inside uncleared.
    device->SetWireframe(false);
    const Matrix4x4f world = device->GetWorldMatrix(), view = device->GetViewMatrix(), projection = device->GetProjectionMatrix();
    Matrix4x4f unitSquare;
    // Maps the unit square to the whole viewport, matching the corners in ImmediateQuad.
    unitSquare.SetOrtho(0, 1, 0, 1, -1, 100);
    device->SetProjectionMatrix(unitSquare);
    device->SetViewMatrix(Matrix4x4f());
    device->SetWorldMatrix(Matrix4x4f());
    // The z of -100 lies on the far plane of the projection above, whose far distance is 100.
    ImmediateQuad(*device, nullptr, color, -100.0f, nullptr);
    device->SetWireframe(wireframe);
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(view);
    device->SetWorldMatrix(world);
}

void DrawFullScreenQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipVertically, float uMax, float vMax)
{
    // Flipping swaps the v of the bottom and top edges: with vMax 0.75 the bottom gets 0.75 and
    // the top 0. The caller sets matrices that map the unit square to the screen.
    const float vBottom = flipVertically ? vMax : 0.0f, vTop = flipVertically ? 0.0f : vMax;
    const float uv[4][2] = {{0, vBottom}, {0, vTop}, {uMax, vTop}, {uMax, vBottom}};
    ImmediateQuad(device, channels, ColorRGBAf(1, 1, 1, 1), 0.1f, uv);
}
