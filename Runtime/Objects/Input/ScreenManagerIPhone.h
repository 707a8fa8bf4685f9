#pragma once

#include "Runtime/Objects/Input/ScreenManager.h"

// The screen as the engine sees it: the game view's pixel size, the size the
// engine works with, the script's requested size and orientation, and the
// content orientation. The game view reports its size here; touches and the
// emulated mouse convert with the current size. Main thread only. The
// engine's screen record for this platform: the base keeps the pending
// request the player loop applies once a frame.
class ScreenManagerIPhone : public ScreenManager
{
public:
    // Until the player settings say otherwise every orientation is allowed.
    ScreenManagerIPhone() { m_AllowedOrientations = 0xF; }

    // --- Engine side ---
    // The requested size, fitted to the requested orientation (the current
    // one while auto-rotating). A size with a side <= 0 means none. Also
    // pending in the base until the loop applies it.
    void RequestResolution(int width, int height, int fullscreen, int refreshRate) override;
    // The shell re-creates the surface from the recorded request at its next
    // repaint, so applying has nothing left to do here.
    bool SetResolutionImmediate(int, int, bool, int) override { return true; }
    Resolution GetDisplayResolution() const override { return Resolution{GetWidth(), GetHeight(), GetRefreshRate()}; }
    int GetWidth() const override { return m_CurrentWidth; }
    int GetHeight() const override { return m_CurrentHeight; }
    // Always 60 Hz.
    int GetRefreshRate() const { return 60; }
    float GetDPI() const override { return m_DPI; }
    void SetDPI(float dpi) { m_DPI = dpi; }
    // 15 while the idle timer runs, -1 while it is off; only -1 turns it off.
    int GetScreenTimeout() const override { return m_IdleTimerEnabled ? 15 : -1; }
    void SetScreenTimeout(int timeout) override { m_IdleTimerEnabled = timeout != -1; }
    bool IsIdleTimerEnabled() const { return m_IdleTimerEnabled; }
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override { return m_CurrentOrientation; }
    int GetRequestedOrientation() const { return m_ShellRequestedOrientation; }
    // Refused: orientation changes go through the request.
    void SetScreenOrientation(int orientation) override;
    // Bit (orientation - 1) per orientation auto-rotation may reach.
    void SetEnabledOrientations(unsigned mask) { m_AllowedOrientations = mask; }

    // --- Shell side ---
    // The game view's pixel size and orientation; answers the orientation
    // corrected to the view's shape.
    int UpdateSurface(int width, int height, int orientation);
    // After the main surface was re-created.
    void SetBackBufferSize(int width, int height);
    bool IsAutorotating() const { return m_ShellRequestedOrientation == kAutoRotation; }
    int GetOrientationToApply() const { return IsAutorotating() ? m_CurrentOrientation : m_ShellRequestedOrientation; }
    void GetRequestedOrCurrentSize(int& width, int& height) const;
    int GetSystemWidth() const { return m_SystemWidth; }
    int GetSystemHeight() const { return m_SystemHeight; }
    int GetRequestedWidth() const { return m_ShellRequestedWidth; }
    int GetRequestedHeight() const { return m_ShellRequestedHeight; }

private:
    void FitRequestedSize(int orientation);

    int m_SystemWidth = 0;
    int m_SystemHeight = 0;
    int m_CurrentWidth = 0;
    int m_CurrentHeight = 0;
    // The shell's record of the request (the base's pending one is cleared
    // when applied; this one stays).
    int m_ShellRequestedWidth = -1;
    int m_ShellRequestedHeight = -1;
    int m_CurrentOrientation = 0;
    int m_ShellRequestedOrientation = 0;
    float m_DPI = 96.0f;
    bool m_IdleTimerEnabled = true;
};

// The platform's screen manager. InitScreenManager makes it the global one
// at engine start-up, ReleaseScreenManager deletes it; GetScreenManagerPtr
// is null outside that time. GetScreenManager makes one when there is none
// (programs and tests that start no engine).
void InitScreenManager();
void ReleaseScreenManager();
ScreenManagerIPhone* GetScreenManagerPtr();
ScreenManagerIPhone& GetScreenManager();
