/*
 * Draws realtime GI debug views: a texture in a bordered rectangle, optionally with one object's
 * lightmap charts in wireframe over it, and wire boxes for bounds. Each Apply function fills a
 * hidden material, applies its pass and returns the channel bindings that the draw right after it
 * needs; null means that there is nothing to draw with. The three materials are made on first use
 * and shared by later calls. DrawGIDebugView changes the device's matrices and viewport in steps,
 * so the order of its parts matters.
 */
#include "Runtime/Rendering/GI/GIDebugDrawing.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Lightmaps/GISceneMapping.h"
#include "Runtime/Rendering/Drawers/ImmediateDrawing.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/GI/GISceneAccess.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Core/Math/Color.h"
#include "Runtime/Device/Meshes/AABB.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Hooks/ITerrainManager.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Textures/Texture.h"

namespace
{
// "velko_DynamicLightmapST", the built-in vector after the baked one.
constexpr int kGIDebugDynamicLightmapSTVector = kShaderVecLightmapST + 1;

const ColorRGBAf kGIDebugChartColor(125.0f / 255.0f, 176.0f / 255.0f, 250.0f / 255.0f, 95.0f / 255.0f);

// A hidden material of the shader, made on first use and kept; null while
// the shader is missing.
Velko::Material* GIDebugMaterial(int32_t& id, const char* shaderName)
{
    // A kept material whose shader was unloaded is made again.
    if (Object* kept = id != 0 ? Object::IDToPointer(id) : nullptr)
    {
        // The cast relies on the ID having been stored by this function, which only keeps
        // materials.
        Velko::Material* material = static_cast<Velko::Material*>(kept);
        if (material->GetShader() != nullptr)
            return material;
        DestroyObjectWithChecks(material, true);
    }
    // Cleared before the shader is looked up, so that a missing shader leaves no stale ID and the
    // next call tries again.
    id = 0;
    Shader* shader = Shader::Find(shaderName);
    if (shader == nullptr)
        return nullptr;
    Velko::Material* material = Velko::Material::CreateMaterial(shader, Object::kHideAndDontSave);
    id = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Instance IDs of the kept materials, 0 until made. GIDebugMaterial resolves them at each use, so
// a destroyed material is noticed and replaced.
int32_t s_GIDebugTextureMaterial = 0;
int32_t s_GIDebugChartMaterial = 0;
int32_t s_GIDebugColorMaterial = 0;

int GIDebugPropertyID(const char* name)
{
    return FastPropertyName::FindOrCreate(name);
}

// The pass that the bindings came from must still be the applied one. The corner at (rect.x,
// rect.y) gets texture coordinate (0, 0) and the opposite one (1, 1).
void DrawGIDebugRect(GfxDevice& device, const RectInt& rect, const Tintwork::ChannelBindings& bindings)
{
    ChannelAssigns channels;
    ChannelAssignsFromBindings(bindings, channels);
    const float x0 = float(rect.x), y0 = float(rect.y), x1 = float(rect.x + rect.width), y1 = float(rect.y + rect.height);
    device.ImmediateBegin(kPrimitiveQuads, &channels);
    // In immediate mode a coordinate belongs to the vertices issued after it, so each one is set
    // before its corner.
    device.ImmediateTexCoordAll(0, 0, 0);
    device.ImmediateVertex(x0, y0, 0.1f);
    device.ImmediateTexCoordAll(1, 0, 0);
    device.ImmediateVertex(x1, y0, 0.1f);
    device.ImmediateTexCoordAll(1, 1, 0);
    device.ImmediateVertex(x1, y1, 0.1f);
    device.ImmediateTexCoordAll(0, 1, 0);
    device.ImmediateVertex(x0, y1, 0.1f);
    device.ImmediateEnd();
}

void DrawChartMesh(GfxDevice& device, Mesh& mesh, int subMesh, const Tintwork::ChannelBindings& bindings)
{
    ChannelAssigns channels;
    ChannelAssignsFromBindings(bindings, channels);
    // The mode is read first and put back afterwards, so a caller already drawing in wireframe
    // stays in it.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(true);
    DrawMeshRaw(channels, mesh, subMesh);
    device.SetWireframe(wireframe);
}

void DrawRendererCharts(GfxDevice& device, int which, MeshRenderer& renderer)
{
    // Scale 1 and offset 0 remain when the mapping has no record of the renderer, when a baked
    // view shows a statically batched renderer, or for other values of which.
    Vector4f st(1, 1, 0, 0);
    if (which == 1)
    {
        const GISceneMapping* mapping = GetSceneGIMapping();
        if (const GIRendererInformation* record = mapping != nullptr ? mapping->FindRendererInformation(renderer.GetInstanceID()) : nullptr)
            st = mapping->GetDynamicLightmapST(nullptr, *record);
    }
    else if (which == 0 && !renderer.IsStaticBatched())
        st = renderer.GetLightmapST(0);
    // One pass serves all sub-meshes, since they share colour and placement. It is null for which
    // -1, and no charts are drawn.
    const Tintwork::ChannelBindings* bindings = ApplyGIDebugChartPass(kGIDebugChartColor, st, which);
    Mesh* mesh = renderer.GetCachedMesh();
    if (bindings == nullptr || mesh == nullptr)
        return;
    // A renderer without materials still gets one draw, of sub-mesh 0; one with three materials
    // draws the three subsets its slots name.
    for (int slot = 0; slot < std::max(renderer.GetMaterialCount(), 1); ++slot)
        DrawChartMesh(device, *mesh, renderer.GetMaterialCount() > 0 ? renderer.GetSubsetIndex(slot) : 0, *bindings);
}

// The counterpart of DrawRendererCharts for terrains, drawing the terrain manager's quad mesh in
// place of a renderer's own mesh.
void DrawTerrainCharts(GfxDevice& device, int which, Object& terrain)
{
    ITerrainManager* terrains = GetITerrainManager();
    if (terrains == nullptr)
        return;
    Terrain* asTerrain = reinterpret_cast<Terrain*>(&terrain);
    float values[4];
    terrains->GetTerrainLightmapST(asTerrain, which == 0 ? 0 : 1, values);
    Vector4f st(values[0], values[1], values[2], values[3]);
    // For the realtime charts the scene mapping's record, if there is one, replaces the placement
    // the terrain manager gave.
    if (which == 1)
        if (const GISceneMapping* mapping = GetSceneGIMapping())
            if (const GIRendererInformation* record = mapping->FindRendererInformation(terrain.GetInstanceID()))
                st = record->dynamicLightmapSTInSystem;
    const Tintwork::ChannelBindings* bindings = ApplyGIDebugChartPass(kGIDebugChartColor, st, which);
    Mesh* mesh = terrains->GetTerrainQuadMesh(asTerrain);
    if (bindings != nullptr && mesh != nullptr)
        DrawChartMesh(device, *mesh, 0, *bindings);
}
} // namespace

// Both vectors get the same placement, so it holds whether a pass reads the baked or the dynamic
// one.
void SetGIDebugLightmapST(const Vector4f& st)
{
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        device->SetLightmapST(st);
        device->GetBuiltinVector(kGIDebugDynamicLightmapSTVector) = st;
    }
}

