// The manager and the view as engine objects: their stored forms, the
// project's manager in its slot serving views that name none, and a networked
// instantiation that clones a prefab from the stored table and carries its
// transform to the other peer.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Media/Network/NetworkModule.h"
#include "tests/Support/NetworkTestObjects.h"

namespace
{
// "name:type" of the node's children, in order.
std::vector<std::string> ChildFields(TypeTreeIterator node)
{
    std::vector<std::string> fields;
    for (TypeTreeIterator child = node.Children(); child; child = child.Next())
        fields.push_back(std::string(child.Name()) + ":" + child.Type());
    return fields;
}

// Gives the first direct child with that name; it does not search deeper levels. With no match it
// returns an empty iterator, which tests false, and the pair check in the manager test relies on
// that.
TypeTreeIterator Child(TypeTreeIterator node, const char* name)
{
    for (TypeTreeIterator child = node.Children(); child; child = child.Next())
        if (std::string(child.Name()) == name)
            return child;
    return {};
}

// Puts the manager in the table's slot for the test's length.
class ProjectManagerSlot
{
public:
    // The old occupant is read in the initializer list, before the body overwrites the slot, so
    // the destructor has the right pointer to put back.
    explicit ProjectManagerSlot(NetworkManager& manager) : m_Saved(GetManagerFromContext(ManagerContext::kNetworkManager))
    {
        SetManagerPtrInContext(ManagerContext::kNetworkManager, &manager);
    }
    // Runs on an early exit from a failed ASSERT too, so one test's manager never stays in the
    // table for the next. Declare the slot after the manager it points at: it is then destroyed
    // first, and the table is restored while that manager still exists.
    ~ProjectManagerSlot() { SetManagerPtrInContext(ManagerContext::kNetworkManager, m_Saved); }

private:
    Object* m_Saved;
};
} // namespace

TEST(NetworkObjectModel, ManagerStoresDebugLevelSendRateAndPrefabTableAndTheFirstGUIDOfAPrefabWins)
{
    TestNetworkManager source;
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(*source).VirtualRedirectTransfer(generate);
    // The whole list is compared, so a field that is added, renamed, retyped or moved fails here.
    // That order is also the order of the stored form.
    EXPECT_EQ(ChildFields(tree.Root()),
              (std::vector<std::string>{"m_DebugLevel:int", "m_Sendrate:float", "m_AssetToPrefab:map"}));
    // A map is described as an array of pairs, so the way to one entry goes through the nodes
    // "Array" and "data"; the entry's own children are the key and the value.
    TypeTreeIterator pair = Child(Child(Child(tree.Root(), "m_AssetToPrefab"), "Array"), "data");
    ASSERT_TRUE(pair);
    EXPECT_EQ(ChildFields(pair), (std::vector<std::string>{"first:GUID", "second:PPtr<GameObject>"}));
    EXPECT_EQ(ChildFields(Child(pair, "first")), (std::vector<std::string>{"data[0]:unsigned int", "data[1]:unsigned int",
                                                                           "data[2]:unsigned int", "data[3]:unsigned int"}));

    TestNetworkView prefab(*source);
    // The words are chosen so that the order of comparison matters: by the first word 1 comes
    // before 9, while by the last word 4 would come after 0.
    NetworkPrefabGUID low{{1, 2, 3, 4}}, high{{9, 0, 0, 0}};
    source->SetDebugLevel(2);
    source->SetSendRate(30.0f);
    // The higher GUID goes in first on purpose. Insertion order and sort order then disagree, and
    // the reverse lookup at the end must give the lower one.
    source->SetPrefab(high, &prefab.gameObject());
    source->SetPrefab(low, &prefab.gameObject());

    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*source), bytes, 0));
    TestNetworkManager copy;
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
    copy->AwakeAfterLoad(kAwakeLoadedFromFile);
    EXPECT_EQ(copy->GetDebugLevel(), 2);
    EXPECT_EQ(copy->GetSendRate(), 30.0f);
    // The reference is stored as a pointer to an object, not as a copy of it, so the prefab must
    // still be alive when the copy resolves it.
    EXPECT_EQ(copy->GetPrefab(high), &prefab.gameObject());
    EXPECT_EQ(copy->GetPrefab(low), &prefab.gameObject());
    NetworkPrefabGUID found;
    ASSERT_TRUE(copy->GetPrefabGUID(prefab.gameObject(), found));
    // Equality expressed through the ordering alone: if neither GUID is less than the other, they
    // are the same. Getting back the higher one would make the second comparison true.
    EXPECT_FALSE(found < low || low < found);
}

