/*
 * Drives the state of the on-screen keyboard without drawing it: opening, typing, finishing,
 * hiding and turning. Opening takes two steps, a pending event set by ShellKeyboardOpen and its
 * delivery, after which the shared KeyboardDelegate holds the text, the end flags and the field's
 * place. Later opens reuse that object, so a reference taken earlier in a test sees the new
 * session. Geometry is in points of a 480 by 320 view, with y growing downwards.
 */
#include <string>

#include <gtest/gtest.h>

#include "Application/Shell/KeyboardDelegate.h"
#include "Application/Shell/Orientation.h"
#include "Application/Shell/PendingAppEvents.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Objects/Input/TouchInput.h"

namespace
{
class KeyboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The delegate outlives a single test, so leftovers are dropped before a test as well as
        // after it.
        KeyboardDelegate::Destroy();
        m_View = std::make_shared<TouchView>(TouchView{0, 0, 480, 320});
        SetTouchGameView(m_View);
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        SetTouchGameView(nullptr);
    }

    // Opens as a script does and lets the next frame show it.
    KeyboardDelegate& Open(long type, const char* text, bool multiline = false)
    {
        KeyboardParams params;
        params.keyboardType = type;
        params.text = text;
        params.multiline = multiline;
        ShellKeyboardOpen(params);
        EXPECT_TRUE(IsPendingAppEventSet(kPendingKeyboardShow));
        DeliverPendingKeyboardShow();
        return KeyboardDelegate::Instance();
    }

    std::shared_ptr<TouchView> m_View;
};

TEST_F(KeyboardTest, TypingDoneAndCancel)
{
    KeyboardDelegate& keyboard = Open(kKeyboardDefault, "name");
    EXPECT_TRUE(keyboard.IsActive());
    EXPECT_TRUE(keyboard.IsEditViewShown());
    // The field sits above the keyboard at the bottom of the view.
    EXPECT_EQ(keyboard.GetEditViewFrame(), (KeyboardRect{0, 320 - 48, 480, 48}));
    EXPECT_FLOAT_EQ(keyboard.GetTextFieldWidth(), 480 - 54 - 100);
    // The bytes C3 A9 are one UTF-8 character, and one DeleteBackward must take both, leaving
    // "name" plus "s".
    keyboard.InsertText("s\xC3\xA9");
    keyboard.DeleteBackward();
    EXPECT_EQ(keyboard.GetText(), "names");
    keyboard.TextFieldShouldReturn();
    EXPECT_TRUE(keyboard.IsDone());
    EXPECT_FALSE(keyboard.IsCanceled());
    EXPECT_EQ(keyboard.GetText(), "names");
    // Typing after the end goes nowhere.
    keyboard.InsertText("x");
    EXPECT_EQ(keyboard.GetText(), "names");

    // Cancel answers the text given at open, whatever was typed.
    KeyboardDelegate& again = Open(kKeyboardDefault, "old");
    again.InsertText(" and new");
    again.TextInputCancel();
    EXPECT_TRUE(again.IsDone() && again.IsCanceled());
    EXPECT_EQ(again.GetText(), "old");
}

TEST_F(KeyboardTest, OpeningWhileActiveHidesFirstAndStartsFresh)
{
    // Null text reads back as an empty string. The cancel then sets both end flags, which the
    // second open has to clear.
    KeyboardDelegate& keyboard = Open(kKeyboardDefault, nullptr);
    EXPECT_EQ(keyboard.GetText(), "");
    keyboard.TextInputCancel();
    Open(kKeyboardDefault, "b", true);
    EXPECT_TRUE(keyboard.IsActive());
    EXPECT_FALSE(keyboard.IsDone());
    EXPECT_FALSE(keyboard.IsCanceled());
    EXPECT_EQ(keyboard.GetText(), "b");
    // A multi-line view is taller than the toolbar.
    EXPECT_EQ(keyboard.GetEditViewFrame().height, 100.0f);
}

