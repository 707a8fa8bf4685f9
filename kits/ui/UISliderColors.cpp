/*
 * Tints a sprite each Update by blending between the two neighbouring colours that the bar's value
 * falls between.
 */
#include "kits/ui/UISliderColors.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIProgressBar.h"
#include "kits/ui/UISprite.h"

namespace UI
{
void UISliderColors::Start()
{
    mBar = UIBehaviour::Get<UIProgressBar>(gameObject());
    Update();
}

void UISliderColors::Update()
{
    if (sprite == nullptr || colors.empty() || mBar == nullptr)
        return;
    // With three colours, 0.75 gives v = 1.5, halfway from colour 1 to colour 2; at 1.0 no next
    // colour exists and the last is taken.
    const float v = mBar->value() * float(colors.size() - 1);
    const int i = int(std::floor(v));
    Color c = colors[0];
    if (i >= 0)
        c = size_t(i + 1) < colors.size() ? Color::Lerp(colors[size_t(i)], colors[size_t(i + 1)], v - float(i)) : colors.back();
    // Keeps the sprite's own alpha.
    c.a = sprite->color().a;
    sprite->set_color(c);
}

namespace
{
const ClassAttributes<UISliderColors> s_UISliderColorsClassAttributes{RequiresComponent<UIProgressBar>("UIProgressBar"),
                                                                      VelkoEngine::ComponentMenu("Wexel/Examples/Slider Colors")};
} // namespace
} // namespace UI
