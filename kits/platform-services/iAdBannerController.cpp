/*
 * Connects scripts to the platform's ad plugin. Requests go out through the _IAD functions, and
 * the answers come back as named script messages that HandleAnswer turns into events. Interstitial
 * answers raise the controller's static events, while banner answers carry an id that selects a
 * record in the map made by Awake. That id is given out by nextId and passed to the platform when
 * the banner is constructed, so it must stay the same on both sides. Interstitial start and load
 * requests pass a device check first.
 */
#include "kits/platform-services/iAdBannerController.h"

#include "Platform/Services/AdPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/PavrelSettings.h"
#include "kits/platform-services/iAdIOSBanner.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Device.h"

// Static, so listeners can subscribe before a controller exists and remain subscribed if it is
// replaced. ResetForTests clears them.
PAV_Event<> iAdBannerController::InterstitialDidFailWithErrorAction;
PAV_Event<> iAdBannerController::InterstitialAdWillLoadAction;
PAV_Event<> iAdBannerController::InterstitialAdDidLoadAction;
PAV_Event<> iAdBannerController::InterstitialAdDidFinishAction;

namespace
{
// Searches the table in order and gives "Unknown" for a generation it does not list. IsAdDevice
// decides by the text returned here, so changing a name can change which devices may request
// interstitials.
const char* AdDeviceName(VelkoEngine::iOS::DeviceGeneration generation)
{
    using G = VelkoEngine::iOS::DeviceGeneration;
    struct Name
    {
        G generation;
        const char* name;
    };
    static const Name kNames[] = {
        {G::iPhone, "iPhone"},
        {G::iPhone3G, "iPhone3G"},
        {G::iPhone3GS, "iPhone3GS"},
        {G::iPodTouch1Gen, "iPodTouch1Gen"},
        {G::iPodTouch2Gen, "iPodTouch2Gen"},
        {G::iPodTouch3Gen, "iPodTouch3Gen"},
        {G::iPad1Gen, "iPad1Gen"},
        {G::iPhone4, "iPhone4"},
        {G::iPodTouch4Gen, "iPodTouch4Gen"},
        {G::iPad2Gen, "iPad2Gen"},
        {G::iPhone4S, "iPhone4S"},
        {G::iPad3Gen, "iPad3Gen"},
        {G::iPhone5, "iPhone5"},
        {G::iPodTouch5Gen, "iPodTouch5Gen"},
        {G::iPadMini1Gen, "iPadMini1Gen"},
        {G::iPad4Gen, "iPad4Gen"},
        {G::iPhone5C, "iPhone5C"},
        {G::iPhone5S, "iPhone5S"},
        {G::iPadAir1, "iPadAir1"},
        {G::iPadMini2Gen, "iPadMini2Gen"},
        {G::iPhone6, "iPhone6"},
        {G::iPhone6Plus, "iPhone6Plus"},
        {G::iPadMini3Gen, "iPadMini3Gen"},
        {G::iPadAir2, "iPadAir2"},
        {G::iPhoneUnknown, "iPhoneUnknown"},
        {G::iPadUnknown, "iPadUnknown"},
        {G::iPodTouchUnknown, "iPodTouchUnknown"},
    };
    for (const Name& entry : kNames)
        if (entry.generation == generation)
            return entry.name;
    return "Unknown";
}
} // namespace

// Creates the platform's banner as part of construction. The body calls gravity, which reads
// _anchor, so the member has to be initialised before it.
iAdBanner::iAdBanner(VelkoEngine::TextAnchor anchor, int32_t id) : _id(id), _anchor(anchor)
{
    _IADCreateBannerAd(gravity(), id);
}

// The point alone places this banner. _anchor is filled with a fixed value that is not passed to
// the platform.
iAdBanner::iAdBanner(int32_t x, int32_t y, int32_t id) : _id(id), _anchor(VelkoEngine::TextAnchor::UpperLeft)
{
    _IADCreateBannerAdPos(x, y, id);
}

// The anchor's numeric value is the index, so the table must keep the enumeration's order. Value 4
// gives 17, while 9 or -1 falls outside the table and gives 48.
int32_t iAdBanner::GravityOf(VelkoEngine::TextAnchor anchor)
{
    static const int32_t kGravity[] = {51, 49, 53, 19, 17, 21, 83, 81, 85};
    const int32_t value = int32_t(anchor);
    return value >= 0 && value < 9 ? kGravity[value] : 48;
}

void iAdBanner::Show()
{
    if (_IsOnScreen)
        return;
    // The state changes before the platform call, so a repeated Show returns above without a
    // second call.
    _IsOnScreen = true;
    _IADShowAd(_id);
}

void iAdBanner::Hide()
{
    if (!_IsOnScreen)
        return;
    _IsOnScreen = false;
    _IADHideAd(_id);
}

