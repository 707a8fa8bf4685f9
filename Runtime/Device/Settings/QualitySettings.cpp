#include "Runtime/Device/Settings/QualitySettings.h"

#include <algorithm>
#include <cmath>

#include "Core/Serialize/TransferKinds.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "Runtime/Device/Settings/SettingsManagerSlot.h"
#include "Runtime/Device/Settings/SettingsServices.h"

namespace
{
// 1, 2 or 4: below 1 gives 1, 3 gives 2, above 4 gives 4.
int ClampOneTwoOrFour(int value)
{
    if (value <= 1)
        return 1;
    if (value < 4)
        return 2;
    return 4;
}

// 0, 2, 4 or 8.
int ClampSampleCount(int value)
{
    if (value <= 1)
        return 0;
    if (value < 4)
        return 2;
    if (value < 8)
        return 4;
    return 8;
}

std::vector<QualitySetting> MakeDefaultLevels()
{
    struct Row
    {
        const char* name;
        int pixelLightCount, shadows, shadowResolution, shadowCascades;
        float shadowDistance;
        int blendWeights, textureQuality, anisotropicTextures, antiAliasing;
        bool softParticles, softVegetation, realtimeReflectionProbes, billboardsFaceCameraPosition;
        int vSyncCount;
        float lodBias;
        int particleRaycastBudget;
    };
    // clang-format off
    static const Row kRows[] = {
        {"Fastest",   0, 0, 0, 1,  15.0f, 1, 1, 0, 0, false, false, false, false, 0, 0.3f,    4},
        {"Fast",      0, 0, 0, 1,  20.0f, 2, 0, 0, 0, false, false, false, false, 0, 0.4f,   16},
        {"Simple",    1, 1, 0, 1,  20.0f, 2, 0, 1, 0, false, false, false, false, 0, 0.7f,   64},
        {"Good",      2, 2, 1, 2,  40.0f, 2, 0, 1, 0, false, true,  true,  true,  1, 1.0f,  256},
        {"Beautiful", 3, 2, 2, 2,  70.0f, 4, 0, 2, 2, true,  true,  true,  true,  1, 1.5f, 1024},
        {"Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, true,  true,  true,  true,  1, 2.0f, 4096},
    };
    // clang-format on
    std::vector<QualitySetting> levels;
    for (const Row& row : kRows)
    {
        QualitySetting level;
        level.name = row.name;
        level.pixelLightCount = row.pixelLightCount;
        level.shadows = row.shadows;
        level.shadowResolution = row.shadowResolution;
        level.shadowCascades = row.shadowCascades;
        level.shadowDistance = row.shadowDistance;
        level.blendWeights = row.blendWeights;
        level.textureQuality = row.textureQuality;
        level.anisotropicTextures = row.anisotropicTextures;
        level.antiAliasing = row.antiAliasing;
        level.softParticles = row.softParticles;
        level.softVegetation = row.softVegetation;
        level.realtimeReflectionProbes = row.realtimeReflectionProbes;
        level.billboardsFaceCameraPosition = row.billboardsFaceCameraPosition;
        level.vSyncCount = row.vSyncCount;
        level.lodBias = row.lodBias;
        level.particleRaycastBudget = row.particleRaycastBudget;
        levels.push_back(level);
    }
    return levels;
}
} // namespace

void QualitySetting::Clamp()
{
    pixelLightCount = std::max(pixelLightCount, 0);
    shadows = std::clamp(shadows, 0, 2);
    shadowResolution = std::clamp(shadowResolution, 0, 3);
    shadowProjection = std::clamp(shadowProjection, 0, 1);
    shadowCascades = ClampOneTwoOrFour(shadowCascades);
    shadowDistance = std::max(shadowDistance, 0.0f);
    blendWeights = ClampOneTwoOrFour(blendWeights);
    textureQuality = std::clamp(textureQuality, 0, 10);
    anisotropicTextures = std::clamp(anisotropicTextures, 0, 3);
    antiAliasing = ClampSampleCount(antiAliasing);
    vSyncCount = std::clamp(vSyncCount, 0, 2);
    // Not-a-number fails the comparison and becomes 0 too.
    if (!(lodBias > 0.0f))
        lodBias = 0.0f;
    maximumLODLevel = std::clamp(maximumLODLevel, 0, 7);
}

const std::vector<QualitySetting>& QualitySettings::GetDefaultLevels()
{
    static const std::vector<QualitySetting> levels = MakeDefaultLevels();
    return levels;
}

QualitySettings::QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

QualitySettings::~QualitySettings() = default;

int QualitySettings::SelectLevelIndex(int requested, int levelCount)
{
    if (requested < 0)
        return 0;
    return std::min(requested, std::max(levelCount - 1, 0));
}

int QualitySettings::GetAppliedMaximumLODLevel(const QualitySetting& level, int strippedMaximumLODLevel, bool worldPlaying)
{
    if (worldPlaying)
        return std::max(level.maximumLODLevel, strippedMaximumLODLevel);
    return level.maximumLODLevel;
}

void QualitySettings::Reset()
{
    Super::Reset();
    m_QualitySettings = GetDefaultLevels();
    m_CurrentQuality = kFantastic;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(GetDefaultLevels()[kGood]);
    for (QualitySetting& level : m_QualitySettings)
        level.Clamp();
    m_CurrentQuality = std::clamp(m_CurrentQuality, 0, int(m_QualitySettings.size()) - 1);
}

void QualitySettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Selecting and applying a level needs one; settings awoken before their
    // consistency check get its repair first.
    if (m_QualitySettings.empty())
        CheckConsistency();
    const int remembered = PlayerPrefsGetInt("VelkoGraphicsQuality", m_CurrentQuality);
    m_CurrentQuality = SelectLevelIndex(remembered, int(m_QualitySettings.size()));
    ApplySettings(-1, false);
}

