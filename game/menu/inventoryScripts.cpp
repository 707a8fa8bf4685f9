// The inventory component over the deer's stacks, and the HUD's item bar
// the deer uses them from.
#include "game/GameScripts.h"
#include "game/menu/InventoryModel.h"
#include "game/menu/ItemBar.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace
{
using namespace MenuScripts;
using VelkoEngine::Input;
using GUITextureArray = Trellis::ScriptArrayOf<GUITexture*>;
using GUITextArray = Trellis::ScriptArrayOf<GUIText*>;

template <class T> T* ElementAt(Trellis::ScriptArrayOf<T*>* array, int32_t index)
{
    if (array == nullptr || index < 0 || index >= int32_t(array->Length()))
        return nullptr;
    return array->Data()[index];
}

struct inventoryManager;

// Script objects carry no virtual bases: the view lives beside the
// component and draws through its current owner.
struct InventoryRelay final : InventoryView
{
    void ItemPicture(int32_t slot, int32_t id) override;
    void BarPicture(int32_t slot, int32_t entry) override;
    void ItemAmountText(int32_t slot, int32_t amount) override;
    void BarAmountText(int32_t slot, int32_t amount) override;
    void BarSlot(int32_t index, int32_t entry, int32_t amount) override;
    inventoryManager* owner = nullptr;
};

InventoryRelay s_InventoryRelay;

struct inventoryManager : VelkoEngine::TrellisBehaviour
{
    bool debug = false;
    GUITextureArray* assign = nullptr;
    GUITextArray* assignText = nullptr;
    GUITextureArray* item = nullptr;
    TextureArray* itemTexture = nullptr;
    GUITextArray* itemText = nullptr;
    GUITextureArray* powers = nullptr;
    GameObject* itemBar = nullptr;
    GUITextureArray* barSlots = nullptr;
    GUITexture* mouseTexture = nullptr;
    GUIText* mouseText = nullptr;
    int32_t saveNum = 0;
    bool isDead = false;
    float deadFor = 0.0f;
    bool loaded = false;
    InventoryModel* model = nullptr;

    InventoryModel& Model()
    {
        s_InventoryRelay.owner = this;
        if (model == nullptr)
            model = new InventoryModel(GetScriptPreferences(), &s_InventoryRelay);
        return *model;
    }

    void Start()
    {
        saveNum = PlayerPrefs::GetInt(Text(kSaveNumKey));
        Show(mouseTexture, false);
        Show(mouseText, false);
        Model().SetDebug(debug);
    }

    void OnDestroy()
    {
        delete model;
        model = nullptr;
    }

    void Update()
    {
        // The stacks load a frame after the start, once the bar is there.
        if (!loaded)
        {
            loaded = true;
            Model().Load();
        }
        if (isDead)
        {
            deadFor -= VelkoEngine::Time::deltaTime();
            isDead = deadFor > 0.0f;
        }
    }

    VelkoEngine::Texture* ItemTexture(int32_t id) { return TextureAt(itemTexture, id - 1); }

    VelkoEngine::Texture* EntryTexture(int32_t entry)
    {
        if (entry >= 1 && entry < kInventoryPowerEntry)
            return ItemTexture(entry);
        if (entry > kInventoryPowerEntry)
        {
            GUITexture* power = ElementAt(powers, entry - kInventoryPowerEntry - 1);
            return Alive(power) ? power->texture() : nullptr;
        }
        return nullptr;
    }

    void checkForExisting(int32_t id) { Model().CheckForExisting(id); }
    void fillEmpty(int32_t id) { Model().FillEmpty(id); }
    void subtractItem(VelkoEngine::Vector2 info) { Model().SubtractItem(info.x); }
    void subtractInvItem(VelkoEngine::Vector2 info) { Model().SubtractInvItem(info.x); }
    void checkForCommon(Trellis::ScriptString* itemName) { Model().CheckForCommon(ToText(itemName)); }
    void scanSlotsForItem(int32_t theId) { Model().ScanSlotsForItem(theId); }
    void playerDied()
    {
        isDead = true;
        deadFor = 6.0f;
    }
};

void InventoryRelay::ItemPicture(int32_t slot, int32_t id)
{
    GUITexture* element = ElementAt(owner->item, slot - 1);
    if (Alive(element))
        element->set_texture(owner->ItemTexture(id));
}

void InventoryRelay::BarPicture(int32_t slot, int32_t entry)
{
    GUITexture* element = ElementAt(owner->assign, slot - 1);
    if (Alive(element) && entry != kInventoryPowerEntry)
        element->set_texture(owner->EntryTexture(entry));
}

void InventoryRelay::ItemAmountText(int32_t slot, int32_t amount)
{
    GUIText* text = ElementAt(owner->itemText, slot - 1);
    SetText(text, ItemBar::AmountText(amount));
    Show(text, amount > 1);
}

void InventoryRelay::BarAmountText(int32_t slot, int32_t amount)
{
    GUIText* text = ElementAt(owner->assignText, slot - 1);
    SetText(text, ItemBar::AmountText(amount));
    Show(text, amount > 1);
}

void InventoryRelay::BarSlot(int32_t index, int32_t entry, int32_t amount)
{
    Send(owner->itemBar, "updateSlotId", Boxed(Vector3(float(index), float(entry), float(amount))));
    GUITexture* picture = ElementAt(owner->barSlots, index);
    if (Alive(picture))
        picture->set_texture(owner->EntryTexture(entry));
}

const GameScript<inventoryManager> s_InventoryManager("inventoryManager", [](auto& c) {
    c.Field("debug", &inventoryManager::debug);
    c.Field("assign", &inventoryManager::assign);
    c.Field("assignText", &inventoryManager::assignText);
    c.Field("item", &inventoryManager::item);
    c.Field("itemTexture", &inventoryManager::itemTexture);
    c.Field("itemText", &inventoryManager::itemText);
    c.Field("powers", &inventoryManager::powers);
    c.Field("itemBar", &inventoryManager::itemBar);
    c.Field("barSlots", &inventoryManager::barSlots);
    c.Field("mouseTexture", &inventoryManager::mouseTexture);
    c.Field("mouseText", &inventoryManager::mouseText);
    c.template Method<&inventoryManager::checkForExisting>("checkForExisting");
    c.template Method<&inventoryManager::fillEmpty>("fillEmpty");
    c.template Method<&inventoryManager::subtractItem>("subtractItem");
    c.template Method<&inventoryManager::subtractInvItem>("subtractInvItem");
    c.template Method<&inventoryManager::checkForCommon>("checkForCommon");
    c.template Method<&inventoryManager::scanSlotsForItem>("scanSlotsForItem");
    c.template Method<&inventoryManager::playerDied>("playerDied");
});

// The HUD's row of six slots: selection, use and the slide off screen.
struct gameplaySelector : VelkoEngine::TrellisBehaviour
{
    GUITexture* selector = nullptr;
    GUITextureArray* slots = nullptr;
    GUITextArray* amounts = nullptr;
    GUITexture* mobilePowerButton = nullptr;
    GameObject* itemBarButton = nullptr;
    GameObject* player = nullptr;
    int32_t saveNum = 0;
    bool mobilePositionState = true;
    ItemBar* model = nullptr;

    ItemBar& Model()
    {
        if (model == nullptr)
            model = new ItemBar();
        return *model;
    }

    void Start()
    {
        saveNum = PlayerPrefs::GetInt(Text(kSaveNumKey));
        player = Find("Player");
        Model().SetReincarnationType(PlayerPrefs::GetInt(Text(SlotKey("reincarnationType", saveNum))));
        MoveSelector();
    }

    void OnDestroy()
    {
        delete model;
        model = nullptr;
    }

    float BarY() { return get_transform()->position().y; }
    void SetBarY(float y)
    {
        Transform* transform = get_transform();
        Vector3 position = transform->position();
        position.y = y;
        transform->set_position(position);
    }

    void MoveSelector()
    {
        GUITexture* slot = ElementAt(slots, Model().AssignSlot() - 1);
        if (!Alive(selector) || !Alive(slot))
            return;
        Transform* transform = selector->get_transform();
        Vector3 position = transform->position();
        position.x = slot->get_transform()->position().x;
        transform->set_position(position);
    }

    void Update()
    {
        ItemBar::Input input;
        input.timeScale = VelkoEngine::Time::timeScale();
        input.deltaTime = VelkoEngine::Time::deltaTime();
        if (input.timeScale == 1.0f)
        {
            const char* const numbers[] = {"1", "2", "3", "4", "5", "6"};
            for (int32_t n = 0; n < ItemBar::kSlots && input.numberKey == 0; ++n)
                if (Input::GetKeyDown(Text(numbers[n])))
                    input.numberKey = n + 1;
            input.leftButton = Input::GetButtonDown(Text("p1leftbumper")) || Input::GetButtonDown(Text("key1barleft"));
            input.rightButton = Input::GetButtonDown(Text("p1rightbumper")) || Input::GetButtonDown(Text("key1barright"));
            input.powerButton = Input::GetButtonDown(Text("key1power")) || Input::GetButtonDown(Text("p1power"));
        }
        auto* names = Input::GetJoystickNames();
        input.controllerConnected = names != nullptr && names->Length() > 0;
        input.hasPlayer = Alive(player);
        const ItemBar::Result result = Model().Update(BarY(), input);
        SetBarY(result.y);
        if (result.usePower)
            Broadcast(player, "checkAssignType", Boxed(VelkoEngine::Vector2(float(Model().AssignSlot()), float(Model().SelectedEntry()))));
        MoveSelector();
        if (result.showButton)
            Send(itemBarButton, "showButton");
        GUITexture* slot = ElementAt(slots, Model().AssignSlot() - 1);
        if (Alive(mobilePowerButton) && Alive(slot))
        {
            VelkoEngine::Texture* current = mobilePowerButton->texture();
            if (!Alive(current) || NameOf(current) != "button-mobile")
                mobilePowerButton->set_texture(slot->texture());
        }
    }

    void resetBar()
    {
        float y = BarY();
        Model().ResetBar(y);
        SetBarY(y);
    }

    void updateSlotId(Vector3 param)
    {
        const int32_t index = int32_t(param.x);
        if (!Model().UpdateSlotId(index, int32_t(param.y), int32_t(param.z)))
            return;
        SetText(ElementAt(amounts, index), ItemBar::AmountText(int32_t(param.z)));
    }

    void switchAssign(Trellis::ScriptString* name)
    {
        float y = BarY();
        if (Model().SwitchAssign(ToText(name), y))
        {
            SetBarY(y);
            MoveSelector();
        }
    }

    void buttonPressed(Trellis::ScriptString*) { resetBar(); }
    void dropItemBar() { mobilePositionState = false; }
    void recoverItemBar() { mobilePositionState = true; }
    void getPlayer(GameObject* other) { player = other; }
};

const GameScript<gameplaySelector> s_GameplaySelector("gameplaySelector", [](auto& c) {
    c.Field("selector", &gameplaySelector::selector);
    c.Field("slots", &gameplaySelector::slots);
    c.Field("amounts", &gameplaySelector::amounts);
    c.Field("mobilePowerButton", &gameplaySelector::mobilePowerButton);
    c.Field("itemBarButton", &gameplaySelector::itemBarButton);
    c.template Method<&gameplaySelector::resetBar>("resetBar");
    c.template Method<&gameplaySelector::updateSlotId>("updateSlotId");
    c.template Method<&gameplaySelector::switchAssign>("switchAssign");
    c.template Method<&gameplaySelector::buttonPressed>("buttonPressed");
    c.template Method<&gameplaySelector::dropItemBar>("dropItemBar");
    c.template Method<&gameplaySelector::recoverItemBar>("recoverItemBar");
    c.template Method<&gameplaySelector::getPlayer>("getPlayer");
});

// On each slot of the bar: touching it selects it.
struct itemBarMouse : VelkoEngine::TrellisBehaviour
{
    void OnMouseEnter()
    {
        SendMessageUpwards(Text("switchAssign"), Text(NameOf(get_gameObject())), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<itemBarMouse> s_ItemBarMouse("itemBarMouse");
} // namespace
