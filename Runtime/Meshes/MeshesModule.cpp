/*
 * Fills the engine's module record with a callback that registers the Mesh and MeshFilter classes.
 */
#include "Runtime/Meshes/MeshesModule.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"

namespace
{
void RegisterMeshesClasses()
{
    RegisterClassCallbacks_Mesh();
    RegisterClassCallbacks_MeshFilter();
}
} // namespace

const EngineModule kMeshesModule = {.name = "Meshes", .registerClasses = &RegisterMeshesClasses};
