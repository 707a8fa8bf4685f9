#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Application/Shell/ShellRunLoop.h"
#include "Core/Math/Vector3.h"

struct SDL_Window;

// A resizable window holding the game view: the mouse acts as one finger,
// touch devices give real fingers while multi-touch is on, keys and typed
// text reach the input manager, game controllers are read through SDL's
// controller API, and focus, minimise and close become the delegate's
// resign-active, become-active, background, foreground and terminate. An
// input script, when given, is replayed on top of the real input.
class SdlBackend : public ShellBackend
{
public:
    explicit SdlBackend(std::vector<InputScriptEvent> events = {});
    ~SdlBackend() override;

    // Before Open: the window's size in points (default 960 x 540).
    void SetWindowSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
    bool Open(std::string& error) override;
    void GetViewSize(float& width, float& height, float& scale) const override;
    void PumpEvents(ShellApplication& application, long frame, double time) override;
    bool QuitRequested() const override { return m_Quit; }
    // Until the graphics device draws into the window, each present clears
    // it, so the window shows its size and stays responsive.
    void Present() override;
    void Close() override;
    bool IsHeadless() const override { return false; }
    // An OpenGL ES 3 context drawing into the window through EGL on the
    // window's own X11 connection (X11 only). The window then shows only
    // what the device draws: nothing else renders into it.
    using ShellBackend::CreateGLSurface;
    GLSurface* CreateGLSurface(int esMajorVersion, std::string& error) override;

    // The window the graphics device makes its surface for; null before Open.
    SDL_Window* GetWindow() const { return m_Window; }
    // The window system's display and window handles for an EGL window
    // surface (X11: Display* and Window); false under another window system.
    bool GetNativeWindow(void*& outDisplay, unsigned long& outWindow) const;
    // Once the graphics device draws into the window, presents call its swap
    // instead of clearing the window.
    void SetSwapHandler(std::function<void()> swap) { m_Swap = std::move(swap); }

    static constexpr int kDefaultWidth = 960;
    static constexpr int kDefaultHeight = 540;

private:
    SDL_Window* m_Window = nullptr;
    int m_Width = kDefaultWidth;
    int m_Height = kDefaultHeight;
    std::vector<InputScriptEvent> m_Events;
    size_t m_Next = 0;
    std::unique_ptr<TouchTracker> m_Touches;
    bool m_Quit = false;
    bool m_MouseDown = false;
    bool m_Minimised = false;
    std::function<void()> m_Swap;
    bool m_SdlStarted = false;
    GLSurface* m_GLSurface = nullptr;
};

// Application.OpenURL: in a window, an http, https or mailto URL goes to the
// desktop's opener (`opener`, looked up in PATH: "xdg-open"), as one
// argument and never through a shell; any other URL, or one with control
// characters, is refused with a warning. Without a window the URL is only
// logged. True when the opener was started.
bool OpenURLOnDesktop(const std::string& url, bool inWindow, const char* opener);
// The same with the desktop's opener, in a window when SDL's video runs.
void ShellOpenURL(const std::string& url);

// The engine key code of an SDL key (SDL_Keycode); 0 for keys the engine
// does not name.
int KeyCodeFromSdlKey(int sdlKey);
// Whether a display server is reachable (X11 or Wayland).
bool IsWindowSystemAvailable();

// An accelerometer reading of SDL's sensor API as the engine keeps it: in g,
// re-oriented to the content orientation.
Vector3f AccelerationFromSdl(const float data[3], int contentOrientation);
// The accelerometer handler: the reading, re-oriented to the game view's
// content orientation, becomes the frame's next acceleration sample.
void OnAccelerometerData(const float data[3], double timestamp);
