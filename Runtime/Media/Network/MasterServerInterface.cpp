#include "Runtime/Media/Network/MasterServerInterface.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "Runtime/Media/Network/NetworkUtility.h"

namespace
{
double MasterServerWallClock()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A numeric cell as an int: the master server's doubles may be anything, and
// one out of range would be undefined to convert.
int CellInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return int(value);
}

void MasterServerError(const std::string& text)
{
    ReportMessage(text.c_str(), 0, "", 0, kErrorMode, 0);
}

// An address as the master server writes it: inverted IPv4, then the port.
bool ReadInvertedAddress(NetKit::BitStream& stream, NetKit::SystemAddress& address)
{
    uint8_t bytes[4], port[2];
    if (!stream.ReadBits(bytes, 32) || !stream.ReadBits(port, 16))
        return false;
    for (uint8_t& byte : bytes)
        byte = uint8_t(~byte);
    std::memcpy(&address.binaryAddress, bytes, 4);
    address.port = uint16_t(port[0] << 8 | port[1]);
    return true;
}
} // namespace

MasterServerInterface::MasterServerInterface(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Clock(&MasterServerWallClock), m_AddressSource(&GetIPs)
{
    m_LastQueryTime = Now();
}

MasterServerInterface::~MasterServerInterface()
{
    if (m_Manager != nullptr)
        m_Manager->SetMasterServerInterface(nullptr);
    m_QueryPeer.Shutdown(0);
}

void MasterServerInterface::CleanupBeforeDestroy()
{
    if (m_Manager != nullptr)
        m_Manager->SetMasterServerInterface(nullptr);
    m_Manager = nullptr;
    m_QueryPeer.Shutdown(0);
    Super::CleanupBeforeDestroy();
}

void MasterServerInterface::SetNetworkManager(NetworkManager& manager)
{
    if (m_Manager != nullptr && m_Manager != &manager)
        m_Manager->SetMasterServerInterface(nullptr);
    m_Manager = &manager;
    manager.SetMasterServerInterface(this);
}

NetworkManager* MasterServerInterface::Manager()
{
    if (m_Manager == nullptr)
        if (NetworkManager* project = GetNetworkManagerPtr())
            SetNetworkManager(*project);
    return m_Manager;
}

void MasterServerInterface::Notify(const char* message, int argument)
{
    m_Manager->SendMessageToEveryone(message, argument);
}

bool MasterServerInterface::ResolveMasterAddress()
{
    return ResolveAddress(m_MasterServerAddress, m_DefaultHost,
                          "Cannot resolve master server address, you must be connected to the internet before using "
                          "it or set the address to something accessible to you.");
}

void MasterServerInterface::SubmitHostRegistration(const std::string& gameType, const std::string& gameName,
                                                   const std::string& comment)
{
    if (Manager() == nullptr)
        return;
    if (m_RegistrationPending || Now() - 2 < m_LastUpdateTime)
        return;
    if (gameType.empty())
    {
        MasterServerError("Empty game type given during host registration, aborting");
        Notify("OnMasterServerEvent", kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        MasterServerError("Empty game name given during host registration, aborting");
        Notify("OnMasterServerEvent", kRegistrationFailedGameName);
        return;
    }
    if (m_Manager->GetPort() == 0)
    {
        MasterServerError("It's not possible to register a host until it is running.");
        Notify("OnMasterServerEvent", kRegistrationFailedNoServer);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    if (!EnsureMasterConnection())
        return;
    RefreshHostRow();
    m_LastUpdateTime = Now();
    std::vector<uint8_t> request =
        NetKit::WriteDatabaseUpdateRow(m_ProtocolBytes, m_GameType, 1, false, 0, m_HostRow);
    m_Manager->GetPeer().Send(request.data(), request.size(), m_MasterServerAddress);
    m_Manager->NetworkLog("Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, "
                         "%d, %s, \"%s\"",
                         m_HostRow[0].number != 0 ? "" : "non-", m_GameName.c_str(), CellInt(m_HostRow[2].number),
                         CellInt(m_HostRow[3].number),
                         m_HostRow[4].number != 0 ? "password protected" : "not password protected",
                         m_Comment.c_str());
    m_Registered = true;
}

bool MasterServerInterface::EnsureMasterConnection()
{
    ResolveMasterAddress();
    NetKit::Peer& peer = m_Manager->GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress))
        return true;
    ConnectMasterServer();
    return false;
}

void MasterServerInterface::ConnectMasterServer()
{
    NetKit::SystemAddress address = m_MasterServerAddress;
    std::string text = address.HostText();
    if (!m_Manager->GetPeer().Connect(text.c_str(), address.port))
    {
        MasterServerError("Internal error while attempting to connect to master server\n");
        Notify("OnFailedToConnectToMasterServer", -5);
    }
    m_Manager->NetworkInfo("Attempting to connect to master server at %s:%d", text.c_str(), int(address.port));
    m_RegistrationPending = true;
}

bool MasterServerInterface::RefreshHostRow()
{
    std::vector<std::string> ips = m_AddressSource();
    std::vector<uint8_t> addressCell(ips.size() * 16, 0);
    for (size_t i = 0; i < ips.size(); ++i)
        std::memcpy(addressCell.data() + i * 16, ips[i].data(), std::min<size_t>(ips[i].size(), 15));
    int local = m_NoLocalPlayer ? 0 : 1;
    NetKit::DatabaseRow row = {
        NetKit::DatabaseCell::Numeric(m_Manager->GetUsePunchthrough() ? 1 : 0),
        NetKit::DatabaseCell::Text(m_GameName),
        NetKit::DatabaseCell::Numeric(m_Manager->GetConnectionCount() + local),
        NetKit::DatabaseCell::Numeric(m_Manager->GetMaxConnections() + local),
        NetKit::DatabaseCell::Numeric(m_Manager->IsPasswordProtected() ? 1 : 0),
        NetKit::DatabaseCell::Binary(addressCell),
        NetKit::DatabaseCell::Numeric(m_Manager->GetPort()),
        NetKit::DatabaseCell::Text(m_Comment),
    };
    if (ips.empty())
        MasterServerError("Could not retrieve internal IP address. Host registration failed.");
    // A row without addresses is always sent again: the master server may
    // have learnt the host's address from the connection since.
    if (row == m_HostRow && !addressCell.empty())
        return false;
    m_HostRow = row;
    return true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (!EnsureMasterConnection() || !RefreshHostRow())
        return;
    m_LastUpdateTime = Now();
    bool hasIdentifier = m_HostIdentifier != -1;
    std::vector<uint8_t> request = NetKit::WriteDatabaseUpdateRow(m_ProtocolBytes, m_GameType, 1, hasIdentifier,
                                                                  uint32_t(m_HostIdentifier), m_HostRow);
    m_Manager->GetPeer().Send(request.data(), request.size(), m_MasterServerAddress);
    if (hasIdentifier)
        m_Manager->NetworkInfo("Sent host update to master server with identifier %d", m_HostIdentifier);
    else
        m_Manager->NetworkInfo("Sent new host update to master server");
    m_Registered = true;
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    if (Manager() == nullptr)
        return;
    m_LastQueryTime = Now();
    if (m_QueryPending)
        return;
    if (gameType.empty())
    {
        MasterServerError("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveMasterAddress();
    if (m_QueryPeer.IsActive() && m_QueryPeer.IsConnected(m_MasterServerAddress))
    {
        std::vector<uint8_t> request = NetKit::WriteDatabaseQuery(m_ProtocolBytes, m_GameType);
        m_QueryPeer.Send(request.data(), request.size(), m_MasterServerAddress);
        return;
    }
    StartQueryPeer();
    m_QueryPending = true;
}

void MasterServerInterface::StartQueryPeer()
{
    ResolveMasterAddress();
    if (!m_QueryPeer.IsActive() && !m_QueryPeer.Startup(1, 0, nullptr))
        Notify("OnFailedToConnectToMasterServer", -2);
    if (!m_QueryPeer.Connect(m_MasterServerAddress.HostText().c_str(), m_MasterServerAddress.port))
    {
        if (m_QueryPeer.IsActive() && m_QueryPeer.GetConnectionCount() >= m_QueryPeer.GetMaximumConnections())
            MasterServerError("Internal error while connecting to master server. Too many connected peers.");
        else
            MasterServerError("Internal error while attempting to connect to master server.");
        Notify("OnFailedToConnectToMasterServer", -3);
    }
}

void MasterServerInterface::WithdrawHostRegistration()
{
    if (Manager() == nullptr)
        return;
    NetKit::Peer& peer = m_Manager->GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress) && m_HostIdentifier != -1)
    {
        std::vector<uint8_t> request = NetKit::WriteDatabaseRemoveRow(m_GameType, uint32_t(m_HostIdentifier));
        peer.Send(request.data(), request.size(), m_MasterServerAddress);
    }
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::StopQueryPeer()
{
    m_QueryPeer.Shutdown(200);
}

void MasterServerInterface::Update()
{
    if (Manager() == nullptr)
        return;
    double now = Now();
    if (m_HostUpdateInterval >= 1 && m_Registered && now - m_LastUpdateTime > m_HostUpdateInterval &&
        m_GameName.size() >= 2 && !m_RegistrationPending)
        SendHostUpdate();
    if (!m_QueryPeer.IsActive())
        return;
    if (!m_Registered && !m_RegistrationPending && now > m_LastQueryTime + 20)
    {
        m_QueryPeer.Shutdown(50);
        return;
    }
    NetKit::Packet packet;
    while (m_QueryPeer.IsActive() && m_QueryPeer.Receive(packet))
        ProcessPacket(packet);
}

void MasterServerInterface::ProcessPacket(const NetKit::Packet& packet)
{
    if (Manager() == nullptr)
        return;
    if (packet.data.empty())
        return;
    const std::string sender = packet.sender.ToString();
    switch (packet.data[0])
    {
    case NetKit::kMessageConnectionAccepted:
        m_Manager->NetworkInfo("Connected to master server at %s", sender.c_str());
        if (m_RegistrationPending)
        {
            m_RegistrationPending = false;
            // The waiting registration goes out now, however recent the last row was (after a
            // redirect the throttle would drop it for good).
            m_LastUpdateTime = 0.0;
            SubmitHostRegistration(m_GameType, m_GameName, m_Comment);
        }
        if (m_QueryPending)
        {
            m_QueryPending = false;
            QueryHostList(m_GameType);
        }
        break;
    case NetKit::kMessageConnectionFailed:
        MasterServerError("Failed to connect to master server at " + sender);
        Notify("OnFailedToConnectToMasterServer", NetKit::kMessageConnectionFailed);
        m_RegistrationPending = false;
        m_Registered = false;
        break;
    case NetKit::kMessageAlreadyConnected:
        m_Manager->NetworkError("Already connected to the master server, the server probably hasn't cleaned up because of an abrupt "
                                "disconnection.");
        Notify("OnFailedToConnectToMasterServer", NetKit::kMessageAlreadyConnected);
        m_QueryPending = false;
        break;
    case NetKit::kMessageBanned:
        MasterServerError("Temporarily banned from the master server");
        Notify("OnFailedToConnectToMasterServer", NetKit::kMessageBanned);
        break;
    case NetKit::kMessageDisconnectionNotification:
        m_Manager->NetworkInfo("Disconnected from master server");
        Notify("OnDisconnectedFromMasterServer", NetKit::kMessageDisconnectionNotification);
        m_QueryPending = false;
        break;
    case NetKit::kMessageConnectionLost:
        if (m_Manager->IsServer())
        {
            m_Manager->NetworkInfo("Lost connection to master server, reconnecting and resending host info");
            m_RegistrationPending = false;
            m_Registered = false;
            m_HostRow.clear();
            SendHostUpdate();
        }
        else
        {
            MasterServerError("Connection with master server lost");
            Notify("OnDisconnectedFromMasterServer", NetKit::kMessageConnectionLost);
            m_QueryPending = false;
        }
        break;
    case NetKit::kMessageDatabaseQueryReply:
        ReadHostList(packet);
        break;
    case NetKit::kMessageDatabaseUnknownTable:
        MasterServerError("Unkown game type");
        break;
    case NetKit::kMessageDatabaseIncorrectPassword:
        MasterServerError("Incorrect master server password");
        break;
    case NetKit::kMessageDatabaseRowIdentifier:
    {
        NetKit::BitStream stream(packet.data.data(), packet.data.size());
        uint8_t id = 0;
        uint32_t identifier = 0;
        if (!stream.ReadUInt8(id) || !stream.ReadUInt32(identifier))
        {
            MasterServerError("Malformed row identifier from master server " + sender);
            break;
        }
        m_Manager->NetworkInfo("Received identifier %u from master server", identifier);
        Notify("OnMasterServerEvent", kRegistrationSucceeded);
        m_HostIdentifier = int(identifier);
        break;
    }
    case 201:
        Redirect(packet);
        break;
    case 202:
    {
        NetKit::BitStream stream(packet.data.data(), packet.data.size());
        uint8_t id = 0;
        int32_t length = 0;
        // The length must fit what the packet holds.
        if (stream.ReadUInt8(id) && stream.ReadInt32(length) && length >= 1 &&
            size_t(length) <= stream.GetNumberOfUnreadBits() / 8)
        {
            std::string text(size_t(length), '\0');
            stream.ReadBits(reinterpret_cast<uint8_t*>(text.data()), uint32_t(length) * 8);
            ReportMessage(("Message from master server: " + text).c_str(), 0, "", 0, kLogMode, 0);
        }
        break;
    }
    default:
        m_Manager->NetworkError("Unknown message from master server (%s) %d", sender.c_str(), int(packet.data[0]));
        break;
    }
}

void MasterServerInterface::ReadHostList(const NetKit::Packet& packet)
{
    m_Manager->NetworkInfo("Incoming host list query response from master server.");
    std::vector<NetKit::DatabaseRow> rows;
    m_HostList.clear();
    if (NetKit::ReadDatabaseTable(packet.data.data() + 1, packet.data.size() - 1, rows))
    {
        for (const NetKit::DatabaseRow& row : rows)
        {
            auto cell = [&row](size_t index) -> const NetKit::DatabaseCell& {
                static const NetKit::DatabaseCell s_Empty;
                return index < row.size() ? row[index] : s_Empty;
            };
            if (cell(5).type != NetKit::kCellText || cell(9).bytes.empty() || cell(10).number == 0 ||
                cell(12).type != NetKit::kCellText)
            {
                MasterServerError("Received malformed data in the host list from the master server\n");
                continue;
            }
            HostListEntry entry;
            entry.natEnabled = CellInt(cell(4).number);
            entry.typeName = m_GameType;
            entry.hostName = cell(5).AsText();
            entry.playerCount = CellInt(cell(6).number);
            entry.playerMaximum = CellInt(cell(7).number);
            entry.hasPassword = cell(8).number != 0;
            const std::vector<uint8_t>& addresses = cell(9).bytes;
            if (addresses.size() % 16 != 0)
            {
                char text[96];
                std::snprintf(text, sizeof text, "Malformed data inside IP information packet. Size was %f",
                              double(addresses.size()));
                MasterServerError(text);
            }
            else
            {
                for (size_t at = 0; at < addresses.size() && addresses[at] != 0; at += 16)
                {
                    const char* slot = reinterpret_cast<const char*>(addresses.data() + at);
                    entry.addresses.emplace_back(slot, strnlen(slot, 16));
                }
            }
            entry.portNumber = CellInt(cell(10).number);
            entry.remark = cell(11).IsSet() ? cell(11).AsText() : std::string();
            entry.extraText = cell(12).AsText();
            m_HostList.push_back(std::move(entry));
        }
    }
    Notify("OnMasterServerEvent", kHostListReceived);
}

void MasterServerInterface::Redirect(const NetKit::Packet& packet)
{
    NetKit::BitStream stream(packet.data.data(), packet.data.size());
    uint8_t id = 0;
    NetKit::SystemAddress master, facilitator;
    if (!stream.ReadUInt8(id) || !ReadInvertedAddress(stream, master) || !ReadInvertedAddress(stream, facilitator))
    {
        MasterServerError("Malformed redirect from master server " + packet.sender.ToString());
        return;
    }
    m_Manager->ChangeFacilitator(facilitator);
    m_Manager->SetOldMasterServerAddress(m_MasterServerAddress);
    NetKit::SystemAddress old = m_MasterServerAddress;
    m_MasterServerAddress = master;
    m_RegistrationPending = false;
    m_Registered = false;
    if (m_Manager->IsServer())
    {
        m_Manager->GetPeer().CloseConnection(old, true);
        m_Manager->NetworkInfo("Redirecting master server host updates to %s", master.ToString().c_str());
        m_Manager->NetworkInfo("Changing facilitator location to %s", facilitator.ToString().c_str());
        m_HostRow.clear();
        SendHostUpdate();
    }
    else
    {
        m_Manager->NetworkInfo("Redirecting master server host list queries to %s", master.ToString().c_str());
        m_Manager->NetworkInfo("Changing facilitator location to %s", facilitator.ToString().c_str());
        m_QueryPeer.Shutdown(200);
        QueryHostList(m_GameType);
    }
}

void MasterServerInterface::ShutdownOnQuit()
{
    m_QueryPeer.Shutdown(100);
    m_HostList.clear();
    m_MasterServerAddress = NetKit::SystemAddress{0, kDefaultPort};
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RegistrationPending = m_QueryPending = m_Registered = false;
    m_HostIdentifier = -1;
    m_HostUpdateInterval = 10;
    m_NoLocalPlayer = false;
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    Object* manager = GetManagerFromContext(ManagerContext::kMasterServerInterface);
    return manager != nullptr && manager->IsDerivedFrom<MasterServerInterface>() ? static_cast<MasterServerInterface*>(manager)
                                                                                  : nullptr;
}

VELKO_IMPLEMENT_CLASS(MasterServerInterface)
