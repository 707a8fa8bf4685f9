#include "Application/Shell/HardwareStats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/MD5.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Media/WebRequest/WWWDownload.h"
#include "Core/Jobs/ProcessorCount.h"
#include "Core/Utilities/CommandLine.h"
#include "Core/Utilities/PreferenceBool.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Device/Settings/PlatformQueries.h"
#include "Runtime/Device/Hooks/PlayerPlugIns.h"
#include "Runtime/Device/Settings/PlayerSettings.h"

namespace
{
const char kStatsDoneKey[] = "StatsDone";
const char kStatsPath[] = "/HWStats.cgi";
WWW* s_Request = nullptr;

bool IsReservedFormByte(unsigned char c)
{
    return c < 32 || c > 126 || std::strchr("@&;:<>=?\"'/\\!#%+", c) != nullptr;
}

std::string HexDigest(const std::string& text)
{
    uint8_t digest[16];
    ComputeMD5(text.data(), text.size(), digest);
    std::string hex;
    char pair[3];
    for (uint8_t byte : digest)
    {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

// The statistics host: an http or https address; anything else sends nothing.
std::string StatsUrl()
{
    const char* host = std::getenv("VELKO_HWSTATS_HOST");
    if (host == nullptr)
        return std::string();
    std::string url = host;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return std::string();
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url + kStatsPath;
}
} // namespace

std::string URLEscapeFormValue(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    char code[4];
    for (const char ch : text)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ')
            escaped += '+';
        else if (IsReservedFormByte(c))
        {
            std::snprintf(code, sizeof code, "%%%02x", c);
            escaped += code;
        }
        else
            escaped += ch;
    }
    return escaped;
}

std::string TrimDriverFromVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    const size_t position = version.find(driver);
    if (position == std::string::npos || position < 2)
        return version;
    std::string trimmed = version;
    trimmed.erase(position - 1, driver.size() + 1);
    return trimmed;
}

uint32_t HardwareStatsFlags(const GfxDeviceCaps& caps)
{
    uint32_t flags = (1u << 6) | (1u << 11) | (1u << 30) | (1u << 31);
    // Nine capabilities, one bit each; the order stays as it is.
    const bool capabilities[9] = {caps.hasRenderToTexture, caps.hasRenderToCubemap, caps.hasNativeDepthTexture,
                                  caps.hasMultiSample,     caps.hasInstancing,      caps.hasComputeShaders,
                                  caps.has3DTextures,      caps.hasSRGBReadWrite,   caps.hasNativeShadowMap};
    const int bits[9] = {8, 9, 10, 12, 13, 14, 15, 16, 17};
    for (int i = 0; i < 9; ++i)
        if (capabilities[i])
            flags |= 1u << bits[i];
    if (caps.supportsRenderTextureFormat[kRTFormatDepth])
        flags |= 1u << 24;
    if (caps.supportsRenderTextureFormat[kRTFormatShadowmap])
        flags |= 1u << 25;
    return flags;
}

HardwareStatsValues GatherHardwareStats()
{
    HardwareStatsValues values;
    values.os = GetOSDescription();
    values.cpu = GetCPUArchitectureName();
    values.gfxName = gGraphicsCaps.rendererString;
    values.gfxVendor = gGraphicsCaps.vendorString;
    values.gfxDriver = gGraphicsCaps.driverVersionString;
    values.gfxVersion = TrimDriverFromVersion(gGraphicsCaps.versionString, values.gfxDriver);
    values.cpuCount = GetProcessorCount();
    values.ram = GetSystemMemoryMB();
    values.vram = int(gGraphicsCaps.videoMemoryMB);
    const ScreenManagerIPhone& screen = GetScreenManager();
    values.screenWidth = unsigned(screen.GetWidth());
    values.screenHeight = unsigned(screen.GetHeight());
    values.platform = GetRuntimePlatform();
    values.flags = HardwareStatsFlags(gGraphicsCaps);
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
        values.appId = settings->GetBundleIdentifier();
    values.uuid = GetDeviceUniqueIdentifier();
    values.model = PlatformDeviceModel();
    const BuildSettings* build = GetBuildSettingsPtr();
    values.build = build != nullptr ? build->GetVersion() : "0.0.0";
    // The engine's version is the one every request's header carries.
    values.engineVersion = build != nullptr && !build->GetVersion().empty() ? build->GetVersion() : kWWWFallbackVersion;
    return values;
}

std::string HardwareStatsHash(const std::string& key, const HardwareStatsValues& values)
{
    return HexDigest(key + values.uuid + values.os + values.cpu + values.gfxName + values.gfxVendor + values.gfxVersion);
}

std::string FormatHardwareStatsBody(const HardwareStatsValues& v, const std::string& hash)
{
    char screen[32];
    std::snprintf(screen, sizeof screen, "%u x %u", v.screenWidth, v.screenHeight);
    std::string body;
    body += "os=" + URLEscapeFormValue(v.os);
    body += "&cpu=" + URLEscapeFormValue(v.cpu);
    body += "&gfxname=" + URLEscapeFormValue(v.gfxName);
    body += "&gfxvendor=" + URLEscapeFormValue(v.gfxVendor);
    body += "&gfxversion=" + URLEscapeFormValue(v.gfxVersion);
    body += "&gfxdriver=" + URLEscapeFormValue(v.gfxDriver);
    body += "&cpucount=" + std::to_string(v.cpuCount);
    body += "&ram=" + std::to_string(v.ram);
    body += "&vram=" + std::to_string(v.vram);
    body += "&screen=" + URLEscapeFormValue(screen);
    body += "&platform=" + std::to_string(v.platform);
    body += "&flags=" + std::to_string(v.flags);
    body += "&hash=" + hash;
    body += "&appId=" + URLEscapeFormValue(v.appId);
    body += "&uuid=" + v.uuid;
    body += "&model=" + v.model;
    body += "&velko=" + v.engineVersion;
    body += "&build=" + v.build;
    return body;
}

void SendHWStats(WWW*& holder)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (!IsInteractiveSession() || settings == nullptr || !settings->GetSubmitAnalytics() || GetPreferenceBool(kStatsDoneKey, false))
        return;
    const std::string url = StatsUrl();
    const char* key = std::getenv("VELKO_HWSTATS_KEY");
    if (url.empty() || key == nullptr || *key == '\0')
        return;
    SetPreferenceBool(kStatsDoneKey, true);
    const HardwareStatsValues values = GatherHardwareStats();
    const std::string body = FormatHardwareStatsBody(values, HardwareStatsHash(key, values));
    WWWHeaderMap headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    ReleaseHWStatsRequest(holder);
    holder = CreateWWW(url, reinterpret_cast<const uint8_t*>(body.data()), int32_t(body.size()), headers);
}

void ReleaseHWStatsRequest(WWW*& holder)
{
    if (holder == nullptr)
        return;
    holder->Release();
    holder = nullptr;
}

void InstallHardwareStats()
{
    PlayerStartupServices& services = GetPlayerStartupServices();
    services.SendHardwareStats.Fill([] { SendHWStats(s_Request); });
    services.ReleaseHardwareStatsRequest.Fill([] { ReleaseHWStatsRequest(s_Request); });
}
