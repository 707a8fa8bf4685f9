/*
 * Hands queued input and repaints to the OnGUI code of registered behaviours through one shared
 * GUIState. SendQueuedEvents dispatches a copy of each queued event except mouse moves and removes
 * those whose copy comes back used, while Repaint sends a repaint built from the last input. Both
 * go through DoGUIEvent, which lends the manager's keyboard focus, windows and named controls to
 * the shared state, runs a layout pass, then the real event, and takes them back. InitGUIManager
 * must run before GetGUIManager or GetGUIState, because both dereference pointers it sets.
 */
#include "Runtime/Interface/imgui/GUIState.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/Hook.h"
#include "Core/Misc/StaticInitialize.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"

// --- InputEvent ---

InputEvent::InputEvent(const InputEvent& other)
{
    *this = other;
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    // The name is a heap string freed by the destructor, so it is duplicated rather than shared.
    // The copy constructor comes through here too, so commandName must already be null or a heap
    // string at this point.
    SetCommandName(other.commandName);
    return *this;
}

InputEvent::~InputEvent()
{
    std::free(commandName);
}

void InputEvent::SetCommandName(const char* name)
{
    // Passing the event its own name would otherwise free the string and then duplicate freed
    // memory.
    if (name == commandName)
        return;
    std::free(commandName);
    commandName = name != nullptr ? strdup(name) : nullptr;
}

// --- IDList and control IDs ---

void IDList::BeginRun()
{
    // Entries survive on purpose: rewinding the cursor is what lets the next run find the same IDs
    // again. tabState 1 means the focused control has not been met, 2 that it was just met and the
    // next one is wanted, 3 that the next one is known.
    position = 0;
    tabState = 1;
    firstKeyboardControl = lastKeyboardControl = previousKeyboardControl = nextKeyboardControl = -1;
    hasKeyboardControl = false;
}

namespace
{
GUIManager* s_GUIManager = nullptr;
GUIState* s_GUIState = nullptr;
// The queue outlives the GUI manager: the platform layer may queue events
// from start-up to shutdown.
constinit StaticGlobal<GUIEventManager> s_GUIEventManager("GUIEventManager", kMemInput);
const int s_GUIEventManagerRegistered = s_GUIEventManager.Register(kStaticGlobalCreateOnInitialize);
Hook<const GUIScriptCallbacks*> s_GUIScriptCallbacks("GUIScriptCallbacks");
const GUIScriptCallbacks kNoGUIScriptCallbacks;

// The cast must name the type that GetObjectGUIState allocates, since deleting through a void
// pointer would not run its destructor.
void DestroyObjectGUIState(void* state)
{
    delete static_cast<ObjectGUIState*>(state);
}

// A registered behaviour that is still alive and in the list.
TrellisBehaviour* LiveGUIScript(int32_t instanceID)
{
    // Callers keep instance IDs instead of pointers because script code can destroy behaviours
    // between two steps; an ID that now gives nothing, or another type, ends as null here.
    TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(Object::IDToPointer(instanceID));
    return behaviour != nullptr && behaviour->IsInGUIList() ? behaviour : nullptr;
}

void AddGUIScriptNode(BehaviourListNode& node)
{
    if (s_GUIManager != nullptr)
        s_GUIManager->AddGUIScript(node);
}
} // namespace

GUIState::GUIState()
{
    // GetCurrentEvent dereferences currentEvent without a test, so the state starts with an event
    // of its own.
    globalState = new GUIGlobalState();
    currentEvent = new InputEvent();
    ownsCurrentEvent = true;
}

GUIState::~GUIState()
{
    // An event set through SetCurrentEvent belongs to its caller and is left alone. Windows and
    // named controls are with the manager between events, so these pointers are normally null
    // here.
    if (ownsCurrentEvent)
        delete currentEvent;
    delete globalState;
    delete windows;
    delete namedControls;
    delete nextControlName;
    delete mouseTooltip;
    delete keyboardTooltip;
}

void GUIState::BeginScriptGUI(ObjectGUIState& state)
{
    objectState = &state;
    // Settings one script leaves behind must not reach the next, so the run starts from defaults.
    // DoGUIEvent reads depth after the run, so a script that sets none sorts at 1.
    color = backgroundColor = contentColor = ColorRGBAf(1, 1, 1, 1);
    enabled = true;
    changed = false;
    depth = 1;
    state.idList.BeginRun();
    ++guiDepth;
}

