#include "Runtime/Media/Network/ConnectionTester.h"

#include <chrono>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "Runtime/Media/Network/NetworkUtility.h"

namespace
{
double TesterWallClock()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool DeviceAddressesArePublic()
{
    return CheckForPublicAddress(GetIPs());
}

void TesterAlways(const char* text, int mode)
{
    ReportMessage(text, 0, "", 0, mode, 0);
}
} // namespace

ConnectionTester::ConnectionTester(NetworkManager& manager, NetKit::SystemAddress& address)
    : m_Manager(manager), m_Clock(&TesterWallClock), m_IsPublic(&DeviceAddressesArePublic)
{
    ResolveAddress(address, manager.GetConnectionTesterHost(),
                   "Cannot resolve connection tester address, you must be connected to the internet before performing "
                   "this or set the address to something accessible to you.");
    m_Address = address;
}

int ConnectionTester::RunTest(bool forceNAT)
{
    if (m_Status == kConnectionTesterError)
    {
        if (m_Clock() - m_TestStart < 61.0)
            return kConnectionTesterError;
        m_TestStart = m_Clock();
        m_Status = kConnectionTesterUndetermined;
    }
    if (m_TestMode != 0)
        return kConnectionTesterUndetermined;
    if (!m_Peer.IsActive() && !m_Peer.Startup(2, 0, nullptr))
    {
        TesterAlways("Failed to initialize network connection before NAT test.", kErrorMode);
        return kConnectionTesterError;
    }
    m_TestStart = m_Clock();
    if (!m_IsPublic() || forceNAT)
    {
        if (!m_Peer.IsConnected(m_Address))
        {
            m_Manager.NetworkInfo("Connecting to connection tester at %s", m_Address.ToString().c_str());
            if (!m_Peer.Connect(m_Address.HostText().c_str(), m_Address.port))
            {
                TesterAlways("Failed to connect to connection tester during NAT test.", kErrorMode);
                return kConnectionTesterError;
            }
        }
        else
        {
            m_TestMode = 1;
            StartTest();
        }
        m_TestMode = 1;
    }
    else
    {
        m_Manager.NetworkInfo("Starting public address connection test.");
        if (!m_Manager.IsServer())
        {
            m_Status = kPublicIPNoServerStarted;
            m_TestMode = 0;
            m_Peer.Shutdown(200);
            return m_Status;
        }
        if (!m_Peer.Connect(m_Address.HostText().c_str(), m_Address.port))
        {
            TesterAlways("Failed to connect the connection tester.", kErrorMode);
            return kConnectionTesterError;
        }
        m_TestMode = 2;
    }
    m_Status = kConnectionTesterUndetermined;
    return m_Status;
}

void ConnectionTester::StartTest()
{
    NetKit::BitStream message;
    if (m_TestMode == 1)
    {
        m_Manager.NetworkInfo("Starting NAT connection test.");
        message.WriteUInt8(kMessageNatTypeDetectionRequest);
    }
    else
    {
        message.WriteUInt8(kMessageConnectBackRequest);
        message.WriteInt32(m_Manager.GetPort());
        m_Manager.NetworkInfo("Connection Tester requesting test on external IP and port %d", int(m_Manager.GetPort()));
    }
    m_Peer.Send(message.GetData(), message.GetNumberOfBytesUsed(), m_Address);
}

void ConnectionTester::Finish(int status)
{
    m_Status = status;
    m_TestMode = 0;
    m_Peer.Shutdown(200);
}

void ConnectionTester::ConnectedBack()
{
    m_Status = kPublicIPIsConnectable;
    m_TestMode = 0;
    m_Peer.Shutdown(200);
}

int ConnectionTester::Update()
{
    if (m_TestMode != 0 && m_Clock() - m_TestStart > 60.0)
    {
        TesterAlways("Timeout during connection test", kLogMode);
        m_TestMode = 0;
        return kConnectionTesterError;
    }
    if (!m_Peer.IsActive() || m_TestMode == 0)
        return m_Status;
    NetKit::Packet packet;
    while (m_TestMode != 0 && m_Peer.IsActive() && m_Peer.Receive(packet))
    {
        // Only the service may answer; anything else is no answer at all.
        if (!(packet.sender == m_Address))
            continue;
        const std::string sender = packet.sender.ToString();
        switch (packet.data[0])
        {
        case NetKit::kMessageConnectionAccepted:
            StartTest();
            break;
        case NetKit::kMessageAlreadyConnected:
            m_Manager.NetworkInfo("Already connected to connection tester, attempting to trigger new test.");
            StartTest();
            break;
        case NetKit::kMessageConnectionFailed:
            m_Manager.NetworkInfo("Failed to connect to connection tester at %s", sender.c_str());
            Finish(kConnectionTesterError);
            break;
        case NetKit::kMessageNoFreeIncomingConnections:
            m_Manager.NetworkError("The connection tester is not accepting new connections, test finished.");
            Finish(kConnectionTesterError);
            break;
        case NetKit::kMessageDisconnectionNotification:
            m_Manager.NetworkInfo("Disconnected from connection tester.");
            Finish(kConnectionTesterError);
            break;
        case NetKit::kMessageConnectionLost:
            m_Manager.NetworkError("Lost connection to connection tester.");
            Finish(kConnectionTesterError);
            break;
        case NetKit::kMessageBanned:
            m_Manager.NetworkInfo("The connection tester has banned this connection.");
            Finish(kConnectionTesterError);
            break;
        case kMessageNatTypeDetectionResult:
        {
            static const int kByType[] = {kPublicIPIsConnectable, kNATpunchthroughFullCone,
                                          kNATpunchthroughAddressRestrictedCone, kLimitedNATPunchthroughPortRestricted,
                                          kLimitedNATPunchthroughSymmetric};
            int type = packet.data.size() >= 2 ? packet.data[1] : -1;
            if (type < 0 || type > 4)
            {
                m_Manager.NetworkError("Connection Tester returned invalid NAT type.");
                Finish(kConnectionTesterError);
            }
            else
                Finish(kByType[type]);
            break;
        }
        case kMessageConnectBackFailed:
            Finish(kPublicIPPortBlocked);
            break;
        default:
            m_Manager.NetworkInfo("Received invalid message type %d from connection tester at %s", int(packet.data[0]),
                                  sender.c_str());
            break;
        }
    }
    return m_Status;
}
