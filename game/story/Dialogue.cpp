/*
 * Turns lines into pages and text into letters, tests touches, and advances the box's fades,
 * indicators and stick latch. Each Step keeps its progress in its struct's fields, so it must run
 * on the same object frame after frame. The other functions hold no state between calls.
 */
#include "game/story/Dialogue.h"

#include "game/menu/PauseMenu.h"
#include "game/world/SlotKeys.h"

std::vector<std::string> PaginateDialogue(const std::vector<std::string>& lines)
{
    std::vector<std::string> pages;
    std::string page;
    bool havePage = false;
    int count = 0;
    for (const std::string& line : lines)
    {
        ++count;
        // The flag, not an empty page, tells whether a page has begun, so an opening blank line
        // survives: "" then "a" gives "\na".
        page = havePage ? page + "\n" + line : line;
        havePage = true;
        if (count == kDialogueLinesPerPage)
        {
            pages.push_back(page);
            count = 0;
            page.clear();
            havePage = false;
        }
    }
    // Pushed even when empty, so back() is valid below; 12 lines give two full pages and an empty
    // third, which is dropped.
    pages.push_back(page);
    if (pages.back().empty())
        pages.pop_back();
    return pages;
}

void DialogueFade::Step(float deltaTime)
{
    if (fadeIn && background <= 0.5f)
    {
        background += deltaTime;
        text = background * 2.0f;
        if (background >= 0.5f)
        {
            background = 0.5f;
            text = 1.0f;
            fadeIn = false;
        }
    }
    if (fadeOut && background >= 0.0f)
    {
        background -= deltaTime;
        text = background * 2.0f;
        if (background <= 0.0f)
        {
            background = 0.0f;
            text = 0.0f;
            fadeOut = false;
        }
    }
}

void DialogueIndicators::Step(float deltaTime, int32_t pagesBegun, int32_t pageCount)
{
    arrowCounter += deltaTime;
    if (arrowCounter <= 0.2f)
        return;
    if (pagesBegun < pageCount)
    {
        okButton = false;
        downArrow = !downArrow;
    }
    else
    {
        downArrow = false;
        okButton = true;
    }
    arrowCounter = 0.0f;
}

bool InMiddleHalf(float x, int32_t screenWidth)
{
    // Whole division: a width of 1001 gives 250, so x must lie strictly between 250 and 750.
    const int32_t quarter = screenWidth / 4;
    return x > float(quarter) && x < float(quarter * 3);
}

bool InMiddleThird(float x, int32_t screenWidth)
{
    const int32_t third = screenWidth / 3;
    return x > float(third) && x < float(third * 2);
}

bool StickLatch::Step(float vertical, float winPad, float linPad, bool listening)
{
    bool act = false;
    // A stick that sinks to 0.3 stays latched. While not listening the latch is never set, so a
    // stick already held acts once listening starts.
    if ((vertical > 0.75f || winPad > 0.75f || linPad > 0.75f) && listening && !down)
    {
        down = true;
        act = true;
    }
    if (!(vertical > 0.0f || winPad > 0.0f || linPad > 0.0f))
        down = false;
    return act;
}

bool SaveConversationPosition(SlotPreferences& preferences, int32_t slot)
{
    if (preferences.GetInt(SlotKey("gameMode", slot)) != 1)
        return false;
    MoveSavePointToDeer(preferences, slot);
    return true;
}

std::vector<std::string> SplitLetters(const std::string& text)
{
    std::vector<std::string> letters;
    for (char byte : text)
    {
        // Top bits 10 mark a continuation byte: in C3 A9, A9 joins C3's letter. One with no letter
        // before it starts its own.
        const bool continuation = (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
        if (continuation && !letters.empty())
            letters.back() += byte;
        else
            letters.emplace_back(1, byte);
    }
    return letters;
}
