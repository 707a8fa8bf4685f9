/*
 * Connects the script networking classes to the native manager, views and packer. Object state
 * passes through three serialize functions that run the same steps for writing and reading, with
 * the packer's direction deciding which way values flow. A remote call is packed as a count, then
 * a kind byte and a value for each argument; the receiving side decodes that layout and looks for
 * marked methods whose parameters match. The packing and reading halves must therefore change
 * together. Where the global manager is fetched it may be null, and the script call then answers
 * false, null or an error status, or does nothing.
 */
#include "scripting-api/Network/Network.h"
#include "scripting-api/Network/NetworkEngineCalls.h"
#include "scripting-api/Network/NetworkInstantiateNotify.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Media/Network/NetworkBitstreamPacker.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "Runtime/Media/Network/NetworkView.h"
#include "Runtime/Simulation/Physics/IPhysics.h"
#include "Runtime/Simulation/Physics/PhysicsModuleInterfaces.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"
#include "Runtime/Device/Hooks/AnimationStateNetworkProvider.h"
#include "Runtime/Simulation/Scripting/ScriptingArguments.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"
#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Object/ObjectNativeSupport.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
::NetworkViewID ToNative(const NetworkViewID& id)
{
    // The order is level prefix, ID, type, and FromNative has to use the same one, or an
    // identifier would change on a round trip. The casts keep the bits: -1 becomes 0xFFFFFFFF and
    // comes back as -1.
    return ::NetworkViewID{uint32_t(id.a), uint32_t(id.b), uint32_t(id.c)};
}

NetworkViewID FromNative(const ::NetworkViewID& id)
{
    return NetworkViewID{int32_t(id.m_LevelPrefix), int32_t(id.m_ID), int32_t(id.m_Type)};
}

// The engine object behind an Object wrapper, null for a null or dead one.
::Object* NativeOrNull(ScriptingObjectPtr wrapper)
{
    return wrapper == nullptr ? nullptr : static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper));
}
} // namespace

// ---- NetworkPlayer ---------------------------------------------------------

NetworkPlayer NetworkPlayer::unassigned()
{
    return NetworkPlayer{};
}

ScriptingStringPtr NetworkPlayer::ToString() const
{
    return ScriptingStringNew(std::to_string(index).c_str());
}

bool NetworkPlayer::Equals(ScriptingObjectPtr other) const
{
    // A null result means there is no player to compare with, which counts as not equal rather
    // than as an error.
    const NetworkPlayer* player = Detail::UnboxAs<NetworkPlayer>(other);
    return player != nullptr && player->index == index;
}

int32_t NetworkPlayer::GetHashCode() const
{
    // Equality looks at the index alone, so equal players hash alike.
    return index;
}

// ---- NetworkViewID ---------------------------------------------------------

bool NetworkViewID::Internal_IsMine(const NetworkViewID& value)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // Without a manager no identifier counts as one's own.
    return manager != nullptr && manager->WasViewIdAllocatedByMe(ToNative(value));
}

ScriptingStringPtr NetworkViewID::Internal_GetString(const NetworkViewID& value)
{
    return ScriptingStringNew(ToNative(value).Describe().c_str());
}

bool NetworkViewID::Internal_Compare(const NetworkViewID& value, const NetworkViewID& other)
{
    return value.a == other.a && value.b == other.b && value.c == other.c;
}

bool NetworkViewID::isMine() const
{
    return Internal_IsMine(*this);
}

ScriptingStringPtr NetworkViewID::ToString() const
{
    return Internal_GetString(*this);
}

bool NetworkViewID::Equals(ScriptingObjectPtr other) const
{
    const NetworkViewID* id = Detail::UnboxAs<NetworkViewID>(other);
    return id != nullptr && Internal_Compare(*this, *id);
}

int32_t NetworkViewID::GetHashCode() const
{
    // Equal identifiers hash alike, but the order of the parts is lost: (1, 2, 0) and (2, 1, 0)
    // both give 3. Such pairs are told apart by Equals.
    return a ^ b ^ c;
}

// Nothing to set up: the class serves as a mark on methods, which FindCallable and
// RegisterScriptRPCNames look for.
void RPC::Construct() {}

// ---- BitStream -------------------------------------------------------------

NetworkBitstreamPacker& BitStream::Packer()
{
    // The pointer is valid only while SerializeScriptNetworkState runs the script's callback and
    // is zeroed afterwards. A stream the script has kept raises the error here instead of reaching
    // a packer that may be gone, so members must get the packer through this function.
    if (m_Ptr == 0)
        RaiseNullReferenceException("CHECK_PTR");
    return *reinterpret_cast<NetworkBitstreamPacker*>(m_Ptr);
}

bool BitStream::isWriting()
{
    return !Packer().IsReading();
}

// The flag crosses the script boundary as an integer but travels as a bool. Any nonzero value
// counts as true, and the caller's value is brought to exactly 0 or 1, so 5 comes back as 1.
void BitStream::Serializeb(int32_t& value)
{
    bool flag = value != 0;
    Packer().SerializeBool(flag);
    value = flag ? 1 : 0;
}

// The packer works in place on a plain array, so the vector is copied in and out again. The copy
// back is what gives a reading script the received value.
void BitStream::Serializev(Vector3& value, float maxDelta)
{
    float values[3] = {value.x, value.y, value.z};
    Packer().SerializeVector3(values, maxDelta);
    value = Vector3(values[0], values[1], values[2]);
}

void BitStream::Serialize(bool& value)
{
    int32_t crossing = value ? 1 : 0;
    Serializeb(crossing);
    value = crossing != 0;
}

void BitStream::Serialize(Vector3& value)
{
    // The same tolerance that the rigidbody pass uses for its vectors.
    Serializev(value, 0.00001f);
}

void BitStream::Serialize(Vector3& value, float maxDelta)
{
    Serializev(value, maxDelta);
}

