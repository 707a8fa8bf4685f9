/*
 * Keeps the scripted windows of a GUI state: DoWindow only stores a declaration, and DoWindowGUI
 * runs the window's script later from that stored copy. HandleWindowEvent gives an input event to
 * at most one window, while LayoutOrRepaintWindows and RepaintModalWindow run windows for layout
 * and drawing. Sorting puts the list front window first, and hit testing, layout and drawing rely
 * on that order. On a layout event HandleWindowEvent marks the windows unused, declarations mark
 * them used again, and LayoutOrRepaintWindows deletes the rest, so the three steps have to come in
 * that order.
 */
#include <algorithm>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Interface/imgui/GUIState.h"
#include "Runtime/Interface/imgui/GUIStyle.h"

namespace
{
// Zeroing the handle makes a second release harmless, which matters because windows are released
// after drawing, on redeclaration and again in the destructor.
void ReleaseHandle(uint32_t& handle)
{
    if (handle != 0)
        Trellis::FreeHandle(handle);
    handle = 0;
}

ScriptingObjectPtr HandleTarget(uint32_t handle)
{
    return handle != 0 ? Trellis::GetHandleTarget(handle) : nullptr;
}

// The left and top edges count as inside, the right and bottom ones do not: with x = 10 and width
// = 20, 10 is inside and 30 is outside, so windows placed side by side never share a point.
bool InRect(const Rectf& r, const Vector2f& p)
{
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

// DoWindowGUI overwrites the matrix, colours and enabled flag with the window's own and leaves
// them that way. Its callers take this copy first and restore it once their windows have run.
struct SavedGUITints
{
    explicit SavedGUITints(GUIState& state)
        : matrix(state.clip.GetMatrix()), color(state.color), backgroundColor(state.backgroundColor), contentColor(state.contentColor),
          enabled(state.enabled)
    {
    }
    void Restore(GUIState& state) const
    {
        state.clip.SetMatrix(state.GetCurrentEvent(), matrix);
        state.color = color;
        state.backgroundColor = backgroundColor;
        state.contentColor = contentColor;
        state.enabled = enabled;
    }
    Matrix4x4f matrix;
    ColorRGBAf color, backgroundColor, contentColor;
    bool enabled;
};
} // namespace

GUIWindow::GUIWindow()
{
    matrix.SetIdentity();
}

GUIWindow::~GUIWindow()
{
    ReleaseScriptReferences();
}

void GUIWindow::ReleaseScriptReferences()
{
    ReleaseHandle(function);
    ReleaseHandle(skin);
    ReleaseHandle(style);
    // The frame style is a plain pointer that is not owned here, so it is dropped together with
    // the handle of the style it was declared with.
    frameStyle = nullptr;
}

// The list owns its windows, the modal one included, though that one is held apart from the
// vector.
GUIWindowList::~GUIWindowList()
{
    for (GUIWindow* window : windows)
        delete window;
    delete modalWindow;
}

void GUIWindowList::ReleaseScriptReferences()
{
    for (GUIWindow* window : windows)
        window->ReleaseScriptReferences();
    if (modalWindow != nullptr)
        modalWindow->ReleaseScriptReferences();
}

// Ordinary windows are searched first, so a modal window with the same id is found only when none
// of them has it.
GUIWindow* GUIWindowList::Find(int32_t id)
{
    for (GUIWindow* window : windows)
        if (window->id == id)
            return window;
    return modalWindow != nullptr && modalWindow->id == id ? modalWindow : nullptr;
}

// Tests front to back, each window under its own matrix. The matrices are applied to a copy of the
// event, so the current event keeps its mouse position, but the clip state is left with the last
// matrix tried and the caller has to restore it.
GUIWindow* GUIWindowList::FindWindowUnderMouse(GUIState& state)
{
    InputEvent copy = state.GetCurrentEvent();
    if (modalWindow != nullptr && InRect(modalWindow->rect, copy.mousePosition))
        return modalWindow;
    for (GUIWindow* window : windows)
    {
        state.clip.SetMatrix(copy, window->matrix);
        if (InRect(window->rect, copy.mousePosition))
            return window;
    }
    return nullptr;
}

// Renumbering from 0 leaves -1 free as the depth that brings a window to the front. With depths 0,
// 1, 2 and the last set to -1, the order becomes third, first, second, numbered 0, 1, 2 again. The
// stable sort keeps windows of equal depth in their present order.
void GUIWindowList::SortWindows()
{
    std::stable_sort(windows.begin(), windows.end(), [](const GUIWindow* a, const GUIWindow* b) { return a->depth < b->depth; });
    for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->depth = int32_t(i);
    needsSort = false;
}

GUIKeyboardState::~GUIKeyboardState()
{
    delete windows;
    delete namedControls;
}

GUIWindow* GUIState::FindFocusedWindow()
{
    if (windows == nullptr)
        return nullptr;
    for (GUIWindow* window : windows->windows)
        if (window->id == windows->focusedWindowID)
            return window;
    if (windows->modalWindow != nullptr && windows->modalWindow->id == windows->focusedWindowID)
        return windows->modalWindow;
    return nullptr;
}

Rectf GUIState::GetWindowRect(int32_t id)
{
    GUIWindow* window = windows != nullptr ? windows->Find(id) : nullptr;
    return window != nullptr ? window->rect : Rectf();
}

// Leaves answeredRect alone, so the next DoWindow can tell a stale rectangle from a new one. If x
// = 10 was answered and the window moved to 30, a script passing 10 again keeps 30, while one
// passing 50 moves it there.
void GUIState::MoveWindow(int32_t id, const Rectf& rect)
{
    GUIWindow* window = windows != nullptr ? windows->Find(id) : nullptr;
    if (window == nullptr || window->rect == rect)
        return;
    window->rect = rect;
    window->moved = true;
}

// Runs one window: applies its stored tints and matrix, draws the frame, then calls the script
// inside the window's clip. The window list must exist, and the caller must save and restore the
// tints.
void GUIState::DoWindowGUI(GUIWindow& w)
{
    InputEvent& event = GetCurrentEvent();
    color = w.color;
    backgroundColor = w.backgroundColor;
    contentColor = w.contentColor;
    enabled = w.enabled;
    clip.SetMatrix(event, w.matrix);
    windows->currentWindow = &w;
    if (event.GetType() == kEventRepaint && InRect(w.rect, event.mousePosition))
        mouseUsed = true;
    const int32_t savedFocusShown = keyboardFocusShown;
    if (event.GetType() == kEventRepaint && w.style != 0 && w.frameStyle != nullptr)
    {
        GUIContent title;
        title.text = w.titleText.data();
        title.textLength = int32_t(w.titleText.size());
        title.tooltip = w.titleTooltip.data();
        title.tooltipLength = int32_t(w.titleTooltip.size());
        title.image = w.titleImage;
        DrawGUIStyleWithFlags(*w.frameStyle, w.rect, title, InRect(w.rect, event.mousePosition), false, windows->focusedWindowID == w.id,
                              false);
    }
    // The frame is drawn before this push because w.rect is given in the coordinates outside the
    // window's own clip.
    clip.Push(event, w.rect, Vector2f(0, 0), Vector2f(0, 0), false);
    ObjectGUIState* savedObjectState = objectState;
    BeginScriptGUI(w.objectState);
    // Holds only while this window's script runs; the earlier value is put back at the end.
    keyboardFocusShown = windows->focusedWindowID == w.id ? 1 : 0;
    const GUIScriptCallbacks& callbacks = GetGUIScriptCallbacks();
    ScriptingExceptionPtr exception = nullptr;
    try
    {
        if (callbacks.callWindowDelegate != nullptr)
            callbacks.callWindowDelegate(HandleTarget(w.function), w.id, HandleTarget(w.skin), w.forceRect ? 1 : 0, w.rect.width,
                                         w.rect.height, HandleTarget(w.style));
    }
    catch (const Trellis::ScriptException& e)
    {
        // The exception is kept rather than passed on, so the script GUI, object state and clip
        // opened above are still closed. Scripts are offered it first, and it is logged only if
        // they decline.
        exception = e.GetException();
    }
    if (exception != nullptr && !OfferGUIExceptionToScripts(exception))
        ScriptingLogException(exception, 0);
    EndScriptGUI();
    objectState = savedObjectState;
    clip.Pop(event);
    // The list is tested again because script code has run since it was last used.
    if (windows != nullptr)
        windows->currentWindow = nullptr;
    keyboardFocusShown = savedFocusShown;
}

void GUIState::HandleWindowEvent(bool modalActive)
{
    if (windows == nullptr)
        return;
    InputEvent& event = GetCurrentEvent();
    const SavedGUITints saved(*this);
    clip.BeginScriptGUI(event);
    if (windows->needsSort)
        windows->SortWindows();
    // A modal window captures events only when the caller says it is active; otherwise events are
    // routed as if there were none.
    GUIWindow* modal = modalActive ? windows->modalWindow : nullptr;
    GUIWindow* target = nullptr;
    const int32_t hot = globalState->hotControl;
    switch (event.GetType())
    {
    case kEventMouseDown:
        // Focus is cleared first, so a press outside all windows leaves none focused.
        windows->focusedWindowID = -1;
        target = modal != nullptr ? modal : windows->FindWindowUnderMouse(*this);
        if (target != nullptr)
        {
            target->depth = -1;
            windows->focusedWindowID = target->id;
            windows->SortWindows();
        }
        break;
    case kEventMouseUp:
    case kEventMouseMove:
    case kEventMouseDrag:
        // While a control is hot, the mouse stays with the focused window even when the pointer
        // leaves it, so a drag is not handed to another window halfway.
        target = modal != nullptr ? modal : hot == 0 ? windows->FindWindowUnderMouse(*this) : FindFocusedWindow();
        break;
    case kEventScrollWheel:
    case kEventDragUpdated:
    case kEventDragPerform:
    case kEventDragExited:
        target = modal != nullptr ? modal : windows->FindWindowUnderMouse(*this);
        break;
    case kEventRepaint:
        // Controls outside the windows may show hover only when no window covers the mouse and no
        // modal window is active.
        globalState->hoverAllowed = modal == nullptr && windows->FindWindowUnderMouse(*this) == nullptr;
        break;
    case kEventLayout:
        for (GUIWindow* window : windows->windows)
            window->used = false;
        if (windows->modalWindow != nullptr)
            windows->modalWindow->used = false;
        break;
    default:
        target = modal != nullptr ? modal : FindFocusedWindow();
        break;
    }
    // The function handle is 0 once the script references are released, so such a window gets no
    // events until it is declared again.
    if (target != nullptr && target->function != 0)
    {
        DoWindowGUI(*target);
        if (modal != nullptr)
        {
            const int type = event.GetType();
            // Mouse input the modal window left unused is turned into an ignored event, so the GUI
            // behind it does not react. The hot control is read afresh because the window's script
            // may have changed it: a mouse up while a control is still hot passes through. Key
            // events are not blocked here.
            if (type == kEventMouseDown || type == kEventScrollWheel ||
                ((type == kEventMouseUp || type == kEventMouseMove || type == kEventMouseDrag) && globalState->hotControl == 0))
                event.SetType(kEventIgnore);
        }
    }
    saved.Restore(*this);
    clip.EndScriptGUI(event);
}

void GUIState::LayoutOrRepaintWindows(bool modalActive)
{
    if (windows == nullptr)
        return;
    InputEvent& event = GetCurrentEvent();
    const SavedGUITints saved(*this);
    const int type = event.GetType();
    const bool modalPresent = modalActive && windows->modalWindow != nullptr;
    if (type == kEventRepaint)
    {
        GUIWindow* under = windows->modalWindow == nullptr ? windows->FindWindowUnderMouse(*this) : nullptr;
        // Drawn from the last entry to the first, so the front window at index 0 ends up on top.
        for (size_t k = windows->windows.size(); k-- > 0;)
        {
            GUIWindow* window = windows->windows[k];
            // Only the topmost window under the mouse may show hover, and none may while a modal
            // window exists.
            globalState->hoverAllowed = windows->modalWindow == nullptr && window == under;
            DoWindowGUI(*window);
        }
        globalState->hoverAllowed = !modalPresent;
    }
    else if (type == kEventLayout)
    {
        // Walking downwards keeps the erase valid: it shifts only entries that were already
        // visited.
        for (size_t k = windows->windows.size(); k-- > 0;)
        {
            if (!windows->windows[k]->used)
            {
                delete windows->windows[k];
                windows->windows.erase(windows->windows.begin() + std::ptrdiff_t(k));
                windows->needsSort = true;
            }
        }
        if (modalActive && windows->modalWindow != nullptr && !windows->modalWindow->used)
        {
            delete windows->modalWindow;
            windows->modalWindow = nullptr;
        }
        bool focusedRemains = false;
        for (GUIWindow* window : windows->windows)
            focusedRemains = focusedRemains || window->id == windows->focusedWindowID;
        if (!focusedRemains)
            windows->focusedWindowID = -1;
        if (windows->needsSort)
            windows->SortWindows();
        if (modalActive && windows->modalWindow != nullptr)
            DoWindowGUI(*windows->modalWindow);
        // Layout runs front to back, the reverse of drawing.
        for (size_t i = 0; i < windows->windows.size(); ++i)
            DoWindowGUI(*windows->windows[i]);
    }
    saved.Restore(*this);
    // The handles pinned by DoWindow are let go once the pass is over. With an active modal window
    // this waits for RepaintModalWindow, which still needs that window's function.
    if (type != kEventLayout && !(modalActive && windows->modalWindow != nullptr))
        windows->ReleaseScriptReferences();
}

void GUIState::RepaintModalWindow()
{
    if (windows == nullptr)
        return;
    globalState->hoverAllowed = true;
    if (windows->modalWindow != nullptr)
        DoWindowGUI(*windows->modalWindow);
    windows->ReleaseScriptReferences();
}

// Creates or updates the window with this id and returns its current rectangle, which differs from
// the declared one after a move. No script runs here.
Rectf GUIState::DoWindow(const GUIWindowDeclaration& d)
{
    if (windows == nullptr)
        windows = new GUIWindowList();
    GUIWindow* window = nullptr;
    if (d.modal)
    {
        // There is one modal window at a time, so a declaration with another id replaces the old
        // one.
        if (windows->modalWindow == nullptr || windows->modalWindow->id != d.id)
        {
            delete windows->modalWindow;
            windows->modalWindow = new GUIWindow();
            windows->modalWindow->id = d.id;
            windows->modalWindow->rect = d.rect;
        }
        else if (d.rect != windows->modalWindow->answeredRect)
            windows->modalWindow->rect = d.rect;
        window = windows->modalWindow;
    }
    else
    {
        for (GUIWindow* w : windows->windows)
            if (w->id == d.id)
                window = w;
        if (window == nullptr)
        {
            window = new GUIWindow();
            window->id = d.id;
            window->rect = d.rect;
            // New windows come in front.
            window->depth = -1;
            windows->windows.push_back(window);
            windows->needsSort = true;
        }
        else if (d.rect != window->answeredRect)
            window->rect = d.rect;
    }
    window->used = true;
    // The old handles must be released before new ones are stored over them, or their objects
    // would stay pinned.
    window->ReleaseScriptReferences();
    window->function = d.function != nullptr ? Trellis::NewPinnedHandle(d.function) : 0;
    window->skin = d.skin != nullptr ? Trellis::NewPinnedHandle(d.skin) : 0;
    window->style = d.style != nullptr ? Trellis::NewPinnedHandle(d.style) : 0;
    window->frameStyle = d.style != nullptr ? d.frameStyle : nullptr;
    // The title is copied because it is drawn later, after this call has returned. A null title
    // becomes an empty one, whatever its length says.
    window->titleText.assign(d.title != nullptr ? d.title : u"", size_t(d.title != nullptr ? d.titleLength : 0));
    window->titleTooltip.clear();
    window->forceRect = d.forceRect;
    // The tints and matrix in force at the declaration are kept, so the window later runs with
    // them rather than with whatever is current then.
    window->color = color;
    window->backgroundColor = backgroundColor;
    window->contentColor = contentColor;
    window->enabled = enabled;
    window->matrix = clip.GetMatrix();
    window->answeredRect = window->rect;
    return window->rect;
}

void GUIState::FocusWindow(int32_t id)
{
    if (windows != nullptr)
        windows->focusedWindowID = id;
}

// Affects ordinary windows only. The sort is left to the next event or layout pass, so a window's
// script can call this without reordering the list while it is being walked.
void GUIState::BringWindowToFront(int32_t id)
{
    if (windows == nullptr)
        return;
    for (GUIWindow* window : windows->windows)
        if (window->id == id)
        {
            window->depth = -1;
            windows->needsSort = true;
        }
}
