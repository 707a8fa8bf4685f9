/*
 * Keeps one list of observations and calls those whose name matches when a notification is posted.
 * The posting functions differ in the object they name as sender and all end in PostNotification,
 * which calls the observers directly before it returns. The view controller helpers build on the
 * same list: they register up to six handlers of one object and keep the tokens for removing them.
 */
#include "Application/Shell/AppNotificationCenter.h"

#include <utility>
#include <vector>

#include "Application/Shell/ShellApplication.h"

// The header's extern declarations give these constants external linkage; without that include,
// const would make them private to this unit.
const char kVelkoDidReceiveLocalNotification[] = "kVelkoDidReceiveLocalNotification";
const char kVelkoDidReceiveRemoteNotification[] = "kVelkoDidReceiveRemoteNotification";
const char kVelkoDidRegisterForRemoteNotificationsWithDeviceToken[] = "kVelkoDidRegisterForRemoteNotificationsWithDeviceToken";
const char kVelkoDidFailToRegisterForRemoteNotificationsWithError[] = "kVelkoDidFailToRegisterForRemoteNotificationsWithError";
const char kVelkoOnOpenURL[] = "kVelkoOnOpenURL";
const char kVelkoViewWillAppear[] = "kVelkoViewWillAppear";
const char kVelkoViewDidAppear[] = "kVelkoViewDidAppear";
const char kVelkoViewWillDisappear[] = "kVelkoViewWillDisappear";
const char kVelkoViewDidDisappear[] = "kVelkoViewDidDisappear";
const char kVelkoInterfaceWillChangeOrientation[] = "kVelkoInterfaceWillChangeOrientation";
const char kVelkoInterfaceDidChangeOrientation[] = "kVelkoInterfaceDidChangeOrientation";

namespace
{
struct Observation
{
    int token;
    std::string name;
    AppNotificationObserver observer;
};

// Built on first use, so code that registers during static initialisation finds a constructed
// list.
std::vector<Observation>& Observations()
{
    static std::vector<Observation> s_Observations;
    return s_Observations;
}
// Tokens start at 1, which leaves 0 to mean "not subscribed" in ViewControllerObserver::tokens.
int s_NextToken = 1;
} // namespace

int AddAppNotificationObserver(const std::string& name, AppNotificationObserver observer)
{
    const int token = s_NextToken++;
    Observations().push_back(Observation{token, name, std::move(observer)});
    return token;
}

void RemoveAppNotificationObserver(int token)
{
    std::vector<Observation>& observations = Observations();
    for (auto it = observations.begin(); it != observations.end(); ++it)
        if (it->token == token)
        {
            observations.erase(it);
            return;
        }
}

void RemoveAllAppNotificationObservers()
{
    // Tokens held by a ViewControllerObserver stay non-zero here, so it must be unsubscribed
    // before subscribing again has an effect.
    Observations().clear();
}

void PostNotification(const std::string& name, const void* object, const PlatformValue* userInfo)
{
    const AppNotification notification{name, object, userInfo};
    // An observer may add or remove observations: walk a copy.
    const std::vector<Observation> observations = Observations();
    // Because of the copy, an observer added during the posting waits for the next one, and one
    // removed during it is still called; what it captures must outlive the posting.
    for (const Observation& observation : observations)
        if (observation.name == name && observation.observer)
            observation.observer(notification);
}

void PostAppNotification(const std::string& name, const PlatformValue* userInfo)
{
    PostNotification(name, GetShellApplication(), userInfo);
}

void PostRootViewControllerNotification(const std::string& name)
{
    PostNotification(name, GetAppRootViewController(), nullptr);
}

void SubscribeViewControllerNotifications(ViewControllerObserver& observer)
{
    const std::pair<const char*, AppNotificationObserver*> members[6] = {
        {kVelkoViewDidDisappear, &observer.viewDidDisappear},
        {kVelkoViewWillDisappear, &observer.viewWillDisappear},
        {kVelkoViewDidAppear, &observer.viewDidAppear},
        {kVelkoViewWillAppear, &observer.viewWillAppear},
        {kVelkoInterfaceWillChangeOrientation, &observer.interfaceWillChangeOrientation},
        {kVelkoInterfaceDidChangeOrientation, &observer.interfaceDidChangeOrientation},
    };
    // Empty members are skipped, and a slot with a token is left alone, so subscribing twice adds
    // no duplicate. The handler is copied: assigning the member later changes nothing until the
    // object unsubscribes and subscribes again.
    for (int i = 0; i < 6; ++i)
        if (*members[i].second && observer.tokens[i] == 0)
            observer.tokens[i] = AddAppNotificationObserver(members[i].first, *members[i].second);
}

void UnsubscribeViewControllerNotifications(ViewControllerObserver& observer)
{
    for (int& token : observer.tokens)
    {
        if (token != 0)
            RemoveAppNotificationObserver(token);
        token = 0;
    }
}
