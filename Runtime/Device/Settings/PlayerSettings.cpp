#include "Runtime/Device/Settings/PlayerSettings.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Settings/SettingsManagerSlot.h"
#include "Runtime/Device/Settings/SettingsServices.h"

PlayerSettings::PlayerSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_BundleIdentifier("com.Company.ProductName"), m_BundleVersion("1.0")
{
}

PlayerSettings::~PlayerSettings() = default;

int PlayerSettings::ConvertTargetResolution(int stored)
{
    if (stored == 2)
        return 0;
    if (stored == 1)
        return 6;
    return stored;
}

void PlayerSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Settings created from code are awoken with mode 0 and keep the cursor
    // state as it is.
    if ((int(mode) & 3) == 0)
        return;
    if (IsGfxDevice())
        ApplyDefaultCursor();
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, int(kRenderPathVertexLit), int(kRenderPathDeferredShading));
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, int(kGammaColorSpace), int(kLinearColorSpace));
}

bool PlayerSettings::GetAutorotationAllowed(int orientation) const
{
    if (orientation < kPortrait || orientation > kLandscapeLeft)
    {
        ErrorStringObject("orientation out of range", GetInstanceID());
        return false;
    }
    return m_AutorotationAllowed[orientation];
}

int PlayerSettings::GetDesiredColorSpace() const
{
    if (gGraphicsCaps.supportsLinearColorSpace)
        return m_ActiveColorSpace;
    return kGammaColorSpace;
}

void PlayerSettings::ApplyDefaultCursor() const
{
    const SettingsServices& services = GetSettingsServices();
    if (!services.setDefaultCursor)
        return;
    Object* texture = InstanceIDToObject(m_DefaultCursor.GetInstanceID());
    if (texture == nullptr || !Object::IsDerivedFrom(texture->GetClassID(), ClassID::Texture2D))
        return;
    services.setDefaultCursor(*texture, m_CursorHotspot.x, m_CursorHotspot.y);
}

void PlayerSettings::InitializeClass()
{
    // Data written before these fields were renamed still reads into them.
    RegisterAllowNameConversion("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterAllowNameConversion("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterAllowNameConversion("PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier");
    RegisterAllowNameConversion("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterAllowNameConversion("PlayerSettings", "enableHWStatistics", "submitAnalytics");
    RegisterAllowNameConversion("PlayerSettings", "firstStreamedLevelWithResources", "firstStreamedSceneWithResources");
}

void PlayerSettings::PostInitializeClass()
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->ApplyDefaultCursor();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(PlayerSettings, &PlayerSettings::InitializeClass, &PlayerSettings::PostInitializeClass, nullptr)

PlayerSettings* GetPlayerSettingsPtr()
{
    return GetSettingsManagerInSlot<PlayerSettings>(ManagerContext::kPlayerSettings);
}

PlayerSettings& GetPlayerSettings()
{
    return *GetPlayerSettingsPtr();
}

int32_t GetActiveColorSpace()
{
    Object* settings = GetManagerFromContext(ManagerContext::kPlayerSettings);
    if (settings == nullptr)
        return kUninitializedColorSpace;
    if (!settings->IsDerivedFrom<PlayerSettings>())
        return kGammaColorSpace;
    return static_cast<PlayerSettings*>(settings)->GetDesiredColorSpace();
}
