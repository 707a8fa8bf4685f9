#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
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
    // A callback with no arguments and no result that knows what it calls:
    // its target object and the name of its method. Several may be chained
    // into one (`+=`), which calls each in the order they were combined;
    // two callbacks are equal when they call the same methods on the same
    // targets.
    class Callback
    {
    public:
        Callback() = default;
        Callback(std::nullptr_t) {}
        // Code's own callable: its target is the callable itself, so copies
        // of one callback are equal and two callables never are.
        template <class F, class = std::enable_if_t<std::is_invocable_r_v<void, F&> && !std::is_same_v<std::decay_t<F>, Callback> &&
                                                    !std::is_pointer_v<std::decay_t<F>> && !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
        Callback(F f)
        {
            auto run = std::make_shared<const std::function<void()>>(std::move(f));
            if (!*run)
                return;
            const void* self = run.get();
            mLinks.push_back({std::move(run), self, nullptr, TypeName(typeid(F))});
        }
        // A free function: no target, the function is the method.
        Callback(void (*function)());
        // A method of an object (a component or not): named as it was
        // registered with `RegisterMethod`.
        template <class T> Callback(T* target, void (T::*method)())
        {
            if (target == nullptr || method == nullptr)
                return;
            UIBehaviour* component = nullptr;
            if constexpr (std::is_base_of_v<UIBehaviour, T>)
                component = target;
            std::string name = MethodName(typeid(T), MemberKey(method));
            // A component is known by its component address, as `Create` knows it.
            const void* self = component != nullptr ? static_cast<const void*>(component) : static_cast<const void*>(target);
            mLinks.push_back({std::make_shared<const std::function<void()>>([target, method] { (target->*method)(); }), self, component,
                              std::move(name)});
        }
        // The method of that name on the component (case-sensitive), found
        // among the methods registered for its type; null when it has none.
        static Callback Create(UIBehaviour* target, const std::string& methodName);

        explicit operator bool() const { return !mLinks.empty(); }
        bool operator==(const Callback& other) const;
        bool operator!=(const Callback& other) const { return !(*this == other); }
        bool operator==(std::nullptr_t) const { return mLinks.empty(); }
        bool operator!=(std::nullptr_t) const { return !mLinks.empty(); }
        // Chains the other's callbacks after these.
        Callback& operator+=(const Callback& other);
        // Takes off the last run of callbacks equal to the other's chain.
        Callback& operator-=(const Callback& other);
        friend Callback operator+(Callback a, const Callback& b) { return a += b; }
        friend Callback operator-(Callback a, const Callback& b) { return a -= b; }
        // Calls each chained callback in order (a callback may change this
        // one while it runs: the call walks a copy).
        void operator()() const;

        // Of the last chained callback, as the platform's delegates answer:
        // the object it calls, that object as a component (null when it is
        // none), and its method's name (empty for a null callback).
        const void* target() const { return mLinks.empty() ? nullptr : mLinks.back().target; }
        UIBehaviour* component() const { return mLinks.empty() ? nullptr : mLinks.back().component; }
        const std::string& method() const;
        size_t count() const { return mLinks.size(); }

    private:
        friend class EventDelegate;
        struct Link
        {
            std::shared_ptr<const std::function<void()>> run;
            const void* target = nullptr;
            UIBehaviour* component = nullptr;
            std::string method;
            bool operator==(const Link& o) const { return target == o.target && method == o.method; }
        };
        template <class M> static std::string MemberKey(M method)
        {
            std::string key(sizeof(M), '\0');
            std::memcpy(key.data(), &method, sizeof(M));
            return key;
        }
        static std::string TypeName(const std::type_info& type);
        static std::string MethodName(const std::type_info& type, const std::string& memberKey);
        std::vector<Link> mLinks;
    };

    using Ptr = std::shared_ptr<EventDelegate>;
    // Entries may be null; every list operation skips them.
    using List = std::vector<Ptr>;

    bool oneShot = false;

    EventDelegate() = default;
    explicit EventDelegate(Callback callback) { Set(std::move(callback)); }
    EventDelegate(UIBehaviour* target, std::string methodName) { Set(target, std::move(methodName)); }

    // A method of a component type that entries may name ("OnClick" ...);
    // the type's subclasses have it too.
    template <class T> static void RegisterMethod(const std::string& name, void (T::*method)())
    {
        static_assert(std::is_base_of_v<UIBehaviour, T>, "entries name methods of components");
        RegisterMethod(typeid(T), name, Callback::MemberKey(method), [](UIBehaviour* b) { return dynamic_cast<T*>(b) != nullptr; },
                       [method](UIBehaviour* b) { (dynamic_cast<T*>(b)->*method)(); });
    }

    // A null callback empties the entry; a component's method makes it a
    // named entry, any other callback a wrapped one.
    void Set(Callback callback);
    void Set(UIBehaviour* target, std::string methodName);
    UIBehaviour* target() const { return mTarget; }
    void set_target(UIBehaviour* value);
    const std::string& methodName() const { return mMethodName; }
    void set_methodName(std::string value);
    void Clear();

    bool isValid() const;
    bool isEnabled() const;
    static bool IsValid(const Callback& callback) { return static_cast<bool>(callback) && !callback.method().empty(); }
    static std::string GetMethodName(const Callback& callback) { return callback.method(); }
    // With no object: whether the entry is invalid.
    bool Equals(std::nullptr_t) const { return !isValid(); }
    bool Equals(const Callback& callback) const;
    bool Equals(const EventDelegate& other) const;
    int GetHashCode() const { return s_Hash; }
    std::string ToString() const;
    bool Execute();

    // Runs the entries in order; entries added by a callback run in the same
    // pass, one-shot entries are removed after their run.
    static void Execute(List* list);
    static bool IsValid(const List* list);
    static void Set(List* list, Callback callback);
    static void Set(List* list, Ptr entry);
    static void Add(List* list, Callback callback, bool oneShot = false);
    static void Add(List* list, const EventDelegate& entry) { Add(list, entry, entry.oneShot); }
    static void Add(List* list, const EventDelegate& entry, bool oneShot);
    static bool Remove(List* list, const Callback& callback);
    // The entry itself, or the first equal to it.
    static bool Remove(List* list, const EventDelegate& entry);

private:
    using Method = std::function<void(UIBehaviour*)>;
    static void RegisterMethod(const std::type_info& type, const std::string& name, const std::string& memberKey, bool (*accepts)(UIBehaviour*),
                               Method method);
    // The target while it lives; a destroyed one counts as none.
    UIBehaviour* LiveTarget() const;
    const Callback* Bind();

    static const int s_Hash;

    UIBehaviour* mTarget = nullptr;
    std::string mMethodName;
    Callback mCachedCallback;
    bool mRawDelegate = false;
};

// A component's `current` while its callbacks run, cleared however the run
// ends: a misnamed entry raises out of it.
template <class T> class CurrentDuringRun
{
public:
    CurrentDuringRun(T*& slot, T* value) : mSlot(slot) { mSlot = value; }
    ~CurrentDuringRun() { mSlot = nullptr; }
    CurrentDuringRun(const CurrentDuringRun&) = delete;
    CurrentDuringRun& operator=(const CurrentDuringRun&) = delete;

private:
    T*& mSlot;
};
} // namespace UI
