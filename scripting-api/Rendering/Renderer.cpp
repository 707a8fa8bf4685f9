// The members of VelkoEngine.Renderer, MeshFilter, Mesh, Sprite and
// SpriteRenderer, each written once with its script names and internal call
// (MeshRenderer adds none of its own).
// A dead receiver raises the null-reference error. Geometry calls on a mesh
// that is not readable report an error naming the mesh and change nothing
// (getters then answer an empty array).
#include <iterator>
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Math/Rect.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using RenderingBindings::InstanceIDOf;
using RenderingBindings::LiveObjectOf;
using RenderingBindings::SelfOf;
// Inside this namespace the plain names mean the script-side classes, so the engine's classes of
// the same names are reached through these global-scope aliases.
typedef ::Renderer NativeRenderer;
typedef ::Mesh NativeMesh;
typedef ::MeshFilter NativeMeshFilter;
typedef ::Sprite NativeSprite;
typedef ::SpriteRenderer NativeSpriteRenderer;

// Replaces the whole slot list: the renderer ends up with exactly as many slots as the array has
// elements, and an empty array leaves it with none. Both plural material setters come through
// here.
void StoreMaterials(NativeRenderer& renderer, ScriptingArrayPtr materials)
{
    // Checked before the slot count changes, so a null array leaves the renderer as it was.
    if (materials == nullptr)
        RaiseNullReferenceException("material array is null");
    const int count = ScriptingArraySize(materials);
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
    {
        ::Velko::Material* material = LiveObjectOf<::Velko::Material>(ScriptingArrayGetObject(materials, i));
        // A null or destroyed element keeps its slot with ID 0, so later materials do not move up.
        // For { A, null, B } slot 0 gets A, slot 1 gets 0 and slot 2 gets B.
        renderer.SetMaterialInstanceID(material != nullptr ? material->GetInstanceID() : 0, i);
    }
}

// The array's elements when the mesh is readable; else the error, naming the mesh.
template <class T> const T* MeshInput(NativeMesh& mesh, ScriptingArrayPtr values, const char* what, int& count)
{
    // Set first, so the caller has a count of 0 with the null pointer when the mesh is refused.
    count = 0;
    // Readability comes before the null test: a null array on an unreadable mesh is reported, and
    // only on a readable mesh does it raise.
    if (!mesh.GetIsReadable())
    {
        RenderingBindings::ReportRenderingError(
            ("Not allowed to access " + std::string(what) + " on mesh '" + mesh.GetName() + "'").c_str());
        return nullptr;
    }
    if (values == nullptr)
        RaiseNullArgument();
    count = ScriptingArraySize(values);
    // Element 0 exists only in a non-empty array, so an empty one gives null. The pointer goes
    // straight into the script array's memory without a copy, so T must have the layout of the
    // script element.
    return count > 0 ? &ScriptingArrayElement<T>(values, 0) : nullptr;
}

// A setter of one vertex channel: the array stored when the mesh is readable.
template <class T, class Store> void StoreMeshInput(Mesh* self, ScriptingArrayPtr values, const char* what, Store store)
{
    // SelfOf raises on a dead mesh before the array is examined.
    NativeMesh& mesh = SelfOf<NativeMesh>(self);
    int count = 0;
    const T* data = MeshInput<T>(mesh, values, what, count);
    // Null data is ambiguous, since both an unreadable mesh and an empty array give it. Asking the
    // mesh again tells them apart: an empty array on a readable mesh is still stored, with count
    // 0.
    if (mesh.GetIsReadable())
        store(mesh, data, uint32_t(count));
}

// The guard for whole operations, worded "Not allowed to call", where MeshInput says "Not allowed
// to access". The caller must return on false, as nothing is raised.
bool MeshReadableFor(NativeMesh& mesh, const char* call)
{
    if (mesh.GetIsReadable())
        return true;
    RenderingBindings::ReportRenderingError(("Not allowed to call " + std::string(call) + " on mesh '" + mesh.GetName() + "'").c_str());
    return false;
}

// The element class for arrays returned to scripts; MeshVectors pairs it with the size of
// Vector3f, so the two vector types must have the same layout.
ScriptingClassPtr Vector3Class()
{
    return FindScriptingClass(kEngineImageName, "VelkoEngine", "Vector3");
}

