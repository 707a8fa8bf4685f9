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
typedef ::Renderer NativeRenderer;
typedef ::Mesh NativeMesh;
typedef ::MeshFilter NativeMeshFilter;
typedef ::Sprite NativeSprite;
typedef ::SpriteRenderer NativeSpriteRenderer;

void StoreMaterials(NativeRenderer& renderer, ScriptingArrayPtr materials)
{
    if (materials == nullptr)
        RaiseNullReferenceException("material array is null");
    const int count = ScriptingArraySize(materials);
    renderer.SetMaterialCount(count);
    for (int i = 0; i < count; ++i)
    {
        ::Velko::Material* material = LiveObjectOf<::Velko::Material>(ScriptingArrayGetObject(materials, i));
        renderer.SetMaterialInstanceID(material != nullptr ? material->GetInstanceID() : 0, i);
    }
}

// The array's elements when the mesh is readable; else the error, naming the mesh.
template <class T> const T* MeshInput(NativeMesh& mesh, ScriptingArrayPtr values, const char* what, int& count)
{
    count = 0;
    if (!mesh.GetIsReadable())
    {
        RenderingBindings::ReportRenderingError(
            ("Not allowed to access " + std::string(what) + " on mesh '" + mesh.GetName() + "'").c_str());
        return nullptr;
    }
    if (values == nullptr)
        RaiseNullArgument();
    count = ScriptingArraySize(values);
    return count > 0 ? &ScriptingArrayElement<T>(values, 0) : nullptr;
}

// A setter of one vertex channel: the array stored when the mesh is readable.
template <class T, class Store> void StoreMeshInput(Mesh* self, ScriptingArrayPtr values, const char* what, Store store)
{
    NativeMesh& mesh = SelfOf<NativeMesh>(self);
    int count = 0;
    const T* data = MeshInput<T>(mesh, values, what, count);
    if (mesh.GetIsReadable())
        store(mesh, data, uint32_t(count));
}

bool MeshReadableFor(NativeMesh& mesh, const char* call)
{
    if (mesh.GetIsReadable())
        return true;
    RenderingBindings::ReportRenderingError(("Not allowed to call " + std::string(call) + " on mesh '" + mesh.GetName() + "'").c_str());
    return false;
}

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
    const uint32_t count = readable && (mesh.GetChannelMask() & channelMask) != 0 ? mesh.GetVertexCount() : 0;
    ScriptingArrayPtr array = ScriptingArrayNew(Vector3Class(), int(sizeof(Vector3f)), intptr_t(count));
    if (count > 0)
        fill(&ScriptingArrayElement<Vector3f>(array, 0), count);
    return array;
}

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

VELKO_API_GET_CALL_AS(Renderer, bool, enabled, BoolOfSelf)
{
    return SelfOf<NativeRenderer>(this).GetEnabled();
}

VELKO_API_SET_CALL_AS(Renderer, bool, enabled, SetBoolOfSelf)
{
    SelfOf<NativeRenderer>(this).SetEnabled(value);
}

VELKO_API_SET_CALL_AS(Renderer, bool, castShadows, SetBoolOfSelf)
{
    SelfOf<NativeRenderer>(this).SetCastShadows(value ? kShadowCastingOn : kShadowCastingOff);
}

VELKO_API_SET_CALL_AS(Renderer, bool, receiveShadows, SetBoolOfSelf)
{
    SelfOf<NativeRenderer>(this).SetReceiveShadows(value);
}

// The renderer's own copy of its first material, made on first access (a
// renderer without slots gets one, with the default material's copy).
VELKO_API_GET_CALL_AS(Renderer, Ref<Material>, material, ObjectOfSelf)
{
    return static_cast<Material*>(RenderingBindings::WrapperOf(SelfOf<NativeRenderer>(this).GetMaterialInstance(0, false)));
}

// Slot 0 takes the material's instance ID unresolved; a renderer with more
// slots keeps them.
VELKO_API_SET_CALL_AS(Renderer, Material*, material, SetObjectOfSelf)
{
    NativeRenderer& renderer = SelfOf<NativeRenderer>(this);
    if (renderer.GetMaterialCount() <= 1)
        renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(InstanceIDOf(value), 0);
}

