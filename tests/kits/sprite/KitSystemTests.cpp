#include <map>
#include <string>

#include <gtest/gtest.h>

#include "kits/sprite/vexoSystem.h"

namespace KitSystemTestsFile
{
using namespace VexoKit;

struct KitSystemFixture : testing::Test
{
    void SetUp() override { vexoSystem::ResetForTests(); }
    void TearDown() override
    {
        vexoSystem::ResetForTests();
        vexoUtil::SetUndoEnabled(false);
        vexoUtil::EndGroup();
    }
};

TEST_F(KitSystemFixture, WithoutTheSystemResourceAnEmptyOneResolvesNothing)
{
    EXPECT_EQ(vexoSystem::inst_NoCreate(), nullptr);
    EXPECT_TRUE(vexoSystem::inst().allResourceEntries.empty());
    EXPECT_EQ(vexoSystem::LoadResourceByName("anything"), nullptr);
    EXPECT_EQ(vexoSystem::inst_NoCreate(), &vexoSystem::inst());
}

TEST_F(KitSystemFixture, ResourcesLoadByGuidAndTheFirstNameListed)
{
    static vexoSystem s_Stored;
    static int s_First = 1, s_Second = 2;
    s_Stored.allResourceEntries = {{"r1", "font", "g1"}, {"r2", "font", "g2"}};
    vexoSystem::SetResourceLoader(
        [](const std::string& path) -> void*
        {
            static const std::map<std::string, void*> kStore = {
                {"vexo/vexoSystem", &s_Stored}, {"vexo/vexo_g1", &s_First}, {"vexo/vexo_g2", &s_Second}};
            auto it = kStore.find(path);
            return it != kStore.end() ? it->second : nullptr;
        });
    EXPECT_EQ(vexoSystem::LoadResourceByName("font"), &s_First);
    EXPECT_EQ(vexoSystem::LoadResourceByGUID("g2"), &s_Second);
    EXPECT_EQ(vexoSystem::LoadResourceByGUID("g3"), nullptr);
    ASSERT_NE(vexoSystem::GetAssetPlatform("2x"), nullptr);
    EXPECT_FLOAT_EQ(vexoSystem::GetAssetPlatform("2x")->scale, 2.0f);
    EXPECT_EQ(vexoSystem::GetAssetPlatform("3x"), nullptr);
    vexoSystem::SetCurrentPlatform("2x");
    EXPECT_EQ(vexoSystem::CurrentPlatform(), "2x");
}

TEST_F(KitSystemFixture, EndGroupClearsTheLabelAndKeepsUndo)
{
    vexoUtil::BeginGroup("paint");
    vexoUtil::EndGroup();
    EXPECT_TRUE(vexoUtil::UndoEnabled());
    EXPECT_TRUE(vexoUtil::Label().empty());
}
} // namespace KitSystemTestsFile
