/*
 * Carries script calls on a particle system over to the native system behind the wrapper. Play,
 * Stop and Pause go through CallWithChildren, which acts on the one system or first collects a
 * list from the transform hierarchy and then calls each entry. Emit and the two setters reach the
 * native object directly and never touch children. The rest registers the script classes and their
 * method rows, from which the internal call table is built on first request.
 */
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
// Play, Stop and Pause each have two overloads; these types let a cast in the row list choose one.
// ParticleCall is also the type of the template argument of CallWithChildren.
typedef void (ParticleSystem::*ParticleCallWithChildren)(bool);
typedef void (ParticleSystem::*ParticleCall)();

// Without children the system alone; with them each system the walk gives,
// the root first. A destroyed root gives no array, which raises.
template <ParticleCall Call> void CallWithChildren(ParticleSystem* self, bool withChildren)
{
    // This path skips the collection and its test of the root, so a dead system is noticed only by
    // the Internal_ call itself.
    if (!withChildren)
    {
        (self->*Call)();
        return;
    }
    // The list is complete before the first call is made, so nothing a call does can alter which
    // systems are visited.
    Trellis::ScriptArrayOf<ParticleSystem*>* systems = ParticleSystem::GetParticleSystems(self);
    if (systems == nullptr)
        RaiseNullExceptionForObject(nullptr);
    for (size_t i = 0; i < systems->Length(); ++i)
    {
        ParticleSystem* system = systems->Data()[i];
        // Raising here ends the loop midway: systems earlier in the array have already been called
        // and stay that way.
        if (system == nullptr)
            RaiseNullExceptionForObject(nullptr);
        (system->*Call)();
    }
}
} // namespace

// The frame's particle updates run as jobs: every call waits for them and
// finishes the listed systems before it touches a module.
void ParticleSystem::Internal_Play()
{
    // The leading :: names the native class. Without it the name would mean the script struct of
    // this namespace, which is only the wrapper.
    NativeObjectFor<::ParticleSystem>(this).Play(true);
}

void ParticleSystem::Internal_Stop()
{
    NativeObjectFor<::ParticleSystem>(this).Stop();
}

void ParticleSystem::Internal_Pause()
{
    NativeObjectFor<::ParticleSystem>(this).Pause();
}

void ParticleSystem::Play(bool withChildren)
{
    // The template gets the Internal_ member, which acts on one system. Passing Play itself would
    // walk the children again for every entry.
    CallWithChildren<&ParticleSystem::Internal_Play>(this, withChildren);
}

// Leaving out the argument includes the children; Stop() and Pause() choose the same default.
void ParticleSystem::Play()
{
    Play(true);
}

void ParticleSystem::Stop(bool withChildren)
{
    CallWithChildren<&ParticleSystem::Internal_Stop>(this, withChildren);
}

void ParticleSystem::Stop()
{
    Stop(true);
}

void ParticleSystem::Pause(bool withChildren)
{
    CallWithChildren<&ParticleSystem::Internal_Pause>(this, withChildren);
}

void ParticleSystem::Pause()
{
    Pause(true);
}

// Works in two steps because the number of systems is unknown until the walk ends: a growing list
// first, then a typed array of exactly that length. Take a root with children A and B, where A has
// a system and B has none, and B has a child C with one. The result is root and A; C is not found
// because the walk stops at B.
Trellis::ScriptArrayOf<ParticleSystem*>* ParticleSystem::GetParticleSystems(ParticleSystem* root)
{
    // One test covers both a null reference and a wrapper whose native object is destroyed.
    if (!Object::op_Implicit(root))
        return nullptr;
    Trellis::ScriptList* list = VelkoScript::Lang::NewObjectList();
    // Added before the walk, so the root is at index 0 and the array has at least one entry.
    VelkoScript::Lang::ListAppend(list, root);
    GetDirectParticleSystemChildrenRecursive(root->transform(), list);
    auto* systems = static_cast<Trellis::ScriptArrayOf<ParticleSystem*>*>(Trellis::NewArray(Trellis::ClassOf<ParticleSystem>(), list->_size));
    // The list holds plain objects. The cast fits because only the root and results of
    // GetComponent<ParticleSystem> were added.
    for (int32_t i = 0; i < list->_size; ++i)
        systems->Data()[i] = static_cast<ParticleSystem*>(VelkoScript::Lang::ListAt(list, i));
    return systems;
}

