/*
 * Checks the links between user lists and their nodes, where both sides of a link know the other
 * and its position. Removing an entry moves the last one into the gap, so the moved entry's peer
 * needs a new index; the first tests check this for nodes and for lists linked to lists. The last
 * test sends a message while a receiver unlinks itself, which changes the list during the walk.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/ObjectUserList.h"
#include "tests/Runtime/Objects/BaseClasses/SceneTestSupport.h"

namespace
{
using Names = std::vector<std::string>;

// Checks both sides of every link of the list.
void ExpectConsistent(const UserList& list, const std::vector<const UserListNode*>& nodes)
{
    // Nodes that are unlinked or in another list are skipped, so callers can pass all their nodes.
    // A failed ASSERT leaves this helper, not the calling test.
    for (const UserListNode* node : nodes)
    {
        if (node->GetList() == &list)
        {
            ASSERT_GE(node->GetIndex(), 0);
            ASSERT_LT(size_t(node->GetIndex()), list.GetCount());
            EXPECT_EQ(list.GetPeerOwner(size_t(node->GetIndex())), node->GetOwner());
        }
    }
}

TEST(ObjectUserList, AddingALinkedNodeMovesIt)
{
    UserList first(nullptr);
    UserList second(nullptr);
    UserListNode node(nullptr);
    first.AddUser(node);
    EXPECT_EQ(node.GetList(), &first);
    // The node is not cleared first: AddUser has to take it out of the old list itself.
    second.AddUser(node);
    EXPECT_EQ(first.GetCount(), 0u);
    EXPECT_EQ(second.GetCount(), 1u);
    EXPECT_EQ(node.GetList(), &second);
    EXPECT_EQ(node.GetIndex(), 0);
    node.Clear();
    EXPECT_EQ(second.GetCount(), 0u);
    EXPECT_EQ(node.GetList(), nullptr);
    // Index -1 goes together with a null list in an unlinked node.
    EXPECT_EQ(node.GetIndex(), -1);
}

TEST(ObjectUserList, RemovingTheFirstOfThreeMovesTheLastIntoItsPlace)
{
    // Object pointers only identify the owners here; nothing dereferences them.
    int owners[3] = {};
    auto ownerOf = [&](int i) { return reinterpret_cast<Object*>(&owners[i]); };
    UserList list(nullptr);
    UserListNode a(ownerOf(0)), b(ownerOf(1)), c(ownerOf(2));
    list.AddUser(a);
    list.AddUser(b);
    list.AddUser(c);
    // The entries a, b, c become c, b: c goes from index 2 to 0, while b stays at 1.
    a.Clear();
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(c.GetIndex(), 0);
    EXPECT_EQ(b.GetIndex(), 1);
    EXPECT_EQ(list.GetPeerOwner(0), ownerOf(2));
    ExpectConsistent(list, {&a, &b, &c});
}

TEST(ObjectUserList, ListLinksUpdateBackIndexesOnBothSides)
{
    int owners[4] = {};
    auto ownerOf = [&](int i) { return reinterpret_cast<Object*>(&owners[i]); };
    UserList hub(ownerOf(0));
    UserList first(ownerOf(1)), second(ownerOf(2)), third(ownerOf(3));
    UserListNode node(nullptr);
    // Linked before the hub, so the node has index 0 in this list and the hub's entry follows it.
    second.AddUser(node);
    hub.AddUserList(first);
    hub.AddUserList(second);
    hub.AddUserList(third);
    ASSERT_EQ(hub.GetCount(), 3u);
    EXPECT_EQ(second.GetCount(), 2u);

    // The first list goes away: the hub's last entry (third) fills position 0.
    first.Clear();
    ASSERT_EQ(hub.GetCount(), 2u);
    EXPECT_EQ(hub.GetPeerOwner(0), ownerOf(3));
    EXPECT_EQ(hub.GetPeerOwner(1), ownerOf(2));

    // Clearing the hub removes its entries from the peers, and the node the
    // second list moved keeps a correct index.
    hub.Clear();
    EXPECT_EQ(hub.GetCount(), 0u);
    EXPECT_EQ(third.GetCount(), 0u);
    ASSERT_EQ(second.GetCount(), 1u);
    EXPECT_EQ(node.GetIndex(), 0);
    // The entry left is the node, which was made with a null owner.
    EXPECT_EQ(second.GetPeerOwner(0), nullptr);

    // A list going away resets its node peers.
    second.Clear();
    EXPECT_EQ(node.GetList(), nullptr);
    EXPECT_EQ(node.GetIndex(), -1);
}

class ObjectUserListMessageTest : public SceneTest
{
};

TEST_F(ObjectUserListMessageTest, ReceiverUnlinkingItselfNeitherStopsNorRepeats)
{
    // Which receiver unlinks itself during its message: none, the first
    // called (last entry), a middle one, the last called (first entry).
    for (int unlinking : {-1, 3, 1, 0})
    {
        SCOPED_TRACE(unlinking);
        // The log outlasts a round, so old entries would spoil the comparison below.
        SceneLog().clear();
        GameObject& gameObject = MakeGameObject("go");
        std::vector<RecordingComponent*> receivers;
        const char* labels[] = {"r0", "r1", "r2", "r3"};
        for (const char* label : labels)
            receivers.push_back(&Attach(gameObject, kRecordingComponentClassID, label));

        UserList list(nullptr);
        static std::vector<UserListNode*> s_Nodes;
        // The list is static so that the callback, which captures nothing, can reach it. It must
        // be emptied for each round, because the nodes of the round before are gone.
        s_Nodes.clear();
        std::vector<std::unique_ptr<UserListNode>> nodes;
        for (RecordingComponent* receiver : receivers)
        {
            // Nodes are allocated one by one so that their addresses hold while the vector grows.
            nodes.push_back(std::make_unique<UserListNode>(receiver));
            s_Nodes.push_back(nodes.back().get());
            list.AddUser(*nodes.back());
        }
        if (unlinking >= 0)
        {
            receivers[size_t(unlinking)]->m_OnMessage = [](RecordingComponent& self)
            {
                for (UserListNode* node : s_Nodes)
                {
                    if (node->GetOwner() == &self)
                        node->Clear();
                }
            };
        }

        MessageData data;
        list.SendMessage(kOnLayersChanged, data);
        EXPECT_EQ(LogWith(" OnLayersChanged -"), (Names{"r3", "r2", "r1", "r0"}));
        // The receiver that unlinked itself still got its message but is no longer counted.
        EXPECT_EQ(list.GetCount(), unlinking >= 0 ? 3u : 4u);
        std::vector<const UserListNode*> view(s_Nodes.begin(), s_Nodes.end());
        ExpectConsistent(list, view);
        list.Clear();
    }
}
} // namespace
