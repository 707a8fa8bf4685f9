#pragma once

#include <string>

#include "kits/platform-services/PAV_Singleton.h"

// Videos from an address or by a video site's identifier, played by the
// desktop's opener. It survives scene loads, as the other wrappers do.
struct IOSVideoManager : PAV_Singleton<IOSVideoManager>
{
    void Awake();
    void PlayStreamingVideo(const std::string& url);
    void OpenYouTubeVideo(const std::string& videoId);
    // The settings' video site, what the video opener asks for.
    static std::string VideoSite();
};
