// The inventory component over the deer's stacks: the screen with its
// slots, pages, selector and texts, the carried stack and the item bar's
// slots it fills.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "Core/Utilities/PlayerPrefs.h"
#include "game/GameScripts.h"
#include "game/menu/InventoryCarry.h"
#include "game/menu/InventoryModel.h"
#include "game/menu/InventoryScreen.h"
#include "game/menu/ItemBar.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/PauseMenu.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/gui/GUI.h"

namespace inventoryManagerFile {
using namespace MenuElements;
using GUITextureArray = Trellis::ScriptArrayOf<GUITexture*>;
using GUITextArray = Trellis::ScriptArrayOf<GUIText*>;

// Ties the scene's inventory elements to a stack model, a carried stack and a keyboard selector,
// which are built on first use and kept by the component. Input comes from polled buttons and
// sticks, an invisible GUI button, and methods registered by name that other scripts can call.
// Changes go into the model or the carry, which call back through the small view structs to draw
// pictures, amounts and bar slots. Opening prepares the save data, flags and power limit before it
// shows the elements and places the selector. Closing hides them all, either for good or only
// while the journal covers the screen.
struct inventoryManager;

// The inventory's view: one per inventory, held by it, as are the two below.
struct InventoryScriptView final : InventoryView
{
    explicit InventoryScriptView(inventoryManager& owner) : owner(owner) {}
    void ItemPicture(int32_t slot, int32_t id) override;
    void BarPicture(int32_t slot, int32_t entry) override;
    void ItemAmountText(int32_t slot, int32_t amount) override;
    void BarAmountText(int32_t slot, int32_t amount) override;
    // The index here counts from 0 and goes into barSlots as it is, while the picture and amount
    // calls above take slots counted from 1.
    void BarSlot(int32_t index, int32_t entry, int32_t amount) override;
    void CompletedAchievement(const std::string& name) override;
    // The owner holds this view as a member, so the reference lasts as long as the view itself.
    inventoryManager& owner;
};

// The carried stack's picture at the pointer and its drop into the world.
struct CarryScriptView final : InventoryCarry::View
{
    explicit CarryScriptView(inventoryManager& owner) : owner(owner) {}
    void MousePicture(int32_t entry) override;
    void MouseAmount(int32_t amount) override;
    void DropItem(int32_t id) override;
    inventoryManager& owner;
};

// The keyboard selector's wishes that reach the scene.
struct SelectorScriptListener final : InventorySelector::Listener
{
    explicit SelectorScriptListener(inventoryManager& owner) : owner(owner) {}
    void LoadTitleMenu() override { VelkoEngine::Application::LoadLevel(Text("mainMenu")); }
    // Hides the screen without ending its use, then tells the journal to show itself.
    void OpenJournal() override;
    void Log(const std::string& line) override { VelkoEngine::Debug::Log(Text(line)); }
    inventoryManager& owner;
};

struct inventoryManager : VelkoEngine::TrellisBehaviour
{
    // Handed to the model once, in Start; a later change of this field is not passed on by this
    // component.
    bool debug = false;
    GUITextureArray* skillBar = nullptr;
    GUITextArray* skillText = nullptr;
    GUITextureArray* assign = nullptr;
    GUITextArray* assignText = nullptr;
    GUITextureArray* item = nullptr;
    // Item id 1 is at index 0. Id 0 stands for an empty slot and has no entry here.
    TextureArray* itemTexture = nullptr;
    GUITextArray* itemText = nullptr;
    // Their current textures also serve as the bar pictures of powers, so checkPowers has to set
    // them before a bar entry holding a power is drawn.
    GUITextureArray* powers = nullptr;
    TextureArray* powerTextures = nullptr;
    GameObject* itemBar = nullptr;
    GUITextureArray* barSlots = nullptr;
    GUITexture* mouseTexture = nullptr;
    GUIText* mouseText = nullptr;
    GUITextureArray* itemBorder = nullptr;
    GUITextureArray* assignBorder = nullptr;
    GUIText* infoText = nullptr;
    GUIText* darkText = nullptr;
    GUIText* divineText = nullptr;
    GUIText* lightText = nullptr;
    GUITexture* darken = nullptr;
    GUITexture* selector = nullptr;
    GUITexture* skillSelector = nullptr;
    GUITexture* assignSelector = nullptr;
    GUITexture* assignAndItemSelector = nullptr;
    GUITexture* darkKarmaBar = nullptr;
    GUITexture* lightKarmaBar = nullptr;
    VelkoEngine::Texture* questionMark = nullptr;
    TextureArray* invTexture = nullptr;
    GUIText* distance = nullptr;
    GUIText* days = nullptr;
    GUIText* saved = nullptr;
    GUITexture* journalButton = nullptr;
    GameObject* journal = nullptr;
    VelkoEngine::Texture* journalTxtr = nullptr;
    VelkoEngine::Texture* journalTxtrSelect = nullptr;
    GUITexture* menuButton = nullptr;
    VelkoEngine::Texture* menuTxtr = nullptr;
    VelkoEngine::Texture* menuTxtrSelect = nullptr;
    GUITexture* closeButton = nullptr;
    // The screen's own picture behind its slots.
    GUITexture* screenPicture = nullptr;
    // Set by checkInventoryState alone. It stays true while the journal covers the screen, because
    // turnOffInventory does not touch it.
    bool inventoryOn = false;
    // Holds back the inventory button and the on-screen button, for closing as well as opening. It
    // starts set and is cleared by Start's timer, by unlockInventory or by an early run. Closing
    // with p1power does not look at it.
    bool inventoryLocked = true;
    // True from opening until a complete close, the time under the journal included. The slot
    // amount texts show only while it is set, so it must be set before ShowScreen(true).
    bool usingInventory = false;
    // The screen is drawn: its selector is not hidden under the journal.
    bool screenShown = false;
    GameObject* target = nullptr;
    GameObject* pauseObj = nullptr;
    // Part of the preference key that SlotInt builds, so Start reads it before anything that asks
    // for a slot value.
    int32_t saveNum = 0;
    // Copies of the saved skill levels, refreshed by updateSkills. Both the skill names and the
    // info line use these copies, so a changed level shows only after that call.
    int32_t dashInt = 0;
    int32_t jumpInt = 0;
    int32_t razorInt = 0;
    int32_t antlerInt = 0;
    // The furthest distance seen so far, not the present one; getDistanceTraveled only ever raises
    // it.
    float distanceTraveled = 0.0f;
    bool isDead = false;
    // The three relays are declared before the model, carry and selector that are built with them.
    // Members are destroyed in reverse order, so the relays outlive their users.
    InventoryScriptView view{*this};
    CarryScriptView carryView{*this};
    SelectorScriptListener selectorListener{*this};
    // Each of these three is built from the ones before it, so their accessors below have to be
    // used instead of the pointers, which stay null until the first call.
    std::unique_ptr<InventoryModel> model;
    std::unique_ptr<InventoryCarry> carry;
    std::unique_ptr<InventorySelector> keys;
    InventoryStick stick;

