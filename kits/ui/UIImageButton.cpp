#include "kits/ui/UIImageButton.h"
#include "kits/ui/UIButton.h"
#include <algorithm>
#include <typeinfo>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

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