void GUIState::EndScriptGUI()
{
    objectState = nullptr;
    --guiDepth;
    // A pending control name and the tooltips last for one run; a name that no control took is
    // dropped here.
    delete nextControlName;
    nextControlName = nullptr;
    delete mouseTooltip;
    mouseTooltip = nullptr;
    delete keyboardTooltip;
    keyboardTooltip = nullptr;
}

void GUIState::SetCurrentEvent(InputEvent* event)
{
    if (event == currentEvent || event == nullptr)
        return;
    if (ownsCurrentEvent)
        delete currentEvent;
    // The state does not take ownership: the caller must keep the event alive while it is current.
    // The state's own event is gone after the first replacement.
    currentEvent = event;
    ownsCurrentEvent = false;
}

// Searches forward from the cursor for the hint. With entries of hints 5, 7, 9 and IDs 10, 11, 12,
// asking for 7 first returns 11 and moves the cursor to 2; asking for 5 next finds nothing from
// there, so it appends a new ID and leaves the cursor at 4.
int32_t GUIState::GetControlID(int32_t hint, int focus)
{
    // Outside a script run there is no list to remember the ID in, so each call gives a fresh one.
    if (objectState == nullptr)
        return globalState->nextControlID++;
    int32_t id = -1;
    // A used event yields -1 and leaves the list and its cursor as they were.
    if (currentEvent->GetType() != kEventUsed)
    {
        IDList& list = objectState->idList;
        const bool keyboard = focus == kFocusKeyboard || focus > kFocusPassive;
        bool found = false;
        for (size_t i = size_t(list.position); i < list.entries.size(); ++i)
        {
            if (list.entries[i].hint == hint)
            {
                list.position = int32_t(i) + 1;
                id = list.entries[i].id;
                found = true;
                break;
            }
        }
        if (!found)
        {
            id = globalState->nextControlID++;
            list.entries.push_back({hint, id, keyboard});
            list.position = int32_t(list.entries.size());
        }
        // Notes the neighbours of the focused control for CycleKeyboardFocus. With enabled
        // controls 10, 11, 12 and focus on 11, first and previous become 10, next becomes 12 and
        // last becomes 12. Disabled controls are left out, so Tab skips them.
        if (keyboard && enabled && currentEvent->GetType() == kEventKeyDown)
        {
            if (list.tabState == 2)
            {
                list.nextKeyboardControl = id;
                list.tabState = 3;
            }
            else if (list.tabState == 1)
            {
                if (list.firstKeyboardControl == -1)
                    list.firstKeyboardControl = id;
                if (id == keyboardControl)
                {
                    list.tabState = 2;
                    list.hasKeyboardControl = true;
                }
                else
                    list.previousKeyboardControl = id;
            }
            list.lastKeyboardControl = id;
        }
    }
    // A passive control leaves the name pending for the next control that can take focus. The
    // window ID is -1 outside a window.
    if (focus != kFocusPassive && nextControlName != nullptr)
    {
        const int32_t windowID = windows != nullptr && windows->currentWindow != nullptr ? windows->currentWindow->id : -1;
        RegisterNamedControl(*nextControlName, id, windowID);
        delete nextControlName;
        nextControlName = nullptr;
    }
    return id;
}

// Answers the control to focus next, or 0 when no list has one. It reads the notes GetControlID
// made during a key-down run, so the lists must come from such a run.
int32_t GUIState::CycleKeyboardFocus(const std::vector<IDList*>& lists, bool forward)
{
    const int count = int(lists.size());
    if (count == 0)
        return 0;
    int current = -1;
    for (int i = 0; i < count; ++i)
    {
        if (lists[size_t(i)]->hasKeyboardControl)
        {
            current = i;
            break;
        }
    }
    if (forward)
    {
        if (current >= 0 && lists[size_t(current)]->nextKeyboardControl != -1)
            return lists[size_t(current)]->nextKeyboardControl;
        // The focused list has no next control, so the search starts at the list after it and
        // wraps round. A single list comes back to itself and gives its first control; without any
        // focus the search starts at list 0.
        const int start = current >= 0 ? (current + 1) % count : 0;
        for (int k = 0; k < count; ++k)
        {
            const IDList& list = *lists[size_t((start + k) % count)];
            if (list.firstKeyboardControl != -1)
                return list.firstKeyboardControl;
        }
        return 0;
    }
    if (current >= 0 && lists[size_t(current)]->previousKeyboardControl != -1)
        return lists[size_t(current)]->previousKeyboardControl;
    // Adding count keeps the index from going negative: with 3 lists and focus in list 0, the
    // search starts at (0 - 1 + 3) % 3 = 2.
    const int start = current >= 0 ? (current - 1 + count) % count : count - 1;
    for (int k = 0; k < count; ++k)
    {
        const IDList& list = *lists[size_t((start - k + count) % count)];
        if (list.lastKeyboardControl != -1)
            return list.lastKeyboardControl;
    }
    return 0;
}

