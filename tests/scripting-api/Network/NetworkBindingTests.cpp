// The script face of networking: the identifier and player values, the
// calls on views, the static class, and a script behaviour's state written
// and read through its BitStream.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Simulation/Physics/IPhysics.h"
#include "Runtime/Simulation/Physics/PhysicsModuleInterfaces.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Media/Network/NetworkView.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Network/NetworkEngineCalls.h"
#include "tests/Support/NetworkTestObjects.h"
#include "tests/Support/ScopedPhysicsManager.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace NetworkBindingTestsFile
{
namespace
{
using VelkoEngine::BitStream;

// Set on each run of netState::OnSerializeNetworkView, so a test can call the stream after the
// callback has returned. The test that uses it sets it back to null at its end.
BitStream* s_KeptStream = nullptr;

// Writes or reads a position and a flag; keeps the stream it was given.
struct netState : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Vector3 position;
    bool flag;

    // One body serves both directions: Serialize takes the field itself, so a writing stream sends
    // it and a reading stream overwrites it. Since sender and receiver run the same lines, the
    // position always goes before the flag on both sides.
    void OnSerializeNetworkView(BitStream* stream)
    {
        stream->Serialize(position);
        stream->Serialize(flag);
        s_KeptStream = stream;
    }
};

// AddState finds the class again by these same three strings (image, namespace, name), so a rename
// has to be made in both places.
const Trellis::ClassRegistrationOf<netState> s_NetState("NetworkBindingTests", "NetTests", "netState",
                                                        [](auto& c)
                                                        {
                                                            c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                            c.Field("position", &netState::position);
                                                            c.Field("flag", &netState::flag);
                                                            c.template Method<&netState::OnSerializeNetworkView>(
                                                                "OnSerializeNetworkView");
                                                        });

// Takes remote calls: two marked methods and one that is not marked.
std::vector<std::string> s_Calls;

// Each method appends one line to s_Calls: its own name, then the arguments as text. The tests
// compare whole strings, so a change in this format changes what they must expect. std::to_string
// prints six decimals, so a speed of 2.5f is recorded as "2.500000".
struct rpcTaker : VelkoEngine::TrellisBehaviour
{
    // Covers five kinds of argument in one call: integer, float, flag, vector and text. Only x and
    // z of the vector are recorded, so a wrong y would not show in the tests.
    void Hit(int32_t count, float speed, bool flag, VelkoEngine::Vector3 at, Trellis::ScriptString* text)
    {
        s_Calls.push_back("Hit " + std::to_string(count) + " " + std::to_string(speed) + " " + (flag ? "true" : "false") +
                          " " + std::to_string(at.x) + "," + std::to_string(at.z) + " " + Trellis::StringToUTF8(text));
    }
    // The caller passes the integer alone; the info parameter is filled in on the receiving side.
    // A call of Stamp with 42 from the server is recorded as "Stamp 42 from 0", because the server
    // is player 0.
    void Stamp(int32_t value, VelkoEngine::NetworkMessageInfo info)
    {
        s_Calls.push_back("Stamp " + std::to_string(value) + " from " + std::to_string(info.m_Sender.index));
    }
    // Records one number from each struct: the w of the rotation, the b word of the identifier and
    // the index of the player.
    void Turn(VelkoEngine::Quaternion q, VelkoEngine::NetworkViewID id, VelkoEngine::NetworkPlayer player)
    {
        s_Calls.push_back("Turn " + std::to_string(q.w) + " " + std::to_string(id.b) + " " + std::to_string(player.index));
    }
    void Secret(int32_t value) { s_Calls.push_back("Secret " + std::to_string(value)); }
};

const Trellis::ClassRegistrationOf<rpcTaker> s_RpcTaker("NetworkBindingTests", "NetTests", "rpcTaker",
                                                        [](auto& c)
                                                        {
                                                            c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                            c.template Method<&rpcTaker::Hit>("Hit").template Attribute<VelkoEngine::RPC>();
                                                            c.template Method<&rpcTaker::Stamp>("Stamp").template Attribute<VelkoEngine::RPC>();
                                                            c.template Method<&rpcTaker::Turn>("Turn").template Attribute<VelkoEngine::RPC>();
                                                            // Registered as a method but without the RPC
                                                            // attribute the other three carry. The test with two
                                                            // peers depends on that difference: marking this one
                                                            // would let "Secret 1" run on the server.
                                                            c.template Method<&rpcTaker::Secret>("Secret");
                                                        });

// Hears that it was made by a networked instantiation.
std::vector<std::string> s_Instantiated;

// The entry holds the sender's index and the time stamp. It does not name the object, so the root
// and the child of one clone leave identical entries.
struct spawnListener : VelkoEngine::TrellisBehaviour
{
    void OnNetworkInstantiate(VelkoEngine::NetworkMessageInfo info)
    {
        s_Instantiated.push_back("from " + std::to_string(info.m_Sender.index) + " at " + std::to_string(info.m_TimeStamp));
    }
};

const Trellis::ClassRegistrationOf<spawnListener> s_SpawnListener("NetworkBindingTests", "NetTests", "spawnListener",
                                                                  [](auto& c)
                                                                  {
                                                                      c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                      c.template Method<&spawnListener::OnNetworkInstantiate>(
                                                                          "OnNetworkInstantiate");
                                                                  });

// Builds the object array that NetworkView::RPC takes. Items are stored as they come, null
// included, which is how the null argument case further down is made.
Trellis::ScriptArrayOf<Trellis::ScriptObject*>* Arguments(std::initializer_list<Trellis::ScriptObject*> items)
{
    auto* array = static_cast<Trellis::ScriptArrayOf<Trellis::ScriptObject*>*>(
        Trellis::NewArray(Trellis::GetSystemObjectClass(), items.size()));
    size_t i = 0;
    for (Trellis::ScriptObject* item : items)
        array->Data()[i++] = item;
    return array;
}

// The C++ type of the value picks the script type of the box: 2.5f is boxed as a System.Single,
// but 2.0 as a System.Double, which a remote call refuses. A literal's suffix therefore matters in
// the tests.
template <class T> Trellis::ScriptObject* Boxed(T value)
{
    return Trellis::Box(Trellis::ClassOf<T>(), &value);
}

// Each macro is the start of a signature up to its "::", joined to the literal after it at compile
// time. They are undefined right after the table because names this short would replace the same
// tokens anywhere later in the file.
#define ID "VelkoEngine.NetworkViewID::"
#define V "VelkoEngine.NetworkView::"
#define N "VelkoEngine.Network::"
#define B "VelkoEngine.BitStream::"
// Each row pairs a full managed signature with the name of the generated function it must resolve
// to; a "&" marks a parameter passed by reference. The size of the table is also the number given
// to ExpectOneRowPerCall, so adding or dropping a row here changes that check too.
const ExpectedGeneratedCall kNetworkSignatures[] = {
    {ID "INTERNAL_CALL_Internal_IsMine(VelkoEngine.NetworkViewID&)", "INTERNAL_CALL_Internal_IsMine"},
    {ID "INTERNAL_CALL_Internal_GetString(VelkoEngine.NetworkViewID&)", "INTERNAL_CALL_Internal_GetString"},
    {ID "INTERNAL_CALL_Internal_Compare(VelkoEngine.NetworkViewID&,VelkoEngine.NetworkViewID&)", "INTERNAL_CALL_Internal_Compare"},
    {V "Internal_RPC(VelkoEngine.NetworkView,System.String,System.Int32,System.Object[])", "Internal_RPC"},
    {V "Internal_GetViewID(VelkoEngine.NetworkViewID&)", "Internal_GetViewID"},
    {N "INTERNAL_CALL_Instantiate(VelkoEngine.Object,VelkoEngine.Vector3&,VelkoEngine.Quaternion&,System.Int32)",
     "INTERNAL_CALL_Instantiate"},
    {N "INTERNAL_CALL_Destroy(VelkoEngine.NetworkViewID&)", "INTERNAL_CALL_Destroy"},
    {N "INTERNAL_CALL_Internal_RemoveRPCs(VelkoEngine.NetworkPlayer,VelkoEngine.NetworkViewID&,System.UInt32)",
     "INTERNAL_CALL_Internal_RemoveRPCs"},
    {N "get_isClient()", "get_isClient"},
    {N "get_isServer()", "get_isServer"},
    {N "TestConnection(System.Boolean)", "TestConnection"},
    {N "TestConnectionNAT(System.Boolean)", "TestConnectionNAT"},
    {B "Serializeb(System.Int32&)", "Serializeb"},
    {B "INTERNAL_CALL_Serializev(VelkoEngine.BitStream,VelkoEngine.Vector3&,System.Single)", "INTERNAL_CALL_Serializev"},
    {B "get_isWriting()", "get_isWriting"},
};
#undef ID
#undef V
#undef N
#undef B

class NetworkBindingTest : public ObjectBindingTest
{
protected:
    // Adds a netState script to the node and makes the view observe it, so that passing the view's
    // state runs OnSerializeNetworkView. The result is the script instance, not the component,
    // which lets a test set and read the fields directly.
    netState& AddState(GameObject& node, ::NetworkView& view)
    {
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage("NetworkBindingTests"), "NetTests", "netState");
        std::string error;
        Component* component = AddComponent(node, ClassID::TrellisBehaviour, klass, &error);
        EXPECT_EQ(error, "");
        view.SetObserved(component);
        // The component is the native behaviour, named with a leading "::" to tell it from the
        // script class of the same name. GetInstance gives the script object behind it, and that
        // is the netState.
        return *static_cast<netState*>(static_cast<::TrellisBehaviour*>(component)->GetInstance());
    }

    // Adds the taker to the view's own game object but does not make the view observe it: a remote
    // call looks for its method on the object's scripts, not on the observed component. Returns
    // the script wrapper of the view, on which tests call RPC.
    VelkoEngine::NetworkView* AddTaker(TestNetworkView& view)
    {
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage("NetworkBindingTests"), "NetTests", "rpcTaker");
        std::string error;
        EXPECT_NE(AddComponent(view.gameObject(), ClassID::TrellisBehaviour, klass, &error), nullptr) << error;
        return Wrap<VelkoEngine::NetworkView>(*view.get());
    }

    // Runs both peers' frames until the condition holds, at most three seconds.
    template <class Condition> static bool PumpUntil(NetworkManager& a, NetworkManager& b, Condition condition)
    {
        // A steady clock, so a change of the system time can neither shorten nor stretch the wait.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline)
        {
            // Both peers live in this one thread, so each needs its turn in every pass: what one
            // sends is taken in only when the other updates.
            a.NetworkUpdate();
            b.NetworkUpdate();
            // Checked after the updates, so even a condition that already holds comes after one
            // frame of both peers. If time runs out the result is false, which callers assert on.
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Looks for the whole text anywhere in the list, whatever its position and however often it is
    // there. Tests that care about order or number compare s_Calls itself.
    static bool Seen(const std::string& call)
    {
        return std::count(s_Calls.begin(), s_Calls.end(), call) > 0;
    }

    void TearDown() override
    {
        // The list is shared by all tests of this file, and several compare its exact size or
        // expect it empty, so no entry may be left for the next test.
        s_Calls.clear();
        ObjectBindingTest::TearDown();
    }
};
} // namespace

