// The quest journal, a page opened from the inventory: the quests reached,
// newest on top, and the selected quest's diary, newest entry on top, with
// the item the quest gave. Game time stands still while it is open.
#include <algorithm>

#include "game/GameScripts.h"
#include "game/menu/Journal.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace journalManagerFile {
using namespace MenuElements;
using TextArray = Trellis::ScriptArrayOf<GUIText*>;

// Fills the journal's title and diary lines from the saved quest number and stage, and moves a
// selector through the titles. Start picks the save slot and has compileText build the text
// arrays; both must come before turnOnJournal, which writes the titles and then opens the selected
// one. From there a title's text is the key: MoveSelector, or a message from a title under the
// pointer, passes it to updateJournalInfo, which finds the quest number and hands it to
// updateInfo. Update reads input only while journalOn is set.
GUIText* TextAt(TextArray* texts, int32_t index)
{
    return texts != nullptr && index >= 0 && index < int32_t(texts->Length()) ? texts->Data()[index] : nullptr;
}

// A missing array counts as empty, so loops over it do nothing.
int32_t Count(TextArray* texts)
{
    return texts != nullptr ? int32_t(texts->Length()) : 0;
}

// Reads the whole local position and writes it back with a new y, so x and z stay as laid out.
void SetLocalY(VelkoEngine::Component* element, float y)
{
    if (!Alive(element))
        return;
    Transform* transform = element->transform();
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
    // Counts title lines from 1, so entry selectorPos - 1 of titles is the selected one. It
    // survives closing, and the next opening starts from the same line.
    int32_t selectorPos = 1;
    // Latches for the stick: a move clears its own latch, and the axis leaving that direction sets
    // it again.
    bool canMoveUp = true;
    bool canMoveDown = true;
    int32_t saveNum = 0;
    // Set on opening and cleared by the next Update, which reads no input.
    bool openingFrame = false;
    // The quest titles by quest number and each quest's diary entries, in
    // the order they are reached; built by `compileText`.
    StringArray* titleArray = nullptr;
    StringArray* oneArray = nullptr;
    StringArray* twoArray = nullptr;
    StringArray* threeArray = nullptr;
    StringArray* fourArray = nullptr;
    StringArray* fiveArray = nullptr;
    StringArray* sixArray = nullptr;
    StringArray* sevenArray = nullptr;
    StringArray* eightArray = nullptr;
    StringArray* nineArray = nullptr;
    StringArray* tenArray = nullptr;
    StringArray* elevenArray = nullptr;
    StringArray* twelveArray = nullptr;
    StringArray* thirteenArray = nullptr;
    StringArray* fourteenArray = nullptr;

    // Quest `quest`'s entry list (1 to 14), or null.
    StringArray* EntriesOf(int32_t quest)
    {
        // The order ties each array to its quest number. compileText has the same list, and the
        // two must change together.
        StringArray* const lists[] = {oneArray, twoArray,    threeArray,  fourArray,  fiveArray,     sixArray,      sevenArray,
                                      eightArray, nineArray, tenArray,    elevenArray, twelveArray, thirteenArray, fourteenArray};
        return quest >= 1 && quest <= kJournalQuests ? lists[quest - 1] : nullptr;
    }
    // Gives an empty string for a number outside the array, or before compileText has run.
    std::string TitleOf(int32_t quest)
    {
        return titleArray != nullptr && quest >= 1 && quest <= int32_t(titleArray->Length()) ? ToText(titleArray->Data()[quest - 1])
                                                                                               : std::string();
    }

    // Reads the saved number afresh on each call. The key depends on saveNum, so a call before
    // Start would use slot 0.
    int32_t QuestNum() { return PlayerPrefs::GetInt(Text(SlotKey("questNum", saveNum))); }

    void Start()
    {
        saveNum = CurrentSlot();
        // Starts closed, which also blanks any text the lines were laid out with.
        turnOffJournal();
        compileText();
        // Stages count from 1; an unset key reads as 0 and is raised here.
        if (PlayerPrefs::GetInt(Text(SlotKey("questStage", saveNum))) == 0)
            PlayerPrefs::SetInt(Text(SlotKey("questStage", saveNum)), 1);
    }

    // The texts are the journal's own (Journal.cpp).
    void compileText()
    {
        std::vector<std::string> titlesInOrder;
        for (int32_t quest = 1; quest <= kJournalQuests; ++quest)
            titlesInOrder.push_back(JournalTitle(quest));
        titleArray = NewLines(titlesInOrder);
        // Holds the addresses of the fields, so that the loop can assign the new arrays to them.
        StringArray** lists[] = {&oneArray,   &twoArray,  &threeArray,  &fourArray,   &fiveArray,     &sixArray,      &sevenArray,
                                 &eightArray, &nineArray, &tenArray,    &elevenArray, &twelveArray, &thirteenArray, &fourteenArray};
        for (int32_t quest = 1; quest <= kJournalQuests; ++quest)
            *lists[quest - 1] = NewLines(JournalEntries(quest));
    }

    // Hiding also blanks the titles and entries. updateJournalTitles relies on that, since it
    // writes just the lines it needs and leaves the rest as they are.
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
        // updateInfo writes the item's name and icon just when the page asks for it, so those from
        // the last visit are cleared here.
        SetText(itemInfo, "");
        if (Alive(itemIcon))
            itemIcon->set_texture(nullptr);
        updateJournalTitles();
        // Has to follow the titles, because the text on the selected line is what names the quest.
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
        Broadcast(gameObject(), "turnOnInventory");
    }

    // Broadcasts from the parent when there is one, whereas closedJournal starts at this object.
    // The journal is closed first, so journalOn is already false when the message goes out.
    void controllerClose()
    {
        turnOffJournal();
        Transform* parent = transform()->parent();
        Broadcast(Alive(parent) ? parent->gameObject() : gameObject(), "checkInventoryState");
    }

    void updateJournalTitles()
    {
        const int32_t n = QuestNum();
        // Before the first quest, one opening title and one entry take the place of the list.
        if (n <= 0)
        {
            SetText(TextAt(titles, 0), kJournalOpeningTitle);
            SetText(TextAt(info, 0), JournalOpening());
            return;
        }
        // A saved number above the last quest is held to kJournalQuests.
        const int32_t count = std::min(n, kJournalQuests);
        if (Count(titles) < count)
            PrintError("journalManager: fewer title lines than the quests reached");
        for (int32_t i = 0; i < count; ++i)
            SetText(TextAt(titles, count - 1 - i), TitleOf(i + 1));
    }

    void updateJournalInfo(Trellis::ScriptString* slotName)
    {
        const std::string name = ToText(slotName);
        int32_t quest = 0;
        for (int32_t k = 1; k <= kJournalQuests && quest == 0; ++k)
            if (TitleOf(k) == name)
                quest = k;
        // A text that is no quest's title leaves the diary as it is.
        if (quest == 0)
            return;
        // This page serves for the line heights alone; updateInfo builds its own, with the
        // entries, for text, item and colour.
        const JournalPage page = JournalPageFor(quest, QuestNum(), PlayerPrefs::GetInt(Text(SlotKey("questStage", saveNum))));
        if (page.moveLines)
        {
            SetLocalY(TextAt(info, 1), page.line2Y);
            SetLocalY(TextAt(info, 2), page.line3Y);
        }
        updateInfo(quest);
    }

    void updateInfo(int32_t num)
    {
        const int32_t stage = PlayerPrefs::GetInt(Text(SlotKey("questStage", saveNum)));
        const std::vector<std::string> entries = Lines(EntriesOf(num));
        // The slot has a single saved stage, and it is measured against the current quest; other
        // quests are not checked.
        if (num == QuestNum() && stage > int32_t(entries.size()))
            PrintError("journalManager: stage " + std::to_string(stage) + " is past the entries of quest " + std::to_string(num));
        const JournalPage page = JournalPageFor(num, QuestNum(), stage, entries);
        if (Count(info) < 3)
            PrintError("journalManager: fewer than three entry lines");
        for (int32_t i = 0; i < 3 && i < Count(info); ++i)
            SetText(TextAt(info, i), page.lines[size_t(i)]);
        // When the page leaves the item alone, the name and icon already on show stay.
        if (page.changeItem)
        {
            SetText(itemInfo, page.itemName);
            if (Alive(itemIcon))
                itemIcon->set_texture(TextureAt(itemTextures, page.icon));
        }
        // For a quest past the current number the colour is left as it was: with quest 3 current,
        // num 4 fails this test.
        const bool shown = num <= QuestNum();
        if (GUIText* top = TextAt(info, 0); shown && Alive(top))
            top->set_color(page.grey ? Color(0.5f, 0.5f, 0.5f, 1.0f) : Color(1.0f, 1.0f, 1.0f, 1.0f));
    }

    void MoveSelector(int32_t by)
    {
        Show(selector, true);
        const int32_t moved = MoveJournalSelector(selectorPos, by, QuestNum());
        // The same position back means no move, so the page is not rebuilt; the selector has been
        // made visible all the same.
        if (moved == selectorPos)
            return;
        selectorPos = moved;
        GUIText* line = TextAt(titles, selectorPos - 1);
        // Copies a local height, so the selector and the title lines need the same parent space. A
        // line at 0.5 puts the selector at 0.492.
        if (Alive(line) && Alive(selector))
            SetLocalY(selector, line->transform()->localPosition().y - 0.008f);
        updateJournalInfo(Text(TextOf(line)));
    }

    void Update()
    {
        if (!journalOn)
            return;
        if (openingFrame)
        {
            openingFrame = false;
            return;
        }
        // A held stick moves once: at -0.7 for many frames, the first one clears canMoveUp, and
        // only a value of 0 or above sets it again.
        const float v = Input::GetAxis("p1vertical");
        if (v < 0.0f && canMoveUp)
        {
            canMoveUp = false;
            MoveSelector(-1);
        }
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
    c.Field("titleArray", &journalManager::titleArray);
    c.Field("oneArray", &journalManager::oneArray);
    c.Field("twoArray", &journalManager::twoArray);
    c.Field("threeArray", &journalManager::threeArray);
    c.Field("fourArray", &journalManager::fourArray);
    c.Field("fiveArray", &journalManager::fiveArray);
    c.Field("sixArray", &journalManager::sixArray);
    c.Field("sevenArray", &journalManager::sevenArray);
    c.Field("eightArray", &journalManager::eightArray);
    c.Field("nineArray", &journalManager::nineArray);
    c.Field("tenArray", &journalManager::tenArray);
    c.Field("elevenArray", &journalManager::elevenArray);
    c.Field("twelveArray", &journalManager::twelveArray);
    c.Field("thirteenArray", &journalManager::thirteenArray);
    c.Field("fourteenArray", &journalManager::fourteenArray);
    // Messages find the methods by these strings: journalButton sends turnOnJournal and
    // journalInfo sends updateJournalInfo, so a new name must change on both sides.
    c.template Method<&journalManager::turnOnJournal>("turnOnJournal");
    c.template Method<&journalManager::turnOffJournal>("turnOffJournal");
    c.template Method<&journalManager::closedJournal>("closedJournal");
    c.template Method<&journalManager::controllerClose>("controllerClose");
    c.template Method<&journalManager::updateJournalTitles>("updateJournalTitles");
    c.template Method<&journalManager::updateJournalInfo>("updateJournalInfo");
    c.template Method<&journalManager::updateInfo>("updateInfo");
    c.template Method<&journalManager::compileText>("compileText");
});
} // namespace journalManagerFile
