#include "scripting-api/Transform/RectTransform.h"

#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Lang/DelegateChain.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
using Trellis::ScriptObject;

RectTransform::ReapplyDrivenProperties* RectTransform::reapplyDrivenProperties = nullptr;

RectTransform::ReapplyDrivenProperties* RectTransform::ReapplyDrivenProperties::New(Method method, ScriptObject* target)
{
    ReapplyDrivenProperties* callback = Trellis::New<ReapplyDrivenProperties>();
    callback->m_Target = target;
    callback->m_Method = method;
    callback->m_Next = nullptr;
    return callback;
}

RectTransform::ReapplyDrivenProperties* RectTransform::ReapplyDrivenProperties::Combine(ReapplyDrivenProperties* a, ReapplyDrivenProperties* b)
{
    return CombineDelegateChains(a, b);
}

void RectTransform::ReapplyDrivenProperties::Invoke(RectTransform* driven)
{
    for (ReapplyDrivenProperties* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target, driven);
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    if (reapplyDrivenProperties != nullptr)
        reapplyDrivenProperties->Invoke(driven);
}

namespace
{
void SendReapplyDrivenPropertiesByName(::RectTransform& driven)
{
    ScriptingInvocation invocation(kEngineImageName, "VelkoEngine", "RectTransform", "SendReapplyDrivenProperties");
    if (invocation.method == nullptr)
        return;
    invocation.Arguments().AddObject(ScriptingWrapperFor(&driven));
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

using Trellis::ClassRegistrationOf;

const ClassRegistrationOf<RectTransform::ReapplyDrivenProperties>
    s_ReapplyDrivenProperties(kEngineImageName, "VelkoEngine", "RectTransform/ReapplyDrivenProperties",
                              [](auto& c)
                              {
                                  c.Sealed();
                                  c.Field("m_Target", &RectTransform::ReapplyDrivenProperties::m_Target, Trellis::kFieldAttrPrivate);
                                  c.Field("m_Next", &RectTransform::ReapplyDrivenProperties::m_Next, Trellis::kFieldAttrPrivate);
                                  AddScriptApiMethods<RectTransform::ReapplyDrivenProperties>(c);
                              });

const ClassRegistrationOf<RectTransform> s_RectTransform(kEngineImageName, "VelkoEngine", "RectTransform",
                                                         [](auto& c)
                                                         {
                                                             c.template Parent<Transform>();
                                                             AddScriptApiMethods<RectTransform>(c);
                                                         });
} // namespace

void InstallRectTransformReapplyHook(bool install)
{
    SetRectTransformReapplyHook(install ? &SendReapplyDrivenPropertiesByName : nullptr);
}

static const ScriptApiRows<RectTransform::ReapplyDrivenProperties> s_RectTransformReapplyDrivenPropertiesRows{
    ScriptApiRow::Method<&RectTransform::ReapplyDrivenProperties::Invoke>("Invoke"),
};

static const ScriptApiRows<RectTransform> s_RectTransformRows{
    ScriptApiRow::MethodOnly<&RectTransform::SendReapplyDrivenProperties>("SendReapplyDrivenProperties"),
};

} // namespace VelkoEngine
