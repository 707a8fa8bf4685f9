// The camera's settings: the image effects and the volume the options
// chose, applied now and whenever a scene with that camera starts.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/Options.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Audio/Audio.h"

namespace settingsManagerFile {
using namespace MenuScripts;

// The image effects are scripts of the kits' assembly.
constexpr const char* kEffectsAssemblyName = "KitScripts.dll";

// The effects of the camera's object this build has, by class name; null
// for those it has not.
VelkoEngine::Behaviour* EffectOf(VelkoEngine::Component* self, const char* className)
{
    // The class is looked up by name at run time, so an effect missing from the assembly gives
    // null here instead of a failed build. The early return keeps a null class from reaching
    // GetSystemType.
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kEffectsAssemblyName), "", className);
    if (klass == nullptr)
        return nullptr;
    auto* effect = static_cast<VelkoEngine::Behaviour*>(self->GetComponent(Trellis::GetSystemType(klass)));
    return Alive(effect) ? effect : nullptr;
}

// Start finds the effects, then applies the volume and the effects from the preferences. Both
// update methods can run again later without a new lookup, since the pointers stay in the fields.
struct settingsManager : VelkoEngine::TrellisBehaviour
{
    // A null here or in the five fields below means that the effect was not found; updateEffects
    // passes over it.
    VelkoEngine::Behaviour* dofEffect = nullptr;
    VelkoEngine::Behaviour* bloomEffect = nullptr;
    VelkoEngine::Behaviour* shaftEffect = nullptr;
    VelkoEngine::Behaviour* contrastEffect = nullptr;
    VelkoEngine::Behaviour* vignetteEffect = nullptr;
    VelkoEngine::Behaviour* grainEffect = nullptr;
    float volumeSet = 0.0f;

    void Start()
    {
        // The lookups come first because updateEffects works from these fields and would skip
        // effects not yet found.
        dofEffect = EffectOf(this, "DepthOfFieldScatter");
        bloomEffect = EffectOf(this, "FastBloom");
        shaftEffect = EffectOf(this, "SunShafts");
        contrastEffect = EffectOf(this, "ContrastStretchEffect");
        vignetteEffect = EffectOf(this, "ScreenOverlay");
        grainEffect = EffectOf(this, "NoiseAndGrain");
        volumeSet = PlayerPrefs::GetFloat(Text("volumeSet"));
        updateVolume(volumeSet);
        updateEffects();
    }

    // Applies the value it is handed; it neither reads the preference nor stores the value in
    // volumeSet, which keeps what Start read.
    void updateVolume(float x) { VelkoEngine::AudioListener::set_volume(MasterVolume(x)); }

    void updateEffects()
    {
        // The distance depends on the shadow setting and the current quality level together, so a
        // change of either takes another call to show.
        VelkoEngine::QualitySettings::set_shadowDistance(
            ShadowDistance(PlayerPrefs::GetInt(Text("shadowSet")), VelkoEngine::QualitySettings::GetQualityLevel()));
        const struct
        {
            VelkoEngine::Behaviour* effect;
            const char* key;
        } effects[] = {{dofEffect, "dofSet"},          {bloomEffect, "bloomSet"},       {shaftEffect, "sunshaftSet"},
                       {contrastEffect, "contrastSet"}, {vignetteEffect, "vignetteSet"}, {grainEffect, "grainSet"}};
        // The stored values are inverted: 0 switches an effect on and any other value switches it
        // off, so dofSet at 1 disables dofEffect.
        for (const auto& e : effects)
            if (Alive(e.effect))
                e.effect->set_enabled(PlayerPrefs::GetInt(Text(e.key)) == 0);
    }
};

const GameScript<settingsManager> s_SettingsManager("settingsManager", [](auto& c) {
    c.Field("dofEffect", &settingsManager::dofEffect);
    c.Field("bloomEffect", &settingsManager::bloomEffect);
    c.Field("shaftEffect", &settingsManager::shaftEffect);
    c.Field("contrastEffect", &settingsManager::contrastEffect);
    c.Field("vignetteEffect", &settingsManager::vignetteEffect);
    c.Field("grainEffect", &settingsManager::grainEffect);
    c.Field("volumeSet", &settingsManager::volumeSet);
    c.template Method<&settingsManager::updateVolume>("updateVolume");
    c.template Method<&settingsManager::updateEffects>("updateEffects");
});
} // namespace settingsManagerFile