// ---- NetworkView -----------------------------------------------------------

void NetworkView::Internal_RPC(NetworkView* view, Trellis::ScriptString* name, int32_t mode,
                               Trellis::ScriptArrayOf<Trellis::ScriptObject*>* args)
{
    ::NetworkView& native = NativeObjectFor<::NetworkView>(view);
    const std::string callName = ScriptingStringToUTF8(name);
    // The name is registered before the call goes out. A view without a manager skips this step,
    // and the send is still attempted.
    if (NetworkManager* manager = native.GetManager())
        ::NetworkView::RegisterViewRPCName(*manager, callName);
    // An argument of a kind that cannot travel leaves the packer false: the
    // view reports the call as not sent.
    native.SendViewRPC(callName, mode,
                       [args, &callName](NetKit::BitStream& payload)
                       {
                           // The packer fills in the problem when it gives up, and the text is
                           // logged with the name of the call, so the script's author learns which
                           // argument was at fault.
                           std::string problem;
                           if (PackScriptRPCArguments(payload, args, problem))
                               return true;
                           ErrorString(("RPC " + callName + ": " + problem).c_str());
                           return false;
                       });
}

void NetworkView::Internal_GetViewID(NetworkViewID& value)
{
    value = FromNative(NativeObjectFor<::NetworkView>(this).CurrentViewID());
}

void NetworkView::RPC(Trellis::ScriptString* name, RPCMode mode, Trellis::ScriptArrayOf<Trellis::ScriptObject*>* args)
{
    Internal_RPC(this, name, int32_t(mode), args);
}

NetworkViewID NetworkView::viewID()
{
    NetworkViewID id;
    Internal_GetViewID(id);
    return id;
}

bool NetworkView::isMine()
{
    return viewID().isMine();
}

// ---- Network ---------------------------------------------------------------

bool Network::isClient()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsClient();
}

bool Network::isServer()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsServer();
}

Object* Network::Instantiate(Object* prefab, const Vector3& position, const Quaternion& rotation, int32_t group)
{
    ::Object* native = NativeOrNull(prefab);
    // A null or dead prefab raises an error in the script. The failures further down return null
    // instead, most of them after a message through the manager.
    if (native == nullptr)
        RaiseNullExceptionForObject(prefab);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return nullptr;
    if (manager->GetPeerType() == kDisconnected)
    {
        manager->NetworkError("Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    ::GameObject* gameObject = nullptr;
    // 255 stands for a prefab given as a game object. When the script passed a component, its
    // index on the object replaces this value.
    uint8_t componentIndex = 255;
    if (native->IsDerivedFrom<::GameObject>())
        gameObject = static_cast<::GameObject*>(native);
    else if (native->IsDerivedFrom<::Component>())
    {
        gameObject = static_cast<::Component*>(native)->GetGameObjectPtr();
        if (gameObject != nullptr)
            componentIndex = uint8_t(gameObject->GetComponentIndex(static_cast<::Component*>(native)));
    }
    // Covers an object that is neither kind and also a component that has no game object.
    if (gameObject == nullptr)
    {
        manager->NetworkError("The prefab '%s' reference must be a component or game object.", native->GetName());
        return nullptr;
    }
    // The manager is given this GUID and not the object, so an object for which it knows none
    // cannot be instantiated over the network.
    NetworkPrefabGUID guid;
    if (!manager->GetPrefabGUID(*gameObject, guid))
    {
        manager->NetworkError("The object %s must be a prefab in the project view.", native->GetName());
        return nullptr;
    }
    // Views are counted through the whole hierarchy, not just on the root: one on the root and two
    // on children make 3.
    std::vector<::Component*> views;
    CollectComponentsDerivedInHierarchy(*gameObject, ClassID::NetworkView, views);
    const float where[3] = {position.x, position.y, position.z};
    const float turn[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
    std::vector<::NetworkView*> made;
    if (!manager->Instantiate(guid.data, componentIndex, int(views.size()), where, turn, group, &made))
        return nullptr;
    return static_cast<Object*>(ScriptingWrapperFor(manager->GetLastInstantiated()));
}

void Network::Destroy(const NetworkViewID& viewID)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->DestroyViewID(ToNative(viewID));
}

void Network::Destroy(GameObject* gameObject)
{
    ::Object* native = NativeOrNull(reinterpret_cast<ScriptingObjectPtr>(gameObject));
    // A null, dead or wrong kind of object is ignored without a message, while a live game object
    // that lacks a view is reported below.
    if (native == nullptr || !native->IsDerivedFrom<::GameObject>())
        return;
    ::NetworkView* view = static_cast<::GameObject*>(native)->QueryComponent<::NetworkView>();
    if (view == nullptr)
    {
        ErrorStringObject("Couldn't destroy game object because no network view is attached to it.", native->GetInstanceID());
        return;
    }
    // Ends in the overload for identifiers, so both forms of Destroy take the same path through
    // the manager.
    Destroy(FromNative(view->CurrentViewID()));
}

void Network::Internal_RemoveRPCs(NetworkPlayer player, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveRPCs(player.index, ToNative(viewID), groupMask);
}

void Network::RemoveRPCs(const NetworkViewID& viewID)
{
    // The mask has all 32 bits set, so no group is left out.
    Internal_RemoveRPCs(NetworkPlayer{-1}, viewID, 0xFFFFFFFFu);
}

ConnectionTesterStatus Network::TestConnection(bool forceTest)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    // The first argument is the only difference from TestConnectionNAT, which passes true. Without
    // a manager the answer is Error.
    return ConnectionTesterStatus(manager != nullptr ? manager->TestConnection(false, forceTest) : int(ConnectionTesterStatus::Error));
}

ConnectionTesterStatus Network::TestConnectionNAT(bool forceTest)
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return ConnectionTesterStatus(manager != nullptr ? manager->TestConnection(true, forceTest) : int(ConnectionTesterStatus::Error));
}