    // Builds the model on the first call, so a method called by name before Start still finds one.
    InventoryModel& Model()
    {
        if (model == nullptr)
            model = std::make_unique<InventoryModel>(GetScriptPreferences(), &view);
        return *model;
    }

    // Builds the model too when it is not there yet. The callback asks PowerEarned each time it
    // runs, so a rank that rises later counts without a new carry.
    InventoryCarry& Carry()
    {
        if (carry == nullptr)
            carry = std::make_unique<InventoryCarry>(Model(), view, carryView, [this](int32_t slot) { return PowerEarned(slot); });
        return *carry;
    }

    // The selector works on the same model and carry as the pointer does, so a stack picked up one
    // way is known to the other.
    InventorySelector& Keys()
    {
        if (keys == nullptr)
            keys = std::make_unique<InventorySelector>(Model(), Carry(), selectorListener);
        return *keys;
    }

    int32_t SlotInt(const char* name) { return PlayerPrefs::GetInt(Text(SlotKey(name, saveNum))); }

    // Both ranks are read from the preferences at every call, so nothing has to be refreshed when
    // one changes.
    bool PowerEarned(int32_t slot) { return InventoryPages::PowerEarned(slot, SlotInt("darkPowerRank"), SlotInt("lightPowerRank")); }

    static bool NetworkGame() { return VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient(); }

    // The deer this peer plays: in a network game the one on this peer's
    // view.
    static GameObject* LocalDeer()
    {
        // Outside a network game the first object with the tag is the player's deer and no view is
        // checked.
        if (!NetworkGame())
            return VelkoEngine::GameObject::FindGameObjectWithTag(Text("Player"));
        Trellis::ScriptArrayOf<GameObject*>* deer = VelkoEngine::GameObject::FindGameObjectsWithTag(Text("Player"));
        // Gives null when none of the tagged deer is this peer's. Update asks again each frame
        // while it has no living target, so a deer that appears later is still found.
        for (size_t i = 0; deer != nullptr && i < deer->Length(); ++i)
            if (ViewIsMine(deer->Data()[i]))
                return deer->Data()[i];
        return nullptr;
    }

    // Sets up in stages: finds the scene objects and hides the screen, then loads the stacks a
    // frame later, and unlocks the inventory four seconds after that.
    ScriptEnumerator* Start()
    {
        saveNum = PlayerPrefs::GetInt(Text(kSaveNumKey));
        target = VelkoEngine::GameObject::FindGameObjectWithTag(Text("Player"));
        pauseObj = Find("GUI/Pause");
        // A missing pointer picture or text ends the set-up here with a null-reference error,
        // before the stacks are loaded.
        Needed(mouseTexture)->set_enabled(false);
        Needed(mouseText)->set_enabled(false);
        Model().SetDebug(debug);
        // A full close puts everything into the closed state whatever the scene shows at first:
        // normal time, pause allowed and each screen element hidden.
        StartCoroutine(turnOffInventory(true));
        // The stacks load a frame later, once the bar is there.
        co_yield nullptr;
        // Bar slots holding a power show that power's picture.
        checkPowers();
        Model().Load();
        // Fills the cached skill levels, which are 0 until now, and writes the skill names.
        updateSkills();
        co_yield VelkoEngine::WaitForSeconds::New(4.0f);
        inventoryLocked = false;
    }

    // An element the screen cannot go without: shown or hidden, or a
    // null-reference error that stops the step.
    template <class Element> static void ShowNeeded(Element* element, bool shown) { Needed(element)->set_enabled(shown); }