VELKO_API_GET_CALL_AS(Renderer, Material*, sharedMaterial, ObjectOfSelf)
{
    NativeRenderer& renderer = SelfOf<NativeRenderer>(this);
    if (renderer.GetMaterialCount() == 0)
        return nullptr;
    const int32_t id = renderer.GetMaterialInstanceID(0);
    return id != 0 ? static_cast<Material*>(ScriptingWrapperForLoadedID(id)) : nullptr;
}

// The script side sets the shared material through the same call.
VELKO_API_SET(Renderer, Material*, sharedMaterial)
{
    set_material(value);
}

// A null array raises "material array is null".
VELKO_API_SET_CALL_AS(Renderer, Trellis::ScriptArrayOf<Material*>*, materials, SetArrayOfSelf)
{
    StoreMaterials(SelfOf<NativeRenderer>(this), value);
}

VELKO_API_SET_CALL_AS(Renderer, Trellis::ScriptArrayOf<Material*>*, sharedMaterials, SetArrayOfSelf)
{
    StoreMaterials(SelfOf<NativeRenderer>(this), value);
}

VELKO_API_GET_CALL_AS(Renderer, Bounds, bounds, Bounds (*)(ScriptingObjectPtr))
{
    const AABB& box = SelfOf<NativeRenderer>(this).GetWorldAABB();
    Bounds bounds;
    bounds.m_Center = Detail::AsNative<Vector3>(box.m_Center);
    bounds.m_Extents = Detail::AsNative<Vector3>(box.m_Extent);
    return bounds;
}

VELKO_API_SET_CALL_AS(Renderer, Trellis::ScriptString*, sortingLayerName, void (*)(ScriptingObjectPtr, ScriptingStringPtr))
{
    NativeRenderer& renderer = SelfOf<NativeRenderer>(this);
    renderer.SetSortingLayerName(value != nullptr ? ScriptingStringToUTF8(value) : std::string());
}

VELKO_API_GET_CALL_AS(Renderer, int32_t, sortingOrder, IntOfSelf)
{
    return SelfOf<NativeRenderer>(this).GetSortingOrder();
}

// Kept to 16 bits: 40000 reads back as -25536.
VELKO_API_SET_CALL_AS(Renderer, int32_t, sortingOrder, SetIntOfSelf)
{
    SelfOf<NativeRenderer>(this).SetSortingOrder(int16_t(value));
}

// MeshFilter.

VELKO_API_GET_CALL_AS(MeshFilter, Mesh*, mesh, ObjectOfSelf)
{
    return static_cast<Mesh*>(ScriptingWrapperFor(SelfOf<NativeMeshFilter>(this).GetInstantiatedMesh()));
}

VELKO_API_SET_CALL_AS(MeshFilter, Mesh*, mesh, SetObjectOfSelf)
{
    SelfOf<NativeMeshFilter>(this).SetInstantiatedMesh(LiveObjectOf<NativeMesh>(value));
}

VELKO_API_GET_CALL_AS(MeshFilter, Mesh*, sharedMesh, ObjectOfSelf)
{
    const int32_t id = SelfOf<NativeMeshFilter>(this).GetSharedMesh().GetInstanceID();
    return id != 0 ? static_cast<Mesh*>(ScriptingWrapperForLoadedID(id)) : nullptr;
}

VELKO_API_SET_CALL_AS(MeshFilter, Mesh*, sharedMesh, SetObjectOfSelf)
{
    NativeMeshFilter& filter = SelfOf<NativeMeshFilter>(this);
    PPtr<NativeMesh> reference;
    reference.SetInstanceID(InstanceIDOf(value));
    filter.SetSharedMesh(reference);
}

// Mesh.

Mesh* Mesh::New()
{
    Mesh* mesh = Trellis::New<Mesh>();
    mesh->Internal_Create();
    return mesh;
}

VELKO_API_CALL_AS(Mesh, "Internal_Create", &Mesh::Internal_Create, OfSelf)
void Mesh::Internal_Create()
{
    NativeMesh* mesh = static_cast<NativeMesh*>(::Object::Produce(ClassID::Mesh));
    mesh->Reset();
    BindScriptingWrapperToObject(this, mesh);
    mesh->AwakeAfterLoad(kAwakeCreatedFromCode);
}

