/*
 * Connects two scriptable-object classes to the scripting backend and turns their stored resources
 * into settings for the program. `PavrelSettings::Load` copies a stored asset into a plain struct,
 * or takes that struct's own defaults when the resource is not found. `ORVSettings::Instance`
 * hands out the script object itself, loaded or created on first use and then held in one pinned
 * handle until `ResetForTests` empties it. The constructors give list and text fields a value up
 * front, and the registrations at the end tie each script field name to its C++ member.
 */
#include "kits/platform-services/PavrelSettingsAssets.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/platform-services/Pavrel.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Resources/Resources.h"

namespace
{
// Makes a new zero-length array on each call, so two list fields never share one array object.
Trellis::ScriptArrayOf<Trellis::ScriptString*>* EmptyTextList()
{
    return static_cast<Trellis::ScriptArrayOf<Trellis::ScriptString*>*>(Trellis::NewArray(Trellis::ClassOf<Trellis::ScriptString>(), 0));
}

// Copies the script strings out as UTF-8. Positions are kept: a null element becomes an empty
// string instead of being dropped, so "a", null, "b" gives three entries with an empty one in the
// middle.
std::vector<std::string> TextListValues(Trellis::ScriptArrayOf<Trellis::ScriptString*>* list)
{
    std::vector<std::string> values;
    // The null test stands before `Length()` in the condition, so a null list ends the loop before
    // it is dereferenced and gives an empty vector.
    for (intptr_t i = 0; list != nullptr && i < intptr_t(list->Length()); ++i)
        values.push_back(list->Data()[i] != nullptr ? Trellis::StringToUTF8(list->Data()[i]) : std::string());
    return values;
}

// The resource at the name as an object of the script class, or null.
template <class T> T* LoadSettingsResource(const char* name)
{
    // The type asked of the load and the type of the cast both follow from `T`, so they cannot
    // drift apart.
    return VelkoEngine::As<T>(VelkoEngine::Resources::Load(Trellis::NewString(name), Trellis::GetSystemType(Trellis::ClassOf<T>())));
}

// The deploy settings the run uses, kept alive from here.
PAV_Pinned& ORVSettingsInstance()
{
    // A function-local static is built on the first call, not during static initialization, and
    // the returned reference lets `Instance` and `ResetForTests` work on the same handle.
    static PAV_Pinned s_ORVSettings;
    return s_ORVSettings;
}
} // namespace

// Sets just the script references, which the class declares as null; the numbers and flags already
// have their defaults in the declaration.
PavrelSettingsAsset::PavrelSettingsAsset()
{
    AppleId = Trellis::NewString("XXXXXXXXX");
    RegisteredAchievementsIds = EmptyTextList();
    DefaultStoreProductsView = EmptyTextList();
    // A resource stored before this field existed keeps this default.
    VideoSiteBaseAddress = Trellis::NewString(PavrelSettings().VideoSiteBaseAddress.c_str());
}

// Converts field by field into native strings and vectors, so the result holds no script objects.
// A new setting needs a line here as well as a member in both types and a registration below;
// without this line the struct's default would hide the stored value.
PavrelSettings PavrelSettingsAsset::Values() const
{
    PavrelSettings values;
    values.AppleId = AppleId != nullptr ? Trellis::StringToUTF8(AppleId) : std::string();
    values.RegisteredAchievementsIds = TextListValues(RegisteredAchievementsIds);
    values.DefaultStoreProductsView = TextListValues(DefaultStoreProductsView);
    values.DisablePluginLogs = DisablePluginLogs;
    values.UseGCRequestCaching = UseGCRequestCaching;
    values.UsePPForAchievements = UsePPForAchievements;
    values.MaxImageLoadSize = MaxImageLoadSize;
    values.JPegCompressionRate = JPegCompressionRate;
    // Only 0 selects PNG. Any other stored number, 1 or 7 alike, becomes JPEG, so no number
    // outside the two named formats reaches the enum.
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
    // A null text replaces the struct's default address with an empty string; the default comes
    // from the asset's constructor, not from here.
    values.VideoSiteBaseAddress = VideoSiteBaseAddress != nullptr ? Trellis::StringToUTF8(VideoSiteBaseAddress) : std::string();
    return values;
}

// Nothing is cached in this function: each call asks for the resource again and returns a separate
// copy.
PavrelSettings PavrelSettings::Load()
{
    const PavrelSettingsAsset* stored = LoadSettingsResource<PavrelSettingsAsset>("PavrelSettings");
    return stored != nullptr ? stored->Values() : PavrelSettings();
}