    // The screen's slots, frames, pages and texts together. Every element
    // but the slot frames must be there: the first one missing stops the
    // opening or closing, with what came before it shown or hidden.
    void ShowScreen(bool shown)
    {
        Model(); // the relays draw for this component
        // Set before any element is touched, so that when hiding stops at a missing element the
        // direction keys are already off.
        screenShown = shown;
        ShowNeeded(screenPicture, shown);
        ShowNeeded(darken, shown);
        if (skillBar == nullptr)
            throw Trellis::NullReferenceException();
        // The number of skill slots comes from skillBar, and skillText needs at least as many
        // entries; a shorter one stops the loop with an error.
        for (int32_t i = 0; i < int32_t(skillBar->Length()); ++i)
        {
            ShowNeeded(NeededAt(skillBar, i), shown);
            ShowNeeded(NeededAt(skillText, i), shown);
        }
        for (int32_t i = 0; i < kInventoryBarSlots; ++i)
        {
            ShowNeeded(NeededAt(assign, i), shown);
            // Hiding passes 0 because the relay shows only amounts above 1. A stack of 5 is passed
            // as 5 on opening and as 0 on closing, and the model's count stays 5.
            view.BarAmountText(i + 1, shown ? Model().assignAmount[i] : 0);
            Show(ElementAt(assignBorder, i), shown);
        }
        for (int32_t i = 0; i < kInventoryGridSlots; ++i)
        {
            ShowNeeded(NeededAt(item, i), shown);
            view.ItemAmountText(i + 1, shown ? Model().slotAmount[i] : 0);
            Show(ElementAt(itemBorder, i), shown);
        }
        // Power slots past the limit stay hidden on opening too. The limit belongs to the
        // selector, so it has to be set before this method runs with true.
        for (int32_t i = 0; i < kInventoryPowerSlots; ++i)
            ShowNeeded(NeededAt(powers, i), shown && InventoryPages::PowerShown(i + 1, Keys().PowerLimit()));
        ShowNeeded(closeButton, shown);
        for (GUIText* label : {darkText, divineText, lightText})
            ShowNeeded(label, shown);
        ShowNeeded(darkKarmaBar, shown);
        ShowNeeded(lightKarmaBar, shown);
        ShowNeeded(menuButton, shown);
        // The selector frames are only hidden here. On opening, PlaceSelector decides which of
        // them show, as that depends on the selector's region.
        if (!shown)
            for (GUITexture* frame : {selector, skillSelector, assignSelector, assignAndItemSelector})
                ShowNeeded(frame, false);
        ShowNeeded(infoText, shown);
        ShowNeeded(days, shown);
        ShowNeeded(distance, shown);
        // The saved line is for a finished game only; with the screen closing, the preference is
        // not even read.
        ShowNeeded(saved, shown && SlotInt("gameFinished") == 1);
        // A network game has no journal.
        ShowNeeded(journalButton, shown && !NetworkGame());
    }

    // Switches between open and closed. The flag changes before the work starts, so code reached
    // from either branch already sees the new state.
    void checkInventoryState()
    {
        if (inventoryOn)
        {
            // While a stack is being carried or placed, a request to close is ignored and the
            // screen stays as it is, so the stack is not left without a screen to put it down on.
            if (Carry().IsSelecting())
                return;
            inventoryOn = false;
            StartCoroutine(turnOffInventory(true));
            return;
        }
        inventoryOn = true;
        turnOnInventory();
    }

    void turnOnInventory()
    {
        // Also checked by InventoryButton; this one covers calls that come in by name.
        if (isDead)
            return;
        // A scene without this object simply skips the terrain message.
        GameObject* generators = Find("Generators");
        if (Alive(generators))
            generators->BroadcastMessage(Text("saveTerrainData"), Boxed(true), VelkoEngine::SendMessageOptions::DontRequireReceiver);
        // The sync comes after the terrain message and the save point, so that it covers what they
        // have put into the preferences by then.
        MoveSavePointToDeer(GetScriptPreferences(), saveNum);
        PlayerPrefsSync();
        // Ranks may have risen since the last opening, so the power pictures are chosen anew
        // before the screen is shown.
        checkPowers();
        Broadcast(Needed(pauseObj), "pauseOff");
        Broadcast(target, "inInventory");
        // Another peer's game goes on.
        if (!NetworkGame())
            VelkoEngine::Time::set_timeScale(0.0f);
        // Has to come before ShowScreen: the amount relays check this flag, and with it still
        // false each stack's number would stay hidden.
        usingInventory = true;
        // A stage below 0 stops the opening here with an index error, the
        // screen half shown.
        const int32_t deerType = SlotInt("deerType");
        if (deerType < 0)
            Trellis::RaiseIndexOutOfRange();
        Needed(screenPicture)->set_texture(NeededAt(invTexture, InventoryPages::BackgroundFor(deerType)));
        // ShowScreen reads this limit to choose the visible power slots, so it is set first.
        Keys().SetPowerLimit(InventoryPages::PowerLimitFor(deerType));
        {
            // The bar is put out of sight by its height alone; x and z keep their values.
            Transform* bar = Needed(itemBar)->transform();
            Vector3 position = bar->position();
            position.y = ItemBar::kHiddenY;
            bar->set_position(position);
        }
        // An id of 0 means an empty slot. Any amount left in it is cleared before ShowScreen draws
        // the amounts, so an empty slot cannot show a number.
        for (int32_t i = 0; i < kInventoryGridSlots; ++i)
            if (Model().slotId[i] == 0)
            {
                Model().slotAmount[i] = 0;
                view.ItemPicture(i + 1, 0);
            }
        ShowScreen(true);
        SetText(infoText, "");
        SetText(days, InventoryPages::DaysLine(SlotInt("days")));
        SetText(saved, InventoryPages::SavedLine(SlotInt("deerSaved")));
        // Shows the stored distance without measuring again. With no living deer the line keeps
        // its earlier text.
        if (Alive(target))
            SetText(distance, InventoryPages::DistanceLine(distanceTraveled));
        // Comes after the info line was cleared above; the other way round, the description of the
        // selected slot would be wiped at once.
        PlaceSelector();
        checkSelectorInfo();
    }

    // With completeOff the use of the inventory ends and pausing is allowed again. Without it, as
    // when the journal opens, usingInventory stays true and pausing stays off, so the next press
    // of the inventory button is taken as leaving the journal. All hiding is done before the only
    // wait.
    ScriptEnumerator* turnOffInventory(bool completeOff)
    {
        VelkoEngine::Time::set_timeScale(1.0f);
        if (completeOff)
        {
            usingInventory = false;
            Broadcast(Needed(pauseObj), "pauseOn");
        }
        Broadcast(target, "leftInventory");
        ShowScreen(false);
        // Only the picture and number at the pointer are hidden; the carry itself is not changed
        // here.
        Show(mouseTexture, false);
        Show(mouseText, false);
        // The selector gets its journal permission back a tenth of a second after the screen is
        // hidden, not at the same moment.
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        Keys().SetCanJournal(true);
    }

    void lockInventory() { inventoryLocked = true; }
    void unlockInventory() { inventoryLocked = false; }

