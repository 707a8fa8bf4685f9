#include "Runtime/Input/InputModule.h"

#include "Runtime/Input/InputManager.h"

namespace
{
void RegisterInputClasses()
{
    RegisterClassCallbacks_InputManager();
}
} // namespace

const EngineModule kInputModule = {
    .name = "Input",
    .registerClasses = &RegisterInputClasses,
};
