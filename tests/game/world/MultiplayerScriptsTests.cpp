// The multiplayer components over two network managers on loopback: objects
// kept for the host, and the copy of a moving object following its owner.
#include <algorithm>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "scripting-api/Math/Vector.h"
#include "tests/Support/NetworkTestObjects.h"
#include "tests/game/ScriptWorld.h"

namespace
{
// A server and a client joined over loopback; the project's slot serves the
// one a test plays, and is put back after.
class MultiplayerScriptsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(server->InitializeServer(2, 0), 0);
        ASSERT_EQ(client->ClientConnect("127.0.0.1", server->GetPort(), ""), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!client->IsClient() && std::chrono::steady_clock::now() < deadline)
        {
            server->NetworkUpdate();
            client->NetworkUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(client->IsClient());
    }

    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kNetworkManager, m_Saved);
        client->Disconnect(0, true);
        server->Disconnect(0, true);
    }

    void Play(NetworkManager* manager) { SetManagerPtrInContext(ManagerContext::kNetworkManager, manager); }

    // An object of the world with a view serving `manager` under `id`.
    GameObject& Networked(const char* name, NetworkManager& manager, const NetworkViewID& id)
    {
        GameObject& object = world.Make(name);
        std::string error;
        auto* view = static_cast<NetworkView*>(AddComponent(object, ClassID::NetworkView, nullptr, &error));
        EXPECT_NE(view, nullptr) << error;
        view->SetManager(&manager);
        view->AssignViewID(id);
        view->SetStateSynchronization(NetworkView::kUnreliable);
        return object;
    }

    ScriptWorld world;
    TestNetworkManager server, client;
    Object* m_Saved = GetManagerFromContext(ManagerContext::kNetworkManager);
};

TEST_F(MultiplayerScriptsTest, HostOnlyObjectsLeaveAClientAndStayOnTheHostAndInSinglePlay)
{
    struct Case
    {
        const char* role;
        NetworkManager* manager;
        bool stays;
    };
    const Case cases[] = {{"host", &*server, true}, {"client", &*client, false}, {"single play", nullptr, true}};
    for (const Case& c : cases)
    {
        Play(c.manager);
        GameObject& object = world.Make("HostOnly");
        const int32_t id = object.GetInstanceID();
        world.AddScript(object, "checkForNetwork");
        world.RunFrame(0.02);
        EXPECT_EQ(Object::IDToPointer(id) != nullptr, c.stays) << c.role;
    }
}

TEST_F(MultiplayerScriptsTest, ACopyGlidesAfterItsOwnersStateAndLeavesWithTheConnection)
{
    // The copy's peer plays: a view is the script's own when this peer's
    // manager allocated its identifier, which the server did.
    Play(&*client);
    const NetworkViewID id = server->AllocateViewID();
    GameObject& owner = Networked("Deer", *server, id);
    GameObject& copy = Networked("Deer", *client, id);
    TrellisBehaviour* sent = world.AddScript(owner, "objectNetUpdate");
    TrellisBehaviour* received = world.AddScript(copy, "objectNetUpdate");
    owner.QueryComponent<NetworkView>()->SetObserved(sent);
    copy.QueryComponent<NetworkView>()->SetObserved(received);
    world.RunFor(0.5);
    // Seen from the client both would follow; the owner's peer is not played here.
    sent->SetEnabled(false);
    owner.QueryComponent<Transform>()->SetPosition(Vector3f(10, 1, 0));

    // The owner has neither controller nor rigid body: it sends a token velocity.
    PassState(*owner.QueryComponent<NetworkView>(), *copy.QueryComponent<NetworkView>());
    const float delay = ScriptField<float>(received, "syncDelay");
    // The game time since the start: the first state glides over all of it.
    EXPECT_GT(delay, 0.4f);
    const VelkoEngine::Vector3 end = ScriptField<VelkoEngine::Vector3>(received, "syncEndPosition");
    EXPECT_NEAR(end.x, 10.0f + 0.001f * delay + 0.001f, 1e-4f);
    EXPECT_NEAR(end.y, 1.0f + 0.001f * delay + 0.001f, 1e-4f);
    EXPECT_TRUE(ScriptField<bool>(received, "syncGround"));

    // A quarter second along the glide; then at rest at its end.
    world.RunFor(0.25);
    EXPECT_NEAR(copy.QueryComponent<Transform>()->GetPosition().x, end.x * std::min(0.25f / delay, 1.0f), 1e-2f);
    world.RunFor(1.0);
    EXPECT_NEAR(copy.QueryComponent<Transform>()->GetPosition().x, end.x, 1e-4f);

    const int32_t copyID = copy.GetInstanceID();
    received->CallMethodByName("OnDisconnectedFromServer");
    world.RunFrame(0.02);
    EXPECT_EQ(Object::IDToPointer(copyID), nullptr);
}

TEST_F(MultiplayerScriptsTest, AFollowerOutsideANetworkGameRemovesItself)
{
    Play(nullptr);
    GameObject& object = world.Make("Critter");
    TrellisBehaviour* follower = world.AddScript(object, "objectNetUpdate");
    const int32_t id = follower->GetInstanceID();
    world.RunFrame(0.02);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
}
} // namespace
