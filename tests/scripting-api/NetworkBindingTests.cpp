// The script face of networking: the identifier and player values, the
// calls on views, the static class, and a script behaviour's state written
// and read through its BitStream.
#include <gtest/gtest.h>

#include <string>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/TrellisBehaviour.h"
#include "scripting-api/Network/Network.h"
#include "tests/Support/NetworkTestObjects.h"
#include "tests/scripting-api/InternalCallTableChecks.h"
#include "tests/scripting-api/ObjectTestWorld.h"

namespace NetworkBindingTestsFile
{
namespace
{
using VelkoEngine::BitStream;

// Every call of OnSerializeNetworkView overwrites this, so after PassState it holds the reader's
// stream, not the writer's. It outlives the call on purpose: the stream test uses it to see what a
// kept stream still does.
BitStream* s_KeptStream = nullptr;

// Writes or reads a position and a flag; keeps the stream it was given.
struct netState : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Vector3 position;
    bool flag;

    // One method serves both directions. On the writing view Serialize sends the fields out, and
    // on the reading view the same calls fill them in, so there is no branch on isWriting.
    void OnSerializeNetworkView(BitStream* stream)
    {
        // The order of these calls is the layout of the state: position first, then the flag. Both
        // ends run the same code, so a new field must be added here once and at the same place for
        // both.
        stream->Serialize(position);
        stream->Serialize(flag);
        s_KeptStream = stream;
    }
};

// The object is built at static initialisation, so the class is registered before a test runs.
// AddState looks it up by these same three strings, image, namespace and class name, which must be
// changed together.
const Trellis::ClassRegistrationOf<netState> s_NetState("NetworkBindingTests", "NetTests", "netState",
                                                        [](auto& c)
                                                        {
                                                            c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                            c.Field("position", &netState::position);
                                                            c.Field("flag", &netState::flag);
                                                            // The method is registered under its name as well as
                                                            // its address, next to the parent class and the
                                                            // fields.
                                                            c.template Method<&netState::OnSerializeNetworkView>(
                                                                "OnSerializeNetworkView");
                                                        });

// Neighbouring string literals are joined, so V "Internal_RPC(...)" becomes one signature starting
// with "VelkoEngine.NetworkView::". The one-letter names stay defined to the end of the file.
#define ID "VelkoEngine.NetworkViewID::"
#define V "VelkoEngine.NetworkView::"
#define N "VelkoEngine.Network::"
#define B "VelkoEngine.BitStream::"
// Each line pairs a full script signature with the name of the row it must resolve to. The array's
// length is also passed on as the expected number of rows, so a call added to the network tables
// needs a line here too.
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

// One initial state from a view to another, as a peer would receive it;
// both views synchronise without baselines.
void PassState(::NetworkView& from, ::NetworkView& to)
{
    // The stream is a local that lives until the function ends, so the bytes the reading stream is
    // built from stay valid through the whole read.
    NetKit::BitStream stream;
    EXPECT_TRUE(from.WriteStateStream(stream, nullptr, nullptr, kInitialState));
    // Just the bytes in use are handed over, not the whole buffer, so a read past the written
    // state has nothing to return.
    NetKit::BitStream in(stream.GetData(), stream.GetNumberOfBytesUsed());
    uint8_t stamp = 0, id = 0;
    uint64_t time = 0;
    ::NetworkViewID viewID;
    // The header is read in the order it was written: an 8-bit stamp, a 64-bit time, an 8-bit id
    // and the compact view ID. The && chain stops at the first read that fails. ASSERT_TRUE leaves
    // only PassState, so the calling test goes on after a failure here.
    ASSERT_TRUE(in.ReadUInt8(stamp) && in.ReadUInt64(time) && in.ReadUInt8(id) && viewID.ReadCompact(in));
    // By now the stream stands just behind the header, where the view's own state begins. The
    // header values are dropped, and the message info is a default one.
    to.ReadStateStream(in, ::NetworkMessageInfo{}, kInitialState);
}

class NetworkBindingTest : public ObjectBindingTest
{
protected:
    // Puts a netState script on the node and makes the view observe it, which is what sends the
    // view's state through OnSerializeNetworkView. The reference returned is to the script
    // instance, so a test can set and read its fields directly.
    netState& AddState(GameObject& node, ::NetworkView& view)
    {
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage("NetworkBindingTests"), "NetTests", "netState");
        std::string error;
        // The reason for a failed add comes back in the string, and comparing it with "" prints
        // that reason in the test output.
        Component* component = AddComponent(node, ClassID::TrellisBehaviour, klass, &error);
        EXPECT_EQ(error, "");
        view.SetObserved(component);
        // Two classes share the name here: the global TrellisBehaviour is the engine component,
        // while netState derives from the one in VelkoEngine. GetInstance crosses from the first
        // to the second.
        return *static_cast<netState*>(static_cast<::TrellisBehaviour*>(component)->GetInstance());
    }
};
} // namespace

