#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kits/platform-services/PAV_Singleton.h"
#include "kits/platform-services/Pavrel.h"
#include "scripting-api/Text/TextTypes.h"

// One banner's record: its state and events. The platform makes every
// banner hidden; Show and Hide call it only on a change.
class iAdBanner
{
public:
    iAdBanner(VelkoEngine::TextAnchor anchor, int32_t id);
    // At a point, screen points from the top left.
    iAdBanner(int32_t x, int32_t y, int32_t id);

    // The gravity code of an anchor; 48 for a value outside the enumeration.
    static int32_t GravityOf(VelkoEngine::TextAnchor anchor);
    int32_t gravity() const { return GravityOf(_anchor); }

    bool IsLoaded() const { return _IsLoaded; }
    bool IsOnScreen() const { return _IsOnScreen; }
    bool ShowOnLoad() const { return _ShowOnLoad; }
    void SetShowOnLoad(bool value) { _ShowOnLoad = value; }
    int32_t id() const { return _id; }
    VelkoEngine::TextAnchor anchor() const { return _anchor; }
    void Show();
    void Hide();
    // Marks on screen without asking the platform (the scene component shows
    // through its own call).
    void SetOnScreen(bool value) { _IsOnScreen = value; }

    void didFailToReceiveAdWithError();
    void bannerViewDidLoadAd();
    void bannerViewWillLoadAd();
    void bannerViewActionShouldBegin();
    void bannerViewActionDidFinish();

    PAV_Event<> AdLoadedAction;
    PAV_Event<> FailToReceiveAdAction;
    PAV_Event<> AdWiewLoadedAction;
    PAV_Event<> AdViewActionBeginAction;
    PAV_Event<> AdViewFinishedAction;

private:
    bool _IsLoaded = false;
    bool _IsOnScreen = false;
    bool firstLoad = true;
    bool _ShowOnLoad = true;
    int32_t _id = 0;
    VelkoEngine::TextAnchor _anchor = VelkoEngine::TextAnchor::UpperLeft;
};

// Banners by id and interstitials: the one component on "iAdBannerController".
struct iAdBannerController : PAV_Singleton<iAdBannerController>
{
    static PAV_Event<> InterstitialDidFailWithErrorAction;
    static PAV_Event<> InterstitialAdWillLoadAction;
    static PAV_Event<> InterstitialAdDidLoadAction;
    static PAV_Event<> InterstitialAdDidFinishAction;
    static inline int32_t _nextId = 0;

    void Awake();
    static int32_t nextId();
    std::shared_ptr<iAdBanner> CreateAdBanner(VelkoEngine::TextAnchor anchor);
    std::shared_ptr<iAdBanner> CreateAdBanner(int32_t x, int32_t y);
    void DestroyBanner(int32_t id);
    std::shared_ptr<iAdBanner> GetBanner(int32_t id);
    std::vector<std::shared_ptr<iAdBanner>> banners() const;
    void StartInterstitialAd();
    void LoadInterstitialAd();
    void ShowInterstitialAd();
    // The device check of the interstitial requests: an iPhone or an iPad.
    static bool IsAdDevice(std::string& name);

    void didFailToReceiveAdWithError(Trellis::ScriptString* data);
    void bannerViewDidLoadAd(Trellis::ScriptString* data);
    void bannerViewWillLoadAd(Trellis::ScriptString* data);
    void bannerViewActionShouldBegin(Trellis::ScriptString* data);
    void bannerViewActionDidFinish(Trellis::ScriptString* data);
    void interstitialdidFailWithError(Trellis::ScriptString* data);
    void interstitialAdWillLoad(Trellis::ScriptString* data);
    void interstitialAdDidLoad(Trellis::ScriptString* data);
    void interstitialAdActionDidFinish(Trellis::ScriptString* data);
    void HandleAnswer(const std::string& method, const std::string& payload);
    static void ResetForTests();

private:
    std::unique_ptr<std::map<int32_t, std::shared_ptr<iAdBanner>>> _banners;
};
