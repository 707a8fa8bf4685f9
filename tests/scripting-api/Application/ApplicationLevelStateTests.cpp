/*
 * Checks how the loaded level record is reset and when a streamed scene counts as loaded. Both
 * depend on global state, so the fixture copies the record in SetUp and writes it back in
 * TearDown, which leaves tests free to change it.
 */
#include <string>

#include <gtest/gtest.h>

#include "PlayerLoop/PlayerStartup.h"
#include "scripting-api/Application/LevelState.h"

namespace ApplicationLevelStateTestsFile {

namespace
{
// The record and the start-up services as the test found them afterwards.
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
    // Being a member, it is constructed before SetUp and destroyed after TearDown, so it spans the
    // whole test.
    HookSnapshot m_SavedHooks;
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

    // The reference shows the live record, and each field was given a non-default value first, so
    // one the reset skipped would be noticed.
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

std::string s_AskedName;

TEST_F(LevelStateTest, StreamedSceneNeedsABundleSceneWhoseFileIsOpen)
{
    // No scene bundles at all.
    GetPlayerStartupServices().FindBundleScene.Fill(nullptr);
    EXPECT_FALSE(IsStreamedSceneLoaded("caves"));

    // A bundle holds the scene, but its file was never opened.
    GetPlayerStartupServices().FindBundleScene.Fill([](const std::string& name, std::string& outScenePath)
    {
        s_AskedName = name;
        outScenePath = "BuildPlayer-" + name;
        return name == "caves";
    });
    EXPECT_FALSE(IsStreamedSceneLoaded("caves"));
    // Proves the hook was consulted, so the false result above didn't come from giving up before
    // the lookup.
    EXPECT_EQ(s_AskedName, "caves");
    EXPECT_FALSE(IsStreamedSceneLoaded("sky"));
    EXPECT_EQ(s_AskedName, "sky");
}
} // namespace

} // namespace ApplicationLevelStateTestsFile
