#pragma once

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Math/Vector3.h"

// One graphics quality level: a complete set of rendering trade-offs. A fresh
// record holds the values of the lowest default level.
struct QualitySetting
{
    std::string name;
    int pixelLightCount = 0;
    // 0 none, 1 hard only, 2 hard and soft.
    int shadows = 0;
    int shadowResolution = 0;
    int shadowProjection = 1;
    // 1, 2 or 4.
    int shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowCascade2Split = 0.33333334f;
    Vector3f shadowCascade4Split{0.06666667f, 0.2f, 0.46666667f};
    // Bones per skinned vertex: 1, 2 or 4.
    int blendWeights = 1;
    // Top mip levels dropped.
    int textureQuality = 1;
    int anisotropicTextures = 0;
    // Multisample count 0, 2, 4 or 8.
    int antiAliasing = 0;
    // 0 off, 1 every refresh, 2 every second refresh.
    int vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;
    int maximumLODLevel = 0;
    int particleRaycastBudget = 4;

    // Brings every field into its valid range.
    void Clamp();

    DECLARE_SERIALIZE(QualitySetting)
};

// The project's graphics quality levels and the index of the level in force.
// A global manager in slot 11: on load it takes the level remembered in the
// preference "VelkoGraphicsQuality" and pushes the parts of it that other
// areas keep; renderers read everything else from GetCurrent when they need it.
class QualitySettings : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(QualitySettings)

    enum
    {
        kFastest = 0,
        kFast,
        kSimple,
        kGood,
        kBeautiful,
        kFantastic,
        kDefaultLevelCount
    };

    QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~QualitySettings() override;

    // Selects the remembered level (clamped to the list) and applies it.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // At least one level (a copy of "Good"), every level in range, and the
    // current index inside the list.
    void CheckConsistency() override;
    // The six default levels, current index 5.
    void Reset() override;

    // Pushes the current level into the texture, level-of-detail and screen
    // services. With `checkBackBuffer`, a change of anti-aliasing or vertical
    // sync from the level at `previousIndex` asks the screen for its
    // resolution again.
    void ApplySettings(int previousIndex, bool checkBackBuffer);

    // The level in force; the default record while there is no level.
    const QualitySetting& GetCurrent() const;
    int GetCurrentIndex() const { return m_CurrentQuality; }
    const std::vector<QualitySetting>& GetLevels() const { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }

    // Script setters of the current level.
    void SetPixelLightCount(int count);
    // A negative distance is stored as 0.
    void SetShadowDistance(float distance);
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    void SetRealtimeReflectionProbes(bool enabled);

    // The level index a remembered preference selects: the first level for a
    // negative value, the last one for a value past the list.
    static int SelectLevelIndex(int requested, int levelCount);
    // The maximum LOD level given to the level-of-detail manager: the level's
    // own, raised to the stripped one while the world is playing.
    static int GetAppliedMaximumLODLevel(const QualitySetting& level, int strippedMaximumLODLevel, bool worldPlaying);
    // "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic".
    static const std::vector<QualitySetting>& GetDefaultLevels();

private:
    // Old layouts, read by the checked reader only.
    template <class TransferFunction> void TransferOldLayouts(TransferFunction& transfer);
    // The current index inside the list; -1 while there is no level.
    int GetValidCurrentIndex() const;

    int m_CurrentQuality = 0;
    std::vector<QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(QualitySettings)

// The quality settings of manager slot 11: GetQualitySettings expects them to
// be loaded, GetQualitySettingsPtr answers null when there are none.
QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsPtr();
// "softVegetation" of the level in force; false without quality settings.
bool GetSoftVegetationQuality();

template <class TransferFunction> void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name", kMetaFlag0x800);
    transfer.Align();
    transfer.Transfer(pixelLightCount, "pixelLightCount", kMetaFlag0x800);
    transfer.Transfer(shadows, "shadows", kMetaFlag0x800);
    transfer.Transfer(shadowResolution, "shadowResolution", kMetaFlag0x800);
    transfer.Transfer(shadowProjection, "shadowProjection", kMetaFlag0x800);
    transfer.Transfer(shadowCascades, "shadowCascades", kMetaFlag0x800);
    transfer.Transfer(shadowDistance, "shadowDistance", kMetaFlag0x800);
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split", kMetaFlag0x800);
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", kMetaFlag0x800);
    transfer.Transfer(blendWeights, "blendWeights", kMetaFlag0x800);
    transfer.Transfer(textureQuality, "textureQuality", kMetaFlag0x800);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kMetaFlag0x800);
    transfer.Transfer(antiAliasing, "antiAliasing", kMetaFlag0x800);
    transfer.Transfer(softParticles, "softParticles", kMetaFlag0x800);
    transfer.Transfer(softVegetation, "softVegetation", kMetaFlag0x800 | kMetaFlag0x1);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes", kMetaFlag0x800);
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", kMetaFlag0x800);
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kMetaFlag0x800);
    transfer.Transfer(lodBias, "lodBias", kMetaFlag0x800);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kMetaFlag0x800);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kMetaFlag0x800);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        // Records of version 1 kept a vertical-sync switch instead of the count.
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            bool syncToVBL = false;
            transfer.Transfer(syncToVBL, "syncToVBL");
            if (transfer.DidReadLastProperty())
                vSyncCount = syncToVBL ? 1 : 0;
        }
    }
}

template <class TransferFunction> void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kMetaFlag0x800);
    transfer.Transfer(m_QualitySettings, "m_QualitySettings", kMetaFlag0x800);
    if constexpr (TransferFunction::IsSafeBinaryRead())
    {
        if (transfer.IsVersionSmallerOrEqual(4))
            TransferOldLayouts(transfer);
    }
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

template <class TransferFunction> void QualitySettings::TransferOldLayouts(TransferFunction& transfer)
{
    const std::vector<QualitySetting>& defaults = GetDefaultLevels();
    if (transfer.IsVersionSmallerOrEqual(3))
    {
        // One named record per default level.
        std::vector<QualitySetting> levels = defaults;
        for (QualitySetting& level : levels)
        {
            const std::string name = level.name;
            transfer.Transfer(level, name.c_str());
        }
        if (transfer.IsVersionSmallerOrEqual(2))
        {
            for (QualitySetting& level : levels)
                level.shadowProjection = 0;
        }
        m_QualitySettings = std::move(levels);
    }

    // One default level per platform; the mobile one is the level in force.
    int defaultStandaloneQuality = kGood;
    int defaultWebPlayerQuality = kGood;
    int defaultMobileQuality = kSimple;
    int editorQuality = kGood;
    transfer.Transfer(defaultStandaloneQuality, "m_DefaultStandaloneQuality");
    transfer.Transfer(defaultWebPlayerQuality, "m_DefaultWebPlayerQuality");
    transfer.Transfer(defaultMobileQuality, "m_DefaultMobileQuality");
    transfer.Transfer(editorQuality, "m_EditorQuality");
    m_CurrentQuality = defaultMobileQuality;

    if (m_QualitySettings.size() == defaults.size())
    {
        for (size_t i = 0; i < defaults.size(); ++i)
            m_QualitySettings[i].name = defaults[i].name;
    }
}
