/*
 * Calls component methods by name, or any wrapped callable, through entries kept in lists.
 * Component methods are registered in one shared registry; an entry stores a target and a name,
 * and Bind looks them up through Callback::Create when the entry runs, keeping the result while
 * target and name still match. Callbacks that cannot be named are stored whole and skip that
 * lookup. The list functions add without duplicates, remove by equality and run entries while
 * callbacks may be changing the list.
 */
#include "kits/ui/EventDelegate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <cxxabi.h>

#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/ui/UIBehaviour.h"
#include "kits/ui/UIKitLog.h"

namespace UI
{
namespace
{
struct DelegateMethod
{
    std::string typeName;
    bool (*accepts)(UIBehaviour*) = nullptr;
    std::function<void(UIBehaviour*)> run;
};

struct DelegateMethodRegistry
{
    // By method name, in registration order.
    std::map<std::string, std::vector<DelegateMethod>> byName;
    // Type and member pointer to the registered name.
    std::map<std::pair<std::string, std::string>, std::string> names;
};

DelegateMethodRegistry& DelegateMethods()
{
    // A local static, since registrations run from static initialisers in other files and may come
    // before this file's own globals are set up.
    static DelegateMethodRegistry registry;
    return registry;
}

// The same hash for every entry: what the list lookups of the platform ask,
// equality decides.
int DelegateStringHash(const char* text)
{
    // Wraps around as the runtime's string hash does: in unsigned arithmetic,
    // where overflow is defined.
    uint32_t hash = 0;
    for (const char* c = text; *c != '\0'; ++c)
        hash = hash * 31u + static_cast<uint32_t>(static_cast<int>(*c));
    return static_cast<int>(hash);
}
} // namespace

const int EventDelegate::s_Hash = DelegateStringHash("EventDelegate");

// ---- Callback ---------------------------------------------------------------

std::string EventDelegate::Callback::TypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it is freed here; on failure it is null,
    // which free accepts, and the raw name is used.
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable != nullptr ? readable : type.name();
    std::free(readable);
    return name;
}

std::string EventDelegate::Callback::MethodName(const std::type_info& type, const std::string& memberKey)
{
    const auto& names = DelegateMethods().names;
    auto found = names.find({type.name(), memberKey});
    if (found != names.end())
        return found->second;
    // An unregistered method still has a name of its own: its class and address.
    std::string hex;
    char digits[4];
    for (unsigned char c : memberKey)
    {
        std::snprintf(digits, sizeof(digits), "%02x", c);
        hex += digits;
    }
    return TypeName(type) + "::method@" + hex;
}

EventDelegate::Callback::Callback(void (*function)())
{
    if (function == nullptr)
        return;
    // With a null target, equality rests on the name alone, so the address in it is what tells two
    // functions apart.
    char name[48];
    std::snprintf(name, sizeof(name), "function@%p", reinterpret_cast<void*>(function));
    mLinks.push_back({std::make_shared<const std::function<void()>>(function), nullptr, nullptr, name});
}

EventDelegate::Callback EventDelegate::Callback::Create(UIBehaviour* target, const std::string& methodName)
{
    Callback callback;
    if (target == nullptr)
        return callback;
    const auto& byName = DelegateMethods().byName;
    auto found = byName.find(methodName);
    if (found == byName.end())
        return callback;
    // The target's own class first, then the first class it derives from.
    const std::string typeName = typeid(*target).name();
    // The first loop needs no break: RegisterMethod keeps at most one entry per type and name.
    const DelegateMethod* chosen = nullptr;
    for (const DelegateMethod& m : found->second)
        if (m.typeName == typeName)
            chosen = &m;
    if (chosen == nullptr)
        for (const DelegateMethod& m : found->second)
            if (m.accepts(target))
            {
                chosen = &m;
                break;
            }
    if (chosen == nullptr)
        return callback;
    // Copied out of the registry, whose vector may move its elements when more methods are
    // registered. The target is held as a plain pointer and not kept alive.
    auto run = chosen->run;
    callback.mLinks.push_back(
        {std::make_shared<const std::function<void()>>([run, target] { run(target); }), static_cast<const void*>(target), target, methodName});
    return callback;
}

const std::string& EventDelegate::Callback::method() const
{
    static const std::string none;
    return mLinks.empty() ? none : mLinks.back().method;
}

bool EventDelegate::Callback::operator==(const Callback& other) const
{
    return mLinks == other.mLinks;
}

EventDelegate::Callback& EventDelegate::Callback::operator+=(const Callback& other)
{
    // The copy makes a += a work: inserting a vector's own range into itself is undefined.
    const std::vector<Link> links = other.mLinks;
    mLinks.insert(mLinks.end(), links.begin(), links.end());
    return *this;
}

