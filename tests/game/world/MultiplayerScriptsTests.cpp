// The multiplayer components over two network managers on loopback: objects
// kept for the host, and the copy of a moving object following its owner.
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisInternal.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "game/player/heartMeter.h"
#include "game/world/HostCalls.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "tests/Support/NetworkTestObjects.h"
#include "tests/game/PhysicsForTest.h"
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

    // Pumps both managers, each as the project's while it runs, until the condition holds.
    template <class Condition> bool PumpUntil(NetworkManager& a, NetworkManager& b, Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (NetworkManager* manager : {&a, &b})
            {
                Play(manager);
                manager->NetworkUpdate();
            }
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    ScriptWorld world;
    TestNetworkManager server, client;
    Object* m_Saved = GetManagerFromContext(ManagerContext::kNetworkManager);
};

float PositionX(GameObject& object)
{
    return object.QueryComponent<Transform>()->GetPosition().x;
}

float ScaleX(GameObject& object)
{
    return object.QueryComponent<Transform>()->GetLocalScale().x;
}

// What a peer calls through another object's view runs only when its
// method is marked as a remote call: an unmarked receiver logs "RPC '...' was
// not run" and, for hits, leaves the boss or the breakable unhurt in a
// network game.
TEST_F(MultiplayerScriptsTest, EveryReceiverThePeersCallThroughAViewIsMarkedAsARemoteCall)
{
    const char* const remoteCalls[] = {"networkHit", "networkDamage", "networkTarget", "networkKnockLeft", "networkKnockRight"};
    ScriptingClassPtr mark = Trellis::ClassOf<VelkoEngine::RPC>();
    int receivers = 0;
    for (Trellis::ScriptClass* klass : Trellis::Registry::Get().GetAllClasses())
        for (Trellis::ScriptMethod* method : klass->GetMethods())
            for (const char* name : remoteCalls)
                if (method->GetName() == std::string(name))
                {
                    ++receivers;
                    EXPECT_TRUE(method->HasAttribute(mark)) << klass->GetName() << "." << name;
                }
    EXPECT_GE(receivers, 17) << "the game's receivers are registered";
}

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

// The world generator takes the multiplayer rules only on the host.
TEST_F(MultiplayerScriptsTest, TheWorldGeneratorPlaysByTheMultiplayerRulesOnlyOnTheHost)
{
    struct Case
    {
        const char* role;
        NetworkManager* manager;
        bool multiplayer;
    };
    const Case cases[] = {{"host", &*server, true}, {"client", &*client, false}, {"single play", nullptr, false}};
    for (const Case& c : cases)
    {
        Play(c.manager);
        GameObject& holder = world.Make("MainTerrain");
        TrellisBehaviour* generator = world.AddScript(holder, "mainTerrain");
        ASSERT_NE(generator, nullptr);
        world.RunFrame(0.02);
        EXPECT_EQ(ScriptField<bool>(generator, "isMultiplayer"), c.multiplayer) << c.role;
    }
    for (const char* key : {"currentBiome0", "biomeCount0"})
        PlayerPrefsDeleteKey(key);
}

// A trap's arrows: the host shoots its pair on every peer (each peer's
// copies are made under the view the host gave them, the host throws its
// own), a client shoots none and waits for the host's, alone the trap
// shoots its own pair.
TEST_F(MultiplayerScriptsTest, TheHostsTrapShootsItsArrowsOnEveryPeer)
{
    PhysicsForTest physics;
    // The prefab: a body its view follows.
    GameObject& arrow = world.Make("Arrow");
    AddComponentsByName(arrow, "Rigidbody", nullptr);
    std::string error;
    auto* view = static_cast<NetworkView*>(AddComponent(arrow, ClassID::NetworkView, nullptr, &error));
    ASSERT_NE(view, nullptr) << error;
    view->SetObserved(arrow.QueryComponent<Rigidbody>());
    view->SetStateSynchronization(NetworkView::kUnreliable);
    NetworkPrefabGUID guid;
    guid.data[0] = 254;
    server->SetPrefab(guid, &arrow);
    client->SetPrefab(guid, &arrow);
    TrellisBehaviour* trap = world.AddScript(world.Make("Arrow Trap"), "arrowShot");
    ASSERT_NE(trap, nullptr);
    ScriptField<VelkoEngine::GameObject*>(trap, "arrow") = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&arrow));
    world.RunFrame(0.02);

    const auto arrows = [](NetworkManager* peer)
    {
        std::vector<float> speeds;
        std::vector<Object*> objects;
        Object::FindObjectsOfTypeCount(ClassID::GameObject, &objects, false);
        for (Object* object : objects)
            if (auto* made = dynamic_cast<GameObject*>(object); made != nullptr && made->GetName() == std::string("Arrow(Clone)"))
            {
                NetworkView* view = made->QueryComponent<NetworkView>();
                if (peer == nullptr || (view != nullptr && view->GetManager() == peer))
                    speeds.push_back(made->QueryComponent<Rigidbody>()->GetVelocity().x);
            }
        std::sort(speeds.begin(), speeds.end());
        return speeds;
    };
    struct Case
    {
        const char* role;
        NetworkManager* manager;
        std::vector<float> here;    // the arrows of the trap's peer, by speed
        size_t onTheOtherPeer;
    };
    const Case cases[] = {{"host", &*server, {-25.0f, 25.0f}, 2}, {"client", &*client, {}, 0}, {"single play", nullptr, {-25.0f, 25.0f}, 0}};
    for (const Case& c : cases)
    {
        Play(c.manager);
        trap->CallMethodByName("shootArrow");
        NetworkManager* other = c.manager == &*server ? &*client : nullptr;
        if (other != nullptr)
        {
            EXPECT_TRUE(PumpUntil(*server, *client, [&] { return arrows(other).size() == c.onTheOtherPeer; })) << c.role;
            Play(c.manager);
        }
        else
            PumpUntil(*server, *client, [rounds = 0]() mutable { return ++rounds > 20; });
        EXPECT_EQ(arrows(c.manager), c.here) << c.role;
        EXPECT_EQ(arrows(nullptr).size(), c.here.size() + c.onTheOtherPeer) << c.role;
        std::vector<Object*> objects;
        Object::FindObjectsOfTypeCount(ClassID::GameObject, &objects, false);
        for (Object* object : objects)
            if (auto* made = dynamic_cast<GameObject*>(object); made != nullptr && made->GetName() == std::string("Arrow(Clone)"))
                DeleteWithComponents(*made);
    }
}

