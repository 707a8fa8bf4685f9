/*
 * Registers the editor's collection unloader as a script class, so that components and calls
 * naming it still resolve, while its two methods do nothing.
 */
#include "kits/sprite/components/vexoEditorSpriteDataUnloader.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
// Kept as an empty function because scripts call it by name; the argument is ignored, so null is
// fine too.
void vexoEditorSpriteDataUnloader::Register(Trellis::ScriptObject*) {}
void vexoEditorSpriteDataUnloader::Unregister(Trellis::ScriptObject*) {}

namespace
{
const ScriptBehaviourRegistration<vexoEditorSpriteDataUnloader>
    s_VexoEditorUnloaderScript(kVexoAssemblyName, "", "vexoEditorSpriteDataUnloader",
                               [](auto& c)
                               {
                                   // Marks the behaviour to run in edit mode as well as in play.
                                   c.template Attribute<VelkoEngine::ExecuteInEditMode>();
                                   AddScriptApiMethods<vexoEditorSpriteDataUnloader>(c);
                               });
const VelkoEngine::ClassAttributes<vexoEditorSpriteDataUnloader> s_VexoEditorUnloaderScriptAttributes{VelkoEngine::RunsInEditMode()};
} // namespace

// The call itself does nothing, but it ties this unit and its static registrations into the
// program.
void RegisterEditorSpriteDataUnloaderKitScript() {}

// Both entries are static functions, so scripts call them without an instance.
static const ScriptApiRows<vexoEditorSpriteDataUnloader> s_VexoEditorSpriteDataUnloaderRows{
    ScriptApiRow::Method<&vexoEditorSpriteDataUnloader::Register>("Register"),
    ScriptApiRow::Method<&vexoEditorSpriteDataUnloader::Unregister>("Unregister"),
};

} // namespace VexoScripts
