#include "scripting-api/Object/TrackedReference.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Object/ObjectBindings.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
const Trellis::ClassRegistrationOf<TrackedReference> s_TrackedReference(kEngineImageName, "VelkoEngine", "TrackedReference",
                                                                        [](auto& c)
                                                                        {
                                                                            c.Field("m_Ptr", &TrackedReference::m_Ptr,
                                                                                    Trellis::kFieldAttrFamily);
                                                                            AddScriptApiMethods<TrackedReference>(c);
                                                                        });
} // namespace

void LinkTrackedReferenceScriptClass() {}

VELKO_API_METHOD(TrackedReference, bool, op_Equality, (TrackedReference * x, TrackedReference* y), "op_Equality")
{
    if (x == nullptr && y == nullptr)
        return true;
    if (y == nullptr)
        return x->m_Ptr == nullptr;
    if (x == nullptr)
        return y->m_Ptr == nullptr;
    return x->m_Ptr == y->m_Ptr;
}

VELKO_API_METHOD(TrackedReference, bool, op_Inequality, (TrackedReference * x, TrackedReference* y), "op_Inequality")
{
    return !op_Equality(x, y);
}

VELKO_API(TrackedReference, bool, Equals, (Trellis::ScriptObject * o), "Equals")
{
    TrackedReference* other =
        o != nullptr && Trellis::IsInstanceOf(o, Trellis::ClassOf<TrackedReference>()) ? static_cast<TrackedReference*>(o) : nullptr;
    return op_Equality(other, this);
}

VELKO_API(TrackedReference, int32_t, GetHashCode, () const, "GetHashCode")
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(m_Ptr));
}
} // namespace VelkoEngine
