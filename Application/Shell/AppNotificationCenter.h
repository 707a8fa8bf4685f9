#pragma once

#include <functional>
#include <string>

#include "Platform/Shell/PlatformValue.h"

// Named notifications the shell posts to observers beside it (plug-ins, the
// platform-services layer): the notification's name, the object that posted
// it and its user information. Main thread only.

extern const char kVelkoDidReceiveLocalNotification[];
extern const char kVelkoDidReceiveRemoteNotification[];
extern const char kVelkoDidRegisterForRemoteNotificationsWithDeviceToken[];
extern const char kVelkoDidFailToRegisterForRemoteNotificationsWithError[];
extern const char kVelkoOnOpenURL[];
// The root view controller's view comes and goes (object: the root view
// controller). The two orientation names are those of the older rotation
// handlers, which this platform's controllers do not use.
extern const char kVelkoViewWillAppear[];
extern const char kVelkoViewDidAppear[];
extern const char kVelkoViewWillDisappear[];
extern const char kVelkoViewDidDisappear[];
extern const char kVelkoInterfaceWillChangeOrientation[];
extern const char kVelkoInterfaceDidChangeOrientation[];

struct AppNotification
{
    std::string name;
    const void* object = nullptr;
    // Null when the notification carries none.
    const PlatformValue* userInfo = nullptr;
};
typedef std::function<void(const AppNotification&)> AppNotificationObserver;

// Observes every posting of `name`; answers a token for the removal.
int AddAppNotificationObserver(const std::string& name, AppNotificationObserver observer);
void RemoveAppNotificationObserver(int token);
void RemoveAllAppNotificationObservers();

// Posts `name` with `object`, in registration order of its observers.
void PostNotification(const std::string& name, const void* object, const PlatformValue* userInfo);
// Posts with the application delegate as object.
void PostAppNotification(const std::string& name, const PlatformValue* userInfo);
// Posts with the application's root view controller as object.
void PostRootViewControllerNotification(const std::string& name);

// An object beside the shell that follows the view controllers: each member
// it has observes its notification. Unsubscribing removes all six.
struct ViewControllerObserver
{
    AppNotificationObserver viewDidDisappear;
    AppNotificationObserver viewWillDisappear;
    AppNotificationObserver viewDidAppear;
    AppNotificationObserver viewWillAppear;
    AppNotificationObserver interfaceWillChangeOrientation;
    AppNotificationObserver interfaceDidChangeOrientation;
    // The observations while subscribed.
    int tokens[6] = {};
};
void SubscribeViewControllerNotifications(ViewControllerObserver& observer);
void UnsubscribeViewControllerNotifications(ViewControllerObserver& observer);
