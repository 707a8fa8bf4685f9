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

// Shows a label's text a character at a time.
class TypewriterEffect : public UIBehaviour
{
public:
    int charsPerSecond = 40;
    void Update() override;

private:
    UILabel* mLabel = nullptr;
    std::u16string mText;
    int mOffset = 0;
    float mNextChar = 0.0f;
};
} // namespace UI
