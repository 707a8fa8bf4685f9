#pragma once

#include <cstdint>

// The advertising entry points. No advertisement network serves this
// machine: a banner is made (hidden, as always) and its load fails at once,
// an interstitial fails at once; answers go to "iAdBannerController".
// Main thread only.
extern "C"
{
    void _IADCreateBannerAd(int32_t gravity, int32_t id);
    void _IADCreateBannerAdPos(int32_t x, int32_t y, int32_t id);
    void _IADShowAd(int32_t id);
    void _IADHideAd(int32_t id);
    void _IADDestroyBanner(int32_t id);
    void _IADStartInterstitialAd();
    void _IADLoadInterstitialAd();
    void _IADShowInterstitialAd();
}
