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

const Trellis::ClassRegistrationOf<NavMeshAgent> s_NavMeshAgentClass(kEngineImageName, "VelkoEngine", "NavMeshAgent",
                                                                     [](auto& c)
                                                                     {
                                                                         c.template Parent<Behaviour>();
                                                                         AddScriptApiMethods<NavMeshAgent>(c);
                                                                     });
} // namespace

VELKO_API_CALL_FORM_AS(NavMeshAgent, bool, SetDestination, (const Vector3& target), bool (*)(ScriptingObjectPtr, const Vector3f&))
{
    return NativeObjectFor<::NavMeshAgent>(this).SetDestination(FloatsFromScript<Vector3f>(target));
}

VELKO_API_CALL_FORM_AS(NavMeshAgent, void, Move, (const Vector3& offset), void (*)(ScriptingObjectPtr, const Vector3f&))
{
    NativeObjectFor<::NavMeshAgent>(this).Move(FloatsFromScript<Vector3f>(offset));
}

VELKO_API_GET_CALL_AS(NavMeshAgent, bool, updateRotation, bool (*)(ScriptingObjectPtr))
{
    return NativeObjectFor<::NavMeshAgent>(this).GetUpdateRotation();
}

VELKO_API_SET_CALL_AS(NavMeshAgent, bool, updateRotation, void (*)(ScriptingObjectPtr, bool))
{
    NativeObjectFor<::NavMeshAgent>(this).SetUpdateRotation(value);
}
} // namespace VelkoEngine

namespace
{
// Built at first use: the generated table is complete only once every
// static row is.
const InternalCallTable* GetNavigationInternalCallTables(int& outCount)
{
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
