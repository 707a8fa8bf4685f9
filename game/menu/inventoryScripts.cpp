// The inventory component over the deer's stacks, and the HUD's item bar
// the deer uses them from.
#include "game/GameScripts.h"
#include "Runtime/Core/Utilities/PlayerPrefs.h"
#include "game/menu/InventoryCarry.h"
#include "game/menu/InventoryModel.h"
#include "game/menu/ItemBar.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/PauseMenu.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using namespace MenuScripts;
using VelkoEngine::Input;
using GUITextureArray = Trellis::ScriptArrayOf<GUITexture*>;
using GUITextArray = Trellis::ScriptArrayOf<GUIText*>;

// Bounds-checked read of a script array: a missing array, a negative index or one past the end
// gives nullptr. Callers lean on this when they pass a one-based slot less one, so slot 0 becomes
// index -1 and yields nothing instead of reading outside the array.
template <class T> T* ElementAt(Trellis::ScriptArrayOf<T*>* array, int32_t index)
{
    if (array == nullptr || index < 0 || index >= int32_t(array->Length()))
        return nullptr;
    return array->Data()[index];
}

// Declared ahead so the relays can hold an owner pointer; their method bodies read the owner's
// fields and therefore stand below the full struct.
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
    // Null until inventoryManager::Model() sets it. The drawing methods follow it unchecked, so
    // Model() has to run before the relay is called directly.
    inventoryManager* owner = nullptr;
};

// One relay serves whichever inventoryManager last called Model(), since that call rewrites the
// owner.
InventoryRelay s_InventoryRelay;

// The carried stack's picture at the pointer and its drop into the world.
struct CarryRelay final : InventoryCarry::View
{
    void MousePicture(int32_t entry) override;
    void MouseAmount(int32_t amount) override;
    void DropItem(int32_t id) override;
    // Set by inventoryManager::Carry() on each call, under the same rule as the inventory relay's
    // owner.
    inventoryManager* owner = nullptr;
};

CarryRelay s_CarryRelay;

// Ordered by item id, which starts at 1: id 4 reads index 3, "Feather", and id 19 is the last,
// "Large Turnip". Inserting a name in the middle would shift the names of the ids after it.
const char* const kItemNames[] = {"Bees",          "Clover",    "Coffee Bean", "Feather",    "Honeycomb",  "Lotus",       "Pinecone",
                                  "Beehive",       "Skunk Cabbage", "Toadstool", "Witch Hazel", "Falcon Egg", "Turtle Egg", "Wings",
                                  "Lavender",      "Life Essence",  "Moon Flower", "Cobra Venom", "Large Turnip"};

// Owns the stacks' model and the carrying logic, and turns script messages into calls on them.
// Results come back through the two relays, which write to the GUI fields here.
struct inventoryManager : VelkoEngine::TrellisBehaviour
{
    bool debug = false;
    GUITextureArray* assign = nullptr;
    GUITextArray* assignText = nullptr;
    GUITextureArray* item = nullptr;
    // Indexed by item id less one, like the names.
    TextureArray* itemTexture = nullptr;
    GUITextArray* itemText = nullptr;
    // Pictures for bar entries above kInventoryPowerEntry; the first element belongs to
    // kInventoryPowerEntry + 1.
    GUITextureArray* powers = nullptr;
    GameObject* itemBar = nullptr;
    GUITextureArray* barSlots = nullptr;
    GUITexture* mouseTexture = nullptr;
    GUIText* mouseText = nullptr;
    GUITextureArray* itemBorder = nullptr;
    GUITextureArray* assignBorder = nullptr;
    GUIText* infoText = nullptr;
    GUITexture* darken = nullptr;
    GUITexture* closeButton = nullptr;
    // The screen's own picture behind its slots.
    GUITexture* screenPicture = nullptr;
    // Whether the toggle stands at open; checkInventoryState flips it before it calls the turn-on
    // or turn-off method.
    bool inventoryOn = false;
    // Starts locked, so the toggle is ignored until the countdown in unlockIn ends or
    // unlockInventory is called.
    bool inventoryLocked = true;
    // Set when the screen has taken over the game, and cleared by a complete turn-off. It outlives
    // turnOffInventory(false), which is how it can differ from inventoryOn.
    bool usingInventory = false;
    // Seconds left on the opening lock. It counts down only while inventoryLocked is true.
    float unlockIn = 4.0f;
    GameObject* target = nullptr;
    GameObject* pauseObj = nullptr;
    int32_t saveNum = 0;
    bool isDead = false;
    // Seconds left of the dead state that playerDied starts.
    float deadFor = 0.0f;
    bool loaded = false;
    InventoryModel* model = nullptr;
    InventoryCarry* carry = nullptr;

