#include "Runtime/Input/InputModule.h"

#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/Input/InputManager.h"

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
