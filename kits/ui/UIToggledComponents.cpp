/*
 * Subscribes to the toggle on the same object at Awake and, when that toggle announces a change,
 * gives one list of components its state and the other list the opposite.
 */
#include "kits/ui/UIToggledComponents.h"
#include "kits/ui/UIToggle.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UILegacyTarget.h"

namespace UI
{
namespace
{
// The delegate made in Awake names its method by string, so the name is registered during static
// initialisation.
const bool sUIToggledComponentsMethods = [] {
    EventDelegate::RegisterMethod<UIToggledComponents>("Toggle", &UIToggledComponents::Toggle);
    return true;
}();
} // namespace

void UIToggledComponents::Awake()
{
    UpgradeTarget(target, inverse, activate, deactivate);
    if (UIToggle* toggle = UIBehaviour::Get<UIToggle>(gameObject()))
        EventDelegate::Add(&toggle->onChange, EventDelegate(this, "Toggle"));
}

void UIToggledComponents::Toggle()
{
    // The state is read through `current`, so a call outside a toggle's announcement has nothing
    // to apply.
    if (!enabled() || UIToggle::current == nullptr)
        return;
    const bool on = UIToggle::current->value();
    for (UIBehaviour* b : activate)
        if (b != nullptr)
            b->set_enabled(on);
    for (UIBehaviour* b : deactivate)
        if (b != nullptr)
            b->set_enabled(!on);
}

namespace
{
const ClassAttributes<UIToggledComponents> s_UIToggledComponentsClassAttributes{
    RequiresComponent<UIToggle>("UIToggle"), VelkoEngine::RunsInEditMode(),
    VelkoEngine::ComponentMenu("Wexel/Interaction/Toggled Components")};
} // namespace
} // namespace UI