// In a network game the host places the elder of the first skill not yet
// learned, the client none; single play follows the quest.
TEST_F(MultiplayerScriptsTest, TheHostPlacesTheElderOfTheFirstSkillNotLearned)
{
    struct Case
    {
        const char* role;
        NetworkManager* manager;
        const char* placed; // null: none
        bool enabled;
    };
    const Case cases[] = {{"host", &*server, "DashElder(Clone)", true},
                          {"client", &*client, nullptr, false},
                          {"single play", nullptr, "QuestElder(Clone)", true}};
    PlayerPrefsSetInt("jumpPower0", 1);
    PlayerPrefsSetInt("questNum0", 2);
    PlayerPrefsSetInt("questStage0", 3);
    for (const Case& c : cases)
    {
        Play(c.manager);
        using WorldScripts::GameObjectArray;
        auto Wrapped = [](GameObject& object) { return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object)); };
        auto* single = static_cast<GameObjectArray*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GameObject>(), 1));
        single->At(0) = Wrapped(world.Make("QuestElder"));
        auto* network = static_cast<GameObjectArray*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GameObject>(), 2));
        const char* const elders[] = {"JumpElder", "DashElder"};
        for (uint32_t i = 0; i < 2; ++i)
        {
            GameObject& elder = Networked(elders[i], *server, NetworkViewID());
            NetworkPrefabGUID guid;
            guid.data[0] = 70 + i;
            server->SetPrefab(guid, &elder);
            network->At(i) = Wrapped(elder);
        }
        GameObject& block = world.Make("ElderBlock");
        TrellisBehaviour* manager = world.AddScript(block, "elderManager");
        ASSERT_NE(manager, nullptr);
        ScriptField<GameObjectArray*>(manager, "elders") = single;
        ScriptField<GameObjectArray*>(manager, "multiplayerElders") = network;
        ScriptField<VelkoEngine::GameObject*>(manager, "spawnPoint") = Wrapped(world.Make("SpawnPoint"));
        world.RunFrame(0.02);
        for (const char* name : {"QuestElder(Clone)", "JumpElder(Clone)", "DashElder(Clone)"})
        {
            VelkoEngine::Ref<VelkoEngine::GameObject> made = VelkoEngine::GameObject::Find(WorldScripts::Text(name));
            const bool expected = c.placed != nullptr && std::string(c.placed) == name;
            EXPECT_EQ(VelkoEngine::Object::op_Implicit(made), expected) << c.role << " " << name;
            if (made)
                VelkoEngine::Object::DestroyImmediate(made);
        }
        EXPECT_EQ(manager->GetEnabled(), c.enabled) << c.role;

        // The starting area keeps its scenery in a network game.
        TrellisBehaviour* start = world.AddScript(world.Make("FirstTerrain"), "firstTerrain");
        world.RunFrame(0.02);
        EXPECT_EQ(start->GetEnabled(), c.manager == nullptr) << c.role;
    }
    for (const char* key : {"jumpPower0", "questNum0", "questStage0"})
        PlayerPrefsDeleteKey(key);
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

// On a peer that does not own the wolverine its animator goes by what the
// owner sends: the copy, with no controller of its own, lands its stomp
// when the owner says it is on the ground.
TEST_F(MultiplayerScriptsTest, TheWolverinesCopyLandsItsStompByItsOwnersState)
{
    auto Wrapped = [](GameObject& object) { return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object)); };
    Play(&*client);
    GameObject& copy = Networked("Wolverine", *client, server->AllocateViewID());
    TrellisBehaviour* sync = world.AddScript(copy, "objectNetUpdate");
    copy.QueryComponent<NetworkView>()->SetObserved(sync);
    TrellisBehaviour* animator = world.AddScript(copy, "wolverineAnimator");
    GameObject& dust = world.Make("StompDust");
    ScriptField<VelkoEngine::GameObject*>(animator, "stompParticle") = Wrapped(dust);
    world.RunFrame(0.02);
    ScriptField<bool>(sync, "syncGround") = true;
    WorldScripts::Send(Wrapped(copy), "doStomp");
    world.RunFrame(0.02);
    Ref<VelkoEngine::GameObject> landed = VelkoEngine::GameObject::Find(WorldScripts::Text("StompDust(Clone)"));
    EXPECT_TRUE(VelkoEngine::Object::op_Implicit(landed));
    if (landed)
        VelkoEngine::Object::DestroyImmediate(landed);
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
// The lobby's manager hosts on its port and joins the host's address; each
// lobby deer walks in from its side as its player comes.
TEST_F(MultiplayerScriptsTest, TheLobbyHostsAndJoinsAndItsDeerWalkIn)
{
    PhysicsForTest physics;
    TestNetworkManager host, guest;
    GameObject& leftDeer = world.Make("Left Deer");
    GameObject& rightDeer = world.Make("Right Deer");
    AddComponentsByName(leftDeer, "CharacterController", nullptr);
    AddComponentsByName(rightDeer, "CharacterController", nullptr);
    leftDeer.QueryComponent<Transform>()->SetPosition(Vector3f(-20, 0, 0));
    rightDeer.QueryComponent<Transform>()->SetPosition(Vector3f(20, 0, 0));
    TrellisBehaviour* left = world.AddScript(leftDeer, "lobbyDeer");
    TrellisBehaviour* right = world.AddScript(rightDeer, "lobbyDeer");
    ScriptField<bool>(left, "leftDeer") = true;
    ScriptField<bool>(right, "rightDeer") = true;

    GameObject& hostLobby = world.Make("Lobby");
    GameObject& guestLobby = world.Make("Lobby");
    TrellisBehaviour* hosting = world.AddScript(hostLobby, "multiplayerConnection");
    TrellisBehaviour* joining = world.AddScript(guestLobby, "multiplayerConnection");
    for (TrellisBehaviour* lobby : {hosting, joining})
    {
        ScriptField<VelkoEngine::GameObject*>(lobby, "leftDeer") = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&leftDeer));
        ScriptField<VelkoEngine::GameObject*>(lobby, "rightDeer") = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&rightDeer));
    }
    world.RunFrame(0.02);

    // Any free port for the host; the guest is told it.
    ScriptField<int32_t>(hosting, "port") = 0;
    Play(&*host);
    ASSERT_TRUE(hosting->CallMethodByName("gotStart"));
    ASSERT_TRUE(host->IsServer());
    EXPECT_TRUE(ScriptField<bool>(left, "goingRight"));
    EXPECT_FALSE(ScriptField<bool>(right, "goingLeft"));
    // A second press does not start another server.
    ASSERT_TRUE(hosting->CallMethodByName("gotStart"));

    ScriptField<int32_t>(joining, "port") = host->GetPort();
    Play(&*guest);
    ASSERT_TRUE(joining->CallMethodByName("gotCheck"));
    ASSERT_TRUE(PumpUntil(*host, *guest, [&] { return guest->IsClient() && host->GetConnectionCount() == 1; }));
    EXPECT_TRUE(ScriptField<bool>(right, "goingLeft"));

    // The deer walk in, face the way they go and stop at their places.
    Play(&*host);
    world.RunFor(0.5, 0.02);
    EXPECT_LT(ScaleX(rightDeer), 0.0f);
    EXPECT_GT(ScaleX(leftDeer), 0.0f);
    world.RunFor(3.0, 0.02);
    EXPECT_FALSE(ScriptField<bool>(left, "goingRight"));
    EXPECT_FALSE(ScriptField<bool>(right, "goingLeft"));
    EXPECT_GT(PositionX(leftDeer), -11.75f);
    EXPECT_LT(PositionX(leftDeer), -8.0f);
    EXPECT_LT(PositionX(rightDeer), 7.75f);
    EXPECT_GT(PositionX(rightDeer), 4.0f);
    guest->Disconnect(0, true);
    host->Disconnect(0, true);
}

