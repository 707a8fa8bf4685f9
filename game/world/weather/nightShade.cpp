// The night over the land, the props and the animals: as the sky darkens
// towards night, so does everything the play camera draws before the sky.
// The land's shaders multiply their colour by the shade while "NIGHT_SHADE"
// is on, reading it from the ambient light (its colour, and its alpha for
// how far from white), which nothing else in the play scene uses (the day's
// script leaves it alone there: its useAmbientLight is off): one multiply
// per land pixel in place of a second pass over the whole frame.
#include "game/GameScripts.h"
#include "game/world/weather/Sky.h"
#include "game/world/weather/SkyMaterials.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace nightShadeFile
{
using namespace WorldScripts;
using SkyScripts::SkyMaterial;

const char kNightShadeKeyword[] = "NIGHT_SHADE";

struct nightShade : VelkoEngine::TrellisBehaviour
{
    float darkest = 0.6f;
    // The colour the land tends to as the shade deepens.
    Vector3 colour = {0.2f, 0.26f, 0.5f};
    // Layers drawn after the land (the clouds) that darken with it.
    GameObjectArray* tinted = nullptr;
    // The shade last given to the land; none by day, and none once disabled.
    float shown = 0.0f;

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
        if (alpha == shown)
            return;
        shown = alpha;
        VelkoEngine::RenderSettings::set_ambientLight(VelkoEngine::Color{colour.x, colour.y, colour.z, alpha});
        if (alpha > 0.0f)
            VelkoEngine::Shader::EnableKeyword(Text(kNightShadeKeyword));
        else
            VelkoEngine::Shader::DisableKeyword(Text(kNightShadeKeyword));
        if (tinted == nullptr)
            return;
        const NightColour tint = NightTint({colour.x, colour.y, colour.z}, alpha);
        for (size_t i = 0; i < tinted->Length(); ++i)
        {
            Ref<GameObject> layer = tinted->Data()[i];
            VelkoEngine::Material* material = layer ? SkyMaterial(layer->transform()) : nullptr;
            if (material == nullptr)
                continue;
            VelkoEngine::Color cloud = material->color();
            cloud.r = tint.r;
            cloud.g = tint.g;
            cloud.b = tint.b;
            material->set_color(cloud);
        }
    }

    // The keyword is global: the title and the other scenes draw their land
    // unshaded.
    void OnDisable()
    {
        VelkoEngine::Shader::DisableKeyword(Text(kNightShadeKeyword));
        shown = 0.0f;
    }
};

const GameScript<nightShade> s_NightShade("nightShade", [](auto& c) {
    c.Field("darkest", &nightShade::darkest);
    c.Field("colour", &nightShade::colour);
    c.Field("tinted", &nightShade::tinted);
});
} // namespace nightShadeFile