// An array of the script's vectors from the mesh's channel, empty (and the
// error) when the mesh is not readable.
template <class Fill> ScriptingArrayPtr MeshVectors(NativeMesh& mesh, const char* what, uint32_t channelMask, Fill fill)
{
    const bool readable = mesh.GetIsReadable();
    if (!readable)
        RenderingBindings::ReportRenderingError(
            ("Not allowed to access " + std::string(what) + " on mesh '" + mesh.GetName() + "'").c_str());
    // A readable mesh that lacks the channel also counts as 0, but without an error: 24 vertices
    // and no normals give an empty normals array.
    const uint32_t count = readable && (mesh.GetChannelMask() & channelMask) != 0 ? mesh.GetVertexCount() : 0;
    // The array is made in every case, so scripts get an empty array rather than null.
    ScriptingArrayPtr array = ScriptingArrayNew(Vector3Class(), int(sizeof(Vector3f)), intptr_t(count));
    // With no elements there is no element 0 to point at, so fill is not called.
    if (count > 0)
        fill(&ScriptingArrayElement<Vector3f>(array, 0), count);
    return array;
}

// Signatures for the internal-call rows below. Each takes the receiver as its first plain
// argument, in place of the member function's this.
typedef bool (*BoolOfSelf)(ScriptingObjectPtr);
typedef void (*SetBoolOfSelf)(ScriptingObjectPtr, bool);
typedef int32_t (*IntOfSelf)(ScriptingObjectPtr);
typedef void (*SetIntOfSelf)(ScriptingObjectPtr, int32_t);
typedef ScriptingObjectPtr (*ObjectOfSelf)(ScriptingObjectPtr);
typedef void (*SetObjectOfSelf)(ScriptingObjectPtr, ScriptingObjectPtr);
typedef ScriptingArrayPtr (*ArrayOfSelf)(ScriptingObjectPtr);
typedef void (*SetArrayOfSelf)(ScriptingObjectPtr, ScriptingArrayPtr);
typedef void (*OfSelf)(ScriptingObjectPtr);
} // namespace

// Renderer.

bool Renderer::enabled()
{
    return SelfOf<NativeRenderer>(this).GetEnabled();
}

void Renderer::set_enabled(bool value)
{
    SelfOf<NativeRenderer>(this).SetEnabled(value);
}

void Renderer::set_castShadows(bool value)
{
    // The native setting is a mode and not a flag, so the bool chooses between two of its values.
    SelfOf<NativeRenderer>(this).SetCastShadows(value ? kShadowCastingOn : kShadowCastingOff);
}

void Renderer::set_receiveShadows(bool value)
{
    SelfOf<NativeRenderer>(this).SetReceiveShadows(value);
}

// The renderer's own copy of its first material, made on first access (a
// renderer without slots gets one, with the default material's copy).
Ref<Material> Renderer::material()
{
    return static_cast<Material*>(RenderingBindings::WrapperOf(SelfOf<NativeRenderer>(this).GetMaterialInstance(0, false)));
}

// Slot 0 takes the material's instance ID unresolved; a renderer with more
// slots keeps them.
void Renderer::set_material(Material* value)
{
    NativeRenderer& renderer = SelfOf<NativeRenderer>(this);
    // Zero slots become one, so that slot 0 exists for the write below. With three slots the count
    // is left alone and only the first material changes.
    if (renderer.GetMaterialCount() <= 1)
        renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(InstanceIDOf(value), 0);
}

Material* Renderer::sharedMaterial()
{
    NativeRenderer& renderer = SelfOf<NativeRenderer>(this);
    // Slot 0 may be read only when there is one; a renderer without slots answers null.
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    const int32_t id = renderer.GetMaterialInstanceID(0);
    // Reads the assigned material's ID and makes no copy, unlike material(), which gives the
    // renderer its own instance.
    return id != 0 ? static_cast<Material*>(ScriptingWrapperForLoadedID(id)) : nullptr;
}

// The script side sets the shared material through the same call.
void Renderer::set_sharedMaterial(Material* value)
{
    set_material(value);
}