// Starting the level and ending the game are the host's word: the same
// calls from the client are refused by the host, while the host's own go
// through.
TEST_F(MultiplayerScriptsTest, AClientsCallsToStartTheLevelOrEndTheGameAreRefusedByTheHost)
{
    struct Case
    {
        const char* script;
        const char* call;
    };
    const Case cases[] = {{"multiplayerConnection", "loadMultiplayerLevel"}, {"sceneFader", "networkFade"}, {"sceneFader", "loadGameOver"}};
    int refused = 0;
    for (const Case& c : cases)
    {
        const NetworkViewID id = server->AllocateViewID();
        GameObject& onHost = Networked(c.script, *server, id);
        GameObject& onGuest = Networked(c.script, *client, id);
        TrellisBehaviour* hosting = world.AddScript(onHost, c.script);
        world.AddScript(onGuest, c.script);
        world.RunFrame(0.02);

        // No arguments: the script calls' argument count, 0.
        onGuest.QueryComponent<NetworkView>()->SendViewRPC(c.call, kRPCServer,
                                                           [](NetKit::BitStream& payload)
                                                           {
                                                               payload.WriteUInt8(0);
                                                               return true;
                                                           });
        ++refused;
        ASSERT_TRUE(PumpUntil(*server, *client, [&] { return server->GetRefusedPacketCount() == refused; })) << c.call;
        if (std::string(c.script) == "multiplayerConnection")
        {
            EXPECT_FALSE(ScriptField<bool>(hosting, "loading"));
        }
    }

    VelkoEngine::NetworkMessageInfo own;
    own.m_Sender.index = 0;
    Play(&*server);
    EXPECT_TRUE(CalledByHost(own, "loadMultiplayerLevel"));
}

// With no deer left after the first ten seconds the host ends the game once:
// one fade goes to every peer, not one a frame.
TEST_F(MultiplayerScriptsTest, TheHostSendsTheGameOverFadeOnce)
{
    const NetworkViewID id = server->AllocateViewID();
    GameObject& gui = world.Make("GUI");
    GameObject& fader = Networked("Fader", *server, id);
    fader.QueryComponent<Transform>()->SetParent(gui.QueryComponent<Transform>());
    GameObject& clientFader = Networked("Fader", *client, id);
    int fades = 0;
    clientFader.QueryComponent<NetworkView>()->SetRPCInvoker(
        [&fades](NetworkView&, const std::string& name, NetKit::BitStream&, const NetworkMessageInfo&) { fades += name == "networkFade"; });

    Play(&*server);
    GameObject& managerObject = world.Make("multiplayerGameManager");
    world.AddScript(managerObject, "multiplayerGameManager");
    world.RunFor(9.5);
    world.RunFor(1.0);
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return fades > 0; }));
    // Whatever else was sent arrives with it, in order; a little longer to be sure.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    PumpUntil(*server, *client, [&] { return std::chrono::steady_clock::now() > settled; });
    EXPECT_EQ(fades, 1);
}

// The host's animal and the joining player's copy of it: a hit sent to every
// peer through its view, by either player's deer, lowers both healths alike.
TEST_F(MultiplayerScriptsTest, AHitOnTheHostsAnimalLowersItsHealthOnEveryPeer)
{
    const NetworkViewID id = server->AllocateViewID();
    GameObject& wolf = Networked("Wolf(Clone)", *server, id);
    GameObject& copy = Networked("Wolf(Clone)", *client, id);
    TrellisBehaviour* owned = world.AddScript(wolf, "enemyHealth");
    TrellisBehaviour* seen = world.AddScript(copy, "enemyHealth");
    for (TrellisBehaviour* health : {owned, seen})
    {
        ScriptField<bool>(health, "canHurt") = true;
        ScriptField<int32_t>(health, "healthAmount") = 3;
    }
    Play(&*server);
    world.RunFrame(0.02);
    auto hit = [&](NetworkManager& by, GameObject& through)
    {
        Play(&by);
        EXPECT_TRUE(CallOnView(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&through)), "networkHit",
                               VelkoEngine::RPCMode::All, {WorldScripts::Boxed<int32_t>(1)}));
    };
    auto both = [&](int32_t health)
    { return ScriptField<int32_t>(owned, "healthAmount") == health && ScriptField<int32_t>(seen, "healthAmount") == health; };

    // The joining player's deer hits the copy it sees; then, past the half
    // second an animal is untouchable after a hit, the host's deer.
    hit(*client, copy);
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return both(2); }));
    world.RunFor(0.6);
    hit(*server, wolf);
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return both(1); }));
    EXPECT_EQ(server->GetRefusedPacketCount(), 0);
}