// Appends to the caller's list and passes that same list down, so one list gathers the whole tree
// in depth-first order. The transform given is not looked at itself, which is why the caller adds
// the root. Each level of the hierarchy costs one level of recursion.
void ParticleSystem::GetDirectParticleSystemChildrenRecursive(Transform* transform, Trellis::ScriptList* particleSystems)
{
    // The transform's own enumerator: the count is read at every step.
    Transform::Enumerator* children = transform->GetEnumerator();
    // MoveNext has to come before each Current, as the enumerator starts ahead of the first child.
    while (children->MoveNext())
    {
        Transform* child = children->Current();
        Ref<ParticleSystem> system = VelkoEngine::GetComponent<ParticleSystem>(child->gameObject());
        // Skips the recursion as well as the append, so systems deeper under this child are left
        // out.
        if (!system)
            continue;
        // Appending before going down puts a parent ahead of its descendants.
        VelkoScript::Lang::ListAppend(particleSystems, system);
        GetDirectParticleSystemChildrenRecursive(child, particleSystems);
    }
}

void ParticleSystem::Emit(int32_t count)
{
    // A count below 1 emits nothing, yet the wait happens all the same.
    NativeObjectFor<::ParticleSystem>(this);
    ::ParticleSystem::SyncAndFinish();
    // The result of the first lookup is dropped: it is made so that a null or dead system raises
    // before the wait begins. The object is then looked up again once the jobs are done. With a
    // count of 0 all of these steps still run, and the 0 is passed on.
    NativeObjectFor<::ParticleSystem>(this).Emit(count);
}

// The value is passed on as given; no range is enforced at this level.
void ParticleSystem::set_startSize(float value)
{
    NativeObjectFor<::ParticleSystem>(this).SetStartSize(value);
}

// As with the start size, a negative or very large rate goes to the native system unaltered.
void ParticleSystem::set_emissionRate(float value)
{
    NativeObjectFor<::ParticleSystem>(this).SetEmissionRate(value);
}

namespace
{
const Trellis::ClassRegistrationOf<ParticleSystem> s_ParticleSystemClass(kEngineImageName, "VelkoEngine", "ParticleSystem",
                                                                         [](auto& c)
                                                                         {
                                                                             // Repeats the C++ base from the header for the
                                                                             // script runtime; the two must name the same class.
                                                                             c.template Parent<Component>();
                                                                             AddScriptApiMethods<ParticleSystem>(c);
                                                                         });

// Ties each script field name to its C++ member, in the order in which the struct declares them. A
// field added to the struct needs a line here too. The fields are private to scripts, which use
// the get_ and set_ methods listed further down.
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

// Only the name and the parent are registered: the struct adds no fields or methods of its own.
const Trellis::ClassRegistrationOf<ParticleSystemRenderer> s_ParticleSystemRendererClass(kEngineImageName, "VelkoEngine",
                                                                                         "ParticleSystemRenderer",
                                                                                         [](auto& c) { c.template Parent<Component>(); });
} // namespace

