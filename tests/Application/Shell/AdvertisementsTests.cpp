#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Application/Shell/Advertisements.h"
#include "Application/Shell/AppNotificationCenter.h"
#include "Application/Shell/PendingAppEvents.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"

namespace AdvertisementsTestsFile
{
std::vector<std::string> s_ScriptCalls;

// The script API's advertising classes as a game that had them would see
// them: each event calls its class's static method.
struct BannerViewClass
{
    static void FireBannerWasClicked() { s_ScriptCalls.push_back("ADBannerView.FireBannerWasClicked"); }
    static void FireBannerWasLoaded() { s_ScriptCalls.push_back("ADBannerView.FireBannerWasLoaded"); }
};
struct InterstitialAdClass
{
    static void FireInterstitialWasLoaded() { s_ScriptCalls.push_back("ADInterstitialAd.FireInterstitialWasLoaded"); }
};
const Trellis::ClassRegistrationOf<BannerViewClass> s_BannerViewClass(
    "VelkoEngine.dll", "VelkoEngine.iOS", "ADBannerView",
    [](auto& c)
    {
        c.template Method<&BannerViewClass::FireBannerWasClicked>("FireBannerWasClicked");
        c.template Method<&BannerViewClass::FireBannerWasLoaded>("FireBannerWasLoaded");
    });
const Trellis::ClassRegistrationOf<InterstitialAdClass> s_InterstitialAdClass(
    "VelkoEngine.dll", "VelkoEngine.iOS", "ADInterstitialAd",
    [](auto& c) { c.template Method<&InterstitialAdClass::FireInterstitialWasLoaded>("FireInterstitialWasLoaded"); });

std::vector<bool> s_Pauses;
void RecordPause(bool paused)
{
    s_Pauses.push_back(paused);
}

struct AdvertisementsTest : testing::Test
{
    void SetUp() override
    {
        s_Pauses.clear();
        SetAdvertisementPauseFunction(&RecordPause);
    }
    void TearDown() override
    {
        SetAdvertisementPauseFunction(nullptr);
        // The events the test queued go nowhere.
        static const PendingAppEventReceivers s_Nowhere = {[](const char*, const char*) {}, [](bool) {}, [] {}};
        SetPendingAppEventReceivers(&s_Nowhere);
        DeliverPendingAppEvents();
        SetPendingAppEventReceivers(nullptr);
    }
};

TEST_F(AdvertisementsTest, BannersArePlacedByTheirLayoutCode)
{
    // A 480 x 320 parent; a standard banner is the parent's width and 50
    // high, a medium rectangle 300 x 250.
    const struct
    {
        int type;
        int layout;
        float x, y;
    } cases[] = {
        {1, 6, 330, 160},  // right edge, centred
        {0, 6, 240, 25},   // standard: centred at the top
        {0, 1, 240, 295},  // standard: bottom
        {1, 0, 150, 125},  // left, top
        {1, 9, 240, 195},  // centred, bottom
        {1, 15, 40, 60},   // user x, user y
        {1, -1, 40, 60},   // the user centre
        {0, -1, 240, 60},  // standard: centred, user y
    };
    for (const auto& c : cases)
    {
        VelkoADBanner banner(480, 320, c.layout, c.type);
        banner.positionForUserLayout(40, 60);
        banner.showBanner(true);
        EXPECT_EQ(banner.view().centreX, c.x) << c.type << " " << c.layout;
        EXPECT_EQ(banner.view().centreY, c.y) << c.type << " " << c.layout;
    }
}

TEST_F(AdvertisementsTest, ABannerThatFailsLiesBelowTheParentUntilShownAgain)
{
    VelkoADBanner banner(480, 320, 1, 0);
    EXPECT_FALSE(banner.adVisible()) << "no service: the load failed";
    EXPECT_EQ(banner.view().centreY, 320.0f + 50.0f);
    banner.showBanner(true);
    EXPECT_TRUE(banner.adVisible());
    EXPECT_EQ(banner.view().centreY, 295.0f);
    // Turning hides it until the turn is over.
    PostRootViewControllerNotification(kVelkoInterfaceWillChangeOrientation);
    EXPECT_TRUE(banner.view().hidden);
    PostRootViewControllerNotification(kVelkoInterfaceDidChangeOrientation);
    EXPECT_FALSE(banner.view().hidden);
    // An action inside the application pauses the game, its end resumes it.
    EXPECT_TRUE(banner.bannerViewActionShouldBegin(false));
    banner.bannerViewActionDidFinish();
    EXPECT_TRUE(IsPendingAppEventSet(kPendingBannerClicked));
    EXPECT_TRUE(banner.bannerViewActionShouldBegin(true));
    EXPECT_EQ(s_Pauses, (std::vector<bool>{true, false}));
    banner.didFailToReceiveAdWithError("gone");
    EXPECT_EQ(banner.view().centreY, 370.0f);
}

TEST_F(AdvertisementsTest, AnInterstitialPausesTheGameWhileItCoversIt)
{
    VelkoInterstitialAd ad(true);
    EXPECT_EQ(ad.GetLoads(), 1);
    EXPECT_TRUE(ad.HasAd()) << "a failure leaves a new interstitial";
    // Not presented: the view's notifications do nothing.
    PostRootViewControllerNotification(kVelkoViewDidDisappear);
    EXPECT_TRUE(s_Pauses.empty());
    ad.show();
    EXPECT_EQ(GetInterstitialPresentationState(), 1);
    PostRootViewControllerNotification(kVelkoViewDidDisappear);
    EXPECT_EQ(GetInterstitialPresentationState(), 2);
    PostRootViewControllerNotification(kVelkoViewWillAppear);
    EXPECT_EQ(GetInterstitialPresentationState(), 0);
    EXPECT_EQ(s_Pauses, (std::vector<bool>{true, false}));
    // Auto-reload after an unload; without it the ad goes.
    ad.interstitialAdDidUnload();
    EXPECT_EQ(ad.GetLoads(), 2);
    VelkoInterstitialAd once(false);
    once.interstitialAdActionDidFinish();
    EXPECT_FALSE(once.HasAd());
    EXPECT_EQ(once.GetLoads(), 1);
}

// The advertising events of a frame reach their script classes' static
// methods, in the order of the events, once each.
TEST_F(AdvertisementsTest, TheAdvertisingEventsCallTheirScriptClassesOncePerFrame)
{
    // The script runtime starts once for the process, as the player's start
    // does; a second start keeps the first.
    Trellis::Initialize("Trellis Root Domain");
    s_ScriptCalls.clear();
    QueueInterstitialLoaded();
    QueueBannerLoaded();
    QueueBannerClicked();
    QueueBannerClicked();
    DeliverPendingAppEvents();
    const std::vector<std::string> expected = {"ADBannerView.FireBannerWasClicked", "ADBannerView.FireBannerWasLoaded",
                                               "ADInterstitialAd.FireInterstitialWasLoaded"};
    EXPECT_EQ(s_ScriptCalls, expected);
    DeliverPendingAppEvents();
    EXPECT_EQ(s_ScriptCalls, expected);
}
} // namespace AdvertisementsTestsFile
