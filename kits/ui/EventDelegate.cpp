#include "kits/ui/EventDelegate.h"

#include "kits/ui/UIKitLog.h"

namespace UI
{
void EventDelegate::Execute(std::vector<EventDelegate*>* list)
{
    if (list == nullptr)
        return;
    for (size_t i = 0; i < list->size();)
    {
        EventDelegate* del = (*list)[i];
        if (del == nullptr)
        {
            ++i;
            continue;
        }
        del->Execute();
        if (i >= list->size())
            break;
        if ((*list)[i] != del)
            continue;
        if (del->oneShot)
        {
            list->erase(list->begin() + std::ptrdiff_t(i));
            delete del;
        }
        else
            ++i;
    }
}

bool EventDelegate::IsValid(const std::vector<EventDelegate*>* list)
{
    if (list != nullptr)
        for (const EventDelegate* del : *list)
            if (del != nullptr && del->isValid())
                return true;
    return false;
}

void EventDelegate::Add(std::vector<EventDelegate*>* list, Callback callback, bool oneShot)
{
    if (list == nullptr)
    {
        UIKitWarning("Attempting to add a callback to a list that's null");
        return;
    }
    auto* del = new EventDelegate(std::move(callback));
    del->oneShot = oneShot;
    list->push_back(del);
}
} // namespace UI
