/*
 * Script calls on renderers, mesh filters, meshes, sprites and sprite renderers land in these
 * functions. The tables at the end pair script names with function addresses, and
 * GetRendererInternalCallTables hands them out. A typical function turns `self` into its engine
 * object with SelfOf, converts the arguments, and makes one or two engine calls. Materials, shared
 * meshes and sprites are stored as instance IDs, with 0 standing for none. Mesh array setters go
 * through MeshInput, which checks readability and yields a pointer and a count for the matching
 * Mesh setter.
 */
#include "scripting-api/Rendering/RendererBindings.h"

#include <string>
#include <vector>

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/Textures/Texture2D.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"

using RenderingBindings::InstanceIDOf;
using RenderingBindings::LiveObjectOf;
using RenderingBindings::SelfOf;
using Velko::Material;

namespace
{
// Makes the renderer's slots match the array one for one. An element that gives no live material
// still takes its slot, with ID 0, so later materials keep their index: {A, null, B} gives three
// slots holding A's ID, 0 and B's ID.
void StoreMaterials(Renderer& renderer, ScriptingArrayPtr materials)
{
    // Checked before the renderer is touched, so a null array leaves the existing slots alone. The
    // code below relies on the raise not returning.
    if (materials == nullptr)
        RaiseNullReferenceException("material array is null");
    const int count = ScriptingArraySize(materials);
    // The count is set first so that each index written in the loop is an existing slot. An empty
    // array leaves the renderer with no slots.
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
    {
        Material* material = LiveObjectOf<Material>(ScriptingArrayGetObject(materials, i));
        renderer.SetMaterialInstanceID(material != nullptr ? material->GetInstanceID() : 0, i);
    }
}

// The array's elements when the mesh is readable; else the error, naming the mesh.
template <class T> const T* MeshInput(Mesh& mesh, ScriptingArrayPtr values, const char* what, int& count)
{
    // Cleared up front so the caller sees 0 on the unreadable path too. T must be the element type
    // of the script array, because the elements are addressed as T.
    count = 0;
    // Readability comes before the null test: a null array on an unreadable mesh produces the
    // reported error, not the null-argument one.
    if (!mesh.GetIsReadable())
    {
        RenderingBindings::ReportRenderingError(
            ("Not allowed to access " + std::string(what) + " on mesh '" + mesh.GetName() + "'").c_str());
        return nullptr;
    }
    if (values == nullptr)
        RaiseNullArgument();
    count = ScriptingArraySize(values);
    // An empty array has no element 0 to point at, so it gives nullptr with a count of 0.
    // Otherwise the pointer leads to the array's own elements, not to a copy, so it is meant for
    // immediate use by the caller.
    return count > 0 ? &ScriptingArrayElement<T>(values, 0) : nullptr;
}

// The check for operations named as a call, such as "RecalculateBounds()", where MeshInput words
// its error around the data being accessed. It reports the error itself, so a caller only has to
// stop on false.
bool MeshReadableFor(Mesh& mesh, const char* call)
{
    if (mesh.GetIsReadable())
        return true;
    RenderingBindings::ReportRenderingError(("Not allowed to call " + std::string(call) + " on mesh '" + mesh.GetName() + "'").c_str());
    return false;
}

// Element class for the arrays that Mesh_get_vertices and Mesh_get_normals create; it has to agree
// with the Vector3f size they pass along with it.
ScriptingClassPtr Vector3Class()
{
    return FindScriptingClass(kEngineImageName, "VelkoEngine", "Vector3");
}
} // namespace

namespace RendererBindings
{
bool Renderer_get_enabled(ScriptingObjectPtr self)
{
    return SelfOf<Renderer>(self).GetEnabled();
}

void Renderer_set_enabled(ScriptingObjectPtr self, bool value)
{
    SelfOf<Renderer>(self).SetEnabled(value);
}

void Renderer_set_castShadows(ScriptingObjectPtr self, bool value)
{
    SelfOf<Renderer>(self).SetCastShadows(value ? kShadowCastingOn : kShadowCastingOff);
}

void Renderer_set_receiveShadows(ScriptingObjectPtr self, bool value)
{
    SelfOf<Renderer>(self).SetReceiveShadows(value);
}

ScriptingObjectPtr Renderer_get_material(ScriptingObjectPtr self)
{
    return RenderingBindings::WrapperOf(SelfOf<Renderer>(self).GetMaterialInstance(0, false));
}

void Renderer_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    Renderer& renderer = SelfOf<Renderer>(self);
    // Guarantees that slot 0 exists before it is written. A count of 0 grows to 1, while a
    // renderer with 3 slots skips this and keeps slots 1 and 2.
    if (renderer.GetMaterialCount() <= 1)
        renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(InstanceIDOf(material), 0);
}

