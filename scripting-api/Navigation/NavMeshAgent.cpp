/*
 * Forwards each script call on an agent to the native ::NavMeshAgent behind the wrapper, and
 * registers the class, its methods and its internal calls. The members keep no state of their own:
 * each looks up the native object and passes values straight through. Registration hands over a
 * function that builds the call table, not the table itself.
 */
#include "scripting-api/Navigation/NavMeshAgent.h"

#include <iterator>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Navigation/NavMeshAgent.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Object/ObjectNativeSupport.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Detail::FloatsFromScript;

// Names Behaviour as the parent to match the base of the C++ struct.
const Trellis::ClassRegistrationOf<NavMeshAgent> s_NavMeshAgentClass(kEngineImageName, "VelkoEngine", "NavMeshAgent",
                                                                     [](auto& c)
                                                                     {
                                                                         c.template Parent<Behaviour>();
                                                                         AddScriptApiMethods<NavMeshAgent>(c);
                                                                     });
} // namespace

bool NavMeshAgent::SetDestination(const Vector3& target)
{
    // Converts the script vector to the engine's type and returns the agent's own answer
    // unchanged.
    return NativeObjectFor<::NavMeshAgent>(this).SetDestination(FloatsFromScript<Vector3f>(target));
}

void NavMeshAgent::Move(const Vector3& offset)
{
    NativeObjectFor<::NavMeshAgent>(this).Move(FloatsFromScript<Vector3f>(offset));
}

bool NavMeshAgent::updateRotation()
{
    return NativeObjectFor<::NavMeshAgent>(this).GetUpdateRotation();
}

void NavMeshAgent::set_updateRotation(bool value)
{
    NativeObjectFor<::NavMeshAgent>(this).SetUpdateRotation(value);
}

// Each member has two rows, one for the internal call, which takes the object as a plain first
// argument, and one for the script method. Both lead to the same function, so a changed signature
// has to be changed in the CallAs type too.
static const ScriptApiRows<NavMeshAgent> s_NavMeshAgentRows{
    ScriptApiRow::CallAs<&NavMeshAgent::SetDestination, bool (*)(ScriptingObjectPtr, const Vector3f&)>("INTERNAL_CALL_SetDestination"),
    ScriptApiRow::Method<&NavMeshAgent::SetDestination>("SetDestination"),
    ScriptApiRow::CallAs<&NavMeshAgent::Move, void (*)(ScriptingObjectPtr, const Vector3f&)>("INTERNAL_CALL_Move"),
    ScriptApiRow::Method<&NavMeshAgent::Move>("Move"),
    ScriptApiRow::CallAs<&NavMeshAgent::updateRotation, bool (*)(ScriptingObjectPtr)>("get_updateRotation"),
    ScriptApiRow::Method<&NavMeshAgent::updateRotation>("get_updateRotation"),
    ScriptApiRow::CallAs<&NavMeshAgent::set_updateRotation, void (*)(ScriptingObjectPtr, bool)>("set_updateRotation"),
    ScriptApiRow::Method<&NavMeshAgent::set_updateRotation>("set_updateRotation"),
};

} // namespace VelkoEngine

namespace
{
// Built at first use: the generated table is complete only once every
// static row is.
const InternalCallTable* GetNavigationInternalCallTables(int& outCount)
{
    // Initialised once, on the first call, and kept until the program ends, so the returned
    // pointer stays valid.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::NavMeshAgent>("VelkoEngine.NavMeshAgent"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
} // namespace

void RegisterNavigationInternalCalls()
{
    RegisterInternalCallTables(&GetNavigationInternalCallTables);
}