int GUIState::GetEventType(const InputEvent& event) const
{
    const int type = event.GetType();
    // A disabled GUI must still lay out and draw, so those types pass while input turns into
    // ignore.
    if (!enabled)
        return type == kEventRepaint || type == kEventLayout || type == kEventUsed ? type : kEventIgnore;
    // Mouse drags and moves are not in this test, so they pass even with the pointer outside the
    // clip.
    if (!clip.IsMouseInsideClip() && (type == kEventMouseDown || type == kEventMouseUp || type == kEventDragUpdated ||
                                      type == kEventDragPerform || type == kEventContextClick))
        return kEventIgnore;
    return type;
}

int GUIState::GetEventTypeForControl(const InputEvent& event, int32_t id) const
{
    const int32_t hot = globalState->hotControl;
    // With no hot control the plain rules apply. Otherwise the hot control keeps getting mouse
    // events when the pointer leaves the clip, so a drag can go on outside it.
    if (hot == 0)
        return GetEventType(event);
    const int type = event.GetType();
    switch (type)
    {
    case kEventKeyDown:
    case kEventKeyUp:
    case kEventScrollWheel:
        if (!enabled)
            return kEventIgnore;
        return clip.IsMouseInsideClip() || id == hot || id == keyboardControl ? type : kEventIgnore;
    case kEventMouseDown:
    case kEventMouseUp:
    case kEventMouseMove:
    case kEventMouseDrag:
        if (!enabled)
            return kEventIgnore;
        return clip.IsMouseInsideClip() || id == hot ? type : kEventIgnore;
    // Repaint, layout and the remaining types pass unfiltered here, even when the GUI is disabled.
    default:
        return type;
    }
}

void GUIState::SetNextControlName(const char* name)
{
    delete nextControlName;
    nextControlName = name != nullptr ? new std::string(name) : nullptr;
}

void GUIState::RegisterNamedControl(const std::string& name, int32_t id, int32_t windowID)
{
    if (namedControls == nullptr)
        namedControls = new NamedControlMap();
    // An ID carries one name at most, so its earlier entry goes first. That also means one match
    // is enough, and the loop must stop because the erased iterator is no longer valid.
    for (auto i = namedControls->begin(); i != namedControls->end(); ++i)
    {
        if (i->second.id == id)
        {
            namedControls->erase(i);
            break;
        }
    }
    NamedControl& control = (*namedControls)[name];
    control.id = id;
    control.windowID = windowID;
}

void GUIState::SetMouseTooltip(const char16_t* text, int32_t length)
{
    delete mouseTooltip;
    // The length counts UTF-16 units, so the text needs no terminator.
    mouseTooltip = new std::u16string(text, size_t(length));
}

void GUIState::SetKeyboardTooltip(const char16_t* text, int32_t length)
{
    delete keyboardTooltip;
    keyboardTooltip = new std::u16string(text, size_t(length));
}

// --- Event queue ---

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    const int type = event.GetType();
    if (type == kEventIgnore || type == kEventContextClick)
        return;
    m_Events.push_back(event);
}

// --- Manager ---

GUIManager::GUIManager()
{
    // The head is a sentinel in a circular list: linked to itself it means empty, and inserting
    // needs no null cases.
    m_Head.previous = m_Head.next = &m_Head;
}

GUIManager::~GUIManager()
{
    // The nodes are not owned here; they are unlinked so that none keeps pointing at the destroyed
    // head.
    while (m_Head.next != &m_Head)
        m_Head.next->RemoveFromList();
}