// A null array raises "material array is null".
void Renderer::set_materials(Trellis::ScriptArrayOf<Material*>* value)
{
    // The receiver is resolved as the argument, so a dead renderer raises before a null array
    // does.
    StoreMaterials(SelfOf<NativeRenderer>(this), value);
}

void Renderer::set_sharedMaterials(Trellis::ScriptArrayOf<Material*>* value)
{
    // Does the same as set_materials: both store the IDs of the given materials and copy none of
    // them.
    StoreMaterials(SelfOf<NativeRenderer>(this), value);
}

Bounds Renderer::bounds()
{
    // The box is a reference to native data; its center and extent are copied into a separate
    // value, so a script changing the result does not change the renderer.
    const AABB& box = SelfOf<NativeRenderer>(this).GetWorldAABB();
    Bounds bounds;
    bounds.m_Center = Detail::AsNative<Vector3>(box.m_Center);
    bounds.m_Extents = Detail::AsNative<Vector3>(box.m_Extent);
    return bounds;
}

void Renderer::set_sortingLayerName(Trellis::ScriptString* value)
{
    NativeRenderer& renderer = SelfOf<NativeRenderer>(this);
    // A null name is passed on as empty text, not refused.
    renderer.SetSortingLayerName(value != nullptr ? ScriptingStringToUTF8(value) : std::string());
}

int32_t Renderer::sortingOrder()
{
    return SelfOf<NativeRenderer>(this).GetSortingOrder();
}

// Kept to 16 bits: 40000 reads back as -25536.
void Renderer::set_sortingOrder(int32_t value)
{
    SelfOf<NativeRenderer>(this).SetSortingOrder(int16_t(value));
}

// MeshFilter.

Mesh* MeshFilter::mesh()
{
    // Goes through the filter's instantiated mesh, so changes made to the result are meant for
    // this filter's own mesh; sharedMesh() reads the assigned reference instead.
    return static_cast<Mesh*>(ScriptingWrapperFor(SelfOf<NativeMeshFilter>(this).GetInstantiatedMesh()));
}

void MeshFilter::set_mesh(Mesh* value)
{
    // Takes a native pointer, so a null or destroyed mesh wrapper arrives as null. The shared
    // setter below stores an ID instead.
    SelfOf<NativeMeshFilter>(this).SetInstantiatedMesh(LiveObjectOf<NativeMesh>(value));
}

Mesh* MeshFilter::sharedMesh()
{
    const int32_t id = SelfOf<NativeMeshFilter>(this).GetSharedMesh().GetInstanceID();
    // ID 0 means that no mesh is assigned and is answered without a lookup.
    return id != 0 ? static_cast<Mesh*>(ScriptingWrapperForLoadedID(id)) : nullptr;
}

void MeshFilter::set_sharedMesh(Mesh* value)
{
    NativeMeshFilter& filter = SelfOf<NativeMeshFilter>(this);
    PPtr<NativeMesh> reference;
    // Only the ID is written into the reference; the mesh itself is not resolved here.
    reference.SetInstanceID(InstanceIDOf(value));
    filter.SetSharedMesh(reference);
}

// Mesh.

Mesh* Mesh::New()
{
    // Two steps: the script object is allocated first, then Internal_Create gives it a native
    // mesh. Between them the wrapper has nothing behind it, so it must not be handed out before
    // the second step.
    Mesh* mesh = Trellis::New<Mesh>();
    mesh->Internal_Create();
    return mesh;
}

void Mesh::Internal_Create()
{
    // The cast relies on Produce being asked for ClassID::Mesh.
    NativeMesh* mesh = static_cast<NativeMesh*>(::Object::Produce(ClassID::Mesh));
    mesh->Reset();
    // The order matters here: the mesh is reset to its defaults before the wrapper can reach it,
    // and it is already bound when it awakes as an object created from code.
    BindScriptingWrapperToObject(this, mesh);
    mesh->AwakeAfterLoad(kAwakeCreatedFromCode);
}

void Mesh::Clear(bool keepVertexLayout)
{
    SelfOf<NativeMesh>(this).Clear(keepVertexLayout);
}

// Keeps the vertex layout.
void Mesh::Clear()
{
    Clear(true);
}