    void updateSkills()
    {
        jumpInt = SlotInt("jumpPower");
        dashInt = SlotInt("dashPower");
        razorInt = SlotInt("razorPower");
        antlerInt = SlotInt("antlerPower");
        // The order jump, dash, razor, antler gives the skill numbers 1 to 4. showInfo lists them
        // in the same order, and the two have to change together.
        const int32_t values[] = {jumpInt, dashInt, razorInt, antlerInt};
        // Four skill texts and ten power slots: a shorter list stops these
        // at its first missing entry with an index error.
        for (int32_t k = 0; k < 4; ++k)
            SetText(Needed(NeededAt(skillText, k)), InventoryPages::SkillName(k + 1, values[k]));
    }

    // Gives each power slot its own picture if earned and the question mark if not. Slots count
    // from 1 and the lists from 0, so slot 3 uses index 2. Bar entries drawn afterwards take over
    // whichever picture was set here.
    void checkPowers()
    {
        for (int32_t k = 1; k <= kInventoryPowerSlots; ++k)
            Needed(NeededAt(powers, k - 1))->set_texture(PowerEarned(k) ? NeededAt(powerTextures, k - 1) : questionMark);
    }

    // The distance is the deer's x plus 20, so x = -20 counts as 0 and x = 30 as 50. Walking back
    // to x = 10 still gives 50, and without a living deer the last value is returned.
    float getDistanceTraveled()
    {
        if (Alive(target))
            distanceTraveled = std::max(distanceTraveled, target->transform()->position().x + 20.0f);
        return distanceTraveled;
    }

    // The element at a selector's place: a place past its list stops the
    // move with an index error, a missing element with a null reference.
    GUITexture* RegionElement(InventoryRegion region, int32_t position)
    {
        // Positions count from 1 in each region, hence the subtraction. The journal and menu
        // buttons are single elements and ignore the position.
        switch (region)
        {
        case InventoryRegion::kItem: return Needed(NeededAt(item, position - 1));
        case InventoryRegion::kAssign: return Needed(NeededAt(assign, position - 1));
        case InventoryRegion::kPower: return Needed(NeededAt(powers, position - 1));
        case InventoryRegion::kSkill: return Needed(NeededAt(skillBar, position - 1));
        case InventoryRegion::kJournal: return Needed(journalButton);
        case InventoryRegion::kMenu: return Needed(menuButton);
        }
        // Reached only for a region without a case above; PutOn then raises a null-reference error
        // on it.
        return nullptr;
    }

    // Takes over the element's x and y and sets the frame one unit further along z, so the two do
    // not share a depth: an element at z = 2 gets its frame at z = 3.
    static void PutOn(GUITexture* frame, GUITexture* element)
    {
        const Vector3 at = Needed(element)->transform()->position();
        Needed(frame)->transform()->set_position(Vector3(at.x, at.y, at.z + 1.0f));
    }

    // The frames follow the selector's region and what is being placed.
    void PlaceSelector()
    {
        InventorySelector& keysNow = Keys();
        const InventoryRegion region = keysNow.Region();
        const bool slots = region == InventoryRegion::kItem || region == InventoryRegion::kAssign || region == InventoryRegion::kPower;
        // Looked up before any frame is changed, so a position outside its list leaves the frames
        // as they were.
        GUITexture* element = RegionElement(region, keysNow.SelectId());
        // Item, bar and power slots share one frame and skills have their own. The journal and
        // menu buttons have no visible frame; they are marked by swapping their texture below.
        ShowNeeded(selector, slots);
        ShowNeeded(skillSelector, region == InventoryRegion::kSkill);
        PutOn(region == InventoryRegion::kSkill ? skillSelector : selector, element);
        updateJournalButton(region == InventoryRegion::kJournal);
        updateMenuButton(region == InventoryRegion::kMenu);
        ShowNeeded(assignSelector, keysNow.AssigningPower());
        // The frame is moved even while hidden, so SelectPowerId has to name a bar slot, counted
        // from 1, at all times and not just during an assignment.
        PutOn(assignSelector, NeededAt(assign, keysNow.SelectPowerId() - 1));
        ShowNeeded(assignAndItemSelector, keysNow.AssigningItem());
        const int32_t itemTarget = keysNow.SelectItemId();
        // One number covers grid and bar. Targets up to the grid's size are grid slots; after
        // that, 16 is bar index 0 and 18 is bar index 2. The 16 fits a grid of 15 slots and has to
        // change with kInventoryGridSlots.
        PutOn(assignAndItemSelector, itemTarget <= kInventoryGridSlots ? NeededAt(item, itemTarget - 1) : NeededAt(assign, itemTarget - 16));
        // The main frame is fainter while a power or an item is being placed, so that the placing
        // frame stands out.
        SetAlpha(selector, keysNow.AssigningPower() || keysNow.AssigningItem() ? 0.35f : 0.5f);
    }

    // Takes one number for every kind of thing: a plain item id, kInventoryPowerEntry plus a power
    // slot, or 1000 plus a skill number. Power ranks are read fresh, skill levels come from the
    // cached copies. When there is no text for the id, the line keeps what it shows.
    void showInfo(int32_t id)
    {
        InventoryPages::Knowledge knowledge;
        knowledge.darkPowerRank = SlotInt("darkPowerRank");
        knowledge.lightPowerRank = SlotInt("lightPowerRank");
        const int32_t skills[] = {jumpInt, dashInt, razorInt, antlerInt};
        std::copy(std::begin(skills), std::end(skills), knowledge.skills);
        if (const std::optional<std::string> text = InventoryPages::InfoText(id, knowledge))
            SetText(infoText, *text);
    }

    // Turns the selector's place into the number showInfo expects: the third skill is 1003, and a
    // grid slot gives the id it holds. Over the journal and menu buttons the line is left alone.
    void checkSelectorInfo()
    {
        const int32_t position = Keys().SelectId();
        switch (Keys().Region())
        {
        case InventoryRegion::kItem: showInfo(Model().slotId[position - 1]); break;
        case InventoryRegion::kAssign: showInfo(Model().assignId[position - 1]); break;
        case InventoryRegion::kPower: showInfo(kInventoryPowerEntry + position); break;
        case InventoryRegion::kSkill: showInfo(1000 + position); break;
        default: break;
        }
    }

