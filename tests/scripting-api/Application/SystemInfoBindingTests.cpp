#include <cstdint>

#include <gtest/gtest.h>

#include "Runtime/Device/Settings/PlatformQueries.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/SystemInfo.h"
#include "tests/scripting-api/Application/ApplicationTestSupport.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

namespace SystemInfoBindingTestsFile {

using VelkoEngine::SystemInfo;

namespace
{
SystemInfoCaps s_Caps;

const SystemInfoCaps& TestCaps()
{
    return s_Caps;
}

// The device's values come from the installed source; removed afterwards.
class SystemInfoBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Caps = SystemInfoCaps();
        SetSystemInfoCapsSource(&TestCaps);
    }
    void TearDown() override { SetSystemInfoCapsSource(nullptr); }
};

TEST_F(SystemInfoBindingTest, ValuesComeFromTheDevice)
{
    s_Caps.shaderLevel = 30;
    s_Caps.hasRenderToTexture = true;
    s_Caps.has3DTexture = true;
    EXPECT_EQ(SystemInfo::graphicsShaderLevel(), 30);
    EXPECT_TRUE(SystemInfo::supportsRenderTextures());
    EXPECT_TRUE(SystemInfo::supports3DTextures());
    EXPECT_FALSE(SystemInfo::supportsComputeShaders());
    s_Caps.hasComputeShaders = true;
    EXPECT_TRUE(SystemInfo::supportsComputeShaders());

    // Without a source: a device without any of the capabilities.
    SetSystemInfoCapsSource(nullptr);
    EXPECT_EQ(SystemInfo::graphicsShaderLevel(), 0);
    EXPECT_FALSE(SystemInfo::supportsRenderTextures());
    EXPECT_FALSE(SystemInfo::supportsImageEffects());
    EXPECT_FALSE(SystemInfo::supports3DTextures());
    EXPECT_FALSE(SystemInfo::supportsComputeShaders());
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(0));
}

TEST_F(SystemInfoBindingTest, ImageEffectsNeedNonPowerOfTwoRenderTextures)
{
    struct Case
    {
        bool renderTextures;
        int32_t npot;
        bool imageEffects;
    } cases[] = {{true, 0, false}, {true, 1, true}, {true, 2, true}, {false, 2, false}};
    for (const Case& c : cases)
    {
        s_Caps.hasRenderToTexture = c.renderTextures;
        s_Caps.npotRenderTextureSupport = c.npot;
        EXPECT_EQ(SystemInfo::supportsImageEffects(), c.imageEffects) << c.renderTextures << " " << c.npot;
    }
}

TEST_F(SystemInfoBindingTest, RenderTextureFormats)
{
    s_Caps.hasRenderToTexture = true;
    s_Caps.supportsRenderTextureFormat[0] = true;
    s_Caps.supportsRenderTextureFormat[21] = true;
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(0));
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(1));
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(21));
    // A supported format needs render textures at all.
    s_Caps.hasRenderToTexture = false;
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(0));

    for (int32_t format : {22, -1, INT32_MIN, INT32_MAX})
    {
        std::pair<std::string, std::string> raised = Raised([=] { SystemInfo::SupportsRenderTextureFormat(format); });
        EXPECT_EQ(raised.first, "System.ArgumentException") << format;
        EXPECT_EQ(raised.second, "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat") << format;
    }
}

TEST(SystemInfoBinding, DeviceIdentifierAndCursor)
{
    EXPECT_EQ(Text(SystemInfo::deviceUniqueIdentifier()), GetDeviceUniqueIdentifier());
    ApplicationTests::LogCapture log;
    VelkoEngine::Cursor::set_visible(false);
    VelkoEngine::Cursor::set_visible(true);
    EXPECT_TRUE(log.Take().empty());
}
} // namespace

} // namespace SystemInfoBindingTestsFile