// The host's animals hurt a deer through the deer's view, saying whose it
// is as the host sees it, so that only the deer's owner takes the hurt; a
// client's call of the same is a forgery, refused by the host.
TEST_F(MultiplayerScriptsTest, AnAnimalsBiteReachesTheDeersOwnerAndAClientCannotHurtTheHostsDeer)
{
    PhysicsForTest physics;
    const NetworkViewID guestDeerID = client->AllocateViewID();
    GameObject& guestDeer = Networked("Player", *client, guestDeerID);
    GameObject& guestDeerOnHost = Networked("Player-new(Clone)", *server, guestDeerID);
    AddComponentsByName(guestDeerOnHost, "BoxCollider", nullptr);
    std::vector<std::pair<bool, int32_t>> hurts;
    guestDeer.QueryComponent<NetworkView>()->SetRPCInvoker(
        [&hurts](NetworkView&, const std::string& name, NetKit::BitStream& arguments, const NetworkMessageInfo&)
        {
            uint8_t count = 0, kind = 0;
            bool mine = true;
            int32_t amount = 0;
            if (name == "networkDamage" && arguments.ReadUInt8(count) && count == 2 && arguments.ReadUInt8(kind) &&
                arguments.ReadBit(mine) && arguments.ReadUInt8(kind) && arguments.ReadInt32(amount))
                hurts.emplace_back(mine, amount);
        });

    // The host's wolf bites the joining player's deer it is after.
    Play(&*server);
    GameObject& bite = world.Make("bite");
    TrellisBehaviour* attack = world.AddScript(bite, "attackScript");
    world.RunFrame(0.02);
    auto wrapper = [](Object& object) { return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object)); };
    WorldScripts::Send(wrapper(bite), "startAggro", wrapper(guestDeerOnHost));
    WorldScripts::Send(wrapper(bite), "OnTriggerStay", ScriptingWrapperFor(guestDeerOnHost.QueryComponent<Collider>()));
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return !hurts.empty(); }));
    EXPECT_EQ(hurts.front(), std::make_pair(false, ScriptField<int32_t>(attack, "attackPower")));

    // The joining player's call to hurt the host's deer goes no further.
    const NetworkViewID hostDeerID = server->AllocateViewID();
    GameObject& hostDeer = Networked("Player", *server, hostDeerID);
    GameObject& hostDeerOnGuest = Networked("Player-new(Clone)", *client, hostDeerID);
    world.AddScript(hostDeer, "playerHealth");
    world.RunFrame(0.02);
    Play(&*client);
    EXPECT_TRUE(CallOnView(wrapper(hostDeerOnGuest), "networkDamage", VelkoEngine::RPCMode::Server,
                           {WorldScripts::Boxed(true), WorldScripts::Boxed<int32_t>(10)}));
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return server->GetRefusedPacketCount() == 1; }));
}

// An animal that hurts by touch bites the deer it chases through the deer's
// view, held for later joiners, with the view's owner as the host reads it.
TEST_F(MultiplayerScriptsTest, AnAnimalsTouchReachesTheDeersOwnerThroughItsView)
{
    PhysicsForTest physics;
    const NetworkViewID guestDeerID = client->AllocateViewID();
    GameObject& guestDeer = Networked("Player", *client, guestDeerID);
    GameObject& guestDeerOnHost = Networked("Player-new(Clone)", *server, guestDeerID);
    AddComponentsByName(guestDeerOnHost, "BoxCollider", nullptr);
    std::vector<std::pair<bool, int32_t>> hurts;
    guestDeer.QueryComponent<NetworkView>()->SetRPCInvoker(
        [&hurts](NetworkView&, const std::string& name, NetKit::BitStream& arguments, const NetworkMessageInfo&)
        {
            uint8_t count = 0, kind = 0;
            bool mine = true;
            int32_t amount = 0;
            if (name == "networkDamage" && arguments.ReadUInt8(count) && count == 2 && arguments.ReadUInt8(kind) &&
                arguments.ReadBit(mine) && arguments.ReadUInt8(kind) && arguments.ReadInt32(amount))
                hurts.emplace_back(mine, amount);
        });

    Play(&*server);
    GameObject& wolf = world.Make("Wolf(Clone)");
    TrellisBehaviour* health = world.AddScript(wolf, "enemyHealth");
    ScriptField<bool>(health, "damageOnTouch") = true;
    ScriptField<int32_t>(health, "attackPower") = 2;
    world.RunFrame(0.02);
    auto wrapper = [](Object& object) { return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object)); };
    auto touch = [&]
    { WorldScripts::Send(wrapper(wolf), "OnTriggerStay", ScriptingWrapperFor(guestDeerOnHost.QueryComponent<Collider>())); };
    touch();
    world.RunFrame(0.02);
    WorldScripts::Send(wrapper(wolf), "startAggro", wrapper(guestDeerOnHost));
    touch();
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return !hurts.empty(); }));
    EXPECT_EQ(hurts.front(), std::make_pair(false, 2));
    // Another touch inside the half second after a bite bites nothing more.
    touch();
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    PumpUntil(*server, *client, [&] { return std::chrono::steady_clock::now() > settled; });
    EXPECT_EQ(hurts.size(), 1u) << "a touch before aggression and one inside the bite's window hurt nothing";
}

// A shot the host owns hurts the joining player's deer through the deer's
// view, held for later joiners, and goes away on impact.
TEST_F(MultiplayerScriptsTest, AHostsShotHurtsTheJoiningPlayersDeerThroughItsView)
{
    PhysicsForTest physics;
    const NetworkViewID guestDeerID = client->AllocateViewID();
    GameObject& guestDeer = Networked("Player", *client, guestDeerID);
    GameObject& guestDeerOnHost = Networked("Player-new(Clone)", *server, guestDeerID);
    guestDeerOnHost.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
    AddComponentsByName(guestDeerOnHost, "BoxCollider", nullptr);
    std::vector<std::string> heard;
    guestDeer.QueryComponent<NetworkView>()->SetRPCInvoker(
        [&heard](NetworkView&, const std::string& name, NetKit::BitStream&, const NetworkMessageInfo&) { heard.push_back(name); });

    Play(&*server);
    GameObject& shot = Networked("Bullet", *server, server->AllocateViewID());
    TrellisBehaviour* damage = world.AddScript(shot, "objectDamage");
    ASSERT_NE(damage, nullptr);
    world.RunFrame(0.02);
    auto wrapper = [](Object& object) { return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object)); };
    VelkoEngine::GameObject* shotObject = wrapper(shot);
    WorldScripts::Send(shotObject, "OnTriggerStay", ScriptingWrapperFor(guestDeerOnHost.QueryComponent<Collider>()));
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return heard.size() >= 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"networkDamage", "networkHit"}));
    world.RunFrame(0.02);
    EXPECT_FALSE(VelkoEngine::Object::op_Implicit(shotObject)) << "the shot goes away on impact";
}

