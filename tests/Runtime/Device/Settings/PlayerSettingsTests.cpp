/*
 * Checks the stored form of PlayerSettings, its conversions on reading, and the queries and cursor
 * hand-over that depend on global state. Values enter through Transfer, the object is written to
 * bytes, and a type tree decodes those bytes into named fields, which are compared with a table of
 * defaults or with another reader's result. The later tests also work on process-wide state: the
 * manager slot, the graphics caps, the current device and a cursor callback that records its
 * calls. They set these up step by step, so the order of their statements matters.
 */
#include <gtest/gtest.h>

#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"

#include <cstring>
#include <string>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "tests/Runtime/Device/Settings/SettingsTestSupport.h"

namespace PlayerSettingsTestsFile {

using namespace SettingsTests;

namespace
{
typedef PPtr<PlayerSettingsTexture2D> TextureReference;

// Every stored field of settings that were never given a value.
// clang-format off
const StoredField kDefaultFields[] = {
    {"AndroidProfiler", "0"},
    {"defaultScreenOrientation", "4"},
    {"targetDevice", "2"},
    {"targetResolution", "0"},
    {"accelerometerFrequency", "60"},
    {"companyName", ""},
    {"productName", ""},
    {"defaultCursor.m_FileID", "0"},
    {"defaultCursor.m_PathID", "0"},
    {"cursorHotspot.x", "0"},
    {"cursorHotspot.y", "0"},
    {"m_ShowVelkoSplashScreen", "1"},
    {"defaultScreenWidth", "1024"},
    {"defaultScreenHeight", "768"},
    {"defaultScreenWidthWeb", "960"},
    {"defaultScreenHeightWeb", "600"},
    {"m_RenderingPath", "1"},
    {"m_MobileRenderingPath", "1"},
    {"m_ActiveColorSpace", "0"},
    {"m_MTRendering", "1"},
    {"m_MobileMTRendering", "0"},
    {"m_Stereoscopic3D", "0"},
    {"iosShowActivityIndicatorOnLoading", "-1"},
    {"androidShowActivityIndicatorOnLoading", "-1"},
    {"iosAppInBackgroundBehavior", "0"},
    {"displayResolutionDialog", "1"},
    {"allowedAutorotateToPortrait", "1"},
    {"allowedAutorotateToPortraitUpsideDown", "1"},
    {"allowedAutorotateToLandscapeRight", "1"},
    {"allowedAutorotateToLandscapeLeft", "1"},
    {"useOSAutorotation", "1"},
    {"use32BitDisplayBuffer", "1"},
    {"disableDepthAndStencilBuffers", "0"},
    {"defaultIsFullScreen", "1"},
    {"defaultIsNativeResolution", "1"},
    {"runInBackground", "0"},
    {"captureSingleScreen", "0"},
    {"Override IPod Music", "0"},
    {"Prepare IOS For Recording", "0"},
    {"submitAnalytics", "1"},
    {"usePlayerLog", "1"},
    {"bakeCollisionMeshes", "0"},
    {"forceSingleInstance", "0"},
    {"resizableWindow", "0"},
    {"useMacAppStoreValidation", "0"},
    {"gpuSkinning", "0"},
    {"xboxPIXTextureCapture", "0"},
    {"xboxEnableAvatar", "0"},
    {"xboxEnableKinect", "0"},
    {"xboxEnableKinectAutoTracking", "0"},
    {"xboxEnableFitness", "0"},
    {"visibleInBackground", "0"},
    {"macFullscreenMode", "2"},
    {"d3d9FullscreenMode", "1"},
    {"d3d11FullscreenMode", "1"},
    {"xboxSpeechDB", "0"},
    {"xboxEnableHeadOrientation", "0"},
    {"xboxEnableGuest", "0"},
    {"xboxOneResolution", "0"},
    {"ps3SplashScreen.m_FileID", "0"},
    {"ps3SplashScreen.m_PathID", "0"},
    {"videoMemoryForVertexBuffers", "0"},
    {"psp2PowerMode", "0"},
    {"psp2AcquireBGM", "1"},
    {"m_SupportedAspectRatios.4:3", "1"},
    {"m_SupportedAspectRatios.5:4", "1"},
    {"m_SupportedAspectRatios.16:10", "1"},
    {"m_SupportedAspectRatios.16:9", "1"},
    {"m_SupportedAspectRatios.Others", "1"},
    {"bundleIdentifier", "com.Company.ProductName"},
    {"bundleVersion", "1.0"},
    {"preloadedAssets.size", "0"},
    {"metroEnableIndependentInputSource", "0"},
    {"metroEnableLowLatencyPresentationAPI", "0"},
    {"xboxOneDisableKinectGpuReservation", "0"},
    {"virtualRealitySupported", "0"},
    {"cloudProjectId", ""},
    {"projectId", ""},
    {"projectName", ""},
    {"organizationId", ""},
    {"cloudEnabled", "0"},
};
// clang-format on

int32_t ReadInt32At(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    // Copies instead of casting, since the offset is into raw bytes. There is no bounds check, so
    // the caller must keep offset + 4 within the data.
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

// Where "targetResolution" lies in the stream: after the padded profiler
// flag, the orientation and the target device.
constexpr size_t kTargetResolutionOffset = 12;

// Adds nothing to the base, which supplies m_Settings; the cursor tests extend this class.
class PlayerSettingsTest : public SettingsManagerTest<PlayerSettings>
{
};

// ---------------------------------------------------------------------------
// Stored form

TEST_F(PlayerSettingsTest, EmptyStoredDataLeavesEveryFieldAtItsDefault)
{
    // 7 is also the version that the type tree's root carries. With no stored fields to read, each
    // setting keeps its constructed value.
    ASSERT_TRUE(SafeReadEmpty(*m_Settings, "PlayerSettings", 7));
    const std::vector<StoredField> fields = DecodeObject(*m_Settings);
    // The comparison covers names and order too, so a field added to Transfer needs a row in the
    // table at the same place.
    EXPECT_EQ(fields, std::vector<StoredField>(std::begin(kDefaultFields), std::end(kDefaultFields)));

    EXPECT_EQ(m_Settings->GetDefaultScreenOrientation(), PlayerSettings::kAutoRotation);
    EXPECT_EQ(m_Settings->GetAccelerometerFrequency(), 60);
    EXPECT_TRUE(m_Settings->GetSubmitAnalytics());
    EXPECT_TRUE(m_Settings->GetUseOSAutorotation());
    EXPECT_EQ(m_Settings->GetBundleIdentifier(), "com.Company.ProductName");
    EXPECT_TRUE(m_Settings->GetCacheDirectorySuffix().empty());
}

TEST_F(PlayerSettingsTest, StreamedLayoutPadsWhereTheFormSays)
{
    // The final flag takes one byte with no padding after it, so the size is 248 + 1.
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*m_Settings);
    // 249 bytes: the last flag follows four empty strings on a 4-byte boundary.
    ASSERT_EQ(bytes.size(), 249u);
    // One byte of flag and three of padding put the orientation at 4; the target device follows at
    // 8 and the resolution at 12.
    EXPECT_EQ(ReadInt32At(bytes, 4), 4) << "orientation after the padded profiler flag";
    EXPECT_EQ(ReadInt32At(bytes, kTargetResolutionOffset + 4), 60) << "accelerometer frequency";
    // Two empty strings of 4 bytes each end at 28; the cursor reference takes 12, the hotspot 8
    // and the padded splash flag 4, which gives 52.
    EXPECT_EQ(ReadInt32At(bytes, 52), 1024) << "screen width after the padded splash flag";
    // The value read is the string's length: com.Company.ProductName has 23 characters.
    EXPECT_EQ(ReadInt32At(bytes, 184), 23) << "bundle identifier after the padded aspect ratios";

    const TypeTree tree = GenerateObjectTypeTree(*m_Settings);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Type(), "PlayerSettings");
    EXPECT_EQ(root.GetNode().m_Version, 7);
    for (TypeTreeIterator field = root.Children(); !field.IsNull(); field = field.Next())
    {
        const bool isHotspot = std::strcmp(field.Name(), "cursorHotspot") == 0;
        // Among the root's direct fields the hotspot alone may carry this flag; comparing with
        // isHotspot also catches the flag turning up on another field.
        EXPECT_EQ((field.GetNode().m_MetaFlag & kCompoundValueMetaFlag) != 0, isHotspot) << field.Name();
        if (isHotspot)
        {
            EXPECT_STREQ(field.Type(), "Vector2f");
        }
        if (std::strcmp(field.Name(), "defaultCursor") == 0)
        {
            // The stored type name is Texture2D, although the C++ type behind the reference is
            // PlayerSettingsTexture2D.
            EXPECT_STREQ(field.Type(), "PPtr<Texture2D>");
        }
        if (std::strcmp(field.Name(), "m_SupportedAspectRatios") == 0)
        {
            EXPECT_STREQ(field.Type(), "AspectRatios");
        }
    }
}

TEST_F(PlayerSettingsTest, WrittenSettingsReadBackUnchanged)
{
    dynamic_array<PPtr<Object>> preloaded;
    preloaded.push_back(PPtr<Object>::FromInstanceID(41));
    preloaded.push_back(PPtr<Object>::FromInstanceID(43));
    FieldValueRead values;
    // These values differ from the defaults, so a field that a reader skips shows up in the
    // comparison. Resolution 5 comes back as it is, whereas 1 or 2 would be converted on reading.
    values.Set("defaultScreenOrientation", 3)
        .Set("targetResolution", 5)
        .Set("accelerometerFrequency", 100)
        .Set("companyName", std::string("Velko Games"))
        .Set("productName", std::string("Hollow Run"))
        .Set("defaultCursor", TextureReference::FromInstanceID(17))
        .Set("cursorHotspot", PlayerSettingsVector2f{3.5f, 7.25f})
        .Set("m_MobileRenderingPath", 0)
        .Set("m_ActiveColorSpace", 1)
        .Set("m_Stereoscopic3D", true)
        .Set("iosAppInBackgroundBehavior", 1)
        .Set("allowedAutorotateToPortraitUpsideDown", false)
        .Set("useOSAutorotation", false)
        .Set("disableDepthAndStencilBuffers", true)
        .Set("Override IPod Music", true)
        .Set("submitAnalytics", false)
        .Set("gpuSkinning", true)
        .Set("xboxSpeechDB", 0xDEADBEEFu)
        .Set("ps3SplashScreen", TextureReference::FromInstanceID(19))
        .Set("m_SupportedAspectRatios", AspectRatios{{false, true, false, true, false}})
        .Set("bundleIdentifier", std::string("com.velko.hollowrun"))
        .Set("bundleVersion", std::string("2.4.1"))
        .Set("preloadedAssets", preloaded)
        .Set("virtualRealitySupported", true)
        .Set("organizationId", std::string("org-7"))
        .Set("cloudEnabled", true);
    m_Settings->Transfer(values);
    const TypeTree tree = GenerateObjectTypeTree(*m_Settings);
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*m_Settings);
    const std::vector<StoredField> written = DecodeStoredFields(tree, bytes);
    EXPECT_EQ(StoredValue(written, "productName"), "Hollow Run");
    // The array is not in stored order: 4:3 is the first stored ratio and reads 1, while element 0
    // of the array is false.
    EXPECT_EQ(StoredValue(written, "m_SupportedAspectRatios.4:3"), "1");
    EXPECT_EQ(StoredValue(written, "m_SupportedAspectRatios.Others"), "0");
    // References written this way carry the instance ID as their file ID.
    EXPECT_EQ(StoredValue(written, "preloadedAssets[1].m_FileID"), "43");

