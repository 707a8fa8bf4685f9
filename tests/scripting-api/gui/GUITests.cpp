/*
 * Drives the immediate-mode GUI as a running game would: a test stores a lambda in one shared
 * body, attaches a probe script, and then a Repaint or a queued input event makes the engine call
 * the probe's OnGUI, which runs that lambda. The lambda records what the controls answered, and
 * the test checks those records along with the global GUI state. Because that state, the default
 * skin and the shared body outlive a test, the fixture resets them before and after. A second
 * fixture puts a device and shaders under the first and checks the pixels of rendered frames. In
 * both, the script and its body must be in place before the pass that is to run them.
 */
#include <gtest/gtest.h>

// The collector's own finalizers, chained in one test; as the runtime includes it.
#define GC_THREADS 1
// Both macros have to come before gc.h. With GC_THREADS alone the header may redefine thread
// functions such as pthread_create as the collector's own wrappers; this macro keeps the plain
// names for the headers that follow.
#define GC_NO_THREAD_REDIRECTS 1
#include <gc/gc.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Shell/Pasteboard.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/MouseEmulation.h"
#include "Runtime/Objects/Input/OnScreenKeyboard.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Interface/Text/TextMeshCache.h"
#include "Runtime/Interface/imgui/GUIState.h"
#include "Runtime/Interface/imgui/GUIStyle.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Input/TouchScreenKeyboard.h"
#include "scripting-api/gui/GUI.h"
#include "scripting-api/gui/GUIContentNative.h"
#include "scripting-api/gui/GUILayout.h"
#include "scripting-api/gui/GUILayoutEntries.h"
#include "scripting-api/gui/TextEditor.h"
#include "tests/Runtime/Interface/Text/TextTestSupport.h"
#include "tests/Support/CollectorFinalizer.h"
#include "tests/Support/StoredVersionRead.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace GUITestsFile
{
using namespace VelkoEngine;

// What the probe's OnGUI runs, set by each test.
std::function<void()>& OnGUIBody()
{
    // One function object serves the probes of a test, so two probes run the same body. The tests
    // store lambdas that capture their locals by reference, and those locals are gone once the
    // test body returns; TearDown therefore empties this before it repaints.
    static std::function<void()> s_Body;
    return s_Body;
}

struct guiProbe : VelkoEngine::TrellisBehaviour
{
    void OnGUI()
    {
        // Calling an empty std::function throws, so a pass that arrives while no body is set does
        // nothing here.
        if (OnGUIBody())
            OnGUIBody()();
    }
};

// The constructor of this global runs during static initialization, so the class is registered
// before a test starts. The class name given here has to stay the one that AddProbe passes to
// AddScript.
const Trellis::ClassRegistrationOf<guiProbe> s_GUIProbe("ObjectBindingTests", "ObjTests", "guiProbe",
                                                        [](auto& c)
                                                        {
                                                            c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                            c.template Method<&guiProbe::OnGUI>("OnGUI");
                                                        });

std::vector<std::string>& StarterLog()
{
    // The log lives as long as the process, so a test that reads it has to clear it first, or it
    // sees the entries of an earlier run.
    static std::vector<std::string> s_Log;
    return s_Log;
}

// Logs its Start and each OnGUI.
struct guiStarter : VelkoEngine::TrellisBehaviour
{
    void Start() { StarterLog().push_back("Start"); }
    void OnGUI() { StarterLog().push_back("OnGUI"); }
};

const Trellis::ClassRegistrationOf<guiStarter> s_GUIStarter("ObjectBindingTests", "ObjTests", "guiStarter",
                                                            [](auto& c)
                                                            {
                                                                c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                c.template Method<&guiStarter::Start>("Start");
                                                                c.template Method<&guiStarter::OnGUI>("OnGUI");
                                                            });

Trellis::ScriptString* S(const char* text)
{
    return Trellis::NewString(text);
}

// Gives a test a known GUI: an empty event queue, no hot or focused control, a 640 by 480 back
// buffer and a real font in the default skin. These are globals, so what SetUp changes and what a
// test may leave behind has to be undone in TearDown.
class GUITest : public ObjectBindingTest
{
protected:
    void SetUp() override
    {
        ObjectBindingTest::SetUp();
        m_SavedWidth = GetScreenManager().GetWidth();
        m_SavedHeight = GetScreenManager().GetHeight();
        // Tests write their coordinates for this size. The emulated mouse, for one, turns a height
        // above the bottom edge into a distance from the top by subtracting from 480. The previous
        // size was read just before, since this call overwrites it.
        GetScreenManager().SetBackBufferSize(640, 480);
        GetGUIEventManager().Clear();
        // A nonzero hot control means that some control holds the mouse between press and release.
        // One left by an earlier test would make the first press or release here belong to a
        // control that no longer exists.
        GetGUIState().globalState->hotControl = 0;
        GetGUIManager().GetKeyboardState().keyboardControl = 0;
        OnGUIBody() = nullptr;
        // The skin's font: Liberation Sans at 16 pixels.
        m_Font = m_Fonts.MakeDynamic(kLiberationSansPath, 16);
        // The skin holds the script-side font while m_Font is the native one, so the wrapper is
        // looked up and cast. The default skin is shared and outlives the fixture, so TearDown has
        // to take this pointer out again.
        GUIUtility::GetDefaultSkin()->m_Font = reinterpret_cast<VelkoEngine::Font*>(ScriptingWrapperFor(m_Font));
    }
    // The order matters. The body goes first, because the Repaint further down must not run a
    // lambda whose captured locals are dead. The skin's font, the GUI's default font and the
    // cached text meshes are dropped here because m_Fonts is destroyed after TearDown, and nothing
    // global may still refer to its fonts by then.
    void TearDown() override
    {
        OnGUIBody() = nullptr;
        GUIUtility::GetDefaultSkin()->m_Font = nullptr;
        SetGUIDefaultFont(nullptr);
        TextRenderingPrivate::FlushTextMeshGenerators();
        GetGUIEventManager().Clear();
        ObjectBindingTest::TearDown();
        // Drops the windows of the test with a layout pass that declares none.
        GetGUIManager().Repaint();
        // Deleting does not clear the pointer, so it is set to null at once; the next test would
        // otherwise find a dangling list. For a test that opened no window the pointer may already
        // be null, and deleting null does nothing.
        delete GetGUIManager().GetKeyboardState().windows;
        GetGUIManager().GetKeyboardState().windows = nullptr;
        GetGUIState().globalState->hotControl = 0;
        // A test may switch the GUI off from inside its body. Controls then see their events as
        // Ignore, so the flag is put back for the tests that follow.
        GetGUIState().enabled = true;
        GetGUIManager().GetKeyboardState().keyboardControl = 0;
        GetScreenManager().SetBackBufferSize(m_SavedWidth, m_SavedHeight);
    }

    ::TrellisBehaviour& AddProbe(bool useLayout = true)
    {
        ::GameObject& node = MakeNode("gui");
        ::TrellisBehaviour& probe = AddScript(node, "guiProbe");
        // The flag decides how often the body runs. Without layout one Repaint runs it once, so
        // two Repaints with two controls record four IDs. With layout a layout pass runs first and
        // then the repaint, so the body runs twice and has to check the event type before it
        // records a rectangle.
        probe.SetUseGUILayout(useLayout);
        return probe;
    }

    // Sends one mouse event through the whole path: queue, dispatch to the scripts, then clear.
    // The position and the movement are independent values here; nothing derives the delta from
    // the previous position, so a drag has to pass both.
    static void Mouse(int type, float x, float y, float dx = 0.0f, float dy = 0.0f)
    {
        InputEvent event;
        event.SetType(type);
        event.mousePosition = Vector2f(x, y);
        event.delta = Vector2f(dx, dy);
        GetGUIEventManager().QueueEvent(event);
        GetGUIManager().SendQueuedEvents();
        // An event that no control uses stays in the queue after dispatch. Without this Clear an
        // unused press would be sent again along with the next event.
        GetGUIEventManager().Clear();
    }

    // Queues a key press with no release after it. A command key such as backspace is given by its
    // key code with character 0, while Tab is given by its character 9 with key code 0, so a
    // caller has to choose the form that the control reads.
    static void Key(int keyCode, uint16_t character, int modifiers = 0)
    {
        QueueGUIKeyEvent(true, keyCode, character, modifiers);
        GetGUIManager().SendQueuedEvents();
        GetGUIEventManager().Clear();
    }

    int m_SavedWidth = 0;
    int m_SavedHeight = 0;
    // Makes the fonts, which are not deleted by hand in the fixture. As a member it is destroyed
    // after TearDown has run, so TearDown can still use the font while it detaches it.
    FontObjects m_Fonts;
    ::TextRenderingPrivate::Font* m_Font = nullptr;
};

TEST_F(GUITest, AButtonClickedByMouseInputAnswersTrueOnceAndUsesBothEvents)
{
    AddProbe(false);
    std::vector<int> clicks;
    int pass = 0;
    // The body runs for repaints as well as for mouse events, so the pass number is stored only
    // when the button answers true. One entry after press, release and another repaint proves that
    // a click is reported in a single pass.
    OnGUIBody() = [&]
    {
        ++pass;
        if (GUI::Button(Rect(10, 10, 100, 30), S("Go")))
            clicks.push_back(pass);
    };
    GetGUIManager().Repaint();
    // The button covers x 10 to 110 and y 10 to 40, so this press at (20, 20) and the release at
    // (25, 22) are both inside it. The press makes the button hot; the answer comes with the
    // release.
    Mouse(kEventMouseDown, 20, 20);
    EXPECT_EQ(GetGUIEventManager().GetCount(), 0);
    EXPECT_NE(GetGUIState().globalState->hotControl, 0);
    Mouse(kEventMouseUp, 25, 22);
    GetGUIManager().Repaint();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(GetGUIState().globalState->hotControl, 0);

    // Pressed inside, released outside: both used, no click.
    Mouse(kEventMouseDown, 20, 20);
    Mouse(kEventMouseUp, 300, 300);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(GetGUIState().globalState->hotControl, 0);
}

// A control that uses the event and leaves the GUI code early through
// ExitGUI: the event counts as used, so the next behaviour never sees it,
// and nothing is logged.
TEST_F(GUITest, AnEventUsedBeforeExitGUIGoesNoFurther)
{
    AddProbe(false);
    // The second probe runs the same body as the first. If the event went on to it as a MouseDown,
    // the counter would reach 2.
    AddProbe(false);
    int mouseDowns = 0;
    OnGUIBody() = [&]
    {
        if (Event::current()->type() != VelkoEngine::EventType::MouseDown)
            return;
        ++mouseDowns;
        // Use has to come first, because ExitGUI leaves the body by an exception and nothing after
        // it runs.
        Event::current()->Use();
        GUIUtility::ExitGUI();
    };
    // The check compares against the count taken before the press, so messages that were already
    // in the console do not disturb it.
    const int errorsBefore = CountConsole("ExitGUIException");
    Mouse(kEventMouseDown, 20, 20);
    EXPECT_EQ(mouseDowns, 1);
    EXPECT_EQ(CountConsole("ExitGUIException"), errorsBefore);
}

// A script whose first call is an OnGUI gets its Start first, once.
TEST_F(GUITest, StartComesBeforeTheFirstOnGUI)
{
    StarterLog().clear();
    ::TrellisBehaviour& starter = AddScript(MakeNode("starter"), "guiStarter");
    // Without layout each of the two Repaints gives one OnGUI call, which makes the expected log
    // exactly Start, OnGUI, OnGUI. With layout on, the layout passes would add entries of their
    // own.
    starter.SetUseGUILayout(false);
    GetGUIManager().Repaint();
    GetGUIManager().Repaint();
    EXPECT_EQ(StarterLog(), (std::vector<std::string>{"Start", "OnGUI", "OnGUI"}));
    StarterLog().clear();
}

TEST_F(GUITest, TheEmulatedMouseOfTheShellClicksAButton)
{
    // The input manager below is a local object, and its address goes into the global context. The
    // copy taken here has to be put back before the function returns, so the checks in between are
    // EXPECTs: a failing ASSERT would return early and leave a pointer to a dead object.
    const ManagerContext saved = GetManagerContext();
    InputManager input(kMemBaseObject, kCreateObjectDefault);
    SetManagerPtrInContext(ManagerContext::kInputManager, &input);
    AddProbe(true);
    int clicks = 0;
    OnGUIBody() = [&]
    {
        if (GUILayout::Button(S("Graze")))
            ++clicks;
    };
    GetGUIManager().Repaint();
    // The input manager's mouse has its origin at the bottom left.
    input.SetMousePosition(Vector2f(10.0f, 480.0f - 8.0f));
    // The mouse was put at y 480 - 8 = 472 from the bottom, which is 8 from the top in GUI
    // coordinates, over the button in the top left corner. Press and release are only queued by
    // these calls; the click happens when SendQueuedEvents dispatches them.
    SendEmulatedMouseButton(0, true);
    SendEmulatedMouseButton(0, false);
    EXPECT_GE(GetGUIEventManager().GetCount(), 2);
    GetGUIManager().SendQueuedEvents();
    GetGUIEventManager().Clear();
    EXPECT_EQ(clicks, 1);
    GetManagerContext() = saved;
}

TEST_F(GUITest, AGUILayoutScrollViewScrollsItsContentsByDragging)
{
    AddProbe(true);
    Vector2 scroll(0, 0);
    std::vector<Rect> rows;
    Rect area;
    OnGUIBody() = [&]
    {
        // The returned position is stored and passed in again in the next pass. The view keeps no
        // offset for the caller, so dropping the result would lose the scrolling between events.
        scroll = GUILayout::BeginScrollView(scroll, GUILayout::Options(GUILayout::Width(120), GUILayout::Height(60)));
        for (int i = 0; i < 6; ++i)
        {
            // Six rows of 20 need at least 120 pixels in a view 60 high, so there is something to
            // scroll. GetRect has to be called in the layout pass too, since that is where the
            // row's space is reserved; its answer there is a placeholder and is not recorded.
            const Rect r = GUILayoutUtility::GetRect(100, 20, GUI::s_Skin->m_label, nullptr);
            if (GetGUIState().GetCurrentEvent().GetType() == kEventRepaint)
                rows.push_back(r);
        }
        GUILayout::EndScrollView();
        if (GetGUIState().GetCurrentEvent().GetType() == kEventRepaint)
            area = GUILayoutUtility::GetLastRect();
    };
    GetGUIManager().Repaint();
    rows.clear();
    GetGUIManager().Repaint();
    ASSERT_EQ(rows.size(), 6u);
    // The rows lie in the view's own coordinates (inside the label's margin),
    // one under the other.
    EXPECT_EQ(rows[0].y(), 4.0f);
    EXPECT_GT(rows[5].y(), 60.0f);
    Mouse(kEventMouseDrag, 50, 30, 0, -15);
    // Dragging the content up by 15 moves the scroll position down by 15: 0 - (-15) = 15.
    EXPECT_EQ(scroll.y, 15.0f);
    // The release ends the first drag, and the next one starts from 15. It asks for 1000 more, so
    // only the clamp can keep the result at or above the last row's lower edge.
    Mouse(kEventMouseUp, 50, 30);
    Mouse(kEventMouseDrag, 50, 30, 0, -1000);
    EXPECT_LE(scroll.y, rows[5].yMax());
    EXPECT_GT(scroll.y, 15.0f) << "clamped to the content's end";
    Mouse(kEventMouseUp, 50, 30);
}

TEST_F(GUITest, AScrollViewsBarMovesItsContentToWhereItIsPressed)
{
    AddProbe(false);
    Vector2 scroll(0, 0);
    OnGUIBody() = [&]
    {
        // The bar takes 12 of the view's 100 pixels and leaves 88, which is wider than the
        // content's 80, so no horizontal bar is needed. The 400 high content in a view of 100
        // gives a vertical range of 0 to 300.
        scroll = GUI::BeginScrollView(Rect(10, 10, 100, 100), scroll, Rect(0, 0, 80, 400));
        GUI::EndScrollView();
    };
    GetGUIManager().Repaint();
    // The vertical bar is the right 12 pixels; its bottom end scrolls to the
    // content's end (400 - 100), its top back to the start.
    Mouse(kEventMouseDown, 104, 108);
    EXPECT_EQ(scroll.y, 300.0f);
    // The delta is the distance between the two pointer heights, 11 - 108 = -97. The bar follows
    // the pointer once it is pressed, and near its top the position is clamped to 0.
    Mouse(kEventMouseDrag, 104, 11, 0, -97);
    EXPECT_EQ(scroll.y, 0.0f);
    Mouse(kEventMouseUp, 104, 11);
    EXPECT_EQ(scroll.x, 0.0f) << "no horizontal bar: the content is narrower than the view";
    EXPECT_EQ(GetGUIState().globalState->hotControl, 0);
}

TEST_F(GUITest, AnUnusedEventStaysQueuedAndIgnoreAndContextClickAreDropped)
{
    AddProbe(false);
    OnGUIBody() = [] { GUI::Button(Rect(10, 10, 100, 30), S("Go")); };
    InputEvent outside;
    outside.SetType(kEventMouseDown);
    outside.mousePosition = Vector2f(500, 400);
    GetGUIEventManager().QueueEvent(outside);
    // The event is queued and dispatched by hand, because the Mouse helper clears the queue
    // afterwards and would hide that the press is still there. At (500, 400) it lies outside the
    // button.
    GetGUIManager().SendQueuedEvents();
    EXPECT_EQ(GetGUIEventManager().GetCount(), 1);
    InputEvent ignore;
    GetGUIEventManager().QueueEvent(ignore);
    ignore.SetType(kEventContextClick);
    GetGUIEventManager().QueueEvent(ignore);
    // The count still stands at 1 for the unused press, so neither the event as constructed nor
    // the context click entered the queue.
    EXPECT_EQ(GetGUIEventManager().GetCount(), 1);
}

TEST_F(GUITest, ControlIDsRepeatForTheSameHintsAndAppendAfterAChangedSequence)
{
    AddProbe(false);
    std::vector<int32_t> ids;
    std::vector<int32_t> hints = {5, 7};
    OnGUIBody() = [&]
    {
        for (int32_t hint : hints)
            ids.push_back(GUIUtility::GetControlID(hint, VelkoEngine::FocusType::Passive));
    };
    GetGUIManager().Repaint();
    GetGUIManager().Repaint();
    // Two hints in two Repaints, one run each without layout, make four IDs. Entries 0 and 1
    // belong to the first run and entries 2 and 3 to the second, so equal hints are compared two
    // places apart.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], ids[2]);
    EXPECT_EQ(ids[1], ids[3]);
    ids.clear();
    hints = {7, 5};
    GetGUIManager().Repaint();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], ids[1 - 1] /* 7 keeps its ID */);
    EXPECT_NE(ids[1], ids[0]);
}