EventDelegate::Callback& EventDelegate::Callback::operator-=(const Callback& other)
{
    const size_t n = other.mLinks.size();
    if (n == 0 || n > mLinks.size())
        return *this;
    // Searches from the end. For A B A B minus A B, n is 2 and start begins at 3, is lowered to 2
    // by the test and matches there, leaving the first A B.
    for (size_t start = mLinks.size() - n + 1; start-- > 0;)
        if (std::equal(other.mLinks.begin(), other.mLinks.end(), mLinks.begin() + std::ptrdiff_t(start)))
        {
            mLinks.erase(mLinks.begin() + std::ptrdiff_t(start), mLinks.begin() + std::ptrdiff_t(start + n));
            break;
        }
    return *this;
}

void EventDelegate::Callback::operator()() const
{
    // The copied links share ownership of the functions, so a callback that empties this chain
    // does not destroy the function it is running in.
    const std::vector<Link> links = mLinks;
    for (const Link& link : links)
        (*link.run)();
}

// ---- EventDelegate ------------------------------------------------------------

void EventDelegate::RegisterMethod(const std::type_info& type, const std::string& name, const std::string& memberKey, bool (*accepts)(UIBehaviour*),
                                   Method method)
{
    DelegateMethodRegistry& r = DelegateMethods();
    r.names[{type.name(), memberKey}] = name;
    std::vector<DelegateMethod>& methods = r.byName[name];
    // Registering a name again for the same type replaces the method in place and keeps its
    // position, which matters to the base class search in Create.
    for (DelegateMethod& m : methods)
        if (m.typeName == type.name())
        {
            m.accepts = accepts;
            m.run = std::move(method);
            return;
        }
    methods.push_back({type.name(), accepts, std::move(method)});
}

UIBehaviour* EventDelegate::LiveTarget() const
{
    if (mTarget == nullptr)
        return nullptr;
    // Looks for the address among the listed components without dereferencing it, so a pointer to
    // a destroyed one can be tested.
    const std::vector<UIBehaviour*>& all = UIBehaviour::All();
    return std::find(all.begin(), all.end(), mTarget) != all.end() ? mTarget : nullptr;
}

void EventDelegate::Set(Callback callback)
{
    if (!IsValid(callback))
    {
        Clear();
        return;
    }
    // Null for a free function or code's own callable, which are therefore stored whole. A chain
    // of several is too, since one target and one name describe a single link.
    UIBehaviour* component = callback.component();
    // A component's method that entries can name is stored by name (the
    // cache left as it was); one they cannot bind by name stays wrapped.
    if (component != nullptr && callback.count() == 1 && Callback::Create(component, callback.method()))
    {
        mTarget = component;
        mMethodName = callback.method();
        mRawDelegate = false;
        return;
    }
    mTarget = nullptr;
    mMethodName.clear();
    mCachedCallback = std::move(callback);
    mRawDelegate = true;
}

void EventDelegate::Set(UIBehaviour* target, std::string methodName)
{
    // Clear leaves oneShot alone. The name is not checked here: an unknown one shows when the
    // entry first runs.
    Clear();
    mTarget = target;
    mMethodName = std::move(methodName);
}

void EventDelegate::set_target(UIBehaviour* value)
{
    mTarget = value;
    // Dropping the cache forces a new lookup; a wrapped entry loses its callback and becomes a
    // named one.
    mCachedCallback = nullptr;
    mRawDelegate = false;
}

void EventDelegate::set_methodName(std::string value)
{
    mMethodName = std::move(value);
    mCachedCallback = nullptr;
    mRawDelegate = false;
}

void EventDelegate::Clear()
{
    mTarget = nullptr;
    mMethodName.clear();
    mCachedCallback = nullptr;
    mRawDelegate = false;
}

bool EventDelegate::isValid() const
{
    if (mRawDelegate)
        return static_cast<bool>(mCachedCallback);
    // Does not ask whether the name is registered, so a valid entry can still raise in Bind.
    return LiveTarget() != nullptr && !mMethodName.empty();
}

bool EventDelegate::isEnabled() const
{
    if (mRawDelegate && mCachedCallback)
        return true;
    UIBehaviour* t = LiveTarget();
    return t != nullptr && t->enabled();
}

bool EventDelegate::Equals(const Callback& callback) const
{
    // A wrapped callback can match only here, as its entry stores neither target nor name.
    if (mCachedCallback && mCachedCallback == callback)
        return true;
    // A callback's target that is no component counts as none.
    return mTarget == callback.component() && mMethodName == callback.method();
}

bool EventDelegate::Equals(const EventDelegate& other) const
{
    // Two wrapped callbacks differ by what they call, not by their empty
    // target and name.
    if (mRawDelegate && other.mRawDelegate)
        return mCachedCallback == other.mCachedCallback;
    return mTarget == other.mTarget && mMethodName == other.mMethodName;
}

