#pragma once

#include <cstdint>

// The active colour space the shader values follow (1 linear, 0 gamma, -1
// before the player settings exist). Answers from the player settings unless
// a source is installed (tests install one).
int32_t GetShaderActiveColorSpace();
typedef int32_t (*ShaderColorSpaceSource)();
void SetShaderColorSpaceSource(ShaderColorSpaceSource source);

// The colour curves authored values go through in linear rendering.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
