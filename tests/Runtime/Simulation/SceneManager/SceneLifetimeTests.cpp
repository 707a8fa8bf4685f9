/*
 * Checks, against process-wide state, that destroying an empty scene still runs the registered
 * unload callbacks and logs the time taken, and that starting the asset layer's graphics twice
 * equals starting it once. Each test undoes its own registration or initialization, since that
 * state outlives the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/ResourceManager.h"
#include "Runtime/Simulation/SceneManager/SceneLifetime.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "tests/Runtime/Objects/AssetLoading/AssetLoadingTestSupport.h"

namespace
{
int s_ListTwoRuns = 0;
void CountListTwo()
{
    ++s_ListTwoRuns;
}
} // namespace

TEST(SceneLifetime, EmptySceneRunsTheUnloadListAndPrintsTheTime)
{
    s_ListTwoRuns = 0;
    ASSERT_TRUE(GetGlobalCallbackLists().unloadUnusedAssets.Register(&CountListTwo));
    ReportCapture capture;
    DestroyCurrentScene();
    // Unregistered before the checks, because a failing ASSERT returns from the test at once and
    // would leave the counter registered for later tests.
    GetGlobalCallbackLists().unloadUnusedAssets.Unregister(&CountListTwo);
    EXPECT_EQ(1, s_ListTwoRuns);
    const std::vector<std::string> console = capture.TakeConsole();
    ASSERT_EQ(1u, console.size());
    EXPECT_EQ(0u, console[0].rfind("UnloadTime: ", 0));
    // The suffix is four characters, newline included, so the captured text keeps its line end.
    EXPECT_EQ(" ms\n", console[0].substr(console[0].size() - 4));
}

TEST(SceneLifetime, GraphicsStartRegistersTheBuiltinResourcesOnce)
{
    InitPersistentManager();
    ASSERT_FALSE(IsAssetLayerGraphicsInitialized());
    InitializeAssetLayerGraphics();
    const int32_t font = GetBuiltinResourceManager().GetResourceInstanceID(ClassID::Font, "Arial.ttf");
    EXPECT_NE(0, font);
    // A second start changes nothing.
    InitializeAssetLayerGraphics();
    EXPECT_EQ(73u, GetBuiltinResourceManager().GetResources().size());
    EXPECT_EQ(font, GetBuiltinResourceManager().GetResourceInstanceID(ClassID::Font, "Arial.ttf"));

    CleanupAssetLayerGraphics();
    EXPECT_FALSE(IsAssetLayerGraphicsInitialized());
    EXPECT_TRUE(GetBuiltinResourceManager().GetResources().empty());
    CleanupPersistentManager();
}
