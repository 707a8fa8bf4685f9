#pragma once

#include "Core/Misc/EngineModule.h"

// Skinned mesh renderers: bones, blend shapes and the skinning of each frame.
extern const EngineModule kSkinnedMeshModule;