// Reads the ID stored in slot 0 and does not go through GetMaterialInstance as
// Renderer_get_material does, so reading it does not ask for a private copy.
ScriptingObjectPtr Renderer_get_sharedMaterial(ScriptingObjectPtr self)
{
    Renderer& renderer = SelfOf<Renderer>(self);
    // Without slots there is no index 0 to read, so the script gets null.
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    const int32_t id = renderer.GetMaterialInstanceID(0);
    return id != 0 ? ScriptingWrapperForLoadedID(id) : nullptr;
}

void Renderer_set_materials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    StoreMaterials(SelfOf<Renderer>(self), materials);
}

// Takes the same path as Renderer_set_materials: both store the IDs of the given materials, and
// neither makes copies.
void Renderer_set_sharedMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    StoreMaterials(SelfOf<Renderer>(self), materials);
}

ScriptBounds Renderer_get_bounds(ScriptingObjectPtr self)
{
    const AABB& bounds = SelfOf<Renderer>(self).GetWorldAABB();
    return ScriptBounds{bounds.m_Center, bounds.m_Extent};
}

void Renderer_set_sortingLayerName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Renderer& renderer = SelfOf<Renderer>(self);
    // A null name becomes an empty string and is looked up like any other name.
    const std::string text = name != nullptr ? ScriptingStringToUTF8(name) : std::string();
    // When there is no tag manager the name cannot be turned into an ID, and the renderer keeps
    // its current sorting layer.
    if (TagManager* tags = GetTagManagerPtr())
        renderer.SetSortingLayerID(int32_t(tags->SortingLayerNameToID(text)));
}

int32_t Renderer_get_sortingOrder(ScriptingObjectPtr self)
{
    return SelfOf<Renderer>(self).GetSortingOrder();
}

void Renderer_set_sortingOrder(ScriptingObjectPtr self, int32_t order)
{
    SelfOf<Renderer>(self).SetSortingOrder(int16_t(order));
}

ScriptingObjectPtr MeshFilter_get_mesh(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(SelfOf<MeshFilter>(self).GetInstantiatedMesh());
}

// Passes a resolved Mesh pointer, whereas MeshFilter_set_sharedMesh passes a reference built from
// the instance ID alone.
void MeshFilter_set_mesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    SelfOf<MeshFilter>(self).SetInstantiatedMesh(LiveObjectOf<Mesh>(mesh));
}

// Answers from the stored reference's ID, so unlike MeshFilter_get_mesh it does not go through
// GetInstantiatedMesh. ID 0 means no mesh is assigned and gives null.
ScriptingObjectPtr MeshFilter_get_sharedMesh(ScriptingObjectPtr self)
{
    const int32_t id = SelfOf<MeshFilter>(self).GetSharedMesh().GetInstanceID();
    return id != 0 ? ScriptingWrapperForLoadedID(id) : nullptr;
}

void MeshFilter_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    MeshFilter& filter = SelfOf<MeshFilter>(self);
    PPtr<Mesh> reference;
    reference.SetInstanceID(InstanceIDOf(mesh));
    filter.SetSharedMesh(reference);
}

// Runs for a script wrapper that has no engine mesh yet, which is why `self` is not resolved with
// SelfOf here. The mesh is reset first, then bound to the wrapper, and only then awakened, so
// AwakeAfterLoad runs on an initialised mesh that its wrapper already refers to.
void Mesh_Internal_Create(ScriptingObjectPtr self)
{
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    mesh->Reset();
    BindScriptingWrapperToObject(self, mesh);
    mesh->AwakeAfterLoad(kAwakeCreatedFromCode);
}

void Mesh_Clear(ScriptingObjectPtr self, bool keepVertexLayout)
{
    SelfOf<Mesh>(self).Clear(keepVertexLayout);
}

