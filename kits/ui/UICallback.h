#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace UI
{
// A callback field that several subscribers share: `+=` chains one more,
// `-=` takes one off by the handle `+=` gave, assigning replaces them all
// (null clears), and a call runs them in subscription order.
template <class... Args> class UICallback
{
public:
    using Function = std::function<void(Args...)>;

    UICallback() = default;
    UICallback(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...>>> UICallback(F f) { *this += Function(std::move(f)); }

    UICallback& operator=(std::nullptr_t)
    {
        mSubscribers.clear();
        return *this;
    }
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...>>> UICallback& operator=(F f)
    {
        mSubscribers.clear();
        *this += Function(std::move(f));
        return *this;
    }
    int operator+=(Function f)
    {
        if (!f)
            return 0;
        mSubscribers.emplace_back(++mLastHandle, std::move(f));
        return mLastHandle;
    }
    void operator-=(int handle)
    {
        for (auto it = mSubscribers.begin(); it != mSubscribers.end(); ++it)
            if (it->first == handle)
            {
                mSubscribers.erase(it);
                return;
            }
    }
    explicit operator bool() const { return !mSubscribers.empty(); }
    // A subscriber may change the chain while it runs: the call walks a copy.
    void operator()(Args... args) const
    {
        const auto subscribers = mSubscribers;
        for (const auto& [handle, f] : subscribers)
            f(args...);
    }

private:
    std::vector<std::pair<int, Function>> mSubscribers;
    int mLastHandle = 0;
};
} // namespace UI