    // Builds the model at first use, so a message that arrives before Start still finds one. The
    // owner is set before construction, so the relay can already draw if it is called from there.
    InventoryModel& Model()
    {
        s_InventoryRelay.owner = this;
        if (model == nullptr)
            model = new InventoryModel(GetScriptPreferences(), &s_InventoryRelay);
        return *model;
    }

    // Built at first use on top of Model(), which also readies the inventory relay it is handed.
    // The callback passed last answers false whatever number it gets.
    InventoryCarry& Carry()
    {
        s_CarryRelay.owner = this;
        if (carry == nullptr)
            carry = new InventoryCarry(Model(), s_InventoryRelay, s_CarryRelay, [](int32_t) { return false; });
        return *carry;
    }

    // Finds the player and the pause object first, because turnOffInventory broadcasts to both.
    // Ending with a complete turn-off gives a known state: time running, screen hidden, pause
    // allowed.
    void Start()
    {
        saveNum = PlayerPrefs::GetInt(Text(kSaveNumKey));
        target = VelkoEngine::GameObject::FindGameObjectWithTag(Text("Player"));
        pauseObj = Find("GUI/Pause");
        Show(mouseTexture, false);
        Show(mouseText, false);
        Model().SetDebug(debug);
        turnOffInventory(true);
    }

    // The carry was built on the model, so it is deleted first. Clearing the pointers lets Model()
    // and Carry() see that nothing is left.
    void OnDestroy()
    {
        delete carry;
        carry = nullptr;
        delete model;
        model = nullptr;
    }

    // The screen's slots, frames and texts together.
    void ShowScreen(bool shown)
    {
        Show(screenPicture, shown);
        Show(darken, shown);
        Show(closeButton, shown);
        Show(infoText, shown);
        for (int32_t i = 0; i < kInventoryGridSlots; ++i)
        {
            Show(ElementAt(item, i), shown);
            Show(ElementAt(itemBorder, i), shown);
            // An amount is shown only from two upward, so a stack of 1 appears as a bare picture.
            // When hiding, the test stops at shown and the model is not asked.
            Show(ElementAt(itemText, i), shown && Model().slotAmount[i] > 1);
        }
        for (int32_t i = 0; i < kInventoryBarSlots; ++i)
        {
            Show(ElementAt(assign, i), shown);
            Show(ElementAt(assignBorder, i), shown);
            Show(ElementAt(assignText, i), shown && Model().assignAmount[i] > 1);
        }
    }

    // Toggles the screen. Closing is refused while a stack is being carried, and inventoryOn then
    // stays true so that a later press can try again.
    void checkInventoryState()
    {
        if (inventoryOn)
        {
            if (Carry().IsSelecting())
                return;
            inventoryOn = false;
            turnOffInventory(true);
            return;
        }
        inventoryOn = true;
        turnOnInventory();
    }

