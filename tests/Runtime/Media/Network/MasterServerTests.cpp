// Game servers register with a small master server this test starts on
// loopback, and a client lists them; the host-list reader and the local
// address utilities on crafted input.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/NetKit/NetKitBitStream.h"
#include "Platform/NetKit/NetKitDatabase.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Media/Network/MasterServerInterface.h"
#include "Runtime/Media/Network/NetworkManager.h"
#include "Runtime/Media/Network/NetworkUtility.h"
#include "tests/Support/NetworkTestObjects.h"

namespace
{
const char* const kGameType = "velko-deer-test";

// The machine may have no address but loopback; the hosts report these.
std::vector<std::string> TestAddresses()
{
    return {"10.1.2.3", "192.168.7.9"};
}

struct Game
{
    TestNetworkManager managerObject;
    NetworkManager& manager = *managerObject;
    TestMasterServer masterObject{manager};
    MasterServerInterface& master = *masterObject;
    std::vector<std::string> events;

    explicit Game(uint16_t masterPort)
    {
        master.SetAddress(NetKit::SystemAddress{htonl(0x7F000001u), masterPort});
        master.SetAddressSource(&TestAddresses);
        manager.SetNotificationListener([this](const std::string& message, int argument, bool) {
            events.push_back(message + " " + std::to_string(argument));
        });
    }

    bool Has(const std::string& event) const
    {
        for (const std::string& seen : events)
            if (seen == event)
                return true;
        return false;
    }
};

class MasterServerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(database.Startup(0)); }

    template <class Condition> bool PumpUntil(std::vector<Game*> games, Condition condition)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (std::chrono::steady_clock::now() < deadline)
        {
            database.Update();
            for (Game* game : games)
            {
                game->manager.NetworkUpdate();
                game->master.Update();
            }
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    NetKit::DatabaseServer database;
};

TEST_F(MasterServerTest, TwoHostsRegisterAndAClientListsThem)
{
    Game first(database.GetPort()), second(database.GetPort()), client(database.GetPort());
    ASSERT_EQ(first.manager.InitializeServer(4, 0), 0);
    ASSERT_EQ(second.manager.InitializeServer(8, 0), 0);
    first.master.SubmitHostRegistration(kGameType, "Meadow", "spring");
    second.master.SubmitHostRegistration(kGameType, "Birch wood", "");
    ASSERT_TRUE(PumpUntil({&first, &second}, [&] {
        return first.Has("OnMasterServerEvent 3") && second.Has("OnMasterServerEvent 3");
    }));
    EXPECT_NE(first.master.GetHostIdentifier(), second.master.GetHostIdentifier());
    EXPECT_EQ(database.GetRowCount(kGameType), 2u);

    client.master.QueryHostList(kGameType);
    ASSERT_TRUE(PumpUntil({&first, &second, &client}, [&] { return client.Has("OnMasterServerEvent 4"); }));
    const std::vector<HostListEntry>& hosts = client.master.GetHostList();
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[0].hostName, "Meadow");
    EXPECT_EQ(hosts[0].remark, "spring");
    EXPECT_EQ(hosts[0].portNumber, first.manager.GetPort());
    EXPECT_EQ(hosts[0].addresses, TestAddresses());
    // The server counts itself as a player.
    EXPECT_EQ(hosts[0].playerCount, 1);
    EXPECT_EQ(hosts[0].playerMaximum, 5);
    EXPECT_EQ(hosts[1].hostName, "Birch wood");
    EXPECT_EQ(hosts[1].playerMaximum, 9);
    EXPECT_EQ(hosts[1].typeName, kGameType);
    EXPECT_FALSE(hosts[1].extraText.empty());

    // Disconnecting withdraws the row; the next list holds one host.
    second.manager.Disconnect(100, true);
    ASSERT_TRUE(PumpUntil({&first, &client}, [&] { return database.GetRowCount(kGameType) == 1; }));
    client.events.clear();
    client.master.QueryHostList(kGameType);
    ASSERT_TRUE(PumpUntil({&first, &client}, [&] { return client.Has("OnMasterServerEvent 4"); }));
    ASSERT_EQ(client.master.GetHostList().size(), 1u);
    EXPECT_EQ(client.master.GetHostList()[0].hostName, "Meadow");
}

