/*
 * Keeps a pool of rows, cloned from a template, in step with a list of strings, and shows, hides
 * and highlights them as the menu opens and closes. Awake fills the list and builds the rows
 * through UpdateList, which is also how later changes to the list reach the rows. A row's click
 * arrives in ItemSelected, which closes the menu and hands the row's index to set_Index. Every
 * change of selection ends in SetSelectedItem, which refreshes the caption and then tells the
 * listeners.
 */
#include "kits/sprite/components/vexoUIControls.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoScripts
{
using VelkoEngine::Vector3;
using VexoKit::Hook;
using VexoKit::Unhook;

void vexoUIDropDownMenu::Awake()
{
    if (itemList == nullptr)
        itemList = ScriptListOfValues<Trellis::ScriptString*>({});
    // The starting entries are appended, so anything already in the list stays in front of them.
    if (startingItemList != nullptr)
        for (uintptr_t i = 0; i < startingItemList->m_Length; ++i)
            ScriptListAdd(itemList, startingItemList->At(i));
    // Taken over unchecked, because UpdateList below ends in SetSelectedItem, which resets an
    // index outside the list to 0. With three entries, a startingIndex of 5 selects entry 0, not
    // the last one.
    index = startingIndex;
    // The template is only a source for clones and must not show up as a row itself.
    if (KitAlive(dropDownItemTemplate))
        dropDownItemTemplate->gameObject()->SetActive(false);
    UpdateList();
}

void vexoUIDropDownMenu::OnEnable()
{
    // Bound to the button's down event, so the menu opens or closes on the press, not on the
    // release.
    if (KitAlive(dropDownButton))
        Hook<&vexoUIDropDownMenu::ExpandButtonPressed>(dropDownButton->OnDown, this);
}

void vexoUIDropDownMenu::OnDisable()
{
    if (KitAlive(dropDownButton))
        Unhook<&vexoUIDropDownMenu::ExpandButtonPressed>(dropDownButton->OnDown, this);
}

void vexoUIDropDownMenu::OnDestroy()
{
    // The row hooks are made once, when a row is created, and not on enable, so they are taken
    // back here and not in OnDisable. Rows or their hover buttons may already be gone by now,
    // hence the checks.
    for (vexoUIDropDownItem* row : dropDownItems)
    {
        if (!KitAlive(row))
            continue;
        Unhook<&vexoUIDropDownMenu::ItemSelected>(row->OnItemSelected, this);
        if (KitAlive(row->upDownHoverBtn))
            Unhook<&vexoUIDropDownMenu::DropDownItemHoverBtnToggle>(row->upDownHoverBtn->OnToggleOver, this);
    }
}

void vexoUIDropDownMenu::ExpandButtonPressed()
{
    if (isExpanded)
        CollapseList();
    else
        ExpandList();
}

vexoUIDropDownItem* vexoUIDropDownMenu::CreateAnotherDropDownItem()
{
    if (!KitAlive(dropDownItemTemplate))
        return nullptr;
    VelkoEngine::GameObject* source = dropDownItemTemplate->gameObject();
    auto* clone = static_cast<VelkoEngine::GameObject*>(
        VelkoEngine::Object::Instantiate(source, Vector3::zero(), VelkoEngine::Quaternion::identity()));
    if (!KitAlive(clone))
        return nullptr;
    clone->set_name(Trellis::NewString("DropDownItem"));
    VelkoEngine::Transform* place = clone->transform();
    VelkoEngine::Transform* templatePlace = source->transform();
    // The parent is set before the local values because those are relative to it. The clone lands
    // on the template's spot when the template has this same parent.
    place->set_parent(transform());
    place->set_localPosition(templatePlace->localPosition());
    place->set_localRotation(templatePlace->localRotation());
    place->set_localScale(templatePlace->localScale());
    vexoUIDropDownItem* row = KitScriptOn<vexoUIDropDownItem>(clone);
    if (row == nullptr)
        return nullptr;
    Hook<&vexoUIDropDownMenu::ItemSelected>(row->OnItemSelected, this);
    // Looked up on the clone itself, so each row refers to its own button and not to one the
    // template's field named. The button is optional; without it the row has no highlight.
    row->upDownHoverBtn = KitScriptOn<vexoUIUpDownHoverButton>(clone);
    if (row->upDownHoverBtn != nullptr)
        Hook<&vexoUIDropDownMenu::DropDownItemHoverBtnToggle>(row->upDownHoverBtn->OnToggleOver, this);
    return row;
}

void vexoUIDropDownMenu::UpdateList()
{
    const size_t count = size_t(ItemCount());
    // Surplus rows are hidden and kept for a longer list later. With 5 rows and 3 entries, rows 3
    // and 4 are switched off and the pool stays at 5.
    for (size_t i = count; i < dropDownItems.size(); ++i)
        if (KitAlive(dropDownItems[i]))
            dropDownItems[i]->gameObject()->SetActive(false);
    while (dropDownItems.size() < count)
    {
        vexoUIDropDownItem* row = CreateAnotherDropDownItem();
        // Without this break a failing clone would keep the loop running forever, since the pool
        // would never grow.
        if (row == nullptr)
            break;
        dropDownItems.push_back(row);
    }
    const bool layouts = KitAlive(menuLayoutItem) && KitAlive(templateLayoutItem);
    // The second bound matters when row creation stopped early and there are fewer rows than
    // entries.
    for (size_t i = 0; i < count && i < dropDownItems.size(); ++i)
    {
        vexoUIDropDownItem* row = dropDownItems[i];
        VelkoEngine::Transform* place = row->transform();
        Vector3 position = place->localPosition();
        // With both layout items, rows stack down from the menu's lower edge by the template's
        // height: a menu bMin.y of -20 and a template from -10 to 10 give -20, -40 and -60.
        // Otherwise the plain heights count: a menu height of 30 and row heights of 20 give -30,
        // -50 and -70.
        position.y = layouts ? menuLayoutItem->bMin.y - float(i) * (templateLayoutItem->bMax.y - templateLayoutItem->bMin.y)
                             : -height - float(i) * row->height;
        place->set_localPosition(position);
        if (KitAlive(row->label))
            row->set_LabelText(ScriptListAt(itemList, int32_t(i)));
        // ItemSelected reads this number back on a click, so it must match the entry's position in
        // the list.
        row->set_Index(int32_t(i));
    }
    // Runs on every refresh, so the selection event fires even when the index has not changed.
    SetSelectedItem();
}

void vexoUIDropDownMenu::ExpandList()
{
    isExpanded = true;
    // The pool may hold more rows than there are entries, or fewer if cloning failed, so the
    // smaller count decides.
    const size_t shown = std::min(size_t(ItemCount()), dropDownItems.size());
    for (size_t i = 0; i < shown; ++i)
        if (KitAlive(dropDownItems[i]))
            dropDownItems[i]->gameObject()->SetActive(true);
    if (index >= 0 && size_t(index) < shown && KitAlive(dropDownItems[size_t(index)]))
        if (vexoUIUpDownHoverButton* highlight = dropDownItems[size_t(index)]->upDownHoverBtn; KitAlive(highlight))
            highlight->set_IsOver(true);
}

void vexoUIDropDownMenu::CollapseList()
{
    isExpanded = false;
    // Goes through the whole pool, including rows beyond the current list.
    for (vexoUIDropDownItem* row : dropDownItems)
        if (KitAlive(row))
            row->gameObject()->SetActive(false);
}

void vexoUIDropDownMenu::ItemSelected(vexoUIDropDownItem* row)
{
    // Collapsed first, so listeners called from set_Index find the menu already closed.
    if (isExpanded)
        CollapseList();
    set_Index(row->Index());
}

void vexoUIDropDownMenu::DropDownItemHoverBtnToggle(vexoUIUpDownHoverButton* button)
{
    // Only a button that turns on clears the others. If switching those off reports back here,
    // this return keeps them from acting in turn.
    if (!button->IsOver())
        return;
    for (vexoUIDropDownItem* row : dropDownItems)
        if (KitAlive(row) && KitAlive(row->upDownHoverBtn) && row->upDownHoverBtn != button)
            row->upDownHoverBtn->set_IsOver(false);
}

void vexoUIDropDownMenu::set_Index(int32_t value)
{
    // With four entries, 9 becomes 3 and -2 becomes 0. An empty list is handled apart because the
    // upper bound would be -1, and std::clamp needs its bounds in order.
    index = ItemCount() == 0 ? 0 : std::clamp(value, 0, ItemCount() - 1);
    SetSelectedItem();
}

Trellis::ScriptString* vexoUIDropDownMenu::SelectedItem()
{
    // An index outside the list, as with an empty one, gives an empty string, so the caption is
    // cleared.
    return index >= 0 && index < ItemCount() ? ScriptListAt(itemList, index) : Trellis::NewString("");
}

void vexoUIDropDownMenu::SetSelectedItem()
{
    if (index < 0 || index >= ItemCount())
        index = 0;
    if (KitAlive(selectedTextMesh))
    {
        selectedTextMesh->set_text(SelectedItem());
        selectedTextMesh->Commit();
    }
    // Fired after the index and the caption are settled, so listeners read the new selection.
    OnSelectedItemChange.Fire();
    SendUIMessage(SendMessageTarget(), SendMessageOnSelectedItemChangeMethodName, this);
}

VelkoEngine::GameObject* vexoUIDropDownMenu::SendMessageTarget()
{
    // The menu has no target of its own and borrows the button's. Without a button this is null,
    // and SendUIMessage then sends nothing.
    return KitAlive(dropDownButton) ? dropDownButton->sendMessageTarget : nullptr;
}

void vexoUIDropDownMenu::set_SendMessageTarget(VelkoEngine::GameObject* target)
{
    if (KitAlive(dropDownButton) && dropDownButton->sendMessageTarget != target)
        dropDownButton->sendMessageTarget = target;
}

namespace
{
const ScriptBehaviourRegistration<vexoUIDropDownMenu>
    s_VexoUIDropDownMenuScript(kVexoAssemblyName, "", "vexoUIDropDownMenu",
                               [](auto& c)
                               {
                                   c.Field("dropDownButton", &vexoUIDropDownMenu::dropDownButton);
                                   c.Field("selectedTextMesh", &vexoUIDropDownMenu::selectedTextMesh);
                                   c.Field("height", &vexoUIDropDownMenu::height);
                                   c.Field("dropDownItemTemplate", &vexoUIDropDownMenu::dropDownItemTemplate);
                                   c.Field("startingItemList", &vexoUIDropDownMenu::startingItemList);
                                   c.Field("startingIndex", &vexoUIDropDownMenu::startingIndex);
                                   c.Field("SendMessageOnSelectedItemChangeMethodName",
                                           &vexoUIDropDownMenu::SendMessageOnSelectedItemChangeMethodName);
                                   c.Field("menuLayoutItem", &vexoUIDropDownMenu::menuLayoutItem);
                                   c.Field("templateLayoutItem", &vexoUIDropDownMenu::templateLayoutItem);
                                   AddScriptApiMethods<vexoUIDropDownMenu>(c);
                               });
const VelkoEngine::ClassAttributes<vexoUIDropDownMenu> s_VexoUIDropDownMenuScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUIDropDownMenu")};
} // namespace
void RegisterUIDropDownMenuKitScript() {}

static const ScriptApiRows<vexoUIDropDownMenu> s_VexoUIDropDownMenuRows{
    ScriptApiRow::Method<&vexoUIDropDownMenu::Index>("get_Index"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::set_Index>("set_Index"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::SelectedItem>("get_SelectedItem"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::SendMessageTarget>("get_SendMessageTarget"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::set_SendMessageTarget>("set_SendMessageTarget"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::MenuLayoutItem>("get_MenuLayoutItem"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::set_MenuLayoutItem>("set_MenuLayoutItem"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::TemplateLayoutItem>("get_TemplateLayoutItem"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::set_TemplateLayoutItem>("set_TemplateLayoutItem"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::add_OnSelectedItemChange>("add_OnSelectedItemChange"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::remove_OnSelectedItemChange>("remove_OnSelectedItemChange"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::UpdateList>("UpdateList"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::ItemList>("get_ItemList"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::set_ItemList>("set_ItemList"),
    ScriptApiRow::Method<&vexoUIDropDownMenu::SetSelectedItem>("SetSelectedItem"),
};

} // namespace VexoScripts