// Emit, set_startSize and set_emissionRate each appear twice: once with a free-function signature
// that takes the wrapper as first parameter, and once as a method. Play, Stop and Pause have two
// rows under one name, which differ in the overload the cast selects.
static const ScriptApiRows<ParticleSystem> s_ParticleSystemRows{
    ScriptApiRow::CallAs<&ParticleSystem::Internal_Play, void (*)(ScriptingObjectPtr)>("Internal_Play"),
    ScriptApiRow::CallAs<&ParticleSystem::Internal_Stop, void (*)(ScriptingObjectPtr)>("Internal_Stop"),
    ScriptApiRow::CallAs<&ParticleSystem::Internal_Pause, void (*)(ScriptingObjectPtr)>("Internal_Pause"),
    ScriptApiRow::Method<static_cast<ParticleCallWithChildren>(&ParticleSystem::Play)>("Play"),
    ScriptApiRow::Method<static_cast<ParticleCall>(&ParticleSystem::Play)>("Play"),
    ScriptApiRow::Method<static_cast<ParticleCallWithChildren>(&ParticleSystem::Stop)>("Stop"),
    ScriptApiRow::Method<static_cast<ParticleCall>(&ParticleSystem::Stop)>("Stop"),
    ScriptApiRow::Method<static_cast<ParticleCallWithChildren>(&ParticleSystem::Pause)>("Pause"),
    ScriptApiRow::Method<static_cast<ParticleCall>(&ParticleSystem::Pause)>("Pause"),
    ScriptApiRow::MethodOnly<&ParticleSystem::GetParticleSystems>("GetParticleSystems"),
    ScriptApiRow::MethodOnly<&ParticleSystem::GetDirectParticleSystemChildrenRecursive>("GetDirectParticleSystemChildrenRecursive"),
    ScriptApiRow::CallAs<&ParticleSystem::Emit, void (*)(ScriptingObjectPtr, int32_t)>("INTERNAL_CALL_Emit"),
    ScriptApiRow::Method<&ParticleSystem::Emit>("Emit"),
    ScriptApiRow::CallAs<&ParticleSystem::set_startSize, void (*)(ScriptingObjectPtr, float)>("set_startSize"),
    ScriptApiRow::Method<&ParticleSystem::set_startSize>("set_startSize"),
    ScriptApiRow::CallAs<&ParticleSystem::set_emissionRate, void (*)(ScriptingObjectPtr, float)>("set_emissionRate"),
    ScriptApiRow::Method<&ParticleSystem::set_emissionRate>("set_emissionRate"),
};

// The get_ and set_ prefixes are the accessor names of .NET properties, so each pair forms one
// property. These are methods of the registered class only; the table function below has no entry
// for Particle.
static const ScriptApiRows<Particle> s_ParticleRows{
    ScriptApiRow::Method<&Particle::position>("get_position"),
    ScriptApiRow::Method<&Particle::set_position>("set_position"),
    ScriptApiRow::Method<&Particle::velocity>("get_velocity"),
    ScriptApiRow::Method<&Particle::set_velocity>("set_velocity"),
    ScriptApiRow::Method<&Particle::size>("get_size"),
    ScriptApiRow::Method<&Particle::set_size>("set_size"),
    ScriptApiRow::Method<&Particle::rotation>("get_rotation"),
    ScriptApiRow::Method<&Particle::set_rotation>("set_rotation"),
    ScriptApiRow::Method<&Particle::angularVelocity>("get_angularVelocity"),
    ScriptApiRow::Method<&Particle::set_angularVelocity>("set_angularVelocity"),
    ScriptApiRow::Method<&Particle::energy>("get_energy"),
    ScriptApiRow::Method<&Particle::set_energy>("set_energy"),
    ScriptApiRow::Method<&Particle::startEnergy>("get_startEnergy"),
    ScriptApiRow::Method<&Particle::set_startEnergy>("set_startEnergy"),
    ScriptApiRow::Method<&Particle::color>("get_color"),
    ScriptApiRow::Method<&Particle::set_color>("set_color"),
};

} // namespace VelkoEngine

// Built at first use: the generated table is complete only once every
// static row is.
const InternalCallTable* GetParticleSystemInternalCallTables(int& outCount)
{
    // Initialised once, by the first call, and fixed from then on. A call during static
    // initialisation could therefore freeze a table with rows still absent.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::ParticleSystem>("VelkoEngine.ParticleSystem"),
    };
    // std::size gives a size_t, while the interface counts in int.
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterParticleSystemInternalCalls()
{
    // Passes the function and not its result, so registering does not itself build the table here.
    RegisterInternalCallTables(&GetParticleSystemInternalCallTables);
}
