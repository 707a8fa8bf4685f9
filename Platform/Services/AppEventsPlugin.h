#pragma once

#include <cstdint>

// The native entry points of the application events and the utility calls.
// Once subscribed, each lifecycle event the shell posts is answered to
// "PavrelAppEvents" with the payload "null". The rating page has no store
// here and the badge, the activity indicator are logged. Main thread only.
extern "C"
{
    void _PAVsubscribe();
    void _PAV_RedirectToAppStoreRatingPage(const char* appId);
    void _PAV_SetApplicationBagesNumber(int32_t count);
    void _PAV_ShowPreloader();
    void _PAV_HidePreloader();
}

namespace Services
{
// The shell's lifecycle events, by the answer's method name
// ("applicationDidBecomeActive", ...); dropped before the subscription.
void PostApplicationEvent(const char* method);
// Drops the subscription (tests).
void UnsubscribeApplicationEvents();
// The number the application's badge shows (0: none).
int32_t GetApplicationBadgeNumber();
} // namespace Services

// The store page view: no application store serves this machine, so a page
// never loads; its failure is answered at once to "IOSStoreProductViewRegistry".
extern "C"
{
    void _createProductView(int32_t viewId, const char* productsId);
    void _showProductView(int32_t viewId);
}

// Application addresses and the advertising identifier: the desktop's opener
// takes http, https and mailto addresses (a check answers so); no
// advertising identifier exists here, so it is answered empty. The date
// picker has no screen here: it closes at once with the local time.
extern "C"
{
    void _PAV_checkUrl(const char* url);
    void _PAV_openUrl(const char* url);
    void _PAV_GetIFA();
    void _PAV_ShowDP(int32_t mode);
}