ScriptingArrayPtr Mesh_get_vertices(ScriptingObjectPtr self)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    const bool readable = mesh.GetIsReadable();
    // Reporting does not end the call: the count below becomes 0 and the script still receives an
    // array, not null.
    if (!readable)
        RenderingBindings::ReportRenderingError(("Not allowed to access vertices on mesh '" + std::string(mesh.GetName()) + "'").c_str());
    // The count is also 0 when the lowest bit of the channel mask is clear, so a readable mesh
    // without that channel gives an empty array and no error.
    const uint32_t count = readable && (mesh.GetChannelMask() & 1u) != 0 ? mesh.GetVertexCount() : 0;
    ScriptingArrayPtr array = ScriptingArrayNew(Vector3Class(), int(sizeof(Vector3f)), intptr_t(count));
    // The array was sized for exactly this many vertices, and GetVertices fills it in place from
    // element 0, which an empty array does not have.
    if (count > 0)
        mesh.GetVertices(&ScriptingArrayElement<Vector3f>(array, 0));
    return array;
}

void Mesh_set_vertices(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    int count = 0;
    const Vector3f* data = MeshInput<Vector3f>(mesh, values, "vertices", count);
    // Readability is asked again because a null pointer from MeshInput is ambiguous: it comes back
    // for an unreadable mesh and for an empty array. Only the unreadable case must stop here; an
    // empty array goes on as SetVertices(nullptr, 0). The other array setters below follow the
    // same pattern.
    if (mesh.GetIsReadable())
        mesh.SetVertices(data, uint32_t(count));
}

void Mesh_set_normals(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    int count = 0;
    const Vector3f* data = MeshInput<Vector3f>(mesh, values, "normals", count);
    if (mesh.GetIsReadable())
        mesh.SetNormals(data, uint32_t(count));
}

ScriptingArrayPtr Mesh_get_normals(ScriptingObjectPtr self)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    const bool readable = mesh.GetIsReadable();
    if (!readable)
        RenderingBindings::ReportRenderingError(("Not allowed to access normals on mesh '" + std::string(mesh.GetName()) + "'").c_str());
    // The length is the vertex count, so normal i belongs to vertex i of Mesh_get_vertices. A mesh
    // without the normal channel gives an empty array.
    const uint32_t count = readable && (mesh.GetChannelMask() & kMaskNormal) != 0 ? mesh.GetVertexCount() : 0;
    ScriptingArrayPtr array = ScriptingArrayNew(Vector3Class(), int(sizeof(Vector3f)), intptr_t(count));
    if (count > 0)
    {
        // Normals are read through a stride iterator, asking for three 32-bit floats per vertex,
        // and copied one at a time. If the iterator has no data pointer, each element is a default
        // Vector3f and the array keeps its length.
        const StrideIterator it = mesh.GetChannelIterator(kVertexChannelNormal, kChannelFormatFloat32, 3);
        for (uint32_t v = 0; v < count; ++v)
            ScriptingArrayElement<Vector3f>(array, int(v)) = it.pointer != nullptr ? it.At<Vector3f>(v) : Vector3f();
    }
    return array;
}

void Mesh_set_tangents(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    int count = 0;
    const Vector4f* data = MeshInput<Vector4f>(mesh, values, "tangents", count);
    if (mesh.GetIsReadable())
        mesh.SetTangents(data, uint32_t(count));
}

void Mesh_set_uv2(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    int count = 0;
    const Vector2f* data = MeshInput<Vector2f>(mesh, values, "uv2", count);
    // SetUV counts sets from 0, so uv2 is index 1 and Mesh_set_uv writes index 0.
    if (mesh.GetIsReadable())
        mesh.SetUV(1, data, uint32_t(count));
}

void Mesh_set_uv(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    int count = 0;
    const Vector2f* data = MeshInput<Vector2f>(mesh, values, "uv", count);
    if (mesh.GetIsReadable())
        mesh.SetUV(0, data, uint32_t(count));
}

void Mesh_set_colors(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    int count = 0;
    const ColorRGBAf* data = MeshInput<ColorRGBAf>(mesh, values, "colors", count);
    if (mesh.GetIsReadable())
        mesh.SetColors(data, uint32_t(count));
}

void Mesh_set_colors32(ScriptingObjectPtr self, ScriptingArrayPtr values)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    int count = 0;
    // Errors name the data "colors", the same word Mesh_set_colors uses; only the element type and
    // the Mesh setter differ.
    const ColorRGBA32* data = MeshInput<ColorRGBA32>(mesh, values, "colors", count);
    if (mesh.GetIsReadable())
        mesh.SetColors32(data, uint32_t(count));
}

