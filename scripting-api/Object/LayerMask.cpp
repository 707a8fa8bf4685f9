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

void LinkLayerMaskScriptClass() {}

VELKO_API(LayerMask, int32_t, value, () const, "get_value")
{
    return m_Mask;
}

VELKO_API(LayerMask, void, set_value, (int32_t value), "set_value")
{
    m_Mask = value;
}

VELKO_API_METHOD_ROW(LayerMask, "op_Implicit", (static_cast<int32_t (*)(LayerMask)>(&LayerMask::op_Implicit)))
int32_t LayerMask::op_Implicit(LayerMask mask)
{
    return mask.m_Mask;
}

VELKO_API_METHOD_ROW(LayerMask, "op_Implicit", (static_cast<LayerMask (*)(int32_t)>(&LayerMask::op_Implicit)))
LayerMask LayerMask::op_Implicit(int32_t intVal)
{
    return LayerMask(intVal);
}

VELKO_API(LayerMask, Trellis::ScriptString*, LayerToName, (int32_t layer), "LayerToName")
{
    TagManager* tags = GetTagManagerPtr();
    if (tags == nullptr)
        return ScriptingStringNew("");
    return ScriptingStringNew(tags->LayerToString(layer).c_str());
}

VELKO_API(LayerMask, int32_t, NameToLayer, (Trellis::ScriptString * layerName), "NameToLayer")
{
    TagManager* tags = GetTagManagerPtr();
    return tags != nullptr ? tags->StringToLayer(ScriptingStringToUTF8(layerName)) : -1;
}

VELKO_API_METHOD_ROW(LayerMask, "GetMask", &LayerMask::GetMask)
int32_t LayerMask::GetMask(Trellis::ScriptArrayOf<Trellis::ScriptString*>* layerNames)
{
    if (layerNames == nullptr)
        throw Trellis::NullReferenceException();
    uint32_t mask = 0;
    for (size_t i = 0; i < layerNames->Length(); ++i)
    {
        const int32_t layer = NameToLayer(layerNames->Data()[i]);
        if (layer != 0)
            mask |= 1u << (layer & 31);
    }
    return static_cast<int32_t>(mask);
}
InternalCallTable GetLayerMaskInternalCalls()
{
    return ScriptApiInternalCalls<LayerMask>("VelkoEngine.LayerMask");
}
} // namespace VelkoEngine
