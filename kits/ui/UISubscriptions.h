#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "kits/ui/EventDelegate.h"
#include "kits/ui/UIBehaviour.h"
#include "kits/ui/UICallback.h"

namespace UI
{
// The handlers a control adds to the hooks of components it does not own
// (the listener of its track, a scroll bar's change list...), taken off
// again when the control goes, so a component that outlives it never calls
// into it. A component gone first is left alone.
class UISubscriptions
{
public:
    UISubscriptions() = default;
    UISubscriptions(const UISubscriptions&) = delete;
    UISubscriptions& operator=(const UISubscriptions&) = delete;
    ~UISubscriptions() { Clear(); }

    // Chains `f` onto the callback `field` of `owner`.
    template <class Owner, class... Args, class F> void Add(Owner& owner, UICallback<Args...> Owner::*field, F f)
    {
        const int handle = (owner.*field) += typename UICallback<Args...>::Function(std::move(f));
        Keep(owner, [field, handle](UIBehaviour& b) { static_cast<Owner&>(b).*field -= handle; });
    }
    // Adds `callback` to the entry list `field` of `owner`.
    template <class Owner> void Add(Owner& owner, EventDelegate::List Owner::*field, EventDelegate::Callback callback)
    {
        EventDelegate::Add(&(owner.*field), callback);
        Keep(owner, [field, callback](UIBehaviour& b) { EventDelegate::Remove(&(static_cast<Owner&>(b).*field), callback); });
    }
    // Sets the single hook `field` of `owner` to `f`; it is cleared later
    // only while it still holds `f`.
    template <class Owner> void Set(Owner& owner, std::function<void()> Owner::*field, std::function<void()> f)
    {
        owner.*field = Tagged{std::move(f), this};
        Keep(owner, [field, self = this](UIBehaviour& b) {
            std::function<void()>& hook = static_cast<Owner&>(b).*field;
            if (const Tagged* t = hook.template target<Tagged>(); t != nullptr && t->owner == self)
                hook = nullptr;
        });
    }
    // Takes every handler off the components still there.
    void Clear();

private:
    struct Tagged
    {
        std::function<void()> f;
        const UISubscriptions* owner;
        void operator()() const { f(); }
    };
    // A component by its object's and its own instance ids, which tell when
    // either went first, and how to take the handler off it.
    struct Entry
    {
        int32_t object = 0;
        int32_t component = 0;
        std::function<void(UIBehaviour&)> remove;
    };
    void Keep(UIBehaviour& owner, std::function<void(UIBehaviour&)> remove);
    std::vector<Entry> mEntries;
};
} // namespace UI