// The game-over screen: the host reckons the shared score from the slot and
// sends each value to every peer, buffered, so that a player who comes to
// the screen later hears them too.
TEST_F(MultiplayerScriptsTest, TheGameOverScreenSendsTheHostsScoreToEveryPeerBuffered)
{
    const std::pair<const char*, float> keys[] = {{"playerDistance", 25000.0f}, {"darkPowerRank0", 1},
                                                  {"lightPowerRank0", 3},       {"dashPower0", 1},
                                                  {"razorPower0", 1},           {"enemyCount0", 100}};
    for (const auto& [key, value] : keys)
        if (std::string(key) == "playerDistance")
            PlayerPrefsSetFloat(key, value);
        else
            PlayerPrefsSetInt(key, int(value));
    // What a peer's screen hears: each call's name and its one value.
    using Heard = std::vector<std::pair<std::string, float>>;
    auto listen = [](NetworkView& view, Heard& heard)
    {
        view.SetRPCInvoker(
            [&heard](NetworkView&, const std::string& name, NetKit::BitStream& arguments, const NetworkMessageInfo&)
            {
                uint8_t count = 0, kind = 0;
                int32_t whole = 0;
                float real = 0.0f;
                if (!arguments.ReadUInt8(count) || count != 1 || !arguments.ReadUInt8(kind))
                    return;
                if (kind == 1 && arguments.ReadInt32(whole))
                    heard.emplace_back(name, float(whole));
                else if (kind == 2 && arguments.ReadFloat(real))
                    heard.emplace_back(name, real);
            });
    };
    const Heard expected = {
        {"updateTraveled", 25000.0f}, {"updatePowers", 4.0f}, {"updateSkills", 2.0f}, {"updateEnemies", 100.0f}, {"updateScore", 47.5f}};

    const NetworkViewID id = server->AllocateViewID();
    Heard onGuest, onLate;
    listen(*Networked("Game Over", *client, id).QueryComponent<NetworkView>(), onGuest);
    GameObject& hostScreen = Networked("Game Over", *server, id);
    world.AddScript(hostScreen, "mpGameover");
    Play(&*server);
    world.RunFrame(0.02);
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return onGuest.size() == expected.size(); }));
    EXPECT_EQ(onGuest, expected);

    TestNetworkManager late;
    listen(*Networked("Game Over", *late, id).QueryComponent<NetworkView>(), onLate);
    ASSERT_EQ(late->ClientConnect("127.0.0.1", server->GetPort(), ""), 0);
    ASSERT_TRUE(PumpUntil(*server, *late, [&] { return onLate.size() == expected.size(); }));
    EXPECT_EQ(onLate, expected);
    late->Disconnect(0, true);
    for (const auto& [key, value] : keys)
        PlayerPrefsDeleteKey(key);
}

// A deer that dies in a network game leaves it on every peer after a
// moment, and its player's distance is kept for the shared score.
TEST_F(MultiplayerScriptsTest, ADeerThatDiesInANetworkGameLeavesEveryPeer)
{
    const NetworkViewID id = server->AllocateViewID();
    GameObject& deer = Networked("Player", *server, id);
    GameObject& copy = Networked("Player-new(Clone)", *client, id);
    deer.QueryComponent<Transform>()->SetPosition(Vector3f(30, 1, 0));
    world.AddScript(deer, "playerHealth");
    const int32_t deerID = deer.GetInstanceID(), copyID = copy.GetInstanceID();
    Play(&*server);
    // A death in the first five seconds is only a teleport.
    world.RunFor(5.5);
    WorldScripts::Send(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&deer)), "doDeath");
    world.RunFor(2.5);
    EXPECT_NE(Object::IDToPointer(deerID), nullptr) << "the deer lies a while before it goes";
    world.RunFor(1.0);
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return Object::IDToPointer(copyID) == nullptr; }));
    EXPECT_EQ(Object::IDToPointer(deerID), nullptr);
    EXPECT_FLOAT_EQ(PlayerPrefsGetFloat("playerDistance"), 50.0f);
    // The slot's next life, as a death writes it, and the distance.
    for (const char* key : {"playerDistance", "deerType0", "health0", "hunger0", "energy0", "experience0"})
        PlayerPrefsDeleteKey(key);
}

// A lesson learned in a network game reloads the skills of every player's
// deer by a buffered call to all through the deer's view (each peer's
// heart fills on its own; the learn object has no player of its own there).
TEST_F(MultiplayerScriptsTest, ALessonInANetworkGameGivesEveryPlayersDeerItsPower)
{
    const NetworkViewID id = server->AllocateViewID();
    GameObject& deer = Networked("Player", *server, id);
    deer.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
    GameObject& copy = Networked("Player-new(Clone)", *client, id);
    int onHost = 0, onGuest = 0;
    auto counting = [](int& count)
    {
        return [&count](NetworkView&, const std::string& name, NetKit::BitStream&, const NetworkMessageInfo&)
        {
            if (name == "addPower")
                ++count;
        };
    };
    deer.QueryComponent<NetworkView>()->SetRPCInvoker(counting(onHost));
    copy.QueryComponent<NetworkView>()->SetRPCInvoker(counting(onGuest));
    Play(&*server);
    GameObject& ray = world.Make("lessonRay");
    GameObject& lesson = world.Make("Lesson");
    TrellisBehaviour* teacher = world.AddScript(lesson, "learnSkill");
    ScriptField<bool>(teacher, "firstElder") = true;
    ScriptField<VelkoEngine::GameObject*>(teacher, "lightRay") = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&ray));
    world.RunFrame(0.02);
    WorldScripts::Send(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&lesson)), "increase");
    world.RunFor(2.5);
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return onGuest == 1; }));
    EXPECT_EQ(onHost, 1);
    EXPECT_EQ(PlayerPrefsGetInt("jumpPower0", 0), 1);
    PlayerPrefsDeleteKey("jumpPower0");
    std::vector<Object*> objects;
    Object::FindObjectsOfTypeCount(ClassID::GameObject, &objects, false);
    for (Object* object : objects)
        if (auto* made = dynamic_cast<GameObject*>(object); made != nullptr && made->GetName() == std::string("lessonRay(Clone)"))
            DeleteWithComponents(*made);
}

// A deer's antler light that goes out in a network game goes out on every
// peer by a call to all through the light's view; once out, a tired deer's
// light calls no more.
TEST_F(MultiplayerScriptsTest, ATiredDeersAntlerLightGoesOutOnEveryPeer)
{
    const NetworkViewID id = server->AllocateViewID();
    GameObject& light = Networked("antlerLight", *server, id);
    GameObject& copy = Networked("antlerLight", *client, id);
    int calls = 0;
    light.QueryComponent<NetworkView>()->SetRPCInvoker(
        [&calls](NetworkView&, const std::string& name, NetKit::BitStream&, const NetworkMessageInfo&)
        {
            if (name == "stopLight")
                ++calls;
        });
    TrellisBehaviour* copyLight = world.AddScript(copy, "antlerLight");
    PlayerPrefsSetFloat("energy0", 10.0f);
    Play(&*client);
    world.RunFrame(0.02);
    WorldScripts::Send(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&copy)), "usedLight");
    world.RunFrame(0.02);
    ASSERT_TRUE(ScriptField<bool>(copyLight, "isOn"));
    PlayerPrefsSetFloat("energy0", 1.0f);
    world.RunFrame(0.02);
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return calls == 1 && !ScriptField<bool>(copyLight, "isOn"); }));
    for (int frame = 0; frame < 5; ++frame)
    {
        Play(&*client);
        world.RunFrame(0.02);
    }
    int pumps = 0;
    PumpUntil(*server, *client, [&] { return calls > 1 || ++pumps > 50; });
    EXPECT_EQ(calls, 1);
    PlayerPrefsDeleteKey("energy0");
}