    // The streamed read and the checked read both give the same settings.
    PlayerSettings* streamed = Produce<PlayerSettings>();
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*streamed), bytes, 0));
    EXPECT_EQ(DecodeObject(*streamed), written);
    PlayerSettings* checked = Produce<PlayerSettings>();
    ASSERT_TRUE(SafeReadObject(*checked, tree, bytes));
    EXPECT_EQ(DecodeObject(*checked), written);

    // Both copies are also asked through their getters, as the decoded comparison would miss a
    // getter that returns the wrong field.
    for (const PlayerSettings* copy : {streamed, checked})
    {
        EXPECT_EQ(copy->GetDefaultScreenOrientation(), 3);
        EXPECT_EQ(copy->GetTargetResolution(), 5);
        EXPECT_EQ(copy->GetAccelerometerFrequency(), 100);
        EXPECT_EQ(copy->GetMobileRenderingPath(), 0);
        EXPECT_EQ(copy->GetActiveColorSpaceSetting(), 1);
        EXPECT_TRUE(copy->GetStereoscopic3D());
        EXPECT_EQ(copy->GetIOSAppInBackgroundBehavior(), 1);
        EXPECT_FALSE(copy->GetUseOSAutorotation());
        EXPECT_TRUE(copy->GetDisableDepthAndStencilBuffers());
        EXPECT_TRUE(copy->GetOverrideIPodMusic());
        // Not among the values set, so it stays false while its neighbour in the stored order,
        // Override IPod Music, is true; a mix-up of the two would show.
        EXPECT_FALSE(copy->GetPrepareIOSForRecording());
        EXPECT_FALSE(copy->GetSubmitAnalytics());
        EXPECT_TRUE(copy->GetGPUSkinning());
        EXPECT_TRUE(copy->GetVirtualRealitySupported());
        EXPECT_EQ(copy->GetBundleIdentifier(), "com.velko.hollowrun");
        EXPECT_EQ(copy->GetBundleVersion(), "2.4.1");
        EXPECT_EQ(copy->GetDefaultCursorInstanceID(), 17);
        EXPECT_EQ(copy->GetCursorHotspot().x, 3.5f);
        EXPECT_EQ(copy->GetCursorHotspot().y, 7.25f);
        ASSERT_EQ(copy->GetPreloadedAssets().size(), 2u);
        EXPECT_EQ(copy->GetPreloadedAssets()[0].GetInstanceID(), 41);
        EXPECT_EQ(copy->GetPreloadedAssets()[1].GetInstanceID(), 43);
    }
}

