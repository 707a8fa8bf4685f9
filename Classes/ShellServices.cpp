#include "Classes/ShellServices.h"

#include "Classes/KeyboardDelegate.h"
#include "Classes/PendingAppEvents.h"
#include "Classes/ShellApplication.h"
#include "Classes/ShellDisplayServices.h"
#include "Runtime/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Input/GameControllers.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/OnScreenKeyboard.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"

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

// Auto-rotation may reach the orientations the player settings allow.
void SetupScreenOrientations()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return;
    const int allowed[4] = {PlayerSettings::kPortrait, PlayerSettings::kPortraitUpsideDown, PlayerSettings::kLandscapeLeft,
                            PlayerSettings::kLandscapeRight};
    unsigned mask = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (settings->GetAutorotationAllowed(allowed[i]))
            mask |= 1u << i;
    }
    GetScreenManager().SetEnabledOrientations(mask);
}

void StartSensors()
{
    // This platform reports no accelerometer.
    StartMotionSensors(0);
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
    PlayerLoopServices& loop = GetPlayerLoopServices();
    loop.ProcessInput = [] { WithInput([](InputManager& input) { input.ProcessInput(); }); };
    loop.ClearKeysDownUp = [] { WithInput([](InputManager& input) { input.ClearKeysDownUp(); }); };
    loop.ResetInputAxes = [] { WithInput([](InputManager& input) { input.ResetInputAxes(); }); };
    loop.GetInputGUIFlag = []
    {
        InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->IsInputConsumed();
    };
    loop.DeliverPendingAppEvents = &DeliverPendingAppEvents;
    loop.FrameRateChanged = &FrameRateChanged;

    PlayerStartupServices& startup = GetPlayerStartupServices();
    startup.SetQuitRequested = [](bool requested) { WithInput([&](InputManager& input) { input.SetQuitRequested(requested); }); };
    startup.IsQuitRequested = []
    {
        InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->IsQuitRequested();
    };
    // The device the shell's surface gave must reach the level the player asks.
    startup.CheckGpuRequirements = &GetGpuNotSupportedMessage;
    startup.InitTouches = &InitTouches;
    startup.CleanupInput = &CleanupInput;
    startup.MarkApplicationPausePending = &MarkApplicationPausePending;
    startup.StartMotionSensors = &StartSensors;
    startup.HideKeyboard = &ShellKeyboardHide;
    startup.SetupScreenOrientations = &SetupScreenOrientations;
    startup.SetRequestedScreenOrientation = [](int orientation) { GetScreenManager().RequestOrientation(orientation); };
    SetOnScreenKeyboardShell(&GetShellOnScreenKeyboard());
    InstallShellDisplayServices();
}
