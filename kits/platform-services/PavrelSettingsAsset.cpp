/*
 * Brings the settings from a stored resource into the plain PavrelSettings that the wrappers read.
 * The registration at the end ties the asset's fields to names, Load asks for the resource, and
 * Values copies it field by field into native types. When there is no resource, Load answers a
 * default-built PavrelSettings. A new setting therefore needs a line in Values and one in the
 * registration, besides its declaration in both types.
 */
#include "kits/platform-services/PavrelSettingsAsset.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/SettingsAssetSupport.h"

namespace
{
// Copies a script list into native strings. A null element becomes an empty string instead of
// being skipped, so count and positions match the list.
std::vector<std::string> TextListValues(Trellis::ScriptArrayOf<Trellis::ScriptString*>* list)
{
    std::vector<std::string> values;
    // The null test stands before Length() in the condition, so a null list ends the loop at once
    // and gives an empty vector.
    for (intptr_t i = 0; list != nullptr && i < intptr_t(list->Length()); ++i)
        values.push_back(list->Data()[i] != nullptr ? Trellis::StringToUTF8(list->Data()[i]) : std::string());
    return values;
}
} // namespace

PavrelSettingsAsset::PavrelSettingsAsset()
{
    // The same text as the default of PavrelSettings::AppleId, written out a second time, so the
    // two must change together. VideoSiteBaseAddress below takes its default from PavrelSettings
    // itself.
    AppleId = Trellis::NewString("XXXXXXXXX");
    RegisteredAchievementsIds = SettingsAssetSupport::EmptyTextList();
    DefaultStoreProductsView = SettingsAssetSupport::EmptyTextList();
    // A resource stored before this field existed keeps this default.
    VideoSiteBaseAddress = Trellis::NewString(PavrelSettings().VideoSiteBaseAddress.c_str());
}

// The result owns copies of all texts and lists and refers to no script object, so it can outlive
// the asset.
PavrelSettings PavrelSettingsAsset::Values() const
{
    PavrelSettings values;
    // A null text becomes the empty text and not the default, because the assignment replaces what
    // `values` was built with. The same holds for VideoSiteBaseAddress.
    values.AppleId = AppleId != nullptr ? Trellis::StringToUTF8(AppleId) : std::string();
    values.RegisteredAchievementsIds = TextListValues(RegisteredAchievementsIds);
    values.DefaultStoreProductsView = TextListValues(DefaultStoreProductsView);
    values.DisablePluginLogs = DisablePluginLogs;
    values.UseGCRequestCaching = UseGCRequestCaching;
    values.UsePPForAchievements = UsePPForAchievements;
    values.MaxImageLoadSize = MaxImageLoadSize;
    values.JPegCompressionRate = JPegCompressionRate;
    // Only 0 means PNG. Any other number, such as 1 or 7, becomes JPEG, so no value outside the
    // enum gets through.
    values.GalleryImageFormat = GalleryImageFormat == 0 ? IOSGalleryLoadImageFormat::PNG : IOSGalleryLoadImageFormat::JPEG;
    values.SendFakeEventsInEditor = SendFakeEventsInEditor;
    values.ShowGCParams = ShowGCParams;
    values.ShowAchievementsParams = ShowAchievementsParams;
    values.ShowUsersParams = ShowUsersParams;
    values.ShowOtherParams = ShowOtherParams;
    values.ShowCameraAndGalleryParams = ShowCameraAndGalleryParams;
    values.UseOneSignal = UseOneSignal;
    values.EnablePushNotificationsAPI = EnablePushNotificationsAPI;
    values.AutoLoadUsersSmallImages = AutoLoadUsersSmallImages;
    values.AutoLoadUsersBigImages = AutoLoadUsersBigImages;
    values.VideoSiteBaseAddress = VideoSiteBaseAddress != nullptr ? Trellis::StringToUTF8(VideoSiteBaseAddress) : std::string();
    return values;
}

// Instance calls this once to fill its static object. A further call builds a separate copy and
// does not refresh that object.
PavrelSettings PavrelSettings::Load()
{
    const PavrelSettingsAsset* stored = SettingsAssetSupport::LoadSettingsResource<PavrelSettingsAsset>("PavrelSettings");
    // The asset is read at once and its pointer is not kept.
    return stored != nullptr ? stored->Values() : PavrelSettings();
}

namespace
{
// The script name is "PavrelSettings", not the C++ name PavrelSettingsAsset. ScriptableObject is
// named as the base because this is a stored asset and not a component on a game object.
const ScriptBehaviourRegistration<PavrelSettingsAsset, VelkoEngine::ScriptableObject>
    s_PavrelSettingsAssetScript("KitScripts.dll", "", "PavrelSettings",
                                [](auto& c)
                                {
                                    // The text is the field's name on the script side and the
                                    // pointer is the member it fills. Keep the texts as they are
                                    // when renaming a member, since stored values are matched to
                                    // them.
                                    c.Field("AppleId", &PavrelSettingsAsset::AppleId);
                                    c.Field("RegisteredAchievementsIds", &PavrelSettingsAsset::RegisteredAchievementsIds);
                                    c.Field("DefaultStoreProductsView", &PavrelSettingsAsset::DefaultStoreProductsView);
                                    c.Field("DisablePluginLogs", &PavrelSettingsAsset::DisablePluginLogs);
                                    c.Field("UseGCRequestCaching", &PavrelSettingsAsset::UseGCRequestCaching);
                                    c.Field("UsePPForAchievements", &PavrelSettingsAsset::UsePPForAchievements);
                                    c.Field("MaxImageLoadSize", &PavrelSettingsAsset::MaxImageLoadSize);
                                    c.Field("JPegCompressionRate", &PavrelSettingsAsset::JPegCompressionRate);
                                    c.Field("GalleryImageFormat", &PavrelSettingsAsset::GalleryImageFormat);
                                    c.Field("SendFakeEventsInEditor", &PavrelSettingsAsset::SendFakeEventsInEditor);
                                    c.Field("ShowGCParams", &PavrelSettingsAsset::ShowGCParams);
                                    c.Field("ShowAchievementsParams", &PavrelSettingsAsset::ShowAchievementsParams);
                                    c.Field("ShowUsersParams", &PavrelSettingsAsset::ShowUsersParams);
                                    c.Field("ShowOtherParams", &PavrelSettingsAsset::ShowOtherParams);
                                    c.Field("ShowCameraAndGalleryParams", &PavrelSettingsAsset::ShowCameraAndGalleryParams);
                                    c.Field("UseOneSignal", &PavrelSettingsAsset::UseOneSignal);
                                    c.Field("EnablePushNotificationsAPI", &PavrelSettingsAsset::EnablePushNotificationsAPI);
                                    c.Field("AutoLoadUsersSmallImages", &PavrelSettingsAsset::AutoLoadUsersSmallImages);
                                    c.Field("AutoLoadUsersBigImages", &PavrelSettingsAsset::AutoLoadUsersBigImages);
                                    c.Field("VideoSiteBaseAddress", &PavrelSettingsAsset::VideoSiteBaseAddress);
                                });
} // namespace