// ---- State passes of script behaviours -------------------------------------

bool SerializeScriptNetworkState(::NetworkView& view, ::Component& component, NetworkBitstreamPacker& packer,
                                 const ::NetworkMessageInfo& info)
{
    (void)view;
    // Other components and inactive scripts add nothing to the stream; the result then tells only
    // what the packer had recorded before.
    if (!component.IsDerivedFrom<::TrellisBehaviour>() || !component.IsActive())
        return packer.HasChanged();
    ::TrellisBehaviour& behaviour = static_cast<::TrellisBehaviour&>(component);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptingMethodPtr method = behaviour.GetMethod(kScriptOnSerializeNetworkView);
    // A script that does not define the callback is passed over in the same way.
    if (instance == nullptr || method == nullptr)
        return packer.HasChanged();
    BitStream* stream = Trellis::New<BitStream>();
    stream->m_Ptr = reinterpret_cast<intptr_t>(&packer);
    NetworkMessageInfo scriptInfo;
    scriptInfo.m_TimeStamp = info.timeStamp;
    scriptInfo.m_Sender.index = info.sender;
    scriptInfo.m_ViewID = FromNative(info.viewID);
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.logContext = behaviour.GetInstanceID();
    invocation.Arguments().AddObject(stream);
    // The callback may take the stream alone or the stream and the message info. The info is added
    // only for the second form, so that the arguments match the parameters.
    if (ScriptingMethodGetParamCount(method) == 2)
        invocation.Arguments().AddStruct(&scriptInfo);
    ScriptingExceptionPtr exception = nullptr;
    // The exception ends up in a local and is not raised again, so the pass goes on and the stream
    // is still cut off from the packer below.
    invocation.Invoke(&exception);
    // The script may keep the stream; it can no longer reach the packer.
    stream->m_Ptr = 0;
    return packer.HasChanged();
}

bool SerializeRigidbodyNetworkState(::NetworkView& view, ::Component& observed, NetworkBitstreamPacker& packer,
                                    const ::NetworkMessageInfo& info)
{
    (void)view;
    (void)info;
    IPhysics* physics = GetPhysicsInterface();
    // Without a physics module there is no state to exchange, so the packer is not touched.
    if (physics == nullptr)
        return false;
    ::Rigidbody& body = static_cast<::Rigidbody&>(observed);
    RigidbodyState state{};
    // The body is asked for its state only when writing. When reading, the zeroed state merely
    // supplies starting values for the arrays.
    if (!packer.IsReading())
        physics->GetRigidbodyState(body, state);
    float position[3] = {state.position.x, state.position.y, state.position.z};
    float rotation[4] = {state.rotation.x, state.rotation.y, state.rotation.z, state.rotation.w};
    float velocity[3] = {state.velocity.x, state.velocity.y, state.velocity.z};
    float spin[3] = {state.angularVelocity.x, state.angularVelocity.y, state.angularVelocity.z};
    // Position, rotation, velocity and spin travel in this order. The same four calls serve both
    // directions, so reordering them changes what is sent and what is expected together, and peers
    // running different orders would misread each other.
    packer.SerializeVector3(position, 1e-5f);
    packer.SerializeQuaternion(rotation, 1e-4f);
    packer.SerializeVector3(velocity, 1e-5f);
    packer.SerializeVector3(spin, 1e-5f);
    // Applied in one step once all four values are through the packer, so the body does not get a
    // half-read state.
    if (packer.IsReading())
    {
        state.position = Vector3f(position[0], position[1], position[2]);
        state.rotation = Quaternionf(rotation[0], rotation[1], rotation[2], rotation[3]);
        state.velocity = Vector3f(velocity[0], velocity[1], velocity[2]);
        state.angularVelocity = Vector3f(spin[0], spin[1], spin[2]);
        physics->SetRigidbodyState(body, state);
    }
    return packer.HasChanged();
}

bool SerializeAnimationNetworkState(::NetworkView& view, ::Component& observed, NetworkBitstreamPacker& packer,
                                    const ::NetworkMessageInfo& info)
{
    (void)view;
    (void)info;
    IAnimationStateNetworkProvider* provider = GetAnimationStateNetworkProvider();
    if (provider == nullptr)
        return false;
    // A negative count is raised to 0; converted to size_t below, -1 would ask for an enormous
    // buffer.
    const int count = std::max(provider->GetNetworkAnimationStateCount(observed), 0);
    // In each record byte 0 is the enabled flag, the weight starts at byte 4 and the time at byte
    // 8. Other bytes are not sent and stay zero on the reading side.
    std::vector<uint8_t> records(size_t(count) * kNetworkAnimationStateSize, 0);
    if (!packer.IsReading() && count > 0)
        provider->GetNetworkAnimationState(observed, records.data(), count);
    // The count itself is not sent. Each side takes it from its own provider, so both need the
    // same number of animation states in the same order for the values to line up.
    for (int i = 0; i < count; ++i)
    {
        uint8_t* record = records.data() + size_t(i) * kNetworkAnimationStateSize;
        bool enabled = record[0] != 0;
        float weight = 0.0f, time = 0.0f;
        // Copied rather than read through a float pointer, since the record is a plain run of
        // bytes.
        std::memcpy(&weight, record + 4, sizeof weight);
        std::memcpy(&time, record + 8, sizeof time);
        packer.SerializeBool(enabled);
        packer.SerializeFloat(weight, 0.01f);
        packer.SerializeFloat(time, 0.01f);
        // The values go back into the record in both directions, but only a reading pass hands the
        // records to the provider afterwards.
        record[0] = enabled ? 1 : 0;
        std::memcpy(record + 4, &weight, sizeof weight);
        std::memcpy(record + 8, &time, sizeof time);
    }
    if (packer.IsReading() && count > 0)
        provider->SetNetworkAnimationState(observed, records.data(), count);
    return packer.HasChanged();
}

