#pragma once

#include <string>

// How the internet can be reached, with the values scripts see.
enum NetworkReachability
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2,
};

// Asked anew on every call: whether the kernel has a usable default route
// (IPv4 or IPv6). A route over a mobile broadband interface ("wwan...") counts
// as the carrier's network; any other route wins over it.
int GetInternetReachability();

// The same rule over the texts of /proc/net/route and /proc/net/ipv6_route.
int ReachabilityFromRouteTables(const std::string& ipv4Routes, const std::string& ipv6Routes);