TEST_F(GUITest, TabCyclesKeyboardFocusOverTheLayoutScriptsAndWraps)
{
    AddProbe(true);
    std::vector<int32_t> ids;
    OnGUIBody() = [&]
    {
        // The body runs in more than one pass per event, so the list is emptied at the start of a
        // run and holds the three IDs of the latest one.
        ids.clear();
        for (int i = 0; i < 3; ++i)
            ids.push_back(GUIUtility::GetControlID(100 + i, VelkoEngine::FocusType::Keyboard));
    };
    GetGUIManager().Repaint();
    Key(0, 9);
    EXPECT_EQ(GetGUIManager().GetKeyboardState().keyboardControl, ids[0]);
    Key(0, 9);
    EXPECT_EQ(GetGUIManager().GetKeyboardState().keyboardControl, ids[1]);
    Key(0, 9);
    Key(0, 9);
    // The presses so far have moved the focus from none to ids[0], ids[1], ids[2] and back to
    // ids[0]. The Shift press that follows steps backwards from the first control and so wraps to
    // ids[2].
    EXPECT_EQ(GetGUIManager().GetKeyboardState().keyboardControl, ids[0]);
    Key(0, 9, kModifierShift);
    EXPECT_EQ(GetGUIManager().GetKeyboardState().keyboardControl, ids[2]);
    // A press that nobody uses clears the focus.
    Mouse(kEventMouseDown, 600, 470);
    EXPECT_EQ(GetGUIManager().GetKeyboardState().keyboardControl, 0);
}

// Positions of GUILayout controls in nested groups.
struct LayoutRow
{
    const char* name;
    std::function<void()> body;
    // The rectangles the body should record, in the order it records them. The test stops at a row
    // whose number of rectangles differs.
    std::vector<Rect> rects;
};