    // The info line describes the slot the pointer is over.
    void checkForInfo(Trellis::ScriptString* nme)
    {
        // Slots are found by comparing object names. No loop stops at a match, so if several
        // elements share a name, the last one found decides the line. An empty slot is skipped and
        // leaves the earlier text.
        const std::string name = ToText(nme);
        for (int32_t i = 0; i < kInventoryGridSlots; ++i)
        {
            GUITexture* slot = ElementAt(item, i);
            if (Alive(slot) && NameOf(slot->gameObject()) == name && Model().slotId[i] != 0)
                showInfo(Model().slotId[i]);
        }
        for (int32_t i = 0; i < kInventoryBarSlots; ++i)
        {
            GUITexture* slot = ElementAt(assign, i);
            if (Alive(slot) && NameOf(slot->gameObject()) == name && Model().assignId[i] != 0)
                showInfo(Model().assignId[i]);
        }
        for (int32_t k = 0; skillText != nullptr && k < int32_t(skillText->Length()); ++k)
        {
            GUIText* skill = ElementAt(skillText, k);
            // The index counts from 0, so 1001 + k is the same number that checkSelectorInfo
            // builds as 1000 plus a position from 1.
            if (Alive(skill) && NameOf(skill->gameObject()) == name)
                showInfo(1001 + k);
        }
    }

    void checkPowerInfo(int32_t id) { showInfo(id + kInventoryPowerEntry); }
    void removeInfo() { SetText(infoText, ""); }

    // A slot name out of range stops the operation with an error.
    static void CheckSlotName(bool known, const char* operation, Trellis::ScriptString* nme)
    {
        if (!known)
            PrintError(std::string("inventoryManager.") + operation + ": no slot named " + ToText(nme));
    }
    // In these four calls the carry does the work and returns whether it knew the slot name; the
    // error line is written only when it did not.
    void selectedItem(Trellis::ScriptString* nme) { CheckSlotName(Carry().SelectedItem(ToText(nme)), "selectedItem", nme); }
    void droppedItem(Trellis::ScriptString* nme) { CheckSlotName(Carry().DroppedItem(ToText(nme)), "droppedItem", nme); }
    void takeAssign(Trellis::ScriptString* nme) { CheckSlotName(Carry().TakeAssign(ToText(nme)), "takeAssign", nme); }
    void setAssign(Trellis::ScriptString* nme) { CheckSlotName(Carry().SetAssign(ToText(nme)), "setAssign", nme); }
    void takePower(int32_t id) { Carry().TakePower(id); }
    // The name that comes with the call is not used, as the carry itself knows which power it
    // holds.
    void removePower(Trellis::ScriptString*) { Carry().RemovePower(); }
    void mouseDrop() { Carry().MouseDrop(); }

    // The inventory button, the invisible on-screen button and the journal
    // opened from the screen.
    void InventoryButton()
    {
        // In use, the button always means leaving: the journal is told to close first, whether it
        // is open or not. The screen then closes through checkInventoryState, which may still
        // refuse while a stack is carried.
        if (usingInventory)
        {
            Broadcast(Needed(journal), "turnOffJournal");
            if (inventoryOn)
                checkInventoryState();
            else
            {
                // No open screen is left to hide in this case, so restoring time and clearing the
                // flag is enough.
                VelkoEngine::Time::set_timeScale(1.0f);
                usingInventory = false;
            }
        }
        else if (!isDead)
            checkInventoryState();
    }

    // The invisible button at the top left, in GUI coordinates (origin top
    // left): an engine GUI button with no text and no style, so it draws
    // nothing and fires as a button does, on a release over it after a
    // press on it; a click or a touch through the mouse emulation.
    void OnGUI()
    {
        // The button scales with the screen. At 1920 by 1080 it starts at about (49, 41) and is
        // about 127 wide and 128 high.
        const float width = float(VelkoEngine::Screen::width());
        const float height = float(VelkoEngine::Screen::height());
        const VelkoEngine::Rect place(width / 39.1f, height / 26.04f, width / 15.1f, height / 8.42f);
        // The button is called before the lock is tested, so the GUI handles the same control in
        // every event. With the test first, the control would come and go with the lock.
        if (VelkoEngine::GUI::Button(place, Text(""), VelkoEngine::GUIStyle::none()) && !inventoryLocked)
            InventoryButton();
    }

    // Collects buttons and axes, lets the stick turn them into single moves, and redraws at most
    // once for all moves of the frame. Negative axis values mean up and left, positive ones down
    // and right.
    void ReadDirections()
    {
        InventoryStick::Frame frame;
        frame.upButton = Input::GetButtonDown("key1jump");
        frame.downButton = Input::GetButtonDown("key1down");
        frame.leftButton = Input::GetButtonDown("key1left");
        frame.rightButton = Input::GetButtonDown("key1right");
        frame.vertical = Input::GetAxis("p1vertical");
        frame.horizontal = Input::GetAxis("p1horizontal");
        // The two d-pad axes take part only in the none flags; the frame's own axis value comes
        // from the player axis alone. A vertical reading of -0.4 on any of the three makes noneUp
        // false.
        float vertical[3] = {frame.vertical, Input::GetAxis("win-dpad-vert"), Input::GetAxis("lin-dpad-vert")};
        float horizontal[3] = {frame.horizontal, Input::GetAxis("win-dpad-horiz"), Input::GetAxis("lin-dpad-horiz")};
        frame.noneUp = std::none_of(std::begin(vertical), std::end(vertical), [](float v) { return v < 0.0f; });
        frame.noneDown = std::none_of(std::begin(vertical), std::end(vertical), [](float v) { return v > 0.0f; });
        frame.noneLeft = std::none_of(std::begin(horizontal), std::end(horizontal), [](float v) { return v < 0.0f; });
        frame.noneRight = std::none_of(std::begin(horizontal), std::end(horizontal), [](float v) { return v > 0.0f; });
        const InventoryStick::Moves moves = stick.Update(frame);
        bool moved = false;
        // Up wins if both up and down are reported, and left wins over right. One vertical and one
        // horizontal move can both happen in a frame, the vertical one first.
        if (moves.up || moves.down)
        {
            Keys().Direction(0, moves.up ? 1 : -1);
            moved = true;
        }
        if (moves.left || moves.right)
        {
            Keys().Direction(moves.left ? -1 : 1, 0);
            moved = true;
        }
        // Handled after the moves, so a confirm pressed together with a direction acts on the new
        // place.
        if (Input::GetButtonDown("key1skill") || Input::GetButtonDown("p1jump"))
        {
            Confirm();
            moved = true;
        }
        if (moved)
            AfterMove();
    }

