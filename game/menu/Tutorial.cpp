/*
 * Turns a tutorial hint's number and the control scheme in use into the two lines to show, and
 * steps the fade of the box they stand on. The scheme is chosen first and handed to the hint
 * builder, which picks controller or touch wording and then lays the keyboard wording over it
 * where a key is named. Nothing is kept between calls except the fade's own fields, so the caller
 * holds the current hint, follows its chain number and acts on the events the fade returns.
 */
#include "game/menu/Tutorial.h"

TutorialScheme ChooseTutorialScheme(bool controllerConnected, bool touchScreen, int32_t swipeSet, int32_t buttonSet)
{
    // The order of the tests is the priority. A connected controller returns before the touch
    // settings are looked at.
    if (controllerConnected)
        return TutorialScheme::kController;
    if (!touchScreen)
        return TutorialScheme::kKeyboard;
    // Tested before swipeSet, so buttonSet 1 with swipeSet 0 gives kButtons. With buttonSet 0 and
    // swipeSet 1 neither matches and the result is kTouchOther.
    if (buttonSet == 1)
        return TutorialScheme::kButtons;
    return swipeSet == 0 ? TutorialScheme::kSwipe : TutorialScheme::kTouchOther;
}

namespace
{
// The hints that name a control, worded for the keys (the input manager's
// "key1..." buttons and the item bar's number keys); the others read alike
// for every scheme.
struct TutorialKeyboardLines
{
    int32_t hint;
    const char* line1;
    const char* line2;
};
// The numbers must match the cases in TutorialHintFor. Hints 5, 7, 9, 11 and 12 have no row, so
// they keep the wording built there.
constexpr TutorialKeyboardLines kTutorialKeyboardLines[] = {
    {1, "Press I or Tab to open inventory", "and manage items and powers."},
    {2, "To attack, move toward an", "enemy and press X or Return."},
    {3, "Press down or S to", "eat food and replenish hunger."},
    {4, "Press down or S to", "interact with others."},
    {6, "Press 1-6 to select items and", "powers. Press C to use."},
    {8, "While next to a baby, press", "down or S to make them sit."},
    {10, "Press Q or E to select powers,", "then press C to use."},
};

// The keys' wording over a hint: the chain stays, no touch control flashes.
void UseTutorialKeyboardLines(int32_t hint, TutorialHint& h)
{
    // A hint without a row leaves h as it came. A number has at most one row here; with two, the
    // later one would win, as the loop does not stop at a match.
    for (const TutorialKeyboardLines& lines : kTutorialKeyboardLines)
        if (lines.hint == hint)
        {
            // Hint 2 arrives with this false under the keyboard scheme, because its touch branches
            // match swipe or buttons only. Without this line its text would not be shown.
            h.setsText = true;
            h.line1 = lines.line1;
            h.line2 = lines.line2;
            // Hint 6 passes through the branch for everything but a controller and picks up a
            // flash target there, which has to be cleared again for the keys.
            h.flashTarget = "";
            h.flashMessage = "";
        }
}
} // namespace

// The switch knows only "controller" and "not controller" for most hints, so the keyboard scheme
// first receives touch wording, which the last step replaces. A new hint that names a control
// needs a row in the keyboard table too.
TutorialHint TutorialHintFor(int32_t hint, TutorialScheme scheme)
{
    const bool controller = scheme == TutorialScheme::kController;
    TutorialHint h;
    h.setsText = true;
    auto lines = [&](const char* a, const char* b) {
        h.line1 = a;
        h.line2 = b;
    };
    switch (hint)
    {
    case 1:
        // Chains are followed one link at a time by asking for the returned number: 1 leads to 5,
        // 5 leads to 6, and 6 leaves 0, which ends it. Likewise 7 leads to 8 and 9 to 10.
        h.chained = 5;
        controller ? lines("Press Y to open inventory", "and manage items and powers.")
                   : lines("Press stats in the top left", "corner to open inventory.");
        break;
    case 2:
        // The one hint that tells swipe from buttons. With kTouchOther no branch fits and the hint
        // sets no text.
        if (controller)
            lines("To attack, move toward an", "enemy and press the X Button.");
        else if (scheme == TutorialScheme::kSwipe)
            lines("To attack, swipe left or", "right in middle of screen.");
        else if (scheme == TutorialScheme::kButtons)
        {
            lines("To attack, move toward an", "enemy and press S button.");
            h.flashTarget = "GUI/skill-mobile";
            h.flashMessage = "doFlash";
        }
        else
            h.setsText = false;
        break;
    case 3:
        controller ? lines("Press down on controller to", "eat food and replenish hunger.")
                   : lines("Tap middle of screen", "eat food and replenish hunger.");
        break;
    case 4:
        controller ? lines("Press down on controller to", "interact with others.") : lines("Tap middle of screen", "interact with others.");
        break;
    case 5:
        h.chained = 6;
        lines("Assign items and powers to 1-6", "slots in inventory.");
        break;
    case 6:
        if (controller)
            lines("Use bumpers to select items", "and powers. Press B to use.");
        else
        {
            lines("Press 1-6 to select items and", "powers. Press button to use.");
            h.flashTarget = "GUI/power-mobile";
            h.flashMessage = "doTextureFlash";
        }
        break;
    case 7:
        h.chained = 8;
        lines("You respawn as the baby if you", "die! Keep them alive!");
        break;
    case 8:
        controller ? lines("Press down with controller next", "to a baby to make them sit.")
                   : lines("While next to a baby, tap middle", "of screen to make them sit");
        break;
    case 9:
        h.chained = 10;
        lines("Assign powers to one of the", "assign slots in inventory.");
        break;
    case 10:
        controller ? lines("Use bumpers to select powers,", "then Press B to use.")
                   : lines("Click gold arrow below, select", "slot to choose items/powers.");
        break;
    case 11:
        lines("You found your first relic!", "These can be placed in altars.");
        break;
    case 12:
        lines("You'll respawn once a player", "mates with a deer.");
        break;
    default:
        // An unknown number yields no text, no follow-up and no flash, since the other fields keep
        // their defaults.
        h.setsText = false;
        break;
    }
    // Has to come after the switch, since it overwrites the lines and flash fields the switch
    // filled.
    if (scheme == TutorialScheme::kKeyboard)
        UseTutorialKeyboardLines(hint, h);
    return h;
}

// The caller raises fadeIn or fadeOut; the step clears the flag when the end is reached, so each
// fade reports its event once.
TutorialFade::Event TutorialFade::Step(float deltaTime)
{
    Event event = kNone;
    if (fadeIn)
    {
        // Text moves at twice the background's rate, so both arrive together and testing the
        // background is enough. Values are not clamped: from 0 with steps of 0.1 s the background
        // goes 0.15, 0.30, 0.45, 0.60, and the fourth step returns kShown with text at 1.2.
        background += deltaTime * 1.5f;
        text += deltaTime * 3.0f;
        if (background >= 0.5f)
        {
            fadeIn = false;
            event = kShown;
        }
    }
    if (fadeOut)
    {
        background -= deltaTime * 1.5f;
        text -= deltaTime * 3.0f;
        if (background <= 0.0f)
        {
            fadeOut = false;
            event = kHidden;
        }
    }
    return event;
}
