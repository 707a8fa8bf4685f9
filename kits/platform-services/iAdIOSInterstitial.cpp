/*
 * Requests an interstitial through the shared controller as soon as the component starts, so the
 * controller's device check and events apply.
 */
#include "kits/platform-services/iAdIOSInterstitial.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/iAdBannerController.h"

void iAdIOSInterstitial::Start()
{
    iAdBannerController::instance()->StartInterstitialAd();
}

namespace
{
const ScriptBehaviourRegistration<iAdIOSInterstitial> s_iAdIOSInterstitialScript("KitScripts.dll", "", "iAdIOSInterstitial", [](auto&) {});
} // namespace
