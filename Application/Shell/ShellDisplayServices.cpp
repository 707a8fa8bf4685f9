/*
 * Answers display and cursor requests through one table of function pointers. The display calls
 * that take a handle first turn it into a screen id and go no further when it names no screen, so
 * the getters then give zeros or nulls. The cursor wish is kept here, apart from SDL, so it can be
 * read back whether or not SDL's video is running.
 */
#include "Application/Shell/ShellDisplayServices.h"

#include <SDL.h>

#include <algorithm>

#include "Application/Shell/DisplayManager.h"
#include "Runtime/Objects/Input/DisplayServices.h"

namespace
{
bool s_CursorVisible = true;

// The screen a handle names, or -1 when there is none: a handle is never
// followed as a pointer, so a stale or made-up one finds nothing.
int ScreenForHandle(intptr_t display)
{
    DisplayManager* manager = DisplayManager::InstanceIfCreated();
    if (manager == nullptr || manager->GetDisplayCount() == 0)
        return -1;
    if (display == 0)
        return manager->GetMainDisplay().GetScreen().id;
    // The range is tested before the subtraction and the narrowing to int, so a large handle
    // cannot wrap round to a real screen: handle 3 gives screen 2, a negative one gives -1.
    if (display < 1 || display > intptr_t(INT32_MAX))
        return -1;
    const int screenId = int(display - 1);
    return manager->IsDisplayAvailable(screenId) ? screenId : -1;
}

void GetExtents(intptr_t display, int& width, int& height)
{
    width = height = 0;
    const int screen = ScreenForHandle(display);
    if (screen >= 0)
        DisplayGetSystemExtents(screen, width, height);
}

void GetRenderingBuffers(intptr_t display, void*& color, void*& depth)
{
    color = depth = nullptr;
    const int screen = ScreenForHandle(display);
    if (screen >= 0)
        DisplayGetRenderingBuffers(screen, &color, &depth);
}

void SetRenderingResolution(intptr_t display, int width, int height)
{
    const int screen = ScreenForHandle(display);
    if (screen >= 0)
        DisplaySetRenderingResolution(screen, width, height);
}

void SetCursorVisible(bool visible)
{
    s_CursorVisible = visible;
    // SDL is told only while its video part is up; otherwise the wish is just recorded.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

int GetDisplayCount()
{
    DisplayManager* manager = DisplayManager::InstanceIfCreated();
    // The main screen exists before the manager lists it.
    return manager != nullptr ? std::max(1, manager->GetDisplayCount()) : 1;
}

const DisplayServices kShellDisplayServices = {&GetExtents, &GetRenderingBuffers, &SetRenderingResolution, &SetCursorVisible, &GetDisplayCount};
} // namespace

void InstallShellDisplayServices()
{
    SetDisplayServices(&kShellDisplayServices);
}

intptr_t DisplayHandleForScreen(int screenId)
{
    return intptr_t(screenId) + 1;
}

bool IsShellCursorVisible()
{
    return s_CursorVisible;
}
