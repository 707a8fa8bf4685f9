/*
 * Drives a text component through its setters and checks when its mesh is rewritten and what it
 * then holds. Setters record what changed and queue the component; a flush of the update manager
 * or a direct `Commit` then writes geometry and tint separately, and counters on the component
 * show how often. The queue is shared by all components, so the fixture empties it after each
 * test. Other tests cover wrapping, measuring, pixel-exact scaling, forced rebuilds and the link
 * from a text to a sprite collection through its font.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/sprite/text/vexoTextMesh.h"
#include "kits/sprite/vexoKitLog.h"

namespace TextMeshTestsFile
{
using namespace VexoKit;

// Glyphs 0.01 wide per font pixel: 'a' and 'b' 0.4 wide, a space 0.2.
vexoFontData MakeFont()
{
    vexoFontData font;
    font.version = 2;
    font.lineHeight = 1.0f;
    font.texelSize = Vector2(0.01f, 0.01f);
    font.gradientCount = 4;
    font.chars.resize(128);
    for (vexoFontChar& g : font.chars)
    {
        g.p0 = Vector3(0, 1, 0);
        g.p1 = Vector3(0.4f, 0, 0);
        g.advance = 0.4f;
    }
    // The space is half as wide as a letter, so the wrapping test can tell a break after a space
    // from one inside a word.
    font.chars[' '].p1 = Vector3(0.2f, 0, 0);
    font.chars[' '].advance = 0.2f;
    return font;
}

// The obsolete measure, still answered for older callers.
Vector2 MeshDimensions(vexoTextMesh& textMesh, const std::u16string& text)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Tests measure through this helper so that the deprecation warning is silenced around one
    // call only.
    return textMesh.GetMeshDimensionsForString(text);
#pragma GCC diagnostic pop
}

struct TextMeshFixture : testing::Test
{
    // The component keeps a pointer to this font. Members are destroyed in reverse order, so
    // declaring the font first keeps it alive for as long as `textMesh`.
    vexoFontData font = MakeFont();
    vexoTextMesh textMesh;
    void SetUp() override
    {
        // The font has to be set before `Awake`, which already builds the buffers from it.
        textMesh.data.font = &font;
        textMesh.Awake();
    }
    // `textMesh` still exists here. Flushing now keeps a pending entry from reaching the next
    // test, which counts queue entries from zero.
    void TearDown() override { vexoUpdateManager::FlushQueues(); }
};

TEST_F(TextMeshFixture, ChangesInOneFrameCommitOnce)
{
    ASSERT_EQ(textMesh.mesh.meshVertices.size(), 64u);
    // `Awake` has already written once, so the test compares with these starting counts instead of
    // fixed numbers.
    int geometry = textMesh.geometryWrites, tints = textMesh.tintWrites;
    textMesh.set_text(u"ab");
    textMesh.set_text(u"abab");
    textMesh.set_color(Color(1, 0, 0, 1));
    EXPECT_EQ(vexoUpdateManager::QueuedCount(), 1u);
    vexoUpdateManager::FlushQueues();
    EXPECT_EQ(textMesh.geometryWrites, geometry + 1);
    EXPECT_EQ(textMesh.tintWrites, tints + 1);
    EXPECT_EQ(textMesh.mesh.meshColors[0].g, 0);
    // Vertex 13 is the right edge of the fourth glyph: 3 x 0.4 + 0.4 = 1.6. It shows that the
    // later text, `abab`, is the one committed.
    EXPECT_FLOAT_EQ(textMesh.mesh.meshVertices[13].x, 1.6f);

    textMesh.set_text(u"b");
    vexoUpdateManager::FlushQueues();
    EXPECT_EQ(textMesh.tintWrites, tints + 1) << "a text change alone keeps the tint";
    EXPECT_FLOAT_EQ(textMesh.mesh.meshVertices[5].x, 0.0f) << "slots past the text collapse";
}

TEST_F(TextMeshFixture, BuffersGrowWithMaxCharsAndGradientsWrap)
{
    textMesh.set_maxChars(32);
    textMesh.Commit();
    // 32 characters need 32 x 4 vertices and 32 x 6 indices.
    EXPECT_EQ(textMesh.mesh.meshVertices.size(), 128u);
    EXPECT_EQ(textMesh.mesh.meshIndices.size(), 192u);
    textMesh.set_textureGradient(5);
    // Gradient 5 of 4 wraps to 5 mod 4 = 1.
    EXPECT_EQ(textMesh.data.textureGradient, 1);
}

TEST_F(TextMeshFixture, TheQueueCommitsWhatItHeldWhenTheFlushBegan)
{
    vexoTextMesh other;
    other.data.font = &font;
    other.Awake();
    int before = other.geometryWrites;
    vexoUpdateManager::QueueCommit(&other);
    // The flag is set directly, without a setter, so that `other` has work waiting while it is
    // queued twice. The first commit clears it.
    other.updateFlags = vexoTextMesh::UpdateText;
    vexoUpdateManager::QueueCommit(&other);
    vexoUpdateManager::FlushQueues();
    EXPECT_EQ(other.geometryWrites, before + 1) << "the second commit finds nothing left to do";
    {
        // The text is changed and then destroyed before a flush. The flush after the block must
        // not touch the dead object and must leave the queue empty.
        vexoTextMesh gone;
        gone.data.font = &font;
        gone.set_text(u"x");
    }
    vexoUpdateManager::FlushQueues();
    EXPECT_EQ(vexoUpdateManager::QueuedCount(), 0u);
}

TEST_F(TextMeshFixture, WordWrapBreaksAtTheLastSpaceOrInsideALongWord)
{
    textMesh.data.formatting = true;
    textMesh.data.wordWrapWidth = 100;
    // The width of 100 font pixels is 100 x 0.01 = 1.0. The two letters and the space fill exactly
    // 1.0 and still fit; the next letter makes 1.4, so the line breaks after the space.
    EXPECT_EQ(textMesh.FormatText(u"aa bb"), u"aa \nbb");
    // Without a space the break comes before the letter that passes 1.0: two letters take 0.8 and
    // a third would make 1.2.
    EXPECT_EQ(textMesh.FormatText(u"abababa"), u"ab\nab\nab\na");
    textMesh.data.formatting = false;
    EXPECT_EQ(textMesh.FormatText(u"aa bb"), u"aa bb");
}

TEST_F(TextMeshFixture, PremultipliedFontsTintWithAlpha)
{
    font.premultipliedAlpha = true;
    textMesh.set_text(u"a");
    textMesh.set_color(Color(1, 1, 1, 128.0f / 255.0f));
    textMesh.Commit();
    // White times an alpha of 128 / 255 gives 128 in the colour channels as well.
    EXPECT_EQ(textMesh.mesh.meshColors[0].r, 128);
    EXPECT_EQ(textMesh.mesh.meshColors[0].a, 128);
    textMesh.data.inlineStyling = true;
    textMesh.set_text(u"a^^^c0F0Fb");
    // The doubled caret counts as one character and the colour command as none, which leaves a,
    // the caret and b.
    EXPECT_EQ(textMesh.NumTotalCharacters(), 3);
}

// Pixel-exact text keeps the signs of its scale; the kit camera's size
// counts the font's target height, and a font never rebuilt says so.
TEST_F(TextMeshFixture, PixelPerfectTextKeepsItsSignsAndWarnsOfAnOldFont)
{
    // The sink is a lambda without captures, so it can reach the local log only through something
    // static.
    static std::vector<std::string>* s_Log = nullptr;
    std::vector<std::string> log;
    s_Log = &log;
    VexoLogSink saved = SetVexoLogSink([](const std::string& m) { s_Log->push_back(m); });
    font.invOrthoSize = 0.2f;
    font.halfTargetHeight = 3.0f;
    textMesh.set_scale(Vector3(-2, 3, 1));
    textMesh.MakePixelPerfect(5.0f, false);
    // 5 x 0.2 = 1. Only the sign of the old -2 survives, not its size.
    EXPECT_EQ(textMesh.data.scale, Vector3(-1, 1, 1));
    textMesh.MakePixelPerfect(5.0f, true);
    // The target height now counts too: 5 x 0.2 x 3 = 3.
    EXPECT_EQ(textMesh.data.scale, Vector3(-3, 3, 3));
    EXPECT_TRUE(log.empty());
    font.version = 0;
    textMesh.MakePixelPerfect(1.0f, true);
    EXPECT_EQ(log, (std::vector<std::string>{"Need to rebuild font."}));
    EXPECT_FLOAT_EQ(textMesh.data.scale.y, 0.6f) << "and still scales";
    SetVexoLogSink(saved);
    s_Log = nullptr;
}

// Spacing setters mark work only on a change; gradients land in the mesh's
// second coordinates; a rebuild by force takes the font's material again.
TEST_F(TextMeshFixture, SpacingGradientsAndForcedRebuilds)
{
    textMesh.set_Spacing(0.0f);
    textMesh.set_LineSpacing(0.0f);
    EXPECT_EQ(vexoUpdateManager::QueuedCount(), 0u);
    textMesh.set_Spacing(0.1f);
    textMesh.set_text(u"ab");
    textMesh.Commit();
    EXPECT_FLOAT_EQ(textMesh.mesh.meshVertices[4].x, 0.5f);
    // Spacing is added after the last glyph as well: 2 x (0.4 + 0.1) = 1.0.
    EXPECT_FLOAT_EQ(MeshDimensions(textMesh, u"ab").x, 1.0f);
    textMesh.set_LineSpacing(1.0f);
    EXPECT_EQ(vexoUpdateManager::QueuedCount(), 1u);
    textMesh.Commit();
    // Two lines, each 1 high plus 1 of spacing, reach down to -4.
    EXPECT_FLOAT_EQ(MeshDimensions(textMesh, u"a\nb").y, -4.0f);

    EXPECT_FALSE(textMesh.useInlineStyling());
    font.textureGradients = true;
    for (vexoFontChar& g : font.chars)
        g.gradientUv = {Vector2(0, 1), Vector2(0.25f, 1), Vector2(0, 0), Vector2(0.25f, 0)};
    textMesh.set_inlineStyling(true);
    EXPECT_TRUE(textMesh.useInlineStyling());
    // The font's address serves as a material pointer. It is only compared here, so it needs to be
    // distinct, not a real material.
    auto* material = reinterpret_cast<VelkoEngine::Material*>(&font);
    font.material = material;
    font.ResetPlatformData();
    const int materialWrites = textMesh.mesh.materialWrites;
    textMesh.ForceBuild();
    EXPECT_EQ(textMesh.mesh.material, material);
    EXPECT_EQ(textMesh.mesh.materialWrites, materialWrites + 1);
    ASSERT_EQ(textMesh.mesh.uv2.size(), textMesh.mesh.meshVertices.size());
    EXPECT_FLOAT_EQ(textMesh.mesh.uv2[1].x, 0.25f);
    textMesh.mesh.Clear();
    EXPECT_EQ(textMesh.mesh.uv2.size(), 64u) << "clearing the mesh keeps the gradients' array";
}

TEST_F(TextMeshFixture, ATextUsesACollectionOnlyThroughItsFont)
{
    vexoSpriteCollectionData shared, other;
    vexoTextMesh none;
    // Without a font, or with a font that has no collection, the answer is yes for a given
    // collection. Only a font that names a collection can rule another one out.
    EXPECT_TRUE(none.UsesSpriteCollection(&shared));
    EXPECT_TRUE(textMesh.UsesSpriteCollection(&shared)) << "a font of no collection";
    font.spriteCollection = &shared;
    EXPECT_TRUE(textMesh.UsesSpriteCollection(&shared));
    EXPECT_FALSE(textMesh.UsesSpriteCollection(&other));
    std::u16string target;
    textMesh.FormatText(target, u"ab");
    EXPECT_EQ(target, u"ab");
}
} // namespace TextMeshTestsFile
