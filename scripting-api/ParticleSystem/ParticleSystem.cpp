#include "scripting-api/ParticleSystem/ParticleSystem.h"

#include <iterator>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Object/ObjectNativeSupport.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
typedef void (ParticleSystem::*ParticleCallWithChildren)(bool);
typedef void (ParticleSystem::*ParticleCall)();

// The system's children, depth first: a child without a system ends its branch.
template <class Operation> void ForEachChildSystem(::ParticleSystem& system, Operation operation)
{
    ::Transform* transform = system.QueryComponent<::Transform>();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        ::GameObject* child = transform->GetChild(i).GetGameObjectPtr();
        ::ParticleSystem* childSystem = child != nullptr ? child->QueryComponent<::ParticleSystem>() : nullptr;
        if (childSystem == nullptr)
            continue;
        operation(*childSystem);
        ForEachChildSystem(*childSystem, operation);
    }
}

// Scripts reach the children through their wrappers, as they would one by one.
template <ParticleCall Call> void CallWithChildren(ParticleSystem* self, bool withChildren)
{
    (self->*Call)();
    if (withChildren)
        ForEachChildSystem(NativeObjectFor<::ParticleSystem>(self),
                           [](::ParticleSystem& child) { (static_cast<ParticleSystem*>(ScriptingWrapperFor(&child))->*Call)(); });
}
} // namespace

// No particle work runs outside the main thread, so nothing is waited for
// before a call acts.
VELKO_API_CALL_AS(ParticleSystem, "Internal_Play", &ParticleSystem::Internal_Play, void (*)(ScriptingObjectPtr))
void ParticleSystem::Internal_Play()
{
    NativeObjectFor<::ParticleSystem>(this).Play(true);
}

VELKO_API_CALL_AS(ParticleSystem, "Internal_Stop", &ParticleSystem::Internal_Stop, void (*)(ScriptingObjectPtr))
void ParticleSystem::Internal_Stop()
{
    NativeObjectFor<::ParticleSystem>(this).Stop();
}

VELKO_API_CALL_AS(ParticleSystem, "Internal_Pause", &ParticleSystem::Internal_Pause, void (*)(ScriptingObjectPtr))
void ParticleSystem::Internal_Pause()
{
    NativeObjectFor<::ParticleSystem>(this).Pause();
}

VELKO_API_ROW(ParticleSystem, "Play", (static_cast<ParticleCallWithChildren>(&ParticleSystem::Play)))
void ParticleSystem::Play(bool withChildren)
{
    CallWithChildren<&ParticleSystem::Internal_Play>(this, withChildren);
}

VELKO_API_ROW(ParticleSystem, "Play", (static_cast<ParticleCall>(&ParticleSystem::Play)))
void ParticleSystem::Play()
{
    Play(true);
}

VELKO_API_ROW(ParticleSystem, "Stop", (static_cast<ParticleCallWithChildren>(&ParticleSystem::Stop)))
void ParticleSystem::Stop(bool withChildren)
{
    CallWithChildren<&ParticleSystem::Internal_Stop>(this, withChildren);
}

VELKO_API_ROW(ParticleSystem, "Stop", (static_cast<ParticleCall>(&ParticleSystem::Stop)))
void ParticleSystem::Stop()
{
    Stop(true);
}

VELKO_API_ROW(ParticleSystem, "Pause", (static_cast<ParticleCallWithChildren>(&ParticleSystem::Pause)))
void ParticleSystem::Pause(bool withChildren)
{
    CallWithChildren<&ParticleSystem::Internal_Pause>(this, withChildren);
}

VELKO_API_ROW(ParticleSystem, "Pause", (static_cast<ParticleCall>(&ParticleSystem::Pause)))
void ParticleSystem::Pause()
{
    Pause(true);
}

VELKO_API_CALL_FORM_AS(ParticleSystem, void, Emit, (int32_t count), void (*)(ScriptingObjectPtr, int32_t))
{
    NativeObjectFor<::ParticleSystem>(this).Emit(count);
}

VELKO_API_SET_CALL_AS(ParticleSystem, float, startSize, void (*)(ScriptingObjectPtr, float))
{
    NativeObjectFor<::ParticleSystem>(this).SetStartSize(value);
}

VELKO_API_SET_CALL_AS(ParticleSystem, float, emissionRate, void (*)(ScriptingObjectPtr, float))
{
    NativeObjectFor<::ParticleSystem>(this).SetEmissionRate(value);
}

namespace
{
const Trellis::ClassRegistrationOf<ParticleSystem> s_ParticleSystemClass(kEngineImageName, "VelkoEngine", "ParticleSystem",
                                                                         [](auto& c)
                                                                         {
                                                                             c.template Parent<Component>();
                                                                             AddScriptApiMethods<ParticleSystem>(c);
                                                                         });

const Trellis::ClassRegistrationOf<ParticleSystemRenderer> s_ParticleSystemRendererClass(kEngineImageName, "VelkoEngine",
                                                                                         "ParticleSystemRenderer",
                                                                                         [](auto& c) { c.template Parent<Component>(); });
} // namespace
} // namespace VelkoEngine

// Built at first use: the generated table is complete only once every
// static row is.
const InternalCallTable* GetParticleSystemInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::ParticleSystem>("VelkoEngine.ParticleSystem"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterParticleSystemInternalCalls()
{
    RegisterInternalCallTables(&GetParticleSystemInternalCallTables);
}
