/*
 * Switches an object's "dialogueOnly" component on or off, doing nothing if the object or
 * component is missing. The class is looked up once, so a failed lookup also lasts.
 */
#include "game/world/TrainScriptSupport.h"

namespace TrainScripts
{
using namespace WorldScripts;
void EnableTalking(GameObject* object, bool enabled)
{
    static ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", "dialogueOnly");
    if (klass == nullptr || !Object::op_Implicit(object))
        return;
    auto* talking = static_cast<VelkoEngine::Behaviour*>(object->GetComponent(Trellis::GetSystemType(klass)));
    if (Object::op_Implicit(talking))
        talking->set_enabled(enabled);
}
} // namespace TrainScripts
