#pragma once

#include <vector>

class Animation;
class AnimationState;

#include "kits/ui/UICamera.h"

namespace UI
{
// Breaks an idle loop now and then with another "idle..." clip.
class PlayIdleAnimations : public UIBehaviour
{
public:
    void Start() override;
    void Update() override;

private:
    Animation* mAnim = nullptr;
    AnimationState* mIdle = nullptr;
    std::vector<AnimationState*> mBreaks;
    float mNextBreak = 0.0f;
    int mLastIndex = 0;
};
} // namespace UI
