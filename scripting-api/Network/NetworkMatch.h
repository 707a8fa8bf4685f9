#pragma once

#include <cstdint>
#include <string>

#include "Platform/Trellis/TrellisObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

// The matchmaking client: a script component that posts a form to the
// matchmaking web service for each operation (create, join, destroy, drop a
// connection, list), reads the JSON answer into a typed response and hands
// it to the caller's callback.
namespace SimpleJson
{
struct JsonObject;
}

namespace VelkoEngine
{
struct WWW;
struct WWWForm;
} // namespace VelkoEngine

namespace VelkoEngine::Networking::Types
{
enum class AppID : uint64_t
{
    Invalid = UINT64_MAX,
};
enum class SourceID : uint64_t
{
    Invalid = UINT64_MAX,
};
enum class NetworkID : uint64_t
{
    Invalid = UINT64_MAX,
};
enum class NodeID : uint16_t
{
    Invalid = 0,
};

// "Invalid" for the invalid value, else the unsigned decimal number.
std::string IdText(uint64_t value, uint64_t invalid);
// Upper-case hexadecimal, zero-padded to the type's width in digits.
std::string IdHex(uint64_t value, int digits);

struct NetworkAccessToken : Trellis::ScriptObject
{
    // 64 bytes, zero at construction.
    Trellis::ScriptArrayOf<uint8_t>* array;

    NetworkAccessToken();
    static NetworkAccessToken* New();
    // The Base64 text of the 64 bytes.
    Trellis::ScriptString* GetByteString();
};
} // namespace VelkoEngine::Networking::Types

namespace VelkoEngine::Networking
{
struct Utility
{
    // A stable 32-bit hash of the device's unique identifier followed by
    // the decimal random component, sign-extended.
    static Types::SourceID GetSourceID();
    static void SetAppID(Types::AppID newAppID);
    static Types::AppID GetAppID();
    // The stored token of the network, else a new one of 64 zero bytes
    // (not stored).
    static Types::NetworkAccessToken* GetAccessTokenForNetwork(Types::NetworkID netId);

    static int32_t s_randomSourceComponent;
    static Types::AppID s_programAppID;
};
} // namespace VelkoEngine::Networking

namespace VelkoEngine::Networking::Match
{
using Types::NetworkID;
using Types::NodeID;

struct Request : Trellis::ScriptObject
{
    int32_t version;

    Request() : version(1) {}
    // Nothing in the API sets them: the operations send Utility's values.
    Types::SourceID sourceId();
    Types::AppID appId();
    int32_t domain();
    Trellis::ScriptString* ToString();
};

struct CreateMatchRequest : Request
{
    Trellis::ScriptString* name;
    uint32_t size;
    bool advertise;
    Trellis::ScriptString* password;
    // Never set: the runtime has no dictionary of string to long.
    Trellis::ScriptObject* matchAttributes;
    Trellis::ScriptString* ToString();
};

struct JoinMatchRequest : Request
{
    NetworkID networkId;
    Trellis::ScriptString* password;
    Trellis::ScriptString* ToString();
};

struct DestroyMatchRequest : Request
{
    NetworkID networkId;
    Trellis::ScriptString* ToString();
};

struct DropConnectionRequest : Request
{
    NetworkID networkId;
    NodeID nodeId;
    Trellis::ScriptString* ToString();
};

struct ListMatchRequest : Request
{
    int32_t pageSize;
    int32_t pageNum;
    Trellis::ScriptString* nameFilter;
    Trellis::ScriptObject* matchAttributeFilterLessThan;
    Trellis::ScriptObject* matchAttributeFilterGreaterThan;
    Trellis::ScriptString* ToString();
};

// The parsing helpers of every response: each looks the name up in the
// dictionary; an absent name raises the format error "<name> not found in
// JSON dictionary".
struct ResponseBase : Trellis::ScriptObject
{
    static Trellis::ScriptString* ParseJSONString(Trellis::ScriptString* name, Trellis::ScriptObject* obj, SimpleJson::JsonObject* dict);
    static int32_t ParseJSONInt32(Trellis::ScriptString* name, Trellis::ScriptObject* obj, SimpleJson::JsonObject* dict);
    static uint16_t ParseJSONUInt16(Trellis::ScriptString* name, Trellis::ScriptObject* obj, SimpleJson::JsonObject* dict);
    static uint64_t ParseJSONUInt64(Trellis::ScriptString* name, Trellis::ScriptObject* obj, SimpleJson::JsonObject* dict);
    static bool ParseJSONBool(Trellis::ScriptString* name, Trellis::ScriptObject* obj, SimpleJson::JsonObject* dict);
    // A list of new T, each parsed from its element; T is a response class.
    template <class T>
    static Trellis::ScriptList* ParseJSONList(Trellis::ScriptString* name, Trellis::ScriptObject* obj, SimpleJson::JsonObject* dict);
};

struct Response : ResponseBase
{
    bool success;
    Trellis::ScriptString* extendedInfo;
    // A server's failure raises the format error "FAILURE Returned from
    // server: <extendedInfo>".
    void Parse(Trellis::ScriptObject* obj);
    Trellis::ScriptString* ToString();
};

struct BasicResponse : Response
{
};

// What the create and join answers share (the two classes have one
// layout); scripts see each as a BasicResponse of its own.
struct MatchConnectionResponse : BasicResponse
{
    Trellis::ScriptString* address;
    int32_t port;
    NetworkID networkId;
    Trellis::ScriptString* accessTokenString;
    NodeID nodeId;
    bool usingRelay;
    void Parse(Trellis::ScriptObject* obj);
    Trellis::ScriptString* ToString();
};

struct CreateMatchResponse : MatchConnectionResponse
{
    void Parse(Trellis::ScriptObject* obj);
    Trellis::ScriptString* ToString();
};

struct JoinMatchResponse : MatchConnectionResponse
{
    void Parse(Trellis::ScriptObject* obj);
    Trellis::ScriptString* ToString();
};

struct MatchDirectConnectInfo : ResponseBase
{
    NodeID nodeId;
    Trellis::ScriptString* publicAddress;
    Trellis::ScriptString* privateAddress;
    void Parse(Trellis::ScriptObject* obj);
    Trellis::ScriptString* ToString();
};

struct MatchDesc : ResponseBase
{
    NetworkID networkId;
    Trellis::ScriptString* name;
    int32_t averageEloScore;
    int32_t maxSize;
    int32_t currentSize;
    bool isPrivate;
    Trellis::ScriptObject* matchAttributes;
    NodeID hostNodeId;
    Trellis::ScriptList* directConnectInfos;
    void Parse(Trellis::ScriptObject* obj);
    Trellis::ScriptString* ToString();
};

struct ListMatchResponse : BasicResponse
{
    Trellis::ScriptList* matches;
    void Parse(Trellis::ScriptObject* obj);
    Trellis::ScriptString* ToString();
};

// NetworkMatch.ResponseDelegate<T>: a chain of (target, method) pairs,
// called in order with the response.
template <class T> struct ResponseDelegate : Trellis::ScriptObject
{
    typedef void (*Method)(Trellis::ScriptObject* target, T* response);
    Method m_Method;
    Trellis::ScriptObject* m_Target;
    ResponseDelegate* m_Next;

    static ResponseDelegate* New(Method method, Trellis::ScriptObject* target);
    static ResponseDelegate* Combine(ResponseDelegate* a, ResponseDelegate* b);
    void Invoke(T* response);
};

struct NetworkMatch : TrellisBehaviour
{
    Trellis::ScriptString* m_BaseUri;

