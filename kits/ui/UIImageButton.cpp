/*
 * Swaps a sprite's image to show a button's normal, hover, pressed or disabled state. The enabled
 * state is not stored here: it is that of the object's Collider, so without one the button counts
 * as disabled and set_isEnabled does nothing. Events and state changes choose a sprite name, and
 * SetSprite applies it.
 */
#include "kits/ui/UIImageButton.h"

#include "Runtime/Simulation/Physics/Collider.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UISprite.h"

namespace UI
{
bool UIImageButton::isEnabled() const
{
    const Collider* col = gameObject() != nullptr ? gameObject()->QueryComponent<Collider>() : nullptr;
    return col != nullptr && col->GetEnabled();
}

void UIImageButton::set_isEnabled(bool value)
{
    Collider* col = gameObject()->QueryComponent<Collider>();
    if (col == nullptr || col->GetEnabled() == value)
        return;
    col->SetEnabled(value);
    UpdateImage();
}

void UIImageButton::SetSprite(const std::string& sprite)
{
    // A name the atlas does not hold leaves the present sprite showing, so an unset state does not
    // blank the button.
    if (target == nullptr || target->atlas() == nullptr || target->atlas()->GetSprite(sprite) == nullptr)
        return;
    target->set_spriteName(sprite);
    if (pixelSnap)
        target->MakePixelPerfect();
}

void UIImageButton::UpdateImage()
{
    if (target == nullptr)
        return;
    if (isEnabled())
        SetSprite(UICamera::IsHighlighted(gameObject()) ? hoverSprite : normalSprite);
    else
        SetSprite(disabledSprite);
}

void UIImageButton::OnEnable()
{
    // A target assigned beforehand is kept; otherwise the first sprite found among the children is
    // taken.
    if (target == nullptr)
    {
        std::vector<UISprite*> sprites;
        UIBehaviour::GetInChildren<UISprite>(transform(), false, sprites);
        target = sprites.empty() ? nullptr : sprites.front();
    }
    UpdateImage();
}

void UIImageButton::OnValidate()
{
    if (target == nullptr)
        return;
    for (std::string* name : {&normalSprite, &hoverSprite, &pressedSprite, &disabledSprite})
        if (name->empty())
            *name = target->spriteName();
}

void UIImageButton::OnUIEvent(const std::string& name, const UIEventArgument& arg)
{
    // An argument that is not a bool reads as false, which for OnPress means release.
    const bool flag = std::holds_alternative<bool>(arg) && std::get<bool>(arg);
    if (name == "OnHover" && isEnabled() && target != nullptr)
        SetSprite(flag ? hoverSprite : normalSprite);
    else if (name == "OnPress")
    {
        if (flag)
            SetSprite(pressedSprite);
        else
            UpdateImage();
    }
}

} // namespace UI
