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

// Follows its parent's place with a lag per axis.
class LagPosition : public UIBehaviour
{
public:
    int updateOrder = 0;
    Vector3 speed = Vector3(10, 10, 10);
    bool ignoreTimeScale = false;
    void OnEnable() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    Vector3 mRelative;
    Vector3 mAbsolute;
};
} // namespace UI
