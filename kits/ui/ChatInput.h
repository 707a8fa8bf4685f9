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

// Typed lines go into a text list.
class ChatInput : public UIBehaviour
{
public:
    UITextList* textList = nullptr;
    bool fillWithDummyData = false;
    void Start() override;
    void OnSubmit();

private:
    UIInput* mInput = nullptr;
};
} // namespace UI
