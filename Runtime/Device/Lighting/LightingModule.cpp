/*
 * Describes the lighting module to the engine: a constant record names it, lists the objects
 * module as what it needs, and points to the function that registers its five classes.
 */
#include "Runtime/Device/Lighting/LightingModule.h"

#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/LightProbeGroup.h"
#include "Runtime/Device/Lighting/LightProbes.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Lighting/Skybox.h"

namespace
{
// A class left out here does not get its callbacks registered by this module.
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
