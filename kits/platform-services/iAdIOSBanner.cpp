/*
 * Ties a banner to a scene object: Start finds or creates the banner and shows it if an ad is
 * loaded, and OnDestroy hides it again. The banner itself is kept in a static registry under the
 * scene and object name, so returning to the scene reuses it instead of creating another.
 */
#include "kits/platform-services/iAdIOSBanner.h"

#include "Platform/Services/AdPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "scripting-api/Application/Application.h"

// The map is built on first use, so it does not depend on the order in which static objects are
// initialised.
std::map<std::string, std::shared_ptr<iAdBanner>>& iAdIOSBanner::_registeredBanners()
{
    static std::map<std::string, std::shared_ptr<iAdBanner>> s_Banners;
    return s_Banners;
}

// An object "Banner" in the level "Menu" gives "Menu_Banner". A null name counts as empty text.
// Two objects with the same name in one scene share a banner.
std::string iAdIOSBanner::BannerKey()
{
    Trellis::ScriptString* level = VelkoEngine::Application::loadedLevelName();
    Trellis::ScriptString* name = this->name();
    return (level != nullptr ? Trellis::StringToUTF8(level) : std::string()) + "_" +
           (name != nullptr ? Trellis::StringToUTF8(name) : std::string());
}

void iAdIOSBanner::Start()
{
    const std::string key = BannerKey();
    auto& registered = _registeredBanners();
    std::shared_ptr<iAdBanner> banner;
    const auto found = registered.find(key);
    if (found != registered.end())
        banner = found->second;
    else
    {
        banner = iAdBannerController::instance()->CreateAdBanner(anchor);
        registered[key] = banner;
    }
    // A banner still without an ad is left alone here; its own show-on-load step can display it
    // later.
    if (banner->IsLoaded() && !banner->IsOnScreen())
    {
        // The direct platform call bypasses Show, so the state is set by hand to keep later Show
        // and Hide calls correct.
        banner->SetOnScreen(true);
        _IADShowAd(banner->id());
    }
}

void iAdIOSBanner::OnDestroy()
{
    const auto found = _registeredBanners().find(BannerKey());
    if (found == _registeredBanners().end())
        return;
    iAdBanner& banner = *found->second;
    if (banner.IsLoaded())
    {
        if (banner.IsOnScreen())
        {
            banner.SetOnScreen(false);
            _IADHideAd(banner.id());
        }
    }
    else
        banner.SetShowOnLoad(false);
}

namespace
{
const ScriptBehaviourRegistration<iAdIOSBanner> s_iAdIOSBannerScript("KitScripts.dll", "", "iAdIOSBanner",
                                                                     [](auto& c) { c.Field("anchor", &iAdIOSBanner::anchor); });
} // namespace
