#pragma once

#include "game/world/WorldScriptSupport.h"

namespace VelkoEngine
{
struct Material;
struct Renderer;
} // namespace VelkoEngine

// The sky layers' own renderer and material: the layers fade by the
// material's alpha, and a layer nobody sees draws nothing.
namespace SkyScripts
{
VelkoEngine::Renderer* SkyRenderer(VelkoEngine::Component* self);
// The renderer's own material; null without one.
VelkoEngine::Material* SkyMaterial(VelkoEngine::Component* self);
float MaterialAlpha(VelkoEngine::Component* self);
// A layer tinted fully transparent changes no pixel; its renderer is off
// while it is, so a hidden sky layer does not fill the screen for nothing.
void ShowWhileVisible(VelkoEngine::Component* self, float alpha);
void SetMaterialAlpha(VelkoEngine::Component* self, float alpha);
} // namespace SkyScripts
