/*
 * Places a banner by its layout code and follows an interstitial from being shown, through
 * covering the game, to going away. Both classes hook themselves to the view controller
 * notifications when built and unhook when destroyed, and both pass through their own failure
 * handler before the constructor returns. A new layout code, user position or visibility ends in
 * LayOut, which recomputes the whole view. The interstitial state and the pause function are
 * file-wide and shared by all instances.
 */
#include "Application/Shell/Advertisements.h"

#include "Application/Shell/PendingAppEvents.h"
#include "Core/Logging/LogAssert.h"
#include "PlayerLoop/PlayerStartup.h"

namespace
{
// Nothing serves advertisements here.
const char kAdvertisingUnavailable[] = "unavailable";
// A standard banner's height and a medium rectangle's size, in points.
const float kBannerHeight = 50.0f;
const float kMediumRectangleWidth = 300.0f;
const float kMediumRectangleHeight = 250.0f;

// One state serves all interstitials: show sets 1, the view's disappearing moves 1 to 2 and
// pauses, its return moves 2 to 0 and resumes. With two interstitials alive, the first one
// notified makes the move and the second finds the state already changed, so the player is paused
// once.
int s_InterstitialState = 0;
void (*s_AdSetPaused)(bool) = &SetPlayerPause;
} // namespace

void SetAdvertisementPauseFunction(void (*setPaused)(bool paused))
{
    // Null restores the default, so the pointer is never null and is called unchecked.
    s_AdSetPaused = setPaused != nullptr ? setPaused : &SetPlayerPause;
}

int GetInterstitialPresentationState()
{
    return s_InterstitialState;
}

VelkoADBanner::VelkoADBanner(float parentWidth, float parentHeight, int layout, int type)
    : m_ParentWidth(parentWidth), m_ParentHeight(parentHeight), m_Type(type), m_Layout(layout)
{
    // The handlers capture this, so the object must stay at its address and the destructor must
    // unsubscribe it.
    m_Observer.interfaceWillChangeOrientation = [this](const AppNotification&) { interfaceWillChangeOrientation(); };
    m_Observer.interfaceDidChangeOrientation = [this](const AppNotification&) { interfaceDidChangeOrientation(); };
    SubscribeViewControllerNotifications(m_Observer);
    LayOut();
    // The load answers at once.
    didFailToReceiveAdWithError(kAdvertisingUnavailable);
}

VelkoADBanner::~VelkoADBanner()
{
    UnsubscribeViewControllerNotifications(m_Observer);
}

float VelkoADBanner::LayoutX() const
{
    const float half = m_View.width * 0.5f;
    if (m_Layout == -1)
        return m_Type == 1 ? m_UserX : m_ParentWidth * 0.5f;
    if (m_Type != 1)
        return m_ParentWidth * 0.5f;
    // A medium rectangle with layout 6 (binary 0110) in a 1000 by 600 parent: bits 2-3 give 1,
    // right, so x is 1000 - 150 = 850; in LayoutY bits 0-1 give 2, centred, so y is 300.
    switch ((m_Layout >> 2) & 3)
    {
    case 0:
        return half;
    case 1:
        return m_ParentWidth - half;
    case 2:
        return m_ParentWidth * 0.5f;
    default:
        return m_UserX;
    }
}

float VelkoADBanner::LayoutY() const
{
    const float half = m_View.height * 0.5f;
    // In a parent 600 high, a banner 50 high gets centre 650 and top edge 625, clear of the
    // parent.
    if (!m_Showing)
        return m_ParentHeight + m_View.height;
    // In -1 every bit is set, so without this test a standard banner would read bit 0 as bottom
    // and ignore the user's y.
    if (m_Layout == -1)
        return m_UserY;
    if (m_Type != 1)
        return (m_Layout & 1) == 0 ? half : m_ParentHeight - half;
    switch (m_Layout & 3)
    {
    case 0:
        return half;
    case 1:
        return m_ParentHeight - half;
    case 2:
        return m_ParentHeight * 0.5f;
    default:
        return m_UserY;
    }
}

