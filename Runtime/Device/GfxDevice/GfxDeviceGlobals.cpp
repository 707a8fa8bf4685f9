/*
 * Tracks which graphics device is current, and creates, replaces and destroys it according to the
 * chosen shell API. Two pointers are kept: the current device, and a real one that may be set
 * separately behind it. The API and the threaded request must be set before InitializeGfxDevice,
 * which runs the init callbacks, makes the device and then completes the capability record.
 * CleanupGfxDevice deletes only the device made there and leaves one installed with SetGfxDevice
 * alone.
 */
#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/Threaded/GfxDeviceClient.h"

namespace
{
GfxDevice* s_Device = nullptr;
GfxDevice* s_RealDevice = nullptr;
std::thread::id s_RenderThread;
// The device InitializeGfxDevice made, as opposed to one a caller installed.
GfxDevice* s_OwnedDevice = nullptr;
// Headless is the start value, so initialising without choosing an API yields the device without
// output rather than a failure.
int s_ShellRenderingAPI = kShellRenderingAPIHeadless;
int s_GfxThreadingMode = 0;
bool s_GfxThreadedRequested = false;

// A static inside a function is built on first use, so static initialisers of other sources can
// register callbacks before this one's globals are constructed.
std::vector<void (*)()>& InitCallbacks()
{
    static std::vector<void (*)()> s_Callbacks;
    return s_Callbacks;
}

// Shaders register from whichever thread builds their first program.
std::mutex s_DestroyCallbacksMutex;
std::vector<GfxDeviceDestroyCallback>& DestroyCallbacks()
{
    static std::vector<GfxDeviceDestroyCallback> s_Callbacks;
    return s_Callbacks;
}
} // namespace

// Dereferences without a check, so code that may run before initialisation or after cleanup must
// test IsGfxDevice first.
GfxDevice& GetGfxDevice()
{
    return *s_Device;
}

GfxDevice* GetGfxDevicePtr()
{
    return s_Device;
}

GfxDevice& GetGfxDeviceForObjectSetup()
{
    return *s_Device;
}

bool IsGfxDevice()
{
    return s_Device != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    s_Device = device;
}

// Falls back to the current device while no separate real one is set, so at least one of the two
// pointers must be non-null.
GfxDevice& GetRealGfxDevice()
{
    return s_RealDevice != nullptr ? *s_RealDevice : *s_Device;
}

void SetRealGfxDevice(GfxDevice* device)
{
    s_RealDevice = device;
    s_RenderThread = std::this_thread::get_id();
}

GfxDevice& GetRealGfxDeviceForTextures()
{
    return GetRealGfxDevice();
}

void SetRealGfxDeviceThreadOwnership()
{
    s_RenderThread = std::this_thread::get_id();
}

void DestroyRealGfxDevice()
{
    if (s_RealDevice == nullptr)
        return;
    VELKO_DELETE(s_RealDevice, kMemGfxDevice);
}

void SetGfxThreadingMode(int mode)
{
    s_GfxThreadingMode = mode;
}

int GetGfxThreadingMode()
{
    return s_GfxThreadingMode;
}

void SetGfxDeviceThreadedRequested(bool threaded)
{
    s_GfxThreadedRequested = threaded;
}

bool IsGfxDeviceThreadedRequested()
{
    return s_GfxThreadedRequested;
}

void SetShellRenderingAPI(int api)
{
    s_ShellRenderingAPI = api;
}

int GetShellRenderingAPI()
{
    return s_ShellRenderingAPI;
}

// Duplicates are kept: a callback added twice runs twice at each initialisation, unlike the
// destroy list, which takes a function once.
void AddGfxDeviceInitCallback(void (*callback)())
{
    if (callback != nullptr)
        InitCallbacks().push_back(callback);
}

void AddGfxDeviceDestroyCallback(GfxDeviceDestroyCallback callback)
{
    std::lock_guard<std::mutex> lock(s_DestroyCallbacksMutex);
    std::vector<GfxDeviceDestroyCallback>& callbacks = DestroyCallbacks();
    if (callback != nullptr && std::find(callbacks.begin(), callbacks.end(), callback) == callbacks.end())
        callbacks.push_back(callback);
}