    void turnOnInventory()
    {
        if (isDead)
            return;
        GameObject* generators = Find("Generators");
        // The terrain save and the save point come before PlayerPrefsSync, so preferences written
        // by then are part of the sync. A missing Generators object merely skips its message.
        if (Alive(generators))
            generators->BroadcastMessage(Text("saveTerrainData"), Boxed(true), VelkoEngine::SendMessageOptions::DontRequireReceiver);
        MoveSavePointToDeer(GetScriptPreferences(), saveNum);
        PlayerPrefsSync();
        Broadcast(pauseObj, "pauseOff");
        Broadcast(target, "inInventory");
        // Besides stopping the game, a scale other than 1 keeps gameplaySelector from reading its
        // keys while the screen is open.
        VelkoEngine::Time::set_timeScale(0.0f);
        usingInventory = true;
        if (Alive(itemBar))
        {
            Transform* bar = itemBar->get_transform();
            Vector3 position = bar->position();
            // Puts the bar off screen in one step. Only y changes, and gameplaySelector reads its
            // height back from its transform each frame instead of keeping a copy.
            position.y = ItemBar::kHiddenY;
            bar->set_position(position);
        }
        // An id of 0 marks an empty slot. Leftover amounts are zeroed before ShowScreen, which
        // would otherwise show the text of an empty slot whose amount still stood at 3. The
        // Model() call in the test also sets the owner that the direct relay call needs.
        for (int32_t i = 0; i < kInventoryGridSlots; ++i)
            if (Model().slotId[i] == 0)
            {
                Model().slotAmount[i] = 0;
                s_InventoryRelay.ItemPicture(i + 1, 0);
            }
        ShowScreen(true);
        SetText(infoText, "");
    }

    // Time runs again and the screen hides in both cases. With completeOff false, usingInventory
    // stays set and no pauseOn goes out, so the pause object is not told that the inventory has
    // finished.
    void turnOffInventory(bool completeOff)
    {
        VelkoEngine::Time::set_timeScale(1.0f);
        if (completeOff)
        {
            usingInventory = false;
            Broadcast(pauseObj, "pauseOn");
        }
        Broadcast(target, "leftInventory");
        ShowScreen(false);
        Show(mouseTexture, false);
        Show(mouseText, false);
    }

    // While unlockIn still has time left, this lock opens by itself: locked one second into the 4,
    // it opens after the other three. Once the countdown is spent, only unlockInventory lifts it.
    void lockInventory() { inventoryLocked = true; }
    void unlockInventory() { inventoryLocked = false; }

    // The info line names the item in the slot the pointer is over.
    void checkForInfo(Trellis::ScriptString* nme)
    {
        const std::string name = ToText(nme);
        int32_t id = 0;
        // The 4 and 6 are the lengths of the prefixes "item" and "assign", so slot objects must
        // keep those names. Slot numbers count from 1 and 0 means no match, hence the subtraction
        // before reading the model.
        if (const int32_t slot = SlotNumberOf(name, 4, kInventoryGridSlots); slot != 0 && name.rfind("item", 0) == 0)
            id = Model().slotId[slot - 1];
        else if (const int32_t bar = SlotNumberOf(name, 6, kInventoryBarSlots); bar != 0 && name.rfind("assign", 0) == 0)
            id = Model().assignId[bar - 1];
        // Ids outside 1 to 19 blank the line, which covers empty slots and names that match
        // neither prefix.
        SetText(infoText, id >= 1 && id <= int32_t(std::size(kItemNames)) ? kItemNames[id - 1] : "");
    }

    // These forwards take the slot object's name as sent by slotPointer::Tell; the carry logic
    // works out the slot from it.
    void selectedItem(Trellis::ScriptString* nme) { Carry().SelectedItem(ToText(nme)); }
    void droppedItem(Trellis::ScriptString* nme) { Carry().DroppedItem(ToText(nme)); }
    void takeAssign(Trellis::ScriptString* nme) { Carry().TakeAssign(ToText(nme)); }
    void setAssign(Trellis::ScriptString* nme) { Carry().SetAssign(ToText(nme)); }
    void takePower(int32_t id) { Carry().TakePower(id); }
    // The sender's name is accepted because Tell always sends one, but the carried power does not
    // depend on it.
    void removePower(Trellis::ScriptString*) { Carry().RemovePower(); }
    void mouseDrop() { Carry().MouseDrop(); }

