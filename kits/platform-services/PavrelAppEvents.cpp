/*
 * Turns the application's lifecycle messages into static events and passes a few utility calls on
 * to the native plug-in. Awake subscribes to the messages; each has a method of the same name,
 * which hands that name to HandleAnswer, and HandleAnswer raises the matching event. The
 * registration at the end makes those methods known to the script runtime by name.
 */
#include "kits/platform-services/PavrelAppEvents.h"

#include "Platform/Services/AppEventsPlugin.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/PavrelSettings.h"

// Static, so listeners can be added before the component exists and stay when it is destroyed.
PAV_Event<> PavrelAppEvents::OnApplicationDidEnterBackground;
PAV_Event<> PavrelAppEvents::OnApplicationDidBecomeActive;
PAV_Event<> PavrelAppEvents::OnApplicationDidReceiveMemoryWarning;
PAV_Event<> PavrelAppEvents::OnApplicationWillResignActive;
PAV_Event<> PavrelAppEvents::OnApplicationWillTerminate;

void PavrelAppEvents::Awake()
{
    // Keeps the game object across scene loads. Without this a load would destroy it, and
    // OnDestroy would make `instance` answer none for the rest of the run.
    VelkoEngine::Object::DontDestroyOnLoad(gameObject());
    _PAVsubscribe();
}

void PavrelAppEvents::HandleAnswer(const std::string& method)
{
    // Names are compared exactly, case included; a name that matches none of these raises nothing.
    if (method == "applicationDidEnterBackground")
        OnApplicationDidEnterBackground.Invoke();
    else if (method == "applicationDidBecomeActive")
        OnApplicationDidBecomeActive.Invoke();
    else if (method == "applicationDidReceiveMemoryWarning")
        OnApplicationDidReceiveMemoryWarning.Invoke();
    else if (method == "applicationWillResignActive")
        OnApplicationWillResignActive.Invoke();
    else if (method == "applicationWillTerminate")
        OnApplicationWillTerminate.Invoke();
}

// One name gives both the method and, through #name, the text that HandleAnswer compares, so the
// two cannot differ. The payload is not read, so it may be null.
#define VELKO_APP_EVENT_ANSWER(name)                                                                                                       \
    void PavrelAppEvents::name(Trellis::ScriptString*)                                                                                     \
    {                                                                                                                                      \
        HandleAnswer(#name);                                                                                                               \
    }
VELKO_APP_EVENT_ANSWER(applicationDidEnterBackground)
VELKO_APP_EVENT_ANSWER(applicationDidBecomeActive)
VELKO_APP_EVENT_ANSWER(applicationDidReceiveMemoryWarning)
VELKO_APP_EVENT_ANSWER(applicationWillResignActive)
VELKO_APP_EVENT_ANSWER(applicationWillTerminate)
#undef VELKO_APP_EVENT_ANSWER

void PavrelAppEvents::ResetForTests()
{
    // The events are static and outlive the component destroyed here, so each must be cleared as
    // well, or one test's handlers would run in the next.
    ResetSingletonForTests();
    Services::UnsubscribeApplicationEvents();
    OnApplicationDidEnterBackground.Clear();
    OnApplicationDidBecomeActive.Clear();
    OnApplicationDidReceiveMemoryWarning.Clear();
    OnApplicationWillResignActive.Clear();
    OnApplicationWillTerminate.Clear();
}

void PavrelUtility::RedirectToAppStoreRatingPage()
{
    // The id is read at the call, so a changed AppleId setting counts from the next call.
    RedirectToAppStoreRatingPage(PavrelSettings::Instance().AppleId);
}

void PavrelUtility::RedirectToAppStoreRatingPage(const std::string& appleId)
{
    _PAV_RedirectToAppStoreRatingPage(appleId.c_str());
}

void PavrelUtility::SetApplicationBagesNumber(int32_t count)
{
    _PAV_SetApplicationBagesNumber(count);
}

void PavrelUtility::ShowPreloader()
{
    _PAV_ShowPreloader();
}

void PavrelUtility::HidePreloader()
{
    _PAV_HidePreloader();
}

namespace
{
// Constructed during static initialisation, so the class is registered without an explicit call.
const ScriptBehaviourRegistration<PavrelAppEvents> s_PavrelAppEventsScript(
    "KitScripts.dll", "", "PavrelAppEvents",
    [](auto& c)
    {
        // Adds OnDestroy and OnApplicationQuit from the singleton base; through them the singleton
        // learns that its component is gone.
        PavrelAppEvents::AddSingletonMessages(c);
        // Subscribe has an empty body: reaching it through `instance` is what matters, as that
        // makes the component when there is none.
        c.template Method<&PavrelAppEvents::Subscribe>("Subscribe");
        c.template Method<&PavrelAppEvents::applicationDidEnterBackground>("applicationDidEnterBackground");
        c.template Method<&PavrelAppEvents::applicationDidBecomeActive>("applicationDidBecomeActive");
        c.template Method<&PavrelAppEvents::applicationDidReceiveMemoryWarning>("applicationDidReceiveMemoryWarning");
        c.template Method<&PavrelAppEvents::applicationWillResignActive>("applicationWillResignActive");
        c.template Method<&PavrelAppEvents::applicationWillTerminate>("applicationWillTerminate");
    });
} // namespace