namespace
{
std::vector<std::string> NoAddresses()
{
    return {};
}
double s_MasterClock = 0.0;
double MasterClock()
{
    return s_MasterClock;
}
int s_AddressErrors = 0;
int s_RowsSent = 0;
int CountAddressErrorsAndRows(int, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (std::strstr(text, "Could not retrieve internal IP address. Host registration failed.") != nullptr)
        ++s_AddressErrors;
    if (std::strstr(text, "Sent host update to master server with identifier") != nullptr)
        ++s_RowsSent;
    return 0;
}
} // namespace

// Without an address of its own the host cannot tell whether its row is
// current, so every periodic update sends it again, with the error each time;
// a row with addresses goes again only when it changed.
TEST_F(MasterServerTest, AHostWithoutAddressesSendsItsRowAtEveryUpdate)
{
    for (bool withAddresses : {false, true})
    {
        Game host(database.GetPort());
        host.master.SetAddressSource(withAddresses ? &TestAddresses : &NoAddresses);
        s_MasterClock = 100.0;
        host.master.SetClock(&MasterClock);
        host.manager.SetDebugLevel(1);
        ASSERT_EQ(host.manager.InitializeServer(2, 0), 0);
        s_AddressErrors = 0;
        s_RowsSent = 0;
        SetConsoleHook(&CountAddressErrorsAndRows);
        host.master.SubmitHostRegistration(kGameType, withAddresses ? "Glade" : "Hollow", "");
        const bool registered = PumpUntil({&host}, [&] { return host.master.GetHostIdentifier() != -1; });
        const int atRegistration = s_AddressErrors;
        for (int i = 0; i < 2; ++i)
        {
            s_MasterClock += 11.0;
            host.master.Update();
        }
        SetConsoleHook(nullptr);
        ASSERT_TRUE(registered);
        EXPECT_EQ(s_RowsSent, withAddresses ? 0 : 2);
        EXPECT_EQ(atRegistration, withAddresses ? 0 : 1);
        EXPECT_EQ(s_AddressErrors, withAddresses ? 0 : 3);
        host.master.WithdrawHostRegistration();
    }
}

TEST_F(MasterServerTest, RegistrationNeedsATypeANameAndARunningServer)
{
    Game game(database.GetPort());
    game.master.SubmitHostRegistration("", "name", "");
    game.master.SubmitHostRegistration(kGameType, "", "");
    game.master.SubmitHostRegistration(kGameType, "name", "");
    EXPECT_EQ(game.events, (std::vector<std::string>{"OnMasterServerEvent 0", "OnMasterServerEvent 1",
                                                     "OnMasterServerEvent 2"}));
    EXPECT_FALSE(game.master.IsRegistered());
}

TEST_F(MasterServerTest, OnlyARowsOwnerMayChangeOrRemoveIt)
{
    Game game(database.GetPort());
    ASSERT_EQ(game.manager.InitializeServer(2, 0), 0);
    game.master.SubmitHostRegistration(kGameType, "Meadow", "");
    ASSERT_TRUE(PumpUntil({&game}, [&] { return game.Has("OnMasterServerEvent 3"); }));
    uint32_t row = uint32_t(game.master.GetHostIdentifier());

    NetKit::Peer intruder;
    ASSERT_TRUE(intruder.Startup(1, 0, "127.0.0.1"));
    ASSERT_TRUE(intruder.Connect("127.0.0.1", database.GetPort()));
    bool connected = false;
    ASSERT_TRUE(PumpUntil({&game}, [&] {
        NetKit::Packet packet;
        while (intruder.Receive(packet))
            connected |= packet.data[0] == NetKit::kMessageConnectionAccepted;
        return connected;
    }));
    NetKit::SystemAddress server{htonl(0x7F000001u), database.GetPort()};
    std::vector<uint8_t> remove = NetKit::WriteDatabaseRemoveRow(kGameType, row);
    const uint8_t protocol[3] = {2, 0, 0};
    std::vector<uint8_t> update = NetKit::WriteDatabaseUpdateRow(protocol, kGameType, 1, true, row,
                                                                 {NetKit::DatabaseCell::Text("hijacked")});
    ASSERT_TRUE(intruder.Send(remove.data(), remove.size(), server));
    ASSERT_TRUE(intruder.Send(update.data(), update.size(), server));
    intruder.Flush();
    ASSERT_TRUE(PumpUntil({&game}, [&] { return database.GetRefusedCount() == 2; }));
    EXPECT_EQ(database.GetRowCount(kGameType), 1u);
}

