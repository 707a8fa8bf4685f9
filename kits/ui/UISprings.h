#pragma once

#include <functional>
#include <string>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "kits/ui/UIBehaviour.h"

namespace UI
{
// The engine's frame time, or the kit's real time when the time scale is
// ignored or no engine clock runs.
float UIFrameTime(bool ignoreTimeScale);

class UIPanel;
class UIScrollView;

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