// ---- Remote calls of scripts -----------------------------------------------

namespace ScriptRPCDetail
{
// The kinds of argument a call carries; each travels as its kind's byte and
// its value.
enum ArgumentKind : uint8_t
{
    // These numbers are sent. They start at 1, so a zero byte is refused, and must run without
    // gaps up to kArgPlayer, because the reader checks that range and the packer counts through
    // it. A new kind also needs its case in ClassOfKind, ReadArgument and the packer.
    kArgInt = 1,
    kArgFloat,
    kArgBool,
    kArgVector3,
    kArgQuaternion,
    kArgString,
    kArgViewID,
    kArgPlayer,
};

// One place of the runner's ten is the message info's.
constexpr uint32_t kMaxArguments = 9;
// Applied on both sides: the packer refuses longer text, and the reader refuses a longer length
// before it takes any memory.
constexpr uint32_t kMaxStringBytes = 4096;

// One decoded argument. The kind tells which value field counts, with floats shared by float,
// vector and quaternion, and klass is what FindCallable compares with a parameter. Invocations are
// given addresses inside this object, so the vector that holds the arguments must not grow between
// adding them and the call.
struct Argument
{
    ArgumentKind kind = kArgInt;
    int32_t number = 0;
    float floats[4] = {};
    bool flag = false;
    NetworkViewID viewID{};
    NetworkPlayer player{};
    ScriptingStringPtr text = nullptr;
    ScriptingClassPtr klass = nullptr;

    // What a method's parameter of this kind is handed.
    void* Address()
    {
        switch (kind)
        {
        case kArgInt:
            return &number;
        case kArgBool:
            return &flag;
        case kArgViewID:
            return &viewID;
        case kArgPlayer:
            return &player;
        case kArgString:
            return text;
        // Float, Vector3 and Quaternion all lie in the same array and use its first one, three or
        // four entries.
        default:
            return floats;
        }
    }
};

// Used in both directions: the packer finds a value's kind by comparing classes, and the reader
// attaches the class to a kind it received. One table for both keeps them in agreement.
ScriptingClassPtr ClassOfKind(ArgumentKind kind)
{
    switch (kind)
    {
    case kArgInt:
        return Trellis::ClassOf<int32_t>();
    case kArgFloat:
        return Trellis::ClassOf<float>();
    case kArgBool:
        return Trellis::ClassOf<bool>();
    case kArgVector3:
        return Trellis::ClassOf<Vector3>();
    case kArgQuaternion:
        return Trellis::ClassOf<Quaternion>();
    case kArgString:
        return Trellis::GetStringClass();
    case kArgViewID:
        return Trellis::ClassOf<NetworkViewID>();
    case kArgPlayer:
        return Trellis::ClassOf<NetworkPlayer>();
    }
    return nullptr;
}

bool ReadArgument(NetKit::BitStream& stream, Argument& argument)
{
    uint8_t kind = 0;
    // The byte comes from the network, so it must lie between 1 and 8 before it is cast to the
    // enum and used in the switches.
    if (!stream.ReadUInt8(kind) || kind < kArgInt || kind > kArgPlayer)
        return false;
    argument.kind = ArgumentKind(kind);
    argument.klass = ClassOfKind(argument.kind);
    switch (argument.kind)
    {
    case kArgInt:
        return stream.ReadInt32(argument.number);
    case kArgFloat:
        return stream.ReadFloat(argument.floats[0]);
    case kArgBool:
        return stream.ReadBit(argument.flag);
    case kArgVector3:
    case kArgQuaternion:
        // Three floats for a vector and four for a quaternion, as the packer writes them. Running
        // out of data part way fails the whole argument.
        for (int i = 0; i < (argument.kind == kArgVector3 ? 3 : 4); ++i)
            if (!stream.ReadFloat(argument.floats[i]))
                return false;
        return true;
    case kArgString:
    {
        uint32_t length = 0;
        // Checked before the buffer is made. The limit comes first, so the product is at most 4096
        // * 8 = 32768 and cannot overflow. A length of 10 needs 80 bits, and with 79 left it is
        // refused.
        if (!stream.ReadUInt32(length) || length > kMaxStringBytes || length * 8 > stream.GetNumberOfUnreadBits())
            return false;
        std::string bytes(length, '\0');
        // An empty text is valid and has no bits to read.
        if (length > 0 && !stream.ReadBits(reinterpret_cast<uint8_t*>(bytes.data()), length * 8))
            return false;
        argument.text = ScriptingStringNewLen(bytes.data(), bytes.size());
        return true;
    }
    case kArgViewID:
    {
        ::NetworkViewID id;
        if (!id.ReadCompact(stream))
            return false;
        argument.viewID = FromNative(id);
        return true;
    }
    case kArgPlayer:
        return stream.ReadInt32(argument.player.index);
    }
    return false;
}

// The method of the class or its parents that is marked as callable and takes
// exactly these arguments, with or without the message info after them.
ScriptingMethodPtr FindCallable(ScriptingClassPtr klass, const std::string& name, const std::vector<Argument>& arguments,
                                bool& withInfo)
{
    ScriptingClassPtr mark = Trellis::ClassOf<RPC>();
    ScriptingClassPtr info = Trellis::ClassOf<NetworkMessageInfo>();
    // Walks from the script's own class up to its parents and takes the first fit, so a method in
    // a derived class is preferred to one with the same signature in a parent.
    for (; klass != nullptr; klass = klass->GetParent())
        for (Trellis::ScriptMethod* method : klass->GetMethods())
        {
            // The call is made on a script instance, so static methods are passed over. A method
            // without the mark cannot be started from the network, whatever its name.
            if (method->IsStatic() || name != method->GetName() || !method->HasAttribute(mark))
                continue;
            const size_t count = size_t(method->GetParamCount());
            // One parameter more than the arguments is allowed: a call with two arguments fits
            // methods of two or three parameters, and a third must then be the message info.
            if (count != arguments.size() && count != arguments.size() + 1)
                continue;
            bool fits = true;
            for (size_t i = 0; i < count && fits; ++i)
            {
                const Trellis::ScriptType* type = method->GetParamType(int(i));
                ScriptingClassPtr wanted = i < arguments.size() ? arguments[i].klass : info;
                // The classes must be identical and nothing is converted, so an int argument does
                // not fit a float parameter.
                fits = !type->IsByRef() && type->GetClass() == wanted;
            }
            if (fits)
            {
                // Tells the caller to add the message info as the last argument.
                withInfo = count > arguments.size();
                return method;
            }
        }
    return nullptr;
}
} // namespace ScriptRPCDetail
using namespace ScriptRPCDetail;

