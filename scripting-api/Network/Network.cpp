#include "scripting-api/Network/Network.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/HierarchyQueries.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Network/NetworkBitstreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/AnimationStateNetworkProvider.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Scripting/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/TrellisBehaviour.h"
#include "Runtime/Scripting/TrellisScriptCache.h"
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
    return ::NetworkViewID{uint32_t(id.a), uint32_t(id.b), uint32_t(id.c)};
}

NetworkViewID FromNative(const ::NetworkViewID& id)
{
    return NetworkViewID{int32_t(id.m_LevelPrefix), int32_t(id.m_ID), int32_t(id.m_Type)};
}

std::string Utf8(Trellis::ScriptString* text)
{
    return ScriptingStringArgToUTF8(ICallString{text});
}

// The engine object behind an Object wrapper, null for a null or dead one.
::Object* NativeOrNull(ScriptingObjectPtr wrapper)
{
    return wrapper == nullptr ? nullptr : static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper));
}
} // namespace

// ---- NetworkPlayer ---------------------------------------------------------

VELKO_API_METHOD(NetworkPlayer, NetworkPlayer, unassigned, (), "get_unassigned")
{
    return NetworkPlayer{};
}

VELKO_API(NetworkPlayer, ScriptingStringPtr, ToString, () const, "ToString")
{
    return ScriptingStringNew(std::to_string(index).c_str());
}

VELKO_API(NetworkPlayer, bool, Equals, (ScriptingObjectPtr other) const, "Equals")
{
    const NetworkPlayer* player = Detail::UnboxAs<NetworkPlayer>(other);
    return player != nullptr && player->index == index;
}

VELKO_API(NetworkPlayer, int32_t, GetHashCode, () const, "GetHashCode")
{
    return index;
}

// ---- NetworkViewID ---------------------------------------------------------

VELKO_API_INTERNAL_NAMED(NetworkViewID, bool, Internal_IsMine, (const NetworkViewID& value), "INTERNAL_CALL_Internal_IsMine")
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->WasViewIdAllocatedByMe(ToNative(value));
}

VELKO_API_INTERNAL_NAMED(NetworkViewID, ScriptingStringPtr, Internal_GetString, (const NetworkViewID& value),
                         "INTERNAL_CALL_Internal_GetString")
{
    return ScriptingStringNew(ToNative(value).Describe().c_str());
}

VELKO_API_INTERNAL_NAMED(NetworkViewID, bool, Internal_Compare, (const NetworkViewID& value, const NetworkViewID& other),
                         "INTERNAL_CALL_Internal_Compare")
{
    return value.a == other.a && value.b == other.b && value.c == other.c;
}

VELKO_API_METHOD(NetworkViewID, bool, isMine, () const, "get_isMine")
{
    return Internal_IsMine(*this);
}

VELKO_API(NetworkViewID, ScriptingStringPtr, ToString, () const, "ToString")
{
    return Internal_GetString(*this);
}

VELKO_API(NetworkViewID, bool, Equals, (ScriptingObjectPtr other) const, "Equals")
{
    const NetworkViewID* id = Detail::UnboxAs<NetworkViewID>(other);
    return id != nullptr && Internal_Compare(*this, *id);
}

VELKO_API(NetworkViewID, int32_t, GetHashCode, () const, "GetHashCode")
{
    return a ^ b ^ c;
}

VELKO_API(RPC, void, Construct, (), ".ctor") {}

// ---- BitStream -------------------------------------------------------------

NetworkBitstreamPacker& BitStream::Packer()
{
    if (m_Ptr == 0)
        RaiseNullReferenceException("CHECK_PTR");
    return *reinterpret_cast<NetworkBitstreamPacker*>(m_Ptr);
}

VELKO_API_GET_CALL_AS(BitStream, bool, isWriting, bool (*)(ScriptingObjectPtr))
{
    return !Packer().IsReading();
}

VELKO_API_CALL_AS(BitStream, "Serializeb", &BitStream::Serializeb, void (*)(ScriptingObjectPtr, int32_t&))
void BitStream::Serializeb(int32_t& value)
{
    bool flag = value != 0;
    Packer().SerializeBool(flag);
    value = flag ? 1 : 0;
}

VELKO_API_CALL_AS(BitStream, "INTERNAL_CALL_Serializev", &BitStream::Serializev, void (*)(ScriptingObjectPtr, Vector3&, float))
void BitStream::Serializev(Vector3& value, float maxDelta)
{
    float values[3] = {value.x, value.y, value.z};
    Packer().SerializeVector3(values, maxDelta);
    value = Vector3(values[0], values[1], values[2]);
}

VELKO_API_OVERLOAD(BitStream, void, Serialize, (bool& value), "Serialize")
{
    int32_t crossing = value ? 1 : 0;
    Serializeb(crossing);
    value = crossing != 0;
}

VELKO_API_OVERLOAD(BitStream, void, Serialize, (Vector3 & value), "Serialize")
{
    Serializev(value, 0.00001f);
}

