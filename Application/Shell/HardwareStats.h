#pragma once

#include <cstdint>
#include <string>

struct GfxDeviceCaps;
class WWW;

// The hardware-statistics report: sent once per installation at graphics
// start, an HTTP POST of a form-encoded body to "/HWStats.cgi" of the
// statistics host. The host and the 28-character authenticity prefix are
// this installation's settings, not the program's: the environment's
// VELKO_HWSTATS_HOST (an http or https address without a path) and
// VELKO_HWSTATS_KEY. Without both nothing is sent. Main thread only.

// The values the report carries, in its field order.
struct HardwareStatsValues
{
    std::string os;
    std::string cpu;
    std::string gfxName;
    std::string gfxVendor;
    // The device's version text without its driver part.
    std::string gfxVersion;
    std::string gfxDriver;
    int cpuCount = 0;
    int ram = 0;
    int vram = 0;
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;
    int platform = 8;
    uint32_t flags = 0;
    std::string appId;
    std::string uuid;
    std::string model;
    std::string engineVersion;
    std::string build;
};

// A form value: a blank becomes "+", a byte below 32 or above 126 and each
// of @&;:<>=?"'/\!#%+ becomes "%" and two lower-case hexadecimal digits.
std::string URLEscapeFormValue(const std::string& text);
// The version text with the driver text and the character before it
// removed, when the driver text stands at position 2 or later.
std::string TrimDriverFromVersion(const std::string& version, const std::string& driver);
// Bits 6, 11, 30 and 31 always; nine capabilities in bits 8-10 and 12-17;
// bit 24 depth and bit 25 shadow-map render textures.
uint32_t HardwareStatsFlags(const GfxDeviceCaps& caps);
// What this machine, its graphics device and the settings report.
HardwareStatsValues GatherHardwareStats();
// 32 lower-case hexadecimal digits of the MD5 of the key, the identifier,
// os, cpu, renderer, vendor and trimmed version, unescaped and unseparated.
std::string HardwareStatsHash(const std::string& key, const HardwareStatsValues& values);
std::string FormatHardwareStatsBody(const HardwareStatsValues& values, const std::string& hash);

// Sends the report once: only in an interactive player whose settings allow
// analytics and whose preference "StatsDone" is not "yes", and only with a
// host and key; "StatsDone" becomes "yes" before anything is sent, so a
// failed report is never retried. The holder keeps the request.
void SendHWStats(WWW*& holder);
// Releases the holder's request, if any, and clears the holder.
void ReleaseHWStatsRequest(WWW*& holder);
// Fills the player's two hardware-statistics hooks over one holder.
void InstallHardwareStats();
