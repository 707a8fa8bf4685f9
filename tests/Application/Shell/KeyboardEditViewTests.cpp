/*
 * Covers the toolbar that goes with the keyboard: where its parts lie, which part a point hits,
 * how its touches are kept from the game, and what is drawn. The first fixture sets up a 480 by
 * 320 view, the touch pool and the shared KeyboardDelegate. The drawing fixture adds a headless GL
 * surface of the same size, so one view point is one pixel and layout rectangles can be read back
 * directly. Text is judged by colour ranges and pixel counts, flat areas by exact values.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include "Application/Shell/KeyboardDelegate.h"
#include "Application/Shell/KeyboardEditView.h"
#include "Application/Shell/PendingAppEvents.h"
#include "Application/Shell/TouchTracker.h"
#include "Platform/GL/GLProcAddress.h"
#include "Platform/GL/GLSurface.h"
#include "Runtime/Objects/Input/TouchInput.h"

namespace KeyboardEditViewTestsFile
{
class KeyboardEditViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        KeyboardDelegate::Destroy();
        m_View = std::make_shared<TouchView>(TouchView{0, 0, 480, 320});
        SetTouchGameView(m_View);
        InitTouches();
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        // Touches live outside the fixture, so they are reset for the next test.
        ResetTouchPool();
        SetTouchGameView(nullptr);
    }

    // Queues the open and delivers it at once, so the returned delegate is already shown.
    KeyboardDelegate& Open(const char* text, const char* placeholder, bool multiline = false)
    {
        KeyboardParams params;
        params.text = text;
        params.placeholder = placeholder;
        params.multiline = multiline;
        ShellKeyboardOpen(params);
        DeliverPendingKeyboardShow();
        return KeyboardDelegate::Instance();
    }

    std::shared_ptr<TouchView> m_View;
};

// The field, Done and Cancel share the toolbar above the keyboard; the field
// keeps the width the delegate gives it.
TEST_F(KeyboardEditViewTest, TheToolbarHoldsTheFieldThenDoneThenCancel)
{
    const KeyboardEditViewLayout layout = LayoutKeyboardEditView(Open("", "Host"));
    // The view is 48 high and the field 30, so centring puts the field at 272 + (48 - 30) / 2 =
    // 281.
    EXPECT_EQ(layout.view, (KeyboardRect{0, 272, 480, 48}));
    EXPECT_EQ(layout.field, (KeyboardRect{8, 281, 480 - 54 - 100, 30}));
    // The gaps are 8 points wide: the field ends at 8 + 326 = 334, Done starts at 342, and Cancel
    // ends at 472.
    EXPECT_EQ(layout.done.x, 8 + 326 + 8);
    EXPECT_EQ(layout.cancel.x + layout.cancel.width, 480 - 8);
    const struct
    {
        float x, y;
        int part;
    } hits[] = {{100, 290, kEditViewField}, {layout.done.x + 4, 290, kEditViewDone}, {470, 300, kEditViewCancel}, {100, 100, kEditViewNothing}};
    // The point (470, 300) is 2 points inside Cancel's right edge, and (100, 100) is above the
    // toolbar's top at 272.
    for (const auto& hit : hits)
        EXPECT_EQ(HitKeyboardEditView(hit.x, hit.y), hit.part) << hit.x << ", " << hit.y;
    // The hit test looks up the current keyboard itself, so hiding it changes the answer for the
    // same point.
    KeyboardDelegate::Instance().Hide();
    EXPECT_EQ(HitKeyboardEditView(100, 290), kEditViewNothing) << "a hidden view takes no touch";
}

// Touches on the toolbar never reach the game; a tap on Done finishes, one on
// Cancel cancels; the game still gets touches above.
TEST_F(KeyboardEditViewTest, TheToolbarsTouchesWorkItsButtonsAndNeverReachTheGame)
{
    KeyboardDelegate& keyboard = Open("old", "");
    TouchTracker touches(m_View);
    touches.Began(0, 100, 290, 0.0);
    // The count is read after an update, so a touch that had been passed on to the game would show
    // in it.
    UpdateTouches();
    EXPECT_EQ(GetActiveTouchCount(), 0);
    touches.Finished(0, kTouchEnded, 0.1);
    EXPECT_FALSE(keyboard.IsDone()) << "a tap in the field only edits";
    touches.Began(1, 100, 100, 0.2);
    UpdateTouches();
    EXPECT_EQ(GetActiveTouchCount(), 1);
    touches.Finished(1, kTouchEnded, 0.3);
    // One more update lets the ended touch leave before the buttons are tried.
    UpdateTouches();

    // Makes the text "older", so that reading "old" after the tap proves Cancel restored it.
    keyboard.InsertText("er");
    const KeyboardEditViewLayout layout = LayoutKeyboardEditView(keyboard);
    touches.Began(0, layout.cancel.x + 10, 295, 0.4);
    touches.Finished(0, kTouchEnded, 0.5);
    EXPECT_TRUE(keyboard.IsCanceled());
    EXPECT_EQ(keyboard.GetText(), "old");

    Open("new", "");
    // The layout computed earlier still holds, since the new keyboard is single-line too and in
    // the same view.
    touches.Began(0, layout.done.x + 10, 295, 0.6);
    touches.Finished(0, kTouchEnded, 0.7);
    EXPECT_TRUE(keyboard.IsDone());
    EXPECT_FALSE(keyboard.IsCanceled());
    EXPECT_EQ(keyboard.GetText(), "new");
}

// Alpha is dropped, because the checks look at colour alone.
struct Pixel
{
    uint8_t r, g, b;
};

class KeyboardDrawingTest : public KeyboardEditViewTest
{
protected:
    void SetUp() override
    {
        KeyboardEditViewTest::SetUp();
        std::string error;
        m_Surface.reset(CreateHeadlessGLSurface(480, 320, 3, error));
        ASSERT_NE(m_Surface, nullptr) << error;
        ASSERT_TRUE(m_Surface->MakeCurrent());
        // The GL functions are looked up at run time, after the context has been made current.
        m_ReadPixels = reinterpret_cast<decltype(&glReadPixels)>(GetGLProcAddress("glReadPixels"));
        auto bindFramebuffer = reinterpret_cast<decltype(&glBindFramebuffer)>(GetGLProcAddress("glBindFramebuffer"));
        auto clearColor = reinterpret_cast<decltype(&glClearColor)>(GetGLProcAddress("glClearColor"));
        auto clear = reinterpret_cast<decltype(&glClear)>(GetGLProcAddress("glClear"));
        // Read takes its pixels from the bound framebuffer, so the surface's own is bound here.
        // Black stands for the game's frame, which later checks expect intact above the toolbar.
        bindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetDefaultFramebuffer());
        clearColor(0.0f, 0.0f, 0.0f, 1.0f);
        clear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the surface can be
        // null here.
        if (m_Surface != nullptr)
            m_Surface->ReleaseCurrent();
        m_Surface.reset();
        KeyboardEditViewTest::TearDown();
    }

    bool Draw() { return DrawKeyboardEditView(480, 320, m_Surface->GetDefaultFramebuffer()); }

    // The pixels of a rectangle of view points (origin top left).
    std::vector<Pixel> Read(const KeyboardRect& r)
    {
        // GL counts rows from the bottom, so {0, 200, 480, 70} starts at row 320 - 270 = 50. Four
        // bytes a pixel fit GL's default 4-byte row packing, which leaves no padding. Rows come
        // back bottom first, which does not matter for counts and single pixels.
        std::vector<uint8_t> rgba(size_t(r.width) * size_t(r.height) * 4);
        m_ReadPixels(int(r.x), 320 - int(r.y + r.height), int(r.width), int(r.height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<Pixel> pixels;
        for (size_t i = 0; i < rgba.size(); i += 4)
            pixels.push_back({rgba[i], rgba[i + 1], rgba[i + 2]});
        return pixels;
    }
    static long Count(const std::vector<Pixel>& pixels, bool (*what)(const Pixel&))
    {
        long n = 0;
        for (const Pixel& p : pixels)
            n += what(p) ? 1 : 0;
        return n;
    }

    std::unique_ptr<GLSurface> m_Surface;
    decltype(&glReadPixels) m_ReadPixels = nullptr;
};

bool IsBlack(const Pixel& p)
{
    return p.r == 0 && p.g == 0 && p.b == 0;
}
bool IsBlue(const Pixel& p)
{
    return p.b > 200 && p.r < 120;
}
// The upper bound keeps out the toolbar's 240 and the field's 255.
bool IsGrey(const Pixel& p)
{
    return p.r > 120 && p.r < 230 && p.r == p.g;
}
// The black frame counts as dark too, so the areas counted must lie inside the toolbar or the text
// view.
bool IsDark(const Pixel& p)
{
    return p.r < 100 && p.g < 100 && p.b < 100;
}

TEST_F(KeyboardDrawingTest, TheToolbarShowsTheFieldsPlaceholderOrTextAndItsTwoButtons)
{
    EXPECT_FALSE(Draw()) << "no keyboard, nothing drawn";
    KeyboardDelegate& keyboard = Open("", "Host address");
    ASSERT_TRUE(Draw());
    const KeyboardEditViewLayout layout = LayoutKeyboardEditView(keyboard);
    // Above the toolbar the game's frame stays.
    EXPECT_EQ(Count(Read({0, 200, 480, 70}), &IsBlack), 480 * 70);
    // The toolbar's own colour at its left edge, the field white at its end.
    EXPECT_EQ(Read({2, 300, 1, 1})[0].r, 240);
    // x is 8 + 326 - 10 = 324, beyond the short placeholder, so the field's own white is read.
    EXPECT_EQ(Read({layout.field.x + layout.field.width - 10, 296, 1, 1})[0].r, 255);
    // The grey placeholder, no dark text; blue labels on both buttons.
    const KeyboardRect text = {layout.field.x + 4, layout.field.y + 4, 150, 22};
    // More than 20 pixels shows that letters are there without tying the test to the exact shapes
    // of a font.
    EXPECT_GT(Count(Read(text), &IsGrey), 20);
    EXPECT_EQ(Count(Read(text), &IsDark), 0);
    EXPECT_GT(Count(Read(layout.done), &IsBlue), 20);
    EXPECT_GT(Count(Read(layout.cancel), &IsBlue), 20);

    // Typed text is dark; secure entry would show bullets, as dark.
    keyboard.InsertText("10.0.0.2");
    ASSERT_TRUE(Draw());
    EXPECT_GT(Count(Read(text), &IsDark), 20);

    // Hidden input draws nothing.
    KeyboardDelegate::SetHideInput(true);
    EXPECT_FALSE(Draw());
}

TEST_F(KeyboardDrawingTest, TheMultiLineTextViewShowsItsLinesToTheBottomOfTheView)
{
    KeyboardDelegate& keyboard = Open("first\nsecond", "", true);
    ASSERT_TRUE(Draw());
    // Its frame reaches below the view; what shows is white with the lines.
    EXPECT_EQ(keyboard.GetEditViewFrame().y, 320 - 48);
    // Rows 273 to 319, from just under the frame's top at 272 to the last row of the view.
    const std::vector<Pixel> shown = Read({0, 273, 480, 47});
    EXPECT_GT(Count(shown, &IsDark), 40);
    EXPECT_EQ(Read({470, 316, 1, 1})[0].r, 255);
    EXPECT_EQ(Count(Read({0, 200, 480, 70}), &IsBlack), 480 * 70);
}
} // namespace KeyboardEditViewTestsFile
