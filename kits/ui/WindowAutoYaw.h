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

// Yaws a window with its place across the view.
class WindowAutoYaw : public UIBehaviour
{
public:
    int updateOrder = 0;
    Camera* uiCamera = nullptr;
    float yawAmount = 20.0f;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Transform* mTrans = nullptr;
};
} // namespace UI
