/*
 * Groups the players of local processes into matches and relays their bytes to one another. Pump
 * drains the peer's packets, handing ended connections to OnGone and match messages to OnMessage,
 * which keeps one Player per sender address and either changes that record or forwards data. A
 * find request leads through TryToMatch to a new Match. Player and Match refer to each other by
 * raw pointer, so Leave has to unlink a player before its record is destroyed. Start must succeed
 * before Pump has anything to receive.
 */
#include "Platform/Services/Matchmaker.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Platform/NetKit/NetKitPeer.h"
#include "Platform/Services/MatchWire.h"
#include "Core/Logging/LogAssert.h"

namespace Services
{
// Owned by m_Players through a unique_ptr, so it stays at one place in memory while matches point
// at it. A player is never both waiting and in a match: starting a match clears the one and sets
// the other, and a find request is ignored while match is set.
struct Matchmaker::Player
{
    NetKit::SystemAddress address;
    std::string id;
    std::string alias;
    int32_t minPlayers = 2;
    int32_t group = 0;
    bool waiting = false;
    Match* match = nullptr;
};

struct Matchmaker::Match
{
    std::vector<Player*> players;
    // How many it started with: one who leaves is one more it waits for, so
    // the players left hear of it (a match with none and nothing awaited is
    // dropped by the wrappers without a word).
    size_t size = 0;
};

Matchmaker::Matchmaker() : m_Peer(std::make_unique<NetKit::Peer>()) {}

Matchmaker::~Matchmaker()
{
    m_Peer->Shutdown(100);
}

bool Matchmaker::Start(uint16_t port, std::string& error)
{
    // Bound to the loopback address, so only processes on this machine can connect.
    if (!m_Peer->Startup(64, port, "127.0.0.1"))
    {
        error = "The matchmaker cannot listen on port " + std::to_string(port);
        return false;
    }
    return true;
}

uint16_t Matchmaker::GetPort() const
{
    return m_Peer->GetPort();
}

// Makes at least one pass, even with a wait of 0. Any received packet, even one that is then
// ignored, ends the wait once the packets at hand are drained.
void Matchmaker::Pump(uint32_t waitMilliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    bool any = false;
    do
    {
        NetKit::Packet packet;
        while (m_Peer->Receive(packet))
        {
            any = true;
            if (packet.data.empty())
                continue;
            const uint8_t id = packet.data[0];
            if (id == NetKit::kMessageDisconnectionNotification || id == NetKit::kMessageConnectionLost)
            {
                PrintConsole("matchmaker: %s %s\n", packet.sender.ToString().c_str(),
                             id == NetKit::kMessageConnectionLost ? "stopped answering" : "left");
                OnGone(packet.sender);
            }
            else if (id >= kMatchFind)
                OnMessage(packet.sender, packet.data);
        }
        if (!any && waitMilliseconds != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (!any && std::chrono::steady_clock::now() < until);
    m_Peer->Flush();
}

void Matchmaker::OnMessage(const NetKit::SystemAddress& from, const std::vector<uint8_t>& data)
{
    MatchReader reader(data);
    std::unique_ptr<Player>& slot = m_Players[from.ToString()];
    if (slot == nullptr)
    {
        slot = std::make_unique<Player>();
        slot->address = from;
    }
    Player& player = *slot;
    switch (data[0])
    {
    case kMatchFind:
    {
        const int32_t minPlayers = reader.U8();
        reader.U8(); // the maximum: a match starts at the minimum here
        const int32_t group = reader.I32();
        std::string id = reader.Text(), alias = reader.Text();
        // Checked once after all the reads and before any field is stored, so a truncated request
        // leaves the record as it was.
        if (!reader.Ok() || id.empty() || player.match != nullptr)
            return;
        player.id = std::move(id);
        player.alias = std::move(alias);
        // A request for 0 or 1 players counts as 2, and one for 40 as 16.
        player.minPlayers = std::clamp<int32_t>(minPlayers, 2, int32_t(kMaxMatchPlayers));
        player.group = group;
        player.waiting = true;
        TryToMatch(group);
        break;
    }
    case kMatchCancel:
        player.waiting = false;
        break;
    case kMatchSend:
    {
        reader.U8(); // the mode: every message here is reliable
        const int32_t targetCount = reader.U8();
        std::vector<std::string> targets;
        // Stops at the first failed read, so a count larger than the message holds does not add
        // empty targets up to that count.
        for (int32_t i = 0; i < targetCount && reader.Ok(); ++i)
            targets.push_back(reader.Text());
        const std::vector<uint8_t> bytes = reader.Bytes();
        if (!reader.Ok() || player.match == nullptr)
            return;
        MatchWriter out(kMatchData);
        // The sender's id comes from its record, not from the message.
        out.Text(player.id).Bytes(bytes);
        for (Player* other : player.match->players)
            if (other != &player && (targets.empty() || std::find(targets.begin(), targets.end(), other->id) != targets.end()))
                m_Peer->Send(out.Data().data(), out.Data().size(), other->address, true);
        break;
    }
    case kMatchLeave:
        PrintConsole("matchmaker: %s leaves its match\n", player.id.c_str());
        Leave(player);
        break;
    default:
        break;
    }
}

void Matchmaker::OnGone(const NetKit::SystemAddress& from)
{
    const auto found = m_Players.find(from.ToString());
    if (found == m_Players.end())
        return;
    // Must come before the erase: the match still holds a pointer to this player, and the others
    // are told its id.
    Leave(*found->second);
    m_Players.erase(found);
}

void Matchmaker::TryToMatch(int32_t group)
{
    std::vector<Player*> waiting;
    // Candidates are gathered in the map's order, which is by address text.
    for (auto& [key, player] : m_Players)
        if (player->waiting && player->group == group)
            waiting.push_back(player.get());
    if (waiting.empty())
        return;
    // The smallest minimum decides: with players asking for 4 and 2, needed is 2 and both start
    // together. It starts from the wire's limit, so the player count always fits the one byte it
    // is sent in.
    int32_t needed = int32_t(kMaxMatchPlayers);
    for (const Player* player : waiting)
        needed = std::min(needed, player->minPlayers);
    if (int32_t(waiting.size()) < needed)
        return;
    auto match = std::make_unique<Match>();
    for (int32_t i = 0; i < needed; ++i)
    {
        waiting[size_t(i)]->waiting = false;
        waiting[size_t(i)]->match = match.get();
        match->players.push_back(waiting[size_t(i)]);
    }
    match->size = match->players.size();
    PrintConsole("matchmaker: a match of %d players starts\n", int(needed));
    SendStarted(*match);
    m_Matches.push_back(std::move(match));
}

void Matchmaker::SendStarted(Match& match)
{
    for (Player* to : match.players)
    {
        MatchWriter out(kMatchStarted);
        out.I32(0).U8(uint8_t(match.players.size() - 1));
        for (Player* other : match.players)
            if (other != to)
                out.Text(other->id).Text(other->alias);
        m_Peer->Send(out.Data().data(), out.Data().size(), to->address, true);
    }
}

void Matchmaker::SendUpdated(Match& match, const std::string& changedId, uint8_t state)
{
    for (Player* to : match.players)
    {
        MatchWriter out(kMatchUpdated);
        // The expected count is the number of places left open: a match of 3 that lost one sends 3
        // - 2 = 1, then the 1 other player. With no players left the loop does not run, so the
        // subtraction of 1 cannot wrap.
        out.I32(int32_t(match.size - match.players.size())).U8(uint8_t(match.players.size() - 1));
        for (Player* other : match.players)
            if (other != to)
                out.Text(other->id).Text(other->alias);
        out.Text(changedId).U8(state);
        m_Peer->Send(out.Data().data(), out.Data().size(), to->address, true);
    }
}

void Matchmaker::Leave(Player& player)
{
    player.waiting = false;
    Match* match = player.match;
    if (match == nullptr)
        return;
    player.match = nullptr;
    // Taken out before the update is sent, so the leaver gets none and is not counted or listed
    // among the others.
    match->players.erase(std::remove(match->players.begin(), match->players.end(), &player), match->players.end());
    SendUpdated(*match, player.id, 2);
    if (match->players.empty())
        m_Matches.erase(std::remove_if(m_Matches.begin(), m_Matches.end(), [match](const auto& m) { return m.get() == match; }),
                        m_Matches.end());
}
} // namespace Services
