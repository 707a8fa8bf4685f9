// Advertising banners and interstitials: ids, gravity codes, the first load
// showing a banner, unknown ids, and this machine answering that no
// advertisement is available.
#include <string>

#include "Platform/Services/AdPlugin.h"
#include "kits/platform-services/iAdBannerController.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace AdTestsFile
{
using namespace ServicesTestSupport;
using VelkoEngine::TextAnchor;

// How often the line occurs in the text.
int Occurrences(const std::string& text, const std::string& line)
{
    int found = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++found;
    return found;
}

class Ads : public ServicesTest
{
protected:
    void TearDown() override
    {
        // The handlers the tests add capture their locals by reference, and those are gone by now,
        // so nothing may raise the actions from here on.
        iAdBannerController::ResetForTests();
        ServicesTest::TearDown();
    }
};

TEST_F(Ads, GravityCodesOfTheAnchors)
{
    // Indexed by the anchor's number. Each group of three shares a base, 48, 16 or 80, to which 3,
    // 1 and 5 are added; entry 7 is 80 + 1 = 81, the code the next test expects of LowerCenter.
    const int32_t expected[] = {51, 49, 53, 19, 17, 21, 83, 81, 85};
    for (int32_t anchor = 0; anchor < 9; ++anchor)
        EXPECT_EQ(iAdBanner::GravityOf(TextAnchor(anchor)), expected[anchor]) << anchor;
    // Nine is one past the last anchor: it gives the first group's bare base, with nothing added.
    EXPECT_EQ(iAdBanner::GravityOf(TextAnchor(9)), 48);
}

TEST_F(Ads, BannersGetRisingIdsAndShowAtTheirFirstLoad)
{
    iAdBannerController* controller = iAdBannerController::instance();
    ASSERT_NE(controller, nullptr);
    const std::shared_ptr<iAdBanner> first = controller->CreateAdBanner(TextAnchor::LowerCenter);
    EXPECT_EQ(first->id(), 1);
    EXPECT_EQ(first->gravity(), 81);
    // Destroying a banner does not free its id: the next one gets 2, not 1 again.
    controller->DestroyBanner(1);
    EXPECT_EQ(controller->CreateAdBanner(10, 20)->id(), 2);
    const std::shared_ptr<iAdBanner> banner = controller->CreateAdBanner(TextAnchor::UpperLeft);
    EXPECT_EQ(banner->id(), 3);
    EXPECT_FALSE(banner->IsOnScreen()) << "made hidden";

    bool shownWhenLoaded = false;
    // Reads the flag while the event is being raised, which proves that the banner is already on
    // screen when subscribers hear of the load.
    banner->AdLoadedAction.Add([&] { shownWhenLoaded = banner->IsOnScreen(); });
    // Each change of the on-screen flag reaches the platform once.
    testing::internal::CaptureStdout();
    controller->HandleAnswer("bannerViewDidLoadAd", "3");
    EXPECT_TRUE(banner->IsLoaded());
    EXPECT_TRUE(shownWhenLoaded);
    // The load has already shown the banner, so this Show and the second Hide change nothing. That
    // is why each line is counted once below.
    banner->Show();
    banner->Hide();
    banner->Hide();
    EXPECT_FALSE(banner->IsOnScreen());
    controller->HandleAnswer("bannerViewDidLoadAd", "3");
    EXPECT_FALSE(banner->IsOnScreen()) << "only the first load shows it";
    const std::string platform = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Occurrences(platform, "banner 3 shown"), 1) << platform;
    EXPECT_EQ(Occurrences(platform, "banner 3 hidden"), 1) << platform;
    controller->HandleAnswer("bannerViewDidLoadAd", "99");
    EXPECT_EQ(controller->GetBanner(99), nullptr);

    // This machine has no advertisements: each banner's load fails.
    int failed = 0;
    banner->FailToReceiveAdAction.Add([&] { ++failed; });
    // The answers of the other banners come through this loop as well, but the handler hangs on
    // banner 3 alone, so one failure is counted.
    for (const Answer& answer : TakeAnswers())
        if (answer.object == "iAdBannerController")
            controller->HandleAnswer(answer.method, answer.payload);
    EXPECT_EQ(failed, 1);
}

TEST_F(Ads, InterstitialsFailOnADeviceWithoutAdvertisements)
{
    iAdBannerController* controller = iAdBannerController::instance();
    int failures = 0;
    iAdBannerController::InterstitialDidFailWithErrorAction.Add([&] { ++failures; });
    std::string name;
    EXPECT_FALSE(iAdBannerController::IsAdDevice(name));
    EXPECT_EQ(name, "Unknown");
    controller->StartInterstitialAd();
    controller->LoadInterstitialAd();
    // Both calls raise the failure before they return; no answer has been taken or handled yet.
    EXPECT_EQ(failures, 2) << "refused at once";
    EXPECT_TRUE(TakeAnswers().empty()) << "nothing reached the platform";
    // Showing is sent without the device check; with nothing loaded it shows
    // nothing and answers nothing.
    testing::internal::CaptureStdout();
    controller->ShowInterstitialAd();
    const std::string platform = testing::internal::GetCapturedStdout();
    EXPECT_NE(platform.find("no interstitial is loaded; nothing shown"), std::string::npos) << platform;
    EXPECT_TRUE(TakeAnswers().empty());
    EXPECT_EQ(failures, 2);
}
} // namespace AdTestsFile
