/*
 * Checks what a component takes from its game object and what it does without one: its name,
 * active state, messages, consistency check, stored reference and type tree. Components are first
 * made detached, then joined either by AddComponentInternal, which links both sides, or by loading
 * an instance ID, which sets only the component's side. Messages and wake calls land in the shared
 * scene log, so tests clear it just before the step they want to observe.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTree.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"
#include "tests/Runtime/Objects/BaseClasses/SceneTestSupport.h"

namespace
{
typedef std::vector<std::string> Lines;

class ComponentTest : public SceneTest
{
protected:
    // The cast is unchecked, so the class ID must be one that produces a RecordingComponent or a
    // type derived from it. The component belongs to no game object until a test attaches it.
    RecordingComponent& MakeDetached(int32_t classID)
    {
        RecordingComponent* component = static_cast<RecordingComponent*>(Object::Produce(classID));
        Own(component);
        return *component;
    }

    // Gives the component a game object by ID alone. The game object does not learn of it, which
    // is the state the consistency check has to repair.
    static void LoadGameObjectReference(Component& component, int32_t instanceID) { ReadStoredGameObjectReference(component, instanceID); }
};

TEST_F(ComponentTest, NameIsTheGameObjectsOrWithoutOneTheClassName)
{
    // Both are handled as RecordingComponent, but they were produced under different class IDs,
    // and the name follows the ID.
    RecordingComponent& body = MakeDetached(ClassID::Rigidbody);
    RecordingComponent& plain = MakeDetached(kRecordingComponentClassID);
    EXPECT_STREQ(body.GetName(), "Rigidbody");
    EXPECT_STREQ(plain.GetName(), "RecordingComponent");

    // Renaming a detached component changes nothing.
    body.SetName("Ignored");
    EXPECT_STREQ(body.GetName(), "Rigidbody");

    GameObject& gameObject = MakeGameObject("Ship");
    gameObject.AddComponentInternal(&body);
    EXPECT_STREQ(body.GetName(), "Ship");
    // An attached component has no name of its own: setting it renames the game object, and
    // reading it returns that same name.
    body.SetName("Boat");
    EXPECT_STREQ(gameObject.GetName(), "Boat");
    EXPECT_STREQ(body.GetName(), "Boat");
}

TEST_F(ComponentTest, IsActiveFollowsTheGameObjectInTheHierarchy)
{
    RecordingComponent& component = MakeDetached(kRecordingComponentClassID);
    EXPECT_FALSE(component.IsActive());
    // The game object starts inactive, so attaching alone must not make the component active; only
    // Activate does.
    GameObject& gameObject = MakeGameObject("Switch", false);
    gameObject.AddComponentInternal(&component);
    EXPECT_FALSE(component.IsActive());
    gameObject.Activate();
    EXPECT_TRUE(component.IsActive());
}

TEST_F(ComponentTest, SendMessageAnyGoesToTheWholeGameObject)
{
    GameObject& gameObject = MakeGameObject("Sender");
    RecordingComponent& sender = Attach(gameObject, ClassID::Rigidbody, "sender");
    Attach(gameObject, kRecordingComponentClassID, "a");
    Attach(gameObject, kDerivedRecordingComponentClassID, "b");
    // Drops whatever making and attaching the components logged, leaving only the effects of the
    // message.
    SceneLog().clear();

    MessageData data;
    data.SetInt(3);
    sender.SendMessageAny(kOnTransformChanged, data);
    // The components answer in the order they were attached. The sender is on the same game object
    // but leaves no line for this message.
    EXPECT_EQ(SceneLog(), (Lines{"a OnTransformChanged int 3", "b derived OnTransformChanged int 3"}));

    // Without a game object nothing is sent.
    SceneLog().clear();
    MakeDetached(kRecordingComponentClassID).SendMessageAny(kOnTransformChanged, data);
    EXPECT_TRUE(SceneLog().empty());
}

TEST_F(ComponentTest, ConsistencyCheckAttachesAComponentItsGameObjectDoesNotList)
{
    GameObject& gameObject = MakeGameObject("Owner");
    Attach(gameObject, kRecordingComponentClassID, "first");
    RecordingComponent& loaded = MakeDetached(kRecordingComponentClassID);
    loaded.SetLabel("loaded");
    // Now the component points at the game object while the game object lists only "first".
    LoadGameObjectReference(loaded, gameObject.GetInstanceID());
    ASSERT_EQ(loaded.GetGameObjectPtr(), &gameObject);
    SceneLog().clear();

    // Collects reports from here on. Take also empties the capture, so the second Take below
    // covers only the later checks.
    ReportCapture capture;
    loaded.CheckConsistency();
    std::vector<ReportCapture::Report> reports = capture.Take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "CheckConsistency: GameObject does not reference component RecordingComponent. Fixing.");
    EXPECT_EQ(reports[0].mode, kErrorMode);
    // The report is tied to the game object, whose list was incomplete, and not to the component
    // that ran the check.
    EXPECT_EQ(reports[0].instanceID, gameObject.GetInstanceID());
    ASSERT_EQ(gameObject.GetComponentCount(), 2);
    // The component is appended, so the one already listed keeps index 0.
    EXPECT_EQ(&gameObject.GetComponentAtIndex(1), &loaded);
    // Listed only: the load wakes it with the other loaded objects once all
    // are checked, not in the middle of the checks.
    EXPECT_TRUE(SceneLog().empty());

    // Listed now, or without a game object: nothing to fix.
    loaded.CheckConsistency();
    MakeDetached(kRecordingComponentClassID).CheckConsistency();
    EXPECT_TRUE(capture.Take().empty());
    EXPECT_EQ(gameObject.GetComponentCount(), 2);
}

TEST_F(ComponentTest, StoredReferenceToSomethingOtherThanAGameObjectReadsAsNone)
{
    // A real object with a valid ID but of the wrong type: the ID can be found, yet it must not be
    // taken for a game object.
    RecordingAsset* asset = static_cast<RecordingAsset*>(Object::Produce(kRecordingAssetClassID));
    Own(asset);
    RecordingComponent& component = MakeDetached(kRecordingComponentClassID);
    LoadGameObjectReference(component, asset->GetInstanceID());
    EXPECT_EQ(component.GetGameObjectPtr(), nullptr);
    // An ID that belongs to no object of this test reads as null as well.
    LoadGameObjectReference(component, -999994);
    EXPECT_EQ(component.GetGameObjectPtr(), nullptr);
}

TEST_F(ComponentTest, WrittenReferenceIsTheGameObjectsInstanceID)
{
    GameObject& gameObject = MakeGameObject("Written");
    RecordingComponent& component = Attach(gameObject, kRecordingComponentClassID);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(component), bytes, 0));
    // The reference is a 4-byte file ID followed by an 8-byte path ID, packed without padding: 4 +
    // 8 = 12. Nothing else is written for this component.
    ASSERT_EQ(bytes.size(), 12u);
    int32_t fileID = 0;
    // Copied out rather than read through a cast pointer, because the byte buffer promises no
    // alignment for an int32_t.
    std::memcpy(&fileID, bytes.data(), sizeof(fileID));
    EXPECT_EQ(fileID, gameObject.GetInstanceID());
}

TEST_F(ComponentTest, TypeTreeHoldsTheGameObjectReferenceUnlessOwnersAreLeftOut)
{
    RecordingComponent& component = MakeDetached(ClassID::Rigidbody);
    struct Case
    {
        uint32_t flags;
        size_t nodeCount;
    };
    // Without flags there are four nodes: the root, the reference and its two fields. With owner
    // references left out, only the root remains.
    for (const Case& c : {Case{0, 4}, Case{kLeaveOutOwnerReferences, 1}})
    {
        TypeTree tree;
        GenerateTypeTreeTransfer transfer(tree, c.flags, &component, int32_t(sizeof(RecordingComponent)));
        component.VirtualRedirectTransfer(transfer);
        ASSERT_EQ(tree.GetNodeCount(), c.nodeCount) << c.flags;
        EXPECT_STREQ(tree.Root().Type(), "Rigidbody");
        // The one-node tree has no nodes 1 to 3 to look at.
        if (c.nodeCount == 1)
            continue;
        // Nodes are numbered depth first, so the reference is 1 and its two fields follow as 2 and
        // 3.
        const TypeTreeIterator reference(&tree, 1);
        EXPECT_STREQ(reference.Type(), "PPtr<GameObject>");
        EXPECT_STREQ(reference.Name(), "m_GameObject");
        EXPECT_EQ(reference.GetNode().m_MetaFlag, 65601u);
        EXPECT_STREQ(TypeTreeIterator(&tree, 2).Name(), "m_FileID");
        EXPECT_STREQ(TypeTreeIterator(&tree, 2).Type(), "int");
        EXPECT_STREQ(TypeTreeIterator(&tree, 3).Name(), "m_PathID");
        EXPECT_STREQ(TypeTreeIterator(&tree, 3).Type(), "SInt64");
    }
}
} // namespace