    void Update()
    {
        // The stacks load a frame after the start, once the bar is there.
        if (!loaded)
        {
            // Set before the load so that it runs once per component.
            loaded = true;
            Model().Load();
        }
        if (isDead)
        {
            deadFor -= VelkoEngine::Time::deltaTime();
            isDead = deadFor > 0.0f;
        }
        // A lock set after the countdown reached zero fails the second test, so this block leaves
        // it alone.
        if (inventoryLocked && unlockIn > 0.0f)
        {
            unlockIn -= VelkoEngine::Time::deltaTime();
            if (unlockIn <= 0.0f)
                inventoryLocked = false;
        }
        const bool toggle = Input::GetButtonDown(Text("key1inventory")) || Input::GetButtonDown(Text("p1inventory")) ||
                            Input::GetKeyDown(Text("i"));
        if (toggle && !inventoryLocked)
        {
            // Reached when the screen was turned off without completeOff: the press ends that
            // state and restores time, and opening again takes another press.
            if (usingInventory && !inventoryOn)
            {
                VelkoEngine::Time::set_timeScale(1.0f);
                usingInventory = false;
            }
            else
                checkInventoryState();
        }
        // The power button closes the open screen but never opens it, and the lock is not
        // consulted. A carried stack still blocks the closing.
        if (inventoryOn && Input::GetButtonDown(Text("p1power")))
            checkInventoryState();
        if (Alive(mouseTexture))
        {
            // The carried picture follows the pointer, in viewport units.
            const Vector3 pointer = Input::mousePosition();
            // At least 1, so a screen size of zero cannot divide by zero. A pointer at x 400 on a
            // screen 800 wide gives 0.5.
            const float width = float(std::max(1, VelkoEngine::Screen::width()));
            const float height = float(std::max(1, VelkoEngine::Screen::height()));
            Transform* transform = mouseTexture->get_transform();
            Vector3 position = transform->position();
            position.x = pointer.x / width;
            position.y = pointer.y / height;
            transform->set_position(position);
            // The amount sits slightly right of and below the picture, one unit further in z. Both
            // are moved even when hidden, so they are already at the pointer when a stack is
            // picked up.
            if (Alive(mouseText))
                mouseText->get_transform()->set_position(Vector3(position.x + 0.02f, position.y - 0.03f, position.z + 1.0f));
        }
    }

    VelkoEngine::Texture* ItemTexture(int32_t id) { return TextureAt(itemTexture, id - 1); }

    // Maps a bar entry to its picture. Values from 1 to just under kInventoryPowerEntry are item
    // ids; those above it are powers, so kInventoryPowerEntry + 2 reads powers[1]. Zero, negatives
    // and kInventoryPowerEntry itself have no picture and give nullptr.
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
    // The message carries a pair, of which only x, the item, is passed on.
    void subtractItem(VelkoEngine::Vector2 info) { Model().SubtractItem(info.x); }
    void subtractInvItem(VelkoEngine::Vector2 info) { Model().SubtractInvItem(info.x); }
    void checkForCommon(Trellis::ScriptString* itemName) { Model().CheckForCommon(ToText(itemName)); }
    void scanSlotsForItem(int32_t theId) { Model().ScanSlotsForItem(theId); }
    // Blocks turnOnInventory for six seconds, counted down in Update. A second call during that
    // time starts the six seconds again.
    void playerDied()
    {
        isDead = true;
        deadFor = 6.0f;
    }
};

// Slots are one-based here and the element array zero-based. A slot without an element is skipped.
void InventoryRelay::ItemPicture(int32_t slot, int32_t id)
{
    GUITexture* element = ElementAt(owner->item, slot - 1);
    if (Alive(element))
        element->set_texture(owner->ItemTexture(id));
}

