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

// Colours a sprite along a bar's value.
class UISliderColors : public UIBehaviour
{
public:
    UISprite* sprite = nullptr;
    // Red, yellow and green.
    static std::vector<Color> DefaultColors() { return {Color::red(), Color::yellow(), Color::green()}; }
    std::vector<Color> colors = DefaultColors();
    void Start() override;
    void Update() override;

private:
    UIProgressBar* mBar = nullptr;
};
} // namespace UI
