/*
 * Ties the immediate-mode GUI to the player loop and to mouse emulation. Emulated mouse events are
 * turned into input events and queued, and the player loop's hooks process, repaint and clear that
 * queue. Cleanup undoes this in reverse, with the GUI manager going last.
 */
#include "Runtime/imgui/IMGUIModule.h"

#include "Runtime/Input/MouseEmulation.h"
#include "Runtime/Player/PlayerLoopHooks.h"
#include "Runtime/Scripting/ScriptingModule.h"
#include "Runtime/Text/TextModule.h"
#include "Runtime/imgui/GUIState.h"

namespace
{
// The emulated mouse's events become GUI events.
void QueueEmulatedMouseEvent(const EmulatedMouseEvent& emulated)
{
    GUIEventManager* queue = GetGUIEventManagerPtr();
    // Without an event manager the emulated event is dropped.
    if (queue == nullptr)
        return;
    InputEvent event;
    event.SetType(emulated.type);
    event.mousePosition = emulated.position;
    event.delta = emulated.delta;
    event.button = emulated.button;
    event.pressure = emulated.pressure;
    event.clickCount = emulated.clickCount;
    queue->QueueEvent(event);
}

void StartIMGUI()
{
    InitGUIManager();
    // Connected after InitGUIManager, so emulated events do not arrive before the GUI is set up.
    SetMouseEventSink(&QueueEmulatedMouseEvent);
}

void InstallIMGUIFrameSteps()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.ProcessGUIEvents = &GUIProcessQueuedEvents;
    hooks.RepaintImmediateGUI = &GUIRepaint;
    hooks.ClearGUIEventQueue = &GUIClearEventQueue;
}

void CleanupIMGUI()
{
    // The hooks and the sink are emptied first, so neither calls into the GUI after its manager is
    // cleaned up.
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.ProcessGUIEvents = nullptr;
    hooks.RepaintImmediateGUI = nullptr;
    hooks.ClearGUIEventQueue = nullptr;
    SetMouseEventSink(nullptr);
    CleanupGUIManager();
}
} // namespace

const EngineModule* const kIMGUIModuleNeeds[] = {&kScriptingModule, &kTextModule};

const EngineModule kIMGUIModule = {
    .name = "IMGUI",
    .needs = kIMGUIModuleNeeds,
    .start = &StartIMGUI,
    .installFrameSteps = &InstallIMGUIFrameSteps,
    .cleanup = &CleanupIMGUI,
};
