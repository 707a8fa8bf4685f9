#include "Runtime/Meshes/MeshesModule.h"

#include "Runtime/Meshes/Mesh.h"

namespace
{
void RegisterMeshesClasses()
{
    RegisterClassCallbacks_Mesh();
}
} // namespace

const EngineModule kMeshesModule = {.name = "Meshes", .registerClasses = &RegisterMeshesClasses};
