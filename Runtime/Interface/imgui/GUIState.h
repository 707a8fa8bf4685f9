#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/BehaviourManager.h"
#include "Core/Math/Color.h"
#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Rect.h"
#include "Core/Math/Vector2.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "Runtime/Interface/imgui/InputEvent.h"

// The native core of the immediate-mode GUI: the event queue, the manager
// that hands every event to the OnGUI code of script behaviours, the one
// shared GUI state, the clip stack and the floating windows. Main thread only.

class TrellisBehaviour;
struct GUIContent;
namespace Velko
{
class Material;
}

enum FocusType
{
    kFocusNative = 0,
    kFocusKeyboard = 1,
    kFocusPassive = 2,
};

// Control IDs of one script (or window) run, kept across events so that the
// same sequence of hints gives the same IDs.
struct IDList
{
    struct Entry
    {
        int32_t hint;
        int32_t id;
        bool keyboard;
    };
    int32_t tabState = 1;
    int32_t firstKeyboardControl = -1;
    int32_t lastKeyboardControl = -1;
    int32_t previousKeyboardControl = -1;
    int32_t nextKeyboardControl = -1;
    bool hasKeyboardControl = false;
    std::vector<Entry> entries;
    int32_t position = 0;

    void BeginRun();
};

struct ObjectGUIState
{
    IDList idList;
};

// --- Clip stack ---

struct GUIClip
{
    Rectf physicalRect;
    Rectf screenRect;
    Vector2f scrollOffset{0.0f, 0.0f};
    Vector2f globalScrollOffset{0.0f, 0.0f};
    Vector2f renderOffset{0.0f, 0.0f};
};

class GUIClipState
{
public:
    void BeginScriptGUI(InputEvent& event);
    void EndScriptGUI(InputEvent& event);
    void EndThroughException();
    void Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset, bool resetOffset);
    void Pop(InputEvent& event);
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Matrix4x4f& GetInverseMatrix() const { return m_InverseMatrix; }
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool IsMouseInsideClip() const { return m_MouseInsideClip; }
    size_t GetDepth() const { return m_Stack.size(); }
    const GUIClip* GetTop() const { return m_Stack.empty() ? nullptr : &m_Stack.back(); }
    // A point in the current clip's local coordinates to absolute GUI ones.
    Vector2f Clip(const Vector2f& local) const;
    Vector2f Unclip(const Vector2f& absolute) const;

private:
    void Apply(InputEvent& event, const GUIClip& top);

    std::vector<GUIClip> m_Stack;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition{0.0f, 0.0f};
    Vector2f m_AbsoluteLastMousePosition{0.0f, 0.0f};
    Rectf m_VisibleRect;
    bool m_MouseInsideClip = false;
};

// The matrix the GUI shaders map a rectangle onto the clip texture with,
// written into the device's built-in "_GUIClipTextureMatrix". Without the
// clip shaders the device's scissor clips to the same rectangle.
void SetGUIClipTextureMatrix(const Rectf& rect);
const Matrix4x4f& GetGUIClipTextureMatrix();
// The hidden GUI materials, made on first use from their built-in shaders.
// Blit and clip fall back to the GUI texture material, clip-text to none
// (text then draws with its font's material), when the shader is missing.
Velko::Material* GetGUIBlitMaterial();
Velko::Material* GetGUIClipMaterial();
Velko::Material* GetGUIClipTextMaterial();
// A draw colour as the material's shader takes it.
ColorRGBA32 GUIVertexColor(const Velko::Material* material, const ColorRGBAf& color);
// The 16 x 16 alpha texture with a transparent one-texel border, set as the
// global shader texture "_GUIClipTexture" when made.
class Texture2D;
Texture2D* GetGUIClipTexture();
// Shaders to make the GUI materials from instead of the resource file's
// (null: the resource file's); forgets the materials made so far.
class Shader;
void SetGUIClipShaders(Shader* blit, Shader* clip, Shader* clipText);
// Destroys the materials and the clip texture, which are made again on next
// use (for a new graphics device), and reports a missing shader again.
void ForgetGUIClipResources();
// Drops the device's GUI clip (between repaint runs and after the GUI).
void ResetGUIClipScissor();

// --- Windows ---

struct GUIWindow
{
    GUIWindow();
    ~GUIWindow();
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;
    void ReleaseScriptReferences();