// In a network game the lesson reaches every peer's learn object by a
// buffered call to all through its view: from the elder at the dialogue's
// end, and from a plain teacher's full heart.
TEST_F(MultiplayerScriptsTest, ALessonInANetworkGameIsCalledThroughTheLearnObjectsView)
{
    auto wrapper = [](Object& object) { return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object)); };
    auto counting = [](int& count)
    {
        return [&count](NetworkView&, const std::string& name, NetKit::BitStream&, const NetworkMessageInfo&)
        {
            if (name == "doLearn")
                ++count;
        };
    };
    Play(&*server);
    int toldByElder = 0, toldByHeart = 0;
    GameObject& told = Networked("Lesson", *server, server->AllocateViewID());
    told.QueryComponent<NetworkView>()->SetRPCInvoker(counting(toldByElder));
    GameObject& elder = world.Make("Elder");
    TrellisBehaviour* teacher = world.AddScript(elder, "elderDeer");
    ScriptField<VelkoEngine::GameObject*>(teacher, "learnObj") = wrapper(told);
    GameObject& filled = Networked("Lesson", *server, server->AllocateViewID());
    filled.QueryComponent<NetworkView>()->SetRPCInvoker(counting(toldByHeart));
    world.AddScript(filled, "learnSkill");
    world.RunFrame(0.02);

    WorldScripts::Send(wrapper(elder), "stoppedTalking");
    WorldScripts::Send(wrapper(filled), "increase");
    world.RunFor(2.5);
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return toldByElder == 1 && toldByHeart == 1; }));
    world.RunFor(0.5);
    EXPECT_EQ(toldByHeart, 1) << "a finished heart calls once";
}

// The fire shield in a network game: the deer's view calls it on every
// peer, each peer's copy of the deer shows it, and only the owner pays.
TEST_F(MultiplayerScriptsTest, TheFireShieldShowsOnEveryPeerAndOnlyItsOwnerPays)
{
    using WorldScripts::GameObjectArray;
    auto Wrapped = [](GameObject& object) { return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object)); };
    PlayerPrefsSetInt("health0", 10);
    PlayerPrefsSetFloat("hunger0", 10.0f);
    PlayerPrefsSetFloat("energy0", 10.0f);
    const NetworkViewID id = server->AllocateViewID();
    GameObject& deer = Networked("Player", *server, id);
    GameObject& copy = Networked("Player-new(Clone)", *client, id);
    std::vector<std::pair<GameObject*, TrellisBehaviour*>> peers;
    std::vector<GameObject*> shields;
    for (GameObject* each : {&deer, &copy})
    {
        GameObject& shield = world.Make("FireShield");
        shield.SetActive(false);
        shields.push_back(&shield);
        auto* powers = static_cast<GameObjectArray*>(Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GameObject>(), 4));
        powers->At(3) = Wrapped(shield);
        TrellisBehaviour* powersScript = world.AddScript(*each, "playerPowers");
        ScriptField<GameObjectArray*>(powersScript, "powers") = powers;
        peers.emplace_back(each, world.AddScript(*each, "playerHealth"));
    }
    Play(&*server);
    world.RunFor(4.4);
    WorldScripts::Send(Wrapped(deer), "checkAssignType", WorldScripts::Boxed(VelkoEngine::Vector2(1.0f, 104.0f)));
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return shields[0]->IsSelfActive() && shields[1]->IsSelfActive(); }));
    EXPECT_EQ(ScriptField<float>(peers[0].second, "energy"), 4.0f) << "the owner pays 6";
    EXPECT_EQ(ScriptField<float>(peers[1].second, "energy"), 10.0f) << "the other peer's copy pays nothing";
    for (const char* key : {"health0", "hunger0", "energy0", "killedInSpikes0", "experience0"})
        PlayerPrefsDeleteKey(key);
}

// The deer animator's stage (set as it starts) and its one-shots in a
// network game go to every peer, later joiners too, through the deer's view;
// the messages themselves only call them.
TEST_F(MultiplayerScriptsTest, TheDeersOneShotAnimationsAreCalledOnEveryPeer)
{
    const NetworkViewID id = server->AllocateViewID();
    GameObject& deer = Networked("Player", *server, id);
    std::vector<std::string> calls;
    deer.QueryComponent<NetworkView>()->SetRPCInvoker(
        [&calls](NetworkView&, const std::string& name, NetKit::BitStream&, const NetworkMessageInfo&) { calls.push_back(name); });
    world.AddScript(deer, "playerAnimator");
    Play(&*server);
    world.RunFrame(0.02);
    auto* wrapped = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&deer));
    for (const char* message : {"dashed", "smallAttack", "razorHoof", "eatAnimation", "fakeDeath", "died"})
        WorldScripts::Send(wrapped, message);
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return calls.size() >= 7; }));
    const std::vector<std::string> expected = {"networkSwitch", "networkDash",      "networkDash", "networkRazor",
                                               "networkEat",    "networkFakeDeath", "networkDied"};
    EXPECT_EQ(calls, expected);
}