TEST_F(NetworkBindingTest, EverySignatureResolvesToItsGeneratedRow)
{
    int count = 0;
    // The call also fills in count, the number of tables, so it has to come before the two checks
    // that use it.
    const InternalCallTable* tables = GetNetworkInternalCallTables(count);
    ExpectEverySignatureResolvesToItsRow(tables, count, kNetworkSignatures);
    ExpectOneRowPerCall(tables, count, std::size(kNetworkSignatures));
}

TEST_F(NetworkBindingTest, IdentifiersAndPlayersCompareHashAndPrintAsTheirWordsSay)
{
    using VelkoEngine::NetworkViewID;
    // The words are level prefix, number and kind: {3, 9, 1} prints as scene identifier 9 with
    // prefix 3, while a last word of 0 prints as an allocated identifier without the prefix.
    const NetworkViewID scene{3, 9, 1}, allocated{0, 9, 0}, other{3, 9, 0};
    // The expected 0 is what 1 ^ 2 ^ 3 gives (1 ^ 2 is 3, and 3 ^ 3 is 0); adding the words would
    // give 6.
    EXPECT_EQ((NetworkViewID{1, 2, 3}.GetHashCode()), 0);
    EXPECT_EQ(ScriptingStringToUTF8(scene.ToString()), "SceneID: 9 Level Prefix: 3");
    EXPECT_EQ(ScriptingStringToUTF8(allocated.ToString()), "AllocatedID: 9");
    EXPECT_TRUE(NetworkViewID::Internal_Compare(scene, scene));
    // This pair differs only in the last word and the next one only in the first, so equal numbers
    // are not enough for two identifiers to be equal.
    EXPECT_FALSE(NetworkViewID::Internal_Compare(scene, other));
    EXPECT_FALSE(NetworkViewID::Internal_Compare(NetworkViewID{1, 9, 1}, scene));
    EXPECT_FALSE(scene.Equals(nullptr));
    // An object of another type is simply unequal; the comparison does not raise.
    EXPECT_FALSE(scene.Equals(Text("SceneID: 9")));
    // Without a manager nothing is mine.
    EXPECT_FALSE(scene.isMine());

    const VelkoEngine::NetworkPlayer nobody = VelkoEngine::NetworkPlayer::unassigned();
    EXPECT_EQ(nobody.index, -1);
    EXPECT_EQ(ScriptingStringToUTF8(nobody.ToString()), "-1");
    EXPECT_FALSE(nobody.Equals(nullptr));
}