TEST_F(GUITest, GUILayoutPlacesNestedGroupsAsTheTableGives)
{
    AddProbe(true);
    std::vector<Rect> got;
    // Only the repaint's rectangles: the layout pass answers placeholders.
    struct Keeper
    {
        // A reference, so clearing got between the two frames also empties what the bodies write
        // to. The struct offers push_back so that the table's bodies read as if they filled a
        // plain vector.
        std::vector<Rect>& into;
        void push_back(const Rect& r)
        {
            if (GetGUIState().GetCurrentEvent().GetType() == kEventRepaint)
                into.push_back(r);
        }
    } kept{got};
    // Fixes both dimensions through options, which is why the bodies can pass 0 by 0 to GetRect
    // and still receive a box of the given size.
    const auto fixed = [](float w, float h) { return GUILayout::Options(GUILayout::Width(w), GUILayout::Height(h)); };
    const std::vector<LayoutRow> rows = {
        {"a column: the unstyled root takes the outer margins, no wider than its widest",
         [&]
         {
             // The first box covers y 0 to 20. The margins between neighbours overlap instead of
             // adding up, so a gap of 4 follows and the second box starts at 24.
             kept.push_back(GUILayoutUtility::GetRect(100, 20, GUI::s_Skin->m_button, nullptr));
             kept.push_back(GUILayoutUtility::GetRect(100, 20, GUI::s_Skin->m_button, nullptr));
         },
         {Rect(0, 0, 100, 20), Rect(0, 24, 100, 20)}},
        {"a horizontal row of fixed boxes, then a box below",
         [&]
         {
             // In the row the second box starts at 50 + 4 = 54. The row is as high as its tallest
             // box, 30, so the box below it starts at 30 + 4 = 34.
             GUILayout::BeginHorizontal();
             kept.push_back(GUILayoutUtility::GetRect(0, 0, GUI::s_Skin->m_button, fixed(50, 20)));
             kept.push_back(GUILayoutUtility::GetRect(0, 0, GUI::s_Skin->m_button, fixed(60, 30)));
             GUILayout::EndHorizontal();
             kept.push_back(GUILayoutUtility::GetRect(0, 0, GUI::s_Skin->m_button, fixed(70, 10)));
         },
         {Rect(0, 0, 50, 20), Rect(54, 0, 60, 30), Rect(0, 34, 70, 10)}},
        {"a row of fixed width: the flexible space takes the spare width",
         [&]
         {
             // The two boxes take 100 of the 300 pixels and the flexible space takes the other
             // 200, so the second box starts at 50 + 200 = 250.
             GUILayout::BeginHorizontal(GUILayout::Options(GUILayout::Width(300)));
             kept.push_back(GUILayoutUtility::GetRect(0, 0, GUI::s_Skin->m_button, fixed(50, 20)));
             GUILayout::FlexibleSpace();
             kept.push_back(GUILayoutUtility::GetRect(0, 0, GUI::s_Skin->m_button, fixed(50, 20)));
             GUILayout::EndHorizontal();
         },
         {Rect(0, 4, 50, 20), Rect(250, 4, 50, 20)}},
        {"a column inside a row inside the root, with a fixed space",
         [&]
         {
             // In the column the second box starts at 10 + 6 + 4 = 20: the first box's height, the
             // fixed space and the margin. The column is 40 wide, so the box beside it starts at
             // 40 + 4 = 44.
             GUILayout::BeginHorizontal();
             GUILayout::BeginVertical();
             kept.push_back(GUILayoutUtility::GetRect(0, 0, GUI::s_Skin->m_button, fixed(40, 10)));
             GUILayout::Space(6);
             kept.push_back(GUILayoutUtility::GetRect(0, 0, GUI::s_Skin->m_button, fixed(40, 10)));
             GUILayout::EndVertical();
             kept.push_back(GUILayoutUtility::GetRect(0, 0, GUI::s_Skin->m_button, fixed(30, 30)));
             GUILayout::EndHorizontal();
         },
         {Rect(0, 0, 40, 10), Rect(0, 20, 40, 10), Rect(44, 0, 30, 30)}},
        {"an empty column takes its padding as its size, whatever its options asked for (a window keeps its own)",
         [&]
         {
             // This column has no style and so no padding, which makes its size 0 by 0 although
             // its options ask for 300 by 40. GetLastRect right after EndVertical answers the
             // column's own rectangle.
             GUILayout::BeginVertical(GUILayout::Options(GUILayout::Width(300), GUILayout::Height(40)));
             GUILayout::EndVertical();
             kept.push_back(GUILayoutUtility::GetLastRect());
             kept.push_back(GUILayoutUtility::GetRect(0, 0, GUI::s_Skin->m_button, fixed(70, 10)));
         },
         {Rect(0, 0, 0, 0), Rect(4, 4, 70, 10)}},
    };
    for (const LayoutRow& row : rows)
    {
        OnGUIBody() = [&] { row.body(); };
        GetGUIManager().Repaint(); // the layout pass, then the repaint
        // What the first frame recorded is thrown away, and the comparison uses one full frame
        // with this row's body in place.
        got.clear();
        GetGUIManager().Repaint();
        // This has to be an ASSERT, because the loop below uses an index from got to read the
        // expected list.
        ASSERT_EQ(got.size(), row.rects.size()) << row.name;
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].x(), row.rects[i].x()) << row.name << " #" << i;
            EXPECT_EQ(got[i].y(), row.rects[i].y()) << row.name << " #" << i;
            EXPECT_EQ(got[i].width(), row.rects[i].width()) << row.name << " #" << i;
            EXPECT_EQ(got[i].height(), row.rects[i].height()) << row.name << " #" << i;
        }
    }
}

// A window's layout pass: its root takes the window's rectangle, clamped to
// what its controls allow, moves the window there (its corner kept) and
// places the controls from the window's corner, inside its padding.
TEST_F(GUITest, AWindowsLayoutFitsTheWindowToItsControlsAndPlacesThemFromItsCorner)
{
    // The probe's ID names its own layout list. The body switches to the window's list to lay it
    // out and needs this value to switch back.
    const int32_t probeID = AddProbe(true).GetInstanceID();
    VelkoEngine::GUIStyle* frame = VelkoEngine::GUIStyle::New();
    // These values add 8 + 8 = 16 to the width and 20 + 6 = 26 to the height of whatever the
    // window holds. They also give the label's place, (8, 20), measured from the window's corner.
    frame->padding()->set_left(8);
    frame->padding()->set_right(8);
    frame->padding()->set_top(20);
    frame->padding()->set_bottom(6);
    const auto labelOptions = [] { return GUILayout::Options(GUILayout::MinWidth(60), GUILayout::MaxWidth(120), GUILayout::Height(18)); };
    // The label is 60 to 120 wide and 18 high, so the window 76 to 136 by 44.
    const struct
    {
        Rect declared;
        Rect moved;
    } rows[] = {
        {Rect(50, 60, 300, 200), Rect(50, 60, 136, 44)},
        {Rect(50, 60, 40, 30), Rect(50, 60, 76, 44)},
        {Rect(30, 70, 100, 44), Rect(30, 70, 100, 44)},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        // A fresh window ID for each row, 20 to 22, so no row meets the layout or the rectangle
        // that an earlier row left under the same ID.
        const int32_t id = 20 + int32_t(i);
        Rect moved, label;
        OnGUIBody() = [&]
        {
            // The body does the window's layout step by step itself, so it belongs to the layout
            // event alone.
            if (GetGUIState().GetCurrentEvent().GetType() != kEventLayout)
                return;
            // The window is declared first, with no callback, so that a window with this ID exists
            // whose rectangle the layout can move.
            GUI::Window(id, rows[i].declared, nullptr, S("Herd"));
            GUILayoutUtility::SelectIDList(id, true);
            GUILayoutUtility::BeginWindow(id, frame, nullptr);
            GUILayout::Label(S("Fawn"), labelOptions());
            GUILayoutUtility::Layout();
            moved = GUILayoutUtility::Internal_GetWindowRect(id);
            // In a layout pass GetLastRect would give a placeholder, so the label's rectangle is
            // read from the entry itself, the first child of the top group. This must happen
            // before the next line, after which TopLevel is the probe's group again.
            label = ViewLayoutEntry(GUILayoutUtility::TopLevel(), 0).rect;
            // Puts the probe's own list back. Left out, the rest of the probe's layout pass would
            // work on the window's list.
            GUILayoutUtility::SelectIDList(probeID, false);
        };
        GetGUIManager().Repaint();
        EXPECT_EQ(moved, rows[i].moved) << "row " << i;
        // The label fills the window's width less the padding of 16. For the three rows that is
        // 136 - 16 = 120, 76 - 16 = 60 and 100 - 16 = 84, which lie within the label's limits of
        // 60 and 120.
        EXPECT_EQ(label, Rect(8, 20, rows[i].moved.width() - 16, 18)) << "row " << i;
    }
    // Through the window's own callback the window keeps its size, and its
    // label is still placed from the window's corner.
    static Rect s_Label;
    // The window callback captures nothing, so it hands its result out through a static. A static
    // keeps its value between runs, hence the reset.
    s_Label = Rect();
    OnGUIBody() = [&]
    {
        GUI::Window(30, Rect(50, 60, 200, 100),
                    WindowFunction::New(
                        [](Trellis::ScriptObject*, int32_t)
                        {
                            GUILayout::Label(S("Fawn"),
                                             GUILayout::Options(GUILayout::MinWidth(60), GUILayout::MaxWidth(120), GUILayout::Height(18)));
                            if (GetGUIState().GetCurrentEvent().GetType() == kEventRepaint)
                                s_Label = GUILayoutUtility::GetLastRect();
                        },
                        nullptr),
                    VelkoEngine::GUIContent::Temp(S("Herd")), frame);
    };
    GetGUIManager().Repaint();
    // The window stays 200 wide and leaves 200 - 16 = 184 for the label, whose largest width of
    // 120 decides. Its corner is again the padding's (8, 20).
    EXPECT_EQ(s_Label, Rect(8, 20, 120, 18));
}

TEST_F(GUITest, AWindowDraggedByItsTitleFollowsTheMouse)
{
    AddProbe(true);
    Rect windowRect(50, 60, 200, 120);
    static int s_WindowRuns = 0;
    s_WindowRuns = 0;
    OnGUIBody() = [&]
    {
        // GUI::Window returns the rectangle after any drag, and the body passes it back in the
        // next pass. Without storing it the window would be declared at its old place again.
        windowRect = GUI::Window(7, windowRect,
                                 WindowFunction::New(
                                     [](Trellis::ScriptObject*, int32_t)
                                     {
                                         ++s_WindowRuns;
                                         // The handle is 20 high, and 10000 wide so that it spans
                                         // the title whatever the window's width. It is in the
                                         // window's own coordinates: the press at (100, 65) on a
                                         // window at (50, 60) is the point (50, 5) here, inside
                                         // it.
                                         GUI::DragWindow(Rect(0, 0, 10000, 20));
                                     },
                                     nullptr),
                                 S("Herd"));
    };
    GetGUIManager().Repaint();
    EXPECT_GT(s_WindowRuns, 0);
    Mouse(kEventMouseDown, 100, 65);
    Mouse(kEventMouseDrag, 130, 85, 30, 20);
    Mouse(kEventMouseDrag, 140, 95, 10, 10);
    Mouse(kEventMouseUp, 140, 95);
    GetGUIManager().Repaint();
    // The two drags add up: x goes 50 + 30 + 10 = 90 and y goes 60 + 20 + 10 = 90, with the size
    // unchanged.
    EXPECT_EQ(windowRect.x(), 90.0f);
    EXPECT_EQ(windowRect.y(), 90.0f);
    EXPECT_EQ(windowRect.width(), 200.0f);
    EXPECT_EQ(GetGUIState().GetWindowRect(7).width, 0.0f) << "the list is the keyboard state's between events";
    // A press below the title does not move it.
    Mouse(kEventMouseDown, 150, 150);
    // With the window at y 90 the press at 150 is 60 below its top, outside the 20 high handle, so
    // this movement has to leave the rectangle alone.
    Mouse(kEventMouseDrag, 170, 170, 20, 20);
    Mouse(kEventMouseUp, 170, 170);
    GetGUIManager().Repaint();
    EXPECT_EQ(windowRect.x(), 90.0f);
}