void InventoryRelay::BarPicture(int32_t slot, int32_t entry)
{
    GUITexture* element = ElementAt(owner->assign, slot - 1);
    // The bare kInventoryPowerEntry names no particular power, so the slot keeps the picture it
    // had.
    if (Alive(element) && entry != kInventoryPowerEntry)
        element->set_texture(owner->EntryTexture(entry));
}

// The text is written even when it stays hidden, so its content is current by the time ShowScreen
// reveals it.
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

// The index is zero-based, unlike the slot numbers of the other drawing methods. The three numbers
// travel as one Vector3, since a message has a single argument: index 2, entry 5, amount 3 becomes
// (2, 5, 3), which updateSlotId unpacks in the same order.
void InventoryRelay::BarSlot(int32_t index, int32_t entry, int32_t amount)
{
    Send(owner->itemBar, "updateSlotId", Boxed(Vector3(float(index), float(entry), float(amount))));
    GUITexture* picture = ElementAt(owner->barSlots, index);
    if (Alive(picture))
        picture->set_texture(owner->EntryTexture(entry));
}

void CarryRelay::MousePicture(int32_t entry)
{
    GUITexture* picture = owner->mouseTexture;
    // The picture is changed before it is shown, so the previous stack's picture does not flash
    // up. Entry 0 means nothing is carried and hides it.
    if (Alive(picture))
        picture->set_texture(owner->EntryTexture(entry));
    Show(picture, entry != 0);
}

void CarryRelay::MouseAmount(int32_t amount)
{
    SetText(owner->mouseText, ItemBar::AmountText(amount));
    Show(owner->mouseText, amount > 1);
}

// The item leaves as a message to the player object found in Start, which does the actual
// dropping.
void CarryRelay::DropItem(int32_t id)
{
    Send(owner->target, "dropItem", Boxed(id));
}