const Tintwork::ChannelBindings* ApplyGIDebugTexturePass(Texture* texture, int32_t type, const Vector4f& st)
{
    Velko::Material* material = GIDebugMaterial(s_GIDebugTextureMaterial, "Hidden/GIDebug/TextureUV");
    if (material == nullptr)
        return nullptr;
    material->SetTexture(GIDebugPropertyID("_MainTex"), texture);
    material->SetFloat(GIDebugPropertyID("_StaticUV1"), type == 5 || type == 6 ? 1.0f : 0.0f);
    // The conditions are tried in order: type 2 gives 97, types 3 and 5 give 5, all others -1.
    // Type 6 thus uses the static coordinates but gets -1 here, and type 5 gets both the static
    // coordinates and 5.
    const float decode = type == 2 ? 97.0f : type == 3 || type == 5 ? 5.0f : -1.0f;
    material->SetColor(GIDebugPropertyID("_Decode_HDR"), Vector4f(decode, 1, 0, 0));
    material->SetFloat(GIDebugPropertyID("_ConvertToLinearSpace"), (type == 2 || type == 3) && GetActiveColorSpace() == 0 ? 1.0f : 0.0f);
    SetGIDebugLightmapST(st);
    // Comes last, after the properties and the placement are set, so that the applied pass has
    // this call's values.
    return material->SetPass(0, GetGlobalShaderState());
}

