#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class IOSGalleryLoadImageFormat : int32_t
{
    PNG = 0,
    JPEG = 1,
};

// The settings every wrapper consults: a stored "PavrelSettings" resource's
// values, else the defaults below (the game's content stores none); tests
// change the fields of the one instance.
struct PavrelSettings
{
    std::string AppleId = "XXXXXXXXX";
    std::vector<std::string> RegisteredAchievementsIds;
    std::vector<std::string> DefaultStoreProductsView;
    bool DisablePluginLogs = false;
    bool UseGCRequestCaching = false;
    bool UsePPForAchievements = false;
    int32_t MaxImageLoadSize = 512;
    float JPegCompressionRate = 0.8f;
    IOSGalleryLoadImageFormat GalleryImageFormat = IOSGalleryLoadImageFormat::JPEG;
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
    // The site video pages open under: the address, "/v/" and the video's id.
    std::string VideoSiteBaseAddress = "https://www.youtube.com";

    // The one settings object of the run, loaded on first use.
    static PavrelSettings& Instance();
    // The stored resource's values, or the defaults when there is none.
    static PavrelSettings Load();
};

// Integer constants of native view placement and notification kinds.
struct IOSGravity
{
    static constexpr int32_t BOTTOM = 80;
    static constexpr int32_t CENTER = 17;
    static constexpr int32_t RIGHT = 5;
    static constexpr int32_t LEFT = 3;
    static constexpr int32_t TOP = 48;
};

struct IOSUIUserNotificationType
{
    static constexpr int32_t Alert = 4;
    static constexpr int32_t Sound = 2;
    static constexpr int32_t Badge = 1;
};
