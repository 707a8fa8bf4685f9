#include "Runtime/Lighting/LightingModule.h"

#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"

namespace
{
void RegisterLightingClasses()
{
    RegisterClassCallbacks_Light();
    RegisterClassCallbacks_RenderSettings();
}
} // namespace

const EngineModule kLightingModule = {
    .name = "Lighting",
    .registerClasses = &RegisterLightingClasses,
};