// Binds the members to the names used from outside. Messages are matched by these strings, so
// "selectedItem" or "checkForInfo" must stay equal to what slotPointer sends.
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
    c.Field("itemBorder", &inventoryManager::itemBorder);
    c.Field("assignBorder", &inventoryManager::assignBorder);
    c.Field("infoText", &inventoryManager::infoText);
    c.Field("darken", &inventoryManager::darken);
    c.Field("closeButton", &inventoryManager::closeButton);
    c.Field("screenPicture", &inventoryManager::screenPicture);
    c.template Method<&inventoryManager::checkInventoryState>("checkInventoryState");
    c.template Method<&inventoryManager::turnOnInventory>("turnOnInventory");
    c.template Method<&inventoryManager::turnOffInventory>("turnOffInventory");
    c.template Method<&inventoryManager::lockInventory>("lockInventory");
    c.template Method<&inventoryManager::unlockInventory>("unlockInventory");
    c.template Method<&inventoryManager::checkForInfo>("checkForInfo");
    c.template Method<&inventoryManager::selectedItem>("selectedItem");
    c.template Method<&inventoryManager::droppedItem>("droppedItem");
    c.template Method<&inventoryManager::takeAssign>("takeAssign");
    c.template Method<&inventoryManager::setAssign>("setAssign");
    c.template Method<&inventoryManager::takePower>("takePower");
    c.template Method<&inventoryManager::removePower>("removePower");
    c.template Method<&inventoryManager::mouseDrop>("mouseDrop");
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
        // Read first, because the key for the reincarnation type is built from the save number.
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

    // Copies only x from the selected slot, so the marker keeps its own height and depth.
    // AssignSlot counts from 1. A missing marker or slot leaves it where it is.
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
        // Only at exactly normal speed are keys read; when paused or slowed the model still
        // updates, but without presses.
        if (input.timeScale == 1.0f)
        {
            const char* const numbers[] = {"1", "2", "3", "4", "5", "6"};
            // The lowest key wins: with 2 and 5 pressed in the same frame, the loop stops at 2.
            // The table holds six texts, so kSlots must not exceed six.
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
        // The height is read from the transform and written back each frame, so a move made
        // elsewhere, as when the inventory opens, is where the next step starts.
        const ItemBar::Result result = Model().Update(BarY(), input);
        SetBarY(result.y);
        // Slot and entry are read after the update, so a slot chosen in this same frame is the one
        // used. Slot 3 holding entry 5 is sent as (3, 5).
        if (result.usePower)
            Broadcast(player, "checkAssignType", Boxed(VelkoEngine::Vector2(float(Model().AssignSlot()), float(Model().SelectedEntry()))));
        MoveSelector();
        if (result.showButton)
            Send(itemBarButton, "showButton");
        GUITexture* slot = ElementAt(slots, Model().AssignSlot() - 1);
        if (Alive(mobilePowerButton) && Alive(slot))
        {
            VelkoEngine::Texture* current = mobilePowerButton->texture();
            // The button mirrors the selected slot's picture, except while it wears the texture
            // named "button-mobile", which is left in place. Renaming that texture would let the
            // slot picture overwrite it.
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

    // Receives what InventoryRelay::BarSlot packs: x the zero-based index, y the entry, z the
    // amount. If the model turns the update down, the amount text stays as it was.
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
        // The marker moves at once on a successful switch; an unsuccessful one changes neither
        // height nor marker.
        if (Model().SwitchAssign(ToText(name), y))
        {
            SetBarY(y);
            MoveSelector();
        }
    }

    void buttonPressed(Trellis::ScriptString*) { resetBar(); }
    void dropItemBar() { mobilePositionState = false; }
    void recoverItemBar() { mobilePositionState = true; }
    // Replaces the player found in Start; the next Update tests the new object.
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
        // The slot is identified by its object's name, which gameplaySelector::switchAssign hands
        // to the model.
        SendMessageUpwards(Text("switchAssign"), Text(NameOf(get_gameObject())), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<itemBarMouse> s_ItemBarMouse("itemBarMouse");

// A slot of the inventory screen under the pointer: grid slots pick up and
// put down stacks, bar slots too; both name themselves to the inventory.
struct slotPointer : VelkoEngine::TrellisBehaviour
{
    // Tracks whether the pointer is on this slot; Pointer ignores the mouse button otherwise.
    bool over = false;

    void Tell(const char* message)
    {
        SendMessageUpwards(Text(message), Text(NameOf(get_gameObject())), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
    void OnMouseEnter()
    {
        over = true;
        Tell("checkForInfo");
    }
    void OnMouseExit() { over = false; }
    void OnMouseDown() { Tell("checkForInfo"); }
    // Press and release are judged by each slot for itself. Pressing over item2 and releasing over
    // item5 makes item2 send the take message and item5 the put message, each with its own name. A
    // release outside the slots sends nothing from here.
    void Pointer(const char* take, const char* put)
    {
        if (!over)
            return;
        if (Input::GetMouseButtonDown(0))
        {
            Tell(take);
            // Asked again because taking the stack may have changed what the slot holds.
            Tell("checkForInfo");
        }
        // Tested after the press, so a click that begins and ends within one frame still takes
        // before it puts.
        if (Input::GetMouseButtonUp(0))
            Tell(put);
    }
};

struct itemSelect : slotPointer
{
    void Update() { Pointer("selectedItem", "droppedItem"); }
};

// The bar slots of the inventory screen. Inside inventoryManager the same word means its picture
// array, not this type.
struct assign : slotPointer
{
    void Update() { Pointer("takeAssign", "setAssign"); }
};

const GameScript<slotPointer> s_SlotPointer("slotPointer", [](auto& c) { c.Field("over", &slotPointer::over); });
const GameScript<itemSelect, slotPointer> s_ItemSelect("itemSelect");
const GameScript<assign, slotPointer> s_Assign("assign");
} // namespace