TEST_F(NetworkBindingTest, ViewsAndStreamsRaiseTheNullReferenceError)
{
    // Raised gives the exception's type name and its message. Here the message is empty, while a
    // stream without a native object, further down, gives "CHECK_PTR".
    EXPECT_EQ(Raised([] { VelkoEngine::NetworkView::Internal_RPC(nullptr, nullptr, 0, nullptr); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string()));
    TestNetworkManager manager;
    TestNetworkView view(*manager);
    auto* script = Wrap<VelkoEngine::NetworkView>(view.gameObject().GetComponentAtIndex(1));
    // Only the native view goes; the script wrapper taken on the line before stays alive. Using it
    // must raise instead of reaching the destroyed view.
    DestroyNow(*view.get());
    EXPECT_EQ(Raised([script] { script->viewID(); }), std::make_pair(std::string("System.NullReferenceException"), std::string()));

    BitStream* stream = Trellis::New<BitStream>();
    stream->m_Ptr = 0;
    EXPECT_EQ(Raised([stream] { stream->isWriting(); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("CHECK_PTR")));
}

TEST_F(NetworkBindingTest, TheStaticClassAnswersForTheProjectsManager)
{
    // Asked before this test's manager is put in the context: the answers are false and Error, not
    // an exception.
    EXPECT_FALSE(VelkoEngine::Network::isServer());
    EXPECT_EQ(VelkoEngine::Network::TestConnection(), VelkoEngine::ConnectionTesterStatus::Error);
    TestNetworkManager manager;
    // The static class finds its manager through this context slot. The earlier entry is put back
    // on the last line, because the manager here is a local and the slot must not point to it once
    // the test ends.
    Object* saved = GetManagerFromContext(ManagerContext::kNetworkManager);
    SetManagerPtrInContext(ManagerContext::kNetworkManager, &*manager);
    ASSERT_EQ(manager->InitializeServer(2, 0), 0);
    EXPECT_TRUE(VelkoEngine::Network::isServer());
    EXPECT_FALSE(VelkoEngine::Network::isClient());

    TestNetworkView view(*manager);
    view->AssignViewID(manager->AllocateViewID());
    auto* script = Wrap<VelkoEngine::NetworkView>(view.gameObject().GetComponentAtIndex(1));
    // The script's b word carries the native m_ID; the cast brings it to b's signed type for the
    // comparison.
    EXPECT_EQ(script->viewID().b, int32_t(view->CurrentViewID().m_ID));
    EXPECT_TRUE(script->isMine());
    // Nothing on the object takes the call: reported.
    const int unrun = CountConsole("was not run");
    // A null array stands for a call without arguments and does not raise. The console count is
    // compared with the one taken just before, so earlier messages do not matter.
    script->RPC(Text("Hit"), VelkoEngine::RPCMode::All, nullptr);
    EXPECT_EQ(CountConsole("was not run"), unrun + 1);

    GameObject& plain = MakeNode("Plain");
    const int before = CountConsole("no network view is attached");
    VelkoEngine::Network::Destroy(Wrap<VelkoEngine::GameObject>(plain));
    EXPECT_EQ(CountConsole("no network view is attached"), before + 1);
    // The destroy takes the view with its object: its id is read before.
    const NetworkViewID id = view->CurrentViewID();
    VelkoEngine::Network::Destroy(Wrap<VelkoEngine::GameObject>(view.gameObject()));
    // Looking the identifier up afterwards shows that the manager has let go of the view as well.
    EXPECT_EQ(manager->ViewIDToNetworkView(id), nullptr);

    manager->Disconnect(0, true);
    SetManagerPtrInContext(ManagerContext::kNetworkManager, saved);
}

// A networked clone's scripts, parent first, hear who made it and when; a
// script behaviour that lost its script is reported.
TEST_F(NetworkBindingTest, AClonesScriptsHearOnNetworkInstantiateInHierarchyOrder)
{
    // TearDown clears only s_Calls, so this list is emptied here.
    s_Instantiated.clear();
    GameObject& root = MakeNode("Spawned");
    GameObject& child = MakeNode("Part", &root);
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage("NetworkBindingTests"), "NetTests", "spawnListener");
    std::string error;
    ASSERT_NE(AddComponent(child, ClassID::TrellisBehaviour, klass, &error), nullptr) << error;
    ASSERT_NE(AddComponent(root, ClassID::TrellisBehaviour, klass, &error), nullptr) << error;
    ::NetworkMessageInfo info;
    info.timeStamp = 2.5;
    info.sender = 3;
    // Runs the hook with the root alone; the child's script is reached through the hierarchy.
    GetNetworkScriptCalls().instantiated.CallIfFilled(root, info);
    // One entry from the root and one from the child. The native sender 3 and time 2.5 arrive as
    // the script struct's m_Sender.index and m_TimeStamp.
    EXPECT_EQ(s_Instantiated, (std::vector<std::string>{"from 3 at 2.500000", "from 3 at 2.500000"}));

    // A null class gives a behaviour without a script. It goes on the child, so the report has to
    // name "Part" and not the root.
    ASSERT_NE(AddComponent(child, ClassID::TrellisBehaviour, nullptr, &error), nullptr) << error;
    const int missing = CountConsole("Network instantiated object, Part, has a missing script component attached");
    GetNetworkScriptCalls().instantiated.CallIfFilled(root, info);
    EXPECT_EQ(CountConsole("Network instantiated object, Part, has a missing script component attached"), missing + 1);
    // Two entries from the first run and two from the second: the broken component does not keep
    // the other scripts from hearing the call.
    EXPECT_EQ(s_Instantiated.size(), 4u);
}

TEST_F(NetworkBindingTest, AScriptWritesAndReadsItsStateThroughTheStreamItIsGiven)
{
    TestNetworkManager manager;
    TestNetworkView writer(*manager), reader(*manager);
    writer->SetStateSynchronization(::NetworkView::kUnreliable);
    reader->SetStateSynchronization(::NetworkView::kUnreliable);
    netState& sent = AddState(writer.gameObject(), *writer);
    netState& received = AddState(reader.gameObject(), *reader);
    sent.position = VelkoEngine::Vector3(1, 2, 3);
    sent.flag = true;

    PassState(*writer, *reader);
    // Shows that the callback ran; without it the next check would call through a null pointer.
    ASSERT_NE(s_KeptStream, nullptr);
    // Kept past its call, the stream reaches nothing.
    EXPECT_EQ(Raised([] { s_KeptStream->isWriting(); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("CHECK_PTR")));
    EXPECT_EQ(received.position.x, 1.0f);
    EXPECT_EQ(received.position.z, 3.0f);
    EXPECT_TRUE(received.flag);
    s_KeptStream = nullptr;
}
TEST_F(NetworkBindingTest, AnObservedRigidBodyCarriesItsPoseAndMotion)
{
    IPhysics* physics = GetPhysicsInterface();
    ASSERT_NE(physics, nullptr);
    // Declared before the manager and the views, so it is destroyed after them and the bodies
    // never outlive the physics world.
    ScopedPhysicsManager world;
    TestNetworkManager manager;
    TestNetworkView writer(*manager), reader(*manager);
    std::string error;
    Rigidbody* sent = static_cast<Rigidbody*>(AddComponent(writer.gameObject(), ClassID::Rigidbody, nullptr, &error));
    Rigidbody* received = static_cast<Rigidbody*>(AddComponent(reader.gameObject(), ClassID::Rigidbody, nullptr, &error));
    ASSERT_TRUE(sent != nullptr && received != nullptr) << error;
    writer->SetObserved(sent);
    reader->SetObserved(received);
    // Without baselines, as PassState sends.
    writer->SetStateSynchronization(::NetworkView::kUnreliable);
    reader->SetStateSynchronization(::NetworkView::kUnreliable);
    RigidbodyState state{};
    state.position = Vector3f(1, 2, 3);
    state.rotation = Quaternionf(0, 0, 0, 1);
    state.velocity = Vector3f(4, 5, 6);
    state.angularVelocity = Vector3f(0, 0.5f, 0);
    // The state is set and read back through the physics interface, so the check covers what the
    // simulation holds and not just the component.
    physics->SetRigidbodyState(*sent, state);

    PassState(*writer, *reader);
    // Starts out zeroed, so the non-zero values compared below can only come from the body that
    // received the state.
    RigidbodyState arrived{};
    physics->GetRigidbodyState(*received, arrived);
    EXPECT_EQ(arrived.position, Vector3f(1, 2, 3));
    EXPECT_EQ(arrived.velocity, Vector3f(4, 5, 6));
    EXPECT_EQ(arrived.angularVelocity, Vector3f(0, 0.5f, 0));
}

TEST_F(NetworkBindingTest, ScriptCallsCarryTheirArgumentsToMarkedMethodsOnBothPeers)
{
    TestNetworkManager server, client;
    ASSERT_EQ(server->InitializeServer(2, 0), 0);
    // The port is asked of the server just started, so the test depends on no fixed number. The 0
    // returned means only that connecting has begun; the client counts as one after some frames,
    // hence the wait on the next line.
    ASSERT_EQ(client->ClientConnect("127.0.0.1", server->GetPort(), ""), 0);
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return client->IsClient(); }));
    // One object on both peers, named by the server's identifier.
    TestNetworkView hostView(*server), clientView(*client);
    // Each view belongs to a different manager, and the shared identifier is what lets a call made
    // on one peer find the object on the other.
    const NetworkViewID id = server->AllocateViewID();
    hostView->AssignViewID(id);
    clientView->AssignViewID(id);
    VelkoEngine::NetworkView* onHost = AddTaker(hostView);
    VelkoEngine::NetworkView* onClient = AddTaker(clientView);

    // The vector (1, 2, 3) shows as "1.000000,3.000000" because Hit leaves out y. The accented
    // letters check that text outside ASCII survives the trip.
    const std::string hit = "Hit 7 2.500000 true 1.000000,3.000000 d\u00e9j\u00e0";
    onClient->RPC(Text("Hit"), VelkoEngine::RPCMode::All,
                  Arguments({Boxed<int32_t>(7), Boxed(2.5f), Boxed(true), Boxed(VelkoEngine::Vector3(1, 2, 3)),
                             Text("d\u00e9j\u00e0")}));
    // All runs at once on the caller, then on the server.
    EXPECT_EQ(s_Calls, std::vector<std::string>{hit});
    // Both peers are in one process and write to the same s_Calls, so the server's run shows as a
    // second entry.
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return s_Calls.size() == 2; }));
    EXPECT_EQ(s_Calls.back(), hit);
    // After the flag's one bit the arguments end inside a byte: the last
    // bit ('a' ends in a 1) arrives as it was sent.
    onClient->RPC(Text("Hit"), VelkoEngine::RPCMode::Server,
                  Arguments({Boxed<int32_t>(7), Boxed(2.5f), Boxed(true), Boxed(VelkoEngine::Vector3(1, 2, 3)), Text("ja")}));
    // Server mode adds exactly one entry, the third: the caller does not run the method itself.
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return s_Calls.size() == 3; }));
    EXPECT_EQ(s_Calls.back(), "Hit 7 2.500000 true 1.000000,3.000000 ja");

    onHost->RPC(Text("Stamp"), VelkoEngine::RPCMode::Others, Arguments({Boxed<int32_t>(42)}));
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return Seen("Stamp 42 from 0"); }));
    onHost->RPC(Text("Turn"), VelkoEngine::RPCMode::Others,
                Arguments({Boxed(VelkoEngine::Quaternion(0, 0, 0, 1)), Boxed(VelkoEngine::NetworkViewID{0, 9, 0}),
                           Boxed(VelkoEngine::NetworkPlayer{1})}));
    ASSERT_TRUE(PumpUntil(*server, *client, [&] { return Seen("Turn 1.000000 9 1"); }));

    // A method not marked for remote calls is never run from the network
    // (its name is not even known to the server), nor is a marked one whose
    // parameters the arguments do not fit.
    const int unrun = CountConsole("was not run");
    // The two refused calls are told apart by their messages: Secret is unknown by name, while
    // Stamp is known but wants an integer and gets the float 1.5.
    const int unknown = CountConsole("'Secret' is not registered");
    onClient->RPC(Text("Secret"), VelkoEngine::RPCMode::Server, Arguments({Boxed<int32_t>(1)}));
    onClient->RPC(Text("Stamp"), VelkoEngine::RPCMode::Server, Arguments({Boxed(1.5f)}));
    ASSERT_TRUE(PumpUntil(*server, *client, [&] {
        return CountConsole("was not run") == unrun + 1 && CountConsole("'Secret' is not registered") == unknown + 1;
    }));
    // Checked only after both reports are in, so the call has been dealt with by then and is not
    // just still on its way.
    EXPECT_FALSE(Seen("Secret 1"));

    client->Disconnect(0, true);
    server->Disconnect(0, true);
}