const Tintwork::ChannelBindings* ApplyGIDebugColorPass(const ColorRGBAf& color)
{
    Velko::Material* material = GIDebugMaterial(s_GIDebugColorMaterial, "Unlit/Color");
    if (material == nullptr)
        return nullptr;
    material->SetColor(GIDebugPropertyID("_Color"), Vector4f(color.r, color.g, color.b, color.a));
    return material->SetPass(0, GetGlobalShaderState());
}

const Tintwork::ChannelBindings* ApplyGIDebugChartPass(const ColorRGBAf& color, const Vector4f& st, int which)
{
    // Here -1 stands for no charts. 0 selects the static coordinates, and any other value the
    // dynamic ones.
    if (which == -1)
        return nullptr;
    Velko::Material* material = GIDebugMaterial(s_GIDebugChartMaterial, "Hidden/GIDebug/UV1sAsPositions");
    if (material == nullptr)
        return nullptr;
    material->SetColor(GIDebugPropertyID("_Color"), Vector4f(color.r, color.g, color.b, color.a));
    material->SetFloat(GIDebugPropertyID("_StaticUV1"), which == 0 ? 1.0f : 0.0f);
    SetGIDebugLightmapST(st);
    return material->SetPass(0, GetGlobalShaderState());
}

void DrawGIDebugBounds(const AABB& bounds)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    // The caller's world matrix is put back at the end, also when the colour pass is unavailable
    // and nothing is drawn.
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    device->SetWorldMatrix(Matrix4x4f());
    if (const Tintwork::ChannelBindings* bindings = ApplyGIDebugColorPass(kGIDebugChartColor))
    {
        ChannelAssigns channels;
        ChannelAssignsFromBindings(*bindings, channels);
        // The box is made one percent larger, so that its lines do not coincide with surfaces
        // lying on the bounds: an extent of 10 becomes 10.1.
        const Vector3f c = bounds.m_Center, e = bounds.m_Extent * 1.01f;
        Vector3f corners[8];
        // Bits 0, 1 and 2 of the index choose the positive side on x, y and z: corner 5 is +x, -y,
        // +z.
        for (int i = 0; i < 8; ++i)
            corners[i] = Vector3f(c.x + ((i & 1) != 0 ? e.x : -e.x), c.y + ((i & 2) != 0 ? e.y : -e.y), c.z + ((i & 4) != 0 ? e.z : -e.z));
        // The corners differ in one bit along each edge.
        device->ImmediateBegin(kPrimitiveLines, &channels);
        // Starting only from the corner where the bit is clear draws each of the 12 edges once.
        // Corner 0 connects to 1, 2 and 4, corner 7 starts none.
        for (int i = 0; i < 8; ++i)
            for (int bit = 1; bit < 8; bit <<= 1)
                if ((i & bit) == 0)
                {
                    device->ImmediateVertex(corners[i].x, corners[i].y, corners[i].z);
                    device->ImmediateVertex(corners[i | bit].x, corners[i | bit].y, corners[i | bit].z);
                }
        device->ImmediateEnd();
    }
    device->SetWorldMatrix(savedWorld);
}

