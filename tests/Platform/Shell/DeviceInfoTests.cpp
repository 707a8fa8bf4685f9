/*
 * Checks what the player learns about its machine: system names, device generation and screen
 * density, MD5 digests, a stored identifier, network reachability and font files. Where the answer
 * depends on the machine, the tests compare it with the same fact asked from uname or fontconfig,
 * or check only its range. The logic behind such answers is tested apart from the machine, by
 * passing model names, file paths or route table text straight to the functions that interpret
 * them. The identifier tests write real files in temporary folders, and there the order of calls
 * matters, since the first call creates what the second reads.
 */
#include <cstdio>
#include <string>
#include <sys/utsname.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/MD5.h"
#include "Platform/Shell/Reachability.h"
#include "Platform/Shell/SystemFont.h"
#include "Platform/Shell/UserDefaults.h"
#include "tests/Support/ShellTestSupport.h"

namespace
{
TEST(DeviceInfoTest, AnswersComeFromTheKernel)
{
    struct utsname names;
    ASSERT_EQ(0, ::uname(&names));
    EXPECT_EQ(names.sysname, GetSystemName());
    EXPECT_EQ(names.release, GetSystemVersion());
    EXPECT_EQ(names.machine, GetDeviceModel());
    EXPECT_EQ(std::string(names.sysname) + " " + names.release, GetOSDescription());
    EXPECT_EQ(names.machine, GetCPUArchitectureName());
}

// Names need not match whole: iPhone7,10 gets 22, as iPhone7,1 does. Some family names get a
// number above 10000 instead, such as 10001 for iPhone2,2, 10002 for iPad5,2 and 10003 for
// iPod4,2, while x86_64 and the empty name give 0.
TEST(DeviceInfoTest, GenerationsFollowTheModelTableInItsOrder)
{
    const struct
    {
        const char* model;
        int generation;
    } cases[] = {
        {"iPhone2,1", 3},   {"iPhone2,2", 10001}, {"iPhone3,3", 8},     {"iPhone4,1", 11},  {"iPhone5,2", 13}, {"iPhone5,3", 17},
        {"iPhone6,2", 18},  {"iPhone7,2", 21},    {"iPhone7,1", 22},    {"iPhone7,10", 22}, {"iPod4,1", 9},    {"iPod4,2", 10003},
        {"iPod5,1", 14},    {"iPad2,4", 10},      {"iPad2,5", 15},      {"iPad3,3", 12},    {"iPad3,4", 16},   {"iPad4,3", 19},
        {"iPad4,4", 20},    {"iPad4,7", 23},      {"iPad5,2", 10002},   {"iPad5,3", 24},    {"x86_64", 0},     {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceGenerationOfModel(c.model), c.generation) << c.model;
    // This machine is no handheld of the table.
    EXPECT_EQ(GetDeviceGeneration(), DeviceGenerationOfModel(GetDeviceModel()));
}

// Each model goes through its generation first, so a change to the model table can fail this test
// too. For example, iPad2,5 is generation 15 and gives 163, while x86_64 is generation 0 and gives
// -1, the answer for an unknown density.
TEST(DeviceInfoTest, DensitiesFollowTheGenerationTable)
{
    const struct
    {
        const char* model;
        float dpi;
    } cases[] = {
        {"iPhone2,1", 163.0f}, {"iPad2,5", 163.0f},  {"iPhone3,1", 326.0f}, {"iPad4,4", 326.0f},   {"iPad4,7", 326.0f},
        {"iPhone8,1", 326.0f}, {"iPod9,1", 326.0f},  {"iPad2,1", 132.0f},   {"iPad5,1", 264.0f},   {"iPad5,3", 264.0f},
        {"iPad4,1", 264.0f},   {"iPad3,4", 264.0f},  {"iPhone7,1", 401.0f}, {"x86_64", -1.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenDPIOfGeneration(DeviceGenerationOfModel(c.model)), c.dpi) << c.model;
    // An unknown machine stays unknown, asked again on every call.
    EXPECT_EQ(GetScreenDPI(), ScreenDPIOfGeneration(GetDeviceGeneration()));
}

TEST(DeviceInfoTest, MD5DigestsMatchTheReferenceVectors)
{
    // Lengths either side of the 56-byte tail limit and of a whole block.
    const struct
    {
        // MD5 pads with one byte and an 8-byte length. 55 bytes therefore just fill a 64-byte
        // block (55 + 1 + 8), 56 spill into a second one, and 64 need a further block that is all
        // padding.
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    };
    for (const auto& c : cases)
    {
        uint8_t digest[16];
        ASSERT_TRUE(ComputeMD5(c.text.data(), c.text.size(), digest));
        // Two digits for each of 16 bytes and a terminator. Each snprintf call ends its pair with
        // a null that the next pair overwrites; the last null lands in hex[32].
        char hex[33];
        for (int i = 0; i < 16; ++i)
            std::snprintf(hex + i * 2, 3, "%02x", digest[i]);
        EXPECT_STREQ(c.digest, hex) << c.text.size() << " bytes";
    }
}

TEST(DeviceInfoTest, VendorIdentifierIsGeneratedOnceAndKept)
{
    TemporaryFolder folder;
    const std::string path = folder.File("config/velko/vendor-id");
    const std::string first = LoadOrCreateVendorIdentifier(path);
    EXPECT_TRUE(IsVendorIdentifierText(first)) << first;
    // The file holds the identifier and one line break, which the returned text leaves out.
    EXPECT_EQ(first + "\n", ReadFileBytes(path));
    // Version 4, RFC 4122 variant.
    EXPECT_EQ('4', first[14]);
    // Index 14 starts the third group (8 + 1 + 4 + 1) and index 19 the fourth. The variant fixes
    // the top two bits of that digit to 10, which leaves 8, 9, A or B.
    EXPECT_NE(std::string::npos, std::string("89AB").find(first[19]));
    EXPECT_EQ(first, LoadOrCreateVendorIdentifier(path));

    // Another path has no identifier yet, so a new one must be made; a value remembered from the
    // first path would fail here.
    TemporaryFolder other;
    EXPECT_NE(first, LoadOrCreateVendorIdentifier(other.File("vendor-id")));
}

TEST(DeviceInfoTest, DamagedVendorIdentifierIsReplaced)
{
    TemporaryFolder folder;
    const std::string path = folder.File("vendor-id");
    // The last two have the right digits but the wrong form: one is in lower case, the other lacks
    // its hyphens. An existing empty file counts as damaged as well.
    const char* damaged[] = {"", "not an identifier\n", "3d1219c7-c4c5-404a-aa1f-6d2a48adfda4\n", "3D1219C7C4C5404AAA1F6D2A48ADFDA4\n"};
    for (const char* contents : damaged)
    {
        SCOPED_TRACE(contents);
        WriteFileBytes(path, contents);
        // Made anew for each row, so the single expected message belongs to this row's file.
        ReportRecorder recorder;
        const std::string identifier = LoadOrCreateVendorIdentifier(path);
        EXPECT_TRUE(IsVendorIdentifierText(identifier));
        EXPECT_EQ(identifier + "\n", ReadFileBytes(path));
        ASSERT_EQ(1u, recorder.GetMessages().size());
        EXPECT_NE(std::string::npos, recorder.GetMessages()[0].find(path));
    }
}

TEST(DeviceInfoTest, VendorIdentifierLivesInTheConfigFolder)
{
    const std::string identifier = QueryDeviceUniqueIdentifier();
    EXPECT_TRUE(IsVendorIdentifierText(identifier)) << identifier;
    EXPECT_EQ(identifier, GetVendorIdentifier());
    // Ties both getters to the stored file: a value kept only in memory would pass the checks
    // above but not this one.
    EXPECT_EQ(identifier + "\n", ReadFileBytes(GetUserConfigPath() + "/vendor-id"));
}

TEST(DeviceInfoTest, VendorIdentifierTextForm)
{
    // Only the form counts: 8-4-4-4-12 upper-case hex digits. The third group starts with 8 and
    // the fourth with 0, so no version or variant is demanded.
    EXPECT_TRUE(IsVendorIdentifierText("0123ABCD-4567-89EF-0123-456789ABCDEF"));
    EXPECT_FALSE(IsVendorIdentifierText("0123abcd-4567-89ef-0123-456789abcdef"));
    EXPECT_FALSE(IsVendorIdentifierText("0123ABCD-4567-89EF-0123-456789ABCDE"));
    // Still 36 characters long, but with a digit where the first hyphen belongs, so checking the
    // length alone is not enough.
    EXPECT_FALSE(IsVendorIdentifierText("0123ABCD04567-89EF-0123-456789ABCDEF"));
    EXPECT_FALSE(IsVendorIdentifierText("0123ABCG-4567-89EF-0123-456789ABCDEF"));
}

const char kIPv4Header[] = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Builds one line in the layout of Linux's /proc/net/route: tab-separated, interface first, flags
// fourth and mask eighth. The flags are hex bits: 1 is up, 2 uses a gateway, 200 rejects.
std::string IPv4Route(const char* interfaceName, const char* destination, const char* flags, const char* mask)
{
    return std::string(interfaceName) + "\t" + destination + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask + "\t0\t0\t0\n";
}

// Follows /proc/net/ipv6_route, where the interface comes last and the prefix length is in hex, so
// 40 means 64 bits.
std::string IPv6Route(const char* destination, const char* prefix, const char* flags, const char* interfaceName)
{
    return std::string(destination) + " " + prefix +
           " 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 00000002 00000000 " + flags + "     " +
           interfaceName + "\n";
}

const char kZero6[] = "00000000000000000000000000000000";

TEST(ReachabilityTest, DefaultRoutesDecide)
{
    const std::string subnetOnly = IPv4Route("eth0", "000200C0", "0001", "00FFFFFF");
    // Has the destination and prefix of a default route, yet must not count: its flags reject, the
    // up bit is clear and it runs over loopback.
    const std::string unreachable6 = IPv6Route(kZero6, "00", "00200200", "lo");
    // A default route has a zero destination and a zero mask or prefix, and counts only when up,
    // not rejecting and not over loopback. In the row where the local network wins, the carrier
    // route comes first, so the search cannot stop at the first match.
    const struct
    {
        const char* name;
        std::string ipv4;
        std::string ipv6;
        int expected;
    } cases[] = {
        {"no tables", "", "", kNotReachable},
        {"header only", kIPv4Header, "", kNotReachable},
        {"local subnet only", kIPv4Header + subnetOnly, unreachable6, kNotReachable},
        {"IPv4 default route", kIPv4Header + subnetOnly + IPv4Route("eth0", "00000000", "0003", "00000000"), "",
         kReachableViaLocalAreaNetwork},
        {"default route down", kIPv4Header + IPv4Route("eth0", "00000000", "0002", "00000000"), "", kNotReachable},
        {"default route rejecting", kIPv4Header + IPv4Route("eth0", "00000000", "0201", "00000000"), "", kNotReachable},
        {"default over loopback", kIPv4Header + IPv4Route("lo", "00000000", "0001", "00000000"), "", kNotReachable},
        {"a header line is no route", IPv4Route("eth0", "00000000", "0003", "00000000"), "", kNotReachable},
        {"IPv6 default route", "", unreachable6 + IPv6Route(kZero6, "00", "00000003", "eth0"), kReachableViaLocalAreaNetwork},
        {"IPv6 prefix route", "", IPv6Route(kZero6, "40", "00000001", "eth0"), kNotReachable},
        {"mobile broadband", kIPv4Header + IPv4Route("wwan0", "00000000", "0003", "00000000"), "", kReachableViaCarrierDataNetwork},
        {"local network wins",
         kIPv4Header + IPv4Route("wwan0", "00000000", "0003", "00000000") + IPv4Route("wlan0", "00000000", "0003", "00000000"), "",
         kReachableViaLocalAreaNetwork},
        {"garbage", "\x01\x02 zz\n\n\t\t\n", "not a route table", kNotReachable},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, ReachabilityFromRouteTables(c.ipv4, c.ipv6));
    }
}

TEST(ReachabilityTest, AnswersForThisMachine)
{
    // The network of the test machine is not known, so only the range of the answer can be
    // checked.
    const int reachability = GetInternetReachability();
    EXPECT_GE(reachability, kNotReachable);
    EXPECT_LE(reachability, kReachableViaLocalAreaNetwork);
}

// One installed font with its file and names, found through the font
// configuration directly.
struct InstalledFont
{
    std::string file;
    std::string family;
    std::string fullName;
};

// Takes the first listed font that has a file, a family and a full name. On false, found is left
// as it was.
bool FindInstalledRegularFont(InstalledFont& found)
{
    FcInit();
    // An empty pattern sets no condition, so the list covers every font of the current
    // configuration.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_FULLNAME, FC_STYLE, static_cast<char*>(nullptr));
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    bool any = false;
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !any; ++i)
    {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        FcChar8* fullName = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch &&
            FcPatternGetString(fonts->fonts[i], FC_FULLNAME, 0, &fullName) == FcResultMatch)
        {
            // The three pointers belong to the font set; copying them into strings here lets the
            // result outlive its destruction below.
            found = {reinterpret_cast<char*>(file), reinterpret_cast<char*>(family), reinterpret_cast<char*>(fullName)};
            any = true;
        }
    }
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return any;
}

TEST(SystemFontTest, UnknownNamesGiveNothing)
{
    // An unknown name has to give an empty path and not the path of a substitute font.
    EXPECT_EQ("", GetSystemFontPath("No Such Font Anywhere 1234"));
    EXPECT_EQ("", GetSystemFontPath(""));
}

TEST(SystemFontTest, InstalledFontsAreFoundByName)
{
    InstalledFont font;
    if (!FindInstalledRegularFont(font))
        GTEST_SKIP() << "no fonts installed";
    const std::string byFullName = GetSystemFontPath(font.fullName);
    EXPECT_FALSE(byFullName.empty());
    EXPECT_TRUE(IsFileCreatedForTest(byFullName));
    std::string upper = font.fullName;
    // Names are found whatever their case. The cast to unsigned char is needed because toupper is
    // undefined for negative values, which bytes of a non-ASCII name can be.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(byFullName, GetSystemFontPath(upper));

    // Several files can share a family name, so the test asks for an existing file and not for the
    // one listed.
    const std::string byFamily = GetSystemFontPath(font.family);
    EXPECT_FALSE(byFamily.empty());
    EXPECT_TRUE(IsFileCreatedForTest(byFamily));
}
} // namespace
