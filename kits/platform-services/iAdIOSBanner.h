#pragma once

#include <map>
#include <memory>
#include <string>

#include "kits/platform-services/iAdBannerController.h"
#include "scripting-api/Text/TextTypes.h"

// Shows a banner while its game object exists: one banner per scene and
// object name for the life of the application.
struct iAdIOSBanner : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::TextAnchor anchor = VelkoEngine::TextAnchor::LowerCenter;
    static std::map<std::string, std::shared_ptr<iAdBanner>>& _registeredBanners();

    void Start();
    void OnDestroy();

private:
    std::string BannerKey();
};