// Stored data of an older layout under the names the fields had then.
struct OldNamedPlayerSettings
{
    // The values differ from the defaults 960, 600, com.Company.ProductName, 1.0 and true, so a
    // match shows that the stored data arrived.
    int defaultWebScreenWidth = 800;
    int defaultWebScreenHeight = 500;
    std::string iPhoneBundleIdentifier = "com.velko.legacy";
    std::string iPhoneBundleVersion = "0.9";
    bool enableHWStatistics = false;

    // Names the type the data claims to be, so the tree describes a PlayerSettings rather than
    // this struct.
    static const char* GetTypeString() { return "PlayerSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // TRANSFER stores each member under its own name, so the member names are the old field
        // names and renaming one changes what is tested.
        TRANSFER(defaultWebScreenWidth);
        TRANSFER(defaultWebScreenHeight);
        TRANSFER(iPhoneBundleIdentifier);
        TRANSFER(iPhoneBundleVersion);
        TRANSFER(enableHWStatistics);
    }
};

TEST_F(PlayerSettingsTest, OldFieldNamesReadIntoTheRenamedFields)
{
    OldNamedPlayerSettings stored;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    MakeStoredData(stored, "PlayerSettings", tree, bytes);
    // The read has to be the checked one: a streamed read has no names to go by and would take
    // these bytes in the current field order.
    ASSERT_TRUE(SafeReadObject(*m_Settings, tree, bytes));

    const std::vector<StoredField> fields = DecodeObject(*m_Settings);
    EXPECT_EQ(StoredValue(fields, "defaultScreenWidthWeb"), "800");
    EXPECT_EQ(StoredValue(fields, "defaultScreenHeightWeb"), "500");
    EXPECT_EQ(m_Settings->GetBundleIdentifier(), "com.velko.legacy");
    EXPECT_EQ(m_Settings->GetBundleVersion(), "0.9");
    // enableHWStatistics arrives as submitAnalytics with the same sense, false to false, against a
    // default of true.
    EXPECT_FALSE(m_Settings->GetSubmitAnalytics());
    // Fields the old data lacks keep their defaults.
    EXPECT_EQ(StoredValue(fields, "defaultScreenWidth"), "1024");
    EXPECT_EQ(m_Settings->GetAccelerometerFrequency(), 60);
}

