/*
 * Turns "controller" lines of an input script into events and plays them on a list of simulated
 * pads. The parser checks a line and fills the event without touching the pads;
 * ApplyScriptedControllerEvent later changes the list or one pad's state. ReadScriptedController
 * then copies that state out by position in the list. A slot (1 to 4) names a pad in the script,
 * while an index (from 0) is its place in attachment order, and the two need not agree.
 */
#include "Application/Shell/ScriptedControllers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <vector>

#include "Application/Shell/InputScript.h"
#include "Runtime/Objects/Input/GameControllers.h"

namespace
{
// The order is shared with kScriptedAxisNames and with the stick table used when an event is
// applied. Sticks must stay before the triggers, because a comparison with kElementLeftTrigger
// separates them.
enum ScriptedElement
{
    kElementLeftX,
    kElementLeftY,
    kElementRightX,
    kElementRightY,
    kElementLeftTrigger,
    kElementRightTrigger,
    kElementAxisCount,
};

const char* const kScriptedAxisNames[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
// The first ten follow the order of the table in ScriptedButton; "pause" at index 10 has no
// element there and is handled separately.
const char* const kScriptedButtonNames[] = {"a", "b", "x", "y", "up", "down", "left", "right", "leftshoulder", "rightshoulder", "pause"};
constexpr int kScriptedPauseButton = 10;

struct ScriptedController
{
    int slot = 0;
    GameControllerState state;
};

// Attached controllers in attachment order.
std::vector<ScriptedController> s_ScriptedControllers;

// The match is exact and case-sensitive. An empty word, left by a line that ended early, gives -1
// like any unknown name.
template <size_t N>
int IndexOfName(const char* const (&names)[N], const std::string& word)
{
    const auto found = std::find_if(std::begin(names), std::end(names), [&](const char* name) { return word == name; });
    return found == std::end(names) ? -1 : int(found - std::begin(names));
}

// The pointer goes into the vector, so attaching or detaching a pad can invalidate it.
ScriptedController* FindScriptedController(int slot)
{
    for (ScriptedController& c : s_ScriptedControllers)
        if (c.slot == slot)
            return &c;
    return nullptr;
}

GameControllerElement* ScriptedButton(GameControllerState& s, int button)
{
    GameControllerElement* const buttons[] = {&s.buttonA, &s.buttonB, &s.buttonX,   &s.buttonY,        &s.padUp,
                                              &s.padDown, &s.padLeft, &s.padRight, &s.leftShoulder, &s.rightShoulder};
    return button >= 0 && button < int(std::size(buttons)) ? buttons[button] : nullptr;
}
} // namespace

bool ParseScriptedControllerLine(std::istream& in, InputScriptEvent& event, std::string& what)
{
    event.kind = InputScriptEvent::kController;
    std::string word;
    in >> word;
    if (word == "attach" || word == "detach")
    {
        event.phase = word == "attach" ? kScriptedControllerAttach : kScriptedControllerDetach;
        if (!(in >> event.id) || event.id < 1 || event.id > kScriptedControllerSlots)
        {
            what = "controller attach and detach want a controller 1-4";
            return false;
        }
        return true;
    }
    event.id = std::atoi(word.c_str());
    // The digit test rejects words such as "2x", which atoi alone would read as 2.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos || event.id < 1 || event.id > kScriptedControllerSlots)
    {
        what = "controller wants attach, detach or a controller 1-4";
        return false;
    }
    std::string element;
    in >> word >> element;
    if (word == "axis")
    {
        event.phase = kScriptedControllerAxis;
        event.axis = IndexOfName(kScriptedAxisNames, element);
        const bool trigger = event.axis == kElementLeftTrigger || event.axis == kElementRightTrigger;
        // An unknown axis fails before a value is read. The finite test is needed because NaN
        // compares false against both limits and would pass. A value of -0.5 is accepted for leftx
        // and refused for lefttrigger.
        if (event.axis < 0 || !(in >> event.x) || !std::isfinite(event.x) || event.x > 1.0f || event.x < (trigger ? 0.0f : -1.0f))
        {
            what = "controller axis wants leftx, lefty, rightx or righty and a value -1..1, or lefttrigger or righttrigger and 0..1";
            return false;
        }
        return true;
    }
    if (word == "button")
    {
        event.phase = kScriptedControllerButton;
        // For button events the axis field carries the button's index.
        event.axis = IndexOfName(kScriptedButtonNames, element);
        std::string state;
        in >> state;
        if (event.axis < 0 || (state != "down" && state != "up"))
        {
            what = "controller button wants a, b, x, y, up, down, left, right, leftshoulder, rightshoulder or pause, then down or up";
            return false;
        }
        event.down = state == "down";
        return true;
    }
    what = "controller <n> wants axis or button";
    return false;
}

void ApplyScriptedControllerEvent(const InputScriptEvent& event)
{
    ScriptedController* controller = FindScriptedController(event.id);
    switch (event.phase)
    {
    case kScriptedControllerAttach:
        // Attaching a slot that is already attached keeps its current sticks and buttons.
        if (controller == nullptr)
        {
            ScriptedController added;
            added.slot = event.id;
            added.state.extended = true;
            added.state.attachedToDevice = true;
            added.state.vendorName = "Scripted Controller " + std::to_string(event.id);
            s_ScriptedControllers.push_back(added);
        }
        return;
    case kScriptedControllerDetach:
        // Later pads move down: with slots 1, 2 and 3 attached in that order, detaching 1 gives
        // slot 2 the index 0.
        std::erase_if(s_ScriptedControllers, [&](const ScriptedController& c) { return c.slot == event.id; });
        return;
    default:
        break;
    }
    // A line for a controller that is not attached changes nothing.
    if (controller == nullptr)
        return;
    GameControllerState& s = controller->state;
    if (event.phase == kScriptedControllerAxis)
    {
        float* const axes[] = {&s.leftStickX, &s.leftStickY, &s.rightStickX, &s.rightStickY};
        // A trigger is both a button and a value, pressed only above one half: 0.5 stores not
        // pressed with 0.5, and 0.6 stores pressed with 0.6.
        if (event.axis < kElementLeftTrigger)
            *axes[event.axis] = event.x;
        else
            (event.axis == kElementLeftTrigger ? s.leftTrigger : s.rightTrigger) = {event.x > 0.5f, event.x};
        return;
    }
    if (event.axis == kScriptedPauseButton)
    {
        // Pause acts once, on the press; its release is accepted and does nothing.
        if (event.down)
        {
            const auto at = std::find_if(s_ScriptedControllers.begin(), s_ScriptedControllers.end(),
                                         [&](const ScriptedController& c) { return c.slot == event.id; });
            // Scripted pads come last in the overall list, so the real ones are counted first.
            // With 3 controllers of which 2 are scripted, the second scripted pad is 3 - 2 + 1 =
            // index 2.
            OnControllerPaused(GetGameControllerCount() - ScriptedControllerCount() + int(at - s_ScriptedControllers.begin()));
        }
        return;
    }
    if (GameControllerElement* button = ScriptedButton(s, event.axis))
        *button = {event.down, event.down ? 1.0f : 0.0f};
    // The pad axes are derived from the four direction buttons after each button event: right
    // alone gives 1, left alone -1, and both together 0.
    s.padX = s.padRight.value - s.padLeft.value;
    s.padY = s.padUp.value - s.padDown.value;
}

int ScriptedControllerCount()
{
    return int(s_ScriptedControllers.size());
}

bool ReadScriptedController(int index, GameControllerState& out)
{
    if (index < 0 || index >= ScriptedControllerCount())
        return false;
    // The caller gets a copy, so changing it does not alter the scripted pad.
    out = s_ScriptedControllers[size_t(index)].state;
    return true;
}

void ResetScriptedControllers()
{
    s_ScriptedControllers.clear();
}
