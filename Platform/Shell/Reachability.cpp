/*
 * Finds out how the internet is reached by scanning the kernel's IPv4 and IPv6 route tables for
 * usable default routes. GetInternetReachability reads both texts; ReachabilityFromRouteTables
 * splits them into fields and passes the default routes to a DefaultRoutes, whose two flags are
 * weighed once both tables are done. Nothing is kept between calls.
 */
#include "Platform/Shell/Reachability.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "Platform/Shell/AtomicFile.h"

namespace
{
const unsigned long kRouteUp = 0x0001;
const unsigned long kRouteReject = 0x0200;

struct DefaultRoutes
{
    bool local = false;
    bool carrier = false;

    // Flags are hexadecimal text: 0003 has the up bit and counts, 0201 has the reject bit as well
    // and does not. Text that is not wholly a number is skipped, and so is "lo", which leads back
    // to this machine.
    void Add(const std::string& interfaceName, const std::string& flagsText)
    {
        char* end = nullptr;
        const unsigned long flags = std::strtoul(flagsText.c_str(), &end, 16);
        if (end == flagsText.c_str() || *end != '\0')
            return;
        if ((flags & kRouteUp) == 0 || (flags & kRouteReject) != 0 || interfaceName == "lo")
            return;
        if (interfaceName.compare(0, 4, "wwan") == 0)
            carrier = true;
        else
            local = true;
    }
};

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream stream(line);
    std::string field;
    while (stream >> field)
        fields.push_back(field);
    return fields;
}

bool IsAllZeros(const std::string& text)
{
    return !text.empty() && text.find_first_not_of('0') == std::string::npos;
}
} // namespace

int ReachabilityFromRouteTables(const std::string& ipv4Routes, const std::string& ipv6Routes)
{
    DefaultRoutes routes;

    // Iface Destination Gateway Flags RefCnt Use Metric Mask ..., after a
    // header line.
    std::istringstream ipv4(ipv4Routes);
    std::string line;
    bool header = true;
    while (std::getline(ipv4, line))
    {
        if (header)
        {
            header = false;
            continue;
        }
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() >= 8 && IsAllZeros(fields[1]) && IsAllZeros(fields[7]))
            routes.Add(fields[0], fields[3]);
    }

    // Destination, prefix length, source, source prefix length, next hop,
    // metric, reference count, use, flags, interface; no header.
    std::istringstream ipv6(ipv6Routes);
    while (std::getline(ipv6, line))
    {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() >= 10 && fields[0].size() == 32 && IsAllZeros(fields[0]) && IsAllZeros(fields[1]))
            routes.Add(fields[9], fields[8]);
    }

    if (routes.local)
        return kReachableViaLocalAreaNetwork;
    if (routes.carrier)
        return kReachableViaCarrierDataNetwork;
    return kNotReachable;
}

int GetInternetReachability()
{
    std::string ipv4;
    std::string ipv6;
    // The results are not checked: a table whose text stays empty adds no route.
    ReadWholeFile("/proc/net/route", ipv4, nullptr);
    ReadWholeFile("/proc/net/ipv6_route", ipv6, nullptr);
    return ReachabilityFromRouteTables(ipv4, ipv6);
}