VELKO_API_OVERLOAD_AS(Mesh, void, Clear, (bool keepVertexLayout), "Clear", "Clear", SetBoolOfSelf)
{
    SelfOf<NativeMesh>(this).Clear(keepVertexLayout);
}

// Keeps the vertex layout.
VELKO_API_OVERLOAD(Mesh, void, Clear, (), "Clear")
{
    Clear(true);
}

VELKO_API_GET_CALL_AS(Mesh, Trellis::ScriptArrayOf<Vector3>*, vertices, ArrayOfSelf)
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    return static_cast<Trellis::ScriptArrayOf<Vector3>*>(
        MeshVectors(mesh, "vertices", 1u, [&](Vector3f* out, uint32_t) { mesh.GetVertices(out); }));
}

VELKO_API_SET_CALL_AS(Mesh, Trellis::ScriptArrayOf<Vector3>*, vertices, SetArrayOfSelf)
{
    StoreMeshInput<Vector3f>(this, value, "vertices",
                             [](NativeMesh& mesh, const Vector3f* data, uint32_t count) { mesh.SetVertices(data, count); });
}

// An empty array (and the error) when the mesh is not readable.
VELKO_API_GET_CALL_AS(Mesh, Trellis::ScriptArrayOf<Vector3>*, normals, ArrayOfSelf)
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    return static_cast<Trellis::ScriptArrayOf<Vector3>*>(
        MeshVectors(mesh, "normals", kMaskNormal, [&](Vector3f* out, uint32_t) { mesh.GetNormals(out); }));
}

VELKO_API_SET_CALL_AS(Mesh, Trellis::ScriptArrayOf<Vector3>*, normals, SetArrayOfSelf)
{
    StoreMeshInput<Vector3f>(this, value, "normals",
                             [](NativeMesh& mesh, const Vector3f* data, uint32_t count) { mesh.SetNormals(data, count); });
}

VELKO_API_SET_CALL_AS(Mesh, Trellis::ScriptArrayOf<Vector4>*, tangents, SetArrayOfSelf)
{
    StoreMeshInput<Vector4f>(this, value, "tangents",
                             [](NativeMesh& mesh, const Vector4f* data, uint32_t count) { mesh.SetTangents(data, count); });
}

VELKO_API_SET_CALL_AS(Mesh, Trellis::ScriptArrayOf<Vector2>*, uv, SetArrayOfSelf)
{
    StoreMeshInput<Vector2f>(this, value, "uv", [](NativeMesh& mesh, const Vector2f* data, uint32_t count) { mesh.SetUV(0, data, count); });
}

// The second texture-coordinate set.
VELKO_API_SET_CALL_AS(Mesh, Trellis::ScriptArrayOf<Vector2>*, uv2, SetArrayOfSelf)
{
    StoreMeshInput<Vector2f>(this, value, "uv2",
                             [](NativeMesh& mesh, const Vector2f* data, uint32_t count) { mesh.SetUV(1, data, count); });
}

VELKO_API_SET_CALL_AS(Mesh, Trellis::ScriptArrayOf<Color>*, colors, SetArrayOfSelf)
{
    StoreMeshInput<ColorRGBAf>(this, value, "colors",
                               [](NativeMesh& mesh, const ColorRGBAf* data, uint32_t count) { mesh.SetColors(data, count); });
}

VELKO_API_SET_CALL_AS(Mesh, Trellis::ScriptArrayOf<Color32>*, colors32, SetArrayOfSelf)
{
    StoreMeshInput<ColorRGBA32>(this, value, "colors",
                                [](NativeMesh& mesh, const ColorRGBA32* data, uint32_t count) { mesh.SetColors32(data, count); });
}

VELKO_API_AS(Mesh, void, RecalculateBounds, (), OfSelf)
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    if (MeshReadableFor(mesh, "RecalculateBounds()"))
        mesh.RecalculateBounds();
}

VELKO_API_AS(Mesh, void, RecalculateNormals, (), OfSelf)
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    if (MeshReadableFor(mesh, "RecalculateNormals()"))
        mesh.RecalculateNormals();
}

// Leaves exactly one submesh.
VELKO_API_SET_CALL_AS(Mesh, Trellis::ScriptArrayOf<int32_t>*, triangles, SetArrayOfSelf)
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    int count = 0;
    const uint32_t* data = MeshInput<uint32_t>(mesh, value, "triangles", count);
    if (!mesh.GetIsReadable())
        return;
    mesh.SetSubMeshCount(1);
    mesh.SetTriangles(data, uint32_t(count), 0);
}

