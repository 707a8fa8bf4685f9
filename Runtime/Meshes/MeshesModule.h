#pragma once

#include "Runtime/Core/Misc/EngineModule.h"

// Meshes: the Mesh asset class.
extern const EngineModule kMeshesModule;
