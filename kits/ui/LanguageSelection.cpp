/*
 * Fills a pop-up list with the known languages and passes the user's choice on to Localization.
 */
#include "kits/ui/LanguageSelection.h"

#include "kits/ui/Localization.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIPopupList.h"

namespace UI
{
namespace
{
// Delegates find the method by name, so it is registered during static initialization, before any
// Start binds it.
const bool sLanguageSelectionMethods = [] {
    EventDelegate::RegisterMethod<LanguageSelection>("OnChange", &LanguageSelection::OnChange);
    return true;
}();
} // namespace

void LanguageSelection::Start()
{
    mList = UIBehaviour::Get<UIPopupList>(gameObject());
    if (mList == nullptr)
        return;
    if (!Localization::knownLanguages().empty())
    {
        mList->items = Localization::knownLanguages();
        mList->set_value(Localization::language());
    }
    // Added last, so this handler is not yet listening while the current language is put into the
    // list.
    EventDelegate::Add(&mList->onChange, EventDelegate(this, "OnChange"));
}

void LanguageSelection::OnChange()
{
    if (UIPopupList::current != nullptr)
        Localization::set_language(UIPopupList::current->value());
}

namespace
{
const ClassAttributes<LanguageSelection> s_LanguageSelectionClassAttributes{
    RequiresComponent<UIPopupList>("UIPopupList"), VelkoEngine::ComponentMenu("Wexel/Interaction/Language Selection")};
} // namespace
} // namespace UI
