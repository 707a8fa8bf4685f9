/*
 * Finds an object's rigid body for the mechanism scripts, looking up the engine type on the first
 * call and reusing it afterwards.
 */
#include "game/world/mechanisms/TrapScriptSupport.h"

#include "scripting-api/Physics/Physics.h"

namespace TrapScripts
{
using namespace WorldScripts;
using VelkoEngine::Rigidbody;

Rigidbody* BodyOf(GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("Rigidbody");
    return ComponentOfType<Rigidbody>(object, type);
}
} // namespace TrapScripts
