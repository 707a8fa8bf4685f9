// The deer's attack reaching an animal's health inside one process: the
// messages the deer's hit sends, with the damage its skills give, arrive at
// `enemyHealth` through the engine's message dispatch and its frames. And
// the deer's collision filter through a real physics world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Scripting/ScriptingEngineServices.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/TrellisBehaviour.h"
#include "Runtime/Scripting/TrellisManager.h"
#include "game/GameScripts.h"
#include "game/player/DeerSkills.h"
#include "game/world/WorldScriptSupport.h"
#include "tests/Support/DeleteWithComponents.h"

namespace DeerHitTestsFile
{
template <class T> void ProduceManager(int slot)
{
    if (GetManagerFromContext(slot) == nullptr)
        SetManagerPtrInContext(slot, Object::Produce(T::GetClassIDStatic()));
}

// The managers script components need, installed for one test and put back
// after it.
class HitWorld
{
public:
    HitWorld()
    {
        ProduceManager<TimeManager>(ManagerContext::kTimeManager);
        ProduceManager<DelayedCallManager>(ManagerContext::kDelayedCallManager);
        if (GetTagManagerPtr() == nullptr)
        {
            // The game's tags, numbered from 20000 as its data gives them.
            ProduceManager<TagManager>(ManagerContext::kTagManager);
            GetTagManager().ApplyStoredVocabulary({"Enemy", "Friendly", "invisible"}, std::vector<std::string>(32), {});
        }
        GetManagerContext().InitializeClassIDs();
        m_SavedManager = GetManagerFromContext(ManagerContext::kTrellisManager);
        m_SavedServices = GetScriptingEngineServices();
        // One manager for the binary: it outlives the objects it served.
        static TrellisManager* s_DeerHitManager = nullptr;
        if (s_DeerHitManager == nullptr)
        {
            s_DeerHitManager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
            s_DeerHitManager->AwakeAfterLoad(kAwakeLoadedFromFile);
        }
        m_Manager = s_DeerHitManager;
        SetManagerPtrInContext(ManagerContext::kTrellisManager, m_Manager);
        m_Manager->SetAsEngineServices(true);
        // Frames on a clock the test moves.
        GetTimeManager().SetTimeSource([](void* clock) { return *static_cast<double*>(clock); }, &m_Clock);
        GetTimeManager().ResetTime(true);
    }

    ~HitWorld()
    {
        for (int32_t id : m_Owned)
            if (GameObject* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(id)))
                DeleteWithComponents(*gameObject);
        GetDelayedCallManager().Update(~0);
        GetTimeManager().SetTimeSource(nullptr, nullptr);
        GetTimeManager().ResetTime(true);
        m_Manager->SetAsEngineServices(false);
        SetScriptingEngineServices(m_SavedServices);
        SetManagerPtrInContext(ManagerContext::kTrellisManager, m_SavedManager);
    }

    GameObject& Make(const char* name)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
        m_Owned.push_back(gameObject->GetInstanceID());
        gameObject->Reset();
        gameObject->SetName(name);
        gameObject->AwakeAfterLoad(kAwakeCreatedFromCode);
        AddComponent(*gameObject, ClassID::Transform, nullptr, nullptr);
        gameObject->Activate();
        return *gameObject;
    }

    TrellisBehaviour* AddScript(GameObject& gameObject, const char* className)
    {
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", className);
        EXPECT_NE(klass, nullptr) << className;
        std::string error;
        Component* component = AddComponent(gameObject, ClassID::TrellisBehaviour, klass, &error);
        EXPECT_EQ(error, "");
        return dynamic_cast<TrellisBehaviour*>(component);
    }

    // One frame: start-up calls, Update and the delayed calls after it.
    void RunFrame(double deltaTime)
    {
        m_Clock += deltaTime;
        GetTimeManager().Update();
        GetDelayedCallManager().Update(DelayedCallManager::kRunStartupFrame);
        GetBehaviourManager().Update();
        GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
        GetDelayedCallManager().Update(DelayedCallManager::kEndOfFrame);
    }

    void RunFor(double seconds, double step = 0.05)
    {
        for (double t = 0.0; t < seconds - 1e-6; t += step)
            RunFrame(step);
    }

private:
    TrellisManager* m_Manager = nullptr;
    Object* m_SavedManager = nullptr;
    ScriptingEngineServices* m_SavedServices = nullptr;
    std::vector<int32_t> m_Owned;
    double m_Clock = 0.0;
};

// A field of the script object by its serialized name.
template <class T> T& ScriptField(TrellisBehaviour* behaviour, const char* name)
{
    Trellis::ScriptObject* instance = behaviour->GetInstance();
    for (Trellis::ScriptClass* klass = Trellis::GetObjectClass(instance); klass != nullptr; klass = klass->GetParent())
        for (Trellis::ScriptField* field : klass->GetFields())
            if (std::string(field->GetName()) == name)
                return *reinterpret_cast<T*>(reinterpret_cast<char*>(instance) + field->GetOffset());
    ADD_FAILURE() << "no field " << name;
    static T none{};
    return none;
}

