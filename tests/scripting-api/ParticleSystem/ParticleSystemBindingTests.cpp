/*
 * Checks the particle system's script calls at two levels: the registered internal calls fetched
 * by signature, and the script class's own methods such as Play, Stop and Emit. The fixture builds
 * a chain of three systems, and its tests act through the script wrappers, then read the engine
 * systems to see what changed. The script manager has to be in its slot before the first object is
 * made and leaves it after the objects are gone. A last test without the fixture pins the field
 * layout and the property methods of the script particle.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Simulation/ParticleSystem/ParticleSystem.h"
#include "Runtime/Simulation/Scripting/NativeObjectFor.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "tests/Support/ScriptManagerSlot.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace ParticleSystemBindingTestsFile
{
// Joined to the text that follows by literal concatenation, so the class name is part of one
// string at compile time. Undefined again at the end of the file.
#define P "VelkoEngine.ParticleSystem::"
// Pairs a full signature with the name of its generated row. The length of this array is also the
// row count the first test expects, so a call added to the bindings needs a line here too.
const ExpectedGeneratedCall kParticleSignatures[] = {
    {P "set_emissionRate(System.Single)", "set_emissionRate"},
    {P "set_startSize(System.Single)", "set_startSize"},
    {P "Internal_Play()", "Internal_Play"},
    {P "Internal_Stop()", "Internal_Stop"},
    {P "Internal_Pause()", "Internal_Pause"},
    {P "INTERNAL_CALL_Emit(VelkoEngine.ParticleSystem,System.Int32)", "INTERNAL_CALL_Emit"},
};

// The internal calls as the script side calls them.
void SetEmissionRate(ScriptingObjectPtr self, float rate)
{
    // The text picks the function and the template argument says how it is called, so the two have
    // to agree: the system first, then the float.
    RegisteredCall<void (*)(ScriptingObjectPtr, float)>(P "set_emissionRate")(self, rate);
}
// Serves the calls that take nothing but the system.
void SelfCall(const char* signature, ScriptingObjectPtr self)
{
    RegisteredCall<void (*)(ScriptingObjectPtr)>(signature)(self);
}

// A system with a child system and a grandchild system, as a splash with its
// spray would be.
class ParticleSystemBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The manager comes first and goes last, so that the objects are made and destroyed while
        // it is in its slot.
        m_ScriptManager = MakeScriptManagerIfMissing();
        m_Root = Make("splash", nullptr);
        m_Child = Make("spray", m_Root);
        m_Grandchild = Make("mist", m_Child);
    }
    void TearDown() override
    {
        // Takes the child and the grandchild along, so a test has to clean up just what it left
        // outside this tree.
        DestroyGameObjectHierarchy(m_Root->GetGameObject());
        TakeAwayScriptManager(m_ScriptManager);
    }

    static ::ParticleSystem* Make(const char* name, ::ParticleSystem* parent)
    {
        GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", "ParticleSystem", nullptr);
        // The hierarchy lives in the transforms: a system becomes a child through its game
        // object's transform, not through a link between systems.
        if (parent != nullptr)
            static_cast<Transform*>(gameObject->GetTransform())->SetParent(static_cast<Transform*>(parent->GetGameObject().GetTransform()));
        ::ParticleSystem* system = gameObject->QueryComponent<::ParticleSystem>();
        system->GetShapeModule().enabled = false;
        return system;
    }

    // The leading :: picks the engine class; the script class of the same name is the one in
    // VelkoEngine.
    static VelkoEngine::ParticleSystem* Script(::ParticleSystem* system)
    {
        return static_cast<VelkoEngine::ParticleSystem*>(ScriptingWrapperFor(system));
    }

    Object* m_ScriptManager = nullptr;
    ::ParticleSystem* m_Root = nullptr;
    ::ParticleSystem* m_Child = nullptr;
    ::ParticleSystem* m_Grandchild = nullptr;
};

TEST_F(ParticleSystemBindingTest, EverySignatureResolvesToItsGeneratedRow)
{
    int count = 0;
    const InternalCallTable* tables = GetParticleSystemInternalCallTables(count);
    ExpectEverySignatureResolvesToItsRow(tables, count, kParticleSignatures);
    // Finding the listed signatures would not notice a row that the list lacks; the total does.
    ExpectOneRowPerCall(tables, count, std::size(kParticleSignatures));
}

TEST_F(ParticleSystemBindingTest, ANullOrDestroyedSystemRaisesTheNullReferenceError)
{
    // Wrapped as functions of the system alone, so that one loop can run calls with different
    // arguments. The order gives the number printed on failure: call 0 is set_emissionRate, call 5
    // the emit call.
    const std::vector<std::function<void(ScriptingObjectPtr)>> calls = {
        [](ScriptingObjectPtr s) { SetEmissionRate(s, 5.0f); },
        [](ScriptingObjectPtr s) { RegisteredCall<void (*)(ScriptingObjectPtr, float)>(P "set_startSize")(s, 2.0f); },
        [](ScriptingObjectPtr s) { SelfCall(P "Internal_Play", s); },
        [](ScriptingObjectPtr s) { SelfCall(P "Internal_Stop", s); },
        [](ScriptingObjectPtr s) { SelfCall(P "Internal_Pause", s); },
        [](ScriptingObjectPtr s) { RegisteredCall<void (*)(ScriptingObjectPtr, int32_t)>(P "INTERNAL_CALL_Emit")(s, 3); },
    };
    // The pair is the exception's class and its message, and the message has to be empty.
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(Raised([&] { calls[i](nullptr); }), std::make_pair(std::string("System.NullReferenceException"), std::string()))
            << "call " << i;

    // A wrapper whose system was destroyed.
    GameObject* gone = CreateGameObjectWithComponents("gone", "Transform", "ParticleSystem", nullptr);
    // Fetched while the system still lives. The wrapper outlives the engine object, so the call
    // below gets a pointer that is not null but has no system behind it.
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(gone->QueryComponent<::ParticleSystem>());
    ASSERT_NE(wrapper, nullptr);
    DestroyGameObjectHierarchy(*gone);
    EXPECT_EQ(Raised([&] { SetEmissionRate(wrapper, 5.0f); }), std::make_pair(std::string("System.NullReferenceException"), std::string()));
}

TEST_F(ParticleSystemBindingTest, ScriptsPlayStopAndPauseWithChildrenAndEmitAndSetOnOne)
{
    VelkoEngine::ParticleSystem* splash = Script(m_Root);
    ASSERT_NE(splash, nullptr);
    splash->Play();
    for (::ParticleSystem* system : {m_Root, m_Child, m_Grandchild})
        EXPECT_TRUE(system->IsPlaying()) << system->GetName();

    splash->set_emissionRate(40.0f);
    splash->set_startSize(0.25f);
    EXPECT_EQ(m_Root->GetEmissionModule().rate.scalar, 40.0f);
    EXPECT_EQ(m_Root->GetInitialModule().startSize.scalar, 0.25f);
    // The child still has the rate it was made with; 40 here would mean that the setter walked the
    // hierarchy.
    EXPECT_EQ(m_Child->GetEmissionModule().rate.scalar, 1.0f) << "the setters act on the one system";

    splash->Emit(100);
    EXPECT_EQ(m_Root->GetParticleCount(), 100u);
    // A particle takes its size when it is emitted, which is why the start size is set before
    // Emit. Index 99 is the last of the 100.
    EXPECT_EQ(m_Root->GetParticles().size[99], 0.25f);
    EXPECT_EQ(m_Child->GetParticleCount(), 0u);
    // Nothing to emit still waits for the frame's particle jobs.
    for (int count : {0, -3})
    {
        ::ParticleSystem::ScheduleParticleUpdates(1.0f / 32.0f);
        // Without jobs seen pending here, the check after Emit would pass even if Emit did not
        // wait for them.
        ASSERT_TRUE(::ParticleSystem::AreJobsPending());
        splash->Emit(count);
        EXPECT_FALSE(::ParticleSystem::AreJobsPending()) << count;
    }
    EXPECT_EQ(m_Root->GetParticleCount(), 100u);

    // Stopped, the emitted particles live on.
    splash->Stop();
    for (::ParticleSystem* system : {m_Root, m_Child, m_Grandchild})
        EXPECT_TRUE(system->GetState().stopEmitting) << system->GetName();
    EXPECT_EQ(m_Root->GetParticleCount(), 100u);

    // Without children only the one pauses.
    splash->Play();
    // False leaves the children out, so the root and its child differ afterwards.
    splash->Pause(false);
    EXPECT_FALSE(m_Root->IsPlaying());
    EXPECT_TRUE(m_Child->IsPlaying());
    // Starts the walk at the middle system; by default it takes the children along, so the
    // grandchild pauses too.
    Script(m_Child)->Pause();
    EXPECT_FALSE(m_Child->IsPlaying());
    EXPECT_FALSE(m_Grandchild->IsPlaying());
}
TEST_F(ParticleSystemBindingTest, TheChildWalkGoesDepthFirstAndOnlyThroughChildrenWithASystem)
{
    // splash > spray > mist, and splash > bare > hidden: hidden sits under a
    // child without a system, so the walk never reaches it.
    ::ParticleSystem* second = Make("drops", m_Root);
    GameObject* bare = CreateGameObjectWithComponents("bare", "Transform", nullptr);
    static_cast<Transform*>(bare->GetTransform())->SetParent(static_cast<Transform*>(m_Root->GetGameObject().GetTransform()));
    ::ParticleSystem* hidden = Make("hidden", nullptr);
    // Make accepts a system as parent, and this parent has none, so the transform is attached by
    // hand.
    static_cast<Transform*>(hidden->GetGameObject().GetTransform())->SetParent(static_cast<Transform*>(bare->GetTransform()));

    Trellis::ScriptArrayOf<VelkoEngine::ParticleSystem*>* systems = VelkoEngine::ParticleSystem::GetParticleSystems(Script(m_Root));
    ASSERT_NE(systems, nullptr);
    std::vector<std::string> names;
    for (size_t i = 0; i < systems->Length(); ++i)
        names.push_back(NativeObjectFor<::ParticleSystem>(systems->Data()[i]).GetName());
    // A system comes before its children, and a branch is finished before the next begins: spray
    // is followed by its child mist, and then comes drops, the sibling of spray.
    EXPECT_EQ(names, (std::vector<std::string>{"splash", "spray", "mist", "drops"}));

    // Stopped first, so that a Play which did reach it would show by clearing stopEmitting.
    hidden->Stop();
    Script(m_Root)->Play();
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_TRUE(hidden->GetState().stopEmitting) << "the walk never reaches it";
    Script(m_Root)->Stop(false);
    EXPECT_TRUE(m_Root->GetState().stopEmitting);
    EXPECT_FALSE(m_Child->GetState().stopEmitting) << "without children the one system alone";

    EXPECT_EQ(VelkoEngine::ParticleSystem::GetParticleSystems(nullptr), nullptr);
    // A destroyed root gives no array, and playing it with children raises.
    ScriptingObjectPtr goneWrapper = ScriptingWrapperFor(hidden);
    // The wrapper was taken before this line, since the system can no longer be asked for it
    // afterwards.
    DestroyGameObjectHierarchy(hidden->GetGameObject());
    auto* gone = static_cast<VelkoEngine::ParticleSystem*>(goneWrapper);
    EXPECT_EQ(VelkoEngine::ParticleSystem::GetParticleSystems(gone), nullptr);
    EXPECT_EQ(Raised([&] { gone->Play(true); }).first, "System.NullReferenceException");
    DestroyGameObjectHierarchy(*bare);
}

TEST(ScriptParticle, PropertiesReadAndWriteTheFieldsInTheEngineOrder)
{
    // With members of four bytes the two vectors end at 24 and the five floats at 44. The last
    // float, the start energy, therefore begins at 40 and the colour at 44.
    static_assert(offsetof(VelkoEngine::Particle, m_StartEnergy) == 40 && offsetof(VelkoEngine::Particle, m_Color) == 44,
                  "two vectors, five floats, then the colour");
    VelkoEngine::Particle particle;
    particle.set_position(VelkoEngine::Vector3(1, 2, 3));
    particle.set_velocity(VelkoEngine::Vector3(0, -1, 0));
    particle.set_size(0.5f);
    particle.set_rotation(90.0f);
    particle.set_angularVelocity(15.0f);
    particle.set_energy(1.5f);
    particle.set_startEnergy(2.0f);
    particle.set_color(VelkoEngine::Color(1, 0.5f, 0.25f, 1));
    // Some values are read from the field and others through the getter, so both ways in are used.
    // The values compared all differ, so two fields mixed up would show.
    EXPECT_EQ(particle.m_Position.z, 3.0f);
    EXPECT_EQ(particle.velocity().y, -1.0f);
    EXPECT_EQ(particle.m_Size, 0.5f);
    EXPECT_EQ(particle.rotation(), 90.0f);
    EXPECT_EQ(particle.angularVelocity(), 15.0f);
    EXPECT_EQ(particle.m_Energy, 1.5f);
    EXPECT_EQ(particle.startEnergy(), 2.0f);
    EXPECT_EQ(particle.color().b, 0.25f);
    ScriptingClassPtr klass = FindScriptingClass(kEngineImageName, "VelkoEngine", "Particle");
    ASSERT_NE(klass, nullptr);
    // The parameter count follows from the first letter: a set_ method takes one argument, a get_
    // method none.
    for (const char* name : {"get_position", "set_velocity", "get_size", "set_rotation", "get_angularVelocity", "set_energy",
                             "get_startEnergy", "set_color"})
        EXPECT_NE(ScriptingClassFindMethod(klass, name, name[0] == 's' ? 1 : 0), nullptr) << name;
}
#undef P
} // namespace ParticleSystemBindingTestsFile
