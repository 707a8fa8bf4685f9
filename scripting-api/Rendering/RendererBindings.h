#pragma once

#include <cstdint>

#include "Runtime/Math/Rect.h"

#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The engine side of VelkoEngine.Renderer, VelkoEngine.MeshFilter and
// VelkoEngine.Mesh. `self` must be alive (else the null-reference error).
// Geometry calls on a mesh that is not readable report an error naming the
// mesh and change nothing (getters then answer an empty array).
namespace RendererBindings
{
struct ScriptBounds
{
    Vector3f center;
    Vector3f extents;
};

bool Renderer_get_enabled(ScriptingObjectPtr self);
void Renderer_set_enabled(ScriptingObjectPtr self, bool value);
void Renderer_set_castShadows(ScriptingObjectPtr self, bool value);
void Renderer_set_receiveShadows(ScriptingObjectPtr self, bool value);
// The renderer's own copy of its first material, made on first access (a
// renderer without slots gets one, with the default material's copy).
ScriptingObjectPtr Renderer_get_material(ScriptingObjectPtr self);
// Slot 0 takes the material's instance ID unresolved; a renderer with more
// slots keeps them.
void Renderer_set_material(ScriptingObjectPtr self, ScriptingObjectPtr material);
ScriptingObjectPtr Renderer_get_sharedMaterial(ScriptingObjectPtr self);
// A null array raises "material array is null".
void Renderer_set_materials(ScriptingObjectPtr self, ScriptingArrayPtr materials);
void Renderer_set_sharedMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials);
ScriptBounds Renderer_get_bounds(ScriptingObjectPtr self);
void Renderer_set_sortingLayerName(ScriptingObjectPtr self, ScriptingStringPtr name);
int32_t Renderer_get_sortingOrder(ScriptingObjectPtr self);
// Kept to 16 bits: 40000 reads back as -25536.
void Renderer_set_sortingOrder(ScriptingObjectPtr self, int32_t order);

ScriptingObjectPtr MeshFilter_get_mesh(ScriptingObjectPtr self);
void MeshFilter_set_mesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh);
ScriptingObjectPtr MeshFilter_get_sharedMesh(ScriptingObjectPtr self);
void MeshFilter_set_sharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh);

void Mesh_Internal_Create(ScriptingObjectPtr self);
void Mesh_Clear(ScriptingObjectPtr self, bool keepVertexLayout);
ScriptingArrayPtr Mesh_get_vertices(ScriptingObjectPtr self);
void Mesh_set_vertices(ScriptingObjectPtr self, ScriptingArrayPtr values);
void Mesh_set_normals(ScriptingObjectPtr self, ScriptingArrayPtr values);
// An empty array (and the error) when the mesh is not readable.
ScriptingArrayPtr Mesh_get_normals(ScriptingObjectPtr self);
void Mesh_set_tangents(ScriptingObjectPtr self, ScriptingArrayPtr values);
void Mesh_set_uv(ScriptingObjectPtr self, ScriptingArrayPtr values);
// The second texture-coordinate set.
void Mesh_set_uv2(ScriptingObjectPtr self, ScriptingArrayPtr values);
void Mesh_set_colors(ScriptingObjectPtr self, ScriptingArrayPtr values);
void Mesh_set_colors32(ScriptingObjectPtr self, ScriptingArrayPtr values);
void Mesh_RecalculateBounds(ScriptingObjectPtr self);
void Mesh_RecalculateNormals(ScriptingObjectPtr self);
// Leaves exactly one submesh.
void Mesh_set_triangles(ScriptingObjectPtr self, ScriptingArrayPtr indices);
void Mesh_SetTriangles(ScriptingObjectPtr self, ScriptingArrayPtr indices, int32_t submesh);
void Mesh_INTERNAL_get_bounds(ScriptingObjectPtr self, ScriptBounds& bounds);
void Mesh_INTERNAL_set_bounds(ScriptingObjectPtr self, const ScriptBounds& bounds);
int32_t Mesh_get_vertexCount(ScriptingObjectPtr self);
// A negative count is reported and ignored.
void Mesh_set_subMeshCount(ScriptingObjectPtr self, int32_t count);
void Mesh_MarkDynamic(ScriptingObjectPtr self);
ScriptingObjectPtr Sprite_get_texture(ScriptingObjectPtr self);
// A tightly packed sprite has no rectangle: the engine exception.
Rectf Sprite_get_textureRect(ScriptingObjectPtr self);
// The sprite by instance ID, unresolved (0 for null).
void SpriteRenderer_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite);
} // namespace RendererBindings

const InternalCallTable* GetRendererInternalCallTables(int& outCount);
