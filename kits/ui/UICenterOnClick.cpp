/*
 * Answers a click by bringing the clicked object to the middle of its scroll view, through a
 * UICenterOnChild above it or else by springing the clipped panel itself.
 */
#include "kits/ui/UICenterOnClick.h"

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
void UICenterOnClick::OnClick()
{
    UICenterOnChild* center = WexelTools::FindInParents<UICenterOnChild>(gameObject());
    UIPanel* panel = WexelTools::FindInParents<UIPanel>(gameObject());
    if (center != nullptr)
    {
        if (center->enabled())
            center->CenterOn(transform());
        // A disabled UICenterOnChild also ends here, so the click then moves nothing.
        return;
    }
    if (panel == nullptr || panel->clipping() == UIDrawCall::Clipping::None)
        return;
    UIScrollView* sv = UIBehaviour::Get<UIScrollView>(panel->gameObject());
    if (sv == nullptr)
        return;
    Transform& pt = *panel->transform();
    // An item at (120, -40) in the panel's space gives a target of (-120, 40); a locked axis keeps
    // the panel's present coordinate.
    Vector3 target = InverseTransformPoint(pt, Position(*transform())) * -1.0f;
    const Vector3 now = LocalPosition(pt);
    if (!sv->canMoveHorizontally())
        target.x = now.x;
    if (!sv->canMoveVertically())
        target.y = now.y;
    SpringPanel::Begin(*panel->gameObject(), target, 6.0f);
}

void UICenterOnClick::OnUIEvent(const std::string& name, const UIEventArgument&)
{
    if (name == "OnClick")
        OnClick();
}
} // namespace UI