// Fits the texture into the scaled view and keeps its proportions. A 1024 x 512 texture in an 810
// x 610 view at scale 0.5 allows a height of 300 by the view's height and 200 by its width (400 *
// 0.5), so the result is 400 x 200.
void ComputeGIDebugViewSize(int textureWidth, int textureHeight, int viewWidth, int viewHeight, float scale, int& width, int& height)
{
    width = textureWidth;
    height = textureHeight;
    // A scale of zero or less means the texture's own size. Empty textures leave here too, before
    // their size is used as a divisor.
    if (scale <= 0.0f || textureWidth <= 0 || textureHeight <= 0)
        return;
    const float aspect = float(textureHeight) / float(textureWidth);
    // The 10 pixels are a margin of 5 on each side, matching the position of the inner rectangle
    // in DrawGIDebugView.
    const int byHeight = int((float(viewHeight) - 10.0f + 0.5f) * scale);
    const int byWidth = int(float(int((float(viewWidth) - 10.0f + 0.5f) * scale)) * aspect);
    const int s = std::min(byHeight, byWidth);
    width = int(float(s) / aspect);
    height = s;
}

void DrawGIDebugView(Texture* texture, int whichCharts, Object* renderer, int32_t type, float scale)
{
    GfxDevice* device = GetGfxDevicePtr();
    if (texture == nullptr || device == nullptr)
        return;
    DeviceMVPMatricesState savedMatrices(*device);
    const RectInt viewport = device->GetViewport();
    int width = 0, height = 0;
    ComputeGIDebugViewSize(texture->GetDataWidth(), texture->GetDataHeight(), viewport.width, viewport.height, scale, width, height);
    RectInt inner{5, 5, width, height};
    // One pixel larger on every side: with width 400 the picture spans 5 to 405 and the border 4
    // to 406.
    RectInt border{4, 4, width + 2, height + 2};
    // Both rectangles go through the same flip, so the border stays around the picture.
    FlipRectForCurrentTarget(*device, inner);
    FlipRectForCurrentTarget(*device, border);
    LoadPixelMatrix(Rectf(0, 0, float(viewport.width), float(viewport.height)), *device, true, false);
    device->SetWorldMatrix(Matrix4x4f());

    const ColorRGBAf borderColor = scale > 0.0f ? ColorRGBAf(1, 1, 1, 1) : ColorRGBAf(242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1);
    const Tintwork::ChannelBindings* frame = ApplyGIDebugColorPass(borderColor);
    // The border is a filled rectangle and has to be drawn before the picture, which covers all
    // but its rim. It is also drawn before the next pass is applied, while its bindings still
    // match.
    if (frame != nullptr)
        DrawGIDebugRect(*device, border, *frame);
    const Tintwork::ChannelBindings* picture = ApplyGIDebugTexturePass(texture, type, Vector4f(1, 1, 0, 0));
    if (picture != nullptr)
        DrawGIDebugRect(*device, inner, *picture);
    // Charts appear only on a scaled view with both passes available. Returning here is fine for
    // the viewport, which has not been changed yet.
    if (frame == nullptr || picture == nullptr || scale <= 0.0f || renderer == nullptr)
        return;
    // The charts over the picture: lightmap space onto the inner rectangle.
    device->SetViewport(RectInt{viewport.x + inner.x, viewport.y + inner.y, inner.width, inner.height});
    // The viewport now covers just the picture, so a full-screen projection puts the charts
    // exactly over it.
    LoadFullScreenOrthoMatrix(false, *device);
    // Objects that are neither mesh renderers nor terrains get the picture without charts.
    if (MeshRenderer* meshRenderer = dynamic_cast<MeshRenderer*>(renderer))
        DrawRendererCharts(*device, whichCharts, *meshRenderer);
    else if (renderer->GetClassID() == ClassID::Terrain)
        DrawTerrainCharts(*device, whichCharts, *renderer);
    device->SetViewport(viewport);
}
