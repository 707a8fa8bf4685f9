/*
 * Checks the one-time hardware report from its text pieces up to the HTTP request. The first tests
 * give fixed inputs to the helpers for form escaping, version trimming, flag bits, hash and body,
 * and compare whole results. The fixture tests then run SendHWStats against a loopback server,
 * with host and key taken from environment variables and the StatsDone mark kept in memory. A
 * holder pointer that is set means a request was started, and one that stays null means none was.
 * The fixture swaps process-wide state and has to put it back after each test.
 */
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Application/Shell/HardwareStats.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "Core/Utilities/PlayerPrefsBackend.h"
#include "Core/Utilities/PreferenceBool.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "tests/Platform/HttpKit/LoopbackHttpServer.h"

namespace HardwareStatsTestsFile
{
namespace
{
TEST(HardwareStats, FormValuesAreEscapedByteByByte)
{
    // Escapes are lower-case hex and work on bytes, so the lone byte 0xC3 becomes %c3 without
    // being checked as UTF-8. A space turns into a plus, and a real plus therefore has to become
    // %2b to stay distinct.
    const std::pair<std::string, std::string> cases[] = {
        {"a b&c", "a+b%26c"},
        {"\xC3", "%c3"},
        {"Linux 6.1", "Linux+6.1"},
        {"@;:<>=?\"'/\\!#%+", "%40%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b"},
        {std::string("\x01\x7f~_-.,", 7), "%01%7f~_-.,"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(URLEscapeFormValue(text), escaped) << text;
}

TEST(HardwareStats, TheVersionTextLosesItsDriverPart)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* trimmed;
    };
    // In the first row the driver starts at position 14 and the result has 13 characters, so the
    // space in front of it goes too. An empty driver, like an absent one, must leave the version
    // whole.
    const Case cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6", "OpenGL ES 3.2"},
        // At position 0 or 1 it stays.
        {"Mesa 22.3.6", "Mesa 22.3.6", "Mesa 22.3.6"},
        {"xMesa", "Mesa", "xMesa"},
        {"OpenGL ES 3.2", "Other", "OpenGL ES 3.2"},
        {"OpenGL ES 3.2", "", "OpenGL ES 3.2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimDriverFromVersion(c.version, c.driver), c.trimmed) << c.version;
}

TEST(HardwareStats, FlagsCarryTheFixedBitsAndTheCapabilities)
{
    GfxDeviceCaps caps;
    caps.Reset();
    // The switches are cleared by hand, so the expected value does not depend on the defaults that
    // Reset picks.
    caps.hasRenderToTexture = caps.hasRenderToCubemap = caps.hasNativeDepthTexture = false;
    caps.hasMultiSample = caps.hasInstancing = caps.hasComputeShaders = false;
    caps.has3DTextures = caps.hasSRGBReadWrite = caps.hasNativeShadowMap = false;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = false;
    // 64 + 2048 + 1073741824 + 2147483648 = 3221227584, the number SampleValues uses too. With bit
    // 31 set it no longer fits a signed 32-bit integer, so it must stay unsigned up to the printed
    // body.
    const uint32_t fixed = (1u << 6) | (1u << 11) | (1u << 30) | (1u << 31);
    EXPECT_EQ(HardwareStatsFlags(caps), fixed);
    // Four capabilities go on together and add bits 8, 17, 24 and 25. The check fixes the set of
    // bits, not which capability owns which one.
    caps.hasRenderToTexture = true;
    caps.hasNativeShadowMap = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
    caps.supportsRenderTextureFormat[kRTFormatShadowmap] = true;
    EXPECT_EQ(HardwareStatsFlags(caps), fixed | (1u << 8) | (1u << 17) | (1u << 24) | (1u << 25));
}

// The expected body is a literal made from these values, and the expected hash depends on some of
// them, so a change here has to be carried into both strings.
HardwareStatsValues SampleValues()
{
    HardwareStatsValues v;
    v.os = "Linux 6";
    v.cpu = "x86_64";
    v.gfxName = "llvmpipe";
    v.gfxVendor = "Mesa";
    v.gfxVersion = "OpenGL ES 3.2";
    v.gfxDriver = "Mesa 22";
    v.cpuCount = 15;
    v.ram = 24000;
    v.vram = 512;
    v.screenWidth = 1280;
    v.screenHeight = 720;
    v.flags = 3221227584u;
    v.appId = "com.velko.deer";
    v.uuid = "UUID";
    v.model = "x86_64";
    v.engineVersion = "1.0.0";
    v.build = "0.0.0";
    return v;
}

TEST(HardwareStats, TheBodyHasItsFieldsInOrderAndTheHashCoversTheIdentifiers)
{
    const HardwareStatsValues v = SampleValues();
    const std::string hash = HardwareStatsHash(std::string(28, 'K'), v);
    EXPECT_EQ(hash, "c2fc8a46c6d3b754c18fb45279826cad");
    // Comparing the whole string fixes the order of the fields. The screen is the text "1280 x
    // 720" with its spaces as pluses, and platform=8 appears although SampleValues sets nothing
    // for it.
    EXPECT_EQ(FormatHardwareStatsBody(v, hash),
              "os=Linux+6&cpu=x86_64&gfxname=llvmpipe&gfxvendor=Mesa&gfxversion=OpenGL+ES+3.2&gfxdriver=Mesa+22&cpucount=15&ram=24000"
              "&vram=512&screen=1280+x+720&platform=8&flags=3221227584&hash=c2fc8a46c6d3b754c18fb45279826cad&appId=com.velko.deer"
              "&uuid=UUID&model=x86_64&velko=1.0.0&build=0.0.0");
}

class HardwareStatsSendTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Class registration lasts for the process, so a later test must find it done and not
        // repeat it.
        if (Object::ClassIDToRTTI(PlayerSettings::GetClassIDStatic()) == nullptr)
        {
            PlayerSettings::RegisterThisClass();
            Object::InitializeAllClasses();
        }
        // Copied by value, because SetManagerPtrInContext below changes the live context.
        m_SavedContext = GetManagerContext();
        m_SavedPrefs = GetPlayerPrefsBackend();
        // The store in memory, without the mark.
        SetPlayerPrefsBackend(nullptr);
        PlayerPrefsDeleteKey("StatsDone");
        m_Settings = static_cast<PlayerSettings*>(Object::Produce(PlayerSettings::GetClassIDStatic()));
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
        ::setenv("VELKO_HWSTATS_HOST", m_Server.Url("").c_str(), 1);
        ::setenv("VELKO_HWSTATS_KEY", std::string(28, 'K').c_str(), 1);
    }
    void TearDown() override
    {
        // Released first, while the server and the settings it was started with still exist.
        ReleaseHWStatsRequest(m_Holder);
        ::unsetenv("VELKO_HWSTATS_HOST");
        ::unsetenv("VELKO_HWSTATS_KEY");
        // The old context returns before the settings object is destroyed, so the live context
        // does not keep a pointer to a dead object.
        GetManagerContext() = m_SavedContext;
        ObjectDestroyAndUnregister(m_Settings);
        // This still reaches the store in memory; the saved backend comes back last and is not
        // touched.
        PlayerPrefsDeleteKey("StatsDone");
        SetPlayerPrefsBackend(m_SavedPrefs);
    }