Trellis::ScriptArrayOf<Vector3>* Mesh::vertices()
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    // The mask 1u selects the vertex position channel. The lambda ignores the count it is given,
    // because the array was already sized from the same mesh's vertex count.
    return static_cast<Trellis::ScriptArrayOf<Vector3>*>(
        MeshVectors(mesh, "vertices", 1u, [&](Vector3f* out, uint32_t) { mesh.GetVertices(out); }));
}

void Mesh::set_vertices(Trellis::ScriptArrayOf<Vector3>* value)
{
    // The lambda captures nothing and gets the resolved mesh as an argument, so it runs only after
    // the checks in StoreMeshInput.
    StoreMeshInput<Vector3f>(this, value, "vertices",
                             [](NativeMesh& mesh, const Vector3f* data, uint32_t count) { mesh.SetVertices(data, count); });
}

// An empty array (and the error) when the mesh is not readable.
Trellis::ScriptArrayOf<Vector3>* Mesh::normals()
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    return static_cast<Trellis::ScriptArrayOf<Vector3>*>(
        MeshVectors(mesh, "normals", kMaskNormal, [&](Vector3f* out, uint32_t) { mesh.GetNormals(out); }));
}

void Mesh::set_normals(Trellis::ScriptArrayOf<Vector3>* value)
{
    StoreMeshInput<Vector3f>(this, value, "normals",
                             [](NativeMesh& mesh, const Vector3f* data, uint32_t count) { mesh.SetNormals(data, count); });
}

void Mesh::set_tangents(Trellis::ScriptArrayOf<Vector4>* value)
{
    StoreMeshInput<Vector4f>(this, value, "tangents",
                             [](NativeMesh& mesh, const Vector4f* data, uint32_t count) { mesh.SetTangents(data, count); });
}

void Mesh::set_uv(Trellis::ScriptArrayOf<Vector2>* value)
{
    // Channel 0 is the first texture-coordinate set; set_uv2 writes channel 1 through the same
    // native call.
    StoreMeshInput<Vector2f>(this, value, "uv", [](NativeMesh& mesh, const Vector2f* data, uint32_t count) { mesh.SetUV(0, data, count); });
}

// The second texture-coordinate set.
void Mesh::set_uv2(Trellis::ScriptArrayOf<Vector2>* value)
{
    StoreMeshInput<Vector2f>(this, value, "uv2",
                             [](NativeMesh& mesh, const Vector2f* data, uint32_t count) { mesh.SetUV(1, data, count); });
}

void Mesh::set_colors(Trellis::ScriptArrayOf<Color>* value)
{
    StoreMeshInput<ColorRGBAf>(this, value, "colors",
                               [](NativeMesh& mesh, const ColorRGBAf* data, uint32_t count) { mesh.SetColors(data, count); });
}

void Mesh::set_colors32(Trellis::ScriptArrayOf<Color32>* value)
{
    // Reports under the name "colors" like the float version, so the message does not tell which
    // of the two setters was used.
    StoreMeshInput<ColorRGBA32>(this, value, "colors",
                                [](NativeMesh& mesh, const ColorRGBA32* data, uint32_t count) { mesh.SetColors32(data, count); });
}

void Mesh::RecalculateBounds()
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    // Refused with a report on an unreadable mesh, whose bounds then stay as they were.
    if (MeshReadableFor(mesh, "RecalculateBounds()"))
        mesh.RecalculateBounds();
}

void Mesh::RecalculateNormals()
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    if (MeshReadableFor(mesh, "RecalculateNormals()"))
        mesh.RecalculateNormals();
}

// Leaves exactly one submesh.
void Mesh::set_triangles(Trellis::ScriptArrayOf<int32_t>* value)
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    int count = 0;
    // Script indices are signed 32-bit values viewed in place as unsigned ones; the width is the
    // same, so no conversion pass is needed.
    const uint32_t* data = MeshInput<uint32_t>(mesh, value, "triangles", count);
    // A null pointer can also mean an empty array, so the mesh is asked directly. Returning here
    // keeps the submeshes of an unreadable mesh untouched.
    if (!mesh.GetIsReadable())
        return;
    // The count is set before the indices so that submesh 0 exists. An empty array still leaves
    // one submesh, with no indices.
    mesh.SetSubMeshCount(1);
    mesh.SetTriangles(data, uint32_t(count), 0);
}