    int32_t id = 0;
    ObjectGUIState objectState;
    Rectf rect;
    // What the last declaration answered: a script that passes another
    // rectangle moves the window there.
    Rectf answeredRect;
    int32_t depth = 0;
    std::u16string titleText;
    std::u16string titleTooltip;
    int32_t titleImage = 0;
    bool used = false;
    bool moved = false;
    bool forceRect = false;
    // Pinned handles of the window callback, its skin and its frame style.
    uint32_t function = 0;
    uint32_t skin = 0;
    uint32_t style = 0;
    // The frame style's engine record, valid while `style` is held.
    const struct GUIStyle* frameStyle = nullptr;
    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    Matrix4x4f matrix;
    bool enabled = true;
};

struct GUIWindowList
{
    ~GUIWindowList();
    void ReleaseScriptReferences();
    GUIWindow* FindWindowUnderMouse(class GUIState& state);
    void SortWindows();
    GUIWindow* Find(int32_t id);

    std::vector<GUIWindow*> windows;
    int32_t focusedWindowID = -1;
    bool needsSort = false;
    GUIWindow* currentWindow = nullptr;
    GUIWindow* modalWindow = nullptr;
};

struct NamedControl
{
    int32_t id = 0;
    int32_t windowID = -1;
};
typedef std::map<std::string, NamedControl> NamedControlMap;

struct GUIKeyboardState
{
    GUIKeyboardState() = default;
    GUIKeyboardState(const GUIKeyboardState&) = delete;
    GUIKeyboardState& operator=(const GUIKeyboardState&) = delete;
    ~GUIKeyboardState();

    int32_t keyboardControl = 0;
    int32_t keyboardFocusShown = 1;
    GUIWindowList* windows = nullptr;
    NamedControlMap* namedControls = nullptr;
};

struct GUIGlobalState
{
    int32_t nextControlID = 1;
    int32_t hotControl = 0;
    bool hoverAllowed = true;
};

// What a declared window needs from the script side.
struct GUIWindowDeclaration
{
    int32_t id = 0;
    Rectf rect;
    ScriptingObjectPtr function = nullptr;
    ScriptingObjectPtr skin = nullptr;
    ScriptingObjectPtr style = nullptr;
    const struct GUIStyle* frameStyle = nullptr;
    const char16_t* title = nullptr;
    int32_t titleLength = 0;
    bool forceRect = false;
    bool modal = false;
};

class GUIState
{
public:
    GUIState();
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    void BeginScriptGUI(ObjectGUIState& objectState);
    void EndScriptGUI();
    void SetCurrentEvent(InputEvent* event);
    InputEvent& GetCurrentEvent() { return *currentEvent; }
    int32_t GetControlID(int32_t hint, int focus);
    int GetEventType(const InputEvent& event) const;
    int GetEventTypeForControl(const InputEvent& event, int32_t id) const;
    static int32_t CycleKeyboardFocus(const std::vector<IDList*>& lists, bool forward);

    // Windows.
    void HandleWindowEvent(bool modalActive);
    void LayoutOrRepaintWindows(bool modalActive);
    void RepaintModalWindow();
    GUIWindow* FindFocusedWindow();
    Rectf GetWindowRect(int32_t id);
    void MoveWindow(int32_t id, const Rectf& rect);
    // Declares a window in the current layout pass (creating the list and
    // the window when absent); answers the window's rectangle.
    Rectf DoWindow(const GUIWindowDeclaration& declaration);
    void FocusWindow(int32_t id);
    void BringWindowToFront(int32_t id);

    // Named controls and tooltips.
    void SetNextControlName(const char* name);
    void RegisterNamedControl(const std::string& name, int32_t id, int32_t windowID);
    void SetMouseTooltip(const char16_t* text, int32_t length);
    void SetKeyboardTooltip(const char16_t* text, int32_t length);

    int32_t keyboardControl = 0;
    NamedControlMap* namedControls = nullptr;
    GUIWindowList* windows = nullptr;
    ColorRGBAf color{1, 1, 1, 1};
    ColorRGBAf backgroundColor{1, 1, 1, 1};
    ColorRGBAf contentColor{1, 1, 1, 1};
    bool enabled = true;
    bool changed = false;
    int32_t depth = 0;
    int32_t keyboardFocusShown = 1;
    std::string* nextControlName = nullptr;
    std::u16string* mouseTooltip = nullptr;
    std::u16string* keyboardTooltip = nullptr;
    ObjectGUIState* objectState = nullptr;
    GUIClipState clip;
    bool mouseUsed = false;
    GUIGlobalState* globalState = nullptr;
    InputEvent* currentEvent = nullptr;
    bool ownsCurrentEvent = false;
    int32_t guiDepth = 0;

private:
    void DoWindowGUI(GUIWindow& window);
};

