/*
 * Reconciles the size and orientation the script asks for with what the game view reports, and
 * owns the global screen manager. Requests are recorded in shell fields that outlast the base's
 * pending request, and FitRequestedSize turns the recorded size to match the orientation.
 * UpdateSurface then settles the current orientation and size, which the getters hand to the
 * engine.
 */
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"

#include <utility>

#include "Core/Logging/LogAssert.h"

void ScreenManagerIPhone::FitRequestedSize(int orientation)
{
    if (m_ShellRequestedWidth <= 0 || m_ShellRequestedHeight <= 0)
        return;
    const bool portrait = orientation == kPortrait || orientation == kPortraitUpsideDown;
    const bool landscape = orientation == kLandscapeLeft || orientation == kLandscapeRight;
    // Swaps the sides only when they contradict the orientation: 960 by 640 in portrait becomes
    // 640 by 960. A square size or an unknown orientation changes nothing.
    if ((portrait && m_ShellRequestedWidth > m_ShellRequestedHeight) || (landscape && m_ShellRequestedHeight > m_ShellRequestedWidth))
        std::swap(m_ShellRequestedWidth, m_ShellRequestedHeight);
}

void ScreenManagerIPhone::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    m_ShellRequestedWidth = width;
    m_ShellRequestedHeight = height;
    FitRequestedSize(GetOrientationToApply());
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    m_ShellRequestedOrientation = orientation;
    // A size recorded earlier may have the wrong shape for the new orientation, so it is fitted
    // again.
    FitRequestedSize(GetOrientationToApply());
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    PrintConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}


int ScreenManagerIPhone::UpdateSurface(int width, int height, int orientation)
{
    m_SystemWidth = width;
    m_SystemHeight = height;
    m_CurrentOrientation = orientation;
    // With an unknown orientation only the system size and orientation are recorded; the engine's
    // current size stays as it was.
    if (orientation == 0)
        return 0;
    // The view's shape overrules the reported orientation: portrait with 1136 by 640 becomes
    // landscape left. Both tests read the parameter, so a corrected value is not corrected back.
    if ((orientation == kPortrait || orientation == kPortraitUpsideDown) && height < width)
        m_CurrentOrientation = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    if ((orientation == kLandscapeLeft || orientation == kLandscapeRight) && width < height)
        m_CurrentOrientation = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    FitRequestedSize(m_CurrentOrientation);
    // Auto-rotation has to survive here, or the first surface update would end it.
    if (m_ShellRequestedOrientation != kAutoRotation)
        m_ShellRequestedOrientation = m_CurrentOrientation;
    m_CurrentWidth = m_ShellRequestedWidth > 0 ? m_ShellRequestedWidth : width;
    m_CurrentHeight = m_ShellRequestedHeight > 0 ? m_ShellRequestedHeight : height;
    return m_CurrentOrientation;
}

void ScreenManagerIPhone::SetBackBufferSize(int width, int height)
{
    m_CurrentWidth = width;
    m_CurrentHeight = height;
}

void ScreenManagerIPhone::GetRequestedOrCurrentSize(int& width, int& height) const
{
    width = m_ShellRequestedWidth > 0 ? m_ShellRequestedWidth : m_CurrentWidth;
    height = m_ShellRequestedHeight > 0 ? m_ShellRequestedHeight : m_CurrentHeight;
}

namespace
{
ScreenManagerIPhone* s_ScreenManager = nullptr;
}

void InitScreenManager()
{
    if (s_ScreenManager == nullptr)
        s_ScreenManager = new ScreenManagerIPhone();
}

void ReleaseScreenManager()
{
    // The global is cleared before the delete, so GetScreenManagerPtr answers null during
    // destruction.
    ScreenManager* manager = s_ScreenManager;
    s_ScreenManager = nullptr;
    delete manager;
}

ScreenManagerIPhone* GetScreenManagerPtr()
{
    return s_ScreenManager;
}

ScreenManagerIPhone& GetScreenManager()
{
    InitScreenManager();
    return *s_ScreenManager;
}