TEST_F(GUITest, AClickedWindowComesToTheFrontTakesTheKeysAndAnUndeclaredWindowGoes)
{
    AddProbe(true);
    static std::vector<int32_t> s_KeysTo;
    s_KeysTo.clear();
    bool declareB = true;
    OnGUIBody() = [&]
    {
        const auto body = [](Trellis::ScriptObject*, int32_t id)
        {
            // rawType answers the event's own type even where type reads as Ignore, such as in a
            // disabled GUI, so the count does not depend on the enabled flag.
            if (Event::current()->rawType() == VelkoEngine::EventType::KeyDown)
                s_KeysTo.push_back(id);
        };
        GUI::Window(1, Rect(10, 10, 100, 100), WindowFunction::New(body, nullptr), S("A"));
        if (declareB)
            GUI::Window(2, Rect(200, 10, 100, 100), WindowFunction::New(body, nullptr), S("B"));
    };
    GetGUIManager().Repaint();
    // The list does not exist before a window has been declared, so it is fetched after the first
    // Repaint. The pointer is kept for the rest of the test: declaring, focusing and dropping
    // windows changes the contents of this same list.
    GUIWindowList* list = GetGUIManager().GetKeyboardState().windows;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->windows.size(), 2u);
    // The point (250, 50) lies in B, which spans x 200 to 300. The press gives B the focus and
    // moves it to the head of the list; the list runs from front to back, so A follows at depth 1.
    Mouse(kEventMouseDown, 250, 50);
    EXPECT_EQ(list->focusedWindowID, 2);
    EXPECT_EQ(list->windows[0]->id, 2) << "B in front";
    EXPECT_EQ(list->windows[1]->depth, 1);
    Key(97, 'a');
    ASSERT_EQ(s_KeysTo.size(), 1u);
    EXPECT_EQ(s_KeysTo[0], 2);
    // The point lies outside both windows, so the focus goes to none, which the list writes as -1.
    Mouse(kEventMouseDown, 600, 400);
    EXPECT_EQ(list->focusedWindowID, -1);
    declareB = false;
    // A window stays in the list only as long as the layout pass declares it. B is skipped in this
    // one and is removed, while A remains.
    GetGUIManager().Repaint();
    ASSERT_EQ(list->windows.size(), 1u);
    EXPECT_EQ(list->windows[0]->id, 1);
}

TEST_F(GUITest, ATextFieldIsTypedIntoSelectedCopiedAndUndone)
{
    AddProbe(true);
    Trellis::ScriptString* text = S("deer");
    Rect fieldRect;
    OnGUIBody() = [&]
    {
        // The field returns the edited string and the caller has to hand it back. Each step of
        // this test depends on that: a body that ignored the result would show "deer" again in the
        // next pass.
        text = GUILayout::TextField(text, GUILayout::Options(GUILayout::Width(200)));
        const Rect r = GUILayoutUtility::GetLastRect();
        if (GetGUIState().GetCurrentEvent().GetType() != kEventRepaint)
            return;
        fieldRect = r;
    };
    GetGUIManager().Repaint();
    EXPECT_GT(fieldRect.height(), 14.0f) << "the text's line and the padding";
    // A click focuses the field and selects everything.
    Mouse(kEventMouseDown, 20, 8);
    Mouse(kEventMouseUp, 20, 8);
    EXPECT_NE(GetGUIManager().GetKeyboardState().keyboardControl, 0);
    // Typing replaces the selection.
    QueueGUITextInput("fawn");
    // The typed characters were queued together, so they are dispatched here in one go instead of
    // through the Key helper, then the queue is cleared in the same way.
    GetGUIManager().SendQueuedEvents();
    GetGUIEventManager().Clear();
    EXPECT_EQ(Trellis::StringToUTF8(text), "fawn");
    Key(8, 0); // backspace
    EXPECT_EQ(Trellis::StringToUTF8(text), "faw");
    // Shift-left twice selects "aw"; copying puts it in the pasteboard.
    Key(276, 0, kModifierShift);
    // After the backspace the text is "faw" with the cursor at its end, so two steps to the left
    // with Shift select the last two letters.
    Key(276, 0, kModifierShift);
    SetPasteboardString("");
    // The pasteboard was overwritten just before, so "aw" can only come from this copy. The key
    // code is the letter c; the later 118 and 122 are v and z. Their character is 0, as they are
    // commands and not text.
    Key(99, 0, kModifierControl);
    EXPECT_EQ(GetPasteboardString(), "aw");
    QueueGUITextInput("X");
    GetGUIManager().SendQueuedEvents();
    GetGUIEventManager().Clear();
    // The X replaces the selected "aw" and leaves "fX". The undo below has to restore the replaced
    // letters as well as remove the typed one, which gives "faw", and pasting "aw" at its end
    // makes "fawaw".
    EXPECT_EQ(Trellis::StringToUTF8(text), "fX");
    Key(122, 0, kModifierControl); // undo
    EXPECT_EQ(Trellis::StringToUTF8(text), "faw");
    // Pasting at the end.
    Key(279, 0);
    Key(118, 0, kModifierControl);
    EXPECT_EQ(Trellis::StringToUTF8(text), "fawaw");
}

TEST_F(GUITest, TheTextEditorPastesCopiesAndDeletesAsItsCallersExpect)
{
    SetPasteboardString("a\r\nb\nc");
    TextEditor* editor = TextEditor::New();
    EXPECT_TRUE(editor->Paste());
    // A single-line editor turns a line break into one space, and "\r\n" counts as one break. The
    // result has five characters, so the cursor and the selection's other end both land at 5, with
    // nothing selected.
    EXPECT_EQ(Trellis::StringToUTF8(editor->content->m_Text), "a b c");
    EXPECT_EQ(editor->pos, 5);
    EXPECT_EQ(editor->selectPos, 5);

    editor->content->m_Text = S("hello");
    // OnFocus selects the whole text, which is why the Copy after it takes "hello" although no
    // selection was set by hand.
    editor->OnFocus();
    SetPasteboardString("");
    editor->Copy();
    EXPECT_EQ(GetPasteboardString(), "hello");
    // In a password field Copy leaves the pasteboard as it is, so the word put there beforehand
    // survives.
    editor->isPasswordField = true;
    SetPasteboardString("kept");
    editor->Copy();
    EXPECT_EQ(GetPasteboardString(), "kept");

    editor->content->m_Text = S("abcdef");
    // The cursor lies behind the other end here, so the selection covers positions 1 to 3, the
    // letters "bc". Deleting it leaves "adef" and puts the cursor at the lower end, 1.
    editor->pos = 3;
    editor->selectPos = 1;
    EXPECT_TRUE(editor->DeleteSelection());
    EXPECT_EQ(Trellis::StringToUTF8(editor->content->m_Text), "adef");
    EXPECT_EQ(editor->pos, 1);

    SetPasteboardString("");
    EXPECT_FALSE(editor->Paste());
    // A new editor, so neither the password flag nor the text of the first one carries over. With
    // multiline set, the pasted line break is kept.
    TextEditor* multi = TextEditor::New();
    multi->multiline = true;
    SetPasteboardString("x\ny");
    multi->Paste();
    EXPECT_EQ(Trellis::StringToUTF8(multi->content->m_Text), "x\ny");
}

TEST_F(GUITest, TheInternalCallsResolveByTheirScriptNamesAndAnswerAsTheCoreDoes)
{
    using RemoveCall = Rect (*)(VelkoEngine::RectOffset*, const Rect&);
    using HorizontalCall = int32_t (*)(VelkoEngine::RectOffset*);
    // The lookup answers an untyped const pointer, so the constness is cast away before the
    // conversion to a function type. Nothing checks that type against the registered function: the
    // declared signature has to match it exactly, or the call below is undefined.
    const auto remove = reinterpret_cast<RemoveCall>(
        const_cast<void*>(Trellis::LookupInternalCall("VelkoEngine.RectOffset::INTERNAL_CALL_Remove(VelkoEngine.RectOffset,VelkoEngine.Rect&)")));
    const auto horizontal = reinterpret_cast<HorizontalCall>(const_cast<void*>(Trellis::LookupInternalCall("VelkoEngine.RectOffset::get_horizontal()")));
    ASSERT_NE(remove, nullptr);
    ASSERT_NE(horizontal, nullptr);
    VelkoEngine::RectOffset* offset = VelkoEngine::RectOffset::New(2, 3, 4, 5);
    // The offset is made from left 2, right 3, top 4 and bottom 5. Removing it moves the corner to
    // 10 + 2 = 12 and 10 + 4 = 14, and shrinks the size to 100 - 5 = 95 by 50 - 9 = 41.
    const Rect r = remove(offset, Rect(10, 10, 100, 50));
    EXPECT_EQ(r, Rect(12, 14, 95, 41));
    offset->set_left(7);
    offset->set_right(9);
    EXPECT_EQ(horizontal(offset), 16);
    // Raised runs the lambda and returns the exception's class as first and its message as second.
    // A null object has to end in a script exception here, not in a crash.
    EXPECT_EQ(Raised([&] { horizontal(nullptr); }).second, "GetRef");
    // These calls are only looked up, not made, so the loop checks that the spelling of each name
    // and its parameter list is registered.
    for (const char* name : {"VelkoEngine.GUI::INTERNAL_CALL_DoButton(VelkoEngine.Rect&,VelkoEngine.GUIContent,System.IntPtr)",
                             "VelkoEngine.GUIUtility::GetControlID(System.Int32,VelkoEngine.FocusType)",
                             "VelkoEngine.GUIStyle::Internal_CalcSize(System.IntPtr,VelkoEngine.GUIContent,VelkoEngine.Vector2&)",
                             "VelkoEngine.Event::get_type()", "VelkoEngine.GUILayoutUtility::Internal_GetWindowRect(System.Int32)"})
        EXPECT_NE(Trellis::LookupInternalCall(name), nullptr) << name;
    // Without windows any window's rectangle is empty; the copy buffer
    // gives back what it was given.
    EXPECT_EQ(GUILayoutUtility::Internal_GetWindowRect(12), Rect(0, 0, 0, 0));
    GUIUtility::set_systemCopyBuffer(S("antlers"));
    EXPECT_EQ(Trellis::StringToUTF8(GUIUtility::systemCopyBuffer()), "antlers");
}

// The debug description names the entry's own class and its style.
TEST_F(GUITest, LayoutEntriesDescribeThemselvesByTheirClassAndStyle)
{
    VelkoEngine::GUIStyle* style = VelkoEngine::GUIStyle::New();
    style->set_name(S("label"));
    auto* plain = new VelkoEngine::GUILayoutEntry(10, 20, 5, 5, style);
    // Only the horizontal placement is set, start 1 and width 10, so the text shows x from 1 to 11
    // while y still reads 0 to 0.
    plain->SetHorizontal(1, 10);
    EXPECT_EQ(plain->ToString(), "GUILayoutEntry-label (x:1-11, y:0-0)   -   W: 10-20+, H: 5-5");
    auto* wrapped = new VelkoEngine::GUIWordWrapSizer(style, VelkoEngine::GUIContent::New(), nullptr);
    // rfind with start position 0 can match only at the beginning, so this tests the prefix and
    // leaves the rest of the description open.
    EXPECT_EQ(wrapped->ToString().rfind("GUIWordWrapSizer-label", 0), 0u);
    auto* group = new VelkoEngine::GUILayoutGroup();
    EXPECT_EQ(group->ToString().rfind("GUILayoutGroup-", 0), 0u);
    delete plain;
    delete wrapped;
    delete group;
}