// A fire ball in a network game: only the owner's copy is thrown and hurts,
// through the struck object's view, on every peer.
TEST_F(MultiplayerScriptsTest, OnlyTheOwnersFireBallIsThrownAndHurts)
{
    PhysicsForTest physics;
    auto Wrapped = [](GameObject& object) { return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object)); };
    const NetworkViewID wolfID = server->AllocateViewID();
    GameObject& wolf = Networked("Wolf(Clone)", *server, wolfID);
    wolf.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Enemy")));
    AddComponentsByName(wolf, "BoxCollider", nullptr);
    std::vector<std::string> hits;
    wolf.QueryComponent<NetworkView>()->SetRPCInvoker(
        [&hits](NetworkView&, const std::string& name, NetKit::BitStream&, const NetworkMessageInfo&) { hits.push_back(name); });
    const NetworkViewID ballID = server->AllocateViewID();
    GameObject& ball = Networked("fireball(Clone)", *server, ballID);
    GameObject& copy = Networked("fireball(Clone)", *client, ballID);
    for (GameObject* each : {&ball, &copy})
    {
        AddComponentsByName(*each, "CharacterController", nullptr);
        world.AddScript(*each, "iceandfireball");
    }
    Play(&*server);
    world.RunFrame(0.02);
    // Each peer throws its own copy: the host owns the ball.
    for (auto [each, peer] : {std::pair{&ball, &*server}, std::pair{&copy, &*client}})
    {
        Play(peer);
        WorldScripts::Send(Wrapped(*each), "setBlast");
    }
    world.RunFrame(0.02);
    EXPECT_GT(ball.QueryComponent<Transform>()->GetPosition().x, 0.05f) << "the owner's ball flies";
    EXPECT_EQ(copy.QueryComponent<Transform>()->GetPosition().x, 0.0f) << "another peer's copy is not thrown";
    for (auto [each, peer] : {std::pair{&ball, &*server}, std::pair{&copy, &*client}})
    {
        Play(peer);
        WorldScripts::Send(Wrapped(*each), "OnTriggerEnter", ScriptingWrapperFor(wolf.QueryComponent<Collider>()));
    }
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return !hits.empty(); }));
    int pumps = 0;
    PumpUntil(*server, *client, [&] { return hits.size() > 1 || ++pumps > 50; });
    EXPECT_EQ(hits, std::vector<std::string>{"networkHit"}) << "the owner's copy alone hurts";
}

// A mate's full heart in a network game brings a dead partner back at the
// heart, through the multiplayer manager's view, and makes no fawn; its light
// ray falls once on the host and once on a client, whose heart then rests
// (the host's decides the birth).
TEST_F(MultiplayerScriptsTest, AFullHeartInANetworkGameCallsTheMatesRespawnAndItsRayFallsOnce)
{
    auto Wrapped = [](GameObject& object) { return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object)); };
    GameObject& manager = Networked("multiplayerGameManager", *server, server->AllocateViewID());
    std::vector<std::string> calls;
    manager.QueryComponent<NetworkView>()->SetRPCInvoker(
        [&calls](NetworkView&, const std::string& name, NetKit::BitStream&, const NetworkMessageInfo&) { calls.push_back(name); });
    for (bool onHost : {true, false})
    {
        SCOPED_TRACE(onHost ? "host" : "client");
        calls.clear();
        GameObject& fawn = world.Make("Fawn");
        GameObject& ray = world.Make("HeartRay");
        GameObject& heartObject = world.Make("Heart");
        TrellisBehaviour* heart = world.AddScript(heartObject, "heart");
        ScriptField<VelkoEngine::GameObject*>(heart, "babyDeer") = Wrapped(fawn);
        ScriptField<VelkoEngine::GameObject*>(heart, "lightRay") = Wrapped(ray);
        Play(onHost ? &*server : &*client);
        world.RunFrame(0.02);
        WorldScripts::Send(Wrapped(heartObject), "increase");
        world.RunFor(6.0);
        if (onHost)
        {
            ASSERT_TRUE(PumpUntil(*server, *client, [&] { return !calls.empty(); }));
            EXPECT_EQ(calls, std::vector<std::string>{"mateRespawn"});
        }
        EXPECT_FALSE(VelkoEngine::Object::op_Implicit(VelkoEngine::GameObject::Find(WorldScripts::Text("Fawn(Clone)")))) << "no fawn here";
        int rays = 0;
        while (Ref<VelkoEngine::GameObject> made = VelkoEngine::GameObject::Find(WorldScripts::Text("HeartRay(Clone)")))
        {
            VelkoEngine::Object::DestroyImmediate(made);
            ++rays;
        }
        EXPECT_EQ(rays, 1);
        for (GameObject* made : {&fawn, &ray, &heartObject})
            VelkoEngine::Object::DestroyImmediate(Wrapped(*made));
    }
}

// In a network game the deer's picture vanishes for a quarter second on the
// other players' screens while it teleports.
TEST_F(MultiplayerScriptsTest, ATeleportingDeerVanishesForAQuarterSecondOnTheOtherPeers)
{
    PhysicsForTest physics;
    const NetworkViewID id = server->AllocateViewID();
    GameObject& deer = world.Make("Player-new(Clone)");
    AddComponentsByName(deer, "MeshRenderer", nullptr);
    GameObject& raycaster = Networked("teleportRaycast", *client, id);
    raycaster.QueryComponent<Transform>()->SetParent(deer.QueryComponent<Transform>());
    world.AddScript(raycaster, "teleportRaycast");
    Play(&*client);
    world.RunFrame(0.02);
    Renderer& picture = *deer.QueryComponent<Renderer>();
    ASSERT_TRUE(picture.GetEnabled());
    WorldScripts::Send(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&raycaster)), "teleport");
    EXPECT_FALSE(picture.GetEnabled());
    world.RunFor(0.3);
    EXPECT_TRUE(picture.GetEnabled());
}

// The gameplay camera in a network game follows the other player's deer
// while it is the only one, and this peer's own as soon as it is there; a
// "getTarget" for another peer's deer is not taken.
TEST_F(MultiplayerScriptsTest, TheCameraFollowsTheOwnDeerAndTheOtherOnlyWhileItIsAlone)
{
    auto Wrapped = [](GameObject& object) { return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object)); };
    const uint16_t player = static_cast<uint16_t>(GetTagManager().StringToTag("Player"));
    GameObject& camera = world.Make("Gameplay Camera");
    TrellisBehaviour* follow = world.AddScript(camera, "Smart2DCamera");
    GameObject& other = Networked("Player-new(Clone)", *client, server->AllocateViewID());
    other.SetTag(player);
    Play(&*client);
    world.RunFrame(0.02);
    auto followed = [&] { return ScriptField<VelkoEngine::Transform*>(follow, "Target"); };
    WorldScripts::Send(Wrapped(camera), "getTarget", ScriptingWrapperFor(other.QueryComponent<Transform>()));
    EXPECT_EQ(followed(), nullptr) << "another peer's deer is not taken by name";
    WorldScripts::Send(Wrapped(camera), "LateUpdate");
    EXPECT_EQ(followed(), ScriptingWrapperFor(other.QueryComponent<Transform>())) << "the other deer, while it is alone";
    ScriptField<VelkoEngine::Transform*>(follow, "Target") = nullptr;
    GameObject& own = Networked("Player", *client, client->AllocateViewID());
    own.SetTag(player);
    WorldScripts::Send(Wrapped(camera), "LateUpdate");
    EXPECT_EQ(followed(), ScriptingWrapperFor(own.QueryComponent<Transform>())) << "this peer's own deer";
}