    // Moves made by name can arrive while the screen is closed: the selector then changes its
    // place but nothing is drawn until the next opening.
    void AfterMove()
    {
        if (!inventoryOn || !usingInventory)
            return;
        PlaceSelector();
        // While a stack is being placed, the info line is not replaced by the text of the slot
        // passed over.
        if (!Carry().IsSelecting())
            checkSelectorInfo();
    }

    // Shared by the moves called by name, so that each of them is followed by the same redraw as a
    // move from the input.
    void Move(void (InventorySelector::*move)())
    {
        (Keys().*move)();
        AfterMove();
    }

    // The flag passed on is true only over an earned power. In other regions the position is not a
    // power slot, and the ranks are not read.
    void Confirm() { Keys().CheckSelectorId(Keys().Region() == InventoryRegion::kPower && PowerEarned(Keys().SelectId())); }

    // The moves by name, as the input above makes them.
    void selectorUp() { Move(&InventorySelector::SelectorUp); }
    void selectorDown() { Move(&InventorySelector::SelectorDown); }
    void selectorLeft() { Move(&InventorySelector::SelectorLeft); }
    void selectorRight() { Move(&InventorySelector::SelectorRight); }
    void itemUp() { Move(&InventorySelector::ItemUp); }
    void itemDown() { Move(&InventorySelector::ItemDown); }
    void itemLeft() { Move(&InventorySelector::ItemLeft); }
    void itemRight() { Move(&InventorySelector::ItemRight); }
    void powerLeft() { Move(&InventorySelector::PowerLeft); }
    void powerRight() { Move(&InventorySelector::PowerRight); }
    void checkSelectorId()
    {
        Confirm();
        AfterMove();
    }
    // PlaceSelector redraws the frames for both kinds of placing, so these two names do the same
    // thing.
    void updatePowerAssign() { PlaceSelector(); }
    void updateItemAssign() { PlaceSelector(); }
    void updateJournalButton(bool buttonState) { Needed(journalButton)->set_texture(buttonState ? journalTxtrSelect : journalTxtr); }
    void updateMenuButton(bool buttonState) { Needed(menuButton)->set_texture(buttonState ? menuTxtrSelect : menuTxtr); }

    void Update()
    {
        // The deer can be missing at first or be destroyed later; the search repeats each frame
        // until a living one is found.
        if (!Alive(target))
            target = LocalDeer();
        // Both buttons are joined into one value, so pressing them in the same frame toggles once
        // instead of opening and closing again.
        const bool toggle = Input::GetButtonDown("key1inventory") || Input::GetButtonDown("p1inventory");
        if (toggle && !inventoryLocked)
            InventoryButton();
        // This button only closes. It does nothing here while the inventory is off.
        if (inventoryOn && Input::GetButtonDown("p1power"))
            checkInventoryState();
        if (Alive(mouseTexture))
        {
            // The carried picture follows the pointer, in viewport units.
            const Vector3 pointer = Input::mousePosition();
            // At least 1, so a screen size of 0 cannot cause a division by zero. A pointer at 960
            // on a screen 1920 wide gives 0.5.
            const float width = float(std::max(1, VelkoEngine::Screen::width()));
            const float height = float(std::max(1, VelkoEngine::Screen::height()));
            Transform* transform = mouseTexture->transform();
            Vector3 position = transform->position();
            position.x = pointer.x / width;
            position.y = pointer.y / height;
            transform->set_position(position);
            // The number sits slightly right of and below the picture: with the picture at (0.5,
            // 0.5) it is at (0.52, 0.47), one unit further in z.
            if (Alive(mouseText))
                mouseText->transform()->set_position(Vector3(position.x + 0.02f, position.y - 0.03f, position.z + 1.0f));
        }
        // While the journal opened from the screen covers it, the keys are
        // the journal's: the hidden selector stays where it was.
        if (inventoryOn && usingInventory && screenShown)
            ReadDirections();
        // A run away from the start unlocks the screen early.
        if (inventoryLocked && Alive(target))
        {
            // Looked up once and then kept for all inventories. If the type is not found, this
            // early unlock does not happen and the inventory waits for Start's timer or
            // unlockInventory.
            static Trellis::ScriptSystemType* controllerType = EngineType("CharacterController");
            auto* controller = controllerType != nullptr ? static_cast<VelkoEngine::CharacterController*>(target->GetComponent(controllerType)) : nullptr;
            // The absolute value lets a run in either direction count; standing still or drifting
            // at 0.5 or less does not.
            if (Alive(controller) && std::fabs(controller->velocity().x) > 0.5f)
                inventoryLocked = false;
        }
    }

    // An item's picture: one past the pictures stops with an index error.
    VelkoEngine::Texture* ItemTexture(int32_t id) { return id == 0 ? nullptr : NeededAt(itemTexture, id - 1); }

    // What a bar entry shows: an item's picture, or its power slot's.
    VelkoEngine::Texture* EntryTexture(int32_t entry)
    {
        if (entry >= 1 && entry < kInventoryPowerEntry)
            return ItemTexture(entry);
        // A power entry is kInventoryPowerEntry plus the slot number, so kInventoryPowerEntry + 3
        // reads index 2. The picture is taken from the power slot itself and is therefore the
        // question mark while the power is not earned.
        if (entry > kInventoryPowerEntry)
            return Needed(NeededAt(powers, entry - kInventoryPowerEntry - 1))->texture();
        // Reached for 0, the empty entry, and for kInventoryPowerEntry itself, which names no
        // power slot.
        return nullptr;
    }

