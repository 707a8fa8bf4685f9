#include "kits/ui/UISubscriptions.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"

namespace UI
{
void UISubscriptions::Keep(UIBehaviour& owner, std::function<void(UIBehaviour&)> remove)
{
    GameObject* go = owner.gameObject();
    mEntries.push_back(Entry{go != nullptr ? go->GetInstanceID() : 0, owner.GetInstanceID(), std::move(remove)});
}

void UISubscriptions::Clear()
{
    std::vector<Entry> entries;
    entries.swap(mEntries);
    for (const Entry& entry : entries)
    {
        auto* go = dynamic_cast<GameObject*>(Object::IDToPointer(entry.object));
        if (go == nullptr)
            continue;
        for (UIBehaviour* b : UIBehaviour::On(go))
            if (b->GetInstanceID() == entry.component)
            {
                entry.remove(*b);
                break;
            }
    }
}
} // namespace UI
