#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// A place where a lower library calls up into a higher one: a named, typed
// slot (a function, or an interface pointer) that the module owning the
// service fills when it starts. Every hook joins one list when it is
// defined, so the start-up can name each one no module filled.
//
// Define hooks at namespace scope only: the slot is not written by the
// constructor (static storage starts it empty), so a fill made before the
// hook's own constructor runs is kept. Main thread only, no locks.
class HookBase
{
public:
    HookBase(const HookBase&) = delete;
    HookBase& operator=(const HookBase&) = delete;

    const char* GetName() const { return m_Name; }
    virtual bool IsFilled() const = 0;

    // Every hook of the program, in no particular order.
    static const HookBase* GetFirst();
    const HookBase* GetNext() const { return m_Next; }

protected:
    explicit HookBase(const char* name);
    ~HookBase() = default;

    // The slot's bits, for HookSnapshot.
    static constexpr size_t kValueSize = sizeof(void*);
    virtual void SaveValue(unsigned char (&out)[kValueSize]) const = 0;
    virtual void RestoreValue(const unsigned char (&in)[kValueSize]) = 0;

private:
    friend class HookSnapshot;
    const char* m_Name;
    HookBase* m_Next;
};

// `T` is a function type (`void(const std::string&)`), a function pointer
// type, or an interface pointer (`IAnimation*`).
template <class T> class Hook final : public HookBase
{
public:
    using Value = std::conditional_t<std::is_function_v<T>, T*, T>;
    static_assert(std::is_pointer_v<Value>, "a hook holds a function or a pointer");
    static constexpr bool kCallable = std::is_function_v<std::remove_pointer_t<Value>>;

    explicit Hook(const char* name) : HookBase(name) {}

    // Null empties the hook.
    void Fill(Value value) { m_Value = value; }
    Value Get() const { return m_Value; }
    bool IsFilled() const override { return m_Value != nullptr; }
    explicit operator bool() const { return m_Value != nullptr; }

    // Calls the function; the caller has checked that the hook is filled.
    template <class... Args> decltype(auto) operator()(Args&&... args) const
        requires kCallable
    {
        return m_Value(std::forward<Args>(args)...);
    }
    // Calls the function when the hook is filled; a call that returns a
    // value answers `fallback` when it is not.
    template <class... Args> void CallIfFilled(Args&&... args) const
        requires kCallable
    {
        if (m_Value != nullptr)
            m_Value(std::forward<Args>(args)...);
    }
    template <class R, class... Args> R CallOr(R fallback, Args&&... args) const
        requires kCallable
    {
        return m_Value != nullptr ? R(m_Value(std::forward<Args>(args)...)) : fallback;
    }

private:
    static_assert(sizeof(Value) == kValueSize);
    void SaveValue(unsigned char (&out)[kValueSize]) const override { std::memcpy(out, &m_Value, kValueSize); }
    void RestoreValue(const unsigned char (&in)[kValueSize]) override { std::memcpy(&m_Value, in, kValueSize); }

    Value m_Value;
};

// Keeps what every hook holds and puts it back when it goes (a test that
// fills or empties hooks leaves the program's as they were).
class HookSnapshot
{
public:
    HookSnapshot();
    ~HookSnapshot();
    HookSnapshot(const HookSnapshot&) = delete;
    HookSnapshot& operator=(const HookSnapshot&) = delete;

private:
    struct Saved
    {
        HookBase* hook;
        unsigned char value[HookBase::kValueSize];
    };
    std::vector<Saved> m_Saved;
};

// The names of the hooks no module filled, sorted.
std::vector<std::string> FindEmptyHooks();
// Every hook's name, sorted.
std::vector<std::string> FindAllHooks();
