#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "tests/Runtime/Objects/AssetLoading/AssetLoadingTestSupport.h"

namespace
{
// Objects made unregistered, as the loading thread makes them.
class ObjectLoadQueueTest : public testing::Test
{
protected:
    void SetUp() override { LoadEvents::Clear(); }
    void TearDown() override
    {
        LoadTestAsset::s_OnAwake = nullptr;
        for (int32_t id : m_IDs)
        {
            if (Object* object = Object::IDToPointer(id))
                DeleteObjectUnderLock(object);
        }
    }

    Object* MakeUnregistered(int32_t classID, int32_t instanceID)
    {
        m_IDs.push_back(instanceID);
        return Object::Produce(classID, instanceID, kMemBaseObject, kCreateObjectUnregistered);
    }

    std::vector<int32_t> m_IDs;
};
} // namespace

TEST(ObjectLoadQueueGroupTest, ClassesFallIntoTheirGroups)
{
    struct Case
    {
        int32_t classID;
        ObjectLoadQueue::Group group;
    };
    const Case cases[] = {
        {ClassID::Animator, ObjectLoadQueue::kAnimatorGroup},
        {ClassID::TrellisBehaviour, ObjectLoadQueue::kScriptBehaviourGroup},
        {ClassID::TerrainData, ObjectLoadQueue::kTerrainDataGroup},
        {ClassID::Rigidbody2D, ObjectLoadQueue::kRigidbodyGroup},
        {ClassID::Rigidbody, ObjectLoadQueue::kRigidbodyGroup},
        {ClassID::GameObject, ObjectLoadQueue::kGameObjectAndComponentGroup},
        {ClassID::Canvas, ObjectLoadQueue::kCanvasGroup},
        {kLoadTestComponentClassID, ObjectLoadQueue::kGameObjectAndComponentGroup},
        {kLoadTestManagerClassID, ObjectLoadQueue::kGameManagerGroup},
        {kLoadTestAssetClassID, ObjectLoadQueue::kOtherObjectGroup},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.group, ObjectLoadQueue::GetGroupForClass(test.classID)) << test.classID;
}

// Registration makes the objects findable; waking goes group by group, each
// sorted by instance ID.
TEST_F(ObjectLoadQueueTest, RegistersAndWakesSortedByID)
{
    Object* component = MakeUnregistered(kLoadTestComponentClassID, 100002);
    Object* laterAsset = MakeUnregistered(kLoadTestAssetClassID, 100008);
    Object* manager = MakeUnregistered(kLoadTestManagerClassID, 100010);
    Object* earlierAsset = MakeUnregistered(kLoadTestAssetClassID, 100004);

    ObjectLoadQueue queue;
    queue.Reserve(4);
    for (Object* object : {component, laterAsset, manager, earlierAsset})
        queue.Add(*object);
    EXPECT_EQ(2u, queue.GetGroupSize(ObjectLoadQueue::kOtherObjectGroup));
    EXPECT_EQ(nullptr, Object::IDToPointer(100002));
    queue.RegisterAll();
    EXPECT_EQ(component, Object::IDToPointer(100002));

    queue.AwakeAllSortedByID();
    EXPECT_EQ((std::vector<int32_t>{100010, 100004, 100008, 100002}), LoadEvents::AwakeOrder());
    EXPECT_EQ(std::vector<int>{kAwakeLoadedFromFile}, static_cast<LoadTestAsset*>(laterAsset)->m_AwakeModes);
    EXPECT_EQ(0u, queue.GetGroupSize(ObjectLoadQueue::kOtherObjectGroup));
}

// A group's consistency checks all run before its wake-ups; an object
// destroyed by an earlier wake-up is skipped.
TEST_F(ObjectLoadQueueTest, ChecksBeforeWakeUpsAndSkipsDestroyedObjects)
{
    Object* first = MakeUnregistered(kLoadTestAssetClassID, 100102);
    Object* second = MakeUnregistered(kLoadTestAssetClassID, 100104);
    ObjectLoadQueue queue;
    queue.Add(*first);
    queue.Add(*second);
    queue.RegisterAll();
    LoadTestAsset::s_OnAwake = [](LoadTestAsset& asset)
    {
        if (asset.GetInstanceID() == 100102)
            DeleteObjectUnderLock(Object::IDToPointer(100104));
    };
    queue.AwakeAll(kAwakeCreatedFromCode, true);
    EXPECT_EQ((std::vector<std::string>{"check 100102", "check 100104", "awake 100102"}), LoadEvents::Log());
    EXPECT_EQ(std::vector<int>{kAwakeCreatedFromCode}, static_cast<LoadTestAsset*>(first)->m_AwakeModes);
}

// An object whose instance ID is already taken is refused: it leaves the
// queue and goes, and the object that owns the ID is not woken in its place.
TEST_F(ObjectLoadQueueTest, ARefusedRegistrationLeavesTheQueue)
{
    Object* owner = MakeUnregistered(kLoadTestAssetClassID, 100202);
    ASSERT_TRUE(Object::RegisterInstanceID(owner));
    Object* clash = Object::Produce(kLoadTestAssetClassID, 100202, kMemBaseObject, kCreateObjectUnregistered);
    Object* fine = MakeUnregistered(kLoadTestAssetClassID, 100204);
    ObjectLoadQueue queue;
    queue.Add(*clash);
    queue.Add(*fine);

    ReportCapture capture;
    EXPECT_EQ(1, queue.RegisterAll());
    const std::vector<std::string> reports = capture.Take();
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(std::string::npos, reports[0].find("Instance ID 100202 is already registered")) << reports[0];
    EXPECT_EQ(1u, queue.GetGroupSize(ObjectLoadQueue::kOtherObjectGroup));
    EXPECT_EQ(owner, Object::IDToPointer(100202));

    queue.AwakeAllSortedByID();
    EXPECT_EQ(std::vector<int32_t>{100204}, LoadEvents::AwakeOrder());
    EXPECT_TRUE(static_cast<LoadTestAsset*>(owner)->m_AwakeModes.empty());
}
