#include "scripting-api/Object/TrackedReference.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Object/ObjectBindings.h"

namespace VelkoEngine
{
namespace
{
const Trellis::ClassRegistrationOf<TrackedReference>
    s_TrackedReference(kEngineImageName, "VelkoEngine", "TrackedReference",
                       [](auto& c)
                       {
                           c.Field("m_Ptr", &TrackedReference::m_Ptr, Trellis::kFieldAttrFamily);
                           c.template Method<&TrackedReference::op_Equality>("op_Equality");
                           c.template Method<&TrackedReference::op_Inequality>("op_Inequality");
                           c.template Method<&TrackedReference::Equals>("Equals");
                           c.template Method<&TrackedReference::GetHashCode>("GetHashCode");
                       });
} // namespace

void LinkTrackedReferenceScriptClass() {}

bool TrackedReference::op_Equality(TrackedReference* x, TrackedReference* y)
{
    if (x == nullptr && y == nullptr)
        return true;
    if (y == nullptr)
        return x->m_Ptr == nullptr;
    if (x == nullptr)
        return y->m_Ptr == nullptr;
    return x->m_Ptr == y->m_Ptr;
}

bool TrackedReference::Equals(Trellis::ScriptObject* o)
{
    TrackedReference* other =
        o != nullptr && Trellis::IsInstanceOf(o, Trellis::ClassOf<TrackedReference>()) ? static_cast<TrackedReference*>(o) : nullptr;
    return op_Equality(other, this);
}
} // namespace VelkoEngine
