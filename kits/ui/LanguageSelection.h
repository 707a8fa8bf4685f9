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

// A pop-up list of the known languages that chooses the language.
class LanguageSelection : public UIBehaviour
{
public:
    void Start() override;
    void OnChange();

private:
    UIPopupList* mList = nullptr;
};
} // namespace UI
