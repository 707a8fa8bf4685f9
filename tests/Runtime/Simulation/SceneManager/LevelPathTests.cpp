/*
 * Follows one scene bundle through level lookup: registered but with its file closed, then opened
 * and found, then resolved to its scene and shared assets paths. The steps build on each other,
 * and the end of the test takes its global state apart again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Runtime/Objects/AssetLoading/AssetBundle.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Simulation/SceneManager/LevelLoad.h"
#include "tests/Runtime/Objects/AssetLoading/LoadingTestFixture.h"

namespace
{
// A level's name finds a scene of a loaded scene bundle before the build's
// levels, once the bundle's scene file is open under its archive path.
TEST_F(GlobalPersistentManagerTest, ABundleSceneResolvesOnceItsFileIsOpen)
{
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::Produce(ClassID::AssetBundle));
    bundle->SetContainerFileName("CAB-grove");
    AssetBundleManager& registry = *GetLoadedSceneBundleRegistry();
    registry.AddBundle("grove", *bundle, {"grove"});
    // Joins the container file name and the scene name set above; the lookup must arrive at this
    // same path.
    const std::string scenePath = "archive:/CAB-grove/BuildPlayer-grove";

    // The preset value shows that a failed lookup leaves the output string alone.
    std::string found = "stale";
    EXPECT_FALSE(FindLoadedBundleScene("grove", found)) << "its file is not open";
    EXPECT_EQ(found, "stale");

    const std::string file = m_Folder.Path("grove");
    WriteFile(file, {{1, MakeAsset(5)}});
    ASSERT_TRUE(m_Manager->LoadExternalStream(scenePath, file, 0, 0, int64_t(std::filesystem::file_size(file))));
    EXPECT_TRUE(FindLoadedBundleScene("grove", found));
    EXPECT_EQ(found, scenePath);
    EXPECT_FALSE(FindLoadedBundleScene("meadow", found));

    std::string scene, sharedAssets;
    // Starts at a value other than the expected -1, so the check below proves that the call wrote
    // it.
    int index = 99;
    EXPECT_TRUE(ResolveLevelPath("grove", -1, scene, sharedAssets, index));
    EXPECT_EQ(scene, scenePath);
    EXPECT_EQ(sharedAssets, scenePath + ".sharedAssets");
    EXPECT_EQ(index, -1);
    EXPECT_EQ(GetLoadedLevelState()->pendingBundleSceneName, "grove");

    // The pending name is global state and would reach later tests. The bundle leaves the registry
    // before it is deleted, so no entry refers to a dead object.
    GetLoadedLevelState()->pendingBundleSceneName.clear();
    m_Manager->UnloadStream(scenePath, true);
    registry.RemoveBundle(*bundle);
    DeleteObjectUnderLock(bundle);
}
} // namespace
