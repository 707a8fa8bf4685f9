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

// Tilts a window as it is dragged sideways, springing back.
class WindowDragTilt : public UIBehaviour
{
public:
    int updateOrder = 0;
    float degrees = 30.0f;
    void OnEnable() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    Vector3 mLastPos;
    float mAngle = 0.0f;
};
} // namespace UI
