/*
 * Checks atlas packing at two levels: PackIntoAtlas with real textures, and PackAtlasRects with
 * bare sizes. The second changes the sizes it is given when they do not fit, so the tests read
 * them back after the call.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Sprites/TextureAtlas.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// Owns the textures it makes, the atlas included, and destroys them when the test ends, also after
// a failed assertion.
struct AtlasTextures
{
    ~AtlasTextures()
    {
        for (Object* o : made)
            DestroyObjectWithChecks(o, true);
    }
    Texture2D* Make(int width, int height)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        made.push_back(texture);
        // A width of 0 leaves the texture without storage. The atlas is made this way because
        // packing gives it its size.
        if (width > 0)
        {
            EXPECT_TRUE(texture->CreateStorage(width, height, kTexFormatRGBA32, 0, 1));
        }
        return texture;
    }
    std::vector<Object*> made;
};
} // namespace

TEST(TextureAtlas, TwoSquaresSitSideBySideAndRepeatsShareTheirRect)
{
    AtlasTextures textures;
    Texture2D* a = textures.Make(64, 64);
    Texture2D* b = textures.Make(64, 64);
    Texture2D* atlas = textures.Make(0, 0);
    // The third entry repeats the first and must get the same rectangle without taking more room.
    // The null entry gets an empty rectangle and does not fail the call. Rectangles are fractions
    // of the page: 64 / 128 = 0.5.
    Texture2D* const list[4] = {a, b, a, nullptr};
    Rectf rects[4];
    ASSERT_TRUE(PackIntoAtlas(*atlas, 2048, 4, list, rects, 0, true));
    EXPECT_EQ(atlas->GetDataWidth(), 128);
    EXPECT_EQ(atlas->GetDataHeight(), 64);
    EXPECT_EQ(rects[0], Rectf(0, 0, 0.5f, 1));
    EXPECT_EQ(rects[1], Rectf(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(rects[2], rects[0]);
    EXPECT_EQ(rects[3], Rectf(0, 0, 0, 0));
}

TEST(TextureAtlas, PackedRectanglesNeverOverlapAndStayOnThePage)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(3, 90);
    for (int padding : {0, 2})
    {
        std::vector<std::pair<int, int>> sizes;
        for (int i = 0; i < 60; ++i)
            sizes.emplace_back(side(random), side(random));
        int W = 0, H = 0;
        std::vector<std::pair<int, int>> at;
        ASSERT_TRUE(PackAtlasRects(512, sizes, padding, W, H, at));
        EXPECT_LE(W, 512);
        EXPECT_LE(H, 512);
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            EXPECT_GE(at[i].first, 0);
            EXPECT_LE(at[i].first + sizes[i].first, W);
            EXPECT_LE(at[i].second + sizes[i].second, H);
            for (size_t j = 0; j < i; ++j)
            {
                // Two rectangles are apart when one ends before the other starts on either axis;
                // the <= lets their edges touch.
                const bool apart = at[i].first + sizes[i].first <= at[j].first || at[j].first + sizes[j].first <= at[i].first ||
                                   at[i].second + sizes[i].second <= at[j].second || at[j].second + sizes[j].second <= at[i].second;
                EXPECT_TRUE(apart) << i << " and " << j;
            }
        }
    }
}

TEST(TextureAtlas, LargeSourcesAreHalvedAndOverfullPagesShrinkTheSources)
{
    std::vector<std::pair<int, int>> wide = {{5000, 16}};
    int W = 0, H = 0;
    std::vector<std::pair<int, int>> at;
    ASSERT_TRUE(PackAtlasRects(2048, wide, 0, W, H, at));
    // 5000 is over the page limit of 2048, and so is 2500; the second halving gives 1250.
    EXPECT_EQ(wide[0].first, 1250);

    // A 128 page holds four squares of 64, two by two, so the fifth forces the shrinking: 64 * 3/4
    // = 48, then 48 * 3/4 = 36.
    std::vector<std::pair<int, int>> crowd(5, {64, 64});
    ASSERT_TRUE(PackAtlasRects(128, crowd, 0, W, H, at));
    EXPECT_EQ(W, 128);
    EXPECT_EQ(H, 128);
    // 48 still leaves the fifth out; 36 fits three a row.
    EXPECT_EQ(crowd[0].first, 36) << "three quarters, twice";
}
