#include <string>

#include <gtest/gtest.h>

#include "PlayerLoop/PlayerStartup.h"
#include "Runtime/Objects/AssetLoading/AssetBundle.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "scripting-api/Application/LevelState.h"

namespace ApplicationLevelStateTestsFile {

namespace
{
// The record as the test found it, afterwards.
class LevelStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(GetLoadedLevelState(), nullptr);
        m_SavedState = *GetLoadedLevelState();
    }
    void TearDown() override
    {
        *GetLoadedLevelState() = m_SavedState;
    }

    LoadedLevelState m_SavedState;
};

TEST_F(LevelStateTest, ResetStartsTheRecordAfresh)
{
    LoadedLevelState& state = *GetLoadedLevelState();
    state.loadedLevelIndex = 4;
    state.loadedLevelName = "mainLevel";
    state.loadedFromBundle = true;
    state.keptObjects = {2, -12, 40};
    state.bundleSceneName = "caves";
    state.pendingBundleSceneName = "sky";

    ResetLevelState(0);
    EXPECT_EQ(state.loadedLevelIndex, 0);
    EXPECT_TRUE(state.loadedLevelName.empty());
    EXPECT_FALSE(state.loadedFromBundle);
    EXPECT_TRUE(state.keptObjects.empty());
    EXPECT_TRUE(state.bundleSceneName.empty());
    EXPECT_TRUE(state.pendingBundleSceneName.empty());
    ResetLevelState(-1);
    EXPECT_EQ(state.loadedLevelIndex, -1);
}

TEST_F(LevelStateTest, StreamedSceneNeedsABundleSceneWhoseFileIsOpen)
{
    // No scene bundles at all.
    EXPECT_FALSE(IsStreamedSceneLoaded("caves"));

    // A bundle holds the scene, but its file was never opened.
    AssetBundle* bundle = static_cast<AssetBundle*>(Object::Produce(ClassID::AssetBundle));
    bundle->SetContainerFileName("CAB-caves");
    AssetBundleManager& registry = *GetLoadedSceneBundleRegistry();
    registry.AddBundle("caves", *bundle, {"caves"});
    EXPECT_FALSE(IsStreamedSceneLoaded("caves"));
    EXPECT_FALSE(IsStreamedSceneLoaded("sky"));
    registry.RemoveBundle(*bundle);
    DeleteObjectUnderLock(bundle);
}
} // namespace

} // namespace ApplicationLevelStateTestsFile
