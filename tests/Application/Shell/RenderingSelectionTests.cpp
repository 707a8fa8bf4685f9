/*
 * Checks which graphics API is selected from the build settings' ordered device codes, using a
 * fake Metal framework and a fake context maker. The usual path is to load settings, install a
 * framework bundle or none, call SelectRenderingAPI with a platform, and compare the result with
 * what the fakes were asked. s_Metal records the calls to the framework and m_Asked the OpenGL ES
 * versions requested. The selection, the installed bundle and s_Metal outlive a single test, and
 * selecting twice without ResetRenderingSelection asserts, so TearDown resets all three.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Application/Shell/DisplayManager.h"
#include "Application/Shell/RenderingSelection.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "tests/Runtime/Device/Settings/SettingsTestSupport.h"

namespace RenderingSelectionTestsFile {

using namespace SettingsTests;

namespace
{
// What the fake Metal framework was asked.
struct MetalLog
{
    // When false, the framework loads and its symbol is found, but the call for a device gives
    // null.
    bool createsDevice = true;
    int loads = 0;
    int unloads = 0;
    std::vector<std::string> symbols;
    std::vector<void*> released;
    // The unload count at the moment a device was released, or -1 if none was. Zero therefore
    // proves that the release came before the unload.
    int unloadsBeforeRelease = -1;
} s_Metal;

// Only its address is used, as a device pointer that is not null and can be compared.
int s_MetalDevice = 0;

void* CreateMetalDevice()
{
    return s_Metal.createsDevice ? &s_MetalDevice : nullptr;
}

const MetalFrameworkBundle kMetalFramework = [] {
    MetalFrameworkBundle bundle;
    // The raised count is above zero, so loading reports success.
    bundle.load = [] { return ++s_Metal.loads > 0; };
    bundle.unload = [] { ++s_Metal.unloads; };
    bundle.releaseDevice = [](void* device) {
        s_Metal.released.push_back(device);
        s_Metal.unloadsBeforeRelease = s_Metal.unloads;
    };
    // Every requested name is recorded, including those answered with null, so an unexpected
    // lookup shows up in the log.
    bundle.findSymbol = [](const char* name) -> void* {
        s_Metal.symbols.push_back(name);
        return std::string(name) == "MTLCreateSystemDefaultDevice" ? reinterpret_cast<void*>(&CreateMetalDevice) : nullptr;
    };
    return bundle;
}();

class RenderingSelectionTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        // Classes are registered once per process, while SetUp runs for each test.
        if (Object::ClassIDToRTTI(BuildSettings::GetClassIDStatic()) == nullptr)
        {
            BuildSettings::RegisterThisClass();
            Object::InitializeAllClasses();
        }
        SettingsTest::SetUp();
    }
    void TearDown() override
    {
        // The selection goes first, because releasing its device writes to s_Metal. Clearing the
        // log before that would leave those entries for the next test.
        ResetRenderingSelection();
        SetMetalFrameworkBundle(nullptr);
        s_Metal = MetalLog();
        SettingsTest::TearDown();
    }

    // Build settings naming the graphics devices in order, loaded in their slot.
    void LoadBuildSettings(const std::vector<int32_t>& devices)
    {
        BuildSettings* settings = Produce<BuildSettings>();
        dynamic_array<int32_t> apis;
        for (int32_t code : devices)
            apis.push_back(code);
        FieldValueRead values;
        // The name has to match the one BuildSettings reads in Transfer, since the values are
        // looked up by it.
        values.Set("m_GraphicsAPIs", apis);
        settings->Transfer(values);
        SetManagerPtrInContext(ManagerContext::kBuildSettings, settings);
    }

    // A platform whose contexts of the listed versions can be made; every
    // version asked for is recorded.
    RenderingPlatform Platform(std::vector<int> versions, bool atLeast70 = true, bool atLeast80 = true)
    {
        RenderingPlatform platform;
        platform.systemAtLeast70 = atLeast70;
        platform.systemAtLeast80 = atLeast80;
        // The versions are copied because the parameter is gone once this function returns. The
        // fixture is held by pointer, so the platform must not outlive the test.
        platform.createContext = [this, versions](int version) {
            m_Asked.push_back(version);
            for (int v : versions)
                if (v == version)
                    return version == 2 ? int(kApiOpenGLES2) : int(kApiOpenGLES3);
            return int(kApiNone);
        };
        return platform;
    }

    std::vector<int> m_Asked;
};

TEST_F(RenderingSelectionTest, TheFirstChoiceOfTheBuildThatStartsIsSelected)
{
    const struct
    {
        const char* name;
        // As the rows show, 16 stands for Metal, 11 for ES 3 and 8 for ES 2.
        std::vector<int32_t> devices;
        bool metalOpens;
        bool metalDevice;
        // Without 7.0 the ES 3 choice is passed over before a context is requested: codes 11 and 8
        // ask for version 2 only.
        bool atLeast70;
        bool atLeast80;
        std::vector<int> contexts;
        int selected;
        std::vector<int> asked;
        // Counted before the reset: 0 while a device keeps the framework loaded, 1 when it loaded
        // but made no device.
        int metalUnloads;
    } kCases[] = {
        {"ES 3 then 2", {11, 8}, false, false, true, true, {2, 3}, kApiOpenGLES3, {3}, 0},
        {"Metal first, no framework here", {16, 11, 8}, false, false, true, true, {2, 3}, kApiOpenGLES3, {3}, 0},
        {"Metal first with a device", {16, 11}, true, true, true, true, {2, 3}, kApiMetal, {}, 0},
        {"Metal without a device unloads", {16, 11}, true, false, true, true, {2, 3}, kApiOpenGLES3, {3}, 1},
        {"Metal before 8.0", {16, 8}, true, true, true, false, {2, 3}, kApiOpenGLES2, {2}, 0},
        {"ES 3 before 7.0", {11, 8}, false, false, false, false, {2, 3}, kApiOpenGLES2, {2}, 0},
        {"no ES 3 context", {11, 8}, false, false, true, true, {2}, kApiOpenGLES2, {3, 2}, 0},
        {"unknown codes only: ES 2", {5, 6}, false, false, true, true, {2, 3}, kApiOpenGLES2, {2}, 0},
        {"an empty list: ES 2", {}, false, false, true, true, {2, 3}, kApiOpenGLES2, {2}, 0},
        {"only three choices tried", {8, 8, 8, 11}, false, false, true, true, {3}, kApiNone, {2, 2, 2}, 0},
        {"nothing starts", {16, 11, 8}, true, false, true, true, {}, kApiNone, {3, 2}, 1},
    };
    for (const auto& c : kCases)
    {
        LoadBuildSettings(c.devices);
        s_Metal.createsDevice = c.metalDevice;
        SetMetalFrameworkBundle(c.metalOpens ? &kMetalFramework : nullptr);
        // Selecting only appends to this list, so each row has to start it empty.
        m_Asked.clear();
        SelectRenderingAPI(Platform(c.contexts, c.atLeast70, c.atLeast80));
        EXPECT_EQ(GetSelectedRenderingAPI(), c.selected) << c.name;
        EXPECT_EQ(m_Asked, c.asked) << c.name;
        EXPECT_EQ(s_Metal.unloads, c.metalUnloads) << c.name;
        EXPECT_EQ(GetMetalDevice(), c.selected == kApiMetal ? static_cast<void*>(&s_MetalDevice) : nullptr) << c.name;
        EXPECT_EQ(GetMetalBundle(), c.selected == kApiMetal ? &kMetalFramework : nullptr) << c.name;
        if (c.metalOpens && c.atLeast80)
        {
            EXPECT_EQ(s_Metal.symbols, std::vector<std::string>{"MTLCreateSystemDefaultDevice"}) << c.name;
        }
        // The release can be seen only after this reset, so the checks on the live selection come
        // before it.
        ResetRenderingSelection();
        EXPECT_EQ(s_Metal.released, c.selected == kApiMetal ? std::vector<void*>{&s_MetalDevice} : std::vector<void*>{}) << c.name;
        s_Metal = MetalLog();
    }
}

TEST_F(RenderingSelectionTest, WithoutBuildSettingsOpenGLES2IsTried)
{
    SelectRenderingAPI(Platform({2, 3}));
    EXPECT_EQ(m_Asked, std::vector<int>{2});
    // RenderingAPI asserts when nothing is selected, whereas GetSelectedRenderingAPI answers
    // kApiNone.
    EXPECT_EQ(RenderingAPI(), kApiOpenGLES2);
}

TEST_F(RenderingSelectionTest, AFrameworkOfAnotherPathDoesNotOpen)
{
    MetalFrameworkBundle elsewhere = kMetalFramework;
    elsewhere.path = "/opt/Metal.framework";
    SetMetalFrameworkBundle(&elsewhere);
    EXPECT_EQ(OpenMetalFrameworkBundle("/System/Library/Frameworks/Metal.framework"), nullptr);
    LoadBuildSettings({16});
    SelectRenderingAPI(Platform({2, 3}));
    // ES 2 could have been made here but is not tried: the fallback serves a list without known
    // codes, not a known choice that fails.
    EXPECT_EQ(GetSelectedRenderingAPI(), kApiNone);
    // The path is compared before loading, so a bundle from elsewhere is not even loaded.
    EXPECT_EQ(s_Metal.loads, 0);
}

TEST_F(RenderingSelectionTest, ReleasingTheSelectionUnloadsTheFrameworkKeptForTheDevice)
{
    SetMetalFrameworkBundle(&kMetalFramework);
    LoadBuildSettings({16});
    // No context can be made, so a selection can only come from Metal.
    SelectRenderingAPI(Platform({}));
    ASSERT_EQ(RenderingAPI(), kApiMetal);
    EXPECT_EQ(s_Metal.unloads, 0) << "kept loaded while the device lives";
    EXPECT_TRUE(s_Metal.released.empty());
    ResetRenderingSelection();
    EXPECT_EQ(s_Metal.unloads, 1);
    EXPECT_EQ(s_Metal.released, std::vector<void*>{&s_MetalDevice}) << "the device made goes back";
    EXPECT_EQ(s_Metal.unloadsBeforeRelease, 0) << "before the framework unloads";
    EXPECT_EQ(GetSelectedRenderingAPI(), kApiNone);
}

using RenderingSelectionDeathTest = RenderingSelectionTest;

TEST_F(RenderingSelectionDeathTest, NoUsableAPIMakesTheNextQueryAssertAndASecondSelectionAsserts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LoadBuildSettings({11});
    // The one choice fails, which leaves the selection made but empty. Both assertions below start
    // from that state.
    SelectRenderingAPI(Platform({}));
    EXPECT_DEATH(RenderingAPI(), "\\[VelkoAppController renderingAPI\\] called before \\[VelkoAppController selectRenderingApi\\]");
    // A first call that selected nothing still counts.
    EXPECT_DEATH(SelectRenderingAPI(Platform({3})), "\\[VelkoAppController selectRenderingApi\\] called twice");

    // The reset also clears the mark of an earlier call, so selecting again is allowed once.
    ResetRenderingSelection();
    SelectRenderingAPI(Platform({3}));
    ASSERT_EQ(RenderingAPI(), kApiOpenGLES3);
    EXPECT_DEATH(SelectRenderingAPI(Platform({3})), "\\[VelkoAppController selectRenderingApi\\] called twice");
}
} // namespace
} // namespace RenderingSelectionTestsFile
