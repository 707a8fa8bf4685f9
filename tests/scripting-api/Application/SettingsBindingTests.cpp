#include <gtest/gtest.h>

#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Settings/SettingsServices.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/QualitySettings.h"
#include "tests/scripting-api/Application/ApplicationTestSupport.h"

namespace SettingsBindingTestsFile {

namespace
{
using ScriptQuality = VelkoEngine::QualitySettings;
using VelkoEngine::ColorSpace;

class SettingsBindingTest : public ApplicationTests::ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        GetSettingsServices().EmptyAll();
    }
    void TearDown() override
    {
        ManagerTest::TearDown();
    }

    HookSnapshot m_SavedHooks;
};

TEST_F(SettingsBindingTest, WithoutSettings)
{
    EXPECT_EQ(ScriptQuality::GetQualityLevel(), 0);
    EXPECT_EQ(ScriptQuality::pixelLightCount(), 0);
    ScriptQuality::set_pixelLightCount(4);
    ScriptQuality::set_shadowDistance(20.0f);
    EXPECT_EQ(ScriptQuality::pixelLightCount(), 0);
    EXPECT_EQ(ScriptQuality::activeColorSpace(), ColorSpace::Uninitialized);
    EXPECT_FALSE(VelkoEngine::Debug::isDebugBuild());
}

TEST_F(SettingsBindingTest, QualityLevelInForce)
{
    QualitySettings* settings = Install<QualitySettings>(ManagerContext::kQualitySettings);
    ASSERT_NE(settings, nullptr);
    settings->Reset();
    ASSERT_EQ(settings->GetLevels().size(), 6u);
    EXPECT_EQ(ScriptQuality::GetQualityLevel(), settings->GetCurrentIndex());
    EXPECT_EQ(ScriptQuality::pixelLightCount(), settings->GetCurrent().pixelLightCount);

    ScriptQuality::set_pixelLightCount(7);
    EXPECT_EQ(settings->GetCurrent().pixelLightCount, 7);
    EXPECT_EQ(ScriptQuality::pixelLightCount(), 7);

    struct Case
    {
        float distance;
        float stored;
    } cases[] = {{40.0f, 40.0f}, {0.0f, 0.0f}, {-3.0f, 0.0f}, {12.5f, 12.5f}};
    for (const Case& c : cases)
    {
        ScriptQuality::set_shadowDistance(c.distance);
        EXPECT_EQ(settings->GetShadowDistance(), c.stored) << c.distance;
    }
}

TEST_F(SettingsBindingTest, ActiveColorSpace)
{
    PlayerSettings* settings = Install<PlayerSettings>(ManagerContext::kPlayerSettings);
    ASSERT_NE(settings, nullptr);
    // A device without linear rendering renders in gamma space.
    EXPECT_EQ(static_cast<int>(ScriptQuality::activeColorSpace()), settings->GetDesiredColorSpace());
    EXPECT_EQ(ScriptQuality::activeColorSpace(), ColorSpace::Gamma);
    gGraphicsCaps.supportsLinearColorSpace = true;
    EXPECT_EQ(static_cast<int>(ScriptQuality::activeColorSpace()), settings->GetActiveColorSpaceSetting());
    gGraphicsCaps.supportsLinearColorSpace = false;
}
} // namespace

} // namespace SettingsBindingTestsFile
