/*
 * Describes the platform-services module to the engine: the module it needs, a step that fills
 * four hooks of the services kit, and a cleanup. Through the hooks the kit reaches the engine and
 * the camera and video wrappers by function pointer.
 */
#include "kits/platform-services/PlatformServicesModule.h"

#include "Platform/Services/CameraPlugin.h"
#include "Platform/Services/PopUpPlugin.h"
#include "Platform/Services/ServicesKit.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "kits/platform-services/IOSCamera.h"
#include "kits/platform-services/IOSVideoManager.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/ScriptingAPIModule.h"

const EngineModule* const kPlatformServicesModuleNeeds[] = {&kScriptingAPIModule};

namespace
{
void OpenServicesURLThroughTheEngine(const std::string& url)
{
    // The length is passed along with the characters, so the script string does not depend on a
    // terminating zero.
    VelkoEngine::Application::OpenURL(Trellis::NewStringLen(url.data(), url.size()));
}

void InstallPlatformServicesHooks()
{
    Services::g_ServicesOpenURL.Fill(&OpenServicesURLThroughTheEngine);
    Services::g_ServicesRecodeImage.Fill(&RecodePickedImage);
    Services::g_ServicesEncodeCameraPicture.Fill(&EncodePickedPicture);
    Services::g_ServicesVideoSite.Fill(&IOSVideoManager::VideoSite);
}

// Ends the match, then the store, then the camera state.
void CleanUpPlatformServices()
{
    Services::CloseRealTimeMatch();
    Services::CloseServicesStore();
    Services::ResetCamera();
}
} // namespace

const EngineModule kPlatformServicesModule = {
    .name = "PlatformServices",
    .needs = kPlatformServicesModuleNeeds,
    .installFrameSteps = &InstallPlatformServicesHooks,
    .cleanup = &CleanUpPlatformServices,
};
