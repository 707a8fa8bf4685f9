#pragma once

#include <functional>

class GLSurface;

// The graphics framework that provides the Metal device, when the platform
// has one: opened by its path, loaded, and asked for the system's default
// device by name. Nothing here provides it, so a build that prefers Metal
// falls back to its next choice.
struct MetalFrameworkBundle
{
    const char* path = "/System/Library/Frameworks/Metal.framework";
    bool (*load)() = nullptr;
    void (*unload)() = nullptr;
    // The entry point found by name in the loaded framework; null without one.
    void* (*findSymbol)(const char* name) = nullptr;
    // Gives back the device the entry point made, which the selection owns
    // until it is reset; null where nothing is given back.
    void (*releaseDevice)(void* device) = nullptr;
};
// Installs the framework that opens (null: none opens).
void SetMetalFrameworkBundle(const MetalFrameworkBundle* bundle);
const MetalFrameworkBundle* OpenMetalFrameworkBundle(const char* path);

// What the choice of a rendering API asks of the platform.
struct RenderingPlatform
{
    // The system is at least version 7.0 (OpenGL ES 3) and 8.0 (Metal).
    bool systemAtLeast70 = true;
    bool systemAtLeast80 = true;
    // Creates the OpenGL ES context of major version 2 or 3 and answers the
    // rendering API it gives (the version of a context made earlier, which
    // stays the process's one); 0 when none can be made.
    std::function<int(int esMajorVersion)> createContext;
    // Only this API is tried when set (the player's -renderer).
    int forcedAPI = 0;
    // Runs once Metal started (its device exists), before the selection returns.
    std::function<void()> metalStarted;
};

// The shell's rendering state, process-wide.
struct ShellRenderingState
{
    int selectedAPI = 0;
    // Set by the first selection, whether it selected anything or not.
    bool selectionMade = false;
    const MetalFrameworkBundle* metalBundle = nullptr;
    void* metalDevice = nullptr;
    GLSurface* context = nullptr;
};

// Up to three choices from the build settings' graphics APIs, in order; the
// first that the platform can start is selected (OpenGL ES 2 when the build
// names none, 0 when no choice starts). Asserts "[VelkoAppController
// selectRenderingApi] called twice" on any call after the first.
void SelectRenderingAPI(const RenderingPlatform& platform);
// The selected API; asserts "[VelkoAppController renderingAPI] called before
// [VelkoAppController selectRenderingApi]" when none was selected.
int RenderingAPI();
// Forgets the selection (the shell is torn down; tests start again): the
// Metal device goes back to its framework, which then unloads.
void ResetRenderingSelection();

int GetSelectedRenderingAPI();
const MetalFrameworkBundle* GetMetalBundle();
void* GetMetalDevice();
// The OpenGL ES context the selection created (its surface); null for none.
GLSurface* GetEAGLContext();
void SetEAGLContext(GLSurface* context);
