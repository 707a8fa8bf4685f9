#include "Platform/Shell/DeviceInfo.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/utsname.h>
#include <unistd.h>

#include "Platform/Shell/AtomicFile.h"
#include "Platform/Shell/UserDefaults.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/PathUtilities.h"
#include "Core/Utilities/GUID.h"

namespace
{
const char kVendorIdentifierFileName[] = "vendor-id";
const size_t kUUIDLength = 36;

std::mutex s_AnswersLock;
std::string s_DeviceModel;
std::string s_SystemName;
std::string s_SystemVersion;
std::string s_VendorIdentifier;
std::atomic<int> s_DeviceGeneration{0};
std::atomic<float> s_ScreenDPI{-1.0f};

// The number after the comma of "Name<major>,<minor>", as atoi reads it.
int MinorNumber(const std::string& model)
{
    const size_t comma = model.find(',');
    return comma == std::string::npos ? 0 : std::atoi(model.c_str() + comma + 1);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

enum UnameField
{
    kUnameMachine,
    kUnameSystem,
    kUnameRelease,
};

std::string AskUname(UnameField field)
{
    struct utsname names;
    if (::uname(&names) != 0)
        return std::string();
    switch (field)
    {
    case kUnameMachine:
        return names.machine;
    case kUnameSystem:
        return names.sysname;
    case kUnameRelease:
        return names.release;
    }
    return std::string();
}

// Keeps the first non-empty answer.
std::string Kept(std::string& kept, std::string (*ask)())
{
    std::lock_guard<std::mutex> lock(s_AnswersLock);
    if (kept.empty())
        kept = ask();
    return kept;
}

std::string NewVendorIdentifier()
{
    unsigned char bytes[16];
    GenerateGUID(bytes);
    // A version 4 (random) UUID of the RFC 4122 variant.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    char text[kUUIDLength + 1];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2],
                  bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13],
                  bytes[14], bytes[15]);
    return text;
}

std::string LookUpVendorIdentifier()
{
    const std::string folder = GetUserConfigPath();
    if (folder.empty())
        return std::string();
    return LoadOrCreateVendorIdentifier(AppendPathName(folder, kVendorIdentifierFileName));
}
} // namespace

std::string GetDeviceModel()
{
    return Kept(s_DeviceModel, [] { return AskUname(kUnameMachine); });
}

std::string GetSystemName()
{
    return Kept(s_SystemName, [] { return AskUname(kUnameSystem); });
}

std::string GetSystemVersion()
{
    return Kept(s_SystemVersion, [] { return AskUname(kUnameRelease); });
}

std::string GetOSDescription()
{
    return GetSystemName() + " " + GetSystemVersion();
}

std::string GetCPUArchitectureName()
{
    const std::string machine = GetDeviceModel();
    return machine.empty() ? "UNKNOWN" : machine;
}

const char* GetLaunchStoryboardName()
{
    return nullptr;
}

int DeviceGenerationOfModel(const std::string& model)
{
    const int minor = MinorNumber(model);
    // Tested in this order: the first match decides.
    if (model == "iPhone2,1")
        return 3;
    if (StartsWith(model, "iPhone3,"))
        return 8;
    if (StartsWith(model, "iPhone4,"))
        return 11;
    if (StartsWith(model, "iPhone5,"))
        return minor < 3 ? 13 : 17;
    if (StartsWith(model, "iPhone6,"))
        return 18;
    if (StartsWith(model, "iPhone7,2"))
        return 21;
    if (StartsWith(model, "iPhone7,1"))
        return 22;
    if (model == "iPod4,1")
        return 9;
    if (StartsWith(model, "iPod5,"))
        return 14;
    if (StartsWith(model, "iPad2,"))
        return minor < 5 ? 10 : 15;
    if (StartsWith(model, "iPad3,"))
        return minor < 4 ? 12 : 16;
    if (StartsWith(model, "iPad4,"))
        return minor < 4 ? 19 : minor < 7 ? 20 : 23;
    if (StartsWith(model, "iPad5,") && minor >= 3)
        return 24;
    if (StartsWith(model, "iPhone"))
        return 10001;
    if (StartsWith(model, "iPad"))
        return 10002;
    if (StartsWith(model, "iPod"))
        return 10003;
    return 0;
}

int GetDeviceGeneration()
{
    int generation = s_DeviceGeneration.load();
    if (generation == 0)
    {
        generation = DeviceGenerationOfModel(GetDeviceModel());
        s_DeviceGeneration.store(generation);
    }
    return generation;
}

float ScreenDPIOfGeneration(int generation)
{
    switch (generation)
    {
    case 3:
    case 15:
        return 163.0f;
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 17:
    case 18:
    case 20:
    case 21:
    case 23:
    case 10001:
    case 10003:
        return 326.0f;
    case 10:
        return 132.0f;
    case 12:
    case 16:
    case 19:
    case 24:
    case 10002:
        return 264.0f;
    case 22:
        return 401.0f;
    default:
        return -1.0f;
    }
}

float GetScreenDPI()
{
    float dpi = s_ScreenDPI.load();
    if (dpi < 0.0f)
    {
        dpi = ScreenDPIOfGeneration(GetDeviceGeneration());
        s_ScreenDPI.store(dpi);
    }
    return dpi;
}

std::string GetVendorIdentifier()
{
    return Kept(s_VendorIdentifier, LookUpVendorIdentifier);
}

std::string QueryDeviceUniqueIdentifier()
{
    return GetVendorIdentifier();
}

bool IsVendorIdentifierText(const std::string& text)
{
    if (text.size() != kUUIDLength)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23)
        {
            if (c != '-')
                return false;
        }
        else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

std::string LoadOrCreateVendorIdentifier(const std::string& path)
{
    std::string contents;
    std::string error;
    const ReadWholeFileResult result = ReadWholeFile(path, contents, &error);
    if (result == kReadWholeFileOK)
    {
        while (!contents.empty() && (contents.back() == '\n' || contents.back() == '\r' || contents.back() == ' '))
            contents.pop_back();
        if (IsVendorIdentifierText(contents))
            return contents;
        WarningString(("The vendor identifier file '" + path + "' is damaged; a new identifier replaces it.").c_str());
    }
    else if (result == kReadWholeFileFailed)
        WarningString(("The vendor identifier could not be read (" + error + "); a new identifier replaces it.").c_str());

    const std::string identifier = NewVendorIdentifier();
    const std::string line = identifier + "\n";
    if (!WriteFileAtomically(path, line.data(), line.size(), &error))
        WarningString(("The vendor identifier could not be stored (" + error + "); it holds for this run only.").c_str());
    return identifier;
}
