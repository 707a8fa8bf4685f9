#pragma once

#include <string>
#include <vector>

class Animation;
class AnimationState;
class Rigidbody;

#include "kits/ui/UICamera.h"
#include "kits/ui/UIDragDrop.h"

class Texture;
class WWW;

namespace UI
{
class UIInput;
class UILabel;
class UIPopupList;
class UIProgressBar;
class UISprite;
class UITextList;
class UIWidget;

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
