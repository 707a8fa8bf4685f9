/*
 * Registers the mesh classes and gives the device a function for releasing shared mesh data while
 * the module runs. The descriptor at the end names the objects module as its one need.
 */
#include "Runtime/Device/Meshes/MeshesModule.h"

#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"

namespace
{
void RegisterMeshesClasses()
{
    RegisterClassCallbacks_Mesh();
    RegisterClassCallbacks_MeshFilter();
}

// The device drops references of mesh data for its callers.
void StartMeshes()
{
    SetSharedMeshDataRelease([](SharedMeshData* data) { data->Release(); });
}

void CleanupMeshes()
{
    // Undoes StartMeshes, so the device no longer holds a function of this module after cleanup.
    SetSharedMeshDataRelease(nullptr);
}
} // namespace

const EngineModule* const kMeshesModuleNeeds[] = {&kObjectsModule};

const EngineModule kMeshesModule = {.name = "Meshes",
                                    .needs = kMeshesModuleNeeds,
                                    .registerClasses = &RegisterMeshesClasses,
                                    .start = &StartMeshes,
                                    .cleanup = &CleanupMeshes};
