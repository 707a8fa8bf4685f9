// Real-time matches on this machine: a client of the local matchmaker,
// reached over the network kit on loopback.
#include "Platform/Services/RealTimeMatchPlugin.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/Services/MatchWire.h"
#include "Platform/Services/ServicesKit.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/PluginMessageQueue.h"

using namespace Services;

namespace
{
constexpr const char* kRealTimeObject = "GameCenter_RTM";

struct RealTimeClient
{
    NetKit::Peer peer;
    NetKit::SystemAddress matchmaker;
    bool connected = false;
    // What to ask once connected, and whether a match is under way.
    bool wantsMatch = false;
    bool inMatch = false;
    int32_t minPlayers = 2;
    int32_t maxPlayers = 2;
};

std::unique_ptr<RealTimeClient> s_RealTimeClient;
int32_t s_RealTimeGroup = 0;
int32_t s_RealTimeAttributes = 0;
int32_t s_RealTimeLastMin = 2;
int32_t s_RealTimeLastMax = 2;

void RealTimeAnswer(const char* method, const std::string& payload)
{
    PluginSendMessage(kRealTimeObject, method, payload.c_str());
}

std::string RealTimeError(int code, const std::string& description)
{
    return std::to_string(code) + "|" + EscapeAnswerField(description);
}

bool ParseMatchmakerAddress(const std::string& text, std::string& host, uint16_t& port)
{
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str() + colon + 1, &end, 10);
    if (*end != '\0' || value <= 0 || value > 65535)
        return false;
    host = text.substr(0, colon);
    port = uint16_t(value);
    return true;
}

void SendToMatchmaker(const MatchWriter& message)
{
    if (s_RealTimeClient != nullptr && s_RealTimeClient->connected)
    {
        s_RealTimeClient->peer.Send(message.Data().data(), message.Data().size(), s_RealTimeClient->matchmaker, true);
        s_RealTimeClient->peer.Flush();
    }
}

void SendFind()
{
    RealTimeClient& client = *s_RealTimeClient;
    const std::string alias = GetServicesSettings().playerAlias;
    MatchWriter find(kMatchFind);
    find.U8(uint8_t(client.minPlayers)).U8(uint8_t(client.maxPlayers)).I32(s_RealTimeGroup).Text(GetSignedInPlayer()).Text(alias);
    SendToMatchmaker(find);
}

void FindMatch(int32_t minPlayers, int32_t maxPlayers, const char* invitations)
{
    if (GetSignedInPlayer().empty())
        return RealTimeAnswer("OnMatchStartFailed", RealTimeError(3, "No player is signed in"));
    if (invitations != nullptr && *invitations != '\0')
        return RealTimeAnswer("OnMatchStartFailed", RealTimeError(8, "Players cannot be invited by name on this machine"));
    if (minPlayers < 2 || maxPlayers < minPlayers || maxPlayers > int32_t(kMaxMatchPlayers))
        return RealTimeAnswer("OnMatchStartFailed", RealTimeError(4, "A match takes 2 to 16 players, the minimum not above the maximum"));
    std::string host;
    uint16_t port = 0;
    if (!ParseMatchmakerAddress(GetServicesSettings().matchmaker, host, port))
        return RealTimeAnswer("OnMatchStartFailed", RealTimeError(7, "No matchmaker is set: the settings name none as host:port"));
    s_RealTimeLastMin = minPlayers;
    s_RealTimeLastMax = maxPlayers;
    if (s_RealTimeClient == nullptr)
    {
        auto client = std::make_unique<RealTimeClient>();
        if (!client->peer.Startup(1, 0, "127.0.0.1") || !client->peer.Connect(host.c_str(), port))
            return RealTimeAnswer("OnMatchStartFailed",
                                  RealTimeError(9, "The matchmaker at " + GetServicesSettings().matchmaker + " cannot be reached"));
        s_RealTimeClient = std::move(client);
    }
    RealTimeClient& client = *s_RealTimeClient;
    client.minPlayers = minPlayers;
    client.maxPlayers = maxPlayers;
    client.wantsMatch = true;
    if (client.connected)
        SendFind();
}