// Stored data with a chosen "targetResolution" only.
struct StoredTargetResolution
{
    // With this one field in the tree, the other settings have nothing to read and stay at their
    // defaults.
    int targetResolution = 0;

    static const char* GetTypeString() { return "PlayerSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(targetResolution); }
};

TEST_F(PlayerSettingsTest, StoredTargetResolutionIsConvertedByEveryRead)
{
    // 1 becomes 6 and 2 becomes 0; the other values pass unchanged. Because 6 and 0 map to
    // themselves, settings written after a conversion can be read again without changing further.
    const struct
    {
        int stored;
        int converted;
    } kCases[] = {{1, 6}, {2, 0}, {3, 3}, {0, 0}, {4, 4}, {6, 6}, {7, 7}};

    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.stored);
        // The streamed read: the default layout with the value patched in.
        dynamic_array<uint8_t> bytes = WriteObjectBytes(*m_Settings);
        // Overwrites just the four bytes at offset 12, so it relies on the layout checked above;
        // m_Settings itself is not changed.
        std::memcpy(bytes.data() + kTargetResolutionOffset, &c.stored, sizeof(c.stored));
        PlayerSettings* streamed = Produce<PlayerSettings>();
        ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*streamed), bytes, 0));
        EXPECT_EQ(streamed->GetTargetResolution(), c.converted);

        // The checked read of data of another layout.
        StoredTargetResolution stored;
        stored.targetResolution = c.stored;
        TypeTree tree;
        dynamic_array<uint8_t> storedBytes;
        MakeStoredData(stored, "PlayerSettings", tree, storedBytes);
        PlayerSettings* checked = Produce<PlayerSettings>();
        ASSERT_TRUE(SafeReadObject(*checked, tree, storedBytes));
        EXPECT_EQ(checked->GetTargetResolution(), c.converted);

        // A written file holds what the object holds at the time of writing.
        const dynamic_array<uint8_t> rewritten = WriteObjectBytes(*streamed);
        EXPECT_EQ(ReadInt32At(rewritten, kTargetResolutionOffset), c.converted);
    }
}

