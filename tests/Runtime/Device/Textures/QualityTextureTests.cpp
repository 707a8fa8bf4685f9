// The quality level in force reaches the textures through the hooks the
// texture module fills when it starts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/Utilities/PlayerPrefs.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Settings/SettingsServices.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Device/Settings/SettingsTestSupport.h"

namespace QualityTextureTestsFile {

TEST(QualityLevelTextures, TheLevelsAnisotropicModeReachesTheLoadedTextures)
{
    const SettingsServices& services = GetSettingsServices();
    ASSERT_TRUE(services.setAnisotropicFilteringMode) << "the texture module fills it";
    ASSERT_TRUE(services.setMasterTextureLimit) << "the texture module fills it";

    Texture2D texture(kMemBaseObject, kCreateObjectDefault);
    texture.GetSettingsForEdit().m_FilterMode = 1;
    texture.GetSettingsForEdit().m_Aniso = 1;
    QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
    quality.Reset();
    struct Case
    {
        int level;
        int mode;
        int aniso;
    };
    // "Fantastic" forces at least 9; "Simple" leaves each texture its own; "Fast" turns it off.
    const Case cases[] = {{QualitySettings::kFantastic, 2, 9}, {QualitySettings::kSimple, 1, 1}, {QualitySettings::kFast, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        // The remembered level, taken and applied as a load does.
        PlayerPrefsSetInt("VelkoGraphicsQuality", c.level);
        quality.AwakeAfterLoad(kAwakeLoadedFromFile);
        EXPECT_EQ(quality.GetCurrentIndex(), c.level);
        EXPECT_EQ(Texture::GetAnisotropicFilteringMode(), c.mode);
        EXPECT_EQ(texture.GetSettings().EffectiveAniso(), c.aniso);
    }
    PlayerPrefsDeleteKey("VelkoGraphicsQuality");
    Texture::SetAnisotropicFilteringMode(1, true);
    Texture::SetMasterTextureLimit(0, false);
}

// The mode a level stores decides, whichever level it is: a game may give
// "Fantastic" each texture's own anisotropy, and a level that keeps the
// forcing mode still raises every filtered texture to at least 9.
TEST(QualityLevelTextures, ALevelThatForcesAnisotropyRaisesEveryTextureToNineWhicheverLevelItIs)
{
    std::vector<QualitySetting> levels = QualitySettings::GetDefaultLevels();
    levels[QualitySettings::kBeautiful].anisotropicTextures = 1;
    levels[QualitySettings::kFantastic].anisotropicTextures = 1;
    levels[QualitySettings::kGood].anisotropicTextures = 2;
    QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
    SettingsTests::FieldValueRead stored;
    stored.Set("m_QualitySettings", levels).Set("m_CurrentQuality", int(QualitySettings::kFantastic));
    quality.Transfer(stored);

    const int ownAniso[] = {1, 4, 16};
    std::vector<std::unique_ptr<Texture2D>> textures;
    for (int aniso : ownAniso)
    {
        textures.push_back(std::make_unique<Texture2D>(kMemBaseObject, kCreateObjectDefault));
        textures.back()->GetSettingsForEdit().m_FilterMode = 1;
        textures.back()->GetSettingsForEdit().m_Aniso = aniso;
    }
    struct Case
    {
        int level;
        int mode;
        int aniso[3];
    };
    const Case cases[] = {
        {QualitySettings::kGood, 2, {9, 9, 16}},
        {QualitySettings::kFantastic, 1, {1, 4, 16}},
        {QualitySettings::kBeautiful, 1, {1, 4, 16}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        PlayerPrefsSetInt("VelkoGraphicsQuality", c.level);
        quality.AwakeAfterLoad(kAwakeLoadedFromFile);
        EXPECT_EQ(Texture::GetAnisotropicFilteringMode(), c.mode);
        for (size_t i = 0; i < textures.size(); ++i)
            EXPECT_EQ(textures[i]->GetSettings().EffectiveAniso(), c.aniso[i]) << "own anisotropy " << ownAniso[i];
    }
    PlayerPrefsDeleteKey("VelkoGraphicsQuality");
    Texture::SetAnisotropicFilteringMode(1, true);
    Texture::SetMasterTextureLimit(0, false);
}

} // namespace QualityTextureTestsFile