void Mesh_RecalculateBounds(ScriptingObjectPtr self)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    if (MeshReadableFor(mesh, "RecalculateBounds()"))
        mesh.RecalculateBounds();
}

void Mesh_RecalculateNormals(ScriptingObjectPtr self)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    if (MeshReadableFor(mesh, "RecalculateNormals()"))
        mesh.RecalculateNormals();
}

void Mesh_set_triangles(ScriptingObjectPtr self, ScriptingArrayPtr indices)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    int count = 0;
    const uint32_t* data = MeshInput<uint32_t>(mesh, indices, "triangles", count);
    // Returns before the submesh count is touched, so an unreadable mesh keeps its submeshes.
    if (!mesh.GetIsReadable())
        return;
    // Reducing to one submesh comes first, so that index 0 exists when the triangles are stored in
    // it, even on a mesh that had no submeshes.
    mesh.SetSubMeshCount(1);
    mesh.SetTriangles(data, uint32_t(count), 0);
}

// Replaces the indices of one submesh and, unlike Mesh_set_triangles, does not set the submesh
// count. An empty array is passed on as a null pointer with a count of 0.
void Mesh_SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr indices, int32_t submesh)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    if (!MeshReadableFor(mesh, "SetTriangles()"))
        return;
    if (indices == nullptr)
        RaiseNullArgument();
    const int count = ScriptingArraySize(indices);
    mesh.SetTriangles(count > 0 ? &ScriptingArrayElement<uint32_t>(indices, 0) : nullptr, uint32_t(count), uint32_t(submesh));
}

void Mesh_INTERNAL_get_bounds(ScriptingObjectPtr self, ScriptBounds& bounds)
{
    const AABB& box = SelfOf<Mesh>(self).GetBounds();
    bounds = ScriptBounds{box.m_Center, box.m_Extent};
}

void Mesh_INTERNAL_set_bounds(ScriptingObjectPtr self, const ScriptBounds& bounds)
{
    SelfOf<Mesh>(self).SetBounds(AABB(bounds.center, bounds.extents));
}

int32_t Mesh_get_vertexCount(ScriptingObjectPtr self)
{
    return int32_t(SelfOf<Mesh>(self).GetVertexCount());
}

void Mesh_set_subMeshCount(ScriptingObjectPtr self, int32_t count)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    // Must precede the unsigned cast below, where -1 would turn into 4294967295 submeshes. Zero is
    // accepted.
    if (count < 0)
    {
        RenderingBindings::ReportRenderingError("subMeshCount can't be set to negative value");
        return;
    }
    mesh.SetSubMeshCount(uint32_t(count));
}

void Mesh_MarkDynamic(ScriptingObjectPtr self)
{
    Mesh& mesh = SelfOf<Mesh>(self);
    // An unreadable mesh is skipped silently here, with no reported error as in
    // Mesh_RecalculateBounds.
    if (mesh.GetIsReadable())
        mesh.MarkDynamic();
}
ScriptingObjectPtr Sprite_get_texture(ScriptingObjectPtr self)
{
    const int32_t id = SelfOf<Sprite>(self).GetRenderData().texture.GetInstanceID();
    return id != 0 ? ScriptingWrapperForLoadedID(id) : nullptr;
}

Rectf Sprite_get_textureRect(ScriptingObjectPtr self)
{
    const SpriteRenderData& data = SelfOf<Sprite>(self).GetRenderData();
    // The rectangle is only read once it is known to be valid; this relies on the raise leaving
    // the function.
    if (!data.IsTextureRectValid())
        RaiseVelkoException("Sprite is not rectangle-packed. TextureRect is invalid.");
    return data.textureRect;
}

void SpriteRenderer_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    SpriteRenderer& renderer = SelfOf<SpriteRenderer>(self);
    PPtr<Sprite> reference;
    reference.SetInstanceID(InstanceIDOf(sprite));
    renderer.SetSprite(reference);
}
} // namespace RendererBindings

