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

// Follows its parent's turn with a lag.
class LagRotation : public UIBehaviour
{
public:
    int updateOrder = 0;
    float speed = 10.0f;
    bool ignoreTimeScale = false;
    void OnEnable() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    Quaternion mRelative;
    Quaternion mAbsolute;
};
} // namespace UI