void GUIManager::AddGUIScript(BehaviourListNode& node)
{
    // Unlinking first makes a repeated add move the node to the end instead of corrupting the
    // list.
    node.RemoveFromList();
    node.previous = m_Head.previous;
    node.next = &m_Head;
    m_Head.previous->next = &node;
    m_Head.previous = &node;
}

std::vector<TrellisBehaviour*> GUIManager::GetGUIScripts() const
{
    std::vector<TrellisBehaviour*> result;
    for (const BehaviourListNode* n = m_Head.next; n != &m_Head; n = n->next)
        result.push_back(static_cast<TrellisBehaviour*>(n->owner));
    return result;
}

void GUIManager::SendQueuedEvents()
{
    GUIEventManager& queue = GetGUIEventManager();
    if (queue.GetCount() > 0)
        m_LastInputEvent = queue.GetEvent(queue.GetCount() - 1);
    std::vector<int> used;
    // The count is read again on each pass, so events that scripts queue meanwhile are sent too.
    // Events that were not used stay in the queue.
    for (int i = 0; i < queue.GetCount(); ++i)
    {
        InputEvent copy = queue.GetEvent(i);
        if (copy.GetType() == kEventMouseMove)
            continue;
        DoGUIEvent(copy, true);
        if (copy.GetType() == kEventUsed)
            used.push_back(i);
    }
    // Removing from the back keeps the smaller indices valid: for 1 and 3, erasing 1 first would
    // shift event 3 to index 2.
    for (auto i = used.rbegin(); i != used.rend(); ++i)
        queue.RemoveEvent(*i);
}

void GUIManager::Repaint()
{
    InputEvent copy = m_LastInputEvent;
    copy.SetType(kEventRepaint);
    DoGUIEvent(copy, false);
    ResetGUIClipScissor();
}

// Moves focus, windows and names from the shared state into the manager. The shared pointers are
// nulled so that one side alone owns and deletes the objects.
void GUIManager::RestoreKeyboardState()
{
    GUIState& state = GetGUIState();
    m_KeyboardState.keyboardControl = state.keyboardControl;
    m_KeyboardState.keyboardFocusShown = state.keyboardFocusShown;
    m_KeyboardState.windows = state.windows;
    m_KeyboardState.namedControls = state.namedControls;
    state.windows = nullptr;
    state.namedControls = nullptr;
    if (m_KeyboardState.windows != nullptr)
        m_KeyboardState.windows->ReleaseScriptReferences();
}

ObjectGUIState& GetObjectGUIState(TrellisBehaviour& behaviour)
{
    ObjectGUIState* state = static_cast<ObjectGUIState*>(behaviour.GetObjectGUIState());
    if (state == nullptr)
    {
        // Made on first use with plain new, to match the delete in DestroyObjectGUIState.
        state = new ObjectGUIState();
        behaviour.SetObjectGUIState(state);
    }
    return *state;
}

bool GUIManager::RunScriptGUI(TrellisBehaviour& behaviour, int layoutType)
{
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptingMethodPtr onGUI = behaviour.GetMethod(kScriptOnGUI);
    if (instance == nullptr || onGUI == nullptr)
        return false;
    // Start (and Main) come before the first OnGUI; either may destroy it.
    behaviour.CallDelayedStart();
    // This test must come before the behaviour is touched again, because the reference may no
    // longer point at a live object.
    if (ScriptingObjectGetCachedPtr(instance) == nullptr)
        return false;
    GUIState& state = GetGUIState();
    InputEvent& event = state.GetCurrentEvent();
    const GUIScriptCallbacks& callbacks = GetGUIScriptCallbacks();
    // Taken before OnGUI runs, since the script may destroy its behaviour and the logging below
    // still needs the ID.
    const int32_t instanceID = behaviour.GetInstanceID();
    // The exception path and the normal path must both close the clip stack and the state opened
    // here, or guiDepth and objectState would carry over into the next run.
    state.clip.BeginScriptGUI(event);
    state.BeginScriptGUI(GetObjectGUIState(behaviour));
    ScriptingExceptionPtr exception = nullptr;
    try
    {
        if (callbacks.beginGUI != nullptr)
            callbacks.beginGUI(0, instanceID, layoutType);
        ScriptingInvocation invocation(onGUI);
        invocation.object = instance;
        invocation.logContext = instanceID;
        // The exception is returned instead of logged, so that the script side can first claim it
        // as a deliberate exit.
        invocation.logException = false;
        invocation.Invoke(&exception);
    }
    catch (const Trellis::ScriptException& e)
    {
        exception = e.GetException();
    }
    if (exception != nullptr)
    {
        const bool handled = OfferGUIExceptionToScripts(exception);
        state.clip.EndThroughException();
        state.EndScriptGUI();
        if (!handled)
        {
            ScriptingLogException(exception, instanceID);
            return false;
        }
        // A handled exit (a control that used the event and left the GUI
        // code early) still reports the event as used, so it goes no further.
        return event.GetType() == kEventUsed;
    }
    try
    {
        if (callbacks.endGUI != nullptr)
            callbacks.endGUI(layoutType);
    }
    catch (const Trellis::ScriptException& e)
    {
        // A failure in endGUI is logged, but the run still closes normally and a used event still
        // counts.
        ScriptingLogException(e.GetException(), instanceID);
    }
    state.EndScriptGUI();
    state.clip.EndScriptGUI(event);
    return event.GetType() == kEventUsed;
}

