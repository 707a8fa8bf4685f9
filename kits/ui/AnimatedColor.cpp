/*
 * Looks up the widget on enabling and copies the colour field to it every LateUpdate.
 */
#include "kits/ui/AnimatedColor.h"

#include "kits/ui/UIWidget.h"

namespace UI
{
void AnimatedColor::OnEnable()
{
    mWidget = UIBehaviour::Get<UIWidget>(gameObject());
    LateUpdate();
}

void AnimatedColor::LateUpdate()
{
    if (mWidget != nullptr)
        mWidget->set_color(color);
}
} // namespace UI