// --- The queue and the manager ---

class GUIEventManager
{
public:
    // Ignore and ContextClick events are dropped.
    void QueueEvent(const InputEvent& event);
    int GetCount() const { return int(m_Events.size()); }
    const InputEvent& GetEvent(int index) const { return m_Events[size_t(index)]; }
    void RemoveEvent(int index) { m_Events.erase(m_Events.begin() + index); }
    void Clear() { m_Events.clear(); }

private:
    std::deque<InputEvent> m_Events;
};

class GUIManager
{
public:
    GUIManager();
    ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    void AddGUIScript(BehaviourListNode& node);
    void SendQueuedEvents();
    void Repaint();
    void DoGUIEvent(InputEvent& event, bool frontToBack);
    bool GetMouseUsed() const { return m_MouseUsed; }
    GUIKeyboardState& GetKeyboardState() { return m_KeyboardState; }
    const InputEvent& GetLastInputEvent() const { return m_LastInputEvent; }
    // The behaviours in the guiScripts list, in order (tests).
    std::vector<TrellisBehaviour*> GetGUIScripts() const;

private:
    struct LayoutScript
    {
        int32_t instanceID;
        int32_t depth;
    };
    // One script's run with layout type 0 or 1: whether the event ended used.
    bool RunScriptGUI(TrellisBehaviour& behaviour, int layoutType);
    void RestoreKeyboardState();

    BehaviourListNode m_Head;
    bool m_MouseUsed = false;
    std::vector<LayoutScript> m_LayoutScripts;
    InputEvent m_LastInputEvent;
    GUIKeyboardState m_KeyboardState;
};

void InitGUIManager();
void CleanupGUIManager();
// The shared state with its global control-ID record and its own current
// event; called by the manager's start-up and shutdown.
void InitGUIState();
void CleanupGUIState();
GUIManager& GetGUIManager();
GUIManager* GetGUIManagerPtr();
GUIState& GetGUIState();
GUIState* GetGUIStatePtr();
GUIEventManager& GetGUIEventManager();
GUIEventManager* GetGUIEventManagerPtr();
ObjectGUIState& GetObjectGUIState(TrellisBehaviour& behaviour);

// What the core invokes on the script side (filled by the scripting API in
// every program that runs GUI code).
struct GUIScriptCallbacks
{
    void (*makeMasterEventCurrent)() = nullptr;
    void (*beginGUI)(int32_t skinMode, int32_t instanceID, int32_t useGUILayout) = nullptr;
    void (*endGUI)(int32_t layoutType) = nullptr;
    bool (*endGUIFromException)(ScriptingExceptionPtr exception) = nullptr;
    void (*callWindowDelegate)(ScriptingObjectPtr function, int32_t id, ScriptingObjectPtr skin, int32_t forceRect, float width,
                               float height, ScriptingObjectPtr style) = nullptr;
    // The built-in skin's script object.
    ScriptingObjectPtr (*defaultSkin)() = nullptr;
};
// Fills the hook "GUIScriptCallbacks"; `callbacks` must outlive it, null
// empties it.
void SetGUIScriptCallbacks(const GUIScriptCallbacks* callbacks);
// Offers a GUI run's exception to the script side; true when it ended the
// pass on purpose (and nothing is to be reported).
bool OfferGUIExceptionToScripts(ScriptingExceptionPtr exception);
const GUIScriptCallbacks& GetGUIScriptCallbacks();

// The frame steps of the player loop.
void GUIProcessQueuedEvents();
void GUIRepaint();
void GUIClearEventQueue();

// What the shell feeds: a key press or release (key code, the character it
// typed or 0, the event modifiers), and a typed text (one key-down event per
// UTF-16 unit).
void QueueGUIKeyEvent(bool down, int keyCode, uint16_t character, int modifiers);
void QueueGUITextInput(const char* utf8);
void QueueGUIScrollWheel(const Vector2f& position, const Vector2f& delta);
