#include "Application/Shell/ShellServices.h"

#include "Application/Shell/HardwareStats.h"
#include "Application/Shell/KeyboardDelegate.h"
#include "Application/Shell/LifeCycle.h"
#include "Application/Shell/MoviePlayback.h"
#include "Application/Shell/Notifications.h"
#include "Application/Shell/PendingAppEvents.h"
#include "Application/Shell/SdlBackend.h"
#include "Application/Shell/ShellApplication.h"
#include "Application/Shell/ShellDisplayServices.h"
#include "Platform/Media/CameraCapture.h"
#include "Platform/Services/AppEventsPlugin.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Files/ApplicationFolders.h"
#include "Core/Strings/PathUtilities.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/OnScreenKeyboard.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "Runtime/Device/Settings/SettingsServices.h"
#include "Runtime/Interface/imgui/GUIState.h"
#include "scripting-api/Application/ApplicationBindings.h"

namespace
{
template <class Call> void WithInput(Call call)
{
    if (InputManager* input = GetInputManagerPtr())
        call(*input);
}

// The scripts' device answers: the generation of this machine's model, and
// the local notifications the application received.
const DeviceServices kShellDeviceServices = {
    .generation = [] { return int32_t(GetDeviceGeneration()); },
    .localNotificationCount = &GetLocalNotificationCount,
    .copyLocalNotification = &CopyLocalNotification,
    .alertBody = [](void* notification, std::string& body) { return GetLocalNotificationAlertBody(notification, body); },
    .userInfo = [](void* notification) { return GetLocalNotificationUserInfo(notification); },
    .releaseNotification = &ReleaseLocalNotificationCopy,
};

// The cursor as the player settings and pauses set it: the default one
// (the settings' texture, by instance, and hot spot) and the current one.
struct ShellCursor
{
    int32_t texture = 0;
    float hotspotX = 0.0f;
    float hotspotY = 0.0f;
};
ShellCursor s_DefaultCursor;
ShellCursor s_CurrentCursor;

void SetDefaultCursor(Object& texture, float hotspotX, float hotspotY)
{
    s_DefaultCursor = ShellCursor{texture.GetInstanceID(), hotspotX, hotspotY};
    s_CurrentCursor = s_DefaultCursor;
}

void ResetCursorState()
{
    s_CurrentCursor = s_DefaultCursor;
}

void FrameRateChanged(int rate)
{
    if (ShellApplication* application = GetShellApplication())
        application->CallbackFramerateChange(rate);
}
} // namespace

namespace
{
// The GUI's modifier bits from the keys held now.
int HeldKeyModifiers()
{
    int modifiers = 0;
    WithInput(
        [&](InputManager& input)
        {
            if (input.GetKey(303) || input.GetKey(304))
                modifiers |= kModifierShift;
            if (input.GetKey(305) || input.GetKey(306))
                modifiers |= kModifierControl;
            if (input.GetKey(307) || input.GetKey(308))
                modifiers |= kModifierAlt;
            if (input.GetKey(309) || input.GetKey(310))
                modifiers |= kModifierCommand;
        });
    return modifiers;
}
} // namespace

void ShellSetKeyState(int keyCode, bool down)
{
    // A movie over the game takes the presses, and a press may cancel it;
    // releases still reach the game, which must not keep a key held.
    if (MPVideoContext* movie = GetCurrentMovieContext(); movie != nullptr && down)
    {
        if (movie->GetHolderView() != nullptr)
            movie->GetHolderView()->touchesEnded();
        return;
    }
    WithInput([&](InputManager& input) { input.SetKeyState(keyCode, down); });
    // The immediate-mode GUI gets the press as a key event; Tab and Return
    // carry their characters (typed text arrives on its own).
    uint16_t character = 0;
    if (keyCode == 9)
        character = 9;
    else if (keyCode == 13 || keyCode == 271)
        character = '\n';
    QueueGUIKeyEvent(down, keyCode, down ? character : 0, HeldKeyModifiers());
}

void ShellSetJoystickAxis(int joystick, int axis, float value)
{
    WithInput([&](InputManager& input) { input.SetJoystickAxis(joystick, axis, value); });
}

void ShellAppendInputString(const char* utf8)
{
    WithInput([&](InputManager& input) { input.AppendInputString(utf8); });
    QueueGUITextInput(utf8);
}

namespace
{
// A movie over the paused game, fitted to the view on black.
void ShellPlayMovie(const std::string& path, bool cancelOnInput)
{
    const std::string file = !path.empty() && path[0] == '/' ? path : AppendPathName(GetDataPath(), path);
    MPVideoContext::initAndPlay(file, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 0, 1, cancelOnInput);
}
} // namespace

namespace
{
// The application's lifecycle, told to the local services kit's subscribers.
LifeCycleListener MakeServicesLifeCycle()
{
    LifeCycleListener listener;
    listener.didBecomeActive = [] { Services::PostApplicationEvent("applicationDidBecomeActive"); };
    listener.willResignActive = [] { Services::PostApplicationEvent("applicationWillResignActive"); };
    listener.didEnterBackground = [] { Services::PostApplicationEvent("applicationDidEnterBackground"); };
    listener.willTerminate = [] { Services::PostApplicationEvent("applicationWillTerminate"); };
    return listener;
}
const LifeCycleListener s_ServicesLifeCycle = MakeServicesLifeCycle();
} // namespace

void InstallShellServices()
{
    static bool s_ServicesLifeCycleRegistered = false;
    if (!s_ServicesLifeCycleRegistered)
    {
        RegisterLifeCycleListener(&s_ServicesLifeCycle);
        s_ServicesLifeCycleRegistered = true;
    }
    PlayerShellHooks& hooks = GetPlayerShellHooks();
    hooks.DeliverPendingAppEvents.Fill(&DeliverPendingAppEvents);
    hooks.MarkApplicationPausePending.Fill(&MarkApplicationPausePending);
    hooks.FrameRateChanged.Fill(&FrameRateChanged);
    SetOnScreenKeyboardShell(&GetShellOnScreenKeyboard());
    InstallShellDisplayServices();
    InitNotificationTables();
    InstallHardwareStats();
    SetDeviceServices(&kShellDeviceServices);
    g_OpenURLHandler.Fill(&ShellOpenURL);
    g_CameraContentOrientation.Fill(&GetAppContentOrientation);
    g_CapturePermission.Fill(&QueryCapturePermission);
    g_PlayMovieHandler.Fill(&ShellPlayMovie);
    GetSettingsServices().setDefaultCursor.Fill(&SetDefaultCursor);
    GetPlayerStartupServices().ResetCursorState.Fill(&ResetCursorState);
}

int32_t GetShellCursorTexture(bool current)
{
    return current ? s_CurrentCursor.texture : s_DefaultCursor.texture;
}
