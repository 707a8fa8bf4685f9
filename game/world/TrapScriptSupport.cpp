/*
 * Fetches an object's Rigidbody by an engine type looked up once; a dead object or unknown type
 * gives null, so callers must check.
 */
#include "game/world/TrapScriptSupport.h"

#include "scripting-api/Physics/Physics.h"

namespace TrapScripts
{
using namespace WorldScripts;
using VelkoEngine::Rigidbody;

Rigidbody* BodyOf(GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("Rigidbody");
    if (!Object::op_Implicit(object) || type == nullptr)
        return nullptr;
    return static_cast<Rigidbody*>(object->GetComponent(type));
}
} // namespace TrapScripts