TEST_F(PlayerSettingsTest, ConsistencyCheckClampsRenderingPathAndColorSpace)
{
    // The path is held to 0 through 3 and the color space to 0 through 1: 7 becomes 3, -1 and -2
    // become 0, and 5 becomes 1.
    const struct
    {
        int renderingPath, colorSpace;
        int expectedPath, expectedColorSpace;
    } kCases[] = {{7, -2, 3, 0}, {-1, 5, 0, 1}, {2, 1, 2, 1}, {0, 0, 0, 0}};

    for (const auto& c : kCases)
    {
        FieldValueRead values;
        values.Set("m_RenderingPath", c.renderingPath).Set("m_ActiveColorSpace", c.colorSpace);
        m_Settings->Transfer(values);
        m_Settings->CheckConsistency();
        EXPECT_EQ(m_Settings->GetRenderingPath(), c.expectedPath) << c.renderingPath;
        EXPECT_EQ(m_Settings->GetActiveColorSpaceSetting(), c.expectedColorSpace) << c.colorSpace;
    }
}

TEST_F(PlayerSettingsTest, ReferenceWalkVisitsCursorSplashAndPreloadedAssetsInOrder)
{
    dynamic_array<PPtr<Object>> preloaded;
    preloaded.push_back(PPtr<Object>::FromInstanceID(30));
    preloaded.push_back(PPtr<Object>::FromInstanceID(31));
    FieldValueRead values;
    values.Set("defaultCursor", TextureReference::FromInstanceID(10))
        .Set("ps3SplashScreen", TextureReference::FromInstanceID(20))
        .Set("preloadedAssets", preloaded);
    m_Settings->Transfer(values);

    // Notes each ID it is asked about and answers with that ID + 1000, so the log shows the order
    // of the walk and the settings show whether the answer was written back.
    struct Recorder : GenerateIDFunctor
    {
        std::vector<int32_t> visited;
        int32_t GenerateID(int32_t instanceID, TransferMetaFlags) override
        {
            visited.push_back(instanceID);
            return instanceID + 1000;
        }
    } recorder;
    RemapPPtrTransfer remap(0, true);
    // The recorder is passed by address, so it must live until the walk is over.
    remap.SetGenerateIDFunctor(&recorder);
    m_Settings->VirtualRedirectTransfer(remap);

    // The order is that of the stored fields: defaultCursor, ps3SplashScreen, then the elements of
    // preloadedAssets.
    EXPECT_EQ(recorder.visited, (std::vector<int32_t>{10, 20, 30, 31}));
    EXPECT_EQ(m_Settings->GetDefaultCursorInstanceID(), 1010);
    EXPECT_EQ(m_Settings->GetPreloadedAssets()[1].GetInstanceID(), 1031);
}