bool PackScriptRPCArguments(NetKit::BitStream& payload, Trellis::ScriptArrayOf<Trellis::ScriptObject*>* args,
                            std::string& problem)
{
    const size_t count = Trellis::ScriptArrayLength(args);
    if (count > kMaxArguments)
    {
        problem = "a call carries at most " + std::to_string(kMaxArguments) + " arguments";
        return false;
    }
    // Packed into a stream of its own first, so an argument that fails half way leaves the payload
    // as it was.
    NetKit::BitStream packed;
    packed.WriteUInt8(uint8_t(count));
    for (size_t i = 0; i < count; ++i)
    {
        Trellis::ScriptObject* value = ScriptingArrayGetObject(args, int(i));
        ScriptingClassPtr klass = value != nullptr ? Trellis::GetObjectClass(value) : nullptr;
        ArgumentKind kind = kArgInt;
        // When no class matches, the loop runs one past kArgPlayer, which the next test takes as a
        // kind that cannot travel. A null value has no class and ends there too.
        for (; kind <= kArgPlayer; kind = ArgumentKind(kind + 1))
            if (klass != nullptr && klass == ClassOfKind(kind))
                break;
        if (kind > kArgPlayer)
        {
            problem = "argument " + std::to_string(i) + " is " +
                      (klass != nullptr ? "a " + klass->GetFullName() : std::string("null")) +
                      ", which a remote call cannot carry";
            return false;
        }
        packed.WriteUInt8(kind);
        switch (kind)
        {
        case kArgInt:
            packed.WriteInt32(*static_cast<int32_t*>(Trellis::Unbox(value)));
            break;
        case kArgFloat:
            packed.WriteFloat(*static_cast<float*>(Trellis::Unbox(value)));
            break;
        case kArgBool:
            // One bit, with no padding to the next byte, so whatever follows may start in the
            // middle of a byte.
            packed.WriteBit(*static_cast<bool*>(Trellis::Unbox(value)));
            break;
        case kArgVector3:
        case kArgQuaternion:
        {
            // Reads the boxed value as a plain row of floats, which relies on the components being
            // the first fields, in order and with no gaps.
            const float* floats = static_cast<const float*>(Trellis::Unbox(value));
            for (int f = 0; f < (kind == kArgVector3 ? 3 : 4); ++f)
                packed.WriteFloat(floats[f]);
            break;
        }
        case kArgString:
        {
            const std::string text = Trellis::StringToUTF8(static_cast<Trellis::ScriptString*>(value));
            // The limit counts UTF-8 bytes, not characters: 2000 characters of three bytes each
            // make 6000 and are refused.
            if (text.size() > kMaxStringBytes)
            {
                problem = "argument " + std::to_string(i) + " is a text longer than " + std::to_string(kMaxStringBytes) +
                          " bytes";
                return false;
            }
            // The length is sent in bytes, while WriteBits counts bits: 10 bytes of text are
            // announced as 10 and written as 80 bits.
            packed.WriteUInt32(uint32_t(text.size()));
            packed.WriteBits(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size() * 8));
            break;
        }
        case kArgViewID:
            if (!ToNative(*static_cast<NetworkViewID*>(Trellis::Unbox(value))).WriteCompact(packed))
            {
                problem = "argument " + std::to_string(i) + " is a view identifier that cannot be packed";
                return false;
            }
            break;
        case kArgPlayer:
            packed.WriteInt32(static_cast<NetworkPlayer*>(Trellis::Unbox(value))->index);
            break;
        }
    }
    // Bit by bit: the arguments need not fill their last byte (a flag is one
    // bit), and a partial byte handed to WriteBits gives its low bits, not
    // the ones written.
    packed.ResetReadPointer();
    // The loop ends when ReadBit finds nothing left. An int and a flag, for example, take 8 bits
    // for the count, 8 + 32 for the int and 8 + 1 for the flag, 57 in all, so the last byte is not
    // full.
    for (bool bit = false; packed.ReadBit(bit);)
        payload.WriteBit(bit);
    return true;
}