void GUIManager::DoGUIEvent(InputEvent& event, bool frontToBack)
{
    GUIState& state = GetGUIState();
    if (GetGUIScriptCallbacks().makeMasterEventCurrent != nullptr)
        GetGUIScriptCallbacks().makeMasterEventCurrent();
    // Taken after the callback, because a change of current event through SetCurrentEvent can free
    // the old one and leave this reference dangling.
    InputEvent& current = state.GetCurrentEvent();
    current = event;
    state.keyboardControl = m_KeyboardState.keyboardControl;
    state.keyboardFocusShown = 1;
    state.windows = m_KeyboardState.windows;
    state.namedControls = m_KeyboardState.namedControls;
    // Ownership has passed to the shared state, so each way out must go through
    // RestoreKeyboardState.
    m_KeyboardState.windows = nullptr;
    m_KeyboardState.namedControls = nullptr;

    if (m_Head.next == &m_Head)
    {
        RestoreKeyboardState();
        m_MouseUsed = false;
        return;
    }

    const int incomingType = current.GetType();
    int tabDirection = 0;
    // Either character asks for a focus move; the direction comes from the Shift modifier, not
    // from which of the two arrived.
    if (incomingType == kEventKeyDown && (current.character == 9 || current.character == 25))
        tabDirection = (current.modifiers & kModifierShift) != 0 ? -1 : 1;

    // A behaviour removed during the walk is not visited; one added during
    // it waits for the next event.
    std::vector<int32_t> candidates;
    bool used = false;
    std::vector<int32_t> walk;
    for (const BehaviourListNode* n = m_Head.next; n != &m_Head; n = n->next)
        walk.push_back(n->owner->GetInstanceID());
    for (int32_t id : walk)
    {
        TrellisBehaviour* behaviour = LiveGUIScript(id);
        if (behaviour == nullptr)
            continue;
        // Scripts without layout run at once with the real event, and the first to use it stops
        // the others of their kind. Layout scripts are still collected, as they need the layout
        // pass first.
        if (behaviour->GetUseGUILayout())
            candidates.push_back(id);
        else if (!used)
            used = RunScriptGUI(*behaviour, 0);
    }
    // Fixed for the whole event, so the later steps agree with each other even if the layout pass
    // changes the modal window.
    const bool modalActive = state.windows != nullptr && state.windows->modalWindow != nullptr;

    m_LayoutScripts.clear();
    if (!candidates.empty())
    {
        current.SetType(kEventLayout);
        state.HandleWindowEvent(modalActive);
        for (int32_t id : candidates)
        {
            TrellisBehaviour* behaviour = LiveGUIScript(id);
            if (behaviour == nullptr)
                continue;
            RunScriptGUI(*behaviour, 1);
            // The depth is read after the run because OnGUI may set it. The ID is stored because
            // the behaviour may be gone by the next pass.
            m_LayoutScripts.push_back({id, state.depth});
        }
        state.clip.BeginScriptGUI(current);
        state.LayoutOrRepaintWindows(modalActive);
        state.clip.EndScriptGUI(current);
        // Depth order, front first; equal depths keep registration order.
        std::stable_sort(m_LayoutScripts.begin(), m_LayoutScripts.end(),
                         [](const LayoutScript& a, const LayoutScript& b) { return a.depth < b.depth; });
        current.SetType(incomingType);
    }

    if (frontToBack)
    {
        state.mouseUsed = m_MouseUsed;
        if (!used && !m_LayoutScripts.empty())
        {
            // Picks the script at whose turn the windows get the event. Sorted depths -1, 0, 1, 1
            // give index 2, so the two scripts in front of the windows are asked first. If no
            // depth reaches 1 it is the last script, and a modal window puts the windows before
            // all scripts.
            size_t windowsAt = m_LayoutScripts.size() - 1;
            if (modalActive)
                windowsAt = 0;
            else
            {
                for (size_t i = 0; i < m_LayoutScripts.size(); ++i)
                {
                    if (m_LayoutScripts[i].depth >= 1)
                    {
                        windowsAt = i;
                        break;
                    }
                }
            }
            for (size_t i = 0; i < m_LayoutScripts.size(); ++i)
            {
                TrellisBehaviour* behaviour = LiveGUIScript(m_LayoutScripts[i].instanceID);
                // Done even when the behaviour at this index is gone, or the windows would miss
                // the event.
                if (i == windowsAt)
                    state.HandleWindowEvent(modalActive);
                bool ran = false;
                if (behaviour != nullptr)
                {
                    ran = true;
                    used = RunScriptGUI(*behaviour, 1);
                }
                if (i == windowsAt)
                {
                    state.clip.BeginScriptGUI(current);
                    state.LayoutOrRepaintWindows(modalActive);
                    state.clip.EndScriptGUI(current);
                    used = used || current.GetType() == kEventUsed;
                }
                if (ran && used)
                    break;
            }
        }
    }
    else
    {
        state.mouseUsed = false;
        m_MouseUsed = false;
        state.HandleWindowEvent(modalActive);
        // Painting goes from the back, so scripts with a smaller depth draw over those with a
        // larger one. The test before the decrement lets the unsigned index stop at 0.
        for (size_t k = m_LayoutScripts.size(); k-- > 0;)
        {
            if (TrellisBehaviour* behaviour = LiveGUIScript(m_LayoutScripts[k].instanceID))
                RunScriptGUI(*behaviour, 1);
            if (k == 0 || m_LayoutScripts[k - 1].depth < 1)
            {
                state.clip.BeginScriptGUI(current);
                state.LayoutOrRepaintWindows(modalActive);
                state.clip.EndScriptGUI(current);
            }
        }
        // Drawn last so that the modal window lies over all scripts and other windows.
        if (modalActive)
        {
            state.clip.BeginScriptGUI(current);
            state.RepaintModalWindow();
            state.clip.EndScriptGUI(current);
        }
    }

    // A press that nothing used takes the keyboard focus away; 0 means no control has it.
    if (incomingType == kEventMouseDown && !used)
        state.keyboardControl = 0;
    if (incomingType == kEventMouseDown || incomingType == kEventMouseUp)
        state.mouseUsed = state.mouseUsed || used;

    if (tabDirection != 0 && !used && !m_LayoutScripts.empty())
    {
        std::vector<IDList*> lists;
        // A focused window keeps Tab among its own controls; otherwise the layout scripts are
        // cycled in depth order.
        if (GUIWindow* focused = state.FindFocusedWindow())
            lists.push_back(&focused->objectState.idList);
        else
            for (const LayoutScript& script : m_LayoutScripts)
                if (TrellisBehaviour* behaviour = LiveGUIScript(script.instanceID))
                    lists.push_back(&GetObjectGUIState(*behaviour).idList);
        state.keyboardControl = GUIState::CycleKeyboardFocus(lists, tabDirection == 1);
    }

    // Must follow the focus changes above, since it copies keyboardControl into the manager for
    // the next event.
    RestoreKeyboardState();
    m_MouseUsed = state.mouseUsed;
    // The caller's event learns its final type here, which is how SendQueuedEvents sees that it
    // was used.
    event.SetType(current.GetType());
}