// ---------------------------------------------------------------------------
// Queries

TEST_F(PlayerSettingsTest, AutorotationFlagsByOrientationCode)
{
    FieldValueRead values;
    // Of the four flags in stored order these are the first and third, which matches codes 0 and 2
    // answering false below.
    values.Set("allowedAutorotateToPortrait", false).Set("allowedAutorotateToLandscapeRight", false);
    m_Settings->Transfer(values);

    // Declared before the first query, so the four valid codes can be shown to report nothing.
    SettingsTests::ReportRecorder reports;
    const bool kExpected[4] = {false, true, false, true};
    for (int code = 0; code < 4; ++code)
        EXPECT_EQ(m_Settings->GetAutorotationAllowed(code), kExpected[code]) << code;
    EXPECT_TRUE(reports.Take().empty());

    // 4 is kAutoRotation, valid as the default orientation but not one of the four codes that have
    // a flag.
    for (int code : {4, -1, 100})
    {
        EXPECT_FALSE(m_Settings->GetAutorotationAllowed(code)) << code;
        // Take empties the recorder, so each code is checked for its own single report.
        const auto taken = reports.Take();
        ASSERT_EQ(taken.size(), 1u) << code;
        EXPECT_EQ(taken[0].first, "orientation out of range");
        EXPECT_EQ(taken[0].second, int(kErrorMode));
    }
}

TEST_F(PlayerSettingsTest, ColorSpaceNeedsLinearSupportAndLoadedSettings)
{
    EXPECT_EQ(GetActiveColorSpace(), -1) << "before the managers are loaded";
    EXPECT_EQ(GetPlayerSettingsPtr(), nullptr);

    FieldValueRead values;
    values.Set("m_ActiveColorSpace", 1);
    m_Settings->Transfer(values);
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
    EXPECT_EQ(GetPlayerSettingsPtr(), m_Settings);

    // Without a device, or one without linear support: gamma.
    EXPECT_EQ(m_Settings->GetDesiredColorSpace(), 0);
    // The setting is 1 but the answer is 0: linear needs both the setting and the device's
    // support.
    EXPECT_EQ(GetActiveColorSpace(), 0);
    gGraphicsCaps.supportsLinearColorSpace = true;
    EXPECT_EQ(GetActiveColorSpace(), 1);
    values.Set("m_ActiveColorSpace", 0);
    m_Settings->Transfer(values);
    EXPECT_EQ(GetActiveColorSpace(), 0) << "gamma setting on a linear device";
    // The caps are global, so the flag is cleared again before other tests run.
    gGraphicsCaps.supportsLinearColorSpace = false;

    // Another object in the slot answers gamma; an empty slot, uninitialised.
    Object* other = ProduceManager(ClassID::QualitySettings);
    ASSERT_NE(other, nullptr);
    // The query must not treat whatever fills the slot as PlayerSettings; an object of another
    // type gives 0, not the -1 of an empty slot.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, other);
    EXPECT_EQ(GetActiveColorSpace(), 0);
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
}

// ---------------------------------------------------------------------------
// Default cursor

