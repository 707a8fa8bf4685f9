#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

namespace VexoScripts
{
// The editor's bookkeeping of collections loaded for editing; nothing to do
// in the running game.
struct vexoEditorSpriteDataUnloader : VelkoEngine::TrellisBehaviour
{
    static void Register(Trellis::ScriptObject* collection);
    static void Unregister(Trellis::ScriptObject* collection);
};

// Keeps the registration's unit in every program; the system's registration
// calls it.
void RegisterEditorSpriteDataUnloaderKitScript();
} // namespace VexoScripts