    void checkForExisting(int32_t id) { Model().CheckForExisting(id); }
    void fillEmpty(int32_t id) { Model().FillEmpty(id); }
    // A bar or grid number outside the row stops with an index error,
    // nothing changed.
    void subtractItem(VelkoEngine::Vector2 info)
    {
        // Only x is used, as the slot number; y plays no part in either subtraction.
        if (!Model().SubtractItem(info.x))
            Trellis::RaiseIndexOutOfRange();
    }
    void subtractInvItem(VelkoEngine::Vector2 info)
    {
        if (!Model().SubtractInvItem(info.x))
            Trellis::RaiseIndexOutOfRange();
    }
    void checkForCommon(Trellis::ScriptString* itemName) { Model().CheckForCommon(ToText(itemName)); }
    void scanSlotsForItem(int32_t theId) { Model().ScanSlotsForItem(theId); }
    void updateBarSlots() { Model().UpdateBarSlots(); }
    void checkEggAchieve() { Model().CheckAchievement("eggCollector"); }
    void checkTurnipAchieve() { Model().CheckAchievement("farmerJoe"); }
    void checkCabbageAchieve() { Model().CheckAchievement("stinkyFeet"); }
    void updateSavedItems() { Model().Save(); }
    // For six seconds the inventory cannot be opened. A screen that is already open is not closed
    // here and can still be left with the button.
    ScriptEnumerator* playerDied()
    {
        isDead = true;
        co_yield VelkoEngine::WaitForSeconds::New(6.0f);
        isDead = false;
    }
};

// The slots' pictures and texts: a missing one stops the operation drawing
// it with a null-reference error.
void InventoryScriptView::ItemPicture(int32_t slot, int32_t id)
{
    // Slots count from 1, the list from 0. An id of 0 sets no texture, which empties the slot's
    // picture.
    GUITexture* element = Needed(NeededAt(owner.item, slot - 1));
    element->set_texture(owner.ItemTexture(id));
}

void InventoryScriptView::BarPicture(int32_t slot, int32_t entry)
{
    GUITexture* element = Needed(NeededAt(owner.assign, slot - 1));
    // The bare kInventoryPowerEntry names no power, so the slot keeps its picture; EntryTexture
    // would return null and blank it.
    if (entry != kInventoryPowerEntry)
        element->set_texture(owner.EntryTexture(entry));
}

void InventoryScriptView::ItemAmountText(int32_t slot, int32_t amount)
{
    GUIText* text = Needed(NeededAt(owner.itemText, slot - 1));
    // The text is written even when it stays hidden. A stack of 1 shows no number, a stack of 2
    // does.
    SetText(text, ItemBar::AmountText(amount));
    // A pickup while the screen is closed changes the count, not what shows.
    Show(text, amount > 1 && owner.usingInventory);
}

void InventoryScriptView::BarAmountText(int32_t slot, int32_t amount)
{
    GUIText* text = Needed(NeededAt(owner.assignText, slot - 1));
    SetText(text, ItemBar::AmountText(amount));
    // ShowScreen relies on this condition: it passes 0 to hide the number and the real amount to
    // show it.
    Show(text, amount > 1 && owner.usingInventory);
}

void InventoryScriptView::BarSlot(int32_t index, int32_t entry, int32_t amount)
{
    // The message carries a single value, so three whole numbers travel as floats in a vector: (2,
    // 5, 3) is bar index 2, entry 5, amount 3. The bar is told first, then its picture is set
    // here.
    Send(Needed(owner.itemBar), "updateSlotId", Boxed(Vector3(float(index), float(entry), float(amount))));
    Needed(NeededAt(owner.barSlots, index))->set_texture(owner.EntryTexture(entry));
}

void InventoryScriptView::CompletedAchievement(const std::string& name)
{
    // A scene without the manager skips the achievement quietly; a manager that is there must have
    // a method for the message.
    GameObject* manager = Find("achievementManager");
    if (Alive(manager))
        manager->SendMessage(Text("completedAchievement"), Text(name), VelkoEngine::SendMessageOptions::RequireReceiver);
}

void SelectorScriptListener::OpenJournal()
{
    // The screen is hidden before the journal is told to show, and false keeps the inventory in
    // use so that its button later closes the journal.
    owner.StartCoroutine(owner.turnOffInventory(false));
    Send(Needed(owner.journal), "turnOnJournal");
}

void CarryScriptView::MousePicture(int32_t entry)
{
    GUITexture* picture = owner.mouseTexture;
    // An entry of 0 clears the texture as well as hiding the picture, so the last stack's picture
    // does not linger.
    if (Alive(picture))
        picture->set_texture(owner.EntryTexture(entry));
    Show(picture, entry != 0);
}

void CarryScriptView::MouseAmount(int32_t amount)
{
    SetText(owner.mouseText, ItemBar::AmountText(amount));
    // Unlike the slot amounts, this does not depend on usingInventory; the carried number shows
    // for any stack above 1.
    Show(owner.mouseText, amount > 1);
}

void CarryScriptView::DropItem(int32_t id)
{
    // The dropper is on the deer or below it.
    Broadcast(owner.target, "dropItem", Boxed(id));
}

// The strings are the names under which fields and methods are registered, apart from the C++
// names. Renaming a member is harmless to callers as long as its string stays; changing a string
// breaks those who use it.
const GameScript<inventoryManager> s_InventoryManager("inventoryManager", [](auto& c) {
    c.Field("debug", &inventoryManager::debug);
    c.Field("skillBar", &inventoryManager::skillBar);
    c.Field("skillText", &inventoryManager::skillText);
    c.Field("assign", &inventoryManager::assign);
    c.Field("assignText", &inventoryManager::assignText);
    c.Field("item", &inventoryManager::item);
    c.Field("itemTexture", &inventoryManager::itemTexture);
    c.Field("itemText", &inventoryManager::itemText);
    c.Field("powers", &inventoryManager::powers);
    c.Field("powerTextures", &inventoryManager::powerTextures);
    c.Field("itemBar", &inventoryManager::itemBar);
    c.Field("barSlots", &inventoryManager::barSlots);
    c.Field("mouseTexture", &inventoryManager::mouseTexture);
    c.Field("mouseText", &inventoryManager::mouseText);
    c.Field("itemBorder", &inventoryManager::itemBorder);
    c.Field("assignBorder", &inventoryManager::assignBorder);
    c.Field("infoText", &inventoryManager::infoText);
    c.Field("darkText", &inventoryManager::darkText);
    c.Field("divineText", &inventoryManager::divineText);
    c.Field("lightText", &inventoryManager::lightText);
    c.Field("darken", &inventoryManager::darken);
    c.Field("selector", &inventoryManager::selector);
    c.Field("skillSelector", &inventoryManager::skillSelector);
    c.Field("assignSelector", &inventoryManager::assignSelector);
    c.Field("assignAndItemSelector", &inventoryManager::assignAndItemSelector);
    c.Field("darkKarmaBar", &inventoryManager::darkKarmaBar);
    c.Field("lightKarmaBar", &inventoryManager::lightKarmaBar);
    c.Field("questionMark", &inventoryManager::questionMark);
    c.Field("invTexture", &inventoryManager::invTexture);
    c.Field("distance", &inventoryManager::distance);
    c.Field("days", &inventoryManager::days);
    c.Field("saved", &inventoryManager::saved);
    c.Field("journalButton", &inventoryManager::journalButton);
    c.Field("journal", &inventoryManager::journal);
    c.Field("journalTxtr", &inventoryManager::journalTxtr);
    c.Field("journalTxtrSelect", &inventoryManager::journalTxtrSelect);
    c.Field("menuButton", &inventoryManager::menuButton);
    c.Field("menuTxtr", &inventoryManager::menuTxtr);
    c.Field("menuTxtrSelect", &inventoryManager::menuTxtrSelect);
    c.Field("closeButton", &inventoryManager::closeButton);
    c.Field("screenPicture", &inventoryManager::screenPicture);
    // These two are registered with the private attribute, unlike the fields above.
    c.Field("inventoryOn", &inventoryManager::inventoryOn, Trellis::kFieldAttrPrivate);
    c.Field("usingInventory", &inventoryManager::usingInventory, Trellis::kFieldAttrPrivate);
    c.template Method<&inventoryManager::checkInventoryState>("checkInventoryState");
    c.template Method<&inventoryManager::turnOnInventory>("turnOnInventory");
    c.template Method<&inventoryManager::turnOffInventory>("turnOffInventory");
    c.template Method<&inventoryManager::lockInventory>("lockInventory");
    c.template Method<&inventoryManager::unlockInventory>("unlockInventory");
    c.template Method<&inventoryManager::updateSkills>("updateSkills");
    c.template Method<&inventoryManager::checkPowers>("checkPowers");
    c.template Method<&inventoryManager::getDistanceTraveled>("getDistanceTraveled");
    c.template Method<&inventoryManager::checkSelectorInfo>("checkSelectorInfo");
    c.template Method<&inventoryManager::selectorUp>("selectorUp");
    c.template Method<&inventoryManager::selectorDown>("selectorDown");
    c.template Method<&inventoryManager::selectorLeft>("selectorLeft");
    c.template Method<&inventoryManager::selectorRight>("selectorRight");
    c.template Method<&inventoryManager::itemUp>("itemUp");
    c.template Method<&inventoryManager::itemDown>("itemDown");
    c.template Method<&inventoryManager::itemLeft>("itemLeft");
    c.template Method<&inventoryManager::itemRight>("itemRight");
    c.template Method<&inventoryManager::powerLeft>("powerLeft");
    c.template Method<&inventoryManager::powerRight>("powerRight");
    c.template Method<&inventoryManager::checkSelectorId>("checkSelectorId");
    c.template Method<&inventoryManager::updatePowerAssign>("updatePowerAssign");
    c.template Method<&inventoryManager::updateItemAssign>("updateItemAssign");
    c.template Method<&inventoryManager::updateJournalButton>("updateJournalButton");
    c.template Method<&inventoryManager::updateMenuButton>("updateMenuButton");
    // infoSkill sends this name up from the icon under the pointer without requiring a receiver,
    // so a changed string would end the descriptions without any error.
    c.template Method<&inventoryManager::checkForInfo>("checkForInfo");
    c.template Method<&inventoryManager::checkPowerInfo>("checkPowerInfo");
    c.template Method<&inventoryManager::removeInfo>("removeInfo");
    c.template Method<&inventoryManager::showInfo>("showInfo");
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
    c.template Method<&inventoryManager::updateBarSlots>("updateBarSlots");
    c.template Method<&inventoryManager::checkEggAchieve>("checkEggAchieve");
    c.template Method<&inventoryManager::checkTurnipAchieve>("checkTurnipAchieve");
    c.template Method<&inventoryManager::checkCabbageAchieve>("checkCabbageAchieve");
    c.template Method<&inventoryManager::updateSavedItems>("updateSavedItems");
});
} // namespace inventoryManagerFile

// Gives the furthest distance for the object that holds the inventory. Asking also brings the
// stored maximum up to date, which the screen's distance line then shows.
std::optional<float> InventoryDistanceTraveled(VelkoEngine::GameObject* holder)
{
    using namespace inventoryManagerFile;
    auto* screen = GameScriptOf<inventoryManager>(holder, "inventoryManager");
    // No inventory on the holder gives an empty result, which a caller can tell apart from a
    // distance of 0.
    if (screen == nullptr)
        return std::nullopt;
    return screen->getDistanceTraveled();
}
