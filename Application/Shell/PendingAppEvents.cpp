/*
 * Platform events are held here as one flag each until the player loop collects them. The queueing
 * functions and the pause marker all set their flag through SetPendingAppEvent, and the two
 * delivery functions take flags out and call through the receiver table in s_Receivers. A flag
 * keeps neither a count nor an arrival time, so the order scripts see is the order of the checks
 * in DeliverPendingAppEvents. The keyboard flag is left to its own delivery function and stays set
 * until that runs.
 */
#include "Application/Shell/PendingAppEvents.h"

#include <cstring>

#include "Application/Shell/KeyboardDelegate.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/Input/DisplayServices.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"

namespace
{
// Indexed by the enum's values, which skip 4, so eight slots serve seven named events.
bool s_Pending[kPendingAppEventCount] = {};

void SendPauseToEveryActiveGameObject(bool paused)
{
    MessageData data;
    data.SetBool(paused);
    SendMessageToEveryActiveGameObject(kOnApplicationPause, data);
}

// The engine's script classes of the events: the display in the engine's
// namespace, the advertising classes in the iOS one. A class or method the
// script API does not have is skipped.
void CallEngineStaticMethod(const char* className, const char* methodName)
{
    // Every class other than "Display" is looked up in the iOS namespace, so an event for a class
    // elsewhere needs its own case here.
    const char* nameSpace = std::strcmp(className, "Display") == 0 ? "VelkoEngine" : "VelkoEngine.iOS";
    ScriptingInvocation invocation("VelkoEngine.dll", nameSpace, className, methodName);
    if (invocation.method != nullptr)
        invocation.InvokeDefault();
}

const PendingAppEventReceivers kDefaultReceivers = {&CallEngineStaticMethod, &SendPauseToEveryActiveGameObject, &ShellKeyboardShow};
// Never null, because the setter swaps null for the defaults; callers therefore test only the
// table's members. The table is not copied and must outlive its use.
const PendingAppEventReceivers* s_Receivers = &kDefaultReceivers;

bool Take(int event)
{
    // The flag is cleared before the receiver runs, so an event that its own receiver sets again
    // stays pending for the next delivery.
    const bool was = s_Pending[event];
    s_Pending[event] = false;
    return was;
}

void CallScript(const char* className, const char* methodName)
{
    if (s_Receivers->callScriptMethod != nullptr)
        s_Receivers->callScriptMethod(className, methodName);
}
} // namespace

void QueueBannerClicked()
{
    SetPendingAppEvent(kPendingBannerClicked);
}

void QueueBannerLoaded()
{
    SetPendingAppEvent(kPendingBannerLoaded);
}

void QueueInterstitialLoaded()
{
    SetPendingAppEvent(kPendingInterstitialLoaded);
}

void SetPendingAppEvent(int event)
{
    if (event >= 0 && event < kPendingAppEventCount)
        s_Pending[event] = true;
}

bool IsPendingAppEventSet(int event)
{
    return event >= 0 && event < kPendingAppEventCount && s_Pending[event];
}

void MarkApplicationPausePending(bool paused)
{
    SetPendingAppEvent(paused ? kPendingApplicationPaused : kPendingApplicationResumed);
}

void DeliverPendingAppEvents()
{
    if (Take(kPendingDisplayListChanged))
    {
        // A display list receiver with a callback replaces the script call; the two are never both
        // made.
        const DisplayListReceiver* receiver = GetDisplayListReceiver();
        if (receiver != nullptr && receiver->fireDisplaysUpdated != nullptr)
            receiver->fireDisplaysUpdated();
        else
            CallScript("Display", "FireDisplaysUpdated");
    }
    if (Take(kPendingBannerClicked))
        CallScript("ADBannerView", "FireBannerWasClicked");
    if (Take(kPendingBannerLoaded))
        CallScript("ADBannerView", "FireBannerWasLoaded");
    if (Take(kPendingInterstitialLoaded))
        CallScript("ADInterstitialAd", "FireInterstitialWasLoaded");
    // Take stands first in the condition, so the flag is cleared even when the table has no
    // function for it. With both pause flags set, true is sent before false.
    if (Take(kPendingApplicationPaused) && s_Receivers->sendApplicationPause != nullptr)
        s_Receivers->sendApplicationPause(true);
    if (Take(kPendingApplicationResumed) && s_Receivers->sendApplicationPause != nullptr)
        s_Receivers->sendApplicationPause(false);
}

void DeliverPendingKeyboardShow()
{
    if (Take(kPendingKeyboardShow) && s_Receivers->showKeyboard != nullptr)
        s_Receivers->showKeyboard();
}

void SetPendingAppEventReceivers(const PendingAppEventReceivers* receivers)
{
    s_Receivers = receivers != nullptr ? receivers : &kDefaultReceivers;
}
