// The quality level in force reaches the textures through the hooks the
// texture module fills when it starts.
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/PlayerPrefs.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/SettingsServices.h"
#include "Runtime/Textures/Texture2D.h"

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

} // namespace QualityTextureTestsFile
