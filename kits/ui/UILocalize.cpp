/*
 * Looks up the text for a key and hands it to whichever widget shares the object, a label's text,
 * a text field's default text or a sprite's name, and leaves other widgets alone.
 */
#include "kits/ui/UILocalize.h"

#include "kits/ui/Localization.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIInput.h"
#include "kits/ui/UILabel.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
void UILocalize::set_value(const std::string& v)
{
    if (v.empty())
        return;
    UIWidget* w = UIBehaviour::Get<UIWidget>(gameObject());
    if (auto* lbl = dynamic_cast<UILabel*>(w))
    {
        // The label of a text field shows the field's default text.
        UIInput* input = WexelTools::FindInParents<UIInput>(static_cast<const Transform*>(lbl->transform()));
        // Only the field's own label is diverted; another label beneath the same field takes the
        // text directly.
        if (input != nullptr && input->label == lbl)
            input->set_defaultText(v);
        else
            lbl->set_text(v);
    }
    else if (auto* sp = dynamic_cast<UISprite*>(w))
    {
        sp->set_spriteName(v);
        sp->MakePixelPerfect();
    }
}

void UILocalize::OnLocalize()
{
    // The key is taken over once. Later calls find it filled, so translated text is not mistaken
    // for a key.
    if (key.empty())
        if (UILabel* lbl = UIBehaviour::Get<UILabel>(gameObject()))
            key = lbl->text();
    if (!key.empty())
        set_value(Localization::Get(key));
}

namespace
{
const ClassAttributes<UILocalize> s_UILocalizeClassAttributes{RequiresComponent<UIWidget>("UIWidget"), VelkoEngine::RunsInEditMode(),
                                                              VelkoEngine::ComponentMenu("Wexel/UI/Localize")};
} // namespace
} // namespace UI
