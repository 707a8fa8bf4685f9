/*
 * Links the engine and the shell in both directions. The engine reaches the shell through hooks
 * and service objects that InstallShellServices registers, and the shell passes keys, axes and
 * typed text to the input manager through the entry points here. Neither direction keeps a pointer
 * to its target: the input manager and the application are looked up at each call.
 */
#include "Classes/ShellServices.h"

#include "Classes/KeyboardDelegate.h"
#include "Classes/PendingAppEvents.h"
#include "Classes/ShellApplication.h"
#include "Classes/ShellDisplayServices.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Runtime/Player/PlayerPlugIns.h"
#include "scripting-api/Application/ApplicationBindings.h"

namespace
{
// Input that arrives while no manager exists is dropped, not queued for later.
template <class Call> void WithInput(Call call)
{
    if (InputManager* input = GetInputManagerPtr())
        call(*input);
}

// The scripts' device answers: the generation of this machine's model, and
// the received local notifications, of which none reach this platform.
const DeviceServices kShellDeviceServices = {
    .generation = [] { return int32_t(GetDeviceGeneration()); },
    .localNotificationCount = [] { return int32_t(0); },
    .copyLocalNotification = [](int32_t) -> void* { return nullptr; },
    .alertBody = [](void*) { return std::string(); },
    .releaseNotification = [](void*) {},
};

// Without an application the new rate is not passed on, so the hook can be installed before one
// exists.
void FrameRateChanged(int rate)
{
    if (ShellApplication* application = GetShellApplication())
        application->CallbackFramerateChange(rate);
}
} // namespace

void ShellSetKeyState(int keyCode, bool down)
{
    WithInput([&](InputManager& input) { input.SetKeyState(keyCode, down); });
}

void ShellSetJoystickAxis(int joystick, int axis, float value)
{
    WithInput([&](InputManager& input) { input.SetJoystickAxis(joystick, axis, value); });
}

void ShellAppendInputString(const char* utf8)
{
    WithInput([&](InputManager& input) { input.AppendInputString(utf8); });
}

void InstallShellServices()
{
    PlayerShellHooks& hooks = GetPlayerShellHooks();
    hooks.DeliverPendingAppEvents = &DeliverPendingAppEvents;
    hooks.MarkApplicationPausePending = &MarkApplicationPausePending;
    hooks.FrameRateChanged = &FrameRateChanged;
    SetOnScreenKeyboardShell(&GetShellOnScreenKeyboard());
    InstallShellDisplayServices();
    // The table goes over by address, which stays valid because it is a namespace-scope constant.
    SetDeviceServices(&kShellDeviceServices);
}
