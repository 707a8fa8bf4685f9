/*
 * Tints the widget on its own object by the colour name held in the pop-up list that is current,
 * and does nothing when no list is current. The method is registered by name with EventDelegate
 * during static initialisation.
 */
#include "kits/ui/SetColorOnSelection.h"

#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UIWidget.h"

namespace UI
{
namespace
{
const bool sSetColorOnSelectionMethods = [] {
    EventDelegate::RegisterMethod<SetColorOnSelection>("SetSpriteBySelection", &SetColorOnSelection::SetSpriteBySelection);
    return true;
}();
} // namespace

void SetColorOnSelection::SetSpriteBySelection()
{
    if (UIPopupList::current == nullptr)
        return;
    // Looked up on first use and kept; while none is found, each call looks again.
    if (mWidget == nullptr)
        mWidget = UIBehaviour::Get<UIWidget>(gameObject());
    if (mWidget == nullptr)
        return;
    static const std::pair<const char*, Color> kNamed[] = {
        {"White", Color::white()}, {"Red", Color::red()},   {"Green", Color::green()},     {"Blue", Color::blue()},
        {"Yellow", Color::yellow()}, {"Cyan", Color::cyan()}, {"Magenta", Color::magenta()},
    };
    // The match is exact, so "red" or a name outside the table leaves the widget's colour as it
    // was.
    for (const auto& [name, color] : kNamed)
        if (UIPopupList::current->value() == name)
            mWidget->set_color(color);
}

namespace
{
const ClassAttributes<SetColorOnSelection> s_SetColorOnSelectionClassAttributes{
    RequiresComponent<UIWidget>("UIWidget"), VelkoEngine::RunsInEditMode(),
    VelkoEngine::ComponentMenu("Wexel/Examples/Set Color on Selection")};
} // namespace
} // namespace UI