    // Polls every 2 ms for about 10 seconds at most and returns the final state, so a timeout
    // shows as false. The holder must not be null, which is why the caller asserts that first.
    bool WaitDone()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_Holder->IsDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return m_Holder->IsDone();
    }

    HttpKitTests::LoopbackHttpServer m_Server;
    PlayerPrefsBackend* m_SavedPrefs = nullptr;
    ManagerContext m_SavedContext;
    PlayerSettings* m_Settings = nullptr;
    WWW* m_Holder = nullptr;
};

TEST_F(HardwareStatsSendTest, TheReportIsPostedOnceAndMarkedBeforeItIsSent)
{
    SendHWStats(m_Holder);
    ASSERT_NE(m_Holder, nullptr);
    // Read before waiting for the answer, since the mark must not depend on how the request ends.
    EXPECT_TRUE(GetPreferenceBool("StatsDone", false));
    ASSERT_TRUE(WaitDone());
    const auto requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/HWStats.cgi");
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/x-www-form-urlencoded");
    // With start 0, rfind can match at position 0 alone, so this is a starts-with check.
    EXPECT_EQ(requests[0].body.rfind("os=", 0), 0u);
    EXPECT_NE(requests[0].body.find("&platform=8&"), std::string::npos);

    // Never again on this installation.
    ReleaseHWStatsRequest(m_Holder);
    EXPECT_EQ(m_Holder, nullptr);
    SendHWStats(m_Holder);
    EXPECT_EQ(m_Holder, nullptr);
    ReleaseHWStatsRequest(m_Holder);
}

TEST_F(HardwareStatsSendTest, NothingIsSentWithoutAHostAndKeyOrWithoutConsent)
{
    // The two flags say which variable is removed for the row. A null hostValue keeps the loopback
    // address already set.
    struct Case
    {
        const char* what;
        bool host;
        bool key;
        const char* hostValue;
    };
    const Case cases[] = {
        {"no host", false, true, nullptr},
        {"no key", true, false, nullptr},
        {"a host that is not http", true, true, "ftp://127.0.0.1"},
    };
    for (const Case& c : cases)
    {
        if (!c.host)
            ::unsetenv("VELKO_HWSTATS_HOST");
        else if (c.hostValue != nullptr)
            ::setenv("VELKO_HWSTATS_HOST", c.hostValue, 1);
        if (!c.key)
            ::unsetenv("VELKO_HWSTATS_KEY");
        SendHWStats(m_Holder);
        EXPECT_EQ(m_Holder, nullptr) << c.what;
        // Not sent, so still to be sent once configured.
        EXPECT_FALSE(PlayerPrefsHasKey("StatsDone")) << c.what;
        ::setenv("VELKO_HWSTATS_HOST", m_Server.Url("").c_str(), 1);
        ::setenv("VELKO_HWSTATS_KEY", std::string(28, 'K').c_str(), 1);
    }
    // Without player settings there is no consent to read.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    // Host and key are back in place here, so the missing settings object is the one reason left
    // to send nothing.
    SendHWStats(m_Holder);
    EXPECT_EQ(m_Holder, nullptr);
    EXPECT_TRUE(m_Server.Requests().empty());
}
} // namespace
} // namespace HardwareStatsTestsFile