void Mesh::SetTriangles(Trellis::ScriptArrayOf<int32_t>* triangles, int32_t submesh)
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    // Unlike set_triangles, this writes one submesh and does not set the submesh count, so the
    // other submeshes stay.
    if (!MeshReadableFor(mesh, "SetTriangles()"))
        return;
    // Reached only for a readable mesh; an unreadable one has already been reported, whatever the
    // array was.
    if (triangles == nullptr)
        RaiseNullArgument();
    const int count = ScriptingArraySize(triangles);
    // An empty array hands over null with count 0, since it has no first element to point at.
    mesh.SetTriangles(count > 0 ? &ScriptingArrayElement<uint32_t>(triangles, 0) : nullptr, uint32_t(count), uint32_t(submesh));
}

Bounds Mesh::bounds()
{
    // Works without the readable check that the vertex getters make, so bounds can be had from any
    // live mesh.
    const AABB& box = SelfOf<NativeMesh>(this).GetBounds();
    Bounds bounds;
    bounds.m_Center = Detail::AsNative<Vector3>(box.m_Center);
    bounds.m_Extents = Detail::AsNative<Vector3>(box.m_Extent);
    return bounds;
}

void Mesh::set_bounds(const Bounds& value)
{
    // Center and extents are passed on as given; neither is recomputed from the vertices.
    // RecalculateBounds is the call that does that.
    SelfOf<NativeMesh>(this).SetBounds(AABB(Detail::AsNative<Vector3f>(value.m_Center), Detail::AsNative<Vector3f>(value.m_Extents)));
}

int32_t Mesh::vertexCount()
{
    return int32_t(SelfOf<NativeMesh>(this).GetVertexCount());
}

// A negative count is reported and ignored.
void Mesh::set_subMeshCount(int32_t value)
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    // Tested before the cast below, where -1 would turn into 4294967295 submeshes.
    if (value < 0)
    {
        RenderingBindings::ReportRenderingError("subMeshCount can't be set to negative value");
        return;
    }
    mesh.SetSubMeshCount(uint32_t(value));
}

void Mesh::MarkDynamic()
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    // An unreadable mesh is skipped without a report, unlike the recalculation calls above.
    if (mesh.GetIsReadable())
        mesh.MarkDynamic();
}

// Sprite and SpriteRenderer.

Texture2D* Sprite::texture()
{
    // Takes the texture from the sprite's render data, where ID 0 means there is none.
    const int32_t id = SelfOf<NativeSprite>(this).GetRenderData().texture.GetInstanceID();
    return id != 0 ? static_cast<Texture2D*>(ScriptingWrapperForLoadedID(id)) : nullptr;
}

// A tightly packed sprite has no rectangle: the engine exception.
Rect Sprite::textureRect()
{
    const SpriteRenderData& data = SelfOf<NativeSprite>(this).GetRenderData();
    // The stored rectangle has meaning only when this check passes, so it has to come before the
    // read below.
    if (!data.IsTextureRectValid())
        RaiseVelkoException("Sprite is not rectangle-packed. TextureRect is invalid.");
    return Detail::AsNative<Rect>(data.textureRect);
}

// The sprite by instance ID, unresolved (0 for null).
void SpriteRenderer::set_sprite(Sprite* value)
{
    NativeSpriteRenderer& renderer = SelfOf<NativeSpriteRenderer>(this);
    // Wrapped in a reference by ID as in MeshFilter::set_sharedMesh, so a null sprite clears the
    // renderer's sprite.
    PPtr<NativeSprite> reference;
    reference.SetInstanceID(InstanceIDOf(value));
    renderer.SetSprite(reference);
}

