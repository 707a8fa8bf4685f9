#pragma once

// The screen as the engine sees it: the game view's pixel size, the size the
// engine works with, the script's requested size and orientation, and the
// content orientation. The game view reports its size here; touches and the
// emulated mouse convert with the current size. Main thread only.
enum ScreenOrientation
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

class ScreenManagerIPhone
{
public:
    // --- Engine side ---
    // The requested size, fitted to the requested orientation (the current
    // one while auto-rotating). A size with a side <= 0 means none.
    void RequestResolution(int width, int height, bool fullScreen, int refreshRate);
    int GetWidth() const { return m_CurrentWidth; }
    int GetHeight() const { return m_CurrentHeight; }
    // Always 60 Hz.
    int GetRefreshRate() const { return 60; }
    float GetDPI() const { return m_DPI; }
    void SetDPI(float dpi) { m_DPI = dpi; }
    // 15 while the idle timer runs, -1 while it is off; only -1 turns it off.
    int GetSleepTimeout() const { return m_IdleTimerEnabled ? 15 : -1; }
    void SetSleepTimeout(int timeout) { m_IdleTimerEnabled = timeout != -1; }
    bool IsIdleTimerEnabled() const { return m_IdleTimerEnabled; }
    void RequestOrientation(int orientation);
    int GetScreenOrientation() const { return m_CurrentOrientation; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    // Refused: orientation changes go through the request.
    void SetScreenOrientation(int orientation);
    // Bit (orientation - 1) per orientation auto-rotation may reach.
    void SetEnabledOrientations(unsigned mask) { m_EnabledOrientations = mask; }
    bool IsOrientationEnabled(int orientation) const;

    // --- Shell side ---
    // The game view's pixel size and orientation; answers the orientation
    // corrected to the view's shape.
    int UpdateSurface(int width, int height, int orientation);
    // After the main surface was re-created.
    void SetBackBufferSize(int width, int height);
    bool IsAutorotating() const { return m_RequestedOrientation == kAutoRotation; }
    int GetOrientationToApply() const { return IsAutorotating() ? m_CurrentOrientation : m_RequestedOrientation; }
    void GetRequestedOrCurrentSize(int& width, int& height) const;
    int GetSystemWidth() const { return m_SystemWidth; }
    int GetSystemHeight() const { return m_SystemHeight; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }

private:
    void FitRequestedSize(int orientation);

    int m_SystemWidth = 0;
    int m_SystemHeight = 0;
    int m_CurrentWidth = 0;
    int m_CurrentHeight = 0;
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_CurrentOrientation = 0;
    int m_RequestedOrientation = 0;
    unsigned m_EnabledOrientations = 0xF;
    float m_DPI = 96.0f;
    bool m_IdleTimerEnabled = true;
};

ScreenManagerIPhone& GetScreenManager();