struct CursorCall
{
    int32_t textureID;
    float x, y;
};
// Kept at file level because the recording callback captures nothing. It outlives a single test,
// so SetUp clears it.
std::vector<CursorCall> s_CursorCalls;

// Supplies what a cursor hand-over needs: a device, a callback that records instead of setting a
// cursor, and a texture object to refer to.
class PlayerSettingsCursorTest : public PlayerSettingsTest
{
protected:
    void SetUp() override
    {
        PlayerSettingsTest::SetUp();
        s_CursorCalls.clear();
        SetGfxDevice(&m_Device);
        SettingsServices& services = GetSettingsServices();
        services.setDefaultCursor.Fill([](Object& texture, float x, float y) {
            s_CursorCalls.push_back(CursorCall{texture.GetInstanceID(), x, y});
        });
        m_Texture = ProduceManager(ClassID::Texture2D);
        ASSERT_NE(m_Texture, nullptr);
    }

    // Stores the reference and the hotspot without handing anything over; the callback runs from
    // AwakeAfterLoad, ApplyDefaultCursor or PostInitializeClass, which the tests call themselves.
    void SetCursor(int32_t instanceID)
    {
        FieldValueRead values;
        values.Set("defaultCursor", TextureReference::FromInstanceID(instanceID)).Set("cursorHotspot", PlayerSettingsVector2f{4.0f, 9.0f});
        m_Settings->Transfer(values);
    }

    void TearDown() override
    {
        // Clears the global pointer before m_Device is destroyed along with the fixture.
        SetGfxDevice(nullptr);
        PlayerSettingsTest::TearDown();
    }

    Object* m_Texture = nullptr;
    GfxDeviceNull m_Device;
};

TEST_F(PlayerSettingsCursorTest, LoadedSettingsHandOverTheCursorOnlyWithADevice)
{
    SetCursor(m_Texture->GetInstanceID());

    m_Settings->AwakeAfterLoad(kAwakeLoadedFromFile);
    ASSERT_EQ(s_CursorCalls.size(), 1u);
    EXPECT_EQ(s_CursorCalls[0].textureID, m_Texture->GetInstanceID());
    EXPECT_EQ(s_CursorCalls[0].x, 4.0f);
    EXPECT_EQ(s_CursorCalls[0].y, 9.0f);

    // Created from code: mode 0 skips the hand-over.
    m_Settings->AwakeAfterLoad(kAwakeDefault);
    // No graphics device yet.
    SetGfxDevice(nullptr);
    m_Settings->AwakeAfterLoad(kAwakeLoadedFromFile);
    // Still one: neither of the two awake calls above added an entry.
    EXPECT_EQ(s_CursorCalls.size(), 1u);
}

TEST_F(PlayerSettingsCursorTest, CursorThatIsNoTextureLeavesTheCursorState)
{
    // Nothing, an object that is not a texture, and an ID with no object.
    for (int32_t instanceID : {0, m_Settings->GetInstanceID(), 987654})
    {
        SetCursor(instanceID);
        m_Settings->AwakeAfterLoad(kAwakeLoadedFromFile);
        // Tries the direct call as well as the load, so a texture check in the load path alone
        // would not be enough.
        m_Settings->ApplyDefaultCursor();
    }
    EXPECT_TRUE(s_CursorCalls.empty());
}

TEST_F(PlayerSettingsCursorTest, GraphicsStartUpHandsOverTheCursorOfTheLoadedSettings)
{
    SetCursor(m_Texture->GetInstanceID());
    // The start-up step finds the settings through the manager slot, so an empty slot makes it do
    // nothing although m_Settings holds a cursor.
    PlayerSettings::PostInitializeClass();
    EXPECT_TRUE(s_CursorCalls.empty()) << "slot 0 is empty";

    SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
    // AwakeAfterLoad has not been called in this test, so the single hand-over comes from the
    // start-up step.
    PlayerSettings::PostInitializeClass();
    ASSERT_EQ(s_CursorCalls.size(), 1u);
    EXPECT_EQ(s_CursorCalls[0].textureID, m_Texture->GetInstanceID());
}
} // namespace

} // namespace PlayerSettingsTestsFile
