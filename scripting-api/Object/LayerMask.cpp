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

namespace
{
ScriptingInternalCall<ScriptingStringPtr (*)(int32_t)> s_LayerMask_LayerToName("VelkoEngine.LayerMask::LayerToName(System.Int32)");
} // namespace

Trellis::ScriptString* LayerMask::LayerToName(int32_t layer)
{
    return s_LayerMask_LayerToName.Get()(layer);
}

namespace
{
ScriptingInternalCall<int32_t (*)(ScriptingStringPtr)> s_LayerMask_NameToLayer("VelkoEngine.LayerMask::NameToLayer(System.String)");
} // namespace

int32_t LayerMask::NameToLayer(Trellis::ScriptString* layerName)
{
    return s_LayerMask_NameToLayer.Get()(layerName);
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