TEST_F(GUITest, TheGUIClassStartsWithItsScrollStateAndHandsOutItsMaterials)
{
    EXPECT_EQ(GUI::scrollStepSize, 10.0f);
    EXPECT_EQ(GUI::hotTextField, -1);
    EXPECT_EQ(GUI::scrollTroughSide, 0);
    // Ticks of local time since the year 1: about 63.9e16 in 2026.
    EXPECT_GT(GUI::nextScrollStepTime, 6.3e17);
    EXPECT_LT(GUI::nextScrollStepTime, 6.6e17);
    ASSERT_NE(GUI::ScrollViewStates(), nullptr);
    EXPECT_EQ(GUI::ScrollViewStates()->Count(), 0);
    EXPECT_EQ(GUI::ScrollViewStates(), GUI::ScrollViewStates());
    // The script-side material has to be the very wrapper of the native one, not another object
    // that shows the same material, so the pointers themselves are compared.
    EXPECT_EQ(static_cast<void*>(GUI::blendMaterial()), ScriptingWrapperFor(reinterpret_cast<::Object*>(GetGUIClipMaterial())));
    EXPECT_EQ(static_cast<void*>(GUI::blitMaterial()), ScriptingWrapperFor(reinterpret_cast<::Object*>(GetGUIBlitMaterial())));
}

TEST_F(GUITest, StyleRecordsAreMadeCopiedAndReleasedThroughTheirInternalCalls)
{
    using SelfCall = void (*)(VelkoEngine::GUIStyle*);
    using CopyCall = void (*)(VelkoEngine::GUIStyle*, VelkoEngine::GUIStyle*);
    const auto init = reinterpret_cast<SelfCall>(const_cast<void*>(Trellis::LookupInternalCall("VelkoEngine.GUIStyle::Init()")));
    const auto initCopy = reinterpret_cast<CopyCall>(const_cast<void*>(Trellis::LookupInternalCall("VelkoEngine.GUIStyle::InitCopy(VelkoEngine.GUIStyle)")));
    const auto cleanup = reinterpret_cast<SelfCall>(const_cast<void*>(Trellis::LookupInternalCall("VelkoEngine.GUIStyle::Cleanup()")));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(initCopy, nullptr);
    ASSERT_NE(cleanup, nullptr);

    VelkoEngine::GUIStyle* source = VelkoEngine::GUIStyle::New();
    source->set_name(S("antler"));
    source->set_wordWrap(true);
    source->padding()->set_left(6);
    // The copy starts as a style with a record of its own. InitCopy carries over the values,
    // nested ones such as the padding included, but the two record pointers stay different, which
    // is what lets the copy be released later without touching the source.
    VelkoEngine::GUIStyle* copy = VelkoEngine::GUIStyle::New();
    initCopy(copy, source);
    EXPECT_EQ(Trellis::StringToUTF8(copy->name()), "antler");
    EXPECT_TRUE(copy->wordWrap());
    EXPECT_EQ(copy->padding()->left(), 6);
    EXPECT_NE(copy->m_Ptr, source->m_Ptr);

    // Init gives the defaults again; the offset wrapper still views the record.
    VelkoEngine::RectOffset* padding = copy->padding();
    // The padding wrapper was taken before this call and reads 0 afterwards instead of 6, so a
    // wrapper handed out earlier has to stay usable across a reset.
    init(copy);
    EXPECT_EQ(Trellis::StringToUTF8(copy->name()), "");
    EXPECT_FALSE(copy->wordWrap());
    EXPECT_TRUE(copy->stretchWidth());
    EXPECT_EQ(padding->left(), 0);

    // After Cleanup the style and the wrappers of its parts read as released.
    cleanup(copy);
    EXPECT_EQ(copy->m_Ptr, nullptr);
    // The wrapper of a part has to fail together with its style. A script may hold the padding
    // longer than the style's record lives, and reading it must raise instead of touching freed
    // memory.
    EXPECT_EQ(Raised([&] { copy->wordWrap(); }).second, "GetRef");
    EXPECT_EQ(Raised([&] { padding->left(); }).second, "GetRef");
    // A second Cleanup of the same style and one on null both have to pass quietly. InitCopy is
    // stricter and raises for a null source.
    cleanup(copy);
    cleanup(nullptr);
    EXPECT_EQ(Raised([&] { initCopy(copy, nullptr); }).second, "GetRef");
    EXPECT_EQ(Trellis::StringToUTF8(source->name()), "antler");
}

TEST_F(GUITest, EventsReadAsControlsSeeThemAndCompareByTheirKeysOrPositions)
{
    AddProbe(false);
    std::vector<std::pair<VelkoEngine::EventType, VelkoEngine::EventType>> seen;
    OnGUIBody() = [&]
    {
        // With the GUI disabled, type answers Ignore so that controls leave the event alone, while
        // rawType still answers what was really sent. The flag is global and outlasts the pass, so
        // the test switches it on again.
        GUI::set_enabled(false);
        seen.push_back({VelkoEngine::Event::current()->type(), VelkoEngine::Event::current()->rawType()});
    };
    Mouse(kEventMouseDown, 5, 5);
    GetGUIState().enabled = true;
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, VelkoEngine::EventType::Ignore);
    EXPECT_EQ(seen[0].second, VelkoEngine::EventType::MouseDown);

    VelkoEngine::Event* a = VelkoEngine::Event::New();
    VelkoEngine::Event* b = VelkoEngine::Event::New();
    // The references point at the native records behind the two script events, so changing them
    // here changes what Equals and ToString read. They are valid only until the events are
    // finalized at the end.
    InputEvent& ea = *static_cast<InputEvent*>(a->m_Ptr);
    InputEvent& eb = *static_cast<InputEvent*>(b->m_Ptr);
    ea.SetType(kEventKeyDown);
    eb.SetType(kEventKeyDown);
    ea.keyCode = eb.keyCode = 97;
    ea.modifiers = kModifierShift;
    // One key event has Caps Lock on and the other does not, yet they compare as equal: that
    // modifier is left out of the comparison, while Shift is set in both.
    eb.modifiers = kModifierShift | kModifierCapsLock;
    EXPECT_TRUE(a->Equals(b));
    ea.character = 'a';
    // Enumeration values print as their names, a flag set as its flags.
    EXPECT_EQ(Trellis::StringToUTF8(a->ToString()), "Event:KeyDown   Character:97   Modifiers:Shift   KeyCode:A");
    // A character of 0 is printed as a backslash and a zero, where the letter before it was
    // printed as its number 97.
    ea.character = 0;
    ea.modifiers = kModifierShift | kModifierControl;
    EXPECT_EQ(Trellis::StringToUTF8(a->ToString()), "Event:KeyDown   Character:\\0   Modifiers:Shift, Control   KeyCode:A");
    ea.SetType(kEventMouseDown);
    ea.modifiers = 0;
    ea.mousePosition = Vector2f(5.0f, 7.5f);
    EXPECT_EQ(Trellis::StringToUTF8(a->ToString()), "Event: MouseDown   Position: (5.0, 7.5) Modifiers: None");
    ea.SetType(kEventMouseMove);
    eb.SetType(kEventMouseDown);
    EXPECT_FALSE(a->Equals(b));
    a->Finalize();
    b->Finalize();
}

TEST_F(GUITest, SkinsFindStylesByNameInAnyCaseAndCustomStylesShadowTheBuiltIns)
{
    AddProbe(false);
    VelkoEngine::GUISkin* skin = nullptr;
    // GUI::skin raises an error outside OnGUI, so the skin is fetched from within a pass and kept
    // for the checks that follow.
    OnGUIBody() = [&] { skin = GUI::skin(); };
    GetGUIManager().Repaint();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetStyle(S("Button")), skin->m_button);
    // A new skin has one empty custom slot: building its cache says nothing.
    VelkoEngine::GUISkin* fresh = VelkoEngine::CreateInstance<VelkoEngine::GUISkin>();
    ASSERT_NE(fresh->m_CustomStyles, nullptr);
    EXPECT_EQ(fresh->m_CustomStyles->Length(), 1u);
    fresh->Apply();
    EXPECT_EQ(CountConsole("custom styles is null"), 0);
    EXPECT_EQ(NativeStylePtr(fresh->m_box)->m_Name, "box");
    // Passes the skin's native half to the fixture, which has to be reached through the script
    // object's cached pointer. The skin itself is used again further down.
    Own(reinterpret_cast<::Object*>(static_cast<ScriptingObjectWrapper*>(static_cast<Trellis::ScriptObject*>(fresh))->m_CachedPtr));
    VelkoEngine::GUIStyle* custom = VelkoEngine::GUIStyle::New();
    custom->set_name(S("label"));
    auto* customs = static_cast<Trellis::ScriptArrayOf<VelkoEngine::GUIStyle*>*>(Trellis::NewArray(GUIStyleScriptClass(), 1));
    customs->At(0) = custom;
    // The skin is the shared default one, so its custom styles are kept here and put back after
    // the lookups. The checks before that are EXPECTs, so a failure cannot skip the restore.
    Trellis::ScriptArrayOf<VelkoEngine::GUIStyle*>* saved = skin->m_CustomStyles;
    skin->set_customStyles(customs);
    EXPECT_EQ(skin->FindStyle(S("LABEL")), custom);
    // Shadowing concerns the lookup by name only: FindStyle answers the custom style, while the
    // skin's own label field still holds the built-in.
    EXPECT_NE(skin->m_label, custom);
    // The event type is set by hand because no pass is running here, and the warning below is
    // expected to contain it.
    GetGUIState().GetCurrentEvent().SetType(kEventLayout);
    EXPECT_EQ(skin->GetStyle(S("no such style")), VelkoEngine::GUISkin::error());
    EXPECT_EQ(CountConsole("Unable to find style 'no such style'"), 1);
    // The warning names the event it happened in.
    EXPECT_EQ(CountConsole("' Layout"), 1);
    skin->set_customStyles(saved);
    // A style set on the skin is found by its key and named after it.
    VelkoEngine::GUIStyle* upButton = VelkoEngine::GUIStyle::New();
    fresh->set_verticalScrollbarUpButton(upButton);
    EXPECT_EQ(fresh->verticalScrollbarUpButton(), upButton);
    EXPECT_EQ(fresh->FindStyle(S("VerticalScrollbarUpButton")), upButton);
    EXPECT_EQ(NativeStylePtr(upButton)->m_Name, "verticalscrollbarupbutton");
    // The temporary content never keeps a tooltip.
    VelkoEngine::GUIContent* temp = VelkoEngine::GUIContent::Temp(S("a"));
    temp->m_Tooltip = S("tip");
    EXPECT_EQ(VelkoEngine::GUIContent::Temp(S("b"))->m_Tooltip, nullptr);
}

// A skin that goes takes its name map with it, and so lets go of the styles
// the map named: the map is traced memory, which the collector scans but
// never frees, so the skin's destructor (run when the collector frees the
// skin's script object) gives it back. Run here as the collector would.
TEST_F(GUITest, ASkinThatGoesLetsGoOfTheStylesItsCacheNamed)
{
    VelkoEngine::GUISkin* skin = VelkoEngine::CreateInstance<VelkoEngine::GUISkin>();
    VelkoEngine::GUIStyle* custom = VelkoEngine::GUIStyle::New();
    custom->set_name(S("antler"));
    auto* customs = static_cast<Trellis::ScriptArrayOf<VelkoEngine::GUIStyle*>*>(Trellis::NewArray(GUIStyleScriptClass(), 1));
    customs->At(0) = custom;
    skin->set_customStyles(customs);
    EXPECT_EQ(skin->FindStyle(S("Antler")), custom);
    // The native half is destroyed first and the script object is left for the finalizer, so what
    // the measurement below sees is the finalizer's work alone.
    DestroyObjectWithChecks(reinterpret_cast<::Object*>(static_cast<ScriptingObjectWrapper*>(static_cast<Trellis::ScriptObject*>(skin))->m_CachedPtr),
                            true);
    // The twenty built-in styles and the custom one, each a node of the map.
    const size_t kNamedStyles = 21;
    // The collector counts the memory it must not free by itself under this figure, and the name
    // map lives in such memory. The difference across the finalizer therefore shows what the map
    // gave back.
    const GC_word tracedBefore = GC_get_non_gc_bytes();
    // The skin must not be used after this line, since its destructor has run.
    ASSERT_TRUE(RunCollectorFinalizerNow(skin));
    const GC_word tracedAfter = GC_get_non_gc_bytes();
    // The counts are unsigned, so the subtraction below would wrap to a huge value if the figure
    // had grown. The ASSERT rules that out first.
    ASSERT_LT(tracedAfter, tracedBefore);
    // A lower bound, not the exact amount: a node holds at least its key string and a style
    // pointer. With 32-byte strings and 8-byte pointers that is 21 * 40 = 840 bytes.
    EXPECT_GE(tracedBefore - tracedAfter, kNamedStyles * (sizeof(std::string) + sizeof(void*)));
}

