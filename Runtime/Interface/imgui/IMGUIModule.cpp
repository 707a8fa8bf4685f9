/*
 * Declares the immediate-mode GUI as an engine module and turns emulated mouse input into queued
 * GUI events. The manager is set up before the mouse sink is installed, and the sink is removed
 * before the manager is cleaned up, so no event comes through it without a manager behind it.
 */
#include "Runtime/Interface/imgui/IMGUIModule.h"

#include "Runtime/Objects/Input/MouseEmulation.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Simulation/Scripting/ScriptingModule.h"
#include "Runtime/Interface/Text/TextModule.h"
#include "Runtime/Interface/imgui/GUIState.h"

namespace
{
// The emulated mouse's events become GUI events.
void QueueEmulatedMouseEvent(const EmulatedMouseEvent& emulated)
{
    // Without a queue the event is dropped, not kept for later.
    GUIEventManager* queue = GetGUIEventManagerPtr();
    if (queue == nullptr)
        return;
    InputEvent event;
    event.SetType(emulated.type);
    // A locked cursor points nowhere a control could be.
    const ScreenManagerIPhone* screen = GetScreenManagerPtr();
    event.mousePosition = screen != nullptr && screen->GetLockCursor() ? Vector2f(-10000.0f, -10000.0f) : emulated.position;
    event.delta = emulated.delta;
    event.button = emulated.button;
    event.pressure = emulated.pressure;
    event.clickCount = emulated.clickCount;
    queue->QueueEvent(event);
}

void StartIMGUI()
{
    InitGUIManager();
    SetMouseEventSink(&QueueEmulatedMouseEvent);
}

void CleanupIMGUI()
{
    SetMouseEventSink(nullptr);
    CleanupGUIManager();
}
} // namespace

const EngineModule* const kIMGUIModuleNeeds[] = {&kScriptingModule, &kTextModule};

const EngineModule kIMGUIModule = {
    .name = "IMGUI",
    .needs = kIMGUIModuleNeeds,
    .start = &StartIMGUI,
    .cleanup = &CleanupIMGUI,
};
