#pragma once

#include <cstddef>
#include <cstdint>

#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

// The flip-books' frames on the object's own renderer.
namespace FlipBookFrames
{
using FrameTextures = Trellis::ScriptArrayOf<VelkoEngine::Texture*>;

VelkoEngine::Renderer* FlipBookRenderer(VelkoEngine::Component* self);

// Shows frame `index` on the object's own material; silent without one.
void ShowFlipBookFrame(VelkoEngine::Component* self, FrameTextures* frames, int32_t index);

size_t FlipBookFrameCount(FrameTextures* frames);
} // namespace FlipBookFrames