VELKO_API_AS(Mesh, void, SetTriangles, (Trellis::ScriptArrayOf<int32_t> * triangles, int32_t submesh),
             void (*)(ScriptingObjectPtr, ScriptingArrayPtr, int32_t))
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    if (!MeshReadableFor(mesh, "SetTriangles()"))
        return;
    if (triangles == nullptr)
        RaiseNullArgument();
    const int count = ScriptingArraySize(triangles);
    mesh.SetTriangles(count > 0 ? &ScriptingArrayElement<uint32_t>(triangles, 0) : nullptr, uint32_t(count), uint32_t(submesh));
}

VELKO_API_GET_AS(Mesh, Bounds, bounds, Bounds)
{
    const AABB& box = SelfOf<NativeMesh>(this).GetBounds();
    Bounds bounds;
    bounds.m_Center = Detail::AsNative<Vector3>(box.m_Center);
    bounds.m_Extents = Detail::AsNative<Vector3>(box.m_Extent);
    return bounds;
}

VELKO_API_SET_AS(Mesh, const Bounds&, bounds, Bounds)
{
    SelfOf<NativeMesh>(this).SetBounds(AABB(Detail::AsNative<Vector3f>(value.m_Center), Detail::AsNative<Vector3f>(value.m_Extents)));
}

VELKO_API_GET_CALL_AS(Mesh, int32_t, vertexCount, IntOfSelf)
{
    return int32_t(SelfOf<NativeMesh>(this).GetVertexCount());
}

// A negative count is reported and ignored.
VELKO_API_SET_CALL_AS(Mesh, int32_t, subMeshCount, SetIntOfSelf)
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    if (value < 0)
    {
        RenderingBindings::ReportRenderingError("subMeshCount can't be set to negative value");
        return;
    }
    mesh.SetSubMeshCount(uint32_t(value));
}

VELKO_API_AS(Mesh, void, MarkDynamic, (), OfSelf)
{
    NativeMesh& mesh = SelfOf<NativeMesh>(this);
    if (mesh.GetIsReadable())
        mesh.MarkDynamic();
}

// Sprite and SpriteRenderer.

VELKO_API_GET_CALL_AS(Sprite, Texture2D*, texture, ObjectOfSelf)
{
    const int32_t id = SelfOf<NativeSprite>(this).GetRenderData().texture.GetInstanceID();
    return id != 0 ? static_cast<Texture2D*>(ScriptingWrapperForLoadedID(id)) : nullptr;
}

// A tightly packed sprite has no rectangle: the engine exception.
VELKO_API_GET_CALL_AS(Sprite, Rect, textureRect, Rectf (*)(ScriptingObjectPtr))
{
    const SpriteRenderData& data = SelfOf<NativeSprite>(this).GetRenderData();
    if (!data.IsTextureRectValid())
        RaiseVelkoException("Sprite is not rectangle-packed. TextureRect is invalid.");
    return Detail::AsNative<Rect>(data.textureRect);
}

// The sprite by instance ID, unresolved (0 for null).
VELKO_API_CALL_AS(SpriteRenderer, "SetSprite_INTERNAL", &SpriteRenderer::set_sprite, SetObjectOfSelf)
VELKO_API_SET(SpriteRenderer, Sprite*, sprite)
{
    NativeSpriteRenderer& renderer = SelfOf<NativeSpriteRenderer>(this);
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
                                                            c.template Parent<Renderer>();
                                                            AddScriptApiMethods<SpriteRenderer>(c);
                                                        });
} // namespace
} // namespace VelkoEngine

// In order of the managed class name, built at first use.
const InternalCallTable* GetRendererInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Mesh>("VelkoEngine.Mesh"),
        ScriptApiInternalCalls<VelkoEngine::MeshFilter>("VelkoEngine.MeshFilter"),
        ScriptApiInternalCalls<VelkoEngine::Renderer>("VelkoEngine.Renderer"),
        ScriptApiInternalCalls<VelkoEngine::Sprite>("VelkoEngine.Sprite"),
        ScriptApiInternalCalls<VelkoEngine::SpriteRenderer>("VelkoEngine.SpriteRenderer"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
