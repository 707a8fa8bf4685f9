#pragma once

#include "kits/ui/UISprings.h"

namespace UI
{
// Moves a clipped panel while its clip region stays on screen, so that the
// content under the region scrolls; snaps at half a percent of the distance.
class SpringPanel : public UIBehaviour
{
public:
    using OnFinished = std::function<void()>;

    static SpringPanel* current;

    Vector3 target = Vector3(0, 0, 0);
    float strength = 10.0f;
    OnFinished onFinished;

    static SpringPanel* Begin(GameObject& go, const Vector3& pos, float strength);

    void Start() override;
    void Update() override { AdvanceTowardsPosition(); }

protected:
    virtual void AdvanceTowardsPosition();

private:
    UIPanel* mPanel = nullptr;
    UIScrollView* mDrag = nullptr;
    Transform* mTrans = nullptr;
    float mThreshold = 0.0f;
};
} // namespace UI