TEST_F(NetworkBindingTest, ScriptCallsThatCannotTravelAreReportedAndNotSent)
{
    TestNetworkManager server;
    ASSERT_EQ(server->InitializeServer(2, 0), 0);
    TestNetworkView view(*server);
    view->AssignViewID(server->AllocateViewID());
    VelkoEngine::NetworkView* script = AddTaker(view);
    GameObject& plain = MakeNode("Plain");
    struct Case
    {
        const char* what;
        Trellis::ScriptArrayOf<Trellis::ScriptObject*>* args;
        const char* report;
    };
    // 5000 characters, over the limit of 4096 that the report names.
    const std::string longText(5000, 'x');
    // Each case gives a name for failure messages, the arguments, and a piece of the report that
    // tells its reason from the others. Ten arguments is one more than the nine allowed.
    const Case cases[] = {
        {"a null argument", Arguments({nullptr}), "is null"},
        {"an object", Arguments({WrapperOf(plain)}), "VelkoEngine.GameObject"},
        {"a double", Arguments({Boxed(2.0)}), "System.Double"},
        {"ten arguments", Arguments({Boxed(1), Boxed(2), Boxed(3), Boxed(4), Boxed(5), Boxed(6), Boxed(7), Boxed(8), Boxed(9), Boxed(10)}),
         "at most 9"},
        {"a long text", Arguments({Text(longText.c_str())}), "longer than 4096"},
    };
    for (const Case& c : cases)
    {
        const int reports = CountConsole(c.report);
        // Each refused call leaves two reports, the particular reason and this general one, and
        // each must appear exactly once.
        const int unsent = CountConsole("could not pack its arguments");
        script->RPC(Text("Hit"), VelkoEngine::RPCMode::All, c.args);
        EXPECT_EQ(CountConsole(c.report), reports + 1) << c.what;
        EXPECT_EQ(CountConsole("could not pack its arguments"), unsent + 1) << c.what;
    }
    // Nothing ran locally either.
    EXPECT_TRUE(s_Calls.empty());
    server->Disconnect(0, true);
}

