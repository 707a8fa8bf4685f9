/*
 * Describes lighting to the engine as a module that needs the objects module and supplies a single
 * hook, which registers the callbacks of the light, probe, render settings and skybox classes; no
 * start or cleanup function is set.
 */
#include "Runtime/Lighting/LightingModule.h"

#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbeGroup.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Skybox.h"

namespace
{
void RegisterLightingClasses()
{
    RegisterClassCallbacks_Light();
    RegisterClassCallbacks_LightProbes();
    RegisterClassCallbacks_LightProbeGroup();
    RegisterClassCallbacks_RenderSettings();
    RegisterClassCallbacks_Skybox();
}
} // namespace

const EngineModule* const kLightingModuleNeeds[] = {&kObjectsModule};

const EngineModule kLightingModule = {
    .name = "Lighting",
    .needs = kLightingModuleNeeds,
    .registerClasses = &RegisterLightingClasses,
};
