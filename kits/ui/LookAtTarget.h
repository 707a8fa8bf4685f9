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

// Turns smoothly to face a target.
class LookAtTarget : public UIBehaviour
{
public:
    int level = 0;
    Transform* target = nullptr;
    float speed = 8.0f;
    void LateUpdate() override;
};
} // namespace UI
