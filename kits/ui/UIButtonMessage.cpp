#include "kits/ui/UIButtonMessage.h"

#include "kits/ui/WexelTools.h"

namespace UI
{
namespace
{
// The target and its active descendants, depth first, as the engine lists
// the transforms below an object.
void CollectActiveBelow(const Transform& t, bool isRoot, std::vector<GameObject*>& out)
{
    GameObject* go = t.GetGameObjectPtr();
    if (go == nullptr || (!isRoot && !go->IsActiveInHierarchy()))
        return;
    out.push_back(go);
    for (int i = 0; i < t.GetChildrenCount(); ++i)
        CollectActiveBelow(t.GetChild(i), false, out);
}
} // namespace

void UIButtonMessage::OnHover(bool isOver)
{
    if (!enabled())
        return;
    if ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut))
        Send();
}

void UIButtonMessage::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (!enabled() || mSending)
        return;
    const bool flag = std::holds_alternative<bool>(arg) && std::get<bool>(arg);
    if (name == "OnHover")
        OnHover(flag);
    else if (name == "OnPress")
    {
        if ((flag && trigger == Trigger::OnPress) || (!flag && trigger == Trigger::OnRelease))
            Send();
    }
    else if (name == "OnSelect")
    {
        if (!flag || UICamera::currentScheme == UICamera::ControlScheme::Controller)
            OnHover(flag);
    }
    else if (name == "OnClick" && trigger == Trigger::OnClick)
        Send();
    else if (name == "OnDoubleClick" && trigger == Trigger::OnDoubleClick)
        Send();
}

void UIButtonMessage::Send()
{
    if (functionName.empty())
        return;
    GameObject* to = target != nullptr ? target : gameObject();
    std::vector<GameObject*> receivers;
    const Transform* root = includeChildren ? UIBehaviourTransformOf(to) : nullptr;
    if (root != nullptr)
        CollectActiveBelow(*root, true, receivers);
    else
        receivers.push_back(to);
    // The engine's send-message, no receiver needed: the kit's components
    // and the game's scripts hear it. A message named like the trigger that
    // comes back to this button is not sent again.
    mSending = true;
    for (GameObject* go : receivers)
        UICamera::SendMessage(go, functionName, gameObject());
    mSending = false;
}

} // namespace UI
