/*
 * Helpers around IPv4 addresses: listing the device's own, classifying them, resolving a host
 * name, and timing one ICMP echo. They keep no state between calls. PingThread blocks its thread
 * until an answer or the time-out comes, and hands its result over through the locked PingTime
 * that it shares with the asker.
 */
#include "Runtime/Media/Network/NetworkUtility.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Core/Logging/LogAssert.h"

std::vector<std::string> GetIPs()
{
    std::vector<std::string> list;
    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0)
    {
        std::fprintf(stderr, "Error getting interface addresses: %s\n", std::strerror(errno));
        return list;
    }
    // The size test ends the walk at ten addresses. An entry can come without an address, so the
    // null test must precede the read of its family.
    for (ifaddrs* entry = addresses; entry != nullptr && list.size() < 10; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text) == nullptr)
        {
            PrintConsole("%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        if (std::strcmp(text, "127.0.0.1") != 0)
            list.push_back(text);
    }
    freeifaddrs(addresses);
    return list;
}

bool CheckForPublicAddress(const std::vector<std::string>& addresses)
{
    // Each address overwrites the verdict of the one before, so an empty list gives false and text
    // that doesn't parse counts as not public.
    bool isPublic = false;
    for (const std::string& text : addresses)
    {
        in_addr address{};
        if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        {
            isPublic = false;
            continue;
        }
        uint32_t ip = ntohl(address.s_addr);
        auto inside = [ip](uint32_t first, uint32_t last) { return ip >= first && ip <= last; };
        isPublic = !inside(0x0A000001u, 0x0AFFFFFEu) && !inside(0xA9FE0001u, 0xA9FEFFFEu) &&
                   !inside(0xAC100001u, 0xAC1FFFFEu) && !inside(0xC0A80001u, 0xC0A8FFFEu) && ip != 0x7F000001u;
    }
    return isPublic;
}

bool ResolveAddress(NetKit::SystemAddress& address, const std::string& defaultHost, const char* errorMessage)
{
    if (address.binaryAddress != 0)
        return true;
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast of the result to sockaddr_in valid. The first
    // result is taken.
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(defaultHost.c_str(), nullptr, &hints, &result) != 0 || result == nullptr)
    {
        ReportMessage(errorMessage, 0, "", 0, kErrorMode, 0);
        return false;
    }
    address.binaryAddress = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(result);
    return true;
}

uint16_t ComputeICMPChecksum(const uint8_t* bytes, size_t length)
{
    // Example for the ping packet on a little-endian machine: 0x0008 plus 28 words of 0x5858 is
    // 0x9A9A8, the carry folds in to 0xA9B1, and the complement is 0x564E.
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2)
    {
        uint16_t word;
        std::memcpy(&word, bytes + i, 2);
        sum += word;
    }
    if (i < length)
        sum += bytes[i];
    while (sum >> 16)
        sum = (sum & 0xFFFFu) + (sum >> 16);
    return uint16_t(~sum);
}

void PingThread(PingTime* request)
{
    // The worker owns one reference, so each way out releases it exactly once and doesn't touch
    // the request afterwards.
    request->SetResult(-1, false);
    std::string ip = request->GetIP();
    in_addr target{};
    if (ip.empty() || inet_pton(AF_INET, ip.c_str(), &target) != 1)
    {
        ReportMessage("No IP present in PingTime structure.", 0, "", 0, kErrorMode, 0);
        request->Release();
        return;
    }
    int handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (handle < 0)
    {
        std::perror("Ping: Error creating socket");
        request->Release();
        return;
    }
    timeval timeout{1, 0};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = target;
    if (setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0)
    {
        std::perror("Ping: Error setting socket options");
        close(handle);
        request->Release();
        return;
    }
    // Connecting a datagram socket only fixes the peer, so send and recv below need no address.
    if (connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        std::perror("Ping: Error during connect");
        close(handle);
        request->Release();
        return;
    }
    uint8_t packet[64];
    std::memset(packet, 'X', sizeof packet);
    // The eight header bytes are zeroed before the type, 8 for an echo request, is set. The
    // checksum field must still be zero while the sum is computed, and is filled in after it.
    std::memset(packet, 0, 8);
    packet[0] = 8;
    uint16_t checksum = ComputeICMPChecksum(packet, sizeof packet);
    std::memcpy(packet + 2, &checksum, 2);
    uint64_t start = NetKit::Peer::GetTime();
    if (send(handle, packet, sizeof packet, 0) != ssize_t(sizeof packet))
    {
        std::perror("Ping: Error sending ICMP packet");
        close(handle);
        request->Release();
        return;
    }
    uint8_t reply[64];
    ssize_t got = recv(handle, reply, sizeof reply, 0);
    int result = -1;
    // A time-out also arrives here, as a negative count, and leaves the result at -1.
    if (got < 0)
        std::perror("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else if (got == 0)
        // An empty answer still ends the measurement, with no time.
        PrintConsole("Ping: Nothing to receive");
    else
        result = int(NetKit::Peer::GetTime() - start);
    if (close(handle) != 0)
        std::perror("Ping: Error closing socket");
    request->SetResult(result, true);
    request->Release();
}
