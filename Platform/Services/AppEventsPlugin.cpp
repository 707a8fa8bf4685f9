/*
 * Answers application events, store page, address, advertising identifier and date picker calls
 * through the plug-in message queue or the log. Two statics carry the state: the subscription
 * flag, which gates the lifecycle events the shell posts, and the last badge number. The other
 * calls keep nothing between them, and those that answer do so before they return.
 */
#include "Platform/Services/AppEventsPlugin.h"

#include <ctime>
#include <string>

#include "Platform/Services/ServicesKit.h"
#include "Platform/Shell/DesktopURL.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/PluginMessageQueue.h"

namespace
{
bool s_AppEventsSubscribed = false;
int32_t s_AppBadgeNumber = 0;
} // namespace

namespace Services
{
// The method name becomes the message name. An event posted before _PAVsubscribe is not kept for
// later.
void PostApplicationEvent(const char* method)
{
    if (s_AppEventsSubscribed)
        PluginSendMessage("PavrelAppEvents", method, "null");
}

void UnsubscribeApplicationEvents()
{
    s_AppEventsSubscribed = false;
}

int32_t GetApplicationBadgeNumber()
{
    return s_AppBadgeNumber;
}
} // namespace Services

extern "C"
{
    void _PAVsubscribe()
    {
        s_AppEventsSubscribed = true;
    }

    void _PAV_RedirectToAppStoreRatingPage(const char* appId)
    {
        // No application store serves this machine: the request is only told.
        PrintConsole("Services: no store page to rate application '%s' on this machine\n", appId != nullptr ? appId : "");
    }

    void _PAV_SetApplicationBagesNumber(int32_t count)
    {
        // Kept as given, without a range check, for GetApplicationBadgeNumber to read back.
        s_AppBadgeNumber = count;
        PrintConsole("Services: the application's badge shows %d\n", int(count));
    }

    void _PAV_ShowPreloader()
    {
        PrintConsole("Services: activity indicator shown\n");
    }

    void _PAV_HidePreloader()
    {
        PrintConsole("Services: activity indicator hidden\n");
    }
}

extern "C"
{
    void _createProductView(int32_t viewId, const char* productsId)
    {
        PrintConsole("Services: no store page for the applications '%s' on this machine\n", productsId != nullptr ? productsId : "");
        // The view id is echoed as text so the receiver can tell which view failed.
        PluginSendMessage("IOSStoreProductViewRegistry", "OnProductViewLoadedFailed", std::to_string(viewId).c_str());
    }

    void _showProductView(int32_t)
    {
        // No page was prepared: nothing to show.
    }
}

extern "C"
{
    void _PAV_checkUrl(const char* url)
    {
        // A null address becomes an empty one, so the check still sends an answer.
        const std::string address = url != nullptr ? url : "";
        // Only what the player hands to the desktop, and only when an
        // installed application takes its scheme.
        const bool opens = IsDesktopOpenableURL(address) && DesktopHandlesURLScheme(DesktopURLScheme(address));
        // The address goes back with either result, which lets the receiver match the answer to
        // its question.
        PluginSendMessage("IOSSharedApplication", opens ? "UrlCheckSuccess" : "UrlCheckFailed", address.c_str());
    }

    void _PAV_openUrl(const char* url)
    {
        Services::OpenServicesURL(url != nullptr ? url : "");
    }

    void _PAV_GetIFA()
    {
        PluginSendMessage("IOSSharedApplication", "OnAdvertisingIdentifierLoaded", "");
    }

    void _PAV_ShowDP(int32_t)
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // localtime_r fills the caller's own struct instead of the buffer localtime shares across
        // the process.
        localtime_r(&now, &local);
        char text[32];
        // With a four-digit year the text is 19 characters plus the terminator, well inside the 32
        // bytes.
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        PluginSendMessage("IOSDateTimePicker", "PickerClosed", text);
    }
}
