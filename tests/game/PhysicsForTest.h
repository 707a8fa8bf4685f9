#pragma once

// A physics world of its own for one game-script test, and the meshes it
// made, removed after the objects in it.
#include <vector>

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/PhysicsManager.h"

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

} // namespace GameScriptWorld

using GameScriptWorld::PhysicsForTest;
