/*
 * Reads and sets the transparency of a sky object's material and switches its renderer to match.
 * Each call looks up the renderer and material afresh, and a missing one is tolerated.
 */
#include "game/world/SkyMaterials.h"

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
    VelkoEngine::Renderer* renderer = SkyRenderer(self);
    if (!Object::op_Implicit(renderer))
        return nullptr;
    VelkoEngine::Material* material = renderer->material();
    return Object::op_Implicit(material) ? material : nullptr;
}

// A missing material reads as 0, the same as a fully transparent one.
float MaterialAlpha(VelkoEngine::Component* self)
{
    VelkoEngine::Material* material = SkyMaterial(self);
    return material != nullptr ? material->color().a : 0.0f;
}

void ShowWhileVisible(VelkoEngine::Component* self, float alpha)
{
    DrawOnlyWhileShown(SkyRenderer(self), alpha > 0.0f);
}

// Only the alpha changes; the colour's other parts are read back and kept. The renderer is
// switched even without a material: 0 hides it, 0.01 still draws.
void SetMaterialAlpha(VelkoEngine::Component* self, float alpha)
{
    if (VelkoEngine::Material* material = SkyMaterial(self))
    {
        VelkoEngine::Color colour = material->color();
        colour.a = alpha;
        material->set_color(colour);
    }
    ShowWhileVisible(self, alpha);
}
} // namespace SkyScripts
