/*
 * Backs the object lifetime tests with small component and asset classes, the call that registers
 * them, and a fixture that builds hierarchies from them. The fixture works on process-wide state:
 * SetUp swaps the factory of the Transform class and installs an observer that fills s_Batches,
 * and TearDown undoes both. LinkComponent reports its own destruction through a static counter,
 * the scene log and an optional one-shot action.
 */
#include <gtest/gtest.h>

#include "tests/Runtime/Objects/BaseClasses/LifetimeTestSupport.h"

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Serialize/TransferKinds.h"

// --- Test classes ---

std::atomic<int> LinkComponent::s_Destructed{0};
int LinkComponent::s_ReadCount = 0;

LinkComponent::LinkComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
LinkComponent::~LinkComponent()
{
    s_Destructed.fetch_add(1, std::memory_order_seq_cst);
}

void LinkComponent::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_AwakeModes.push_back(int(mode));
}

void LinkComponent::WillDestroyComponent()
{
    SceneLog().push_back(std::string(GetName()) + " destroy");
    // The action is copied and cleared before it runs, so it can install a new one for later, and
    // a nested call does not run it twice.
    if (void (*action)(LinkComponent&) = m_OnWillDestroy)
    {
        m_OnWillDestroy = nullptr;
        action(*this);
    }
}

TestMaterial::TestMaterial(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
TestMaterial::~TestMaterial() = default;
TestTexture::TestTexture(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
TestTexture::~TestTexture() = default;
TestAssetBundle::TestAssetBundle(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
TestAssetBundle::~TestAssetBundle() = default;
TestResourceManager::TestResourceManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
TestResourceManager::~TestResourceManager() = default;

VELKO_IMPLEMENT_CLASS(LinkComponent)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(LinkComponent)
VELKO_IMPLEMENT_CLASS(TestMaterial)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(TestMaterial)
VELKO_IMPLEMENT_CLASS(TestTexture)
VELKO_IMPLEMENT_CLASS(TestAssetBundle)
VELKO_IMPLEMENT_CLASS(TestResourceManager)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(TestResourceManager)

// --- Fixture ---

std::vector<LifetimeTest::Batch> LifetimeTest::s_Batches;

namespace
{
void RecordBatch(uint32_t entries, uint32_t objects)
{
    LifetimeTest::s_Batches.push_back({entries, objects});
}

// Writes straight into the shared class record, so the change holds for the whole process until
// the returned factory is swapped back in. The class must already be registered.
ObjectFactoryFunction* SwapFactory(int32_t classID, ObjectFactoryFunction* factory)
{
    ClassRTTI* rtti = const_cast<ClassRTTI*>(Object::ClassIDToRTTI(classID));
    ObjectFactoryFunction* old = rtti->factory;
    rtti->factory = factory;
    return old;
}
} // namespace

void RegisterLifetimeTestClasses()
{
    LinkComponent::RegisterThisClass();
    TestMaterial::RegisterThisClass();
    TestTexture::RegisterThisClass();
    TestAssetBundle::RegisterThisClass();
    TestResourceManager::RegisterThisClass();
}

void LifetimeTest::SetUp()
{
    SceneTest::SetUp();
    m_SavedTransformFactory = SwapFactory(ClassID::Transform, &ProduceObjectHelper<Transform>);
    s_Batches.clear();
    SetDeleteBatchObserver(&RecordBatch);
    // s_Destructed is not reset here, so a test that counts destructions has to compare with a
    // value it read earlier.
    LinkComponent::s_ReadCount = 0;
}

void LifetimeTest::TearDown()
{
    // The observer goes first, so deletions made by the base teardown are not recorded. The
    // factory goes back last, so that teardown still runs with the real Transform in place.
    SetDeleteBatchObserver(nullptr);
    SceneTest::TearDown();
    SwapFactory(ClassID::Transform, m_SavedTransformFactory);
}

GameObject& LifetimeTest::MakeNode(const char* name, GameObject* parent, bool active)
{
    GameObject& gameObject = MakeGameObject(name, false);
    AttachComponent(gameObject, ClassID::Transform, nullptr);
    AttachComponent(gameObject, LinkComponent::GetClassIDStatic(), nullptr);
    if (parent != nullptr)
    {
        // An ASSERT would not compile here, because it returns without a value and this function
        // returns a reference.
        EXPECT_TRUE(TransformOf(gameObject).SetParent(&TransformOf(*parent), kDisableTransformMessage));
    }
    if (active)
        gameObject.Activate();
    return gameObject;
}
