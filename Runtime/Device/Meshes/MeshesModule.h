#pragma once

#include "Core/Misc/EngineModule.h"

// Meshes: the Mesh asset and the MeshFilter component.
extern const EngineModule kMeshesModule;
