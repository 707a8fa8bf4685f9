/*
 * Tells the script runtime which components the effects and water parts need beside them. Starting
 * the module runs DeclareEffectRequirements, which attaches a require-component attribute to each
 * listed class: the camera for image effects, WaterBase for water parts.
 */
#include "effects/EffectsModule.h"

#include "effects/ClassicEffects.h"
#include "effects/ImageEffectBase.h"
#include "effects/SSAOEffect.h"
#include "effects/Water.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/ScriptingAPIModule.h"

namespace Effects
{
void DeclareEffectRequirements()
{
    static bool s_EffectRequirementsDeclared = false;
    if (s_EffectRequirementsDeclared)
        return;
    // Set before the attributes are added, so a repeated start cannot attach them twice. The flag
    // has no lock.
    s_EffectRequirementsDeclared = true;
    Trellis::ScriptClass* camera = Trellis::ClassOf<VelkoEngine::Camera>();
    for (Trellis::ScriptClass* effect : {Trellis::ClassOf<ImageEffectBase>(), Trellis::ClassOf<GlowEffect>(), Trellis::ClassOf<NoiseEffect>(),
                                         Trellis::ClassOf<SSAOEffect>()})
        VelkoEngine::AddClassAttribute(effect, VelkoEngine::NewRequireComponent(camera));
    Trellis::ScriptClass* waterBase = Trellis::ClassOf<WaterBase>();
    for (Trellis::ScriptClass* part : {Trellis::ClassOf<PlanarReflection>(), Trellis::ClassOf<SpecularLighting>(), Trellis::ClassOf<Displace>()})
        VelkoEngine::AddClassAttribute(part, VelkoEngine::NewRequireComponent(waterBase));
}
} // namespace Effects

// The scripting API is named as a need because the start function looks up its Camera class.
const EngineModule* const kEffectsModuleNeeds[] = {&kScriptingAPIModule};

const EngineModule kEffectsModule = {
    .name = "Effects",
    .needs = kEffectsModuleNeeds,
    .start = &Effects::DeclareEffectRequirements,
};