TEST_F(MasterServerTest, ARedirectMovesTheHostToTheNewMasterServer)
{
    NetKit::DatabaseServer second;
    ASSERT_TRUE(second.Startup(0));
    Game game(database.GetPort());
    ASSERT_EQ(game.manager.InitializeServer(2, 0), 0);
    game.master.SubmitHostRegistration(kGameType, "Meadow", "");
    ASSERT_TRUE(PumpUntil({&game}, [&] { return game.Has("OnMasterServerEvent 3"); }));

    // 201: the new master server, then the new facilitator, each as an inverted address and a port.
    NetKit::SystemAddress old = game.master.GetAddress();
    NetKit::Packet redirect;
    redirect.sender = old;
    redirect.data = {201, 0x80, 0xFF, 0xFF, 0xFE, uint8_t(second.GetPort() >> 8), uint8_t(second.GetPort()),
                     0x80, 0xFF, 0xFF, 0xFE, 0xC3, 0x55};
    game.events.clear();
    game.master.ProcessPacket(redirect);
    EXPECT_EQ(game.master.GetAddress(), (NetKit::SystemAddress{htonl(0x7F000001u), second.GetPort()}));
    EXPECT_EQ(game.manager.GetFacilitatorAddress(), (NetKit::SystemAddress{htonl(0x7F000001u), 0xC355}));
    ASSERT_TRUE(PumpUntil({&game}, [&] {
        second.Update();
        return second.GetRowCount(kGameType) == 1 && game.Has("OnMasterServerEvent 3");
    }));
    // The old master server's goodbye is no player's business.
    EXPECT_EQ(game.manager.GetConnectionCount(), 0);
    EXPECT_FALSE(game.Has("OnPlayerDisconnected -1"));
}

// A host-list reply built by hand: the four cells of the server, the eight of
// the host, and the trailing text.
NetKit::DatabaseRow HostRow(const std::vector<uint8_t>& addresses, double port)
{
    using NetKit::DatabaseCell;
    return {DatabaseCell::Numeric(1), DatabaseCell::Text("a"), DatabaseCell::Numeric(0), DatabaseCell::Numeric(0),
            DatabaseCell::Numeric(0), DatabaseCell::Text("Host"), DatabaseCell::Numeric(2), DatabaseCell::Numeric(4),
            DatabaseCell::Numeric(1), DatabaseCell::Binary(addresses), DatabaseCell::Numeric(port),
            DatabaseCell::Text("remark"), DatabaseCell::Text("1.2.3.4:5")};
}

std::vector<uint8_t> Slots(const std::vector<std::string>& texts, size_t slots)
{
    std::vector<uint8_t> bytes(slots * 16, 0);
    for (size_t i = 0; i < texts.size(); ++i)
        std::memcpy(bytes.data() + i * 16, texts[i].data(), texts[i].size());
    return bytes;
}