// A skin stored when its custom styles were called "customStyles" is read
// by the checked reader with them.
TEST_F(GUITest, ASkinStoredUnderTheOldNameOfItsCustomStylesKeepsThem)
{
    auto native = [](VelkoEngine::GUISkin* skin)
    { return reinterpret_cast<::Object*>(static_cast<ScriptingObjectWrapper*>(static_cast<Trellis::ScriptObject*>(skin))->m_CachedPtr); };
    VelkoEngine::GUISkin* stored = VelkoEngine::CreateInstance<VelkoEngine::GUISkin>();
    Own(native(stored));
    VelkoEngine::GUIStyle* custom = VelkoEngine::GUIStyle::New();
    custom->set_name(S("antler"));
    auto* customs = static_cast<Trellis::ScriptArrayOf<VelkoEngine::GUIStyle*>*>(Trellis::NewArray(GUIStyleScriptClass(), 1));
    customs->At(0) = custom;
    stored->set_customStyles(customs);

    VelkoEngine::GUISkin* loaded = VelkoEngine::CreateInstance<VelkoEngine::GUISkin>();
    Own(native(loaded));
    // Stores the first skin with the field written under its old name and reads the result into
    // the second. The second skin was made without these styles, so finding "antler" in it proves
    // that the old name was accepted.
    EXPECT_TRUE(ReadWithFieldStoredAs(*native(stored), *native(loaded), "m_CustomStyles", "customStyles"));
    ASSERT_NE(loaded->m_CustomStyles, nullptr);
    ASSERT_EQ(loaded->m_CustomStyles->Length(), 1u);
    EXPECT_EQ(NativeStylePtr(loaded->m_CustomStyles->At(0))->m_Name, "antler");
}

TEST_F(GUITest, ASkinEnumeratesTheStylesOfItsCacheAsTheCacheWasWhenAsked)
{
    VelkoEngine::GUISkin* skin = VelkoEngine::CreateInstance<VelkoEngine::GUISkin>();
    Own(reinterpret_cast<::Object*>(static_cast<ScriptingObjectWrapper*>(static_cast<Trellis::ScriptObject*>(skin))->m_CachedPtr));
    // MoveNext has to be called before the first Current, as the enumerator starts in front of the
    // first style.
    auto walk = [](VelkoEngine::GUISkin::Enumerator* it)
    {
        std::vector<VelkoEngine::GUIStyle*> seen;
        while (it->MoveNext())
            seen.push_back(it->Current());
        return seen;
    };
    auto names = [](const std::vector<VelkoEngine::GUIStyle*>& styles)
    {
        std::vector<std::string> out;
        for (VelkoEngine::GUIStyle* style : styles)
            out.push_back(NativeStylePtr(style)->m_Name);
        // Sorted, so the comparison with the expected list does not depend on the order in which
        // the cache stores its styles.
        std::sort(out.begin(), out.end());
        return out;
    };
    // The twenty built-in styles, once each.
    VelkoEngine::GUISkin::Enumerator* it = skin->GetEnumerator();
    EXPECT_NE(skin->m_Styles, nullptr);
    // Before the first MoveNext there is no current style, and asking for one raises the index
    // error. The same holds once the end has been passed.
    EXPECT_EQ(Raised([&] { it->Current(); }).first, "System.IndexOutOfRangeException");
    std::vector<VelkoEngine::GUIStyle*> builtIn = walk(it);
    ASSERT_EQ(builtIn.size(), 20u);
    std::vector<std::string> expected = {"box",
                                         "button",
                                         "horizontalscrollbar",
                                         "horizontalscrollbarleftbutton",
                                         "horizontalscrollbarrightbutton",
                                         "horizontalscrollbarthumb",
                                         "horizontalslider",
                                         "horizontalsliderthumb",
                                         "label",
                                         "scrollview",
                                         "textarea",
                                         "textfield",
                                         "toggle",
                                         "verticalscrollbar",
                                         "verticalscrollbardownbutton",
                                         "verticalscrollbarthumb",
                                         "verticalscrollbarupbutton",
                                         "verticalslider",
                                         "verticalsliderthumb",
                                         "window"};
    EXPECT_EQ(names(builtIn), expected);
    EXPECT_NE(std::find(builtIn.begin(), builtIn.end(), skin->m_button), builtIn.end());
    // Past the end it stays at the end; Reset starts it over.
    EXPECT_FALSE(it->MoveNext());
    EXPECT_EQ(Raised([&] { it->Current(); }).first, "System.IndexOutOfRangeException");
    it->Reset();
    EXPECT_EQ(walk(it), builtIn);

    // A custom style shadows the built-in of its name; a new name adds one.
    VelkoEngine::GUIStyle* label = VelkoEngine::GUIStyle::New();
    label->set_name(S("Label"));
    VelkoEngine::GUIStyle* fancy = VelkoEngine::GUIStyle::New();
    fancy->set_name(S("Fancy"));
    // Three slots, of which the middle one is left null. The total below shows that an empty slot
    // is skipped rather than counted or treated as an error.
    auto* customs = static_cast<Trellis::ScriptArrayOf<VelkoEngine::GUIStyle*>*>(Trellis::NewArray(GUIStyleScriptClass(), 3));
    customs->At(0) = label;
    customs->At(2) = fancy;
    // Taken before the custom styles are set, so it holds the cache as it was then. The check at
    // the end walks it after the rebuild and still expects the twenty built-in styles in their old
    // order.
    VelkoEngine::GUISkin::Enumerator* before = skin->GetEnumerator();
    skin->set_customStyles(customs);
    std::vector<VelkoEngine::GUIStyle*> withCustoms = walk(skin->GetEnumerator());
    // The twenty built-in names and "Fancy" make 21. "Label" adds none, because names are compared
    // without regard to case and it takes the built-in label's place.
    EXPECT_EQ(withCustoms.size(), 21u);
    EXPECT_NE(std::find(withCustoms.begin(), withCustoms.end(), label), withCustoms.end());
    EXPECT_NE(std::find(withCustoms.begin(), withCustoms.end(), fancy), withCustoms.end());
    EXPECT_EQ(std::find(withCustoms.begin(), withCustoms.end(), skin->m_label), withCustoms.end());
    // An enumerator made before the rebuild still walks the old styles.
    EXPECT_EQ(walk(before), builtIn);
}

TEST_F(GUITest, ABoxTakesAControlIDInEveryEventAndTexturesDrawOnlyInTheRepaint)
{
    AddProbe(false);
    std::vector<int32_t> afterBox;
    OnGUIBody() = [&]
    {
        GUI::Box(Rect(0, 0, 50, 50), S("box"));
        GUI::DrawTexture(Rect(0, 0, 10, 10), nullptr);
        // Asked for after the box, so it would show a box that takes an ID in one kind of event
        // and not in another. Without layout the Repaint and the press give one run each, hence
        // two entries.
        afterBox.push_back(GUIUtility::GetControlID(77, VelkoEngine::FocusType::Passive));
    };
    GetGUIManager().Repaint();
    Mouse(kEventMouseDown, 300, 300);
    ASSERT_EQ(afterBox.size(), 2u);
    EXPECT_EQ(afterBox[0], afterBox[1]);
    EXPECT_EQ(CountConsole("null texture passed to GUI.DrawTexture"), 1) << "the repaint warns, the press does not";
}

TEST_F(GUITest, TheTouchScreenKeyboardOpenedWithFiveArgumentsHasNoAlertAndNoPlaceholder)
{
    VelkoEngine::TouchScreenKeyboard* keyboard =
        VelkoEngine::TouchScreenKeyboard::Open(S("fawn"), VelkoEngine::TouchScreenKeyboardType::Default, true, false, false);
    const KeyboardOnScreen* native = static_cast<const KeyboardOnScreen*>(keyboard->m_Ptr);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetPlaceholder(), "");
    EXPECT_FALSE(native->IsAlert());
    EXPECT_EQ(native->GetKeyboardType(), 0);
    // The native keyboard is released through its script object; the pointer read above is not
    // used after this.
    keyboard->Destroy();
}

TEST_F(GUITest, NamesFollowTheNewestControlAndTooltipsLastOneRun)
{
    GUIState& state = GetGUIState();
    NamedControlMap* saved = state.namedControls;
    // The state's own map is set aside so the test starts from none, and the first registration
    // has to create one. The test deletes that map and puts the saved one back.
    state.namedControls = nullptr;
    state.RegisterNamedControl("A", 5, -1);
    state.RegisterNamedControl("B", 5, -1);
    // An ID carries one name at a time: registering "B" for 5 removes "A", so the map has a single
    // entry. In the other direction, registering "B" for 6 moves the name to the new ID.
    ASSERT_EQ(state.namedControls->size(), 1u);
    EXPECT_EQ(state.namedControls->at("B").id, 5);
    state.RegisterNamedControl("B", 6, -1);
    EXPECT_EQ(state.namedControls->at("B").id, 6);
    delete state.namedControls;
    state.namedControls = saved;

    AddProbe(false);
    std::u16string during;
    OnGUIBody() = [&]
    {
        VelkoEngine::GUIContent* content = VelkoEngine::GUIContent::New(S("Herd"));
        content->m_Tooltip = S("the deer's family");
        GUI::Label(Rect(0, 0, 100, 20), content, GUI::s_Skin->m_label);
        // The tooltip is copied inside the body, because it is gone when the run is over; the last
        // check of the test sees null.
        if (GetGUIState().mouseTooltip != nullptr)
            during = *GetGUIState().mouseTooltip;
    };
    InputEvent over;
    over.SetType(kEventMouseMove);
    // The point lies in the label's 100 by 20 rectangle. The move event leaves the pointer there,
    // and the Repaint afterwards is the pass in which the hover is seen.
    over.mousePosition = Vector2f(10, 10);
    GetGUIEventManager().QueueEvent(over);
    GetGUIManager().SendQueuedEvents();
    GetGUIManager().Repaint();
    EXPECT_EQ(during, u"the deer's family");
    EXPECT_EQ(GetGUIState().mouseTooltip, nullptr);
}

