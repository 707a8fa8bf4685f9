/*
 * Drives an input manager frame by frame and checks the axis, button and key answers, the key name
 * table and the default axes. A frame sets raw key, joystick or mouse state, calls ProcessInput to
 * move the axis values, reads them, and ends with ClearKeysDownUp. Buttons and keys answer from
 * the key state at once, while GetAxis shows what the last ProcessInput left. The tests build
 * their own InputWorld, so no input carries over between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/KeyCodes.h"
#include "tests/Runtime/Objects/Input/InputTestSupport.h"

namespace InputManagerTestsFile
{
using namespace InputTests;

namespace
{
const int kRight = 275, kLeft = 276, kSpace = 32;

// One frame of a case: the key changes are applied in the order given, and the value is compared
// after the axes were processed.
struct AxisStep
{
    // Key changes before the frame: key code, down.
    std::vector<std::pair<int, bool>> keys;
    float expected;
};

struct AxisCase
{
    const char* name;
    const char* axis;
    float startValue;
    std::vector<AxisStep> steps;
};

// Frames of dt 0.1 on the default axes ("Horizontal": sensitivity 3,
// gravity 3, snap; joystick rows read 0 here).
TEST(InputAxes, KeyAxesFollowSensitivityGravityAndSnap)
{
    // A held key moves the value by 3 * 0.1 = 0.3 a frame, so the fourth frame would reach 1.2 and
    // is cut to 1. The fall is cut the same way: 0.1 - 0.3 gives 0, not -0.2. The snap uses up its
    // frame: 0.5 goes to 0, and the first step to -0.3 comes one frame later.
    const AxisCase cases[] = {
        {"right from rest rises 0.3 a frame and stops at 1",
         "Horizontal",
         0.0f,
         {{{{kRight, true}}, 0.3f}, {{}, 0.6f}, {{}, 0.9f}, {{}, 1.0f}, {{}, 1.0f}}},
        {"released, it falls 0.3 a frame and stops at exactly 0",
         "Horizontal",
         1.0f,
         {{{}, 0.7f}, {{}, 0.4f}, {{}, 0.1f}, {{}, 0.0f}, {{}, 0.0f}}},
        {"the opposite key snaps to 0 first, then moves on", "Horizontal", 0.5f, {{{{kLeft, true}}, 0.0f}, {{}, -0.3f}}},
        {"both keys held leave the value where it is", "Horizontal", 0.5f, {{{{kLeft, true}, {kRight, true}}, 0.5f}, {{}, 0.5f}}},
        {"a key pressed and released within the frame still counts", "Horizontal", 0.0f, {{{{kRight, true}, {kRight, false}}, 0.3f}}},
        {"a button axis jumps to 1 and back", "Jump", 0.0f, {{{{kSpace, true}}, 1.0f}, {{{kSpace, false}}, 0.0f}}},
    };
    for (const AxisCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        InputWorld world;
        InputManager& input = world.Input();
        for (InputAxis& axis : input.GetAxes())
        {
            // Two default axes are called "Horizontal"; only the one driven by keys gets the start
            // value, as the joystick one takes its value from the stick.
            if (axis.GetName() == c.axis && axis.type == InputAxis::kKeyAxis)
                axis.SetValue(c.startValue);
        }
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE("frame " + std::to_string(i));
            for (auto [key, down] : c.steps[i].keys)
                input.SetKeyState(key, down);
            input.ProcessInput(0.1f);
            EXPECT_NEAR(input.GetAxis(c.axis), c.steps[i].expected, 1e-5f);
            // Comes after the axes were processed and read, since a press and release within one
            // frame is known only by its down mark. Left uncleared, that mark would count as a
            // press again in the next frame.
            input.ClearKeysDownUp();
        }
    }
}

TEST(InputAxes, JoystickAxesHaveADeadZoneAndAClamp)
{
    // The range outside the dead zone of 0.19 is stretched back to 0..1: (0.595 - 0.19) / (1 -
    // 0.19) = 0.405 / 0.81 = 0.5. So the value starts from 0 at the edge instead of jumping, and
    // 0.18 still reads 0. Input beyond 1 is cut to 1 with its sign kept.
    const struct
    {
        float raw;
        float horizontal;
    } cases[] = {{0.1f, 0.0f}, {-0.18f, 0.0f}, {0.595f, 0.5f}, {-0.595f, -0.5f}, {1.2f, 1.0f}, {-3.0f, -1.0f}};
    InputWorld world;
    InputManager& input = world.Input();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.raw);
        // Joystick 2 is enough to move "Horizontal", because the default axis listens to joystick
        // 0, which stands for them all.
        input.SetJoystickAxis(2, 0, c.raw);
        input.ProcessInput(0.1f);
        EXPECT_NEAR(input.GetAxis("Horizontal"), c.horizontal, 1e-5f);
    }
    // "Vertical" is inverted: a stick pushed up (stored negative) reads positive.
    input.SetJoystickAxis(1, 1, -1.0f);
    input.ProcessInput(0.1f);
    EXPECT_NEAR(input.GetAxis("Vertical"), 1.0f, 1e-6f);
    // Joystick 0 takes the deflection of the joystick that moved furthest.
    input.SetJoystickAxis(2, 0, 0.5f);
    input.SetJoystickAxis(3, 0, -0.9f);
    input.ProcessInput(0.1f);
    EXPECT_FLOAT_EQ(input.GetJoystickAxis(0, 0), -0.9f);
    // A joystick or axis number with nothing behind it reads as 0 and does not fail.
    EXPECT_FLOAT_EQ(input.GetJoystickAxis(12, 0), 0.0f);
    EXPECT_FLOAT_EQ(input.GetJoystickAxis(0, -1), 0.0f);
}

TEST(InputAxes, AxesSharingANameAnswerTogether)
{
    InputWorld world;
    InputManager& input = world.Input();
    // "Fire1": left ctrl on one axis, joystick button 0 on another.
    input.SetKeyState(StringToKeyCode("joystick button 0"), true);
    input.ProcessInput(0.1f);
    EXPECT_TRUE(input.GetButton("Fire1"));
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
    EXPECT_FALSE(input.GetButtonUp("Fire1"));
    EXPECT_FLOAT_EQ(input.GetAxis("Fire1"), 1.0f);
    input.ClearKeysDownUp();
    input.SetKeyState(StringToKeyCode("joystick button 0"), false);
    // No ProcessInput in between: the button answers change with the key state itself.
    EXPECT_FALSE(input.GetButton("Fire1"));
    EXPECT_TRUE(input.GetButtonUp("Fire1"));
    EXPECT_FALSE(input.GetButton("No such axis"));
    EXPECT_EQ(input.GetAxis("No such axis"), 0.0f);

    // Down and up in one frame: both seen, not held afterwards.
    input.ClearKeysDownUp();
    input.SetKeyState(kSpace, true);
    input.SetKeyState(kSpace, false);
    // A key released in the frame it was pressed still counts as held until the clear, so a short
    // tap is not lost to code that asks only once a frame.
    EXPECT_TRUE(input.GetKey(kSpace));
    EXPECT_TRUE(input.GetButtonDown("Jump") && input.GetButtonUp("Jump"));
    input.ClearKeysDownUp();
    EXPECT_FALSE(input.GetKey(kSpace));
}

TEST(InputAxes, MouseAxesScaleTheMovement)
{
    InputWorld world;
    InputManager& input = world.Input();
    input.SetMouseDelta(0, 20.0f);
    input.SetMouseDelta(3, -5.0f);
    input.ProcessInput(0.1f);
    // Mouse axes are scaled but not cut to 1: a movement of 20 reads 2.0. With no new movement the
    // value drops to 0 at once, without falling by steps.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), -0.5f);
    input.ClearKeysDownUp();
    input.ProcessInput(0.1f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);
}

TEST(KeyNames, TheTableNamesEveryCodeOnce)
{
    // Fewer names than the highest code, 569, would suggest: the codes have gaps, such as 37,
    // which gives an empty name.
    EXPECT_EQ(GetKeyNameCount(), 478);
    const struct
    {
        int code;
        const char* name;
    } cases[] = {{8, "backspace"},
                 {34, "\""},
                 {92, "\\"},
                 {97, "a"},
                 {160, "world 0"},
                 {255, "world 95"},
                 {256, "[0]"},
                 {272, "equals"},
                 {296, "f15"},
                 {313, "alt gr"},
                 {322, "undo"},
                 {323, "mouse 0"},
                 {330, "joystick button 0"},
                 {364, "joystick 1 button 14"},
                 {569, "joystick 11 button 19"}};
    // Both directions are checked, so a name shared by two codes would show up here. The last row
    // follows from 20 buttons a joystick: 350 + 10 * 20 + 19 = 569.
    for (const auto& c : cases)
    {
        EXPECT_EQ(KeyCodeToString(c.code), c.name);
        EXPECT_EQ(StringToKeyCode(c.name), c.code);
    }
    EXPECT_EQ(KeyCodeToString(37), "");
    EXPECT_EQ(StringToKeyCode("no such key"), 0);
}

// The order is part of the contract, because rows are addressed by index here and in stored data.
// The six names from "Horizontal" to "Jump" come a second time at 9 to 14, so a lookup by name has
// to consider more than one row.
TEST(InputManagerDefaults, EighteenAxesInTheirOrder)
{
    InputWorld world;
    const std::vector<InputAxis>& axes = world.Input().GetAxes();
    const char* const names[] = {"Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
                                 "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Submit",  "Submit",  "Cancel"};
    // Stops the test on a wrong count, as the loop below would otherwise read past the end of the
    // names.
    ASSERT_EQ(axes.size(), std::size(names));
    for (size_t i = 0; i < axes.size(); ++i)
        EXPECT_EQ(axes[i].GetName(), names[i]) << i;
    EXPECT_EQ(KeyCodeToString(axes[0].altNegativeButton), "a");
    EXPECT_EQ(axes[10].type, InputAxis::kJoystickAxis);
    EXPECT_TRUE(axes[10].invert);
    EXPECT_FLOAT_EQ(axes[10].dead, 0.19f);
    EXPECT_EQ(KeyCodeToString(axes[16].altPositiveButton), "space");
}
} // namespace
} // namespace InputManagerTestsFile
