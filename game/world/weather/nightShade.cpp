// A shade over the land, the props and the animals in front of the camera:
// as the sky darkens towards night, so does everything under it.
#include "game/GameScripts.h"
#include "game/world/weather/Sky.h"
#include "game/world/weather/SkyMaterials.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace nightShadeFile
{
using namespace WorldScripts;
using SkyScripts::MaterialAlpha;
using SkyScripts::SetMaterialAlpha;
using SkyScripts::ShowWhileVisible;
using SkyScripts::SkyMaterial;

struct nightShade : VelkoEngine::TrellisBehaviour
{
    float darkest = 0.6f;
    // Layers drawn after the shade (the clouds) that darken with the land.
    GameObjectArray* tinted = nullptr;

    void Update()
    {
        Ref<VelkoEngine::Material> sky = VelkoEngine::RenderSettings::skybox();
        if (!sky)
            return;
        // The hour the day cycle keeps in the slot (once a second); before it
        // has kept one, the sky's blend tells the morning's.
        const float hour = VelkoEngine::PlayerPrefs::GetFloat(Text(SlotKey("startTime", CurrentSlot())));
        const float dayFraction = hour != 0.0f ? hour / 24.0f : sky->GetFloat(Text("_Blend")) / 2.0f;
        const float alpha = NightShadeAlpha(dayFraction, darkest);
        if (alpha == MaterialAlpha(this))
        {
            // Clear by day from the start: the tint's alpha was never set.
            ShowWhileVisible(this, alpha);
            return;
        }
        SetMaterialAlpha(this, alpha);
        VelkoEngine::Material* own = SkyMaterial(this);
        if (own == nullptr || tinted == nullptr)
            return;
        const VelkoEngine::Color shade = own->color();
        const NightColour tint = NightTint({shade.r, shade.g, shade.b}, alpha);
        for (size_t i = 0; i < tinted->Length(); ++i)
        {
            Ref<GameObject> layer = tinted->Data()[i];
            VelkoEngine::Material* material = layer ? SkyMaterial(layer->transform()) : nullptr;
            if (material == nullptr)
                continue;
            VelkoEngine::Color colour = material->color();
            colour.r = tint.r;
            colour.g = tint.g;
            colour.b = tint.b;
            material->set_color(colour);
        }
    }
};

const GameScript<nightShade> s_NightShade("nightShade", [](auto& c) {
    c.Field("darkest", &nightShade::darkest);
    c.Field("tinted", &nightShade::tinted);
});
} // namespace nightShadeFile