TEST_F(NetworkBindingTest, EverySignatureResolvesToItsGeneratedRow)
{
    int count = 0;
    // The call fills count with the number of tables, so count means nothing before this line.
    const InternalCallTable* tables = GetNetworkInternalCallTables(count);
    ExpectEverySignatureResolvesToItsRow(tables, count, kNetworkSignatures);
    ExpectOneRowPerCall(tables, count, std::size(kNetworkSignatures));
}

TEST_F(NetworkBindingTest, IdentifiersAndPlayersCompareHashAndPrintAsTheirWordsSay)
{
    using VelkoEngine::NetworkViewID;
    // The three identifiers share the middle word 9 and differ around it. The third word chooses
    // the printed form: 1 gives "SceneID: 9 Level Prefix: 3" and 0 gives "AllocatedID: 9", where
    // the first word is left out.
    const NetworkViewID scene{3, 9, 1}, allocated{0, 9, 0}, other{3, 9, 0};
    // The words 1, 2 and 3 cancel under exclusive or: 1 ^ 2 is 3, and 3 ^ 3 is 0.
    EXPECT_EQ((NetworkViewID{1, 2, 3}.GetHashCode()), 0);
    EXPECT_EQ(ScriptingStringToUTF8(scene.ToString()), "SceneID: 9 Level Prefix: 3");
    EXPECT_EQ(ScriptingStringToUTF8(allocated.ToString()), "AllocatedID: 9");
    EXPECT_TRUE(NetworkViewID::Internal_Compare(scene, scene));
    // The pair differs only in the third word, and the next pair only in the first. Either
    // difference alone must make the identifiers unequal.
    EXPECT_FALSE(NetworkViewID::Internal_Compare(scene, other));
    EXPECT_FALSE(NetworkViewID::Internal_Compare(NetworkViewID{1, 9, 1}, scene));
    EXPECT_FALSE(scene.Equals(nullptr));
    // An object of another class gives false, even when its text resembles a printed identifier.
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
    // Raised returns the class name and the message of what the call threw. Here the class is the
    // null-reference error and the message is empty.
    EXPECT_EQ(Raised([] { VelkoEngine::NetworkView::Internal_RPC(nullptr, nullptr, 0, nullptr); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string()));
    TestNetworkManager manager;
    TestNetworkView view(*manager);
    // The wrapper has to be fetched while the view is alive. After the destroy it remains as a
    // script object with no engine object behind it, which is the state under test.
    auto* script = Wrap<VelkoEngine::NetworkView>(view.gameObject().GetComponentAtIndex(1));
    DestroyNow(*view.get());
    EXPECT_EQ(Raised([script] { script->viewID(); }), std::make_pair(std::string("System.NullReferenceException"), std::string()));

    BitStream* stream = Trellis::New<BitStream>();
    // A stream without a native stream raises the same error class as a dead view, but with the
    // message CHECK_PTR instead of an empty one.
    stream->m_Ptr = 0;
    EXPECT_EQ(Raised([stream] { stream->isWriting(); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("CHECK_PTR")));
}

TEST_F(NetworkBindingTest, TheStaticClassAnswersForTheProjectsManager)
{
    // No manager has been put into the context by this test yet, and the static calls still
    // answer: isServer with false, TestConnection with Error.
    EXPECT_FALSE(VelkoEngine::Network::isServer());
    EXPECT_EQ(VelkoEngine::Network::TestConnection(), VelkoEngine::ConnectionTesterStatus::Error);
    TestNetworkManager manager;
    Object* saved = GetManagerFromContext(ManagerContext::kNetworkManager);
    // The static class takes no manager argument and finds its manager through this context slot.
    // The former occupant is kept in saved and put back on the last line.
    SetManagerPtrInContext(ManagerContext::kNetworkManager, &*manager);
    ASSERT_EQ(manager->InitializeServer(2, 0), 0);
    EXPECT_TRUE(VelkoEngine::Network::isServer());
    EXPECT_FALSE(VelkoEngine::Network::isClient());

    TestNetworkView view(*manager);
    // The identifier is allocated by the manager that is now the server, and this is what isMine
    // confirms below.
    view->AssignViewID(manager->AllocateViewID());
    auto* script = Wrap<VelkoEngine::NetworkView>(view.gameObject().GetComponentAtIndex(1));
    EXPECT_EQ(script->viewID().b, int32_t(view->CurrentViewID().m_ID));
    EXPECT_TRUE(script->isMine());
    // No packing of script arguments exists: reported, nothing sent.
    script->RPC(Text("Hit"), VelkoEngine::RPCMode::All, nullptr);

    GameObject& plain = MakeNode("Plain");
    // The console is counted before and after, so earlier messages of the same text do not disturb
    // the check for exactly one new one.
    const int before = CountConsole("no network view is attached");
    VelkoEngine::Network::Destroy(Wrap<VelkoEngine::GameObject>(plain));
    EXPECT_EQ(CountConsole("no network view is attached"), before + 1);
    // The destroy takes the view with its object: its id is read before.
    const NetworkViewID id = view->CurrentViewID();
    VelkoEngine::Network::Destroy(Wrap<VelkoEngine::GameObject>(view.gameObject()));
    // The view went together with its object, and the manager no longer finds anything under the
    // identifier.
    EXPECT_EQ(manager->ViewIDToNetworkView(id), nullptr);

    // The manager disconnects while it is still the one in the context; only then is the old one
    // put back.
    manager->Disconnect(0, true);
    SetManagerPtrInContext(ManagerContext::kNetworkManager, saved);
}

TEST_F(NetworkBindingTest, AScriptWritesAndReadsItsStateThroughTheStreamItIsGiven)
{
    TestNetworkManager manager;
    TestNetworkView writer(*manager), reader(*manager);
    // PassState sends without baselines, so both ends are set to the matching mode before anything
    // is written.
    writer->SetStateSynchronization(::NetworkView::kUnreliable);
    reader->SetStateSynchronization(::NetworkView::kUnreliable);
    netState& sent = AddState(writer.gameObject(), *writer);
    netState& received = AddState(reader.gameObject(), *reader);
    // Each axis has its own value, so a swapped or skipped component would show in the reader.
    sent.position = VelkoEngine::Vector3(1, 2, 3);
    sent.flag = true;

    // This runs the script method twice, first on the writer and then on the reader.
    PassState(*writer, *reader);
    // The lambda below dereferences the pointer, so the test stops here if neither script was
    // called.
    ASSERT_NE(s_KeptStream, nullptr);
    // Kept past its call, the stream reaches nothing.
    EXPECT_EQ(Raised([] { s_KeptStream->isWriting(); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("CHECK_PTR")));
    EXPECT_EQ(received.position.x, 1.0f);
    EXPECT_EQ(received.position.z, 3.0f);
    EXPECT_TRUE(received.flag);
    // The pointer is cleared so that a later test cannot pick up a stream from this one.
    s_KeptStream = nullptr;
}
TEST_F(NetworkBindingTest, AnObservedRigidBodyCarriesItsPoseAndMotion)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    // A physics world for the test's length, made before the bodies and gone after them.
    struct World
    {
        // Member initialisers run before the constructor body, so the old manager is remembered
        // before the new one takes its slot.
        Object* saved = GetManagerFromContext(ManagerContext::kPhysicsManager);
        PhysicsManager* manager = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
        World()
        {
            // The order is reset, enter the context, awake. Code that runs during the awake can
            // therefore already find this manager in its slot.
            manager->Reset();
            SetManagerPtrInContext(ManagerContext::kPhysicsManager, manager);
            manager->AwakeAfterLoad(kAwakeDefault);
        }
        ~World()
        {
            // The old manager goes back first, so the context does not point at a destroyed
            // object.
            SetManagerPtrInContext(ManagerContext::kPhysicsManager, saved);
            DestroyObjectWithChecks(manager, true);
        }
    } world;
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
    // The braces zero every member, so anything not set below has a known value.
    RigidbodyState state{};
    state.position = Vector3f(1, 2, 3);
    // This is the identity rotation: x, y and z are 0 and w, the last argument, is 1.
    state.rotation = Quaternionf(0, 0, 0, 1);
    state.velocity = Vector3f(4, 5, 6);
    state.angularVelocity = Vector3f(0, 0.5f, 0);
    // The state goes in through the physics interface and is read back the same way from the other
    // body, so the view is the only link between the two.
    physics->SetRigidbodyState(*sent, state);

    PassState(*writer, *reader);
    RigidbodyState arrived{};
    physics->GetRigidbodyState(*received, arrived);
    EXPECT_EQ(arrived.position, Vector3f(1, 2, 3));
    EXPECT_EQ(arrived.velocity, Vector3f(4, 5, 6));
    EXPECT_EQ(arrived.angularVelocity, Vector3f(0, 0.5f, 0));
}
} // namespace NetworkBindingTestsFile
