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

// Shaders' level of detail follows the quality level.
class ShaderQuality : public UIBehaviour
{
public:
    void Update() override;

private:
    int mCurrent = 600;
};
} // namespace UI