VELKO_API_OVERLOAD(BitStream, void, Serialize, (Vector3 & value, float maxDelta), "Serialize")
{
    Serializev(value, maxDelta);
}

// ---- NetworkView -----------------------------------------------------------

VELKO_API_INTERNAL(NetworkView, void, Internal_RPC,
                   (NetworkView * view, Trellis::ScriptString* name, int32_t mode, Trellis::ScriptArrayOf<Trellis::ScriptObject*>* args))
{
    (void)args;
    ::NetworkView& native = NativeObjectFor<::NetworkView>(view);
    // No packing of script arguments exists: the view reports the call as
    // not sent.
    native.SendViewRPC(Utf8(name), mode, ::NetworkView::ArgumentPacker());
}

VELKO_API_CALL_AS(NetworkView, "Internal_GetViewID", &NetworkView::Internal_GetViewID, void (*)(ScriptingObjectPtr, NetworkViewID&))
void NetworkView::Internal_GetViewID(NetworkViewID& value)
{
    value = FromNative(NativeObjectFor<::NetworkView>(this).CurrentViewID());
}

VELKO_API_METHOD_ROW(NetworkView, "RPC", &NetworkView::RPC)
void NetworkView::RPC(Trellis::ScriptString* name, RPCMode mode, Trellis::ScriptArrayOf<Trellis::ScriptObject*>* args)
{
    Internal_RPC(this, name, int32_t(mode), args);
}

VELKO_API_METHOD(NetworkView, NetworkViewID, viewID, (), "get_viewID")
{
    NetworkViewID id;
    Internal_GetViewID(id);
    return id;
}

VELKO_API_METHOD(NetworkView, bool, isMine, (), "get_isMine")
{
    return viewID().isMine();
}

// ---- Network ---------------------------------------------------------------

VELKO_API_STATIC_AS(Network, bool, isClient, (), "get_isClient", "get_isClient", bool (*)())
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsClient();
}

VELKO_API_STATIC_AS(Network, bool, isServer, (), "get_isServer", "get_isServer", bool (*)())
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr && manager->IsServer();
}

VELKO_API_STATIC_AS(Network, Object*, Instantiate, (Object * prefab, const Vector3& position, const Quaternion& rotation, int32_t group),
                    "Instantiate", "INTERNAL_CALL_Instantiate",
                    ScriptingObjectPtr (*)(ScriptingObjectPtr, const Vector3&, const Quaternion&, int32_t))
{
    ::Object* native = NativeOrNull(prefab);
    if (native == nullptr)
        RaiseNullExceptionForObject(prefab);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return nullptr;
    ::GameObject* gameObject = nullptr;
    uint8_t componentIndex = 255;
    if (native->IsDerivedFrom<::GameObject>())
        gameObject = static_cast<::GameObject*>(native);
    else if (native->IsDerivedFrom<::Component>())
    {
        gameObject = static_cast<::Component*>(native)->GetGameObjectPtr();
        if (gameObject != nullptr)
            componentIndex = uint8_t(gameObject->GetComponentIndex(static_cast<::Component*>(native)));
    }
    NetworkPrefabGUID guid;
    if (gameObject == nullptr || !manager->GetPrefabGUID(*gameObject, guid))
    {
        manager->NetworkError("Network.Instantiate: '%s' is not a prefab the network manager knows.",
                              native->GetName());
        return nullptr;
    }
    std::vector<::Component*> views;
    CollectComponentsDerivedInHierarchy(*gameObject, ClassID::NetworkView, views);
    const float where[3] = {position.x, position.y, position.z};
    const float turn[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
    std::vector<::NetworkView*> made;
    if (!manager->Instantiate(guid.data, componentIndex, int(views.size()), where, turn, group, &made))
        return nullptr;
    return static_cast<Object*>(ScriptingWrapperFor(manager->GetLastInstantiated()));
}

VELKO_API_STATIC_OVERLOAD_AS(Network, void, Destroy, (const NetworkViewID&), (const NetworkViewID& viewID), "Destroy",
                             "INTERNAL_CALL_Destroy", void (*)(const NetworkViewID&))
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->DestroyViewID(ToNative(viewID));
}

VELKO_API_METHOD_ROW(Network, "Destroy", (static_cast<void (*)(GameObject*)>(&Network::Destroy)))
void Network::Destroy(GameObject* gameObject)
{
    ::Object* native = NativeOrNull(reinterpret_cast<ScriptingObjectPtr>(gameObject));
    if (native == nullptr || !native->IsDerivedFrom<::GameObject>())
        return;
    ::NetworkView* view = static_cast<::GameObject*>(native)->QueryComponent<::NetworkView>();
    if (view == nullptr)
    {
        ErrorStringObject("Couldn't destroy game object because no network view is attached to it.", native->GetInstanceID());
        return;
    }
    Destroy(FromNative(view->CurrentViewID()));
}