TEST_F(MasterServerTest, HostListReaderKeepsWellFormedRowsOnly)
{
    Game game(database.GetPort());
    struct Case
    {
        const char* what;
        std::vector<NetKit::DatabaseRow> rows;
        size_t hosts;
        size_t addresses;
    };
    const Case cases[] = {
        {"a good row", {HostRow(Slots({"10.0.0.2", "192.168.1.4"}, 2), 7000)}, 1, 2},
        {"port 0 skipped", {HostRow(Slots({"10.0.0.2"}, 1), 0)}, 0, 0},
        {"20-byte address cell: row kept, no addresses", {HostRow(std::vector<uint8_t>(20, '1'), 7000)}, 1, 0},
        {"second slot empty: one address", {HostRow(Slots({"10.0.0.2"}, 3), 7000)}, 1, 1},
        {"short row skipped", {NetKit::DatabaseRow(3)}, 0, 0},
    };
    for (const Case& c : cases)
    {
        game.events.clear();
        NetKit::Packet packet;
        packet.sender = game.master.GetAddress();
        packet.data = NetKit::WriteDatabaseTable(c.rows);
        game.master.ProcessPacket(packet);
        ASSERT_EQ(game.master.GetHostList().size(), c.hosts) << c.what;
        if (c.hosts != 0)
        {
            EXPECT_EQ(game.master.GetHostList()[0].addresses.size(), c.addresses) << c.what;
            EXPECT_TRUE(game.master.GetHostList()[0].hasPassword) << c.what;
        }
        EXPECT_TRUE(game.Has("OnMasterServerEvent 4")) << c.what;
    }
    // A reply that cannot be read still empties the list and says so.
    NetKit::Packet broken;
    broken.sender = game.master.GetAddress();
    broken.data = {NetKit::kMessageDatabaseQueryReply, 0xFF, 0xFF, 0xFF, 0xFF};
    game.events.clear();
    game.master.ProcessPacket(broken);
    EXPECT_TRUE(game.master.GetHostList().empty());
    EXPECT_TRUE(game.Has("OnMasterServerEvent 4"));
    // A log message longer than its packet is not read past the end.
    broken.data = {202, 0x7F, 0xFF, 0xFF, 0xFF, 'h', 'i'};
    game.master.ProcessPacket(broken);
    // The kit's refusals reach scripts as failed connections to the master server.
    for (uint8_t id : {NetKit::kMessageAlreadyConnected, NetKit::kMessageBanned})
    {
        game.events.clear();
        broken.data = {id};
        game.master.ProcessPacket(broken);
        EXPECT_TRUE(game.Has("OnFailedToConnectToMasterServer " + std::to_string(id))) << int(id);
    }
}

TEST(DatabaseFraming, TablesRoundTripAndHostileCountsAreRefused)
{
    std::vector<NetKit::DatabaseRow> rows = {HostRow(Slots({"10.0.0.2"}, 1), 7000), {}};
    std::vector<uint8_t> bytes = NetKit::WriteDatabaseTable(rows);
    std::vector<NetKit::DatabaseRow> read;
    ASSERT_TRUE(NetKit::ReadDatabaseTable(bytes.data() + 1, bytes.size() - 1, read));
    EXPECT_EQ(read, rows);
    const std::vector<std::vector<uint8_t>> hostile = {
        {0, 0, 0x10, 0},               // more rows than bytes
        {0, 0, 0, 1, 200},             // more cells than allowed
        {0, 0, 0, 1, 1, 1, 0, 0, 0x20, 0}, // a cell past the bound
        {0, 0, 0, 1, 1, 7},            // an unknown cell type
    };
    for (const std::vector<uint8_t>& input : hostile)
        EXPECT_FALSE(NetKit::ReadDatabaseTable(input.data(), input.size(), read));
}

TEST(NetworkUtility, AddressesChecksumAndPing)
{
    EXPECT_FALSE(CheckForPublicAddress({}));
    EXPECT_TRUE(CheckForPublicAddress({"8.8.4.4"}));
    EXPECT_FALSE(CheckForPublicAddress({"8.8.4.4", "192.168.0.3"}));
    EXPECT_TRUE(CheckForPublicAddress({"10.0.0.0", "172.32.0.1"}));
    EXPECT_FALSE(CheckForPublicAddress({"169.254.3.3"}));
    for (const std::string& address : GetIPs())
        EXPECT_NE(address, "127.0.0.1");
    EXPECT_LE(GetIPs().size(), 10u);

    // A packet carrying its own checksum sums to zero; an odd trailing byte counts too.
    uint8_t packet[65];
    for (size_t i = 0; i < sizeof packet; ++i)
        packet[i] = uint8_t(i * 37 + 11);
    packet[2] = packet[3] = 0;
    uint16_t sum = ComputeICMPChecksum(packet, 64);
    std::memcpy(packet + 2, &sum, 2);
    EXPECT_EQ(ComputeICMPChecksum(packet, 64), 0);
    EXPECT_NE(ComputeICMPChecksum(packet, 65), 0);

    NetKit::SystemAddress address{0, 80};
    EXPECT_TRUE(ResolveAddress(address, "127.0.0.1", "no"));
    EXPECT_EQ(address.ToString(), "127.0.0.1:80");

    PingTime* ping = new PingTime("127.0.0.1");
    ping->Retain();
    std::thread worker(PingThread, ping);
    worker.join();
    if (ping->IsDone())
    {
        EXPECT_GE(ping->GetTime(), 0);
    }
    ping->Release();
}
} // namespace
