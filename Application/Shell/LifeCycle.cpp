/*
 * Keeps a list of callbacks for each application event and calls them when the event is posted.
 * Registration stores pointers into the listener, so it must stay at its address while
 * registrations last. An array delegate is registered like any other and passes each call on to
 * its elements.
 */
#include "Application/Shell/LifeCycle.h"

#include <memory>

namespace
{
std::vector<std::function<void()>> s_Observers[kShellNotificationCount];

// The order must match ShellNotification, since the event's number is the index; a swapped pair
// would call the wrong callbacks.
const std::function<void()>* MemberOf(const LifeCycleListener& listener, int notification)
{
    const std::function<void()>* members[kShellNotificationCount] = {&listener.didFinishLaunching,  &listener.didBecomeActive,
                                                                     &listener.willResignActive,    &listener.didEnterBackground,
                                                                     &listener.willEnterForeground, &listener.willTerminate};
    return members[notification];
}

// The arguments are held by value and passed on as they are, so one element's call does not use
// them up for the next.
template <class Member> void Forward(const std::vector<RenderPluginDelegate*>& elements, Member member, auto... arguments)
{
    for (RenderPluginDelegate* element : elements)
    {
        if (element->*member)
            (element->*member)(arguments...);
    }
}
} // namespace

void RegisterLifeCycleListener(const LifeCycleListener* listener)
{
    for (int n = 0; n < kShellNotificationCount; ++n)
    {
        const std::function<void()>* member = MemberOf(*listener, n);
        // Holds the member's address, not a copy: a function assigned later is the one called, but
        // a member emptied after registration would throw. Registering a listener twice calls it
        // twice.
        if (*member)
            s_Observers[n].push_back([member] { (*member)(); });
    }
}

void PostShellNotification(ShellNotification notification)
{
    // Observers may register others while the event runs; those hear the next one.
    const std::vector<std::function<void()>> observers = s_Observers[notification];
    for (const std::function<void()>& observer : observers)
        observer();
}

void RemoveAllLifeCycleListeners()
{
    for (auto& observers : s_Observers)
        observers.clear();
}

void RenderPluginDelegateMainDisplayInited(RenderPluginDelegate& delegate, void* surface)
{
    // Stored first, so that the delegate's own callback can already read it.
    delegate.mainDisplaySurface = surface;
    RegisterLifeCycleListener(&delegate);
    if (delegate.mainDisplayInited)
        delegate.mainDisplayInited(surface);
}

RenderPluginDelegate MakeRenderPluginArrayDelegate(std::vector<RenderPluginDelegate*> elements)
{
    // Shared by all the lambdas, and by every copy of the returned delegate. The elements
    // themselves are not owned and must outlive it.
    auto shared = std::make_shared<std::vector<RenderPluginDelegate*>>(std::move(elements));
    RenderPluginDelegate array;
    array.mainDisplayInited = [shared](void* surface) { Forward(*shared, &RenderPluginDelegate::mainDisplayInited, surface); };
    array.didBecomeActive = [shared] { Forward(*shared, &LifeCycleListener::didBecomeActive); };
    array.willResignActive = [shared] { Forward(*shared, &LifeCycleListener::willResignActive); };
    array.didEnterBackground = [shared] { Forward(*shared, &LifeCycleListener::didEnterBackground); };
    array.willEnterForeground = [shared] { Forward(*shared, &LifeCycleListener::willEnterForeground); };
    array.willTerminate = [shared] { Forward(*shared, &LifeCycleListener::willTerminate); };
    array.onBeforeMainDisplaySurfaceRecreate = [shared](const RenderingSurfaceParams& params)
    { Forward(*shared, &RenderPluginDelegate::onBeforeMainDisplaySurfaceRecreate, params); };
    array.onAfterMainDisplaySurfaceRecreate = [shared] { Forward(*shared, &RenderPluginDelegate::onAfterMainDisplaySurfaceRecreate); };
    array.onFrameResolved = [shared] { Forward(*shared, &RenderPluginDelegate::onFrameResolved); };
    return array;
}