VELKO_API_INTERNAL_AS(Network, void, Internal_RemoveRPCs, (NetworkPlayer player, const NetworkViewID& viewID, uint32_t groupMask),
                      "INTERNAL_CALL_Internal_RemoveRPCs", void (*)(NetworkPlayer, const NetworkViewID&, uint32_t))
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveRPCs(player.index, ToNative(viewID), groupMask);
}

VELKO_API_METHOD_ROW(Network, "RemoveRPCs", &Network::RemoveRPCs)
void Network::RemoveRPCs(const NetworkViewID& viewID)
{
    Internal_RemoveRPCs(NetworkPlayer{-1}, viewID, 0xFFFFFFFFu);
}

VELKO_API_STATIC_OVERLOAD_AS(Network, ConnectionTesterStatus, TestConnection, (bool), (bool forceTest), "TestConnection", "TestConnection",
                             int32_t (*)(bool))
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return ConnectionTesterStatus(manager != nullptr ? manager->TestConnection(false, forceTest) : int(ConnectionTesterStatus::Error));
}

VELKO_API_STATIC_OVERLOAD_AS(Network, ConnectionTesterStatus, TestConnectionNAT, (bool), (bool forceTest), "TestConnectionNAT",
                             "TestConnectionNAT", int32_t (*)(bool))
{
    NetworkManager* manager = GetNetworkManagerPtr();
    return ConnectionTesterStatus(manager != nullptr ? manager->TestConnection(true, forceTest) : int(ConnectionTesterStatus::Error));
}

// ---- State passes of script behaviours -------------------------------------

bool SerializeScriptNetworkState(::NetworkView& view, ::Component& component, NetworkBitstreamPacker& packer,
                                 const ::NetworkMessageInfo& info)
{
    (void)view;
    if (!component.IsDerivedFrom<::TrellisBehaviour>() || !component.IsActive())
        return packer.HasChanged();
    ::TrellisBehaviour& behaviour = static_cast<::TrellisBehaviour&>(component);
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptingMethodPtr method = behaviour.GetMethod(kScriptOnSerializeNetworkView);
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
    if (ScriptingMethodGetParamCount(method) == 2)
        invocation.Arguments().AddStruct(&scriptInfo);
    ScriptingExceptionPtr exception = nullptr;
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
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return false;
    Rigidbody& body = static_cast<Rigidbody&>(observed);
    RigidbodyState state{};
    if (!packer.IsReading())
        physics->GetRigidbodyState(body, state);
    float position[3] = {state.position.x, state.position.y, state.position.z};
    float rotation[4] = {state.rotation.x, state.rotation.y, state.rotation.z, state.rotation.w};
    float velocity[3] = {state.velocity.x, state.velocity.y, state.velocity.z};
    float spin[3] = {state.angularVelocity.x, state.angularVelocity.y, state.angularVelocity.z};
    packer.SerializeVector3(position, 1e-5f);
    packer.SerializeQuaternion(rotation, 1e-4f);
    packer.SerializeVector3(velocity, 1e-5f);
    packer.SerializeVector3(spin, 1e-5f);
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
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    if (provider == nullptr)
        return false;
    const int count = std::max(provider->GetNetworkAnimationStateCount(observed), 0);
    std::vector<uint8_t> records(size_t(count) * kNetworkAnimationStateSize, 0);
    if (!packer.IsReading() && count > 0)
        provider->GetNetworkAnimationState(observed, records.data(), count);
    for (int i = 0; i < count; ++i)
    {
        uint8_t* record = records.data() + size_t(i) * kNetworkAnimationStateSize;
        bool enabled = record[0] != 0;
        float weight = 0.0f, time = 0.0f;
        std::memcpy(&weight, record + 4, sizeof weight);
        std::memcpy(&time, record + 8, sizeof time);
        packer.SerializeBool(enabled);
        packer.SerializeFloat(weight, 0.01f);
        packer.SerializeFloat(time, 0.01f);
        record[0] = enabled ? 1 : 0;
        std::memcpy(record + 4, &weight, sizeof weight);
        std::memcpy(record + 8, &time, sizeof time);
    }
    if (packer.IsReading() && count > 0)
        provider->SetNetworkAnimationState(observed, records.data(), count);
    return packer.HasChanged();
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

const Reg<RPCMode> s_RPCMode(kEngineImageName, "VelkoEngine", "RPCMode",
                             [](auto& c)
                             {
                                 c.EnumValue("Server", RPCMode::Server);
                                 c.EnumValue("Others", RPCMode::Others);
                                 c.EnumValue("All", RPCMode::All);
                                 c.EnumValue("OthersBuffered", RPCMode::OthersBuffered);
                                 c.EnumValue("AllBuffered", RPCMode::AllBuffered);
                             });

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

void LinkNetworkClasses()
{
    LinkScriptBehaviourClasses();
}
} // namespace VelkoEngine

const InternalCallTable* GetNetworkInternalCallTables(int& outCount)
{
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
    RegisterInternalCallTables(&GetNetworkInternalCallTables);
}
