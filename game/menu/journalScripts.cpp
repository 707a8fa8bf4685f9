// The quest journal, a page opened from the inventory: the quests reached,
// newest on top, and the selected quest's diary, newest entry on top, with
// the item the quest gave. Game time stands still while it is open.
#include "game/GameScripts.h"
#include "game/menu/Journal.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace
{
using namespace MenuScripts;
using VelkoEngine::Input;
using TextArray = Trellis::ScriptArrayOf<GUIText*>;

// Runs the journal page together with the button that opens it, the titles that react to the
// pointer and the button that closes it. The small scripts reach the manager through message names
// alone: turnOnJournal, updateJournalInfo and turnOffJournal. The manager reads the saved quest
// number and stage, asks the Journal functions for titles and pages, and copies the results into
// the text and texture elements. Start must run before the page opens, as it sets the slot that
// the saved keys are built from.
GUIText* TextAt(TextArray* texts, int32_t index)
{
    return texts != nullptr && index >= 0 && index < int32_t(texts->Length()) ? texts->Data()[index] : nullptr;
}

// Zero for a missing array, which lets the loops below skip the null test.
int32_t Count(TextArray* texts)
{
    return texts != nullptr ? int32_t(texts->Length()) : 0;
}

// A missing or destroyed element reads as an empty string.
std::string TextOf(GUIText* text)
{
    return Alive(text) ? ToText(text->text()) : std::string();
}

// Changes the height alone; x and z are read and written back unchanged.
void SetLocalY(VelkoEngine::Component* element, float y)
{
    if (!Alive(element))
        return;
    Transform* transform = element->get_transform();
    Vector3 at = transform->localPosition();
    at.y = y;
    transform->set_localPosition(at);
}

struct journalManager : VelkoEngine::TrellisBehaviour
{
    TextArray* titles = nullptr;
    TextArray* info = nullptr;
    GUITexture* darken = nullptr;
    GUITexture* closeButton = nullptr;
    GUITexture* itemIcon = nullptr;
    GUIText* itemInfo = nullptr;
    TextureArray* itemTextures = nullptr;
    GUITexture* selector = nullptr;
    bool journalOn = false;
    // One-based line number of the selection, kept while the journal is closed.
    int32_t selectorPos = 1;
    // False while the stick is still held in that direction after a move, which stops a held stick
    // from moving again every frame.
    bool canMoveUp = true;
    bool canMoveDown = true;
    int32_t saveNum = 0;
    bool openingFrame = false;

    int32_t QuestNum() { return PlayerPrefs::GetInt(Text(SlotKey("questNum", saveNum))); }

    void Start()
    {
        // Comes first, since the questStage key below is built from it.
        saveNum = CurrentSlot();
        turnOffJournal();
        compileText();
        if (PlayerPrefs::GetInt(Text(SlotKey("questStage", saveNum))) == 0)
            PlayerPrefs::SetInt(Text(SlotKey("questStage", saveNum)), 1);
    }

    // The texts are the journal's own (Journal.cpp); nothing to gather.
    void compileText() {}

    // Blanking on hide matters as much as hiding: the next opening writes only the titles it has,
    // and would otherwise leave old ones below them.
    void ShowAll(bool shown)
    {
        for (int32_t i = 0; i < Count(titles); ++i)
        {
            Show(TextAt(titles, i), shown);
            if (!shown)
                SetText(TextAt(titles, i), "");
        }
        for (int32_t i = 0; i < Count(info); ++i)
        {
            Show(TextAt(info, i), shown);
            if (!shown)
                SetText(TextAt(info, i), "");
        }
        Show(darken, shown);
        Show(closeButton, shown);
        Show(itemIcon, shown);
        Show(itemInfo, shown);
        Show(OwnTexture(this), shown);
    }

    void turnOnJournal()
    {
        // The press that opened the journal is still down this frame; it
        // must not close it again.
        openingFrame = true;
        journalOn = true;
        VelkoEngine::Time::set_timeScale(0.0f);
        ShowAll(true);
        // A page may leave the item untouched, so the last visit's name and icon are taken away
        // before the page is built.
        SetText(itemInfo, "");
        if (Alive(itemIcon))
            itemIcon->set_texture(nullptr);
        updateJournalTitles();
        // The selected line must already hold its title here, since the quest is looked up by that
        // text.
        updateJournalInfo(Text(TextOf(TextAt(titles, selectorPos - 1))));
    }

    void turnOffJournal()
    {
        journalOn = false;
        ShowAll(false);
        Show(selector, false);
    }

    void closedJournal()
    {
        turnOffJournal();
        Broadcast(get_gameObject(), "turnOnInventory");
    }

    // Hides the page before it broadcasts, and starts at the parent so that the message is not
    // limited to the journal's own object.
    void controllerClose()
    {
        turnOffJournal();
        Transform* parent = get_transform()->parent();
        Broadcast(Alive(parent) ? parent->get_gameObject() : get_gameObject(), "checkInventoryState");
    }

    void updateJournalTitles()
    {
        const int32_t n = QuestNum();
        const std::vector<std::string> lines = JournalTitleLines(n);
        // Stops at the shorter of the two: five titles on three text elements write three.
        // Elements past the titles keep the blank left by ShowAll.
        for (size_t i = 0; i < lines.size() && int32_t(i) < Count(titles); ++i)
            SetText(TextAt(titles, int32_t(i)), lines[i]);
        // The title lines are asked for with zero quests too, so just the opening diary entry is
        // added here.
        if (n <= 0)
            SetText(TextAt(info, 0), JournalOpening());
    }

    void updateJournalInfo(Trellis::ScriptString* slotName)
    {
        const int32_t quest = JournalQuestOfTitle(ToText(slotName));
        // Zero is the answer for a text with no quest behind it, and the page on show stays.
        if (quest == 0)
            return;
        const JournalPage page = JournalPageFor(quest, QuestNum(), PlayerPrefs::GetInt(Text(SlotKey("questStage", saveNum))));
        // Heights change only when the page asks for it; otherwise the second and third lines stay
        // where the last page put them. A direct call to updateInfo does not move them.
        if (page.moveLines)
        {
            SetLocalY(TextAt(info, 1), page.line2Y);
            SetLocalY(TextAt(info, 2), page.line3Y);
        }
        updateInfo(quest);
    }

    void updateInfo(int32_t num)
    {
        const JournalPage page = JournalPageFor(num, QuestNum(), PlayerPrefs::GetInt(Text(SlotKey("questStage", saveNum))));
        // Writes at most three lines, and fewer when the info array is shorter.
        for (int32_t i = 0; i < 3 && i < Count(info); ++i)
            SetText(TextAt(info, i), page.lines[size_t(i)]);
        if (page.changeItem)
        {
            SetText(itemInfo, page.itemName);
            if (Alive(itemIcon))
                itemIcon->set_texture(TextureAt(itemTextures, page.icon));
        }
        // A quest not yet reached does not change the top line's colour. For a reached one,
        // page.grey picks half grey over white.
        const bool shown = num <= QuestNum();
        if (GUIText* top = TextAt(info, 0); shown && Alive(top))
            top->set_color(page.grey ? Color(0.5f, 0.5f, 0.5f, 1.0f) : Color(1.0f, 1.0f, 1.0f, 1.0f));
    }

    void MoveSelector(int32_t by)
    {
        // Closing hides the selector, so the first move brings it back, even one that ends on the
        // same line.
        Show(selector, true);
        const int32_t moved = MoveJournalSelector(selectorPos, by, QuestNum());
        if (moved == selectorPos)
            return;
        selectorPos = moved;
        GUIText* line = TextAt(titles, selectorPos - 1);
        // Takes the title's local height less 0.008, so 0.3 becomes 0.292. This lines up only
        // while both elements share a parent space.
        if (Alive(line) && Alive(selector))
            SetLocalY(selector, line->get_transform()->localPosition().y - 0.008f);
        updateJournalInfo(Text(TextOf(line)));
    }

    void Update()
    {
        if (!journalOn)
            return;
        // Uses up one whole frame of input, moves included, before the controls work.
        if (openingFrame)
        {
            openingFrame = false;
            return;
        }
        const float v = Input::GetAxis("p1vertical");
        if (v < 0.0f && canMoveUp)
        {
            canMoveUp = false;
            MoveSelector(-1);
        }
        // The latch is set again at rest or on the opposite side. A stick thrown straight from
        // negative to positive therefore moves down in that same frame.
        if (v >= 0.0f)
            canMoveUp = true;
        if (v > 0.0f && canMoveDown)
        {
            canMoveDown = false;
            MoveSelector(1);
        }
        if (v <= 0.0f)
            canMoveDown = true;
        if (Input::GetButtonDown("key1jump"))
            MoveSelector(-1);
        if (Input::GetButtonDown("key1down"))
            MoveSelector(1);
        if (Input::GetButtonDown("key1skill") || Input::GetButtonDown("p1power"))
            controllerClose();
    }
};

const GameScript<journalManager> s_JournalManager("journalManager", [](auto& c) {
    c.Field("titles", &journalManager::titles);
    c.Field("info", &journalManager::info);
    c.Field("darken", &journalManager::darken);
    c.Field("closeButton", &journalManager::closeButton);
    c.Field("itemIcon", &journalManager::itemIcon);
    c.Field("itemInfo", &journalManager::itemInfo);
    c.Field("itemTextures", &journalManager::itemTextures);
    c.Field("selector", &journalManager::selector);
    c.Field("journalOn", &journalManager::journalOn);
    c.Field("selectorPos", &journalManager::selectorPos);
    c.Field("canMoveUp", &journalManager::canMoveUp);
    c.Field("canMoveDown", &journalManager::canMoveDown);
    c.Field("saveNum", &journalManager::saveNum);
    c.template Method<&journalManager::turnOnJournal>("turnOnJournal");
    c.template Method<&journalManager::turnOffJournal>("turnOffJournal");
    c.template Method<&journalManager::closedJournal>("closedJournal");
    c.template Method<&journalManager::controllerClose>("controllerClose");
    c.template Method<&journalManager::updateJournalTitles>("updateJournalTitles");
    c.template Method<&journalManager::updateJournalInfo>("updateJournalInfo");
    c.template Method<&journalManager::updateInfo>("updateInfo");
    c.template Method<&journalManager::compileText>("compileText");
});

// Works only while time stands still, so a press during play does nothing. It sends the inventory
// away first and then opens the journal object.
struct journalButton : VelkoEngine::TrellisBehaviour
{
    GameObject* journal = nullptr;
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }
    void OnMouseDown()
    {
        if (VelkoEngine::Time::timeScale() != 0.0f)
            return;
        SendMessageUpwards(Text("turnOffInventory"), Boxed<bool>(false), VelkoEngine::SendMessageOptions::DontRequireReceiver);
        Send(journal, "turnOnJournal");
    }
};

