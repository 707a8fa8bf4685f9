#pragma once

#include <cstdint>

#include "Platform/NetKit/NetKitPeer.h"

class NetworkManager;

enum ConnectionTesterStatus
{
    kConnectionTesterError = -2,
    kConnectionTesterUndetermined = -1,
    kPrivateIPNoNATPunchthrough = 0,
    kPrivateIPHasNATPunchThrough = 1,
    kPublicIPIsConnectable = 2,
    kPublicIPPortBlocked = 3,
    kPublicIPNoServerStarted = 4,
    kLimitedNATPunchthroughPortRestricted = 5,
    kLimitedNATPunchthroughSymmetric = 6,
    kNATpunchthroughFullCone = 7,
    kNATpunchthroughAddressRestrictedCone = 8,
};

// The tester's messages: a NAT-type request and its answer (the kit's NAT
// type detection), a connect-back request with the port, and "port blocked".
enum ConnectionTesterMessageID : uint8_t
{
    kMessageNatTypeDetectionRequest = 107,
    kMessageNatTypeDetectionResult = 108,
    kMessageConnectBackRequest = 253,
    kMessageConnectBackFailed = 254,
};

// Asks an outside connection-tester service whether this device can host:
// either the type of NAT in front of it, or whether the service can connect
// back to this server's port. Runs over several frames on a peer of its own.
class ConnectionTester
{
public:
    ConnectionTester(NetworkManager& manager, NetKit::SystemAddress& address);
    ~ConnectionTester() { m_Peer.Shutdown(0); }

    int RunTest(bool forceNAT);
    int Update();
    // The service reached the manager's own port.
    void ConnectedBack();
    int GetStatus() const { return m_Status; }
    NetKit::SystemAddress GetAddress() const { return m_Address; }
    // Wall-clock seconds; tests may move it.
    void SetClock(double (*clock)()) { m_Clock = clock; }
    // The device's addresses decide between the two tests; tests may replace them.
    void SetAddressesArePublic(bool (*isPublic)()) { m_IsPublic = isPublic; }

private:
    void StartTest();
    void Finish(int status);

    NetworkManager& m_Manager;
    NetKit::Peer m_Peer;
    NetKit::SystemAddress m_Address;
    int m_Status = kConnectionTesterUndetermined;
    int m_TestMode = 0;
    double m_TestStart = 0.0;
    double (*m_Clock)();
    bool (*m_IsPublic)();
};