TEST(NetworkObjectModel, ViewStoresModeObservedAndIdentifierAndObservesItsTransformByDefault)
{
    TestNetworkManager manager;
    TestNetworkView view(*manager);
    // Nothing has set the observed component yet, so this is the default a new view gets.
    EXPECT_EQ(view->GetObserved(), view.gameObject().QueryComponent<Transform>());

    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(*view).VirtualRedirectTransfer(generate);
    std::vector<std::string> fields = ChildFields(tree.Root());
    // Needed before the next check, because stepping back three from the end of a shorter vector
    // is undefined.
    ASSERT_GE(fields.size(), 3u);
    // Only the tail is compared. The fields ahead of it are not the subject here, and their number
    // may change without breaking the test.
    EXPECT_EQ(std::vector<std::string>(fields.end() - 3, fields.end()),
              (std::vector<std::string>{"m_StateSynchronization:int", "m_Observed:PPtr<Component>", "m_ViewID:NetworkViewID"}));
    TypeTreeIterator id = Child(tree.Root(), "m_ViewID");
    EXPECT_EQ(id.GetNode().m_MetaFlag & 0x10u, 0x10u);
    EXPECT_EQ(ChildFields(id), (std::vector<std::string>{"m_ID:unsigned int", "m_Type:unsigned int"}));

    view->SetStateSynchronization(NetworkView::kUnreliable);
    view->AssignViewID(NetworkViewID::MakeScene(7));
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*view), bytes, 0));
    // The copy sits on a game object of its own and so starts out observing its own transform.
    // Finding the first view's transform in it afterwards shows that the stored reference replaced
    // the default.
    TestNetworkView copy(*manager);
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
    EXPECT_EQ(copy->GetStateSynchronization(), NetworkView::kUnreliable);
    EXPECT_EQ(copy->CurrentViewID(), NetworkViewID::MakeScene(7));
    EXPECT_EQ(copy->GetObserved(), view.gameObject().QueryComponent<Transform>());
}

TEST(NetworkObjectModel, SceneViewsWakingInARunningWorldKeepTheirStoredIdentifiers)
{
    ASSERT_TRUE(IsWorldPlaying());
    TestNetworkManager manager;
    // Two views share number 4 and the third gets none, so the loop below covers both a duplicate
    // and a missing identifier.
    TestNetworkView stored(*manager), twin(*manager), unnumbered(*manager);
    ASSERT_TRUE(StoreSceneViewID(*stored, 4));
    ASSERT_TRUE(StoreSceneViewID(*twin, 4));
    // Neither renumbered as a duplicate nor given a fresh number.
    for (TestNetworkView* view : {&stored, &twin, &unnumbered})
    {
        (*view)->AwakeAfterLoad(kAwakeDefault);
        (*view)->EnsureSceneViewID();
    }
    EXPECT_EQ(stored->CurrentViewID(), NetworkViewID::MakeScene(4));
    EXPECT_EQ(twin->CurrentViewID(), NetworkViewID::MakeScene(4));
    EXPECT_TRUE(unnumbered->CurrentViewID().IsNone());
}

