// The advertising demonstration screen: interstitials started, loaded and
// shown, banners made at a point or an anchor, hidden, shown and destroyed.
// On this machine no advertisement is ever delivered, so the buttons that
// need a loaded one stay disabled.
#include <memory>
#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/IOSMessage.h"
#include "kits/platform-services/PavrelPopUpManager.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "kits/platform-services/iAdBannerController.h"
#include "scripting-api/gui/GUI.h"

namespace iAdUseExampleFile
{
using VelkoEngine::GUI;
using VelkoEngine::Rect;
using VelkoEngine::TextAnchor;

// Drives its buttons from two pieces of state, banner1 and IsInterstisialsAdReady. OnGUI reads
// both afresh on each call, so a press or an ad event changes which buttons are enabled without
// further bookkeeping.
struct iAdUseExample : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::GUIStyle* style = nullptr;
    // Null means the screen has no banner, which enables the creation buttons. The controller's
    // map holds its own reference to the same record.
    std::shared_ptr<iAdBanner> banner1;
    // Raised by the load event, and cleared by a press on Start, Load or Show.
    bool IsInterstisialsAdReady = false;
    VelkoEngine::GameObject* Quad = nullptr;

    void Start()
    {
        if (Quad != nullptr)
            Quad->SetActive(false);
        // The event is static and can outlive this screen, so the handler captures the instance id
        // instead of the pointer. A lookup that finds no screen makes the handler do nothing.
        const int32_t self = PreviewInstanceId(this);
        iAdBannerController::InterstitialAdDidLoadAction.Add(
            [self]
            {
                if (iAdUseExample* screen = PreviewScreenOf<iAdUseExample>(self))
                    screen->HandleInterstitialAdDidLoadAction();
            });
        iAdBannerController::InterstitialAdDidFinishAction.Add(&HandleInterstitialAdDidFinishAction);
        InitStyles();
    }

    void InitStyles() { style = PreviewTitleStyle(); }

    void OnGUI()
    {
        const float width = float(VelkoEngine::Screen::width());
        const auto button = [](float x, float y, const char* caption)
        { return GUI::Button(Rect(x, y, 150, 50), PreviewScriptText(caption)); };
        GUI::Label(Rect(10, 20, width, 40), PreviewScriptText("Interstitial Example"), style);
        if (button(10, 60, "Start Interstitial Ad"))
        {
            // Cleared before the request, so a load event raised during the call itself would not
            // be overwritten.
            IsInterstisialsAdReady = false;
            iAdBannerController::instance()->StartInterstitialAd();
        }
        if (button(180, 60, "Load Interstitial Ad"))
        {
            IsInterstisialsAdReady = false;
            iAdBannerController::instance()->LoadInterstitialAd();
        }
        GUI::set_enabled(IsInterstisialsAdReady);
        if (button(350, 60, "Show Interstitial Ad"))
        {
            iAdBannerController::instance()->ShowInterstitialAd();
            // One load event allows one show; the button needs a new load event before it is
            // enabled again.
            IsInterstisialsAdReady = false;
        }
        // The enabled switch is shared GUI state, so it is restored before the next controls are
        // drawn.
        GUI::set_enabled(true);

        GUI::Label(Rect(10, 140, width, 40), PreviewScriptText("Banners Example"), style);
        // This gate covers the custom position button and the six anchored ones below, which keeps
        // the screen to one banner at a time.
        GUI::set_enabled(banner1 == nullptr);
        if (button(10, 180, "Banner Custom Pos"))
            banner1 = iAdBannerController::instance()->CreateAdBanner(300, 100);
        const struct
        {
            float x, y;
            const char* caption;
            TextAnchor anchor;
        } anchored[] = {
            {10, 260, "Banner Top Left", TextAnchor::UpperLeft},         {180, 260, "Banner Top Center", TextAnchor::UpperCenter},
            {350, 260, "Banner Top Right", TextAnchor::UpperRight},      {10, 340, "Banner Bottom Left", TextAnchor::LowerLeft},
            {180, 340, "Banner Bottom Center", TextAnchor::LowerCenter}, {350, 340, "Banner Bottom Right", TextAnchor::LowerRight},
        };
        for (const auto& place : anchored)
            if (button(place.x, place.y, place.caption))
                banner1 = iAdBannerController::instance()->CreateAdBanner(place.anchor);

        // The null test has to come first, because the later operands dereference banner1. A
        // banner that is not loaded leaves both Hide and Show disabled; a loaded one enables
        // exactly one of them.
        GUI::set_enabled(banner1 != nullptr && banner1->IsLoaded() && banner1->IsOnScreen());
        if (button(10, 420, "Hide"))
            banner1->Hide();
        GUI::set_enabled(banner1 != nullptr && banner1->IsLoaded() && !banner1->IsOnScreen());
        if (button(180, 420, "Show"))
            banner1->Show();
        // Destroy needs only an existing banner, so one still waiting for its ad can be removed
        // too.
        GUI::set_enabled(banner1 != nullptr);
        if (button(350, 420, "Destroy"))
        {
            Pavrel::AlwaysLog("Destroy banner with ID: " + std::to_string(banner1->id()));
            // The controller drops its reference and tells the platform. The id is read from
            // banner1, so the screen's own reference must be released after this call.
            iAdBannerController::instance()->DestroyBanner(banner1->id());
            banner1 = nullptr;
        }
        GUI::set_enabled(true);
    }

    void HandleInterstitialAdDidLoadAction() { IsInterstisialsAdReady = true; }
    static void HandleInterstitialAdDidFinishAction()
    {
        Pavrel::AlwaysLog("OnInterstitialFinish action fired");
        IOSMessage::Create("Ad Event", "Ad Did Finish");
    }
};

const ScriptBehaviourRegistration<iAdUseExample> s_iAdUseExampleScript("KitScripts.dll", "", "iAdUseExample",
                                                                       [](auto& c) { c.Field("Quad", &iAdUseExample::Quad); });
} // namespace iAdUseExampleFile