namespace
{
template <class T> using RendererReg = Trellis::ClassRegistrationOf<T>;

const RendererReg<Mesh> s_MeshClass(kEngineImageName, "VelkoEngine", "Mesh",
                                    [](auto& c)
                                    {
                                        // The parent must be the script class's real base, since
                                        // inherited members are found through it. The template
                                        // keyword is required because c has a deduced type.
                                        c.template Parent<Object>();
                                        AddScriptApiMethods<Mesh>(c);
                                    });

const RendererReg<MeshFilter> s_MeshFilterClass(kEngineImageName, "VelkoEngine", "MeshFilter",
                                                [](auto& c)
                                                {
                                                    c.template Parent<Component>();
                                                    AddScriptApiMethods<MeshFilter>(c);
                                                });

const RendererReg<Renderer> s_RendererClass(kEngineImageName, "VelkoEngine", "Renderer",
                                            [](auto& c)
                                            {
                                                c.template Parent<Component>();
                                                AddScriptApiMethods<Renderer>(c);
                                            });

// Names only its parent, so scripts reach the Renderer members through inheritance.
const RendererReg<MeshRenderer> s_MeshRendererClass(kEngineImageName, "VelkoEngine", "MeshRenderer",
                                                    [](auto& c) { c.template Parent<Renderer>(); });

const RendererReg<Sprite> s_SpriteClass(kEngineImageName, "VelkoEngine", "Sprite",
                                        [](auto& c)
                                        {
                                            c.template Parent<Object>();
                                            AddScriptApiMethods<Sprite>(c);
                                        });

const RendererReg<SpriteRenderer> s_SpriteRendererClass(kEngineImageName, "VelkoEngine", "SpriteRenderer",
                                                        [](auto& c)
                                                        {
                                                            // Renderer is the parent here, not Component, so
                                                            // sprite renderers share enabled, materials and
                                                            // sorting with the other renderers.
                                                            c.template Parent<Renderer>();
                                                            AddScriptApiMethods<SpriteRenderer>(c);
                                                        });
} // namespace

// Most members have two rows under one script name: CallAs gives the internal call with its plain
// signature, Method the member function. A rename has to change both rows. set_sharedMaterial has
// only a Method row.
static const ScriptApiRows<Renderer> s_RendererRows{
    ScriptApiRow::CallAs<&Renderer::enabled, BoolOfSelf>("get_enabled"),
    ScriptApiRow::Method<&Renderer::enabled>("get_enabled"),
    ScriptApiRow::CallAs<&Renderer::set_enabled, SetBoolOfSelf>("set_enabled"),
    ScriptApiRow::Method<&Renderer::set_enabled>("set_enabled"),
    ScriptApiRow::CallAs<&Renderer::set_castShadows, SetBoolOfSelf>("set_castShadows"),
    ScriptApiRow::Method<&Renderer::set_castShadows>("set_castShadows"),
    ScriptApiRow::CallAs<&Renderer::set_receiveShadows, SetBoolOfSelf>("set_receiveShadows"),
    ScriptApiRow::Method<&Renderer::set_receiveShadows>("set_receiveShadows"),
    ScriptApiRow::CallAs<&Renderer::material, ObjectOfSelf>("get_material"),
    ScriptApiRow::Method<&Renderer::material>("get_material"),
    ScriptApiRow::CallAs<&Renderer::set_material, SetObjectOfSelf>("set_material"),
    ScriptApiRow::Method<&Renderer::set_material>("set_material"),
    ScriptApiRow::CallAs<&Renderer::sharedMaterial, ObjectOfSelf>("get_sharedMaterial"),
    ScriptApiRow::Method<&Renderer::sharedMaterial>("get_sharedMaterial"),
    ScriptApiRow::Method<&Renderer::set_sharedMaterial>("set_sharedMaterial"),
    ScriptApiRow::CallAs<&Renderer::set_materials, SetArrayOfSelf>("set_materials"),
    ScriptApiRow::Method<&Renderer::set_materials>("set_materials"),
    ScriptApiRow::CallAs<&Renderer::set_sharedMaterials, SetArrayOfSelf>("set_sharedMaterials"),
    ScriptApiRow::Method<&Renderer::set_sharedMaterials>("set_sharedMaterials"),
    ScriptApiRow::CallAs<&Renderer::bounds, Bounds (*)(ScriptingObjectPtr)>("get_bounds"),
    ScriptApiRow::Method<&Renderer::bounds>("get_bounds"),
    ScriptApiRow::CallAs<&Renderer::set_sortingLayerName, void (*)(ScriptingObjectPtr, ScriptingStringPtr)>("set_sortingLayerName"),
    ScriptApiRow::Method<&Renderer::set_sortingLayerName>("set_sortingLayerName"),
    ScriptApiRow::CallAs<&Renderer::sortingOrder, IntOfSelf>("get_sortingOrder"),
    ScriptApiRow::Method<&Renderer::sortingOrder>("get_sortingOrder"),
    ScriptApiRow::CallAs<&Renderer::set_sortingOrder, SetIntOfSelf>("set_sortingOrder"),
    ScriptApiRow::Method<&Renderer::set_sortingOrder>("set_sortingOrder"),
};

