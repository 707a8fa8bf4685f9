/*
 * Compares and hashes script handles by the native address they hold, not by the identity of the
 * wrapper. op_Equality holds the whole rule, and both op_Inequality and Equals go through it, so a
 * change there reaches all three. GetHashCode reads the same pointer and has to stay in step with
 * it. Static objects register the class and its methods with the script runtime.
 */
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
                                                                            // Family access lets derived script classes reach
                                                                            // the pointer.
                                                                            c.Field("m_Ptr", &TrackedReference::m_Ptr,
                                                                                    Trellis::kFieldAttrFamily);
                                                                            AddScriptApiMethods<TrackedReference>(c);
                                                                        });
} // namespace

// Referring to this empty function keeps the unit's static registration in the program.
void LinkTrackedReferenceScriptClass() {}

bool TrackedReference::op_Equality(TrackedReference* x, TrackedReference* y)
{
    if (x == nullptr && y == nullptr)
        return true;
    // At most one side is null from here on, so x can be read.
    if (y == nullptr)
        return x->m_Ptr == nullptr;
    if (x == nullptr)
        return y->m_Ptr == nullptr;
    return x->m_Ptr == y->m_Ptr;
}

bool TrackedReference::op_Inequality(TrackedReference* x, TrackedReference* y)
{
    return !op_Equality(x, y);
}

bool TrackedReference::Equals(Trellis::ScriptObject* o)
{
    TrackedReference* other =
        o != nullptr && Trellis::IsInstanceOf(o, Trellis::ClassOf<TrackedReference>()) ? static_cast<TrackedReference*>(o) : nullptr;
    // Goes through the static operator, so a null other still matches when this handle's pointer
    // is zero.
    return op_Equality(other, this);
}

int32_t TrackedReference::GetHashCode() const
{
    // Keeps the low 32 bits of the address: 0x100002000 gives 0x2000, or 8192. Equal pointers
    // therefore hash alike, while different ones may collide.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(m_Ptr));
}

static const ScriptApiRows<TrackedReference> s_TrackedReferenceRows{
    ScriptApiRow::MethodOnly<&TrackedReference::op_Equality>("op_Equality"),
    ScriptApiRow::MethodOnly<&TrackedReference::op_Inequality>("op_Inequality"),
    ScriptApiRow::Method<&TrackedReference::Equals>("Equals"),
    ScriptApiRow::Method<&TrackedReference::GetHashCode>("GetHashCode"),
};

} // namespace VelkoEngine
