/*
 * Looks up the widget and the panel on enabling, then copies the alpha field to whichever of them
 * was found.
 */
#include "kits/ui/AnimatedAlpha.h"

#include "kits/ui/UIPanel.h"
#include "kits/ui/UIWidget.h"

namespace UI
{
void AnimatedAlpha::OnEnable()
{
    mWidget = UIBehaviour::Get<UIWidget>(gameObject());
    mPanel = UIBehaviour::Get<UIPanel>(gameObject());
    LateUpdate();
}

void AnimatedAlpha::LateUpdate()
{
    if (mWidget != nullptr)
        mWidget->set_alpha(alpha);
    if (mPanel != nullptr)
        mPanel->set_alpha(alpha);
}
} // namespace UI