bool InvokeScriptRPC(::NetworkView& view, const std::string& name, NetKit::BitStream& stream,
                     const ::NetworkMessageInfo& info)
{
    NetworkManager* manager = view.GetManager();
    uint8_t count = 0;
    std::vector<Argument> arguments;
    // Holds the sender to the packer's limit of 9. All arguments are decoded before any script is
    // called, so a message that breaks off part way runs nothing.
    bool readable = stream.ReadUInt8(count) && count <= kMaxArguments;
    for (uint32_t i = 0; readable && i < count; ++i)
    {
        arguments.emplace_back();
        readable = ReadArgument(stream, arguments.back());
    }
    if (!readable)
    {
        if (manager != nullptr)
            manager->Refuse("Malformed arguments of RPC '%s'; not run.", name.c_str());
        return false;
    }
    NetworkMessageInfo scriptInfo;
    scriptInfo.m_TimeStamp = info.timeStamp;
    scriptInfo.m_Sender.index = info.sender;
    scriptInfo.m_ViewID = FromNative(info.viewID);
    ::GameObject* object = view.GetGameObjectPtr();
    bool ran = false;
    // Each script on the object with a fitting method is called, not just the first. The component
    // count is asked for again on each round, because a called script can add or remove
    // components.
    for (int c = 0; object != nullptr && c < object->GetComponentCount(); ++c)
    {
        ::Component* component = object->GetComponentPtrAtIndex(c);
        if (component == nullptr || !component->IsDerivedFrom<::TrellisBehaviour>())
            continue;
        ::TrellisBehaviour& behaviour = static_cast<::TrellisBehaviour&>(*component);
        ScriptingObjectPtr instance = behaviour.GetInstance();
        bool withInfo = false;
        // The flag is set only when a method is found, so it starts as false for each component.
        ScriptingMethodPtr method = instance != nullptr ? FindCallable(behaviour.GetClass(), name, arguments, withInfo) : nullptr;
        if (method == nullptr)
            continue;
        ScriptingInvocation invocation(method);
        invocation.object = instance;
        invocation.logContext = behaviour.GetInstanceID();
        for (Argument& argument : arguments)
        {
            // A text is a script object and is passed as one; the other kinds are passed by the
            // address of their value.
            if (argument.kind == kArgString)
                invocation.Arguments().AddObject(argument.text);
            else
                invocation.Arguments().AddStruct(argument.Address());
        }
        // Goes last, where FindCallable checked for it.
        if (withInfo)
            invocation.Arguments().AddStruct(&scriptInfo);
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(&exception);
        // Says that a method was found and called; a script that threw an exception still counts.
        ran = true;
        // The script may have destroyed the object.
        object = view.GetGameObjectPtr();
    }
    // Reached when no component had a fitting method, or when the view has no game object, in
    // which case the message carries an empty name.
    if (!ran && manager != nullptr)
        manager->NetworkError("RPC '%s' was not run: no script of '%s' marks a method of that name for remote calls "
                              "with these arguments",
                              name.c_str(), object != nullptr ? object->GetName() : "");
    return ran;
}

void NotifyNetworkInstantiated(::GameObject& clone, const ::NetworkMessageInfo& info)
{
    std::vector<::Component*> found;
    CollectComponentsDerivedInHierarchy(clone, ClassID::TrellisBehaviour, found);
    // By instance ID: a script may destroy what follows it.
    std::vector<int32_t> ids;
    for (::Component* component : found)
        ids.push_back(component->GetInstanceID());
    NetworkMessageInfo scriptInfo;
    scriptInfo.m_TimeStamp = info.timeStamp;
    scriptInfo.m_Sender.index = info.sender;
    scriptInfo.m_ViewID = FromNative(info.viewID);
    NetworkManager* manager = GetNetworkManagerPtr();
    for (int32_t id : ids)
    {
        // The lookup gives null for a behaviour destroyed by an earlier callback, the cast of null
        // is null again, and the entry is skipped.
        auto* behaviour = dynamic_cast<::TrellisBehaviour*>(::Object::IDToPointer(id));
        if (behaviour == nullptr)
            continue;
        // A behaviour without a class has lost its script. It is reported under its owner's name,
        // and the remaining behaviours are still notified.
        if (behaviour->GetClass() == nullptr)
        {
            ::GameObject* owner = behaviour->GetGameObjectPtr();
            // The debug level can silence the message only when there is a manager to ask; without
            // one it is logged.
            if (manager == nullptr || manager->GetDebugLevel() >= 0)
                ErrorStringObject((std::string("Network instantiated object, ") + (owner != nullptr ? owner->GetName() : "") +
                                   ", has a missing script component attached")
                                      .c_str(),
                                  owner != nullptr ? owner->GetInstanceID() : 0);
            continue;
        }
        ScriptingObjectPtr instance = behaviour->GetInstance();
        ScriptingMethodPtr method = behaviour->GetMethod(kScriptOnNetworkInstantiate);
        if (instance == nullptr || method == nullptr)
            continue;
        ScriptingInvocation invocation(method);
        invocation.object = instance;
        invocation.logContext = behaviour->GetInstanceID();
        // The parameter is optional for the script: a method that declares none is called without
        // the info.
        if (ScriptingMethodGetParamCount(method) == 1)
            invocation.Arguments().AddStruct(&scriptInfo);
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(&exception);
    }
}

void RegisterScriptRPCNames(NetworkManager& manager)
{
    // Goes through the methods each class itself declares, in every image. Only the name is
    // registered, so overloads and methods of the same name in other classes register it again.
    ScriptingClassPtr mark = Trellis::ClassOf<RPC>();
    for (Trellis::ScriptImage* image : Trellis::GetImages())
        for (Trellis::ScriptClass* klass : image->GetClasses())
            for (Trellis::ScriptMethod* method : klass->GetMethods())
                if (method->HasAttribute(mark))
                    ::NetworkView::RegisterViewRPCName(manager, method->GetName());
}

// ---- Registration ----------------------------------------------------------

