#pragma once

#include "kits/ui/UISprings.h"

namespace UI
{
// Moves its transform towards a target by a frame-rate independent spring,
// snaps when close (a thousandth of the starting squared distance), reports
// the arrival and switches itself off.
class SpringPosition : public UIBehaviour
{
public:
    using OnFinished = std::function<void()>;

    static SpringPosition* current;

    Vector3 target = Vector3(0, 0, 0);
    float strength = 10.0f;
    bool worldSpace = false;
    bool ignoreTimeScale = false;
    bool updateScrollView = false;
    OnFinished onFinished;
    // Legacy: the object told by name on arrival (the scene sets it).
    PPtr<GameObject> eventReceiver;
    std::string callWhenFinished;

    static SpringPosition* Begin(GameObject& go, const Vector3& pos, float strength);

    void Start() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    UIScrollView* mSv = nullptr;
    float mThreshold = 0.0f;
};
} // namespace UI