namespace
{
using namespace RendererBindings;

// Each entry ties the method name, without its class prefix, to the function that serves it. A new
// Mesh binding needs a line here to be included in the tables handed out below.
const InternalCallEntry kMeshCalls[] = {
    InternalCall<&Mesh_Internal_Create>("Internal_Create"),
    InternalCall<&Mesh_Clear>("Clear"),
    InternalCall<&Mesh_get_vertices>("get_vertices"),
    InternalCall<&Mesh_set_vertices>("set_vertices"),
    InternalCall<&Mesh_set_normals>("set_normals"),
    InternalCall<&Mesh_get_normals>("get_normals"),
    InternalCall<&Mesh_set_tangents>("set_tangents"),
    InternalCall<&Mesh_set_uv>("set_uv"),
    InternalCall<&Mesh_set_uv2>("set_uv2"),
    InternalCall<&Mesh_set_colors>("set_colors"),
    InternalCall<&Mesh_set_colors32>("set_colors32"),
    InternalCall<&Mesh_RecalculateBounds>("RecalculateBounds"),
    InternalCall<&Mesh_RecalculateNormals>("RecalculateNormals"),
    InternalCall<&Mesh_set_triangles>("set_triangles"),
    InternalCall<&Mesh_SetTriangles>("SetTriangles"),
    InternalCall<&Mesh_INTERNAL_get_bounds>("INTERNAL_get_bounds"),
    InternalCall<&Mesh_INTERNAL_set_bounds>("INTERNAL_set_bounds"),
    InternalCall<&Mesh_get_vertexCount>("get_vertexCount"),
    InternalCall<&Mesh_set_subMeshCount>("set_subMeshCount"),
    InternalCall<&Mesh_MarkDynamic>("MarkDynamic"),
};

const InternalCallEntry kMeshFilterCalls[] = {
    InternalCall<&MeshFilter_get_mesh>("get_mesh"),
    InternalCall<&MeshFilter_set_mesh>("set_mesh"),
    InternalCall<&MeshFilter_get_sharedMesh>("get_sharedMesh"),
    InternalCall<&MeshFilter_set_sharedMesh>("set_sharedMesh"),
};

const InternalCallEntry kRendererCalls[] = {
    InternalCall<&Renderer_get_enabled>("get_enabled"),
    InternalCall<&Renderer_set_enabled>("set_enabled"),
    InternalCall<&Renderer_set_castShadows>("set_castShadows"),
    InternalCall<&Renderer_set_receiveShadows>("set_receiveShadows"),
    InternalCall<&Renderer_get_material>("get_material"),
    InternalCall<&Renderer_set_material>("set_material"),
    InternalCall<&Renderer_get_sharedMaterial>("get_sharedMaterial"),
    InternalCall<&Renderer_set_materials>("set_materials"),
    InternalCall<&Renderer_set_sharedMaterials>("set_sharedMaterials"),
    InternalCall<&Renderer_get_bounds>("get_bounds"),
    InternalCall<&Renderer_set_sortingLayerName>("set_sortingLayerName"),
    InternalCall<&Renderer_get_sortingOrder>("get_sortingOrder"),
    InternalCall<&Renderer_set_sortingOrder>("set_sortingOrder"),
};

const InternalCallEntry kSpriteCalls[] = {
    InternalCall<&Sprite_get_texture>("get_texture"),
    InternalCall<&Sprite_get_textureRect>("get_textureRect"),
};

const InternalCallEntry kSpriteRendererCalls[] = {
    InternalCall<&SpriteRenderer_SetSprite_INTERNAL>("SetSprite_INTERNAL"),
};

// Pairs each full script class name with its entries. A further class needs its own entry array
// above and a row here; the reported count follows by itself.
const InternalCallTable kRendererTables[] = {
    MakeInternalCallTable("VelkoEngine.Mesh", kMeshCalls),
    MakeInternalCallTable("VelkoEngine.MeshFilter", kMeshFilterCalls),
    MakeInternalCallTable("VelkoEngine.Renderer", kRendererCalls),
    MakeInternalCallTable("VelkoEngine.Sprite", kSpriteCalls),
    MakeInternalCallTable("VelkoEngine.SpriteRenderer", kSpriteRendererCalls),
};
} // namespace

// outCount receives the number of class tables, not of functions. The array has static storage, so
// the caller may keep the pointer and must not free it.
const InternalCallTable* GetRendererInternalCallTables(int& outCount)
{
    outCount = CountOf(kRendererTables);
    return kRendererTables;
}