namespace
{
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;
using Trellis::kFieldAttrPrivate;

// The static class has no instances; this stands for it in the runtime.
struct NetworkTag : Trellis::ScriptObject
{
};

// The strings are the names scripts see, while the values come from the C++ enum. Internal_RPC
// passes the mode on as a plain integer, so the native view has to use the same numbers.
const Reg<RPCMode> s_RPCMode(kEngineImageName, "VelkoEngine", "RPCMode",
                             [](auto& c)
                             {
                                 c.EnumValue("Server", RPCMode::Server);
                                 c.EnumValue("Others", RPCMode::Others);
                                 c.EnumValue("All", RPCMode::All);
                                 c.EnumValue("OthersBuffered", RPCMode::OthersBuffered);
                                 c.EnumValue("AllBuffered", RPCMode::AllBuffered);
                             });

// TestConnection and TestConnectionNAT cast the manager's integer straight to this enum, so its
// values must agree with the native results.
const Reg<ConnectionTesterStatus> s_ConnectionTesterStatus(
    kEngineImageName, "VelkoEngine", "ConnectionTesterStatus",
    [](auto& c)
    {
        c.EnumValue("Error", ConnectionTesterStatus::Error);
        c.EnumValue("Undetermined", ConnectionTesterStatus::Undetermined);
        c.EnumValue("PrivateIPNoNATPunchthrough", ConnectionTesterStatus::PrivateIPNoNATPunchthrough);
        c.EnumValue("PrivateIPHasNATPunchThrough", ConnectionTesterStatus::PrivateIPHasNATPunchThrough);
        c.EnumValue("PublicIPIsConnectable", ConnectionTesterStatus::PublicIPIsConnectable);
        c.EnumValue("PublicIPPortBlocked", ConnectionTesterStatus::PublicIPPortBlocked);
        c.EnumValue("PublicIPNoServerStarted", ConnectionTesterStatus::PublicIPNoServerStarted);
        c.EnumValue("LimitedNATPunchthroughPortRestricted", ConnectionTesterStatus::LimitedNATPunchthroughPortRestricted);
        c.EnumValue("LimitedNATPunchthroughSymmetric", ConnectionTesterStatus::LimitedNATPunchthroughSymmetric);
        c.EnumValue("NATpunchthroughFullCone", ConnectionTesterStatus::NATpunchthroughFullCone);
        c.EnumValue("NATpunchthroughAddressRestrictedCone", ConnectionTesterStatus::NATpunchthroughAddressRestrictedCone);
    });

const Reg<NetworkPlayer> s_NetworkPlayer(kEngineImageName, "VelkoEngine", "NetworkPlayer",
                                         [](auto& c)
                                         {
                                             c.Field("index", &NetworkPlayer::index, kFieldAttrPrivate);
                                             AddScriptApiMethods<NetworkPlayer>(c);
                                         });

const Reg<NetworkViewID> s_NetworkViewID(kEngineImageName, "VelkoEngine", "NetworkViewID",
                                         [](auto& c)
                                         {
                                             c.Field("a", &NetworkViewID::a, kFieldAttrPrivate);
                                             c.Field("b", &NetworkViewID::b, kFieldAttrPrivate);
                                             c.Field("c", &NetworkViewID::c, kFieldAttrPrivate);
                                             AddScriptApiMethods<NetworkViewID>(c);
                                         });

// Scripts receive this struct by value as a callback's last argument, and FindCallable recognises
// that parameter by the class registered here.
const Reg<NetworkMessageInfo> s_NetworkMessageInfo(kEngineImageName, "VelkoEngine", "NetworkMessageInfo",
                                                   [](auto& c)
                                                   {
                                                       c.Field("m_TimeStamp", &NetworkMessageInfo::m_TimeStamp, kFieldAttrPrivate);
                                                       c.Field("m_Sender", &NetworkMessageInfo::m_Sender, kFieldAttrPrivate);
                                                       c.Field("m_ViewID", &NetworkMessageInfo::m_ViewID, kFieldAttrPrivate);
                                                   });

const Reg<RPC> s_RPC(kEngineImageName, "VelkoEngine", "RPC",
                     [](auto& c)
                     {
                         // The runtime accepts a class as an attribute only if it derives from
                         // System.Attribute, and the search for remote methods depends on that
                         // mark.
                         c.SetParent(Trellis::FindClass(Trellis::GetCoreLibraryImage(), "System", "Attribute"));
                         AddScriptApiMethods<RPC>(c);
                     });

const Reg<BitStream> s_BitStream(kEngineImageName, "VelkoEngine", "BitStream",
                                 [](auto& c)
                                 {
                                     c.Sealed();
                                     c.Field("m_Ptr", &BitStream::m_Ptr, kFieldAttrPrivate);
                                     AddScriptApiMethods<BitStream>(c);
                                 });

const Reg<NetworkView> s_NetworkView(kEngineImageName, "VelkoEngine", "NetworkView",
                                     [](auto& c)
                                     {
                                         c.template Parent<Behaviour>();
                                         AddScriptApiMethods<NetworkView>(c);
                                     });

const Reg<NetworkTag> s_Network(kEngineImageName, "VelkoEngine", "Network",
                                [](auto& c)
                                {
                                    c.Sealed();
                                    AddScriptApiMethods<Network>(c);
                                });
} // namespace

// A call to this from elsewhere also makes a linker take this object from a static library, and
// with it the static registrations and rows that nothing else names.
void LinkNetworkClasses()
{
    LinkScriptBehaviourClasses();
}

// Rows pair a C++ member with its script name; the prefix "get_" is how the runtime names the
// getter of a property.
static const ScriptApiRows<NetworkPlayer> s_NetworkPlayerRows{
    ScriptApiRow::MethodOnly<&NetworkPlayer::unassigned>("get_unassigned"),
    ScriptApiRow::Method<&NetworkPlayer::ToString>("ToString"),
    ScriptApiRow::Method<&NetworkPlayer::Equals>("Equals"),
    ScriptApiRow::Method<&NetworkPlayer::GetHashCode>("GetHashCode"),
};

static const ScriptApiRows<NetworkViewID> s_NetworkViewIDRows{
    ScriptApiRow::Internal<&NetworkViewID::Internal_IsMine>("INTERNAL_CALL_Internal_IsMine"),
    ScriptApiRow::Internal<&NetworkViewID::Internal_GetString>("INTERNAL_CALL_Internal_GetString"),
    ScriptApiRow::Internal<&NetworkViewID::Internal_Compare>("INTERNAL_CALL_Internal_Compare"),
    ScriptApiRow::MethodOnly<&NetworkViewID::isMine>("get_isMine"),
    ScriptApiRow::Method<&NetworkViewID::ToString>("ToString"),
    ScriptApiRow::Method<&NetworkViewID::Equals>("Equals"),
    ScriptApiRow::Method<&NetworkViewID::GetHashCode>("GetHashCode"),
};