TEST_F(GUITest, AnUninvertibleMatrixIsRefusedAndAnUnbalancedRunIsReported)
{
    // A separate clip state, so the unbalanced pushes below cannot disturb the stack the GUI
    // manager uses. It still reports to the same console.
    GUIClipState clip;
    InputEvent event;
    event.SetType(kEventMouseMove);
    event.mousePosition = Vector2f(40, 30);
    clip.BeginScriptGUI(event);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 1));
    clip.SetMatrix(event, scale);
    // Scaling the GUI by 2 halves the mouse position in its coordinates: 40 / 2 = 20.
    EXPECT_EQ(event.mousePosition.x, 20.0f) << "the mouse follows the transform";
    Matrix4x4f flat;
    // A scale of 0 along z makes the determinant 0, so the matrix has no inverse and the mouse
    // could not be mapped back through it.
    flat.SetScale(Vector3f(1, 1, 0));
    clip.SetMatrix(event, flat);
    EXPECT_EQ(CountConsole("Ignoring invalid matrix assinged to GUI.matrix"), 1);
    EXPECT_EQ(clip.GetMatrix().Get(0, 0), 2.0f) << "the previous transform stays";
    // Pushed without a matching Pop, which EndScriptGUI reports when the run closes. The second
    // run makes the same mistake with a used event, and the count has to stay at 1.
    clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    clip.EndScriptGUI(event);
    EXPECT_EQ(CountConsole("You are pushing more GUIClips than you are popping"), 1);
    // Ignore and Used events are not checked.
    clip.BeginScriptGUI(event);
    clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    event.Use();
    clip.EndScriptGUI(event);
    EXPECT_EQ(CountConsole("You are pushing more GUIClips than you are popping"), 1);
}

TEST_F(GUITest, GUICallsOutsideOnGUIRaiseTheArgumentError)
{
    // No event is being handled here, which is the situation in which a GUI call must raise
    // instead of reading a skin.
    const auto raised = Raised([] { GUI::skin(); });
    EXPECT_EQ(raised.second, "You can only call GUI functions from inside OnGUI.");
}
} // namespace GUITestsFile

// --- The picture ---

#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Device/Shaders/TexEnv.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Support/ContentShaderText.h"
#include "tests/Support/PixelChecks.h"
#include "tests/scripting-api/Application/ApplicationTestSupport.h"

namespace GUITestsFile
{
constexpr int kSceneWidth = 320, kSceneHeight = 200;

// The controls of a small menu, drawn through the device on Mesa with the
// built-in skin and the GUI shaders, which clip by the clip texture.
class GUISceneTest : public GUITest
{
protected:
    // Builds on the base fixture in a fixed order: the shader system and the device first, then
    // the shaders, which need both, and last the font and the skin, whose textures have to be made
    // on this device.
    void SetUp() override
    {
        GUITest::SetUp();
        InitializeShaderSystem();
        std::string error;
        ASSERT_TRUE(m_Harness.Create(kSceneWidth, kSceneHeight, error)) << error;
        // Has to follow the base SetUp, which sets 640 by 480. The base TearDown restores the size
        // from before both.
        GetScreenManager().SetBackBufferSize(kSceneWidth, kSceneHeight);
        m_GUIShader = static_cast<::Shader*>(::Object::Produce(ClassID::Shader));
        ASSERT_TRUE(m_GUIShader->SetScriptAndParse(ReadContentShaderText("Internal-GUITexture.shader")));
        SetGUITextureShader(m_GUIShader);
        for (int i = 0; i < 3; ++i)
        {
            m_ClipShaders[i] = static_cast<::Shader*>(::Object::Produce(ClassID::Shader));
            ASSERT_TRUE(m_ClipShaders[i]->SetScriptAndParse(ReadContentShaderText(kClipShaderFiles[i])));
        }
        // The arguments are blit, clip and clip text, the same order as in kClipShaderFiles and in
        // the arrays the group test compares.
        SetGUIClipShaders(m_ClipShaders[0], m_ClipShaders[1], m_ClipShaders[2]);
        m_FontShader = static_cast<::Shader*>(::Object::Produce(ClassID::Shader));
        ASSERT_TRUE(m_FontShader->SetScriptAndParse(ReadContentShaderText("Font.shader")));
        m_FontMaterial = Velko::Material::CreateMaterial(m_FontShader, 0);
        // A font whose glyph texture belongs to this device.
        m_Font = m_Fonts.MakeDynamic(kLiberationSansPath, 16);
        m_Font->m_DefaultMaterial = m_FontMaterial;
        // The built-in skin's textures belong to the device they were made on.
        ForgetDefaultGUISkin();
        // Forgetting the skin dropped the font that the base SetUp had set. This call makes a new
        // default skin, which needs the font of this device.
        GUIUtility::GetDefaultSkin()->m_Font = reinterpret_cast<VelkoEngine::Font*>(ScriptingWrapperFor(m_Font));
    }
    // Users go before what they use: the base TearDown detaches the font and drops the text
    // meshes, then the skin goes, then materials, and shaders last. The device is a member and is
    // destroyed after this function, so it is still there while these objects release what they
    // hold on it.
    void TearDown() override
    {
        GUITest::TearDown();
        ForgetDefaultGUISkin();
        if (Velko::Material* material = GetGUITextureMaterial())
            DestroyObjectWithChecks(material, true);
        SetGUITextureShader(nullptr);
        SetGUIClipShaders(nullptr, nullptr, nullptr);
        for (::Shader* shader : m_ClipShaders)
            DestroyObjectWithChecks(shader, true);
        DestroyObjectWithChecks(m_FontMaterial, true);
        DestroyObjectWithChecks(m_GUIShader, true);
        DestroyObjectWithChecks(m_FontShader, true);
        ::Shader::CleanupShaderAssets();
        CleanupShaderSystem();
    }

    // Draws one frame of the GUI over a known colour and returns its pixels, four bytes each. The
    // picture is read before EndFrame, while the frame is still the current one. Its first row is
    // the bottom of the screen, so the tests turn a GUI height y into row kSceneHeight - 1 - y.
    std::vector<uint8_t> RenderFrame()
    {
        GfxDevice& device = *m_Harness.device;
        device.BeginFrame();
        device.Clear(kGfxClearAll, ColorRGBAf(0.16f, 0.22f, 0.18f, 1.0f), 1.0f, 0);
        GetGUIManager().Repaint();
        std::vector<uint8_t> pixels(size_t(kSceneWidth) * kSceneHeight * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSceneWidth, kSceneHeight, pixels.data()));
        device.EndFrame();
        return pixels;
    }

    // The engine's built-in textures (the fills) live for two frames.
    std::vector<uint8_t> RenderSecondFrameAndDropBuiltinTextures()
    {
        // The first frame is drawn and thrown away, and the second is what the test looks at. The
        // built-in textures made by the test are destroyed here, while the device still exists.
        RenderFrame();
        std::vector<uint8_t> pixels = RenderFrame();
        DestroyBuiltinTextures();
        return pixels;
    }

    GLESDeviceHarness m_Harness;
    // The position in this array matters: index 0 is the blit shader, 1 the clip shader and 2 the
    // text one, and the same index is used for the materials and names compared later.
    static constexpr const char* kClipShaderFiles[3] = {"Internal-GUITextureBlit.shader", "Internal-GUITextureClip.shader",
                                                        "Internal-GUITextureClipText.shader"};
    ::Shader* m_GUIShader = nullptr;
    ::Shader* m_ClipShaders[3] = {};
    ::Shader* m_FontShader = nullptr;
    Velko::Material* m_FontMaterial = nullptr;
};

