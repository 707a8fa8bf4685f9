// The settings: the defaults without a stored resource, the stored values
// with one (an older one keeps the defaults of fields it lacks), and the
// deploy settings' one instance.
#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/platform-services/ORVSettings.h"
#include "kits/platform-services/PavrelSettingsAsset.h"
#include "tests/Support/StoredVersionRead.h"
#include "tests/kits/platform-services/ServicesTestSupport.h"

namespace SettingsTestsFile
{
using namespace ServicesTestSupport;

class Settings : public ServicesTest
{
protected:
    // The deploy settings are one shared instance, so it is reset here to keep a test from seeing
    // what an earlier one changed.
    void TearDown() override
    {
        ORVSettings::ResetForTests();
        ServicesTest::TearDown();
    }
};

TEST_F(Settings, WithoutAResourceTheDefaultsHold)
{
    // Load gives a value of its own, while Instance below refers to one shared object, which is
    // why the addresses are compared there.
    const PavrelSettings settings = PavrelSettings::Load();
    EXPECT_EQ(settings.AppleId, "XXXXXXXXX");
    EXPECT_EQ(settings.MaxImageLoadSize, 512);
    EXPECT_FLOAT_EQ(settings.JPegCompressionRate, 0.8f);
    EXPECT_EQ(settings.GalleryImageFormat, IOSGalleryLoadImageFormat::JPEG);
    EXPECT_FALSE(settings.UseGCRequestCaching);
    EXPECT_FALSE(settings.DisablePluginLogs);
    EXPECT_TRUE(settings.RegisteredAchievementsIds.empty());
    EXPECT_EQ(settings.VideoSiteBaseAddress, "https://www.youtube.com");
    EXPECT_EQ(&PavrelSettings::Instance(), &PavrelSettings::Instance());

    ORVSettings* deploy = ORVSettings::Instance();
    ASSERT_NE(deploy, nullptr);
    EXPECT_EQ(ORVSettings::Instance(), deploy);
    EXPECT_TRUE(deploy->IsPlistSettingsOpen);
    EXPECT_FALSE(deploy->IsfwSettingOpen);
    // The list is an empty array and not null, so callers may ask for its length without a check.
    EXPECT_EQ(deploy->frameworks->Length(), 0);
}

// Builds a settings asset in memory, enters it among the loadable resources and loads it by the
// same call that gave the defaults above. Each value set here differs from its default, for
// example 256 against 512, so a field that was not read would show.
TEST_F(Settings, AStoredResourceGivesItsValues)
{
    auto* stored =
        static_cast<PavrelSettingsAsset*>(CreateScriptableObjectFromType(Trellis::GetSystemType(Trellis::ClassOf<PavrelSettingsAsset>())));
    ASSERT_NE(stored, nullptr);
    stored->AppleId = Trellis::NewString("1234567");
    auto* ids =
        static_cast<Trellis::ScriptArrayOf<Trellis::ScriptString*>*>(Trellis::NewArray(Trellis::ClassOf<Trellis::ScriptString>(), 2));
    ids->Data()[0] = Trellis::NewString("deer.first");
    ids->Data()[1] = Trellis::NewString("deer.second");
    stored->RegisteredAchievementsIds = ids;
    stored->UseGCRequestCaching = true;
    stored->MaxImageLoadSize = 256;
    // The asset holds the format as a plain number; 0 comes out as PNG, where the default is JPEG.
    stored->GalleryImageFormat = 0;
    stored->VideoSiteBaseAddress = Trellis::NewString("https://videos.example.org");
    // A manager of the loadable resources for the test when the world has none.
    const bool made = GetResourceManager() == nullptr;
    // Remembers whether the manager is the test's own, since only then may the test take it away
    // again.
    if (made)
        SetManagerPtrInContext(ManagerContext::kResourceManager, Object::Produce(ClassID::ResourceManager));
    ResourceManager* resources = GetResourceManager();
    ASSERT_NE(resources, nullptr);
    auto* native = static_cast<::Object*>(ScriptingObjectGetCachedPtr(stored));
    // The resource is entered under its name in lower case. The returned entry is kept so that
    // exactly this one is erased afterwards.
    const auto entry = resources->m_Container.insert({"pavrelsettings", PPtr<Object>(native)});
    const PavrelSettings settings = PavrelSettings::Load();
    // The entry refers to an asset destroyed at the end of the test, and a later Load must not
    // find it. The settings already read are a separate value and stay valid.
    resources->m_Container.erase(entry);
    if (made)
    {
        // The context lets go of the manager before it is destroyed, so that nothing can reach a
        // dead object through it.
        SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
        DestroyObjectWithChecks(resources, true);
    }
    EXPECT_EQ(settings.AppleId, "1234567");
    EXPECT_EQ(settings.RegisteredAchievementsIds, (std::vector<std::string>{"deer.first", "deer.second"}));
    EXPECT_TRUE(settings.UseGCRequestCaching);
    EXPECT_EQ(settings.MaxImageLoadSize, 256);
    EXPECT_EQ(settings.GalleryImageFormat, IOSGalleryLoadImageFormat::PNG);
    EXPECT_EQ(settings.VideoSiteBaseAddress, "https://videos.example.org");
    VelkoEngine::Object::DestroyImmediate(stored);
}

// A resource stored before the video site was a setting reads its other
// values and keeps the default site.
TEST_F(Settings, AResourceStoredWithoutTheVideoSiteKeepsItsDefault)
{
    // Two assets are needed: one to be written out and a new one, still holding its defaults, to
    // be read into.
    const auto make = []
    {
        return static_cast<PavrelSettingsAsset*>(
            CreateScriptableObjectFromType(Trellis::GetSystemType(Trellis::ClassOf<PavrelSettingsAsset>())));
    };
    const auto native = [](PavrelSettingsAsset* asset) { return static_cast<::Object*>(ScriptingObjectGetCachedPtr(asset)); };
    PavrelSettingsAsset* stored = make();
    ASSERT_NE(stored, nullptr);
    stored->AppleId = Trellis::NewString("1234567");
    // A site other than the default: if the field were read after all, the loaded asset would show
    // this address.
    stored->VideoSiteBaseAddress = Trellis::NewString("https://videos.example.org");
    PavrelSettingsAsset* loaded = make();
    // The data carries the site under the name OlderField, so the reader finds no
    // VideoSiteBaseAddress and leaves that field of the new asset as it was, while AppleId is read
    // as usual.
    EXPECT_TRUE(ReadWithFieldStoredAs(*native(stored), *native(loaded), "VideoSiteBaseAddress", "OlderField"));
    // The asset is turned into settings directly, so this test needs no resource manager.
    const PavrelSettings settings = loaded->Values();
    EXPECT_EQ(settings.AppleId, "1234567");
    EXPECT_EQ(settings.VideoSiteBaseAddress, "https://www.youtube.com");
    VelkoEngine::Object::DestroyImmediate(stored);
    VelkoEngine::Object::DestroyImmediate(loaded);
}
} // namespace SettingsTestsFile
