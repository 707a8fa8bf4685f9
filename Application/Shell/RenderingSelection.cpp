/*
 * Picks the graphics API once and keeps the result, with the Metal device and the OpenGL ES
 * context, in s_State. SelectRenderingAPI tries its choices in order, through the platform's
 * createContext or through StartMetal, and stops at the first that starts. The getters only read
 * that state, and RenderingAPI ends the process if nothing was selected. ResetRenderingSelection
 * gives the device back and allows a new selection.
 */
#include "Application/Shell/RenderingSelection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Application/Shell/DisplayManager.h"
#include "Runtime/Device/Settings/BuildSettings.h"

namespace
{
ShellRenderingState s_State;
// Kept apart from s_State, so a reset leaves the installed framework available to the next
// selection.
const MetalFrameworkBundle* s_MetalBundle = nullptr;

// Programming errors of the shell end the process with their message.
void RenderingAssert(bool condition, const char* message)
{
    if (!condition)
    {
        std::fprintf(stderr, "%s\n", message);
        std::abort();
    }
}

bool StartMetal()
{
    const MetalFrameworkBundle* bundle = OpenMetalFrameworkBundle("/System/Library/Frameworks/Metal.framework");
    if (bundle == nullptr)
        return false;
    // A framework without a load function counts as loaded.
    if (bundle->load != nullptr && !bundle->load())
        return false;
    using CreateDevice = void* (*)();
    void* symbol = bundle->findSymbol != nullptr ? bundle->findSymbol("MTLCreateSystemDefaultDevice") : nullptr;
    void* device = symbol != nullptr ? reinterpret_cast<CreateDevice>(symbol)() : nullptr;
    if (device == nullptr)
    {
        // The load is undone here because s_State has not recorded the bundle, so a later reset
        // would not unload it.
        if (bundle->unload != nullptr)
            bundle->unload();
        return false;
    }
    // Kept loaded from here on: the device lives in it.
    s_State.metalBundle = bundle;
    s_State.metalDevice = device;
    return true;
}
} // namespace

void SetMetalFrameworkBundle(const MetalFrameworkBundle* bundle)
{
    s_MetalBundle = bundle;
}

const MetalFrameworkBundle* OpenMetalFrameworkBundle(const char* path)
{
    if (s_MetalBundle == nullptr || path == nullptr || s_MetalBundle->path == nullptr || std::strcmp(s_MetalBundle->path, path) != 0)
        return nullptr;
    return s_MetalBundle;
}

void SelectRenderingAPI(const RenderingPlatform& platform)
{
    RenderingAssert(!s_State.selectionMade, "[VelkoAppController selectRenderingApi] called twice");
    // Set before anything is tried, so a selection in which no choice started also counts as the
    // one call.
    s_State.selectionMade = true;
    int choices[3] = {BuildSettings::kAPIOpenGLES2, 0, 0};
    int count = 1;
    // A forced API replaces the default and the count stays 1, so there is no fallback if it fails
    // to start.
    if (platform.forcedAPI != 0)
        choices[0] = platform.forcedAPI;
    else if (const BuildSettings* settings = GetBuildSettingsPtr())
        count = settings->SelectRenderingAPIs(3, choices);
    for (int i = 0; i < count; ++i)
    {
        int started = 0;
        // The context's answer is stored, not the choice: if ES 3 is asked for and createContext
        // answers 2, the selected API becomes 2. An unmet condition leaves 0 and the loop moves
        // on.
        if (choices[i] == kApiOpenGLES2 && platform.createContext)
            started = platform.createContext(2);
        else if (choices[i] == kApiOpenGLES3 && platform.systemAtLeast70 && platform.createContext)
            started = platform.createContext(3);
        else if (choices[i] == kApiMetal && platform.systemAtLeast80 && StartMetal())
            started = kApiMetal;
        if (started != 0)
        {
            // Stored before the callback, so metalStarted can already call RenderingAPI.
            s_State.selectedAPI = started;
            if (started == kApiMetal && platform.metalStarted)
                platform.metalStarted();
            return;
        }
    }
}

int RenderingAPI()
{
    RenderingAssert(s_State.selectedAPI != 0, "[VelkoAppController renderingAPI] called before [VelkoAppController selectRenderingApi]");
    return s_State.selectedAPI;
}

void ResetRenderingSelection()
{
    // The device must go first, as the function that releases it belongs to the framework unloaded
    // next.
    if (s_State.metalDevice != nullptr && s_State.metalBundle != nullptr && s_State.metalBundle->releaseDevice != nullptr)
        s_State.metalBundle->releaseDevice(s_State.metalDevice);
    if (s_State.metalBundle != nullptr && s_State.metalBundle->unload != nullptr)
        s_State.metalBundle->unload();
    // This also drops the context pointer, without destroying the surface.
    s_State = ShellRenderingState();
}

int GetSelectedRenderingAPI()
{
    return s_State.selectedAPI;
}

const MetalFrameworkBundle* GetMetalBundle()
{
    return s_State.metalBundle;
}

void* GetMetalDevice()
{
    return s_State.metalDevice;
}

GLSurface* GetEAGLContext()
{
    return s_State.context;
}

void SetEAGLContext(GLSurface* context)
{
    s_State.context = context;
}
