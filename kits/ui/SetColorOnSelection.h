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

// A pop-up list's colour name tints the widget.
class SetColorOnSelection : public UIBehaviour
{
public:
    void SetSpriteBySelection();

private:
    UIWidget* mWidget = nullptr;
};
} // namespace UI
