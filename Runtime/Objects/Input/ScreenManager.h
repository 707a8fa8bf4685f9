#pragma once

#include <cstdint>
#include <vector>

class LowerResBlitTexture;

// The display as the engine sees it: size and full-screen state, the
// requested resolution, orientation and the orientations allowed, cursor
// state. The platform's screen manager derives from it and overrides what the
// device answers.
enum ScreenOrientation
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

struct Resolution
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
};

class ScreenManager
{
public:
    virtual ~ScreenManager() = default;

    virtual void RequestResolution(int width, int height, int fullscreen, int refreshRate);
    // Applies a pending request once; false when none is pending.
    virtual bool ApplyRequestedResolution();
    virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate);
    virtual std::vector<Resolution> GetResolutions() const { return {}; }
    virtual Resolution GetCurrentResolution() const { return GetDisplayResolution(); }
    virtual Resolution GetDisplayResolution() const { return Resolution{GetWidth(), GetHeight(), 0}; }
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}
    // Spare slots nothing reads or sets.
    virtual bool GetSpareFlagA() const { return true; }
    virtual void SetSpareFlagA(bool) {}
    virtual int GetScreenTimeout() const { return -1; }
    virtual void SetScreenTimeout(int) {}
    virtual bool GetSpareFlagB() const { return true; }
    virtual void SetSpareFlagB(bool) {}
    virtual bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    // Stores it, then has the platform re-apply cursor visibility.
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullscreen() const { return m_IsFullscreen; }
    virtual bool IsStereoscopic() const { return false; }
    virtual int GetSpareValue() const { return 0; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    // Rounds to whole pixels.
    virtual void SetSize(float width, float height);
    // Sets or clears the mask bits, then asks for the orientation again.
    virtual void EnableOrientation(uint32_t mask, bool enabled);

    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    bool IsOrientationEnabled(int orientation) const
    {
        return orientation >= 1 && orientation <= 4 && (m_AllowedOrientations & (1u << (orientation - 1))) != 0;
    }
    uint32_t GetAllowedOrientations() const { return m_AllowedOrientations; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    // The texture standing for the shell's rendering surface; made on first
    // use by GetLowerResBlitTexture (the object registry keeps it).
    LowerResBlitTexture* GetLowerResBlitTextureIfAny() const { return m_LowerResBlitTexture; }
    void SetLowerResBlitTexture(LowerResBlitTexture* texture) { m_LowerResBlitTexture = texture; }
    // The pending resolution request; -1 in each field where none is pending.
    Resolution GetRequestedResolution(int& fullscreen) const
    {
        fullscreen = m_RequestedFullscreen;
        return Resolution{m_RequestedWidth, m_RequestedHeight, m_RequestedRefreshRate};
    }

protected:
    // The platform re-evaluates the device orientation.
    virtual void ReevaluateOrientation() {}

    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullscreen = -1;
    int32_t m_RequestedRefreshRate = -1;
    bool m_AllowCursorLock = true;
    bool m_CursorInsideWindow = false;
    bool m_IsFullscreen = false;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    uint32_t m_AllowedOrientations = 0;
    int m_ScreenOrientation = kPortrait;
    int m_RequestedOrientation = kScreenOrientationUnknown;
    LowerResBlitTexture* m_LowerResBlitTexture = nullptr;
};
