#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "tests/Runtime/Objects/BaseClasses/SceneTestSupport.h"

// A component with a value and a reference, as a script field would hold
// them. Counts how often it is read back and destructed.
class LinkComponent : public Component
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(LinkComponent, Component, 276)
    VELKO_DECLARE_OBJECT_SERIALIZE(LinkComponent)

public:
    LinkComponent(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LinkComponent() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void WillDestroyComponent() override;

    int32_t m_Value = 0;
    PPtr<Object> m_Target;
    std::vector<int> m_AwakeModes;
    // Runs once, at the next WillDestroyComponent.
    void (*m_OnWillDestroy)(LinkComponent& self) = nullptr;

    static std::atomic<int> s_Destructed;
    static int s_ReadCount;
};

template <class TransferFunction> void LinkComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
        ++s_ReadCount;
    TRANSFER(m_Value);
    TRANSFER(m_Target);
}

// Stand-ins for asset classes under their engine class IDs: a material with
// one texture, a texture (a class whose references are never followed), an
// asset bundle and a resource table.
class TestMaterial : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(TestMaterial, NamedObject, ClassID::Material)
    VELKO_DECLARE_OBJECT_SERIALIZE(TestMaterial)

public:
    TestMaterial(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TestMaterial() override;

    int32_t m_Value = 0;
    PPtr<Object> m_Texture;
};

template <class TransferFunction> void TestMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Texture);
}

class TestTexture : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(TestTexture, NamedObject, ClassID::Texture2D)

public:
    TestTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TestTexture() override;
};

class TestAssetBundle : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(TestAssetBundle, NamedObject, ClassID::AssetBundle)

public:
    TestAssetBundle(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TestAssetBundle() override;
};

class TestResourceManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(TestResourceManager, GlobalGameManager, ClassID::ResourceManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(TestResourceManager)

public:
    TestResourceManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TestResourceManager() override;

    std::vector<PPtr<Object>> m_Resources;
};

template <class TransferFunction> void TestResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Resources);
}

// Game objects with real transforms (the process registers a stand-in under
// the Transform class ID; while the fixture runs, that ID produces a real
// one), the test asset classes registered, and every delete batch recorded.
class LifetimeTest : public SceneTest
{
public:
    // One delete batch as it was flushed.
    struct Batch
    {
        uint32_t entries;
        uint32_t objects;
        bool operator==(const Batch&) const = default;
    };
    static std::vector<Batch> s_Batches;

protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a real Transform and a LinkComponent, under the
    // parent when given.
    GameObject& MakeNode(const char* name, GameObject* parent = nullptr, bool active = true);
    static Transform& TransformOf(GameObject& gameObject) { return *static_cast<Transform*>(gameObject.GetTransform()); }
    static LinkComponent& LinkOf(GameObject& gameObject) { return *gameObject.QueryComponent<LinkComponent>(); }
    // A produced object that is deleted after the test when it still exists.
    template <class T> T& MakeObject(const char* name = nullptr)
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
        Own(object);
        if (name != nullptr)
            object->SetName(name);
        return *object;
    }

    static bool Exists(int32_t instanceID) { return Object::IDToPointer(instanceID) != nullptr; }

private:
    ObjectFactoryFunction* m_SavedTransformFactory = nullptr;
};
