/*
 * Holds a resolution request until it is applied, and keeps the size, orientation mask and cursor
 * flags. Setters that affect the device store their value first and then call a virtual method, so
 * an override sees the new state.
 */
#include "Runtime/Objects/Input/ScreenManager.h"

#include <cmath>

// Replaces all four pending fields, so a -1 here also drops a value from an earlier request that
// was not applied yet.
void ScreenManager::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyRequestedResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreen == -1 && m_RequestedRefreshRate == -1)
        return false;
    // Fields left at -1 take the present value: a request of 640 by -1 on a 960 by 480 screen
    // applies 640 by 480.
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullscreen = m_RequestedFullscreen != -1 ? m_RequestedFullscreen == 1 : IsFullscreen();
    const int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetDisplayResolution().refreshRate;
    SetResolutionImmediate(width, height, fullscreen, refreshRate);
    // Cleared whatever SetResolutionImmediate answered, so a refused request is not tried again.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    return true;
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetSize(float width, float height)
{
    m_Width = int32_t(uint32_t(std::floor(width + 0.5f)));
    m_Height = int32_t(uint32_t(std::floor(height + 0.5f)));
}

void ScreenManager::EnableOrientation(uint32_t mask, bool enabled)
{
    if (enabled)
        m_AllowedOrientations |= mask;
    else
        m_AllowedOrientations &= ~mask;
    ReevaluateOrientation();
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetLockCursor(false);
}
