#include "kits/platform-services/IOSVideoManager.h"

#include "Platform/Services/PopUpPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/PavrelSettings.h"

void IOSVideoManager::Awake()
{
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

void IOSVideoManager::PlayStreamingVideo(const std::string& url)
{
    _PAV_StreamVideo(url.c_str());
}

void IOSVideoManager::OpenYouTubeVideo(const std::string& videoId)
{
    _PAV_OpenYouTubeVideo(videoId.c_str());
}

std::string IOSVideoManager::VideoSite()
{
    // An empty site would make the address relative: it takes the default,
    // as a resource without the field does.
    const std::string& site = PavrelSettings::Instance().VideoSiteBaseAddress;
    return site.empty() ? PavrelSettings().VideoSiteBaseAddress : site;
}

namespace
{
const ScriptBehaviourRegistration<IOSVideoManager> s_IOSVideoManagerScript("KitScripts.dll", "", "IOSVideoManager",
                                                                           [](auto& c) { IOSVideoManager::AddSingletonMessages(c); });
} // namespace
