#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace VexoKit
{
// A callback list of the sprite UI: adding appends; removing takes out the
// most recently added entry of the same handler and object; firing calls
// every entry in order. An entry removed while the list fires is not called.
template <class... Args> class vexoCallbackList
{
public:
    using Function = std::function<void(Args...)>;

    void Add(const void* owner, const void* handler, Function function)
    {
        m_Entries.push_back(std::make_shared<Entry>(Entry{owner, handler, std::move(function), false}));
    }
    void Remove(const void* owner, const void* handler)
    {
        for (auto it = m_Entries.end(); it != m_Entries.begin();)
        {
            --it;
            if ((*it)->owner == owner && (*it)->handler == handler)
            {
                (*it)->removed = true;
                m_Entries.erase(it);
                return;
            }
        }
    }
    void Fire(Args... args)
    {
        if (m_Entries.empty())
            return;
        const std::vector<std::shared_ptr<Entry>> entries = m_Entries;
        for (const std::shared_ptr<Entry>& entry : entries)
            if (!entry->removed)
                entry->function(args...);
    }
    bool HasCallbacks() const { return !m_Entries.empty(); }
    size_t Count() const { return m_Entries.size(); }

private:
    struct Entry
    {
        const void* owner;
        const void* handler;
        Function function;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> m_Entries;
};

// One address per handler, so that a handler is removed as it was added.
template <auto Method> inline constexpr char kVexoHandlerKey = 0;

// Adds `self`'s member `Method` to the list; a handler may take the list's
// arguments or none.
template <auto Method, class Self, class... Args> void Hook(vexoCallbackList<Args...>& list, Self* self)
{
    list.Add(self, &kVexoHandlerKey<Method>,
             [self](Args... args)
             {
                 if constexpr (std::is_invocable_v<decltype(Method), Self*, Args...>)
                     (self->*Method)(args...);
                 else
                     (self->*Method)();
             });
}

template <auto Method, class Self, class... Args> void Unhook(vexoCallbackList<Args...>& list, Self* self)
{
    list.Remove(self, &kVexoHandlerKey<Method>);
}
} // namespace VexoKit