bool OfferGUIExceptionToScripts(ScriptingExceptionPtr exception)
{
    if (GetGUIScriptCallbacks().endGUIFromException == nullptr)
        return false;
    try
    {
        return GetGUIScriptCallbacks().endGUIFromException(exception);
    }
    catch (const Trellis::ScriptException&)
    {
        // If the script side itself throws, the first exception counts as unhandled and
        // RunScriptGUI logs that one.
        return false;
    }
}

// --- Start-up and the frame ---

void InitGUIManager()
{
    if (s_GUIManager != nullptr)
        return;
    s_GUIManager = new GUIManager();
    InitGUIState();
    GetGUIScriptHooks().add.Fill(&AddGUIScriptNode);
    GetGUIScriptHooks().destroyState.Fill(&DestroyObjectGUIState);
}

void CleanupGUIManager()
{
    // Emptied before the manager goes, so no further behaviours are added to it. The destroyState
    // hook stays filled, so per-behaviour state can still be freed after shutdown.
    GetGUIScriptHooks().add.Fill(nullptr);
    CleanupGUIState();
    delete s_GUIManager;
    s_GUIManager = nullptr;
    // The queue itself lives on; just its events are dropped.
    if (s_GUIEventManager.Get() != nullptr)
        s_GUIEventManager->Clear();
}