const GameScript<journalButton> s_JournalButton("journalButton", [](auto& c) {
    c.Field("journal", &journalButton::journal);
    c.Field("over", &journalButton::over);
});

// Passes its own text up the hierarchy, and updateJournalInfo looks the quest up by it. The text
// must therefore match the title exactly as it was written to the line.
struct journalInfo : VelkoEngine::TrellisBehaviour
{
    void OnMouseEnter()
    {
        SendMessageUpwards(Text("updateJournalInfo"), Text(TextOf(OwnText(this))), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<journalInfo> s_JournalInfo("journalInfo");

// Closes the page by pointer: it broadcasts the inventory check from two levels up, then sends
// turnOffJournal up to the manager.
struct closeJournal : VelkoEngine::TrellisBehaviour
{
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }
    void OnMouseDown()
    {
        Transform* parent = get_transform()->parent();
        // For a button directly under the manager, this is the object that controllerClose
        // broadcasts from. Without a living grandparent the check is skipped, but the journal is
        // still told to close.
        Transform* grandparent = Alive(parent) ? parent->parent() : nullptr;
        if (Alive(grandparent))
            Broadcast(grandparent->get_gameObject(), "checkInventoryState");
        SendMessageUpwards(Text("turnOffJournal"), nullptr, VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<closeJournal> s_CloseJournal("closeJournal", [](auto& c) { c.Field("over", &closeJournal::over); });
} // namespace
