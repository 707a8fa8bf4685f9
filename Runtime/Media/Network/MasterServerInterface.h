#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/NetKit/NetKitDatabase.h"
#include "Platform/NetKit/NetKitPeer.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"

class NetworkManager;

struct HostListEntry
{
    int natEnabled = 0;
    std::string typeName;
    std::string hostName;
    int playerCount = 0;
    int playerMaximum = 0;
    std::vector<std::string> addresses;
    int portNumber = 0;
    bool hasPassword = false;
    std::string remark;
    std::string extraText;
};

// Connects the game to a master server, a directory of running game servers:
// a server registers one row in the table of its game type and keeps it
// current; a client asks for the rows of a game type. Registration goes over
// the network manager's peer, queries over a peer of its own. The project's
// one interface lives in its slot of the manager table and works with the
// project's network manager; tests may make more and give each its manager.
class MasterServerInterface : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager)

public:
    enum Event
    {
        kRegistrationFailedGameType = 0,
        kRegistrationFailedGameName = 1,
        kRegistrationFailedNoServer = 2,
        kRegistrationSucceeded = 3,
        kHostListReceived = 4,
    };
    static const uint16_t kDefaultPort = 23466;

    MasterServerInterface(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MasterServerInterface() override;
    void CleanupBeforeDestroy() override;

    // The manager whose peer registers and whose scripts hear the events;
    // until one is given, the project's, once there is one.
    void SetNetworkManager(NetworkManager& manager);
    // The manager is going away.
    void ForgetNetworkManager() { m_Manager = nullptr; }

    void SubmitHostRegistration(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void QueryHostList(const std::string& gameType);
    void QueryHostList() { QueryHostList(m_GameType); }
    void WithdrawHostRegistration();
    void StopQueryPeer();
    void Update();
    void ProcessPacket(const NetKit::Packet& packet);
    void ShutdownOnQuit();

    const std::vector<HostListEntry>& GetHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    NetKit::SystemAddress GetAddress() const { return m_MasterServerAddress; }
    void SetAddress(const NetKit::SystemAddress& address) { m_MasterServerAddress = address; }
    int GetUpdateRate() const { return m_HostUpdateInterval; }
    void SetUpdateRate(int seconds) { m_HostUpdateInterval = seconds; }
    bool GetDedicatedServer() const { return m_NoLocalPlayer; }
    void SetDedicatedServer(bool dedicated) { m_NoLocalPlayer = dedicated; }
    int GetHostIdentifier() const { return m_HostIdentifier; }
    bool IsRegistered() const { return m_Registered; }
    // Host the address resolves to when none was set.
    void SetDefaultHost(const std::string& host) { m_DefaultHost = host; }
    // Where the host's own addresses come from (GetIPs); tests may set their own.
    void SetAddressSource(std::vector<std::string> (*source)()) { m_AddressSource = source; }
    // Seconds of the clock updates are timed with; tests may move it.
    void SetClock(double (*clock)()) { m_Clock = clock; }

private:
    bool ResolveMasterAddress();
    bool EnsureMasterConnection();
    void ConnectMasterServer();
    bool RefreshHostRow();
    void SendHostUpdate();
    void StartQueryPeer();
    void ReadHostList(const NetKit::Packet& packet);
    void Redirect(const NetKit::Packet& packet);
    void Notify(const char* message, int argument);
    double Now() const { return m_Clock(); }
    // The manager, bound to the project's on first need; null without one.
    NetworkManager* Manager();

    NetworkManager* m_Manager = nullptr;
    NetKit::Peer m_QueryPeer;
    bool m_RegistrationPending = false;
    bool m_QueryPending = false;
    std::string m_GameType, m_GameName, m_Comment;
    std::vector<HostListEntry> m_HostList;
    int m_HostIdentifier = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = 0.0;
    NetKit::SystemAddress m_MasterServerAddress{0, kDefaultPort};
    uint8_t m_ProtocolBytes[3] = {2, 0, 0};
    int m_HostUpdateInterval = 10;
    NetKit::DatabaseRow m_HostRow;
    bool m_NoLocalPlayer = false;
    double m_LastQueryTime = 0.0;
    std::string m_DefaultHost = "127.0.0.1";
    double (*m_Clock)();
    std::vector<std::string> (*m_AddressSource)();
};

// The interface of the table's slot, null when there is none.
MasterServerInterface* GetMasterServerInterfacePtr();

VELKO_DECLARE_CLASS_CALLBACKS(MasterServerInterface)
