/*
 * Subscribes to the toggle on the same object at Awake and, when that toggle announces a change,
 * activates one list of objects and deactivates the other, or the reverse when it goes off.
 */
#include "kits/ui/UIToggledObjects.h"
#include "kits/ui/UIToggle.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UILegacyTarget.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
namespace
{
// Registered during static initialisation, because Awake builds its delegate from the method's
// name.
const bool sUIToggledObjectsMethods = [] {
    EventDelegate::RegisterMethod<UIToggledObjects>("Toggle", &UIToggledObjects::Toggle);
    return true;
}();
} // namespace

void UIToggledObjects::Awake()
{
    UpgradeTarget(target, inverse, activate, deactivate);
    if (UIToggle* toggle = UIBehaviour::Get<UIToggle>(gameObject()))
        EventDelegate::Add(&toggle->onChange, EventDelegate(this, "Toggle"));
}

void UIToggledObjects::Toggle()
{
    if (UIToggle::current == nullptr)
        return;
    const bool on = UIToggle::current->value();
    // Disabling this component leaves its delegate on the toggle, so the check has to be made at
    // each call.
    if (!enabled())
        return;
    for (GameObject* go : activate)
        Set(go, on);
    for (GameObject* go : deactivate)
        Set(go, !on);
}

void UIToggledObjects::Set(GameObject* go, bool state)
{
    if (go != nullptr)
        WexelTools::SetActive(go, state);
}

namespace
{
const ClassAttributes<UIToggledObjects> s_UIToggledObjectsClassAttributes{VelkoEngine::RunsInEditMode(),
                                                                          VelkoEngine::ComponentMenu("Wexel/Interaction/Toggled Objects")};
} // namespace
} // namespace UI
