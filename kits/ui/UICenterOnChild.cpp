/*
 * Springs the panel of an enclosing scroll view so that one of this object's children ends up in
 * its middle. Enabling the component, or ending a drag on the scroll view or its bars, runs
 * Recenter, which picks a child and passes it on to the private CenterOn; the public CenterOn
 * skips the picking. Recenter finds and remembers the scroll view, and until it has, the public
 * CenterOn does nothing.
 */
#include "kits/ui/UICenterOnChild.h"

#include <cmath>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIScrollView.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
namespace
{
Vector3 PanelCenter(UIPanel& panel)
{
    const Vector3* corners = panel.worldCorners();
    return (corners[0] + corners[2]) * 0.5f;
}
} // namespace

void UICenterOnChild::OnEnable()
{
    Recenter();
}

void UICenterOnChild::OnValidate()
{
    // The threshold is compared with the drag both as it is and negated, so it has to be a
    // magnitude.
    nextPageThreshold = std::fabs(nextPageThreshold);
}

void UICenterOnChild::OnDragFinished()
{
    // The hooks stay subscribed while the component is disabled, so the check belongs here.
    if (enabled())
        Recenter();
}

void UICenterOnChild::Recenter()
{
    if (mScrollView == nullptr)
    {
        mScrollView = WexelTools::FindInParents<UIScrollView>(gameObject());
        if (mScrollView == nullptr)
        {
            UIKitWarning("UICenterOnChild requires UIScrollView on a parent object in order to work");
            set_enabled(false);
            return;
        }
        mSubscriptions.Set(*mScrollView, &UIScrollView::onDragFinished, [this] { OnDragFinished(); });
        for (UIProgressBar* bar : {mScrollView->horizontalScrollBar, mScrollView->verticalScrollBar})
            if (bar != nullptr)
                mSubscriptions.Set(*bar, &UIProgressBar::onDragFinished, [this] { OnDragFinished(); });
    }
    UIPanel* panel = mScrollView->panel();
    if (panel == nullptr)
        return;
    const Vector3 panelCenter = PanelCenter(*panel);
    // Shifts the picking point against the momentum: a momentum of 2 along x with a momentumAmount
    // of 35 moves it 2 * 3.5 = 7 units to the left. The momentum must be read before the next line
    // clears it.
    const Vector3 picking = panelCenter - mScrollView->currentMomentum() * (mScrollView->momentumAmount * 0.1f);
    mScrollView->set_currentMomentum(Vector3(0, 0, 0));
    Transform& self = *transform();
    Transform* closest = nullptr;
    int index = 0;
    float best = 0.0f;
    for (int i = 0; i < self.GetChildrenCount(); ++i)
    {
        Transform& child = self.GetChild(i);
        const float d = Vector3::SqrMagnitude(Position(child) - picking);
        if (closest == nullptr || d < best)
        {
            best = d;
            closest = &child;
            index = i;
        }
    }
    // Paging applies only if the nearest child is the one already centred. With a threshold of 50
    // and index 2, a horizontal drag of 60 picks child 1 and one of -60 picks child 3; the first
    // and last children have no further neighbour.
    if (nextPageThreshold > 0.0f && UICamera::currentTouch != nullptr && mCenteredObject != nullptr && closest != nullptr &&
        mCenteredObject == UIBehaviour::ObjectOf(closest))
    {
        const Vector2 travel = UICamera::currentTouch->totalDelta;
        const float delta = mScrollView->movement == UIScrollView::Movement::Horizontal ? travel.x
                            : mScrollView->movement == UIScrollView::Movement::Vertical
                                ? travel.y
                                : std::sqrt(travel.x * travel.x + travel.y * travel.y);
        if (delta > nextPageThreshold && index > 0)
            closest = &self.GetChild(index - 1);
        else if (delta < -nextPageThreshold && index < self.GetChildrenCount() - 1)
            closest = &self.GetChild(index + 1);
    }
    CenterOn(closest, panelCenter);
}

void UICenterOnChild::CenterOn(Transform* target, const Vector3& panelCenter)
{
    UIPanel* panel = mScrollView != nullptr ? mScrollView->panel() : nullptr;
    if (target == nullptr || panel == nullptr)
    {
        mCenteredObject = nullptr;
        return;
    }
    mCenteredObject = UIBehaviour::ObjectOf(target);
    Transform& pt = *panel->transform();
    // The panel moves opposite to the offset: a child at x 300 with the centre at x 100 gives 200,
    // so a panel at x -50 springs to -250.
    Vector3 offset = InverseTransformPoint(pt, Position(*target)) - InverseTransformPoint(pt, panelCenter);
    if (!mScrollView->canMoveHorizontally())
        offset.x = 0.0f;
    if (!mScrollView->canMoveVertically())
        offset.y = 0.0f;
    offset.z = 0.0f;
    SpringPanel::Begin(*panel->gameObject(), LocalPosition(pt) - offset, springStrength)->onFinished = onFinished;
}

void UICenterOnChild::CenterOn(Transform* target)
{
    if (mScrollView != nullptr && mScrollView->panel() != nullptr)
        CenterOn(target, PanelCenter(*mScrollView->panel()));
}
} // namespace UI