// The names keep the get_ and set_ prefixes of script properties, which the C++ getters leave out;
// sharedMesh() is therefore listed as get_sharedMesh.
static const ScriptApiRows<MeshFilter> s_MeshFilterRows{
    ScriptApiRow::CallAs<&MeshFilter::mesh, ObjectOfSelf>("get_mesh"),
    ScriptApiRow::Method<&MeshFilter::mesh>("get_mesh"),
    ScriptApiRow::CallAs<&MeshFilter::set_mesh, SetObjectOfSelf>("set_mesh"),
    ScriptApiRow::Method<&MeshFilter::set_mesh>("set_mesh"),
    ScriptApiRow::CallAs<&MeshFilter::sharedMesh, ObjectOfSelf>("get_sharedMesh"),
    ScriptApiRow::Method<&MeshFilter::sharedMesh>("get_sharedMesh"),
    ScriptApiRow::CallAs<&MeshFilter::set_sharedMesh, SetObjectOfSelf>("set_sharedMesh"),
    ScriptApiRow::Method<&MeshFilter::set_sharedMesh>("set_sharedMesh"),
};

// Clear is overloaded, so a static_cast picks the version for each row; only the bool version has
// an internal call. Bounds use INTERNAL_ names with GetterAs and SetterAs for the internal calls,
// while their Method rows keep the property names. Internal_Create has no Method row.
static const ScriptApiRows<Mesh> s_MeshRows{
    ScriptApiRow::CallAs<&Mesh::Internal_Create, OfSelf>("Internal_Create"),
    ScriptApiRow::CallAs<static_cast<void (Mesh::*)(bool)>(&Mesh::Clear), SetBoolOfSelf>("Clear"),
    ScriptApiRow::Method<static_cast<void (Mesh::*)(bool)>(&Mesh::Clear)>("Clear"),
    ScriptApiRow::Method<static_cast<void (Mesh::*)()>(&Mesh::Clear)>("Clear"),
    ScriptApiRow::CallAs<&Mesh::vertices, ArrayOfSelf>("get_vertices"),
    ScriptApiRow::Method<&Mesh::vertices>("get_vertices"),
    ScriptApiRow::CallAs<&Mesh::set_vertices, SetArrayOfSelf>("set_vertices"),
    ScriptApiRow::Method<&Mesh::set_vertices>("set_vertices"),
    ScriptApiRow::CallAs<&Mesh::normals, ArrayOfSelf>("get_normals"),
    ScriptApiRow::Method<&Mesh::normals>("get_normals"),
    ScriptApiRow::CallAs<&Mesh::set_normals, SetArrayOfSelf>("set_normals"),
    ScriptApiRow::Method<&Mesh::set_normals>("set_normals"),
    ScriptApiRow::CallAs<&Mesh::set_tangents, SetArrayOfSelf>("set_tangents"),
    ScriptApiRow::Method<&Mesh::set_tangents>("set_tangents"),
    ScriptApiRow::CallAs<&Mesh::set_uv, SetArrayOfSelf>("set_uv"),
    ScriptApiRow::Method<&Mesh::set_uv>("set_uv"),
    ScriptApiRow::CallAs<&Mesh::set_uv2, SetArrayOfSelf>("set_uv2"),
    ScriptApiRow::Method<&Mesh::set_uv2>("set_uv2"),
    ScriptApiRow::CallAs<&Mesh::set_colors, SetArrayOfSelf>("set_colors"),
    ScriptApiRow::Method<&Mesh::set_colors>("set_colors"),
    ScriptApiRow::CallAs<&Mesh::set_colors32, SetArrayOfSelf>("set_colors32"),
    ScriptApiRow::Method<&Mesh::set_colors32>("set_colors32"),
    ScriptApiRow::CallAs<&Mesh::RecalculateBounds, OfSelf>("RecalculateBounds"),
    ScriptApiRow::Method<&Mesh::RecalculateBounds>("RecalculateBounds"),
    ScriptApiRow::CallAs<&Mesh::RecalculateNormals, OfSelf>("RecalculateNormals"),
    ScriptApiRow::Method<&Mesh::RecalculateNormals>("RecalculateNormals"),
    ScriptApiRow::CallAs<&Mesh::set_triangles, SetArrayOfSelf>("set_triangles"),
    ScriptApiRow::Method<&Mesh::set_triangles>("set_triangles"),
    ScriptApiRow::CallAs<&Mesh::SetTriangles, void (*)(ScriptingObjectPtr, ScriptingArrayPtr, int32_t)>("SetTriangles"),
    ScriptApiRow::Method<&Mesh::SetTriangles>("SetTriangles"),
    ScriptApiRow::GetterAs<&Mesh::bounds, Bounds>("INTERNAL_get_bounds"),
    ScriptApiRow::Method<&Mesh::bounds>("get_bounds"),
    ScriptApiRow::SetterAs<&Mesh::set_bounds, Bounds>("INTERNAL_set_bounds"),
    ScriptApiRow::Method<&Mesh::set_bounds>("set_bounds"),
    ScriptApiRow::CallAs<&Mesh::vertexCount, IntOfSelf>("get_vertexCount"),
    ScriptApiRow::Method<&Mesh::vertexCount>("get_vertexCount"),
    ScriptApiRow::CallAs<&Mesh::set_subMeshCount, SetIntOfSelf>("set_subMeshCount"),
    ScriptApiRow::Method<&Mesh::set_subMeshCount>("set_subMeshCount"),
    ScriptApiRow::CallAs<&Mesh::MarkDynamic, OfSelf>("MarkDynamic"),
    ScriptApiRow::Method<&Mesh::MarkDynamic>("MarkDynamic"),
};