// The lobby's elder turns to the player that comes before him and tells the
// lesson it came; another object's trigger means nothing to him.
TEST_F(MultiplayerScriptsTest, TheElderFacesThePlayerBeforeHimAndTellsTheLesson)
{
    PhysicsForTest physics;
    auto Activated = [](TrellisBehaviour* meter) { return static_cast<heartMeter*>(meter->GetInstance())->isActivated; };
    auto wrapper = [](Object& object) { return static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&object)); };
    GameObject& lesson = world.Make("Lesson");
    TrellisBehaviour* heart = world.AddScript(lesson, "heartMeter");
    GameObject& elder = world.Make("Elder");
    elder.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 1));
    AddComponentsByName(elder, "CharacterController", nullptr);
    TrellisBehaviour* teacher = world.AddScript(elder, "multiplayerElder");
    ScriptField<VelkoEngine::GameObject*>(teacher, "learnObj") = wrapper(lesson);
    GameObject& deer = world.Make("Player");
    deer.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
    deer.QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, 0));
    AddComponentsByName(deer, "BoxCollider", nullptr);
    GameObject& rock = world.Make("Rock");
    AddComponentsByName(rock, "BoxCollider", nullptr);
    world.RunFrame(0.02);
    // He starts turned the other way.
    EXPECT_EQ(ScaleX(elder), -2.0f);

    auto trigger = [&](const char* message, GameObject& other)
    {
        WorldScripts::Send(wrapper(elder), message, ScriptingWrapperFor(other.QueryComponent<Collider>()));
        world.RunFrame(0.02);
    };
    trigger("OnTriggerEnter", rock);
    EXPECT_FALSE(Activated(heart));
    trigger("OnTriggerEnter", deer);
    EXPECT_TRUE(Activated(heart));
    EXPECT_EQ(ScaleX(elder), 2.0f);
    trigger("OnTriggerExit", rock);
    EXPECT_TRUE(Activated(heart));
    trigger("OnTriggerExit", deer);
    EXPECT_FALSE(Activated(heart));
}

// What the deer hears from the item bar, as "name slot entry".
std::vector<std::string>* s_ItemBarHeard = nullptr;
struct itemBarListener : VelkoEngine::TrellisBehaviour
{
    void Heard(const char* name, VelkoEngine::Vector2 info)
    {
        if (s_ItemBarHeard != nullptr)
            s_ItemBarHeard->push_back(std::string(name) + " " + std::to_string(int(info.x)) + " " + std::to_string(int(info.y)));
    }
    void checkAssignType(VelkoEngine::Vector2 info) { Heard("checkAssignType", info); }
};
const ScriptBehaviourRegistration<itemBarListener> s_ItemBarListener(kGameAssemblyName, "ItemBarTests", "itemBarListener", [](auto& c) {
    c.template Method<&itemBarListener::checkAssignType>("checkAssignType");
});

// The item bar uses the slot selected before the frame's number keys, the
// last of several keys selects, and in a network game it speaks only to
// the deer "getPlayer" gave it, never to whatever is named "Player".
TEST_F(MultiplayerScriptsTest, TheItemBarUsesTheSlotBeforeTheKeysAndOnlyThisPeersDeer)
{
    if (Object::ClassIDToRTTI(InputManager::GetClassIDStatic()) == nullptr)
        InputManager::RegisterThisClass();
    InputManager input{kMemBaseObject, kCreateObjectDefault};
    const int kPowerKey = 'c';
    input.GetAxes().push_back(InputAxis("key1power"));
    input.GetAxes().back().positiveButton = kPowerKey;
    Object* savedInput = GetManagerFromContext(ManagerContext::kInputManager);
    SetManagerPtrInContext(ManagerContext::kInputManager, &input);
    std::vector<std::string> heard;
    s_ItemBarHeard = &heard;
    const auto press = [&](std::initializer_list<int> keys)
    {
        for (int key : keys)
            input.SetKeyState(key, true);
        world.RunFrame(0.02);
        for (int key : keys)
            input.SetKeyState(key, false);
        input.ClearKeysDownUp();
    };

    struct Case
    {
        const char* role;
        NetworkManager* manager;
        bool findsPlayer;
    };
    const Case cases[] = {{"single play", nullptr, true}, {"host", &*server, false}, {"client", &*client, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.role);
        Play(c.manager);
        heard.clear();
        GameObject& deer = world.Make("Player");
        std::string error;
        AddComponent(deer, ClassID::TrellisBehaviour, Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "ItemBarTests", "itemBarListener"),
                     &error);
        ASSERT_EQ(error, "");
        GameObject& holder = world.Make("ItemBar");
        TrellisBehaviour* bar = world.AddScript(holder, "gameplaySelector");
        ASSERT_NE(bar, nullptr);
        auto* slots = static_cast<Trellis::ScriptArrayOf<VelkoEngine::GUITexture*>*>(
            Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GUITexture>(), 6));
        for (uint32_t i = 0; i < 6; ++i)
        {
            GameObject& slot = world.Make("slot");
            slot.QueryComponent<Transform>()->SetPosition(Vector3f(float(i), 0, 0));
            slots->At(i) = static_cast<VelkoEngine::GUITexture*>(ScriptingWrapperFor(AddComponent(slot, ClassID::GUITexture, nullptr, &error)));
        }
        ScriptField<Trellis::ScriptArrayOf<VelkoEngine::GUITexture*>*>(bar, "slots") = slots;
        ScriptField<VelkoEngine::GUITexture*>(bar, "selector") =
            static_cast<VelkoEngine::GUITexture*>(ScriptingWrapperFor(AddComponent(world.Make("Selector"), ClassID::GUITexture, nullptr, &error)));
        world.RunFrame(0.02);

        press({kPowerKey, '3'});
        press({'2', '5'});
        press({kPowerKey});
        if (c.findsPlayer)
            EXPECT_EQ(heard, (std::vector<std::string>{"checkAssignType 1 0", "checkAssignType 5 0"}));
        else
        {
            EXPECT_TRUE(heard.empty());
            WorldScripts::Send(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&holder)), "getPlayer",
                               static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(&deer)));
            press({kPowerKey});
            EXPECT_EQ(heard, (std::vector<std::string>{"checkAssignType 5 0"}));
        }
        DeleteWithComponents(holder);
        DeleteWithComponents(deer);
    }
    s_ItemBarHeard = nullptr;
    SetManagerPtrInContext(ManagerContext::kInputManager, savedInput);
}
} // namespace
