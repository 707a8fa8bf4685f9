#pragma once

#include <functional>
#include <vector>

namespace UI
{
// The kit's callback entry, as far as the text field needs it: a wrapped
// callback, run by the list runner, removed after one run when one-shot.
class EventDelegate
{
public:
    using Callback = std::function<void()>;

    EventDelegate() = default;
    explicit EventDelegate(Callback callback) : mCachedCallback(std::move(callback)) {}

    bool oneShot = false;

    bool isValid() const { return static_cast<bool>(mCachedCallback); }
    bool Execute()
    {
        if (!mCachedCallback)
            return false;
        mCachedCallback();
        return true;
    }

    // Runs the entries in order; a callback may change the list under it.
    static void Execute(std::vector<EventDelegate*>* list);
    static bool IsValid(const std::vector<EventDelegate*>* list);
    static void Add(std::vector<EventDelegate*>* list, Callback callback, bool oneShot = false);

private:
    Callback mCachedCallback;
};
} // namespace UI