TEST_F(KeyboardTest, HideInputKeepsTheFieldOfKeyboardsWithoutAReturnKey)
{
    // The return key type is expected to be 9 while the field is hidden and 0 while it stays. The
    // last row passes a plain 8, and its field stays as it does for the pads.
    const struct
    {
        long type;
        bool hidden;
    } cases[] = {{kKeyboardDefault, true},
                 {kKeyboardURL, true},
                 {kKeyboardEmailAddress, true},
                 {kKeyboardNumberPad, false},
                 {kKeyboardPhonePad, false},
                 {kKeyboardNamePhonePad, false},
                 {8, false}};
    for (const auto& c : cases)
    {
        KeyboardDelegate& keyboard = Open(c.type, "");
        KeyboardDelegate::SetHideInput(true);
        EXPECT_EQ(keyboard.IsEditViewHidden(), c.hidden) << c.type;
        EXPECT_EQ(keyboard.GetReturnKeyType(), c.hidden ? 9 : 0) << c.type;
        // The switch is static, so it is set back before the next row opens its keyboard.
        KeyboardDelegate::SetHideInput(false);
        EXPECT_FALSE(keyboard.IsEditViewHidden()) << c.type;
    }
}

TEST_F(KeyboardTest, AKeyboardSlidingBelowTheViewCountsAsHidden)
{
    KeyboardDelegate& keyboard = Open(kKeyboardDefault, "");
    keyboard.KeyboardDidChangeFrame({0, 200, 480, 120}, 320);
    // The area joins the keyboard and the 48-point field above it: the top is 200 - 48 = 152 and
    // the height 120 + 48 = 168.
    EXPECT_EQ(keyboard.QueryArea(), (KeyboardRect{0, 152, 480, 168}));
    keyboard.KeyboardDidChangeFrame({0, 320, 480, 120}, 320);
    EXPECT_EQ(keyboard.QueryArea(), KeyboardRect());
    // The field still has the focus, so the keyboard stays active.
    EXPECT_TRUE(keyboard.IsActive());
    // HideUI by itself can leave a keyboard active, as the last test asserts; here
    // KeyboardWillHide follows it and ends the session.
    keyboard.HideUI();
    keyboard.KeyboardWillHide();
    EXPECT_FALSE(keyboard.IsActive());
}

TEST_F(KeyboardTest, ARotationHidesTheFieldAndBringsItBack)
{
    KeyboardDelegate& keyboard = Open(kKeyboardDefault, "");
    KeyboardDelegate::StartReorientation();
    EXPECT_FALSE(keyboard.HasInputFocus());
    KeyboardDelegate::FinishReorientation();
    EXPECT_TRUE(keyboard.HasInputFocus());
    // A loaded level closes it.
    ShellKeyboardHide();
    EXPECT_TRUE(keyboard.IsDone());
}

// The root controllers turn the view with the keyboard's field put away and
// brought back; a request for the orientation already shown does nothing.
TEST_F(KeyboardTest, TurningTheInterfaceBringsTheFieldBack)
{
    RootViewControllers controllers;
    ScreenManagerIPhone screen;
    // Requested before the controllers are created, so they start in landscape left and the first
    // OrientInterface asks for what is already shown.
    screen.RequestOrientation(kLandscapeLeft);
    controllers.CreateRootViewController(screen);
    KeyboardDelegate& keyboard = Open(kKeyboardDefault, "");
    // Putting the field away by hand makes the focus a probe: it stays away if OrientInterface
    // does nothing and comes back after a real turn.
    keyboard.HideUI();
    ASSERT_TRUE(keyboard.IsActive());
    controllers.OrientInterface(kLandscapeLeft);
    EXPECT_FALSE(keyboard.HasInputFocus());
    controllers.OrientInterface(kLandscapeRight);
    EXPECT_TRUE(keyboard.HasInputFocus());
    EXPECT_EQ(controllers.GetCurrentOrientation(), kLandscapeRight);
}
} // namespace