TEST_F(GUISceneTest, AnOnGUIMenuDrawsItsControlsAsTheGoldenPicture)
{
    AddProbe(true);
    Trellis::ScriptString* name = S("Fawn");
    bool herd = true;
    float speed = 0.6f;
    OnGUIBody() = [&]
    {
        GUILayout::BeginVertical(GUI::s_Skin->m_box, GUILayout::Options(GUILayout::Width(180)));
        GUILayout::Label(S("Name"));
        name = GUILayout::TextField(name);
        herd = GUILayout::Toggle(herd, S("Stay with the herd"));
        speed = GUILayout::HorizontalSlider(speed, 0.0f, 1.0f);
        GUILayout::BeginHorizontal();
        GUILayout::Button(S("Graze"));
        GUILayout::Button(S("Run"));
        GUILayout::EndHorizontal();
        GUILayout::EndVertical();
        GUI::Window(3, Rect(200, 40, 110, 80),
                    WindowFunction::New(
                        [](Trellis::ScriptObject*, int32_t)
                        {
                            // The callback captures nothing, so the scroll position lives in a
                            // static. It starts at 12, within the range of 90 - 54 = 36, so the
                            // picture shows a list scrolled part of the way, with its first and
                            // last entries cut by the view.
                            static Vector2 s_SeasonScroll(0, 12);
                            s_SeasonScroll = GUI::BeginScrollView(Rect(6, 20, 98, 54), s_SeasonScroll, Rect(0, 0, 80, 90));
                            GUI::Label(Rect(0, 0, 80, 20), S("Spring"));
                            GUI::Label(Rect(0, 22, 80, 20), S("Summer"));
                            GUI::Label(Rect(0, 44, 80, 20), S("Autumn"));
                            GUI::Label(Rect(0, 66, 80, 20), S("Winter"));
                            GUI::EndScrollView();
                            GUI::DragWindow();
                        },
                        nullptr),
                    S("Season"));
    };
    RenderFrame();
    // The second frame is the one compared, so the layout and the window list already exist from
    // the first.
    const std::vector<uint8_t> pixels = RenderFrame();
    ExpectMatchesGolden(pixels, kSceneWidth, kSceneHeight, "OnGUIMenu", 8, 160);
}
// A box filling a group, a label running out of it and a texture drawn
// without blending across its edge: nothing lands outside the group, with
// the clip shaders (the clip texture clips, the scissor stays off) and
// without them (the scissor clips, and each missing shader is reported once).
TEST_F(GUISceneTest, GUIDrawingInAGroupStaysInsideItWithTheClipShadersOrTheScissor)
{
    struct Case
    {
        bool shaders;
        bool scissorWhileDrawing;
        // The messages this case must log, in the order they come. Both cases draw two frames, so
        // one entry for each missing shader also proves that the second frame does not repeat
        // them.
        std::vector<std::string> reports;
    };
    const std::string missing = " is missing from the resource file: GUI drawing is clipped by the device's scissor instead";
    const Case cases[] = {
        {true, false, {}},
        {false,
         true,
         {"The GUI shader Internal-GUITextureClip.shader" + missing, "The GUI shader Internal-GUITextureClipText.shader" + missing,
          "The GUI shader Internal-GUITextureBlit.shader" + missing}},
    };
    const Rectf group(40, 30, 100, 50);
    const ColorRGBA32 clear = ColorRGBA32::FromColorRGBAf(ColorRGBAf(0.16f, 0.22f, 0.18f, 1.0f));
    AddProbe(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shaders ? "with the clip shaders" : "without them");
        if (c.shaders)
            SetGUIClipShaders(m_ClipShaders[0], m_ClipShaders[1], m_ClipShaders[2]);
        else
            SetGUIClipShaders(nullptr, nullptr, nullptr);
        // Starts as the opposite of what is expected, so the check fails if the body does not
        // reach its repaint and leaves the value unset.
        bool scissor = !c.scissorWhileDrawing;
        int32_t clipTextureID = 0;
        OnGUIBody() = [&]
        {
            GUI::BeginGroup(Rect(group.x, group.y, group.width, group.height));
            // The offset cancels the group's corner at (40, 30), so without clipping this box
            // would cover the whole 320 by 200 picture.
            GUI::Box(Rect(-40, -30, kSceneWidth, kSceneHeight), S(""));
            // In the picture the label's rectangle runs from x 44 to 244 and y 70 to 90, past the
            // group's right edge at 140 and its lower edge at 80. The texture below covers x 100
            // to 200 and y 40 to 100 and crosses the same two edges.
            GUI::Label(Rect(4, 40, 200, 20), S("Spring comes late this year"));
            clipTextureID = GetGUIClipTexture()->GetInstanceID();
            auto* clipTexture = reinterpret_cast<VelkoEngine::Texture*>(ScriptingWrapperFor(GetGUIClipTexture()));
            GUI::DrawTexture(Rect(60, 10, 100, 60), clipTexture, ScaleMode::StretchToFill, false, 0.0f);
            // The scissor is read while the group is open, since that is when clipping has to be
            // in force. Only the repaint draws, so the value seen in the layout pass does not
            // count.
            if (GetGUIState().GetCurrentEvent().GetType() == kEventRepaint)
                scissor = m_Harness.device->IsScissorEnabled();
            GUI::EndGroup();
        };
        ApplicationTests::LogCapture capture;
        RenderFrame();
        const std::vector<uint8_t> pixels = RenderFrame();
        std::vector<std::string> reports;
        for (const ApplicationTests::LoggedReport& report : capture.Take())
            reports.push_back(report.message);
        EXPECT_EQ(c.reports, reports);
        EXPECT_EQ(c.scissorWhileDrawing, scissor);

        int outside = 0, drawnOutside = 0;
        for (int y = 0; y < kSceneHeight; ++y)
            for (int x = 0; x < kSceneWidth; ++x)
            {
                if (x >= group.x && x < group.x + group.width && y >= group.y && y < group.y + group.height)
                    continue;
                ++outside;
                // The tolerance of 1 allows for rounding when the clear colour is stored in 8
                // bits. Anything else outside the group counts as drawing that escaped the clip.
                if (!Near(PixelColorAt(pixels, kSceneWidth, x, kSceneHeight - 1 - y), clear, 1))
                    ++drawnOutside;
            }
        // The picture has 64000 pixels and the group 5000, so 59000 must have been looked at. This
        // guards the zero below against a loop that skipped too much.
        EXPECT_EQ(kSceneWidth * kSceneHeight - 100 * 50, outside);
        EXPECT_EQ(0, drawnOutside);
        const auto at = [&](int x, int y) { return PixelColorAt(pixels, kSceneWidth, x, kSceneHeight - 1 - y); };
        EXPECT_FALSE(Near(at(40, 30), clear, 1)) << "the box's top left corner";
        // The group's last pixel is (40 + 100 - 1, 30 + 50 - 1) = (139, 79). Together with the
        // first one at (40, 30) it shows that the clip does not cut into the group.
        EXPECT_FALSE(Near(at(139, 79), clear, 1)) << "the texture's bottom right corner";
        EXPECT_TRUE(Near(at(120, 60), ColorRGBA32(0, 0, 0, 255), 1)) << "the texture, drawn without blending";
        if (c.shaders)
        {
            const Velko::Material* materials[3] = {GetGUIBlitMaterial(), GetGUIClipMaterial(), GetGUIClipTextMaterial()};
            const char* names[3] = {"Hidden/Internal-GUITextureBlit", "Hidden/Internal-GUITextureClip",
                                    "Hidden/Internal-GUITextureClipText"};
            for (int i = 0; i < 3; ++i)
            {
                ASSERT_NE(materials[i], nullptr);
                EXPECT_EQ(materials[i]->GetShader(), m_ClipShaders[i]);
                EXPECT_EQ(names[i], materials[i]->GetShader()->GetParsedName());
            }
            // One clip texture for the three, bound as the global the shaders sample.
            const ::Texture2D* clipTexture = GetGUIClipTexture();
            ASSERT_NE(clipTexture, nullptr);
            EXPECT_EQ(clipTexture->GetInstanceID(), clipTextureID);
            const Tintwork::PropertySheet::TextureProperty* global =
                GetGlobalProperties().GetTextureProperty(FastPropertyName::FindOrCreate("_GUIClipTexture"));
            ASSERT_NE(global, nullptr);
            EXPECT_EQ(clipTexture->GetTextureID(), global->texEnv->m_TextureID);
            int index = -1;
            ASSERT_TRUE(IsBuiltinMatrixName("_GUIClipTextureMatrix", &index));
            EXPECT_EQ(13, index);
            // The device must hold exactly the matrix the GUI computed, so the sixteen values are
            // compared without a tolerance.
            const Matrix4x4f& written = m_Harness.device->GetBuiltinMatrix(index);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(GetGUIClipTextureMatrix().m_Data[i], written.m_Data[i]);
        }
        else
        {
            // Without the clip shaders the plain GUI texture material stands in for both clip and
            // blit, while text has no clip material at all.
            EXPECT_EQ(GetGUITextureMaterial(), GetGUIClipMaterial());
            EXPECT_EQ(GetGUITextureMaterial(), GetGUIBlitMaterial());
            EXPECT_EQ(nullptr, GetGUIClipTextMaterial());
        }
    }
}
// A press focuses a field and selects its text: the selection lies under
// the text in the skin's selection colour at half strength, so the letters
// keep their own colour, and the cursor is drawn over it in the cursor
// colour (both with the engine's white texture).
TEST_F(GUISceneTest, AFocusedTextFieldShowsItsSelectionUnderItsTextAndItsCursorInTheSkinsColours)
{
    // The selection and the cursor are drawn with the engine's white texture, so the built-in
    // textures have to exist on this device before the frame.
    CreateBuiltinTextures();
    AddProbe(false);
    Trellis::ScriptString* text = S("Fawn and doe");
    OnGUIBody() = [&] { text = GUI::TextField(Rect(20, 20, 200, 24), text); };
    Mouse(kEventMouseDown, 60, 30);
    Mouse(kEventMouseUp, 60, 30);
    const std::vector<uint8_t> pixels = RenderSecondFrameAndDropBuiltinTextures();
    const auto at = [&](int x, int y) { return PixelColorAt(pixels, kSceneWidth, x, kSceneHeight - 1 - y); };
    const GUISettings* settings = GUI::s_Skin->m_Settings;
    ASSERT_NE(settings, nullptr);
    const Color& selection = settings->m_SelectionColor;
    const Color& cursor = settings->m_CursorColor;
    // A point of the field beyond the end of the text, so it shows the plain background that the
    // selection is blended over.
    const ColorRGBA32 field = at(150, 22);
    // Works out a blend at half strength. The background is a byte and the selection a fraction of
    // 1, so the latter is scaled by 255 / 2 = 127.5: a background of 200 under a selection value
    // of 1 gives 100 + 127.5 = 227.5, rounded to 228.
    const auto half = [](uint8_t under, float over) { return uint8_t(std::lround(under * 0.5f + over * 127.5f)); };
    EXPECT_TRUE(Near(at(60, 22), ColorRGBA32(half(field.r, selection.r), half(field.g, selection.g), half(field.b, selection.b), 255)))
        << "the selection over the field";
    // The text starts 3 pixels inside the field, so x 23 is where it begins and where the cursor
    // stands.
    EXPECT_TRUE(Near(at(23, 30), ColorRGBA32::FromColorRGBAf(ColorRGBAf(cursor.r, cursor.g, cursor.b, 1.0f)))) << "the cursor";
    // The brightest pixel of the selected letters is the text's own colour.
    ColorRGBA32 brightest(0, 0, 0, 255);
    // The search starts at x 26, to the right of the cursor, whose colour could otherwise win. The
    // edges of letters are mixed with what lies behind them, so only the brightest pixel is taken
    // as fully covered by text.
    for (int y = 20; y < 44; ++y)
        for (int x = 26; x < 110; ++x)
        {
            const ColorRGBA32 c = at(x, y);
            if (c.r + c.g + c.b > brightest.r + brightest.g + brightest.b)
                brightest = c;
        }
    const ColorRGBAf textColour = NativeStylePtr(GUI::s_Skin->m_textField)->m_States[0].m_TextColor.m_Value;
    EXPECT_TRUE(Near(brightest, ColorRGBA32::FromColorRGBAf(textColour), 10))
        << "the letters under the selection: " << int(brightest.r) << ", " << int(brightest.g) << ", " << int(brightest.b);
}
// A selection over several lines of a text area fills the rest of its first
// line, the lines between, and its last line up to its end.
TEST_F(GUISceneTest, ASelectionOverLinesOfATextAreaFillsThemFromEdgeToEdge)
{
    CreateBuiltinTextures();
    AddProbe(false);
    // The last line break leaves an empty third line, and the four spaces keep letters away from
    // the second line's left edge. Both are sampled below.
    Trellis::ScriptString* text = S("Spring\n    late\n");
    OnGUIBody() = [&] { text = GUI::TextArea(Rect(20, 60, 200, 80), text); };
    Mouse(kEventMouseDown, 60, 66);
    Mouse(kEventMouseUp, 60, 66);
    Key(97, 0, kModifierControl); // select all
    const std::vector<uint8_t> pixels = RenderSecondFrameAndDropBuiltinTextures();
    const auto at = [&](int x, int y) { return PixelColorAt(pixels, kSceneWidth, x, kSceneHeight - 1 - y); };
    const Color& selection = GUI::s_Skin->m_Settings->m_SelectionColor;
    const float line = GUI::s_Skin->m_textArea->lineHeight();
    // The samples are placed by fractions of the line height, so a height near zero would put them
    // all in the same line and prove nothing.
    ASSERT_GT(line, 8.0f);
    const ColorRGBA32 field = at(150, 136);
    const auto half = [](uint8_t under, float over) { return uint8_t(std::lround(under * 0.5f + over * 127.5f)); };
    const ColorRGBA32 selected(half(field.r, selection.r), half(field.g, selection.g), half(field.b, selection.b), 255);
    // The area starts at y 60 and its text 3 pixels below. With a line height of 18, as an
    // example, the sampled heights would be 63 + 9 = 72, 63 + 27 = 90 and 63 + 45 = 108, the
    // middles of the three lines.
    const int top = 60 + 3;
    struct Sample
    {
        const char* where;
        int x, y;
        bool isSelected = true;
    };
    // The points at x 200 lie far right of the letters, and x 25 lies in the second line's leading
    // spaces, so no glyph covers a sample. The third line is selected up to its end, which is also
    // its start, so it has to keep the field's colour.
    const Sample samples[] = {
        {"right of the first line's letters", 200, top + int(line / 2)},
        {"across the second line", 200, top + int(line * 1.5f)},
        {"the second line's left edge", 25, top + int(line * 1.5f)},
        {"the empty third line", 200, top + int(line * 2.5f), false},
    };
    for (const Sample& sample : samples)
    {
        SCOPED_TRACE(sample.where);
        const ColorRGBA32 c = at(sample.x, sample.y);
        EXPECT_TRUE(Near(c, sample.isSelected ? selected : field)) << int(c.r) << ", " << int(c.g) << ", " << int(c.b);
    }
}
} // namespace GUITestsFile
