/*
 * Turns the target, or the own transform when none is set, as drag events arrive; other events are
 * ignored.
 */
#include "kits/ui/SpinWithMouse.h"

#include "kits/ui/UIClassAttributes.h"

namespace UI
{
void SpinWithMouse::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    if (name != "OnDrag" || !std::holds_alternative<Vector2>(arg))
        return;
    if (UICamera::currentTouch != nullptr)
        UICamera::currentTouch->clickNotification = UICamera::ClickNotification::None;
    Transform& t = target != nullptr ? *target : *transform();
    // A drag of 10 in x at speed 1 gives -5 degrees; multiplying on the left turns about the
    // parent's y axis.
    SetLocalRotation(t, Quaternion::Euler(0.0f, -0.5f * std::get<Vector2>(arg).x * speed, 0.0f) * LocalRotation(t));
}

namespace
{
const ClassAttributes<SpinWithMouse> s_SpinWithMouseClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Spin With Mouse")};
} // namespace
} // namespace UI