std::string EventDelegate::ToString() const
{
    if (mTarget != nullptr)
    {
        // A target of type "UI::ChatInput" with the method "OnSubmit" gives "ChatInput.OnSubmit".
        std::string type = Callback::TypeName(typeid(*mTarget));
        // The short name: what follows the last namespace separator.
        const size_t cut = type.find_last_of(":.");
        if (cut != std::string::npos)
            type = type.substr(cut + 1);
        return type + "." + (mMethodName.empty() ? std::string("[delegate]") : mMethodName);
    }
    return mRawDelegate ? "[delegate]" : std::string();
}

const EventDelegate::Callback* EventDelegate::Bind()
{
    if (mRawDelegate)
        return mCachedCallback ? &mCachedCallback : nullptr;
    UIBehaviour* target = LiveTarget();
    // The cache is reused only while it matches the live target and the name; once the target is
    // destroyed the two differ and the callback is dropped.
    if (mCachedCallback && mCachedCallback.component() == target && mCachedCallback.method() == mMethodName)
        return &mCachedCallback;
    mCachedCallback = nullptr;
    if (target == nullptr || mMethodName.empty())
        return nullptr;
    mCachedCallback = Callback::Create(target, mMethodName);
    // As the platform's delegate binding fails: raised to whoever runs the
    // entry, so a list stops at it.
    if (!mCachedCallback)
        RaiseArgumentException("Error binding to target method.");
    return &mCachedCallback;
}

bool EventDelegate::Execute()
{
    const Callback* callback = Bind();
    if (callback == nullptr)
        return false;
    // A copy: the callback may change this entry while it runs.
    const Callback run = *callback;
    run();
    return true;
}

void EventDelegate::Execute(List* list)
{
    if (list == nullptr)
        return;
    // The count is read at every step: entries added by a callback run in
    // this pass, and one that removes an entry does not make the runner
    // skip the next.
    for (size_t i = 0; i < list->size();)
    {
        // Holding the pointer keeps the entry alive if its own callback takes it off the list.
        const Ptr del = (*list)[i];
        if (del == nullptr)
        {
            ++i;
            continue;
        }
        del->Execute();
        if (i >= list->size())
            break;
        // The entry moved during its run. If A in [A, B] removes itself, B now stands at index 0,
        // so i stays and B runs next.
        if ((*list)[i] != del)
            continue;
        if (del->oneShot)
            list->erase(list->begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

bool EventDelegate::IsValid(const List* list)
{
    if (list != nullptr)
        for (const Ptr& del : *list)
            if (del != nullptr && del->isValid())
                return true;
    return false;
}

void EventDelegate::Set(List* list, Callback callback)
{
    if (list == nullptr)
        return;
    list->clear();
    list->push_back(std::make_shared<EventDelegate>(std::move(callback)));
}

void EventDelegate::Set(List* list, Ptr entry)
{
    if (list == nullptr)
        return;
    list->clear();
    // The list shares the caller's entry, so later changes to it take effect here; a null one is
    // stored as it is.
    list->push_back(std::move(entry));
}

void EventDelegate::Add(List* list, Callback callback, bool oneShot)
{
    if (list == nullptr)
    {
        UIKitWarning("Attempting to add a callback to a list that's null");
        return;
    }
    // An equal entry already listed is left as it is, its oneShot flag included.
    for (const Ptr& del : *list)
        if (del != nullptr && del->Equals(callback))
            return;
    auto entry = std::make_shared<EventDelegate>(std::move(callback));
    entry->oneShot = oneShot;
    list->push_back(std::move(entry));
}

void EventDelegate::Add(List* list, const EventDelegate& entry, bool oneShot)
{
    if (list == nullptr)
    {
        UIKitWarning("Attempting to add a callback to a list that's null");
        return;
    }
    if (entry.mRawDelegate || entry.mTarget == nullptr || entry.mMethodName.empty())
    {
        // A wrapped entry has no target and name to copy, so its callback goes through the other
        // overload.
        Add(list, entry.mCachedCallback, oneShot);
        return;
    }
    for (const Ptr& del : *list)
        if (del != nullptr && del->Equals(entry))
            return;
    auto copy = std::make_shared<EventDelegate>(entry.mTarget, entry.mMethodName);
    copy->oneShot = oneShot;
    list->push_back(std::move(copy));
}

bool EventDelegate::Remove(List* list, const Callback& callback)
{
    if (list == nullptr)
        return false;
    for (auto it = list->begin(); it != list->end(); ++it)
        if (*it != nullptr && (*it)->Equals(callback))
        {
            // Removes the first match only and returns at once, as erase invalidates the iterator.
            list->erase(it);
            return true;
        }
    return false;
}

bool EventDelegate::Remove(List* list, const EventDelegate& entry)
{
    if (list == nullptr)
        return false;
    for (auto it = list->begin(); it != list->end(); ++it)
        if (*it != nullptr && (it->get() == &entry || (*it)->Equals(entry)))
        {
            // The argument may be the very object the list owns, which erase can destroy, so it is
            // not read after this.
            list->erase(it);
            return true;
        }
    return false;
}
} // namespace UI
