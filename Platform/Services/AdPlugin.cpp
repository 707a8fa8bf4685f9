/*
 * Answers the banner and interstitial calls on a machine without an advertisement network.
 * Creating a banner, or starting or loading an interstitial, sends a failure through the plug-in
 * message queue; show, hide and destroy at most write a log line. No banner is recorded, so the
 * calls work in any order and with any id.
 */
#include "Platform/Services/AdPlugin.h"

#include <string>

#include "Core/Logging/LogAssert.h"
#include "Core/Misc/PluginMessageQueue.h"

namespace
{
constexpr const char* kAdObject = "iAdBannerController";

// Both banner creators end here. The id travels as decimal text, so banner 7 fails with the
// payload "7".
void AdUnavailable(int32_t id)
{
    PrintConsole("Services: advertisements are unavailable on this machine (banner %d)\n", int(id));
    PluginSendMessage(kAdObject, "didFailToReceiveAdWithError", std::to_string(id).c_str());
}
} // namespace

extern "C"
{
    void _IADCreateBannerAd(int32_t, int32_t id)
    {
        AdUnavailable(id);
    }

    void _IADCreateBannerAdPos(int32_t, int32_t, int32_t id)
    {
        AdUnavailable(id);
    }

    // No banner view to change: the call is only logged.
    void _IADShowAd(int32_t id)
    {
        PrintConsole("Services: banner %d shown (no advertisement to draw)\n", int(id));
    }

    void _IADHideAd(int32_t id)
    {
        PrintConsole("Services: banner %d hidden\n", int(id));
    }

    // Creation stored nothing under the id, so there is nothing to release.
    void _IADDestroyBanner(int32_t)
    {
    }

    void _IADStartInterstitialAd()
    {
        PluginSendMessage(kAdObject, "interstitialdidFailWithError", "");
    }

    void _IADLoadInterstitialAd()
    {
        PluginSendMessage(kAdObject, "interstitialdidFailWithError", "");
    }

    void _IADShowInterstitialAd()
    {
        PrintConsole("Services: no interstitial is loaded; nothing shown\n");
    }
}