// What the deer's hit sends the animal it touches.
void DeerHits(GameObject& animal, GameObject& deer)
{
    using namespace WorldScripts;
    auto* target = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&animal));
    const int32_t damage = DeerSkills::HitDamage(false, 0);
    Broadcast(target, "gotHit", Boxed<int32_t>(damage));
    Broadcast(target, "hitByTarget", static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&deer)));
    Broadcast(target, "hitFromLeft");
}

TEST(DeerHit, TheDeersAttackLowersAnAnimalsHealthOnceInHalfASecond)
{
    HitWorld world;
    GameObject& deer = world.Make("Player");
    GameObject& wolf = world.Make("Wolf(Clone)");
    wolf.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Enemy")));
    TrellisBehaviour* health = world.AddScript(wolf, "enemyHealth");
    ASSERT_NE(health, nullptr);
    ScriptField<bool>(health, "canHurt") = true;
    ScriptField<int32_t>(health, "healthAmount") = 3;
    world.RunFrame(0.05);
    const int32_t damage = DeerSkills::HitDamage(false, 0);
    ASSERT_GT(damage, 0);
    ASSERT_LT(damage, 3);

    DeerHits(wolf, deer);
    EXPECT_EQ(ScriptField<int32_t>(health, "healthAmount"), 3 - damage);
    world.RunFor(0.3);
    DeerHits(wolf, deer);
    EXPECT_EQ(ScriptField<int32_t>(health, "healthAmount"), 3 - damage) << "0.3 s after a hit the animal is still untouchable";
    world.RunFor(0.3);
    DeerHits(wolf, deer);
    EXPECT_EQ(ScriptField<int32_t>(health, "healthAmount"), 3 - 2 * damage) << "0.6 s after the first hit it counts";
}

// A physics world of its own for one test, removed after the objects in it.
class PhysicsForTest
{
public:
    PhysicsForTest()
    {
        m_Physics = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
        m_Physics->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Physics);
        m_Physics->AwakeAfterLoad(kAwakeDefault);
    }
    ~PhysicsForTest()
    {
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroyObjectWithChecks(m_Physics, true);
        for (Mesh* mesh : m_Meshes)
            DestroyObjectWithChecks(mesh, true);
    }
    PhysicsManager& Manager() { return *m_Physics; }

    // A closed box of half size 0.5 about the origin.
    Mesh& Box()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        mesh->SetName("rock");
        m_Meshes.push_back(mesh);
        const Vector3f corners[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                                     {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
        mesh->SetVertices(corners, 8);
        const uint32_t triangles[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                        3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
        mesh->SetTriangles(triangles, 36, 0);
        return *mesh;
    }

private:
    PhysicsManager* m_Physics = nullptr;
    std::vector<Mesh*> m_Meshes;
};

// Mesh colliders are scenery the deer passes through: a rock with a mesh
// collider that falls on the deer's controller touches it once, and from
// then on the pair no longer collides, so the rock falls through. A box
// collider is no such scenery.
TEST(DeerCollision, AMeshColliderThatTouchesTheDeerNoLongerCollidesWithIt)
{
    PhysicsForTest physics;
    HitWorld world;
    GameObject& deer = world.Make("Player");
    AddComponentsByName(deer, "CharacterController", nullptr);
    ASSERT_NE(world.AddScript(deer, "playerControls"), nullptr);
    CharacterController& controller = *deer.QueryComponent<CharacterController>();
    // The controls find their controller as they start.
    world.RunFrame(0.02);

    GameObject& rock = world.Make("rock");
    static_cast<Transform*>(rock.GetTransform())->SetPosition(Vector3f(0.0f, 2.5f, 0.0f));
    AddComponentsByName(rock, "Rigidbody", nullptr);
    AddComponentsByName(rock, "MeshCollider", nullptr);
    MeshCollider& rockCollider = *rock.QueryComponent<MeshCollider>();
    rockCollider.SetConvex(true);
    rockCollider.SetSharedMesh(&physics.Box());

    GameObject& crate = world.Make("crate");
    static_cast<Transform*>(crate.GetTransform())->SetPosition(Vector3f(0.2f, 5.0f, 0.0f));
    AddComponentsByName(crate, "Rigidbody", nullptr);
    AddComponentsByName(crate, "BoxCollider", nullptr);
    Collider& crateCollider = *crate.QueryComponent<Collider>();

    for (int step = 0; step < 150; ++step)
        physics.Manager().FixedStep(0.02f);
    EXPECT_TRUE(controller.IsIgnoring(&rockCollider));
    EXPECT_FALSE(controller.IsIgnoring(&crateCollider));
    EXPECT_LT(static_cast<Transform*>(rock.GetTransform())->GetPosition().y, -2.0f) << "the rock falls through the deer";
    // The crate lands on the top of the deer's capsule, off its middle, and
    // slides off to the side.
    EXPECT_GT(static_cast<Transform*>(crate.GetTransform())->GetPosition().x, 0.5f) << "the crate meets the deer";
    EXPECT_NEAR(static_cast<Transform*>(rock.GetTransform())->GetPosition().x, 0.0f, 0.01f) << "the rock goes straight through";
}
} // namespace DeerHitTestsFile