void RemoveGfxDeviceDestroyCallback(GfxDeviceDestroyCallback callback)
{
    std::lock_guard<std::mutex> lock(s_DestroyCallbacksMutex);
    std::vector<GfxDeviceDestroyCallback>& callbacks = DestroyCallbacks();
    callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), callback), callbacks.end());
}

void RunGfxDeviceDestroyCallbacks(GfxDevice& device)
{
    // A copy: a callback may remove itself.
    std::vector<GfxDeviceDestroyCallback> callbacks;
    {
        std::lock_guard<std::mutex> lock(s_DestroyCallbacksMutex);
        callbacks = DestroyCallbacks();
    }
    // The lock is released by now, because RemoveGfxDeviceDestroyCallback takes the same
    // non-recursive mutex and would deadlock inside a callback. A callback removed after the copy
    // was made still runs this once.
    for (GfxDeviceDestroyCallback callback : callbacks)
        callback(device);
}

GfxDevice* CreateRealGfxDevice(int renderer)
{
    switch (renderer)
    {
    case kGfxRendererOpenGLES20:
        return CreateGfxDeviceGLES(kGLLevelES20);
    case kGfxRendererOpenGLES3x:
    // Both codes request the same level, so the requested level alone does not tell them apart.
    case kGfxRendererOpenGLCore:
        return CreateGfxDeviceGLES(kGLLevelESLatest);
    case kGfxRendererMetal:
        return CreateGfxDeviceMetal();
    default:
        return nullptr;
    }
}

bool InitializeGfxDevice()
{
    // Walks the live list, so a callback must not register another one: push_back could move the
    // storage under the loop.
    for (void (*callback)() : InitCallbacks())
        callback();
    GfxDevice* device = nullptr;
    // The threaded client only over a real device; the device without output
    // stays on the main thread.
    const uint32_t flags = s_GfxThreadedRequested ? uint32_t(kGfxClientThreaded) : uint32_t(kGfxClientRealDeviceOnly);
    switch (s_ShellRenderingAPI)
    {
    case kShellRenderingAPIOpenGLES2:
        device = CreateClientGfxDevice(kGfxRendererOpenGLES20, flags);
        break;
    case kShellRenderingAPIOpenGLES3:
        device = CreateClientGfxDevice(kGfxRendererOpenGLES3x, flags);
        break;
    case kShellRenderingAPIMetal:
        device = CreateClientGfxDevice(kGfxRendererMetal, flags);
        break;
    case kShellRenderingAPIHeadless:
        // No GPU surface: the device without output keeps the player running.
        device = VELKO_NEW(GfxDeviceNull, kMemGfxDevice)();
        break;
    default:
        // CreateRealGfxDevice has no case for the null renderer, so an unknown API leaves the
        // device null and the function returns false.
        device = CreateRealGfxDevice(kGfxRendererNull);
        break;
    }
    // Deletes the device of an earlier call, once its successor has been made. A device installed
    // by a caller is only replaced as the current one.
    if (s_OwnedDevice != nullptr)
        VELKO_DELETE(s_OwnedDevice, kMemGfxDevice);
    s_OwnedDevice = device;
    s_Device = device;
    // Has to follow device creation, which fills in the fields this decision reads.
    gGraphicsCaps.DeriveRenderPathSupport();
    CreateNativeTextureRegistry();
    return device != nullptr;
}

void CleanupGfxDevice()
{
    // Cleared before the deletion, so IsGfxDevice is already false while the owned device is torn
    // down.
    if (s_Device == s_OwnedDevice)
        s_Device = nullptr;
    if (s_OwnedDevice != nullptr)
        VELKO_DELETE(s_OwnedDevice, kMemGfxDevice);
    s_OwnedDevice = nullptr;
    s_GfxThreadingMode = 0;
}
