#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"

// A physics world (its gravity, its colliders) for one test.
struct ScopedPhysicsWorld
{
    ScopedPhysicsWorld()
    {
        manager = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
        manager->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
        manager->AwakeAfterLoad(kAwakeDefault);
    }
    ~ScopedPhysicsWorld()
    {
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroyObjectWithChecks(manager, true);
    }
    PhysicsManager* manager = nullptr;
};

// Streams the component out and into a fresh one, through the plain read and
// through the checked read of its own type tree.
template <class T> void RoundTrip(T& source, std::vector<Object*>& made, T*& plainCopy, T*& checkedCopy)
{
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(source), bytes, 0));
    plainCopy = static_cast<T*>(Object::Produce(source.GetClassID()));
    made.push_back(plainCopy);
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*plainCopy), bytes, 0));

    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(source).VirtualRedirectTransfer(generate);
    checkedCopy = static_cast<T*>(Object::Produce(source.GetClassID()));
    made.push_back(checkedCopy);
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, checkedCopy->GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    static_cast<Object*>(checkedCopy)->VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    EXPECT_FALSE(read.HasReadError());
}

// A box collider's game object, gone before the physics world is.
struct ScopedGround
{
    GameObject* ground = CreateGameObjectWithComponents("ground", "Transform", "BoxCollider", nullptr);
    ~ScopedGround() { DestroyGameObjectHierarchy(*ground); }
};

// Destroys the game objects and objects a test made.
class ParticleObjectsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        for (Object* object : m_Objects)
            DestroyObjectWithChecks(object, true);
    }

    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};
