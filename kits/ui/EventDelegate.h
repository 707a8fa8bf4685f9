#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace UI
{
class UIBehaviour;

// The kit's callback entry: a component and the name of one of its methods
// (bound by name when it first runs, so a stored entry survives loading),
// or a callback of code's own. Lists of entries are the event hooks of the
// kit's components.
class EventDelegate
{
public:
    using Callback = std::function<void()>;
    using Ptr = std::shared_ptr<EventDelegate>;
    // Entries may be null; every list operation skips them.
    using List = std::vector<Ptr>;

    bool oneShot = false;

    EventDelegate() = default;
    explicit EventDelegate(Callback callback) { Set(std::move(callback)); }
    EventDelegate(UIBehaviour* target, std::string methodName) { Set(target, std::move(methodName)); }

    // A method of a component type that entries may name ("OnClick" ...).
    template <class T> static void RegisterMethod(const std::string& name, void (T::*method)())
    {
        Methods()[{typeid(T).name(), name}] = [method](UIBehaviour* b) {
            if (T* t = dynamic_cast<T*>(b))
                (t->*method)();
        };
    }

    // A null callback empties the entry; any other wraps it.
    void Set(Callback callback);
    void Set(UIBehaviour* target, std::string methodName);
    UIBehaviour* target() const { return mTarget; }
    void set_target(UIBehaviour* value);
    const std::string& methodName() const { return mMethodName; }
    void set_methodName(std::string value);
    void Clear();

    bool isValid() const;
    bool isEnabled() const;
    // Named entries are equal by target and method name; a wrapped callback
    // equals nothing but an invalid entry's emptiness.
    bool Equals(const EventDelegate& other) const;
    std::string ToString() const;
    bool Execute();

    // Runs the entries the list held when the run began, in order: entries
    // added by a callback wait for the next run, removed ones do not run.
    static void Execute(List* list);
    static bool IsValid(const List* list);
    static void Set(List* list, Callback callback);
    static void Set(List* list, Ptr entry);
    static void Add(List* list, Callback callback, bool oneShot = false);
    static void Add(List* list, const EventDelegate& entry) { Add(list, entry, entry.oneShot); }
    static void Add(List* list, const EventDelegate& entry, bool oneShot);
    static bool Remove(List* list, const EventDelegate& entry);

private:
    using Method = std::function<void(UIBehaviour*)>;
    static std::map<std::pair<std::string, std::string>, Method>& Methods();
    // The target while it lives; a destroyed one counts as none.
    UIBehaviour* LiveTarget() const;
    const Callback* Bind();

    UIBehaviour* mTarget = nullptr;
    std::string mMethodName;
    Callback mCachedCallback;
    UIBehaviour* mCachedTarget = nullptr;
    std::string mCachedName;
    bool mRawDelegate = false;
};
} // namespace UI