// Reports the failure to listeners and leaves the loaded and on-screen state as it was.
void iAdBanner::didFailToReceiveAdWithError()
{
    FailToReceiveAdAction.Invoke();
}

void iAdBanner::bannerViewDidLoadAd()
{
    // Loaded and on-screen state are settled before AdLoadedAction is raised, so listeners see the
    // final values.
    _IsLoaded = true;
    // firstLoad is cleared only when the banner is shown here. After that, a banner hidden by the
    // user stays hidden when another ad loads.
    if (_ShowOnLoad && firstLoad)
    {
        Show();
        firstLoad = false;
    }
    AdLoadedAction.Invoke();
}

// Announces the coming ad without touching _IsLoaded, which waits for bannerViewDidLoadAd.
void iAdBanner::bannerViewWillLoadAd()
{
    AdWiewLoadedAction.Invoke();
}

void iAdBanner::bannerViewActionShouldBegin()
{
    AdViewActionBeginAction.Invoke();
}

void iAdBanner::bannerViewActionDidFinish()
{
    AdViewFinishedAction.Invoke();
}

void iAdBannerController::Awake()
{
    // Until this runs the map is null, which is why the banner methods test it before use.
    _banners = std::make_unique<std::map<int32_t, std::shared_ptr<iAdBanner>>>();
    // Keeps the controller, and with it the banner map, alive across scene changes.
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
}

// Increments before returning, so the first id is 1. The counter is static and ids of destroyed
// banners are not given out again; only ResetForTests restarts it.
int32_t iAdBannerController::nextId()
{
    return ++_nextId;
}

std::shared_ptr<iAdBanner> iAdBannerController::CreateAdBanner(VelkoEngine::TextAnchor anchor)
{
    // The banner gets its id and its platform counterpart here, before it enters the map.
    // HandleAnswer can find it only once it is registered below.
    auto banner = std::make_shared<iAdBanner>(anchor, nextId());
    if (_banners != nullptr)
        (*_banners)[banner->id()] = banner;
    return banner;
}

std::shared_ptr<iAdBanner> iAdBannerController::CreateAdBanner(int32_t x, int32_t y)
{
    auto banner = std::make_shared<iAdBanner>(x, y, nextId());
    if (_banners != nullptr)
        (*_banners)[banner->id()] = banner;
    return banner;
}

void iAdBannerController::DestroyBanner(int32_t id)
{
    // erase reports how many entries it removed. An unknown id, or a second destroy of the same
    // one, gives 0 and ends before the platform is called. Callers that still hold the shared
    // pointer keep a valid record.
    if (_banners == nullptr || _banners->erase(id) == 0)
        return;
    _IADDestroyBanner(id);
}

// Returns null for an unknown id and, unless plugin logs are disabled, writes a warning.
// HandleAnswer relies on the null to skip answers for banners already destroyed.
std::shared_ptr<iAdBanner> iAdBannerController::GetBanner(int32_t id)
{
    if (_banners != nullptr)
    {
        const auto found = _banners->find(id);
        if (found != _banners->end())
            return found->second;
    }
    if (!PavrelSettings::Instance().DisablePluginLogs)
    {
        const std::string text = "Banner id: " + std::to_string(id) + " not found";
        VelkoEngine::Debug::LogWarning(Trellis::NewStringLen(text.data(), text.size()));
    }
    return nullptr;
}

// Returns a copy in ascending id order, so a caller can create or destroy banners while walking
// it.
std::vector<std::shared_ptr<iAdBanner>> iAdBannerController::banners() const
{
    std::vector<std::shared_ptr<iAdBanner>> list;
    if (_banners != nullptr)
        for (const auto& [id, banner] : *_banners)
            list.push_back(banner);
    return list;
}

// Fills name whatever the result, because the caller logs it on refusal. The test is by substring:
// "iPhoneUnknown" and "iPadAir2" pass, "iPodTouch5Gen" and "Unknown" do not.
bool iAdBannerController::IsAdDevice(std::string& name)
{
    name = AdDeviceName(VelkoEngine::iOS::Device::generation());
    return name.find("iPhone") != std::string::npos || name.find("iPad") != std::string::npos;
}

namespace
{
// The interstitial requests' device check: a device without advertisements
// fails the request at once.
bool PassesAdDeviceCheck()
{
    std::string name;
    if (iAdBannerController::IsAdDevice(name))
        return true;
    Pavrel::PluginLog("Device: " + name + " is not supported by iAd");
    // Listeners hear of the failure before the request method returns, so they must be subscribed
    // before the request is made.
    iAdBannerController::InterstitialDidFailWithErrorAction.Invoke();
    return false;
}
} // namespace

void iAdBannerController::StartInterstitialAd()
{
    if (PassesAdDeviceCheck())
        _IADStartInterstitialAd();
}

