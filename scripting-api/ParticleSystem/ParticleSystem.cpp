#include "scripting-api/ParticleSystem/ParticleSystem.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "scripting-api/ParticleSystem/ParticleSystemBindings.h"

namespace
{
// The system behind the wrapper, or the null-reference error.
::ParticleSystem& ParticleSelf(ScriptingObjectPtr self)
{
    Object* object = static_cast<Object*>(ScriptingObjectGetCachedPtr(self));
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassID::ParticleSystem))
        RaiseNullExceptionForObject(self);
    return *static_cast<::ParticleSystem*>(object);
}

// The system's children, depth first: a child without a system ends its branch.
template <class Operation> void ForEachChildSystem(::ParticleSystem& system, Operation operation)
{
    Transform* transform = system.QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        GameObject* child = transform->GetChild(i).GetGameObjectPtr();
        ::ParticleSystem* childSystem = child != nullptr ? child->QueryComponent<::ParticleSystem>() : nullptr;
        if (childSystem == nullptr)
            continue;
        operation(*childSystem);
        ForEachChildSystem(*childSystem, operation);
    }
}

// Scripts reach the children through their wrappers, as they would one by one.
template <void (*Call)(ScriptingObjectPtr)> void CallWithChildren(ScriptingObjectPtr self, bool withChildren)
{
    Call(self);
    if (withChildren)
        ForEachChildSystem(ParticleSelf(self), [](::ParticleSystem& child) { Call(ScriptingWrapperFor(&child)); });
}
} // namespace

namespace ParticleSystemBindings
{
// No particle work runs outside the main thread, so nothing is waited for
// before a call acts.
void ParticleSystem_set_emissionRate(ScriptingObjectPtr self, float rate)
{
    ParticleSelf(self).SetEmissionRate(rate);
}

void ParticleSystem_set_startSize(ScriptingObjectPtr self, float size)
{
    ParticleSelf(self).SetStartSize(size);
}

void ParticleSystem_Internal_Play(ScriptingObjectPtr self)
{
    ParticleSelf(self).Play(true);
}

void ParticleSystem_Internal_Stop(ScriptingObjectPtr self)
{
    ParticleSelf(self).Stop();
}

void ParticleSystem_Internal_Pause(ScriptingObjectPtr self)
{
    ParticleSelf(self).Pause();
}

void ParticleSystem_INTERNAL_CALL_Emit(ScriptingObjectPtr self, int32_t count)
{
    ParticleSelf(self).Emit(count);
}
} // namespace ParticleSystemBindings

namespace VelkoEngine
{
void ParticleSystem::Play(bool withChildren)
{
    CallWithChildren<&ParticleSystemBindings::ParticleSystem_Internal_Play>(this, withChildren);
}

void ParticleSystem::Stop(bool withChildren)
{
    CallWithChildren<&ParticleSystemBindings::ParticleSystem_Internal_Stop>(this, withChildren);
}

void ParticleSystem::Pause(bool withChildren)
{
    CallWithChildren<&ParticleSystemBindings::ParticleSystem_Internal_Pause>(this, withChildren);
}

void ParticleSystem::Emit(int32_t count)
{
    ParticleSystemBindings::ParticleSystem_INTERNAL_CALL_Emit(this, count);
}

void ParticleSystem::set_startSize(float value)
{
    ParticleSystemBindings::ParticleSystem_set_startSize(this, value);
}

void ParticleSystem::set_emissionRate(float value)
{
    ParticleSystemBindings::ParticleSystem_set_emissionRate(this, value);
}

namespace
{
typedef void (ParticleSystem::*ParticleCallWithChildren)(bool);
typedef void (ParticleSystem::*ParticleCall)();

const Trellis::ClassRegistrationOf<ParticleSystem> s_ParticleSystemClass(
    kEngineImageName, "VelkoEngine", "ParticleSystem",
    [](auto& c)
    {
        c.template Parent<Component>();
        c.template Method<static_cast<ParticleCallWithChildren>(&ParticleSystem::Play)>("Play");
        c.template Method<static_cast<ParticleCall>(&ParticleSystem::Play)>("Play");
        c.template Method<static_cast<ParticleCallWithChildren>(&ParticleSystem::Stop)>("Stop");
        c.template Method<static_cast<ParticleCall>(&ParticleSystem::Stop)>("Stop");
        c.template Method<static_cast<ParticleCallWithChildren>(&ParticleSystem::Pause)>("Pause");
        c.template Method<static_cast<ParticleCall>(&ParticleSystem::Pause)>("Pause");
        c.template Method<&ParticleSystem::Emit>("Emit");
        c.template Method<&ParticleSystem::set_startSize>("set_startSize");
        c.template Method<&ParticleSystem::set_emissionRate>("set_emissionRate");
    });

const Trellis::ClassRegistrationOf<ParticleSystemRenderer> s_ParticleSystemRendererClass(kEngineImageName, "VelkoEngine",
                                                                                          "ParticleSystemRenderer",
                                                                                          [](auto& c) { c.template Parent<Component>(); });
} // namespace
} // namespace VelkoEngine

namespace
{
const InternalCallEntry kParticleSystemCalls[] = {
    InternalCall<&ParticleSystemBindings::ParticleSystem_set_emissionRate>("set_emissionRate"),
    InternalCall<&ParticleSystemBindings::ParticleSystem_set_startSize>("set_startSize"),
    InternalCall<&ParticleSystemBindings::ParticleSystem_Internal_Play>("Internal_Play"),
    InternalCall<&ParticleSystemBindings::ParticleSystem_Internal_Stop>("Internal_Stop"),
    InternalCall<&ParticleSystemBindings::ParticleSystem_Internal_Pause>("Internal_Pause"),
    InternalCall<&ParticleSystemBindings::ParticleSystem_INTERNAL_CALL_Emit>("INTERNAL_CALL_Emit"),
};

const InternalCallTable kParticleSystemTables[] = {
    MakeInternalCallTable("VelkoEngine.ParticleSystem", kParticleSystemCalls),
};
} // namespace

const InternalCallTable* GetParticleSystemInternalCallTables(int& outCount)
{
    outCount = CountOf(kParticleSystemTables);
    return kParticleSystemTables;
}

void RegisterParticleSystemInternalCalls()
{
    RegisterInternalCallTables(kParticleSystemTables, CountOf(kParticleSystemTables));
}