static const ScriptApiRows<RPC> s_RPCRows{
    ScriptApiRow::Method<&RPC::Construct>(".ctor"),
};

// The C++ overloads of Serialize need a cast to pick one for each row. In scripts all three share
// the name and are told apart by their parameters.
static const ScriptApiRows<BitStream> s_BitStreamRows{
    ScriptApiRow::CallAs<&BitStream::isWriting, bool (*)(ScriptingObjectPtr)>("get_isWriting"),
    ScriptApiRow::Method<&BitStream::isWriting>("get_isWriting"),
    ScriptApiRow::CallAs<&BitStream::Serializeb, void (*)(ScriptingObjectPtr, int32_t&)>("Serializeb"),
    ScriptApiRow::CallAs<&BitStream::Serializev, void (*)(ScriptingObjectPtr, Vector3&, float)>("INTERNAL_CALL_Serializev"),
    ScriptApiRow::Method<static_cast<void (BitStream::*)(bool&)>(&BitStream::Serialize)>("Serialize"),
    ScriptApiRow::Method<static_cast<void (BitStream::*)(Vector3&)>(&BitStream::Serialize)>("Serialize"),
    ScriptApiRow::Method<static_cast<void (BitStream::*)(Vector3&, float)>(&BitStream::Serialize)>("Serialize"),
};

static const ScriptApiRows<NetworkView> s_NetworkViewRows{
    ScriptApiRow::Internal<&NetworkView::Internal_RPC>("Internal_RPC"),
    ScriptApiRow::CallAs<&NetworkView::Internal_GetViewID, void (*)(ScriptingObjectPtr, NetworkViewID&)>("Internal_GetViewID"),
    ScriptApiRow::MethodOnly<&NetworkView::RPC>("RPC"),
    ScriptApiRow::MethodOnly<&NetworkView::viewID>("get_viewID"),
    ScriptApiRow::MethodOnly<&NetworkView::isMine>("get_isMine"),
};

// The connection tests return their status as int32_t through the internal call and as the enum
// through the method row. Of the two Destroy forms only the one for identifiers has an internal
// call, since the other ends in it.
static const ScriptApiRows<Network> s_NetworkRows{
    ScriptApiRow::StaticCallAs<&Network::isClient, bool (*)()>("get_isClient"),
    ScriptApiRow::MethodOnly<&Network::isClient>("get_isClient"),
    ScriptApiRow::StaticCallAs<&Network::isServer, bool (*)()>("get_isServer"),
    ScriptApiRow::MethodOnly<&Network::isServer>("get_isServer"),
    ScriptApiRow::StaticCallAs<&Network::Instantiate, ScriptingObjectPtr (*)(ScriptingObjectPtr, const Vector3&, const Quaternion&,
                                                                             int32_t)>("INTERNAL_CALL_Instantiate"),
    ScriptApiRow::MethodOnly<&Network::Instantiate>("Instantiate"),
    ScriptApiRow::StaticCallAs<static_cast<void (*)(const NetworkViewID&)>(&Network::Destroy), void (*)(const NetworkViewID&)>(
        "INTERNAL_CALL_Destroy"),
    ScriptApiRow::MethodOnly<static_cast<void (*)(const NetworkViewID&)>(&Network::Destroy)>("Destroy"),
    ScriptApiRow::MethodOnly<static_cast<void (*)(GameObject*)>(&Network::Destroy)>("Destroy"),
    ScriptApiRow::StaticCallAs<&Network::Internal_RemoveRPCs, void (*)(NetworkPlayer, const NetworkViewID&, uint32_t)>(
        "INTERNAL_CALL_Internal_RemoveRPCs"),
    ScriptApiRow::MethodOnly<&Network::RemoveRPCs>("RemoveRPCs"),
    ScriptApiRow::StaticCallAs<static_cast<ConnectionTesterStatus (*)(bool)>(&Network::TestConnection), int32_t (*)(bool)>(
        "TestConnection"),
    ScriptApiRow::MethodOnly<static_cast<ConnectionTesterStatus (*)(bool)>(&Network::TestConnection)>("TestConnection"),
    ScriptApiRow::StaticCallAs<static_cast<ConnectionTesterStatus (*)(bool)>(&Network::TestConnectionNAT), int32_t (*)(bool)>(
        "TestConnectionNAT"),
    ScriptApiRow::MethodOnly<static_cast<ConnectionTesterStatus (*)(bool)>(&Network::TestConnectionNAT)>("TestConnectionNAT"),
};

} // namespace VelkoEngine

// Lists the classes whose rows above hold internal calls. Giving one to a class not named here,
// such as NetworkPlayer, also needs an entry in this table.
const InternalCallTable* GetNetworkInternalCallTables(int& outCount)
{
    // Built on the first call, which must come after the static rows are constructed, and then
    // kept until the program ends, so callers may hold on to the pointer.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::BitStream>("VelkoEngine.BitStream"),
        ScriptApiInternalCalls<VelkoEngine::Network>("VelkoEngine.Network"),
        ScriptApiInternalCalls<VelkoEngine::NetworkView>("VelkoEngine.NetworkView"),
        ScriptApiInternalCalls<VelkoEngine::NetworkViewID>("VelkoEngine.NetworkViewID"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterNetworkInternalCalls()
{
    // Passes the function and not its result, so registering does not itself build the tables
    // here.
    RegisterInternalCallTables(&GetNetworkInternalCallTables);
}
