#pragma once

#include <string>

#include "Application/Shell/AppNotificationCenter.h"

// Banner and interstitial advertisements. No advertising service reaches
// this platform: every banner and interstitial fails to load at once
// ("unavailable"), and the layout, the pauses and the events stay as they
// would be with one. Main thread.

// A banner in a parent view, placed by a layout code: -1 the user centre;
// a medium rectangle (type 1) takes the horizontal place from bits 2-3
// (left, right, centred, user x) and the vertical from bits 0-1 (top,
// bottom, centred, user y); a standard banner (type 0) is centred
// horizontally, bit 0 top or bottom. A banner not showing lies below the
// parent.
class VelkoADBanner
{
public:
    struct BannerView
    {
        float centreX = 0.0f;
        float centreY = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        bool hidden = false;
    };

    VelkoADBanner(float parentWidth, float parentHeight, int layout, int type = 0);
    ~VelkoADBanner();
    VelkoADBanner(const VelkoADBanner&) = delete;
    VelkoADBanner& operator=(const VelkoADBanner&) = delete;

    void layoutBanner(int layout);
    void positionForUserLayout(float x, float y);
    void showBanner(bool show);
    void interfaceWillChangeOrientation();
    void interfaceDidChangeOrientation();

    // The banner view's delegate.
    bool bannerViewActionShouldBegin(bool willLeaveApplication);
    void bannerViewActionDidFinish();
    void bannerViewDidLoadAd();
    void didFailToReceiveAdWithError(const std::string& localizedDescription);

    const BannerView& view() const { return m_View; }
    bool adVisible() const { return m_Showing; }

private:
    void LayOut();
    float LayoutX() const;
    float LayoutY() const;

    float m_ParentWidth;
    float m_ParentHeight;
    int m_Type;
    int m_Layout;
    float m_UserX = 0.0f;
    float m_UserY = 0.0f;
    bool m_Showing = false;
    BannerView m_View;
    ViewControllerObserver m_Observer;
};

// A full-screen advertisement; the player is paused while it covers the game.
class VelkoInterstitialAd
{
public:
    explicit VelkoInterstitialAd(bool autoReload);
    ~VelkoInterstitialAd();
    VelkoInterstitialAd(const VelkoInterstitialAd&) = delete;
    VelkoInterstitialAd& operator=(const VelkoInterstitialAd&) = delete;

    void show();
    void unloadAD();
    void reloadAD();

    // The interstitial's delegate and the view controller's notifications.
    void interstitialAdDidLoad();
    void interstitialAdDidFailWithError(const std::string& localizedDescription);
    void interstitialAdDidUnload();
    void interstitialAdActionDidFinish();
    void viewDidDisappear();
    void viewWillAppear();

    bool HasAd() const { return m_HasAd; }
    int GetLoads() const { return m_Loads; }

private:
    void Load();

    bool m_AutoReload;
    bool m_HasAd = false;
    int m_Loads = 0;
    ViewControllerObserver m_Observer;
};

// 0 none, 1 presented, 2 its view has disappeared.
int GetInterstitialPresentationState();
// How the advertisements pause and resume the player; tests put their own in.
void SetAdvertisementPauseFunction(void (*setPaused)(bool paused));
