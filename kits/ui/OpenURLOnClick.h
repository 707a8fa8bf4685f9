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

// A click on a label's link opens it.
class OpenURLOnClick : public UIBehaviour, public UIEventReceiver
{
public:
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
};
} // namespace UI
