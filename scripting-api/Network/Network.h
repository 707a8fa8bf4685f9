#pragma once

#include <cstdint>
#include <string>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Math/Quaternion.h"

struct InternalCallTable;
class NetworkBitstreamPacker;
namespace NetKit
{
class BitStream;
}

// The script face of the multiplayer layer: whether this peer is client or
// server, networked instantiation and destruction, remote calls on a view,
// clearing buffered calls, the connection tests, and the stream a script
// writes or reads its state with. Nothing else of the network manager has a
// script road.
namespace VelkoEngine
{
// Where a remote call goes: the low two bits pick the receivers, 4 keeps it
// for later joiners.
enum class RPCMode : int32_t
{
    Server = 0,
    Others = 1,
    All = 2,
    OthersBuffered = 5,
    AllBuffered = 6,
};

// The connection tester's answers, passed through unchanged.
enum class ConnectionTesterStatus : int32_t
{
    Error = -2,
    Undetermined = -1,
    PrivateIPNoNATPunchthrough = 0,
    PrivateIPHasNATPunchThrough = 1,
    PublicIPIsConnectable = 2,
    PublicIPPortBlocked = 3,
    PublicIPNoServerStarted = 4,
    LimitedNATPunchthroughPortRestricted = 5,
    LimitedNATPunchthroughSymmetric = 6,
    NATpunchthroughFullCone = 7,
    NATpunchthroughAddressRestrictedCone = 8,
};

// A player by the number the server gave it; -1 is none.
struct NetworkPlayer
{
    int32_t index = -1;

    static NetworkPlayer unassigned();
    int32_t GetHashCode() const;
    ScriptingStringPtr ToString() const;
    // True only for a boxed NetworkPlayer of the same number.
    bool Equals(ScriptingObjectPtr other) const;
};

// A view's identifier: level prefix, number, kind (1 for a scene view).
struct NetworkViewID
{
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;

    bool isMine() const;
    ScriptingStringPtr ToString() const;
    bool Equals(ScriptingObjectPtr other) const;
    int32_t GetHashCode() const;

    // The internal calls the members go through, each taking the value first.
    static bool Internal_IsMine(const NetworkViewID& value);
    static ScriptingStringPtr Internal_GetString(const NetworkViewID& value);
    static bool Internal_Compare(const NetworkViewID& value, const NetworkViewID& other);
};

// What the network callbacks of scripts are told about a message.
struct NetworkMessageInfo
{
    double m_TimeStamp = -1.0;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;
};

// Marks script methods a view may call by name; no effect of its own.
struct RPC : Attribute
{
    void Construct();
};

// Given to a script's "OnSerializeNetworkView": writes or reads values
// through the packer of the running state pass. Kept past that call, it
// raises the null-reference error "CHECK_PTR".
struct BitStream : Trellis::ScriptObject
{
    intptr_t m_Ptr;

    bool isWriting();
    // The value crosses as 0 or 1.
    void Serializeb(int32_t& value);
    void Serializev(Vector3& value, float maxDelta);
    void Serialize(bool& value);
    void Serialize(Vector3& value);
    void Serialize(Vector3& value, float maxDelta);

    NetworkBitstreamPacker& Packer();
};

struct NetworkView : Behaviour
{
    // Sends nothing in this system: the packing of script arguments reports
    // failure, which the network manager logs.
    void RPC(Trellis::ScriptString* name, RPCMode mode, Trellis::ScriptArrayOf<Trellis::ScriptObject*>* args);
    NetworkViewID viewID();
    bool isMine();

    static void Internal_RPC(NetworkView* view, Trellis::ScriptString* name, int32_t mode,
                             Trellis::ScriptArrayOf<Trellis::ScriptObject*>* args);
    void Internal_GetViewID(NetworkViewID& value);
};

struct Network
{
    static bool isClient();
    static bool isServer();
    // Prefab: a game object or one of its components. Null when nothing was made.
    static Object* Instantiate(Object* prefab, const Vector3& position, const Quaternion& rotation, int32_t group);
    static void Destroy(const NetworkViewID& viewID);
    // Through the object's network view; without one it reports and does nothing.
    static void Destroy(GameObject* gameObject);
    // Every buffered call of the view, of every player and group.
    static void RemoveRPCs(const NetworkViewID& viewID);
    static void Internal_RemoveRPCs(NetworkPlayer player, const NetworkViewID& viewID, uint32_t groupMask);
    static ConnectionTesterStatus TestConnection(bool forceTest);
    static ConnectionTesterStatus TestConnection() { return TestConnection(false); }
    static ConnectionTesterStatus TestConnectionNAT(bool forceTest);
    static ConnectionTesterStatus TestConnectionNAT() { return TestConnectionNAT(false); }
};

void LinkNetworkClasses();
} // namespace VelkoEngine

// The internal calls of BitStream, Network, NetworkView and NetworkViewID,
// and their registration (before the script runtime starts).
const InternalCallTable* GetNetworkInternalCallTables(int& outCount);
void RegisterNetworkInternalCalls();
