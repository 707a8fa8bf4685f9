/*
 * Delivers named notifications to the observers registered under exactly that name, synchronously
 * and in the order they were added. Adding an observer returns a token, which is what removes that
 * one observation later. The two narrower post functions only choose the sender and go through
 * PostNotification. The list and the token counter are shared without a lock, so the calls belong
 * on one thread.
 */
#include "Classes/AppNotificationCenter.h"

#include <vector>

#include "Classes/ShellApplication.h"

const char kVelkoDidReceiveLocalNotification[] = "kVelkoDidReceiveLocalNotification";
const char kVelkoDidReceiveRemoteNotification[] = "kVelkoDidReceiveRemoteNotification";
const char kVelkoDidRegisterForRemoteNotificationsWithDeviceToken[] = "kVelkoDidRegisterForRemoteNotificationsWithDeviceToken";
const char kVelkoDidFailToRegisterForRemoteNotificationsWithError[] = "kVelkoDidFailToRegisterForRemoteNotificationsWithError";
const char kVelkoOnOpenURL[] = "kVelkoOnOpenURL";

namespace
{
struct Observation
{
    int token;
    std::string name;
    AppNotificationObserver observer;
};

std::vector<Observation>& Observations()
{
    // Built on first use, so an observer can be added even while other files' statics are still
    // being initialised.
    static std::vector<Observation> s_Observations;
    return s_Observations;
}
int s_NextToken = 1;
} // namespace

int AddAppNotificationObserver(const std::string& name, AppNotificationObserver observer)
{
    // Tokens count up and are not reused after a removal, so a stale one cannot remove somebody
    // else's observation.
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
    Observations().clear();
}

void PostNotification(const std::string& name, const void* object, const PlatformValue* userInfo)
{
    const AppNotification notification{name, object, userInfo};
    // An observer may add or remove observations: walk a copy.
    const std::vector<Observation> observations = Observations();
    // Because of the copy, an observer removed during this post is still called by it, and one
    // added during it first hears the next post.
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
