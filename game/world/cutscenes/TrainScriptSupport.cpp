/*
 * Switches an object's dialogueOnly component on or off, finding its class by name and doing
 * nothing when the class, object or component is absent.
 */
#include "game/world/cutscenes/TrainScriptSupport.h"

namespace TrainScripts
{
using namespace WorldScripts;
void EnableTalking(Ref<GameObject> object, bool enabled)
{
    // Looked up on the first call only; a null result is kept too.
    static ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", "dialogueOnly");
    if (klass == nullptr || !object)
        return;
    Ref talking = static_cast<VelkoEngine::Behaviour*>(object->GetComponent(Trellis::GetSystemType(klass)));
    if (talking)
        talking->set_enabled(enabled);
}
} // namespace TrainScripts
