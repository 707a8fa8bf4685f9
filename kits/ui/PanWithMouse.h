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

// Leans with the mouse's place on the screen.
class PanWithMouse : public UIBehaviour
{
public:
    Vector2 degrees = Vector2(5, 3);
    float range = 1.0f;
    void Start() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
    Quaternion mStart;
    Vector2 mRot;
};
} // namespace UI