const QualitySetting& QualitySettings::GetCurrent() const
{
    const int index = GetValidCurrentIndex();
    if (index >= 0)
        return m_QualitySettings[size_t(index)];
    static const QualitySetting fallback;
    return fallback;
}

int QualitySettings::GetValidCurrentIndex() const
{
    if (m_QualitySettings.empty())
        return -1;
    return std::clamp(m_CurrentQuality, 0, int(m_QualitySettings.size()) - 1);
}

void QualitySettings::SetPixelLightCount(int count)
{
    const int index = GetValidCurrentIndex();
    if (index >= 0)
        m_QualitySettings[size_t(index)].pixelLightCount = count;
}

void QualitySettings::SetShadowDistance(float distance)
{
    const int index = GetValidCurrentIndex();
    if (index >= 0)
        m_QualitySettings[size_t(index)].shadowDistance = std::max(distance, 0.0f);
}

void QualitySettings::SetRealtimeReflectionProbes(bool enabled)
{
    const int index = GetValidCurrentIndex();
    if (index >= 0)
        m_QualitySettings[size_t(index)].realtimeReflectionProbes = enabled;
}

void QualitySettings::ApplySettings(int previousIndex, bool checkBackBuffer)
{
    const QualitySetting& level = GetCurrent();
    const SettingsServices& services = GetSettingsServices();

    services.setAnisotropicFilteringMode.CallIfFilled(level.anisotropicTextures);
    services.setMasterTextureLimit.CallIfFilled(level.textureQuality, true);
    services.setLODBias.CallIfFilled(level.lodBias);
    services.setMaximumLODLevel.CallIfFilled(GetAppliedMaximumLODLevel(level, m_StrippedMaximumLODLevel, IsWorldPlaying()));

    if (!checkBackBuffer || previousIndex < 0 || previousIndex >= int(m_QualitySettings.size()))
        return;
    const QualitySetting& previous = m_QualitySettings[size_t(previousIndex)];
    if (previous.antiAliasing == level.antiAliasing && previous.vSyncCount == level.vSyncCount)
        return;
    ScreenResolutionState screen;
    if (!services.requestResolution || !services.getScreenResolutionState.CallOr(false, screen))
        return;
    // The pending request where there is one, else the screen as it is.
    const int width = screen.requestedWidth != -1 ? screen.requestedWidth : screen.width;
    const int height = screen.requestedHeight != -1 ? screen.requestedHeight : screen.height;
    const bool fullScreen = screen.requestedFullScreen != -1 ? screen.requestedFullScreen == 1 : screen.fullScreen;
    const int refreshRate = screen.requestedRefreshRate != -1 ? screen.requestedRefreshRate : screen.refreshRate;
    services.requestResolution(width, height, fullScreen, refreshRate);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)
VELKO_IMPLEMENT_CLASS(QualitySettings)

QualitySettings* GetQualitySettingsPtr()
{
    return GetSettingsManagerInSlot<QualitySettings>(ManagerContext::kQualitySettings);
}

bool GetSoftVegetationQuality()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().softVegetation;
}

QualitySettings& GetQualitySettings()
{
    return *GetQualitySettingsPtr();
}
