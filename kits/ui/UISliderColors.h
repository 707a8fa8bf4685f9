#pragma once

#include <vector>

#include "kits/ui/UICamera.h"

namespace UI
{
class UIProgressBar;
class UISprite;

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