TEST_F(NetworkBindingTest, MalformedScriptCallArgumentsAreRefusedUnrun)
{
    TestNetworkManager server;
    TestNetworkView view(*server);
    AddTaker(view);
    // Writes the bytes just as given, so a case can hold an argument list that the packing code
    // would not produce.
    auto stream = [](std::initializer_list<uint8_t> bytes)
    {
        NetKit::BitStream out;
        for (uint8_t b : bytes)
            out.WriteUInt8(b);
        return out;
    };
    // The first byte is the number of arguments; each argument is a kind byte and then its value.
    // A text has a four-byte length, high byte first: 0, 0, 0x10, 0 is 4096, within the bound but
    // followed by a single character, and 0, 0, 0x20, 0 is 8192, over the bound. The short int has
    // two of its four bytes.
    const struct
    {
        const char* what;
        NetKit::BitStream bytes;
    } cases[] = {
        {"no count", stream({})},
        {"too many", stream({10})},
        {"unknown kind", stream({1, 99})},
        {"short int", stream({1, 1, 0, 0})},
        {"text past the end", stream({1, 6, 0, 0, 0x10, 0, 'a'})},
        {"text over the bound", stream({1, 6, 0, 0, 0x20, 0})},
    };
    for (const auto& c : cases)
    {
        const int refused = server->GetRefusedPacketCount();
        // A fresh stream over the case's bytes, read from the start; the one in the table is const
        // and was used for writing.
        NetKit::BitStream in(c.bytes.GetData(), c.bytes.GetNumberOfBytesUsed());
        // Called directly, with no connection in between, so the reading of the arguments is
        // tested alone. Each bad list must give false and raise the manager's refused count by
        // exactly one.
        EXPECT_FALSE(VelkoEngine::InvokeScriptRPC(*view, "Secret", in, ::NetworkMessageInfo{})) << c.what;
        EXPECT_EQ(server->GetRefusedPacketCount(), refused + 1) << c.what;
    }
    EXPECT_TRUE(s_Calls.empty());
}
} // namespace NetworkBindingTestsFile