void iAdBannerController::LoadInterstitialAd()
{
    if (PassesAdDeviceCheck())
        _IADLoadInterstitialAd();
}

// Goes straight to the platform; the device check applies to starting and loading.
void iAdBannerController::ShowInterstitialAd()
{
    _IADShowInterstitialAd();
}

// Interstitial names are compared first because their payload is not read. Every other answer must
// carry a banner id: "bannerViewDidLoadAd" with payload "3" reaches banner 3. A method name that
// matches nothing has no effect.
void iAdBannerController::HandleAnswer(const std::string& method, const std::string& payload)
{
    if (method == "interstitialdidFailWithError")
        return InterstitialDidFailWithErrorAction.Invoke();
    if (method == "interstitialAdWillLoad")
        return InterstitialAdWillLoadAction.Invoke();
    if (method == "interstitialAdDidLoad")
        return InterstitialAdDidLoadAction.Invoke();
    if (method == "interstitialAdActionDidFinish")
        return InterstitialAdDidFinishAction.Invoke();
    int32_t id = 0;
    if (!Pavrel::ParseInt32(payload, id))
        return Pavrel::PluginLog("iAdBannerController: the answer " + method + " is malformed and was skipped");
    // This local reference keeps the record alive while its listeners run, even if one of them
    // destroys the banner.
    const std::shared_ptr<iAdBanner> banner = GetBanner(id);
    if (banner == nullptr)
        return;
    if (method == "didFailToReceiveAdWithError")
        banner->didFailToReceiveAdWithError();
    else if (method == "bannerViewDidLoadAd")
        banner->bannerViewDidLoadAd();
    else if (method == "bannerViewWillLoadAd")
        banner->bannerViewWillLoadAd();
    else if (method == "bannerViewActionShouldBegin")
        banner->bannerViewActionShouldBegin();
    else if (method == "bannerViewActionDidFinish")
        banner->bannerViewActionDidFinish();
}

// Each use defines a message method that passes its own name as text to HandleAnswer. Renaming a
// method therefore also means changing the text compared there.
#define VELKO_IAD_ANSWER(name)                                                                                                             \
    void iAdBannerController::name(Trellis::ScriptString* data)                                                                            \
    {                                                                                                                                      \
        HandleAnswer(#name, Pavrel::AnswerText(data));                                                                                     \
    }
VELKO_IAD_ANSWER(didFailToReceiveAdWithError)
VELKO_IAD_ANSWER(bannerViewDidLoadAd)
VELKO_IAD_ANSWER(bannerViewWillLoadAd)
VELKO_IAD_ANSWER(bannerViewActionShouldBegin)
VELKO_IAD_ANSWER(bannerViewActionDidFinish)
VELKO_IAD_ANSWER(interstitialdidFailWithError)
VELKO_IAD_ANSWER(interstitialAdWillLoad)
VELKO_IAD_ANSWER(interstitialAdDidLoad)
VELKO_IAD_ANSWER(interstitialAdActionDidFinish)
#undef VELKO_IAD_ANSWER

void iAdBannerController::ResetForTests()
{
    // Ids restart at 1, so the banners registered by scene components must go as well; otherwise
    // old records would share ids with new ones.
    ResetSingletonForTests();
    _nextId = 0;
    InterstitialDidFailWithErrorAction.Clear();
    InterstitialAdWillLoadAction.Clear();
    InterstitialAdDidLoadAction.Clear();
    InterstitialAdDidFinishAction.Clear();
    iAdIOSBanner::_registeredBanners().clear();
}

namespace
{
// Registers each message method under its own name, so a new answer needs an entry here, a
// definition above and a branch in HandleAnswer.
const ScriptBehaviourRegistration<iAdBannerController> s_iAdBannerControllerScript("KitScripts.dll", "", "iAdBannerController",
                                                                                   [](auto& c)
                                                                                   {
                                                                                       iAdBannerController::AddSingletonMessages(c);
#define VELKO_IAD_METHOD(name) c.template Method<&iAdBannerController::name>(#name);
                                                                                       VELKO_IAD_METHOD(didFailToReceiveAdWithError)
                                                                                       VELKO_IAD_METHOD(bannerViewDidLoadAd)
                                                                                       VELKO_IAD_METHOD(bannerViewWillLoadAd)
                                                                                       VELKO_IAD_METHOD(bannerViewActionShouldBegin)
                                                                                       VELKO_IAD_METHOD(bannerViewActionDidFinish)
                                                                                       VELKO_IAD_METHOD(interstitialdidFailWithError)
                                                                                       VELKO_IAD_METHOD(interstitialAdWillLoad)
                                                                                       VELKO_IAD_METHOD(interstitialAdDidLoad)
                                                                                       VELKO_IAD_METHOD(interstitialAdActionDidFinish)
#undef VELKO_IAD_METHOD
                                                                                   });
} // namespace