TEST(NetworkObjectModel, ViewsOutliveTheirManagerAndJoinTheProjectsManager)
{
    // Declared outside the inner block so that it lives on after the manager it is registered with
    // there.
    TestNetworkView view;
    {
        TestNetworkManager own;
        view = TestNetworkView(*own);
        EXPECT_EQ(own->GetAllViews().size(), 1u);
    }
    // The manager's end must clear the view's pointer; a pointer left behind would dangle in the
    // call below.
    EXPECT_EQ(view->GetManager(), nullptr);
    // Nothing to send through: reported, no crash.
    view->SendViewRPC("Hit", kRPCAll, [](NetKit::BitStream&) { return true; });

    TestNetworkManager project;
    ProjectManagerSlot slot(*project);
    // Null names no manager of its own, so the view falls back to the one in the slot. The slot
    // must be filled before this call.
    view->SetManager(nullptr);
    EXPECT_EQ(view->GetManager(), &*project);
    ASSERT_EQ(project->GetAllViews().size(), 1u);
    EXPECT_EQ(project->GetAllViews()[0], view.get());
}

TEST(NetworkObjectModel, TheLoopsStepServesTheProjectsManagerAndAStoredPrefabIsClonedOnEveryPeer)
{
    TestNetworkManager server, client, assets;
    // Only the server is in the slot, so the module's update steps it; the client is in no slot
    // and has to be stepped by hand in the pump.
    ProjectManagerSlot slot(*server);
    // The prefab sits with a manager of its own that connects nowhere.
    TestNetworkView prefab(*assets);
    const NetworkPrefabGUID guid{{0xBEEF, 1, 2, 3}};
    // Both peers need the entry under the same GUID, as each one looks the prefab up in its own
    // table.
    server->SetPrefab(guid, &prefab.gameObject());
    client->SetPrefab(guid, &prefab.gameObject());

    // Steps both peers until the condition holds and gives up with false after three seconds. The
    // condition is tested after the steps, so it sees their effect, and at least one round is run.
    auto pumpUntil = [&](auto condition) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline)
        {
            NetworkManagersUpdate();
            client->NetworkUpdate();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    ASSERT_EQ(server->InitializeServer(2, 0), 0);
    // The server was started with port 0, so the real port is known only after that call and is
    // asked for here.
    ASSERT_EQ(client->ClientConnect("127.0.0.1", server->GetPort(), ""), 0);
    ASSERT_TRUE(pumpUntil([&] { return client->IsClient(); }));

    const float position[3] = {4, 5, 6};
    const float rotation[4] = {0, 0, 0, 1};
    std::vector<NetworkView*> made;
    ASSERT_TRUE(server->Instantiate(guid.data, 255, 1, position, rotation, 0, &made));
    ASSERT_EQ(made.size(), 1u);
    NetworkView* original = made[0];
    // Kept by value, because it is still needed for lookups after the view it came from has been
    // destroyed.
    NetworkViewID id = original->CurrentViewID();
    EXPECT_EQ(original->GetManager(), &*server);
    NetworkView* remote = nullptr;
    // The condition also stores the view it finds. The inner parentheses matter: without them
    // remote would be assigned the result of the comparison.
    ASSERT_TRUE(pumpUntil([&] { return (remote = client->ViewIDToNetworkView(id)) != nullptr; }));
    Transform* remoteTransform = remote->GetGameObject().QueryComponent<Transform>();
    EXPECT_EQ(remoteTransform->GetLocalPosition(), Vector3f(4, 5, 6));

    // The observed transform travels with the state passes.
    original->GetGameObject().QueryComponent<Transform>()->SetLocalPosition(Vector3f(7, 8, 9));
    // The client's transform is never set by hand, so the new position can reach it only over the
    // connection.
    EXPECT_TRUE(pumpUntil([&] { return remoteTransform->GetLocalPosition() == Vector3f(7, 8, 9); }));

    server->DestroyViewID(id);
    EXPECT_TRUE(pumpUntil([&] { return client->ViewIDToNetworkView(id) == nullptr; }));
    EXPECT_EQ(server->ViewIDToNetworkView(id), nullptr);
    EXPECT_EQ(server->GetRefusedPacketCount(), 0);
    EXPECT_EQ(client->GetRefusedPacketCount(), 0);
    server->Disconnect(0, true);
}