// The loop runs over the addresses of the seven list members, so each assignment reaches the
// member itself and each list gets its own array. A list left out here would not get its empty
// array.
ORVSettings::ORVSettings()
{
    for (Trellis::ScriptArrayOf<Trellis::ScriptString*>** list :
         {&frameworks, &libraries, &compileFlags, &linkFlags, &plistkeys, &plisttags, &plistvalues})
        *list = EmptyTextList();
}

ORVSettings* ORVSettings::Instance()
{
    // Taken by reference, because the `Reset` below has to change the shared handle and not a
    // copy.
    PAV_Pinned& kept = ORVSettingsInstance();
    // The handle is null both before the first call and after `ResetForTests`, so this one test
    // covers both cases.
    if (kept.Get() == nullptr)
    {
        ORVSettings* settings = LoadSettingsResource<ORVSettings>("ORVSettingsResource");
        if (settings == nullptr)
            settings = static_cast<ORVSettings*>(CreateScriptableObjectFromType(Trellis::GetSystemType(Trellis::ClassOf<ORVSettings>())));
        // From here on the object is pinned and later calls return the same one, so changes made
        // through the pointer are seen by every later caller.
        kept.Reset(settings);
    }
    // The cast holds because this function puts only an `ORVSettings` into the handle and
    // `ResetForTests` only null.
    return static_cast<ORVSettings*>(kept.Get());
}

// Empties the handle, so the next `Instance` call loads or creates again. A pointer obtained
// earlier is no longer kept alive from here.
void ORVSettings::ResetForTests()
{
    ORVSettingsInstance().Reset(nullptr);
}

namespace
{
// The script class is called "PavrelSettings", while the C++ type bound to it is
// `PavrelSettingsAsset`. The quoted names are the script side's names, so renaming a C++ member
// must leave its string as it is.
const ScriptBehaviourRegistration<PavrelSettingsAsset, VelkoEngine::ScriptableObject>
    s_PavrelSettingsAssetScript("KitScripts.dll", "", "PavrelSettings",
                                [](auto& c)
                                {
                                    c.Field("AppleId", &PavrelSettingsAsset::AppleId);
                                    c.Field("RegisteredAchievementsIds", &PavrelSettingsAsset::RegisteredAchievementsIds);
                                    c.Field("DefaultStoreProductsView", &PavrelSettingsAsset::DefaultStoreProductsView);
                                    c.Field("DisablePluginLogs", &PavrelSettingsAsset::DisablePluginLogs);
                                    c.Field("UseGCRequestCaching", &PavrelSettingsAsset::UseGCRequestCaching);
                                    c.Field("UsePPForAchievements", &PavrelSettingsAsset::UsePPForAchievements);
                                    c.Field("MaxImageLoadSize", &PavrelSettingsAsset::MaxImageLoadSize);
                                    c.Field("JPegCompressionRate", &PavrelSettingsAsset::JPegCompressionRate);
                                    // Bound as the plain 32-bit number; `Values` turns it into the
                                    // enum.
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
// Here the script class and the C++ type share one name, and `Instance` uses the registered object
// directly, with no copy into a plain struct.
const ScriptBehaviourRegistration<ORVSettings, VelkoEngine::ScriptableObject>
    s_ORVSettingsScript("KitScripts.dll", "", "ORVSettings",
                        [](auto& c)
                        {
                            c.Field("IsfwSettingOpen", &ORVSettings::IsfwSettingOpen);
                            c.Field("IsLibSettingOpen", &ORVSettings::IsLibSettingOpen);
                            c.Field("IslinkerSettingOpne", &ORVSettings::IslinkerSettingOpne);
                            c.Field("IscompilerSettingsOpen", &ORVSettings::IscompilerSettingsOpen);
                            c.Field("IsPlistSettingsOpen", &ORVSettings::IsPlistSettingsOpen);
                            c.Field("frameworks", &ORVSettings::frameworks);
                            c.Field("libraries", &ORVSettings::libraries);
                            c.Field("compileFlags", &ORVSettings::compileFlags);
                            c.Field("linkFlags", &ORVSettings::linkFlags);
                            c.Field("plistkeys", &ORVSettings::plistkeys);
                            c.Field("plisttags", &ORVSettings::plisttags);
                            c.Field("plistvalues", &ORVSettings::plistvalues);
                        });
} // namespace
