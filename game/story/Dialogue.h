#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SlotPreferences;

// The dialogue box's rules, apart from its script: pages of six lines, the
// fades of the box and its text, the blinking indicators and the parts of
// the screen a touch must hit.

inline constexpr int kDialogueLinesPerPage = 6;

// Up to six lines a page, joined by "\n"; an empty last page is dropped, so
// no lines (or only one empty line) give no pages.
std::vector<std::string> PaginateDialogue(const std::vector<std::string>& lines);

// The box background is fully shown at alpha 0.5 and its text at 1; while
// it fades the text's alpha is twice the background's.
struct DialogueFade
{
    float background = 0.0f;
    float text = 0.0f;
    bool fadeIn = false;
    bool fadeOut = false;

    void Step(float deltaTime);
};

// The down arrow blinks 0.2 s on and 0.2 s off while pages follow; the OK
// sign shows on the last page.
struct DialogueIndicators
{
    float arrowCounter = 0.0f;
    bool downArrow = false;
    bool okButton = false;

    // `pagesBegun` is the box's step, `pageCount` its number of pages.
    void Step(float deltaTime, int32_t pagesBegun, int32_t pageCount);
};

// A touch acts in the middle half of the screen for the box and in the
// middle third for a character; the quarters and thirds are whole pixels.
bool InMiddleHalf(float x, int32_t screenWidth);
bool InMiddleThird(float x, int32_t screenWidth);

// The held stick acts once, and again only after all three axes have come
// back to 0 or below.
struct StickLatch
{
    bool down = false;

    // True when the stick asks to act this frame.
    bool Step(float vertical, float winPad, float linPad, bool listening);
};

// The end of every conversation in the normal mode (game mode 1) makes the
// deer's place the save point; true when it did.
bool SaveConversationPosition(SlotPreferences& preferences, int32_t slot);

// The letters of a UTF-8 text, one string each, in order: the box types
// one at a time.
std::vector<std::string> SplitLetters(const std::string& text);
