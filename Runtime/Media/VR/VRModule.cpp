#include "Runtime/Media/VR/VRModule.h"

#include <string>

#include "Runtime/Device/Settings/GfxDeviceResetCallbacks.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Media/VR/VRDevice.h"

namespace
{
void VRGraphicsStarted()
{
    if (IVRDevice* device = GetIVRDevice())
        device->OnGraphicsStarted();
}

void VRGraphicsShutdown()
{
    if (IVRDevice* device = GetIVRDevice())
        device->OnGraphicsShutdown();
}

void VRSceneLoaded(const std::string&, ObjectLoadQueue&, int loadMode)
{
    IVRDevice* device = GetIVRDevice();
    if (device == nullptr)
        return;
    if (loadMode == 2 || loadMode == 4)
        device->SceneLoadHookA();
    else if (loadMode == 3)
        device->SceneLoadHookB();
}

void InstallVRFrameSteps()
{
    GetGfxDeviceResetCallbacks().beforeReset.Register(&VRGraphicsShutdown);
    GetGfxDeviceResetCallbacks().afterReset.Register(&VRGraphicsStarted);
    GlobalCallbackLists& lists = GetGlobalCallbackLists();
    lists.gfxDeviceInitialized.Register(&CreateVRDevice);
    lists.engineGraphicsInitialized.Register(&VRGraphicsStarted);
    lists.playerCleanup.Register(&VRGraphicsShutdown);
    lists.sceneAwake.Register(&VRSceneLoaded);
}

void CleanupVR()
{
    DestroyVRDevice();
    GetGfxDeviceResetCallbacks().beforeReset.Unregister(&VRGraphicsShutdown);
    GetGfxDeviceResetCallbacks().afterReset.Unregister(&VRGraphicsStarted);
    GlobalCallbackLists& lists = GetGlobalCallbackLists();
    lists.gfxDeviceInitialized.Unregister(&CreateVRDevice);
    lists.engineGraphicsInitialized.Unregister(&VRGraphicsStarted);
    lists.playerCleanup.Unregister(&VRGraphicsShutdown);
    lists.sceneAwake.Unregister(&VRSceneLoaded);
}
} // namespace

const EngineModule kVRModule = {.name = "VR", .installFrameSteps = &InstallVRFrameSteps, .cleanup = &CleanupVR};
