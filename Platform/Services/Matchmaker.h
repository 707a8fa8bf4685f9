#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NetKit
{
class Peer;
struct SystemAddress;
} // namespace NetKit

namespace Services
{
// The local matchmaker: players' processes connect and ask for a match; the
// first ones asking in the same player group are put together once as many
// as the smaller of their minimum counts wait, and every match's bytes go
// through here to the other players of that match. Pump runs it; it is the
// whole of the matchmaker program and of the in-process one tests use.
class Matchmaker
{
public:
    Matchmaker();
    ~Matchmaker();

    // Port 0 takes any free port.
    bool Start(uint16_t port, std::string& error);
    uint16_t GetPort() const;
    // Takes what arrived, waiting up to `waitMilliseconds` for it.
    void Pump(uint32_t waitMilliseconds);
    size_t GetMatchCount() const { return m_Matches.size(); }

private:
    struct Player;
    struct Match;
    void OnMessage(const NetKit::SystemAddress& from, const std::vector<uint8_t>& data);
    void OnGone(const NetKit::SystemAddress& from);
    void TryToMatch(int32_t group);
    void Leave(Player& player);
    void SendStarted(Match& match);
    void SendUpdated(Match& match, const std::string& changedId, uint8_t state);

    std::unique_ptr<NetKit::Peer> m_Peer;
    std::map<std::string, std::unique_ptr<Player>> m_Players; // by address text
    std::vector<std::unique_ptr<Match>> m_Matches;
};
} // namespace Services