// The match as the answers write it: expected count, "|%|", the others'
// identifiers each followed by "|", then "endofline"; each player is made
// known to the facade first.
std::string ReadMatchPayload(MatchReader& reader)
{
    const int32_t expected = reader.I32();
    const int32_t count = reader.U8();
    std::string payload = std::to_string(expected) + "|%|";
    for (int32_t i = 0; i < count && reader.Ok(); ++i)
    {
        const std::string id = reader.Text(), alias = reader.Text();
        if (!reader.Ok() || !IsAnswerIdentifier(id))
            continue;
        PluginSendMessage("GameCenterManager", "OnUserInfoLoadedEvent",
                          (id + "|" + EscapeAnswerField(alias) + "|" + EscapeAnswerField(alias)).c_str());
        payload += id + "|";
    }
    return payload + "endofline";
}

void OnMatchmakerMessage(const std::vector<uint8_t>& data)
{
    MatchReader reader(data);
    RealTimeClient& client = *s_RealTimeClient;
    switch (data[0])
    {
    case kMatchStarted:
    {
        const std::string payload = ReadMatchPayload(reader);
        if (!reader.Ok())
            return WarningString("Services: a match message of the matchmaker is malformed and was dropped");
        client.wantsMatch = false;
        client.inMatch = true;
        RealTimeAnswer("OnMatchStarted", payload);
        break;
    }
    case kMatchData:
    {
        const std::string sender = reader.Text();
        const std::vector<uint8_t> bytes = reader.Bytes();
        if (!reader.Ok() || !IsAnswerIdentifier(sender))
            return WarningString("Services: a data message of the matchmaker is malformed and was dropped");
        RealTimeAnswer("OnMatchDataReceived", sender + "|" + Base64Encode(bytes.data(), bytes.size()));
        break;
    }
    case kMatchUpdated:
    {
        const std::string payload = ReadMatchPayload(reader);
        const std::string changed = reader.Text();
        const int32_t state = reader.U8();
        if (!reader.Ok() || !IsAnswerIdentifier(changed))
            return WarningString("Services: an update message of the matchmaker is malformed and was dropped");
        RealTimeAnswer("OnMatchInfoUpdated", payload);
        RealTimeAnswer("OnMatchPlayerStateChanged", changed + "|" + std::to_string(state));
        break;
    }
    default:
        break;
    }
}
} // namespace

namespace Services
{
void PumpRealTimeMatch()
{
    if (s_RealTimeClient == nullptr)
        return;
    RealTimeClient& client = *s_RealTimeClient;
    NetKit::Packet packet;
    while (s_RealTimeClient != nullptr && client.peer.Receive(packet))
    {
        if (packet.data.empty())
            continue;
        switch (packet.data[0])
        {
        case NetKit::kMessageConnectionAccepted:
            client.connected = true;
            client.matchmaker = packet.sender;
            if (client.wantsMatch)
                SendFind();
            break;
        case NetKit::kMessageConnectionFailed:
        case NetKit::kMessageDisconnectionNotification:
        case NetKit::kMessageConnectionLost:
        {
            const bool inMatch = client.inMatch, wanted = client.wantsMatch || !client.connected;
            PrintConsole("Services: the matchmaker at %s %s\n", GetServicesSettings().matchmaker.c_str(),
                         packet.data[0] == NetKit::kMessageConnectionFailed ? "does not answer"
                         : packet.data[0] == NetKit::kMessageConnectionLost ? "stopped answering"
                                                                            : "closed the connection");
            s_RealTimeClient.reset();
            if (inMatch)
                RealTimeAnswer("OnMatchFailed", RealTimeError(9, "The matchmaker went away"));
            else if (wanted)
                RealTimeAnswer("OnMatchStartFailed",
                               RealTimeError(9, "The matchmaker at " + GetServicesSettings().matchmaker + " cannot be reached"));
            return;
        }
        default:
            if (packet.data[0] >= kMatchFind)
                OnMatchmakerMessage(packet.data);
            break;
        }
    }
}

void CloseRealTimeMatch()
{
    if (s_RealTimeClient != nullptr)
    {
        SendToMatchmaker(MatchWriter(kMatchLeave));
        s_RealTimeClient->peer.Shutdown(50);
    }
    s_RealTimeClient.reset();
    s_RealTimeGroup = s_RealTimeAttributes = 0;
}
} // namespace Services

