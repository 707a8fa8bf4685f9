/*
 * Stores one choice in the player preferences under key() and puts it back on enable. Awake looks
 * for a pop-up list and a toggle on the same object; with neither, the child toggles act as one
 * group. A list or toggle is saved whenever its change callback fires, while a group is saved only
 * in OnDisable.
 */
#include "kits/ui/UISavedOption.h"
#include "kits/ui/UIToggle.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/PlayerPrefs.h"

namespace UI
{
namespace
{
Trellis::ScriptString* Text(const std::string& s)
{
    return Trellis::NewString(s.c_str());
}

void ChildToggles(UIBehaviour& owner, std::vector<UIToggle*>& out)
{
    UIBehaviour::GetInChildren<UIToggle>(owner.transform(), true, out);
}

// Callbacks are bound by text, so these names must match the strings OnEnable and OnDisable pass
// to EventDelegate.
const bool sUISavedOptionMethods = [] {
    EventDelegate::RegisterMethod<UISavedOption>("SaveSelection", &UISavedOption::SaveSelection);
    EventDelegate::RegisterMethod<UISavedOption>("SaveState", &UISavedOption::SaveState);
    return true;
}();
} // namespace

std::string UISavedOption::key() const
{
    // Objects with the same name and no keyName share one entry: two called "Music" both use
    // "Wexel State: Music".
    return keyName.empty() ? "Wexel State: " + std::string(gameObject()->GetName()) : keyName;
}

void UISavedOption::Awake()
{
    mList = UIBehaviour::Get<UIPopupList>(gameObject());
    mCheck = UIBehaviour::Get<UIToggle>(gameObject());
}

void UISavedOption::OnEnable()
{
    if (mList != nullptr)
        EventDelegate::Add(&mList->onChange, EventDelegate(this, "SaveSelection"));
    if (mCheck != nullptr)
        EventDelegate::Add(&mCheck->onChange, EventDelegate(this, "SaveState"));
    if (mList != nullptr)
    {
        // An empty result leaves the list's own selection alone.
        const std::string stored = Trellis::StringToUTF8(VelkoEngine::PlayerPrefs::GetString(Text(key())));
        if (!stored.empty())
            mList->set_value(stored);
        return;
    }
    if (mCheck != nullptr)
    {
        // With no stored entry the default of 1 turns the toggle on.
        mCheck->set_value(VelkoEngine::PlayerPrefs::GetInt(Text(key()), 1) != 0);
        return;
    }
    const std::string chosen = Trellis::StringToUTF8(VelkoEngine::PlayerPrefs::GetString(Text(key())));
    std::vector<UIToggle*> toggles;
    ChildToggles(*this, toggles);
    // Toggles are matched by object name, so renaming one loses its saved state; if no name
    // matches, all are set off.
    for (UIToggle* t : toggles)
        t->set_value(t->gameObject()->GetName() == chosen);
}

void UISavedOption::OnDisable()
{
    if (mCheck != nullptr)
        EventDelegate::Remove(&mCheck->onChange, EventDelegate(this, "SaveState"));
    if (mList != nullptr)
        EventDelegate::Remove(&mList->onChange, EventDelegate(this, "SaveSelection"));
    if (mCheck != nullptr || mList != nullptr)
        return;
    std::vector<UIToggle*> toggles;
    ChildToggles(*this, toggles);
    // The first toggle found on wins; if none is on, the earlier entry stays.
    for (UIToggle* t : toggles)
        if (t->value())
        {
            VelkoEngine::PlayerPrefs::SetString(Text(key()), Text(t->gameObject()->GetName()));
            return;
        }
}

void UISavedOption::SaveSelection()
{
    if (UIPopupList::current != nullptr)
        VelkoEngine::PlayerPrefs::SetString(Text(key()), Text(UIPopupList::current->value()));
}

void UISavedOption::SaveState()
{
    if (UIToggle::current != nullptr)
        VelkoEngine::PlayerPrefs::SetInt(Text(key()), UIToggle::current->value() ? 1 : 0);
}

namespace
{
const ClassAttributes<UISavedOption> s_UISavedOptionClassAttributes{VelkoEngine::ComponentMenu("Wexel/Interaction/Saved Option")};
} // namespace
} // namespace UI
