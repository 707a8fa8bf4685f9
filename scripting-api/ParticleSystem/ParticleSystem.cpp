#include "scripting-api/ParticleSystem/ParticleSystem.h"

#include <iterator>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Lang/ScriptCollections.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Object/ObjectNativeSupport.h"
#include "scripting-api/Transform/Transform.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
typedef void (ParticleSystem::*ParticleCallWithChildren)(bool);
typedef void (ParticleSystem::*ParticleCall)();

// Without children the system alone; with them each system the walk gives,
// the root first. A destroyed root gives no array, which raises.
template <ParticleCall Call> void CallWithChildren(ParticleSystem* self, bool withChildren)
{
    if (!withChildren)
    {
        (self->*Call)();
        return;
    }
    Trellis::ScriptArrayOf<ParticleSystem*>* systems = ParticleSystem::GetParticleSystems(self);
    if (systems == nullptr)
        RaiseNullExceptionForObject(nullptr);
    for (size_t i = 0; i < systems->Length(); ++i)
    {
        ParticleSystem* system = systems->Data()[i];
        if (system == nullptr)
            RaiseNullExceptionForObject(nullptr);
        (system->*Call)();
    }
}
} // namespace

// The frame's particle updates run as jobs: every call waits for them and
// finishes the listed systems before it touches a module.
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

VELKO_API_METHOD(ParticleSystem, Trellis::ScriptArrayOf<ParticleSystem*>*, GetParticleSystems, (ParticleSystem * root),
                 "GetParticleSystems")
{
    if (!Object::op_Implicit(root))
        return nullptr;
    Trellis::ScriptList* list = VelkoScript::Lang::NewObjectList();
    VelkoScript::Lang::ListAppend(list, root);
    GetDirectParticleSystemChildrenRecursive(root->transform(), list);
    auto* systems = static_cast<Trellis::ScriptArrayOf<ParticleSystem*>*>(Trellis::NewArray(Trellis::ClassOf<ParticleSystem>(), list->_size));
    for (int32_t i = 0; i < list->_size; ++i)
        systems->Data()[i] = static_cast<ParticleSystem*>(VelkoScript::Lang::ListAt(list, i));
    return systems;
}

VELKO_API_METHOD(ParticleSystem, void, GetDirectParticleSystemChildrenRecursive, (Transform * transform, Trellis::ScriptList* particleSystems),
                 "GetDirectParticleSystemChildrenRecursive")
{
    // The transform's own enumerator: the count is read at every step.
    Transform::Enumerator* children = transform->GetEnumerator();
    while (children->MoveNext())
    {
        Transform* child = children->Current();
        Ref<ParticleSystem> system = VelkoEngine::GetComponent<ParticleSystem>(child->gameObject());
        if (!system)
            continue;
        VelkoScript::Lang::ListAppend(particleSystems, system);
        GetDirectParticleSystemChildrenRecursive(child, particleSystems);
    }
}

VELKO_API_CALL_FORM_AS(ParticleSystem, void, Emit, (int32_t count), void (*)(ScriptingObjectPtr, int32_t))
{
    // A count below 1 emits nothing, yet the wait happens all the same.
    NativeObjectFor<::ParticleSystem>(this);
    ::ParticleSystem::SyncAndFinish();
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

VELKO_API_ROW(Particle, "get_position", &Particle::position)
VELKO_API_ROW(Particle, "set_position", &Particle::set_position)
VELKO_API_ROW(Particle, "get_velocity", &Particle::velocity)
VELKO_API_ROW(Particle, "set_velocity", &Particle::set_velocity)
VELKO_API_ROW(Particle, "get_size", &Particle::size)
VELKO_API_ROW(Particle, "set_size", &Particle::set_size)
VELKO_API_ROW(Particle, "get_rotation", &Particle::rotation)
VELKO_API_ROW(Particle, "set_rotation", &Particle::set_rotation)
VELKO_API_ROW(Particle, "get_angularVelocity", &Particle::angularVelocity)
VELKO_API_ROW(Particle, "set_angularVelocity", &Particle::set_angularVelocity)
VELKO_API_ROW(Particle, "get_energy", &Particle::energy)
VELKO_API_ROW(Particle, "set_energy", &Particle::set_energy)
VELKO_API_ROW(Particle, "get_startEnergy", &Particle::startEnergy)
VELKO_API_ROW(Particle, "set_startEnergy", &Particle::set_startEnergy)
VELKO_API_ROW(Particle, "get_color", &Particle::color)
VELKO_API_ROW(Particle, "set_color", &Particle::set_color)

namespace
{
const Trellis::ClassRegistrationOf<ParticleSystem> s_ParticleSystemClass(kEngineImageName, "VelkoEngine", "ParticleSystem",
                                                                         [](auto& c)
                                                                         {
                                                                             c.template Parent<Component>();
                                                                             AddScriptApiMethods<ParticleSystem>(c);
                                                                         });

const Trellis::ClassRegistrationOf<Particle> s_ParticleClass(kEngineImageName, "VelkoEngine", "Particle",
                                                             [](auto& c)
                                                             {
                                                                 c.Field("m_Position", &Particle::m_Position, Trellis::kFieldAttrPrivate);
                                                                 c.Field("m_Velocity", &Particle::m_Velocity, Trellis::kFieldAttrPrivate);
                                                                 c.Field("m_Size", &Particle::m_Size, Trellis::kFieldAttrPrivate);
                                                                 c.Field("m_Rotation", &Particle::m_Rotation, Trellis::kFieldAttrPrivate);
                                                                 c.Field("m_AngularVelocity", &Particle::m_AngularVelocity,
                                                                         Trellis::kFieldAttrPrivate);
                                                                 c.Field("m_Energy", &Particle::m_Energy, Trellis::kFieldAttrPrivate);
                                                                 c.Field("m_StartEnergy", &Particle::m_StartEnergy, Trellis::kFieldAttrPrivate);
                                                                 c.Field("m_Color", &Particle::m_Color, Trellis::kFieldAttrPrivate);
                                                                 AddScriptApiMethods<Particle>(c);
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
