#pragma once

#include <functional>
#include <string>
#include <vector>

// Native code beside the shell follows the application's lifecycle and the
// main display's surface without changing the delegate. Every member is
// optional: an empty one is not called (and a listener is registered only for
// the events it has). Main thread only.

// The application events the delegate posts, in the order of this list.
enum ShellNotification
{
    kDidFinishLaunchingNotification = 0,
    kDidBecomeActiveNotification,
    kWillResignActiveNotification,
    kDidEnterBackgroundNotification,
    kWillEnterForegroundNotification,
    kWillTerminateNotification,
    kShellNotificationCount,
};

struct LifeCycleListener
{
    std::function<void()> didFinishLaunching;
    std::function<void()> didBecomeActive;
    std::function<void()> willResignActive;
    std::function<void()> didEnterBackground;
    std::function<void()> willEnterForeground;
    std::function<void()> willTerminate;
};

// The size and settings a main surface is (re)created with.
struct RenderingSurfaceParams
{
    int sampleCount;
    int renderWidth;
    int renderHeight;
    int sRGBOutput;
    int noDepthStencil;
    int useVideoCache;
};

struct RenderPluginDelegate : LifeCycleListener
{
    std::function<void(void* mainDisplaySurface)> mainDisplayInited;
    std::function<void(const RenderingSurfaceParams&)> onBeforeMainDisplaySurfaceRecreate;
    std::function<void()> onAfterMainDisplaySurfaceRecreate;
    std::function<void()> onFrameResolved;
    // The surface of the last mainDisplayInited.
    void* mainDisplaySurface = nullptr;
};

// Adds the listener as observer of each event it has a member for. The
// listener must outlive the process's use of it: registrations stay.
void RegisterLifeCycleListener(const LifeCycleListener* listener);
// Calls every observer of the event, in registration order.
void PostShellNotification(ShellNotification notification);
// Drops every registration (tests).
void RemoveAllLifeCycleListeners();

// A delegate that hands every call, launch excepted, to each element that has
// the member, in order. The elements are not registered as listeners: they
// hear the lifecycle through the array.
RenderPluginDelegate MakeRenderPluginArrayDelegate(std::vector<RenderPluginDelegate*> elements);
// What the delegate's owner does once the main display exists: store the
// surface, register the delegate as lifecycle listener, then call its
// mainDisplayInited.
void RenderPluginDelegateMainDisplayInited(RenderPluginDelegate& delegate, void* surface);