extern "C"
{
    void _PAV_RTM_FindMatch(int32_t minPlayers, int32_t maxPlayers, const char*, const char* invitations)
    {
        FindMatch(minPlayers, maxPlayers, invitations);
    }

    void _PAV_RTM_FindMatchWithNativeUI(int32_t minPlayers, int32_t maxPlayers, const char*, const char* invitations)
    {
        // No system screen here: the same search, without one.
        FindMatch(minPlayers, maxPlayers, invitations);
    }

    void _PAV_RTM_SetPlayerGroup(int32_t group)
    {
        s_RealTimeGroup = group;
    }

    void _PAV_RTM_SetPlayerAttributes(int32_t attributes)
    {
        s_RealTimeAttributes = attributes;
    }

    void PAV_RTM_StartMatchWithInviteID(const char*, bool)
    {
        // The kit hands out no invitations, so no identifier is known to it.
    }

    void PAV_RTM_CancelPendingInviteToPlayerWithId(const char*) {}

    void PAV_RTM_CancelMatchSeartch()
    {
        if (s_RealTimeClient != nullptr && s_RealTimeClient->wantsMatch)
        {
            s_RealTimeClient->wantsMatch = false;
            SendToMatchmaker(MatchWriter(kMatchCancel));
        }
    }

    void PAV_RTM_FinishMatchmaking() {}

    void PAV_RTM_QueryActivity()
    {
        RealTimeAnswer("OnQueryActivityFailed", RealTimeError(0, "Matchmaking activity is not counted on this machine"));
    }

    void PAV_RTM_QueryPlayerGroupActivity(int32_t)
    {
        PAV_RTM_QueryActivity();
    }

    void PAV_RTM_StartBrowsingForNearbyPlayers()
    {
        // No nearby players are seen on this machine: nothing is answered.
    }

    void PAV_RTM_StopBrowsingForNearbyPlayers() {}

    void PAV_RTM_Rematch()
    {
        if (s_RealTimeClient != nullptr && s_RealTimeClient->inMatch)
        {
            SendToMatchmaker(MatchWriter(kMatchLeave));
            s_RealTimeClient->inMatch = false;
            FindMatch(s_RealTimeLastMin, s_RealTimeLastMax, nullptr);
        }
    }

    void PAV_RTM_Disconnect()
    {
        if (s_RealTimeClient != nullptr && s_RealTimeClient->inMatch)
        {
            SendToMatchmaker(MatchWriter(kMatchLeave));
            s_RealTimeClient->inMatch = false;
        }
    }

    void PAV_RTM_SendData(const char* data, const char* playersIds, int32_t dataMode)
    {
        if (s_RealTimeClient == nullptr || !s_RealTimeClient->inMatch)
            return;
        std::vector<uint8_t> bytes;
        if (data == nullptr || !Base64Decode(data, bytes) || bytes.size() > kMaxMatchBytes)
            return RealTimeAnswer("OnSendDataError", RealTimeError(10, "The data is no Base64 text of at most 65536 bytes"));
        std::vector<std::string> targets;
        const std::string ids = playersIds != nullptr ? playersIds : "";
        for (size_t start = 0; !ids.empty() && start <= ids.size();)
        {
            const size_t bar = ids.find('|', start);
            targets.push_back(ids.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        if (targets.size() > kMaxMatchPlayers)
            return RealTimeAnswer("OnSendDataError", RealTimeError(4, "The data names more players than a match holds"));
        MatchWriter send(kMatchSend);
        send.U8(uint8_t(dataMode)).U8(uint8_t(targets.size()));
        for (const std::string& target : targets)
            send.Text(target);
        send.Bytes(bytes);
        SendToMatchmaker(send);
    }

    void PAV_RTM_SendDataToAll(const char* data, int32_t dataMode)
    {
        PAV_RTM_SendData(data, "", dataMode);
    }
}
