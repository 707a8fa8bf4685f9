#pragma once

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/platform-services/PavrelSettings.h"

// The settings as a scriptable object, the form a stored "PavrelSettings"
// resource has; its values become those of `PavrelSettings::Instance()`.
struct PavrelSettingsAsset : VelkoEngine::ScriptableObject
{
    Trellis::ScriptString* AppleId = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* RegisteredAchievementsIds = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* DefaultStoreProductsView = nullptr;
    bool DisablePluginLogs = false;
    bool UseGCRequestCaching = false;
    bool UsePPForAchievements = false;
    int32_t MaxImageLoadSize = 512;
    float JPegCompressionRate = 0.8f;
    int32_t GalleryImageFormat = int32_t(IOSGalleryLoadImageFormat::JPEG);
    bool SendFakeEventsInEditor = true;
    bool ShowGCParams = false;
    bool ShowAchievementsParams = false;
    bool ShowUsersParams = false;
    bool ShowOtherParams = false;
    bool ShowCameraAndGalleryParams = false;
    bool UseOneSignal = false;
    bool EnablePushNotificationsAPI = false;
    bool AutoLoadUsersSmallImages = true;
    bool AutoLoadUsersBigImages = false;
    Trellis::ScriptString* VideoSiteBaseAddress = nullptr;

    PavrelSettingsAsset();
    // The settings these values make (a null text or list counts as empty).
    PavrelSettings Values() const;
};
