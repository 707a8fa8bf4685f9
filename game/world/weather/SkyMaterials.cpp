/*
 * Reads and writes the alpha of the material on a component's own renderer, and keeps that
 * renderer's drawing in step with it. Each helper looks the renderer up afresh, so nothing but the
 * engine type is kept between calls. A missing renderer or material reads as alpha 0.
 */
#include "game/world/weather/SkyMaterials.h"

#include "game/RendererSwitch.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace SkyScripts
{
using namespace WorldScripts;
VelkoEngine::Renderer* SkyRenderer(VelkoEngine::Component* self)
{
    static Trellis::ScriptSystemType* type = EngineType("Renderer");
    return EngineComponent<VelkoEngine::Renderer>(self, type);
}

VelkoEngine::Material* SkyMaterial(VelkoEngine::Component* self)
{
    Ref<VelkoEngine::Renderer> renderer = SkyRenderer(self);
    if (!renderer)
        return nullptr;
    Ref<VelkoEngine::Material> material = renderer->material();
    return material ? material.get() : nullptr;
}

float MaterialAlpha(VelkoEngine::Component* self)
{
    VelkoEngine::Material* material = SkyMaterial(self);
    return material != nullptr ? material->color().a : 0.0f;
}

void ShowWhileVisible(VelkoEngine::Component* self, float alpha)
{
    DrawOnlyWhileShown(SkyRenderer(self), alpha > 0.0f);
}

void SetMaterialAlpha(VelkoEngine::Component* self, float alpha)
{
    if (VelkoEngine::Material* material = SkyMaterial(self))
    {
        VelkoEngine::Color colour = material->color();
        colour.a = alpha;
        material->set_color(colour);
    }
    // Runs even when no material was found, so the renderer follows the requested alpha either
    // way.
    ShowWhileVisible(self, alpha);
}
} // namespace SkyScripts
