/*
 * Checks the process-wide shader keyword table, the bit sets built from it, and the start and stop
 * of the shader system around it. A name gets an index when it is first created, that index picks
 * a bit in a ShaderKeywordSet, and the number of 64-bit words in use is kept in the global shader
 * state. The indices asserted here hold only for a freshly initialized table, so the fixture
 * rebuilds it for each test.
 */
#include <gtest/gtest.h>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
class ShaderKeywordTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Drops whatever ran earlier in the process and registered names; leftovers would shift
        // the indices given to new keywords.
        ShaderKeywordMap::Cleanup();
        ShaderKeywordMap::Initialize();
    }
    void TearDown() override { ShaderKeywordMap::Cleanup(); }
};
} // namespace

TEST_F(ShaderKeywordTest, BuiltinKeywordsHaveFixedIndices)
{
    EXPECT_EQ(ShaderKeywordMap::Create("SPOT"), 0);
    EXPECT_EQ(ShaderKeywordMap::Create("SHADOWS_DEPTH"), 6);
    EXPECT_EQ(ShaderKeywordMap::Create("FOG_EXP2"), 22);
    EXPECT_EQ(ShaderKeywordMap::Create("LOD_FADE_CROSSFADE"), 30);
    // Built-in names fill 0 to 30, so the first new name gets 31 and the next one 32.
    EXPECT_EQ(ShaderKeywordMap::Create("MY_KEYWORD"), 31);
    EXPECT_EQ(ShaderKeywordMap::Create("fog_linear"), 32) << "names are case-sensitive";
    EXPECT_EQ(ShaderKeywordMap::GetName(31), "MY_KEYWORD");
    EXPECT_EQ(ShaderKeywordMap::GetName(99), "");
}

TEST_F(ShaderKeywordTest, TextRoundTrips)
{
    const struct
    {
        const char* text;
        // Names come back in index order: FOG_EXP2 (22) precedes _EMISSION (23) although the input
        // has them the other way round.
        const char* sorted;
    } cases[] = {
        {"_EMISSION FOG_EXP2", "FOG_EXP2 _EMISSION"},
        {"  _EMISSION   FOG_EXP2 ", "FOG_EXP2 _EMISSION"},
        {"", ""},
        {"POINT", "POINT"},
        {"SPOT SPOT", "SPOT"},
    };
    for (const auto& c : cases)
    {
        ShaderKeywordSet set;
        ShaderKeywordSet::FromString(c.text, set);
        std::string text;
        ShaderKeywordSet::ToString(set, text);
        EXPECT_EQ(text, c.sorted) << c.text;
    }
    ShaderKeywordSet set;
    ShaderKeywordSet::FromString("_EMISSION FOG_EXP2", set);
    EXPECT_TRUE(set.IsEnabled(22));
    EXPECT_TRUE(set.IsEnabled(23));
    EXPECT_EQ(set.words[0], (uint64_t(1) << 22) | (uint64_t(1) << 23));
}

TEST_F(ShaderKeywordTest, WordCountGrowsAtKeyword64)
{
    for (int i = ShaderKeywordMap::GetCount(); i < 64; ++i)
        ShaderKeywordMap::Create("KW_" + std::to_string(i));
    EXPECT_EQ(GetGlobalShaderState().m_KeywordWordCount, 1);
    EXPECT_EQ(ShaderKeywordMap::Create("KW_64"), 64);
    EXPECT_EQ(GetGlobalShaderState().m_KeywordWordCount, 2);
    ShaderKeywordSet set;
    ShaderKeywordSet::FromString("KW_64", set);
    // Index 64 lands in word 64 / 64 = 1 at bit 64 % 64 = 0, hence the value 1.
    EXPECT_EQ(set.words[1], 1u);
}

TEST_F(ShaderKeywordTest, OverflowSharesTheLastBitAndReportsOnce)
{
    for (int i = ShaderKeywordMap::GetCount(); i < 128; ++i)
        ShaderKeywordMap::Create("KW_" + std::to_string(i));
    // Reports are kept once a process by their text: a new name for each run
    // of the test (under --gtest_repeat) still reports.
    static int s_Run = 0;
    const std::string name = "ONE_TOO_MANY_" + std::to_string(s_Run++);
    GfxReportCapture capture;
    // The loop gave index 127 to KW_127; the extra name gets the same index and the count stays at
    // 128.
    EXPECT_EQ(ShaderKeywordMap::Create(name), 127);
    EXPECT_EQ(ShaderKeywordMap::Create(name), 127);
    EXPECT_EQ(ShaderKeywordMap::GetCount(), 128);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_EQ(capture.Modes()[0], kScriptingError);
    const std::string& message = capture.Reports()[0];
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(message.rfind("Maximum number (128) of shader keywords exceeded, keyword " + name + " will be ignored.\n", 0), 0u);
    EXPECT_NE(message.find("Keywords used in project now: DIRECTIONAL"), std::string::npos);
}

TEST_F(ShaderKeywordTest, GlobalKeywordsEnableAndDisable)
{
    GlobalShaderState& state = GetGlobalShaderState();
    state.EnableKeyword("FOG_LINEAR");
    EXPECT_TRUE(state.IsKeywordEnabled("FOG_LINEAR"));
    state.DisableKeyword("FOG_LINEAR");
    EXPECT_FALSE(state.IsKeywordEnabled("FOG_LINEAR"));
}

TEST(ShaderSystem, StartsAndStopsTwice)
{
    // The second round fails if cleanup left names registered, because SPOT and _MainTex must both
    // get index 0 again.
    for (int round = 0; round < 2; ++round)
    {
        InitializeShaderSystem();
        EXPECT_EQ(ShaderKeywordMap::Create("SPOT"), 0);
        EXPECT_EQ(FastPropertyName::FindOrCreate("_MainTex"), 0);
        EXPECT_NE(GetGlobalShaderState().m_GlobalProperties, nullptr);
        CleanupShaderSystem();
        EXPECT_EQ(GetGlobalShaderState().m_GlobalProperties, nullptr);
        EXPECT_FALSE(AreShaderPropertyNamesInitialized());
    }
}
