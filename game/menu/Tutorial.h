#pragma once

#include <cstdint>
#include <string>

// Tutorial hints: two lines on a translucent box, worded for the control
// scheme in use. Some hints ask for a follow-up six seconds later, and two
// make an on-screen button flash.
enum class TutorialScheme
{
    kController,
    kSwipe,
    kButtons,
    kTouchOther, // neither swipe nor buttons chosen
    kKeyboard,   // the keys this build reads, where a hint names a control
};

// Controller wording wins; without a touch screen the keys are named;
// on one "buttonSet" 1 overrides "swipeSet" 0.
TutorialScheme ChooseTutorialScheme(bool controllerConnected, bool touchScreen, int32_t swipeSet, int32_t buttonSet);

struct TutorialHint
{
    bool setsText = false;
    std::string line1, line2;
    int32_t chained = 0;          // the hint asked for six seconds later, or 0
    const char* flashTarget = ""; // object path told to flash, or ""
    const char* flashMessage = "";
};

TutorialHint TutorialHintFor(int32_t hint, TutorialScheme scheme);

// The box's fade: in to 0.5 background and full text in a third of a
// second, out the same way.
struct TutorialFade
{
    float background = 0.0f;
    float text = 0.0f;
    bool fadeIn = false;
    bool fadeOut = false;

    enum Event
    {
        kNone,
        kShown,  // faded in: the five seconds start
        kHidden, // faded out: a new hint may start
    };
    Event Step(float deltaTime);
};
