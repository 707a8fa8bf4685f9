#include "Runtime/Input/ScreenManagerIPhone.h"

#include <utility>

#include "Runtime/Core/Logging/LogAssert.h"

void ScreenManagerIPhone::FitRequestedSize(int orientation)
{
    if (m_RequestedWidth <= 0 || m_RequestedHeight <= 0)
        return;
    const bool portrait = orientation == kPortrait || orientation == kPortraitUpsideDown;
    const bool landscape = orientation == kLandscapeLeft || orientation == kLandscapeRight;
    if ((portrait && m_RequestedWidth > m_RequestedHeight) || (landscape && m_RequestedHeight > m_RequestedWidth))
        std::swap(m_RequestedWidth, m_RequestedHeight);
}

void ScreenManagerIPhone::RequestResolution(int width, int height, bool, int)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    FitRequestedSize(GetOrientationToApply());
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    m_RequestedOrientation = orientation;
    FitRequestedSize(GetOrientationToApply());
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    PrintConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

bool ScreenManagerIPhone::IsOrientationEnabled(int orientation) const
{
    return orientation >= 1 && orientation <= 4 && (m_EnabledOrientations & (1u << (orientation - 1))) != 0;
}

int ScreenManagerIPhone::UpdateSurface(int width, int height, int orientation)
{
    m_SystemWidth = width;
    m_SystemHeight = height;
    m_CurrentOrientation = orientation;
    if (orientation == 0)
        return 0;
    if ((orientation == kPortrait || orientation == kPortraitUpsideDown) && height < width)
        m_CurrentOrientation = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    if ((orientation == kLandscapeLeft || orientation == kLandscapeRight) && width < height)
        m_CurrentOrientation = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    FitRequestedSize(m_CurrentOrientation);
    if (m_RequestedOrientation != kAutoRotation)
        m_RequestedOrientation = m_CurrentOrientation;
    m_CurrentWidth = m_RequestedWidth > 0 ? m_RequestedWidth : width;
    m_CurrentHeight = m_RequestedHeight > 0 ? m_RequestedHeight : height;
    return m_CurrentOrientation;
}

void ScreenManagerIPhone::SetBackBufferSize(int width, int height)
{
    m_CurrentWidth = width;
    m_CurrentHeight = height;
}

void ScreenManagerIPhone::GetRequestedOrCurrentSize(int& width, int& height) const
{
    width = m_RequestedWidth > 0 ? m_RequestedWidth : m_CurrentWidth;
    height = m_RequestedHeight > 0 ? m_RequestedHeight : m_CurrentHeight;
}

ScreenManagerIPhone& GetScreenManager()
{
    static ScreenManagerIPhone s_Screen;
    return s_Screen;
}
