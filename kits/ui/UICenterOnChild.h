#pragma once

#include "kits/ui/UIGrid.h"

namespace UI
{
// Springs a scroll view so the child nearest its centre (allowing for the
// momentum) ends up centred, flicking a page on a long enough drag.
class UICenterOnChild : public UIBehaviour
{
public:
    float springStrength = 8.0f;
    float nextPageThreshold = 0.0f;
    SpringPanel::OnFinished onFinished;

    GameObject* centeredObject() const { return mCenteredObject; }
    void Recenter();
    void CenterOn(Transform* target);
    void OnEnable() override;
    void OnValidate();

private:
    void CenterOn(Transform* target, const Vector3& panelCenter);
    void OnDragFinished();

    UIScrollView* mScrollView = nullptr;
    GameObject* mCenteredObject = nullptr;
    // The scroll view's and its bars' drag-end hooks, cleared when this goes.
    UISubscriptions mSubscriptions;
};
} // namespace UI
