/*
 * Checks where ConstantString keeps its text: names from the common table point straight into it
 * and are not counted, while others share a counted block.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/ConstantString.h"
#include "Core/Serialize/CommonStrings.h"

TEST(ConstantStringTest, CommonNamesPointIntoTheTableAndAreNeverCounted)
{
    ConstantString name("m_Name", kMemString);
    EXPECT_TRUE(name.IsCommonString());
    EXPECT_EQ(name.c_str(), GetCommonStringBlock() + FindCommonStringOffset("m_Name"));
    const ConstantString copy(name);
    EXPECT_EQ(copy.c_str(), name.c_str());
    EXPECT_EQ(copy.GetReferenceCount(), 0);
    // Looking up a pointer that already lies inside the table gives the same offset as the plain
    // text.
    EXPECT_EQ(FindCommonStringOffset("vector"), FindCommonStringOffset(GetCommonStringBlock() + FindCommonStringOffset("vector")));
}

TEST(ConstantStringTest, OtherNamesShareOneCountedCopy)
{
    ConstantString player("Player", kMemString);
    EXPECT_FALSE(player.IsCommonString());
    EXPECT_EQ(player.GetReferenceCount(), 1);
    {
        ConstantString copy(player);
        EXPECT_EQ(copy.c_str(), player.c_str());
        EXPECT_EQ(player.GetReferenceCount(), 2);
    }
    EXPECT_EQ(player.GetReferenceCount(), 1);
    player.Clear();
    EXPECT_TRUE(player.empty());
    EXPECT_TRUE(player.IsCommonString());
}

// The count has 16 bits beside the memory label: copies past 65,535 must not
// carry into the label, or the block would be freed under the wrong label.
TEST(ConstantStringTest, CopiesBeyondTheCountLimitGetTheirOwnBlock)
{
    ConstantString original("Deer of the snow biome", kMemString);
    std::vector<ConstantString> copies;
    // Without the reserve, a growing vector could copy its strings and disturb the counts.
    copies.reserve(70000);
    for (int i = 0; i < 70000; ++i)
        copies.push_back(original);
    // The original counts as 1, and copies 0 to 65533 add 65,534, which makes 65,535. Copy 65534
    // is the first that no longer fits.
    EXPECT_EQ(original.GetReferenceCount(), 0xFFFF);
    EXPECT_EQ(copies[65533].c_str(), original.c_str());
    EXPECT_NE(copies[65534].c_str(), original.c_str());
    EXPECT_STREQ(copies[69999].c_str(), "Deer of the snow biome");
    copies.clear();
    // Only copies that shared the block lower its count.
    EXPECT_EQ(original.GetReferenceCount(), 1);
}
