#include "scripting-api/Object/LayerMask.h"

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Object/ObjectBindings.h"

namespace VelkoEngine
{
namespace
{
const Trellis::ClassRegistrationOf<LayerMask>
    s_LayerMask(kEngineImageName, "VelkoEngine", "LayerMask",
                [](auto& c)
                {
                    c.Field("m_Mask", &LayerMask::m_Mask, Trellis::kFieldAttrPrivate);
                    c.template Method<&LayerMask::get_value>("get_value");
                    c.template Method<&LayerMask::set_value>("set_value");
                    c.template Method<static_cast<int32_t (*)(LayerMask)>(&LayerMask::op_Implicit)>("op_Implicit");
                    c.template Method<static_cast<LayerMask (*)(int32_t)>(&LayerMask::op_Implicit)>("op_Implicit");
                    c.template Method<&LayerMask::LayerToName>("LayerToName");
                    c.template Method<&LayerMask::NameToLayer>("NameToLayer");
                    c.template Method<&LayerMask::GetMask>("GetMask");
                });
} // namespace

void LinkLayerMaskScriptClass() {}

Trellis::ScriptString* LayerMask::LayerToName(int32_t layer)
{
    static ScriptingInternalCall<ScriptingStringPtr (*)(int32_t)> s_Call("VelkoEngine.LayerMask::LayerToName(System.Int32)");
    return s_Call.Get()(layer);
}

int32_t LayerMask::NameToLayer(Trellis::ScriptString* layerName)
{
    static ScriptingInternalCall<int32_t (*)(ScriptingStringPtr)> s_Call("VelkoEngine.LayerMask::NameToLayer(System.String)");
    return s_Call.Get()(layerName);
}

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
} // namespace VelkoEngine
