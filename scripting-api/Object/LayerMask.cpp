/*
 * Gives scripts a set of layers packed into one 32-bit integer, with conversions to and from plain
 * integers and lookups between layer names and numbers. LayerToName and NameToLayer ask the tag
 * manager on each call, and GetMask builds its bits from NameToLayer. A static registration object
 * describes the class and its field, while a static row list names the methods;
 * GetLayerMaskInternalCalls hands out the internal call table for start-up.
 */
#include "scripting-api/Object/LayerMask.h"

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Object/ObjectBindings.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
const Trellis::ClassRegistrationOf<LayerMask> s_LayerMask(kEngineImageName, "VelkoEngine", "LayerMask",
                                                          [](auto& c)
                                                          {
                                                              c.Field("m_Mask", &LayerMask::m_Mask, Trellis::kFieldAttrPrivate);
                                                              AddScriptApiMethods<LayerMask>(c);
                                                          });
} // namespace

// The call from start-up code is what counts: it makes the linker keep this unit, and with it the
// static objects that register the class.
void LinkLayerMaskScriptClass() {}

int32_t LayerMask::value() const
{
    return m_Mask;
}

void LayerMask::set_value(int32_t value)
{
    m_Mask = value;
}

int32_t LayerMask::op_Implicit(LayerMask mask)
{
    return mask.m_Mask;
}

LayerMask LayerMask::op_Implicit(int32_t intVal)
{
    return LayerMask(intVal);
}

Trellis::ScriptString* LayerMask::LayerToName(int32_t layer)
{
    TagManager* tags = GetTagManagerPtr();
    // A missing tag manager is answered with a fixed string, not an error.
    if (tags == nullptr)
        return ScriptingStringNew("");
    return ScriptingStringNew(tags->LayerToString(layer).c_str());
}

int32_t LayerMask::NameToLayer(Trellis::ScriptString* layerName)
{
    TagManager* tags = GetTagManagerPtr();
    // A missing tag manager gives the same -1 as an unknown name.
    return tags != nullptr ? tags->StringToLayer(ScriptingStringToUTF8(layerName)) : -1;
}

int32_t LayerMask::GetMask(Trellis::ScriptArrayOf<Trellis::ScriptString*>* layerNames)
{
    if (layerNames == nullptr)
        throw Trellis::NullReferenceException();
    uint32_t mask = 0;
    for (size_t i = 0; i < layerNames->Length(); ++i)
    {
        const int32_t layer = NameToLayer(layerNames->Data()[i]);
        // Names on layers 8 and 10 give 256 | 1024 = 1280, and a repeated name changes nothing.
        // The & 31 keeps the shift count in 0 to 31, since C++ leaves a shift by -1 undefined.
        if (layer != 0)
            mask |= 1u << (layer & 31);
    }
    return static_cast<int32_t>(mask);
}
InternalCallTable GetLayerMaskInternalCalls()
{
    return ScriptApiInternalCalls<LayerMask>("VelkoEngine.LayerMask");
}

// op_Implicit is overloaded, so a cast to the exact signature picks the function for each of its
// two rows.
static const ScriptApiRows<LayerMask> s_LayerMaskRows{
    ScriptApiRow::Method<&LayerMask::value>("get_value"),
    ScriptApiRow::Method<&LayerMask::set_value>("set_value"),
    ScriptApiRow::MethodOnly<static_cast<int32_t (*)(LayerMask)>(&LayerMask::op_Implicit)>("op_Implicit"),
    ScriptApiRow::MethodOnly<static_cast<LayerMask (*)(int32_t)>(&LayerMask::op_Implicit)>("op_Implicit"),
    ScriptApiRow::Method<&LayerMask::LayerToName>("LayerToName"),
    ScriptApiRow::Method<&LayerMask::NameToLayer>("NameToLayer"),
    ScriptApiRow::MethodOnly<&LayerMask::GetMask>("GetMask"),
};

} // namespace VelkoEngine
