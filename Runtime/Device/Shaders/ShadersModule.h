#pragma once

#include "Core/Misc/EngineModule.h"

// Shader and material assets.
extern const EngineModule kShadersModule;

class Shader;
// A shader of the built-in resource file by resource name ("Internal-Clear.shader"),
// null without one; the module installs it as the shaders' built-in loader.
Shader* LoadBuiltinShaderResource(const char* resourceName);
