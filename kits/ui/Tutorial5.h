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

// A bar's value sets how fast the tweens below run.
class Tutorial5 : public UIBehaviour
{
public:
    void SetDurationToCurrentProgress();
};
} // namespace UI