    // Reads the stored "CloudNetworkingId" preference into the program's
    // application id.
    NetworkMatch();

    Trellis::ScriptString* baseUri();
    void set_baseUri(Trellis::ScriptString* value);

    Coroutine* CreateMatch(Trellis::ScriptString* matchName, uint32_t matchSize, bool matchAdvertise, Trellis::ScriptString* matchPassword,
                           ResponseDelegate<CreateMatchResponse>* callback);
    Coroutine* CreateMatch(CreateMatchRequest* req, ResponseDelegate<CreateMatchResponse>* callback);
    Coroutine* JoinMatch(NetworkID netId, Trellis::ScriptString* matchPassword, ResponseDelegate<JoinMatchResponse>* callback);
    Coroutine* JoinMatch(JoinMatchRequest* req, ResponseDelegate<JoinMatchResponse>* callback);
    Coroutine* DestroyMatch(NetworkID netId, ResponseDelegate<BasicResponse>* callback);
    Coroutine* DestroyMatch(DestroyMatchRequest* req, ResponseDelegate<BasicResponse>* callback);
    Coroutine* DropConnection(NetworkID netId, NodeID dropNodeId, ResponseDelegate<BasicResponse>* callback);
    Coroutine* DropConnection(DropConnectionRequest* req, ResponseDelegate<BasicResponse>* callback);
    Coroutine* ListMatches(int32_t startPageNumber, int32_t resultPageSize, Trellis::ScriptString* matchNameFilter,
                           ResponseDelegate<ListMatchResponse>* callback);
    Coroutine* ListMatches(ListMatchRequest* req, ResponseDelegate<ListMatchResponse>* callback);
    static void SetProgramAppID(Types::AppID programAppID);

    // The request's target: the path replaces any path of the base.
    std::string TargetOf(const char* path) const;
    // The form each request posts (its fields in the order they are added).
    static WWWForm* FormOf(CreateMatchRequest* req);
    static WWWForm* FormOf(JoinMatchRequest* req);
    static WWWForm* FormOf(DestroyMatchRequest* req);
    static WWWForm* FormOf(DropConnectionRequest* req);
    static WWWForm* FormOf(ListMatchRequest* req);
    // Starts the post with the form's headers and "Accept: application/json".
    static WWW* Post(const std::string& target, WWWForm* form);
    // What the response coroutine does once the request is done: read,
    // parse, log, call back (with null when there is no response).
    template <class T> static void FinishMatchResponse(WWW* client, ResponseDelegate<T>* callback);
    template <class T> ScriptEnumerator* ProcessMatchResponse(WWW* client, ResponseDelegate<T>* callback);
};

extern const char* const kMultiplayerNetworkingIdKey;
// The service's default base address (host only).
extern const char* const kMatchmakingDefaultBaseUri;

void LinkNetworkMatchClasses();
} // namespace VelkoEngine::Networking::Match
