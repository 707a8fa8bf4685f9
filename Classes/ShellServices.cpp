#include "Classes/ShellServices.h"

#include "Classes/KeyboardDelegate.h"
#include "Classes/PendingAppEvents.h"
#include "Classes/ShellApplication.h"
#include "Classes/ShellDisplayServices.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Player/PlayerPlugIns.h"

namespace
{
template <class Call> void WithInput(Call call)
{
    if (InputManager* input = GetInputManagerPtr())
        call(*input);
}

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
}
