#include "kits/ui/EventDelegate.h"

#include <algorithm>
#include <cstdlib>

#include <cxxabi.h>

#include "kits/ui/UIBehaviour.h"
#include "kits/ui/UIKitLog.h"

namespace UI
{
std::map<std::pair<std::string, std::string>, EventDelegate::Method>& EventDelegate::Methods()
{
    static std::map<std::pair<std::string, std::string>, Method> methods;
    return methods;
}

UIBehaviour* EventDelegate::LiveTarget() const
{
    if (mTarget == nullptr)
        return nullptr;
    const std::vector<UIBehaviour*>& all = UIBehaviour::All();
    return std::find(all.begin(), all.end(), mTarget) != all.end() ? mTarget : nullptr;
}

void EventDelegate::Set(Callback callback)
{
    Clear();
    if (!callback)
        return;
    mCachedCallback = std::move(callback);
    mRawDelegate = true;
}

void EventDelegate::Set(UIBehaviour* target, std::string methodName)
{
    Clear();
    mTarget = target;
    mMethodName = std::move(methodName);
}

void EventDelegate::set_target(UIBehaviour* value)
{
    mTarget = value;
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
    mCachedTarget = nullptr;
    mCachedName.clear();
    mRawDelegate = false;
}

bool EventDelegate::isValid() const
{
    if (mRawDelegate)
        return static_cast<bool>(mCachedCallback);
    return LiveTarget() != nullptr && !mMethodName.empty();
}

bool EventDelegate::isEnabled() const
{
    if (mRawDelegate && mCachedCallback)
        return true;
    UIBehaviour* t = LiveTarget();
    return t != nullptr && t->enabled();
}

bool EventDelegate::Equals(const EventDelegate& other) const
{
    if (!other.isValid())
        return !isValid();
    if (mRawDelegate || other.mRawDelegate)
        return false;
    return mTarget == other.mTarget && mMethodName == other.mMethodName;
}

std::string EventDelegate::ToString() const
{
    if (mTarget != nullptr)
    {
        const char* mangled = typeid(*mTarget).name();
        int status = 0;
        char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        std::string type = status == 0 && readable != nullptr ? readable : mangled;
        std::free(readable);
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
    if (mCachedCallback && mCachedTarget == target && mCachedName == mMethodName)
        return &mCachedCallback;
    mCachedCallback = nullptr;
    if (target == nullptr || mMethodName.empty())
        return nullptr;
    auto found = Methods().find({typeid(*target).name(), mMethodName});
    if (found == Methods().end())
    {
        UIKitError(ToString() + " - no method of that name to call");
        return nullptr;
    }
    const Method method = found->second;
    mCachedCallback = [method, target] { method(target); };
    mCachedTarget = target;
    mCachedName = mMethodName;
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
    // What the list held when the run began: a callback that adds entries
    // (itself again, say) must not keep the run going for ever.
    const List snapshot = *list;
    for (const Ptr& del : snapshot)
    {
        if (del == nullptr || std::find(list->begin(), list->end(), del) == list->end())
            continue;
        del->Execute();
        if (!del->oneShot)
            continue;
        auto at = std::find(list->begin(), list->end(), del);
        if (at != list->end())
            list->erase(at);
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
    list->push_back(std::move(entry));
}

void EventDelegate::Add(List* list, Callback callback, bool oneShot)
{
    if (list == nullptr)
    {
        UIKitWarning("Attempting to add a callback to a list that's null");
        return;
    }
    auto entry = std::make_shared<EventDelegate>(std::move(callback));
    for (const Ptr& del : *list)
        if (del != nullptr && del->Equals(*entry))
            return;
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

bool EventDelegate::Remove(List* list, const EventDelegate& entry)
{
    if (list == nullptr)
        return false;
    for (auto it = list->begin(); it != list->end(); ++it)
        if (*it != nullptr && (it->get() == &entry || (*it)->Equals(entry)))
        {
            list->erase(it);
            return true;
        }
    return false;
}
} // namespace UI
