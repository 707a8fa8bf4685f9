#pragma once

// A physics world of its own for one game-script test, and the meshes it
// made, removed after the objects in it.
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Physics/CharacterController.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "tests/game/ScriptWorld.h"

namespace GameScriptWorld
{
class PhysicsForTest
{
public:
    PhysicsForTest() : m_Saved(GetManagerFromContext(ManagerContext::kPhysicsManager))
    {
        m_Physics = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
        m_Physics->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Physics);
        m_Physics->AwakeAfterLoad(kAwakeDefault);
    }
    ~PhysicsForTest()
    {
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Saved);
        DestroyObjectWithChecks(m_Physics, true);
        for (Mesh* mesh : m_Meshes)
            DestroyObjectWithChecks(mesh, true);
    }
    PhysicsForTest(const PhysicsForTest&) = delete;
    PhysicsForTest& operator=(const PhysicsForTest&) = delete;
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
    Object* m_Saved = nullptr;
    std::vector<Mesh*> m_Meshes;
};

// What the physics sends `object` when `other` comes into (or stays in, or
// leaves) its trigger.
inline void TriggerMessage(GameObject& object, Collider& other, const MessageIdentifier& message)
{
    MessageData withOther;
    withOther.SetPointer(&other, ClassID::Collider);
    object.SendMessageAny(message, withOther);
}

inline void EnterTrigger(GameObject& object, Collider& other)
{
    TriggerMessage(object, other, kOnTriggerEnter);
}

// A script world on the ground of a physics world (its top at y 0), run as
// the player runs its frames: the physics step, then the scripts.
struct GroundWorld
{
    PhysicsForTest physics;
    ScriptWorld world;

    GroundWorld()
    {
        GameObject& ground = world.Make("ground");
        static_cast<Transform*>(ground.GetTransform())->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
        AddComponentsByName(ground, "BoxCollider", nullptr);
        ground.QueryComponent<BoxCollider>()->SetSize(Vector3f(400.0f, 1.0f, 10.0f));
    }

    void Run(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-6; t += 1.0 / 60.0)
        {
            physics.Manager().FixedStep(1.0f / 60.0f);
            world.RunFrame(1.0 / 60.0);
        }
    }

    // An object moved by a character controller of this size.
    GameObject& Walker(const char* name, const Vector3f& at, float radius, float height)
    {
        GameObject& walker = world.Make(name);
        static_cast<Transform*>(walker.GetTransform())->SetPosition(at);
        AddComponentsByName(walker, "CharacterController", nullptr);
        walker.QueryComponent<CharacterController>()->SetRadius(radius);
        walker.QueryComponent<CharacterController>()->SetHeight(height);
        return walker;
    }
};
} // namespace GameScriptWorld

using GameScriptWorld::EnterTrigger;
using GameScriptWorld::GroundWorld;
using GameScriptWorld::PhysicsForTest;
using GameScriptWorld::TriggerMessage;
