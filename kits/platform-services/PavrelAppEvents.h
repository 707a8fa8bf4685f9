#pragma once

#include <string>

#include "kits/platform-services/PAV_Singleton.h"

// The application's lifecycle events as the plug-in forwards them: the one
// component on "PavrelAppEvents".
struct PavrelAppEvents : PAV_Singleton<PavrelAppEvents>
{
    static PAV_Event<> OnApplicationDidEnterBackground;
    static PAV_Event<> OnApplicationDidBecomeActive;
    static PAV_Event<> OnApplicationDidReceiveMemoryWarning;
    static PAV_Event<> OnApplicationWillResignActive;
    static PAV_Event<> OnApplicationWillTerminate;

    void Subscribe() {}
    void Awake();

    void applicationDidEnterBackground(Trellis::ScriptString* data);
    void applicationDidBecomeActive(Trellis::ScriptString* data);
    void applicationDidReceiveMemoryWarning(Trellis::ScriptString* data);
    void applicationWillResignActive(Trellis::ScriptString* data);
    void applicationWillTerminate(Trellis::ScriptString* data);

    static void HandleAnswer(const std::string& method);
    static void ResetForTests();
};

// Calls with no answer: the rating page, the badge, the activity indicator.
struct PavrelUtility
{
    static void RedirectToAppStoreRatingPage();
    static void RedirectToAppStoreRatingPage(const std::string& appleId);
    static void SetApplicationBagesNumber(int32_t count);
    static void ShowPreloader();
    static void HidePreloader();
};