void VelkoADBanner::LayOut()
{
    // The size that fits the parent.
    m_View.width = m_Type == 1 ? kMediumRectangleWidth : m_ParentWidth;
    m_View.height = m_Type == 1 ? kMediumRectangleHeight : kBannerHeight;
    // The size must be set before the centre, because LayoutX and LayoutY take half of it.
    m_View.centreX = LayoutX();
    m_View.centreY = LayoutY();
}

void VelkoADBanner::layoutBanner(int layout)
{
    m_Layout = layout;
    LayOut();
}

void VelkoADBanner::positionForUserLayout(float x, float y)
{
    m_UserX = x;
    m_UserY = y;
    LayOut();
}

void VelkoADBanner::showBanner(bool show)
{
    // The hidden flag covers a rotation; a banner that is not showing is kept out of sight by its
    // position instead.
    m_View.hidden = false;
    m_Showing = show;
    LayOut();
}

void VelkoADBanner::interfaceWillChangeOrientation()
{
    m_View.hidden = true;
}

void VelkoADBanner::interfaceDidChangeOrientation()
{
    if (m_Showing)
        m_View.hidden = false;
    LayOut();
}

bool VelkoADBanner::bannerViewActionShouldBegin(bool willLeaveApplication)
{
    if (!willLeaveApplication)
        s_AdSetPaused(true);
    return true;
}

void VelkoADBanner::bannerViewActionDidFinish()
{
    s_AdSetPaused(false);
    QueueBannerClicked();
}

void VelkoADBanner::bannerViewDidLoadAd()
{
    QueueBannerLoaded();
}

void VelkoADBanner::didFailToReceiveAdWithError(const std::string& localizedDescription)
{
    PrintConsole("ADBannerView error: %s\n", localizedDescription.c_str());
    m_Showing = false;
    LayOut();
}

VelkoInterstitialAd::VelkoInterstitialAd(bool autoReload) : m_AutoReload(autoReload)
{
    m_Observer.viewDidDisappear = [this](const AppNotification&) { viewDidDisappear(); };
    m_Observer.viewWillAppear = [this](const AppNotification&) { viewWillAppear(); };
    SubscribeViewControllerNotifications(m_Observer);
    Load();
}

VelkoInterstitialAd::~VelkoInterstitialAd()
{
    UnsubscribeViewControllerNotifications(m_Observer);
}

void VelkoInterstitialAd::Load()
{
    m_HasAd = true;
    ++m_Loads;
    // The failure handler runs before this returns and leaves m_HasAd true, so HasAd does not tell
    // whether the load succeeded; m_Loads counts the attempts.
    interstitialAdDidFailWithError(kAdvertisingUnavailable);
}

void VelkoInterstitialAd::show()
{
    s_InterstitialState = 1;
}

void VelkoInterstitialAd::unloadAD()
{
    m_HasAd = false;
}

void VelkoInterstitialAd::reloadAD()
{
    unloadAD();
    Load();
}

void VelkoInterstitialAd::interstitialAdDidLoad()
{
    QueueInterstitialLoaded();
}

void VelkoInterstitialAd::interstitialAdDidFailWithError(const std::string& localizedDescription)
{
    PrintConsole("ADInterstitialAd error: %s\n", localizedDescription.c_str());
    // A new interstitial, whose own load waits for the next reload or show:
    // with no service, a reload on every failure would never end.
    unloadAD();
    m_HasAd = true;
}

void VelkoInterstitialAd::interstitialAdDidUnload()
{
    if (m_AutoReload)
        reloadAD();
    else
        unloadAD();
}

void VelkoInterstitialAd::interstitialAdActionDidFinish()
{
    interstitialAdDidUnload();
}

void VelkoInterstitialAd::viewDidDisappear()
{
    if (s_InterstitialState != 1)
        return;
    s_AdSetPaused(true);
    s_InterstitialState = 2;
}

void VelkoInterstitialAd::viewWillAppear()
{
    if (s_InterstitialState != 2)
        return;
    s_AdSetPaused(false);
    s_InterstitialState = 0;
}
