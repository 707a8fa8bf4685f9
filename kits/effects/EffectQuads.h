#pragma once

#include "kits/effects/EffectSupport.h"

// The quads the effects draw in immediate mode: the frame's one-pixel border
// and the helper's planes.
namespace Effects
{
// One quad of the border and helper drawings: v = 1 at y1, v = 0 at y2.
void Quad(float x1, float x2, float y1, float y2, float z);
// The four one-pixel strips along the target's edges, in each of the material's passes.
void DrawBorderQuads(VelkoEngine::RenderTexture* dest, VelkoEngine::Material* material);
} // namespace Effects