void InitGUIState()
{
    if (s_GUIState == nullptr)
        s_GUIState = new GUIState();
}

void CleanupGUIState()
{
    delete s_GUIState;
    s_GUIState = nullptr;
}

GUIManager& GetGUIManager()
{
    return *s_GUIManager;
}
GUIManager* GetGUIManagerPtr()
{
    return s_GUIManager;
}
GUIState& GetGUIState()
{
    return *s_GUIState;
}
GUIState* GetGUIStatePtr()
{
    return s_GUIState;
}
GUIEventManager& GetGUIEventManager()
{
    return *s_GUIEventManager.Get();
}
GUIEventManager* GetGUIEventManagerPtr()
{
    return s_GUIEventManager.Get();
}

void SetGUIScriptCallbacks(const GUIScriptCallbacks* callbacks)
{
    s_GUIScriptCallbacks.Fill(callbacks);
}

const GUIScriptCallbacks& GetGUIScriptCallbacks()
{
    // An unfilled hook gives a table of null callbacks, so callers test the single callback and
    // not the table.
    return s_GUIScriptCallbacks ? *s_GUIScriptCallbacks.Get() : kNoGUIScriptCallbacks;
}

void GUIProcessQueuedEvents()
{
    if (s_GUIManager != nullptr)
        s_GUIManager->SendQueuedEvents();
}

void GUIRepaint()
{
    if (s_GUIManager != nullptr)
        s_GUIManager->Repaint();
}

void GUIClearEventQueue()
{
    if (s_GUIEventManager.Get() != nullptr)
        s_GUIEventManager->Clear();
}

void QueueGUIKeyEvent(bool down, int keyCode, uint16_t character, int modifiers)
{
    if (s_GUIEventManager.Get() == nullptr)
        return;
    InputEvent event;
    // A key has no position of its own, yet the clip tests need one. It comes from the last input
    // SendQueuedEvents saw, so a mouse event still waiting in the queue does not count; without a
    // manager the default stays.
    if (s_GUIManager != nullptr)
        event.mousePosition = s_GUIManager->GetLastInputEvent().mousePosition;
    event.SetType(down ? kEventKeyDown : kEventKeyUp);
    event.keyCode = uint16_t(keyCode);
    event.character = character;
    event.modifiers = modifiers;
    s_GUIEventManager->QueueEvent(event);
}

void QueueGUITextInput(const char* utf8)
{
    if (utf8 == nullptr)
        return;
    const std::u16string units = Trellis::UTF8ToUTF16(utf8, std::strlen(utf8));
    // Key code 0 marks no particular key. A character of two UTF-8 bytes gives one event, while
    // one outside the basic plane gives two, one per surrogate.
    for (char16_t unit : units)
        QueueGUIKeyEvent(true, 0, uint16_t(unit), 0);
}

void QueueGUIScrollWheel(const Vector2f& position, const Vector2f& delta)
{
    if (s_GUIEventManager.Get() == nullptr)
        return;
    InputEvent event;
    event.SetType(kEventScrollWheel);
    event.mousePosition = position;
    event.delta = delta;
    s_GUIEventManager->QueueEvent(event);
}
