/*
 * Describes the input module to the engine: the objects module it needs and the callback that
 * registers the InputManager class.
 */
#include "Runtime/Objects/Input/InputModule.h"

#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/Input/InputManager.h"

namespace
{
void RegisterInputClasses()
{
    RegisterClassCallbacks_InputManager();
}
} // namespace

const EngineModule* const kInputModuleNeeds[] = {&kObjectsModule};

const EngineModule kInputModule = {
    .name = "Input",
    .needs = kInputModuleNeeds,
    .registerClasses = &RegisterInputClasses,
};
