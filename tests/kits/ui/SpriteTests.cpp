/*
 * Checks what UISprite draws and how UIAtlas finds, replaces, sorts and converts its sprites. The
 * fixture builds one atlas of three sprites whose padding and borders are chosen so that rounding
 * and scaling show in the results. Sprite tests change a property, run a frame to refill the
 * geometry and then count or measure its vertices, four to a quad. Atlas tests need no frame and
 * work on the atlas directly, some with further atlases of their own.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/kits/ui/UIKitTestSupport.h"

namespace SpriteTestsFile
{
using namespace UIKitTestSupport;

struct SpriteTest : UIScene
{
    // Sprites and other atlases are handed its address. As a fixture member it lasts through
    // TearDown, longer than the atlases local to a test.
    UIAtlas atlas{"demo"};
    Material* atlasMaterial = nullptr;

    void SetUp() override
    {
        UIScene::SetUp();
        atlasMaterial = MakeTextureMaterial("atlas", 128, 64, [](int, int) { return ColorRGBA32(255, 255, 255, 255); }, false);
        atlas.set_spriteMaterial(atlasMaterial);
        UISpriteData padded;
        padded.name = "padded";
        padded.SetRect(0, 0, 30, 20);
        padded.paddingLeft = 2;
        padded.paddingRight = 3;
        UISpriteData framed;
        framed.name = "framed";
        framed.SetRect(32, 0, 32, 32);
        // The left border of 7 differs from the others of 8, so the inner area is 32 - 7 - 8 = 17
        // wide and 32 - 8 - 8 = 16 high, and an odd sum is there to be rounded.
        framed.SetBorder(7, 8, 8, 8);
        framed.paddingLeft = 1;
        UISpriteData plain;
        plain.name = "plain";
        plain.SetRect(64, 0, 64, 64);
        // The order matters: "padded" is first, which the tests for a sprite without a name and
        // for sorting rely on.
        atlas.set_spriteList({padded, framed, plain});
        MakeRootCameraPanel();
    }

    UISprite* AddSprite(const char* name, const char* spriteName, UISprite::Type type, int w, int h)
    {
        GameObject& go = Make(name, root->gameObject());
        UISprite* sprite = UIBehaviour::Add<UISprite>(go);
        sprite->set_atlas(&atlas);
        sprite->set_spriteName(spriteName);
        sprite->set_type(type);
        sprite->SetDimensions(w, h);
        return sprite;
    }
};

TEST_F(SpriteTest, PaddingScalesForSimpleSpritesAndCountsUnitsForSliced)
{
    UISprite* s = AddSprite("s", "padded", UISprite::Type::Simple, 70, 40);
    s->set_pivot(Pivot::BottomLeft);
    // The padded sprite is 2 + 30 + 3 = 35 wide, so 70 units scale it by 2. An odd width gets one
    // more unit of right padding, hence 2 * 2 = 4 on the left and 70 - 4 * 2 = 62 on the right.
    // Sliced uses the padding unscaled: 2 and 70 - 3 = 67.
    EXPECT_EQ(s->drawingDimensions(), Vector4(4, 0, 62, 40));
    s->set_type(UISprite::Type::Sliced);
    EXPECT_EQ(s->drawingDimensions(), Vector4(2, 0, 67, 40));
    s->set_type(UISprite::Type::Simple);
    s->MakePixelPerfect();
    // The full width of 35 is rounded up to an even 36; the height of 20 is even already.
    EXPECT_EQ(s->width(), 36);
    EXPECT_EQ(s->height(), 20);
}

// The kit keeps its property ids across a restart of the shader names, which
// every test's world does and which hands "_MainTex" another id when other
// names come first.
TEST_F(SpriteTest, PixelPerfectFindsTheAtlasTextureAfterTheShaderNamesRestart)
{
    UISprite* s = AddSprite("s", "padded", UISprite::Type::Simple, 70, 40);
    s->MakePixelPerfect();
    ASSERT_EQ(s->width(), 36);
    CleanupShaderPropertyNames();
    InitializeShaderPropertyNames();
    // Taking an id before anything else asks for one moves "_MainTex" to another id than it had,
    // so a cached id would now name the wrong property.
    FastPropertyName::FindOrCreate("_TakesTheFirstId");
    // The shader and the material are made again so that they use the ids of the new table.
    shader = LoadShader("UI-Transparent-Colored.shader");
    atlas.set_spriteMaterial(MakeTextureMaterial("again", 128, 64, [](int, int) { return ColorRGBA32(255, 255, 255, 255); }, false));
    // Without this the width would still be 36 from the first call, and the check would pass even
    // if the texture were not found.
    s->SetDimensions(70, 40);
    s->MakePixelPerfect();
    EXPECT_EQ(s->width(), 36);
    EXPECT_EQ(s->height(), 20);
}

TEST_F(SpriteTest, SlicedMinimumAndFills)
{
    UISprite* s = AddSprite("s", "framed", UISprite::Type::Sliced, 100, 50);
    // The borders add up to 7 + 8 = 15 across, rounded up to an even 16, and to 8 + 8 = 16 in
    // height.
    EXPECT_EQ(s->minWidth(), 16);
    EXPECT_EQ(s->minHeight(), 16);
    UIBehaviour::RunFrame();
    // Three by three parts make nine quads, 36 vertices; hiding the centre takes away four.
    EXPECT_EQ(s->geometry.verts.size, 36);
    s->centerType = UISprite::AdvancedType::Invisible;
    // The centre type is a plain field, so the sprite does not notice the change and would keep
    // its old geometry without this call.
    s->MarkAsChanged();
    UIBehaviour::RunFrame();
    EXPECT_EQ(s->geometry.verts.size, 32);
    // Without a border a sliced sprite is one quad.
    s->set_spriteName("plain");
    UIBehaviour::RunFrame();
    EXPECT_EQ(s->geometry.verts.size, 4);
    // Advanced with every edge and the centre invisible: the four corners.
    s->set_spriteName("framed");
    s->set_type(UISprite::Type::Advanced);
    // These fields need no mark of their own because set_type has just marked the sprite and no
    // frame has run since. The centre is still invisible from above.
    s->leftType = s->rightType = s->topType = s->bottomType = UISprite::AdvancedType::Invisible;
    UIBehaviour::RunFrame();
    EXPECT_EQ(s->geometry.verts.size, 16);
}

TEST_F(SpriteTest, TiledFillClipsItsLastTile)
{
    // "framed"'s inner area is 17 x 16 texels; at pixel size 2 a tile is 34 x 32.
    atlas.set_pixelSize(10.0f);
    // The pixel size is limited to 4, so 10 is not taken as it is.
    EXPECT_EQ(atlas.pixelSize(), 4.0f);
    atlas.set_pixelSize(2.0f);
    UISprite* s = AddSprite("s", "framed", UISprite::Type::Tiled, 100, 32);
    s->set_pivot(Pivot::BottomLeft);
    UIBehaviour::RunFrame();
    // A width of 100 takes three tiles of 34 and a height of 32 exactly one row. The first starts
    // at 0: the sprite's left padding does not shift the tiles.
    ASSERT_EQ(s->geometry.verts.size, 12);
    const float xs[] = {0, 34, 68};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(s->geometry.verts.buffer[size_t(i * 4)].x, xs[i]);
    EXPECT_FLOAT_EQ(s->geometry.verts.buffer[11].x, 100.0f);
    const float u0 = 39.0f / 128.0f, u1 = 56.0f / 128.0f;
    // The last tile runs from 68 to 100, 32 of its 34 units. Its texture edge is cut by the same
    // share, 39 + 17 * 32 / 34 = 55 texels of 128, so the image is clipped and not squeezed.
    EXPECT_NEAR(s->geometry.uvs.buffer[11].x, u0 + (u1 - u0) * (32.0f / 34.0f), 1e-5f);
}

TEST_F(SpriteTest, FilledFillsByAmountAndRadially)
{
    UISprite* s = AddSprite("s", "plain", UISprite::Type::Filled, 100, 100);
    s->set_pivot(Pivot::BottomLeft);
    s->set_fillAmount(1.5f);
    EXPECT_EQ(s->fillAmount(), 1.0f);
    s->set_fillAmount(-1.0f);
    EXPECT_EQ(s->fillAmount(), 0.0f);
    s->set_fillAmount(0.0005f);
    UIBehaviour::RunFrame();
    // An amount this close to zero yields no quad at all, not a very thin one.
    EXPECT_EQ(s->geometry.verts.size, 0);

    s->set_fillDirection(UISprite::FillDirection::Radial90);
    s->set_fillAmount(0.25f);
    UIBehaviour::RunFrame();
    ASSERT_EQ(s->geometry.verts.size, 4);
    // A quarter of the 90 degree sweep is 22.5 degrees, or pi / 8, so the edge meets the right
    // side at 100 * tan(22.5) = 41.4. The shape is a triangle, and one corner is given twice to
    // make up the four vertices of a quad.
    const float t = 100.0f * std::tan(3.14159265f / 8.0f);
    const Vector3 expect[] = {{0, 0, 0}, {100, t, 0}, {100, t, 0}, {100, 0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(s->geometry.verts.buffer[size_t(i)].x, expect[i].x, 1e-3f) << i;
        EXPECT_NEAR(s->geometry.verts.buffer[size_t(i)].y, expect[i].y, 1e-3f) << i;
    }

    // Radial360 at one half: the two left quarters whole, the right ones empty.
    s->set_fillDirection(UISprite::FillDirection::Radial360);
    s->set_fillAmount(0.5f);
    UIBehaviour::RunFrame();
    ASSERT_EQ(s->geometry.verts.size, 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_LE(s->geometry.verts.buffer[size_t(i)].x, 50.0f) << i;

    s->set_fillDirection(UISprite::FillDirection::Horizontal);
    s->set_fillAmount(0.25f);
    UIBehaviour::RunFrame();
    ASSERT_EQ(s->geometry.verts.size, 4);
    // Vertex 2 lies on the quad's right side, which a quarter fill puts at 100 * 0.25 = 25.
    EXPECT_FLOAT_EQ(s->geometry.verts.buffer[2].x, 25.0f);
}

TEST_F(SpriteTest, AnUnknownNameDrawsNothingAndAnEmptyNameTakesTheFirst)
{
    UISprite* s = AddSprite("s", "missing", UISprite::Type::Sliced, 100, 100);
    EXPECT_FALSE(s->isValid());
    // Without sprite data there are no borders to add up, so the minimum falls back to the
    // widget's 2.
    EXPECT_EQ(s->minWidth(), 2);
    UIBehaviour::RunFrame();
    EXPECT_FALSE(s->hasVertices());
    GameObject& go = Make("first", root->gameObject());
    UISprite* first = UIBehaviour::Add<UISprite>(go);
    // No name has been set at this point, so giving the atlas is what makes the sprite take one.
    first->set_atlas(&atlas);
    EXPECT_EQ(first->spriteName(), "padded");
}

TEST_F(SpriteTest, ReplacementChainsAnswerFromTheTargetAndLoopsEnd)
{
    UIAtlas hd("hd");
    hd.set_spriteList({UISpriteData()});
    hd.spriteList()[0].name = "only";
    atlas.set_replacement(&hd);
    EXPECT_NE(atlas.GetSprite("only"), nullptr);
    // While a replacement is set the atlas's own sprites are hidden, not searched as a second
    // choice.
    EXPECT_EQ(atlas.GetSprite("padded"), nullptr);
    EXPECT_EQ(atlas.replacement(), &hd);
    // A direct two-way loop is broken by the setter.
    hd.set_replacement(&atlas);
    EXPECT_EQ(atlas.replacement(), nullptr);
    EXPECT_EQ(hd.replacement(), &atlas);
    atlas.set_replacement(&atlas);
    EXPECT_EQ(atlas.replacement(), nullptr);
    // A loop of three ends, reported once.
    UIAtlas third("third");
    hd.set_replacement(&third);
    third.set_replacement(&atlas);
    // The links now run atlas to hd to third and back. No two of them point at each other, so the
    // setter lets this pass and the lookup itself has to stop.
    atlas.set_replacement(&hd);
    log.clear();
    EXPECT_NO_FATAL_FAILURE(atlas.GetSprite("x"));
    atlas.GetSprite("y");
    // The log was cleared after the links were made, so this counts the two lookups alone: the
    // first reports the loop and the second stays quiet.
    EXPECT_EQ(log.size(), 1u);
    third.set_replacement(nullptr);
    hd.set_replacement(nullptr);
    // The fixture's atlas outlives the two local ones, so it must not keep pointing at them.
    atlas.set_replacement(nullptr);
}

TEST_F(SpriteTest, SortingPutsNamesInTheReadersOrderOnTheAtlasItself)
{
    UIAtlas walk("walk");
    std::vector<UISpriteData> sprites(4);
    const char* names[] = {"Walk2", "walk1", "idle", "Idle"};
    for (size_t i = 0; i < sprites.size(); ++i)
        sprites[i].name = names[i];
    walk.set_spriteList(sprites);
    // The replacement is not what is sorted.
    walk.set_replacement(&atlas);
    walk.SortAlphabetically();
    // Reading the list goes through the replacement too, so it has to be removed before the
    // atlas's own order can be seen.
    walk.set_replacement(nullptr);
    std::vector<std::string> sorted;
    for (const UISpriteData& s : walk.spriteList())
        sorted.push_back(s.name);
    // Case is ignored first and lower case wins a tie, so "idle" comes before "Idle". Plain
    // character order would put both capitalised names ahead.
    EXPECT_EQ(sorted, (std::vector<std::string>{"idle", "Idle", "walk1", "Walk2"}));
    EXPECT_EQ(atlas.spriteList()[0].name, "padded");
}

TEST_F(SpriteTest, SearchByWordsAndTheOlderList)
{
    UIAtlas words("words");
    UISpriteData a, b, c;
    a.name = "button";
    b.name = "Button Big";
    c.name = "icon";
    words.set_spriteList({a, b, c});
    auto names = [](BetterList<std::string> list) {
        // The buffer may be longer than the list, so only the first size entries are copied.
        std::vector<std::string> out(list.buffer.begin(), list.buffer.begin() + list.size);
        return out;
    };
    // A full match that ignores case ends the search, so "Button Big" is not listed although it
    // contains the word. Otherwise the words may come in a different order and be parts of words,
    // and blanks alone list everything.
    EXPECT_EQ(names(words.GetListOfSprites("Button")), std::vector<std::string>({"button"}));
    EXPECT_EQ(names(words.GetListOfSprites("big butt")), std::vector<std::string>({"Button Big"}));
    EXPECT_EQ(names(words.GetListOfSprites("   ")).size(), 3u);

    UIAtlas old("old");
    old.material = atlasMaterial;
    UIAtlas::Sprite legacy;
    legacy.name = "legacy";
    legacy.outer = Rect(10, 20, 30, 40);
    legacy.inner = Rect(15, 25, 20, 30);
    legacy.paddingLeft = 0.1f;
    old.sprites.push_back(legacy);
    // The lookup is what converts the older list. The outer rectangle spans x 10 to 40 and the
    // inner 15 to 35, so both side borders are 5, as are 25 - 20 and 60 - 55 in height. The old
    // padding is a fraction of the width, 0.1 * 30 = 3.
    UISpriteData* sd = old.GetSprite("legacy");
    ASSERT_NE(sd, nullptr);
    EXPECT_EQ(sd->x, 10);
    EXPECT_EQ(sd->width, 30);
    EXPECT_EQ(sd->borderLeft, 5);
    EXPECT_EQ(sd->borderRight, 5);
    EXPECT_EQ(sd->borderTop, 5);
    EXPECT_EQ(sd->borderBottom, 5);
    EXPECT_EQ(sd->paddingLeft, 3);
    // The old entries are dropped once converted, so later lookups do not convert them again.
    EXPECT_TRUE(old.sprites.empty());
}
} // namespace SpriteTestsFile