// The internal call for textureRect is declared with the native Rectf while the member returns the
// script's Rect, so the two must keep the same layout.
static const ScriptApiRows<Sprite> s_SpriteRows{
    ScriptApiRow::CallAs<&Sprite::texture, ObjectOfSelf>("get_texture"),
    ScriptApiRow::Method<&Sprite::texture>("get_texture"),
    ScriptApiRow::CallAs<&Sprite::textureRect, Rectf (*)(ScriptingObjectPtr)>("get_textureRect"),
    ScriptApiRow::Method<&Sprite::textureRect>("get_textureRect"),
};

// The two rows differ in name: the internal call is SetSprite_INTERNAL, the method set_sprite.
static const ScriptApiRows<SpriteRenderer> s_SpriteRendererRows{
    ScriptApiRow::CallAs<&SpriteRenderer::set_sprite, SetObjectOfSelf>("SetSprite_INTERNAL"),
    ScriptApiRow::Method<&SpriteRenderer::set_sprite>("set_sprite"),
};

} // namespace VelkoEngine

// In order of the managed class name, built at first use.
const InternalCallTable* GetRendererInternalCallTables(int& outCount)
{
    // A local static is initialised once, on the first call, and lives until the program ends, so
    // the returned pointer stays valid. MeshRenderer has no entry because it has no rows.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Mesh>("VelkoEngine.Mesh"),
        ScriptApiInternalCalls<VelkoEngine::MeshFilter>("VelkoEngine.MeshFilter"),
        ScriptApiInternalCalls<VelkoEngine::Renderer>("VelkoEngine.Renderer"),
        ScriptApiInternalCalls<VelkoEngine::Sprite>("VelkoEngine.Sprite"),
        ScriptApiInternalCalls<VelkoEngine::SpriteRenderer>("VelkoEngine.SpriteRenderer"),
    };
    // Counted from the array itself, so adding a class above needs no second change here.
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
