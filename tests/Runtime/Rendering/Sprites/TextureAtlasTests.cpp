/*
 * Checks how textures are packed into one atlas: where the rectangles go, how sources shrink to
 * fit, which pixel format results and what is copied at each mip level. PackAtlasRects is tested
 * alone on plain sizes, while PackIntoAtlas is run on real textures and judged by the atlas
 * storage and the normalised rects it returns. Source pixels are filled with known patterns, so a
 * block or texel found in the atlas can be traced to its source. One test changes the global
 * graphics capabilities and puts them back at its end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Rendering/Sprites/TextureAtlas.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/Texture2D.h"

namespace
{
// Owns the textures a test makes and destroys them when it leaves scope, so their pointers must
// not outlive it.
struct AtlasTextures
{
    ~AtlasTextures()
    {
        for (Object* o : made)
            DestroyObjectWithChecks(o, true);
    }
    Texture2D* Make(int width, int height, int format = kTexFormatRGBA32, uint32_t flags = 0)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        made.push_back(texture);
        // A width of 0 gives a texture without storage. The tests use this for the atlas, whose
        // size and format PackIntoAtlas sets.
        if (width > 0)
        {
            EXPECT_TRUE(texture->CreateStorage(width, height, format, flags, 1));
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
    // The list holds one texture twice and a null entry. The repeat takes no extra room, since the
    // page is just 2 * 64 = 128 wide, and the null entry gets an empty rect instead of making the
    // call fail.
    Texture2D* const list[4] = {a, b, a, nullptr};
    Rectf rects[4];
    ASSERT_TRUE(PackIntoAtlas(*atlas, 2048, 4, list, rects, 0, true));
    EXPECT_EQ(atlas->GetDataWidth(), 128);
    EXPECT_EQ(atlas->GetDataHeight(), 64);
    // Rects are fractions of the page: 64 / 128 = 0.5 wide and 64 / 64 = 1 high.
    EXPECT_EQ(rects[0], Rectf(0, 0, 0.5f, 1));
    EXPECT_EQ(rects[1], Rectf(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(rects[2], rects[0]);
    EXPECT_EQ(rects[3], Rectf(0, 0, 0, 0));
}

TEST(TextureAtlas, PackedRectanglesNeverOverlapAndStayOnThePage)
{
    // The fixed seed makes runs repeatable with the same standard library. The generator is shared
    // by both passes, so the second padding is tried on fresh sizes.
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
        // The sizes are read after packing because PackAtlasRects may reduce them in place; the
        // positions belong to the reduced sizes.
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            EXPECT_GE(at[i].first, 0);
            EXPECT_LE(at[i].first + sizes[i].first, W);
            EXPECT_LE(at[i].second + sizes[i].second, H);
            for (size_t j = 0; j < i; ++j)
            {
                // Two rectangles are apart if one ends at or before the start of the other on
                // either axis, so shared edges are allowed. Each pair is tested once, as j stays
                // below i.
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
    // Halving repeats until the side fits: 5000 becomes 2500, still over 2048, and then 1250. The
    // result is written back into the size list.
    ASSERT_TRUE(PackAtlasRects(2048, wide, 0, W, H, at));
    EXPECT_EQ(wide[0].first, 1250);

    // A 128 page holds four 64 pixel squares in two rows of two, so the fifth forces the sources
    // to shrink.
    std::vector<std::pair<int, int>> crowd(5, {64, 64});
    ASSERT_TRUE(PackAtlasRects(128, crowd, 0, W, H, at));
    EXPECT_EQ(W, 128);
    EXPECT_EQ(H, 128);
    // 48 still leaves the fifth out; 36 fits three a row.
    EXPECT_EQ(crowd[0].first, 36) << "three quarters, twice";
}

TEST(TextureAtlas, DXT1AndDXT5SourcesGiveADXT5AtlasWithTheDXT1BlocksExpanded)
{
    AtlasTextures textures;
    Texture2D* dxt1 = textures.Make(8, 8, kTexFormatDXT1);
    Texture2D* dxt5 = textures.Make(8, 8, kTexFormatDXT5);
    // DXT1: the first block has three colours (c0 <= c1) with its first pixel
    // transparent; the others four colours.
    uint8_t* blocks1 = dxt1->GetSharedData()->GetData();
    for (int b = 0; b < 4; ++b)
    {
        // The first two bytes are c0 and the next two c1, low byte first. Block 0 has c0 = 0x0010
        // below c1 = 0x0080, which selects three-colour mode, and its index byte 0x03 gives the
        // first pixel index 3, transparent. The other blocks have c0 = 0x00F0 above c1 and so use
        // four-colour mode.
        const uint8_t block[8] = {uint8_t(b == 0 ? 0x10 : 0xF0), 0x00, 0x80, 0x00, uint8_t(b == 0 ? 0x03 : 0x00), 0, 0, 0};
        std::memcpy(blocks1 + b * 8, block, 8);
    }
    uint8_t* blocks5 = dxt5->GetSharedData()->GetData();
    // An 8 x 8 DXT5 texture has four blocks of 16 bytes, 64 in all. Distinct byte values expose a
    // block copied to the wrong place.
    for (int i = 0; i < 64; ++i)
        blocks5[i] = uint8_t(100 + i);
    Texture2D* atlas = textures.Make(0, 0);
    Texture2D* const list[2] = {dxt1, dxt5};
    Rectf rects[2];
    ASSERT_TRUE(PackIntoAtlas(*atlas, 2048, 2, list, rects, 0, false));
    ASSERT_EQ(atlas->GetTextureFormat(), int(kTexFormatDXT5));
    ASSERT_EQ(atlas->GetDataWidth(), 16);
    ASSERT_EQ(atlas->GetDataHeight(), 8);
    const uint8_t* page = atlas->GetSharedData()->GetData();
    // Block (bx, by) of the 4 x 2 block page.
    const auto blockAt = [&](const Rectf& rect, int bx, int by) {
        const int x = int(rect.x * 16) / 4 + bx, y = int(rect.y * 8) / 4 + by;
        return page + (y * 4 + x) * 16;
    };
    const uint8_t* first = blockAt(rects[0], 0, 0);
    // A DXT5 block starts with two alpha endpoints, here 255 and 0, followed by 3-bit indices for
    // each pixel. Index 1 in the lowest bits of byte 2 picks the second endpoint for the first
    // pixel. The 8 colour bytes come after these 8 and are taken over unchanged.
    EXPECT_EQ(first[0], 255);
    EXPECT_EQ(first[1], 0);
    EXPECT_EQ(first[2], 1) << "the transparent pixel takes the second alpha, 0";
    EXPECT_EQ(std::memcmp(first + 8, blocks1, 8), 0);
    const uint8_t* second = blockAt(rects[0], 1, 0);
    EXPECT_EQ(second[2], 0) << "four-colour blocks stay opaque";
    EXPECT_EQ(std::memcmp(second + 8, blocks1 + 8, 8), 0);
    // The DXT5 source's blocks are copied as they are, row by row.
    EXPECT_EQ(std::memcmp(blockAt(rects[1], 0, 0), blocks5, 32), 0);
    EXPECT_EQ(std::memcmp(blockAt(rects[1], 0, 1), blocks5 + 32, 32), 0);
}

TEST(TextureAtlas, MixedSourcesGiveAnUncompressedAtlasAndSixteenBitSourcesASixteenBitOne)
{
    AtlasTextures textures;
    Rectf rects[2];
    Texture2D* atlas = textures.Make(0, 0);
    Texture2D* const mixed[2] = {textures.Make(8, 8, kTexFormatDXT1), textures.Make(8, 8, kTexFormatRGBA32)};
    ASSERT_TRUE(PackIntoAtlas(*atlas, 2048, 2, mixed, rects, 0, false));
    EXPECT_EQ(atlas->GetTextureFormat(), int(kTexFormatARGB32));

    // The capability table is global, so both entries are saved here and written back after the
    // loop.
    const bool had4444 = gGraphicsCaps.supportsTextureFormat[kTexFormatARGB4444];
    const bool hadRGBA4444 = gGraphicsCaps.supportsTextureFormat[kTexFormatRGBA4444];
    Texture2D* const sixteen[2] = {textures.Make(8, 8, kTexFormatARGB4444), textures.Make(4, 4, kTexFormatRGBA4444)};
    // The order of preference is ARGB4444, then RGBA4444, then 32 bits when neither is supported.
    // The same atlas is packed again each time, so its format has to follow the capabilities of
    // the moment.
    for (const auto& [argb, rgba, expected] : {std::tuple{true, true, int(kTexFormatARGB4444)}, std::tuple{false, true, int(kTexFormatRGBA4444)},
                                               std::tuple{false, false, int(kTexFormatARGB32)}})
    {
        gGraphicsCaps.supportsTextureFormat[kTexFormatARGB4444] = argb;
        gGraphicsCaps.supportsTextureFormat[kTexFormatRGBA4444] = rgba;
        ASSERT_TRUE(PackIntoAtlas(*atlas, 2048, 2, sixteen, rects, 0, false));
        EXPECT_EQ(atlas->GetTextureFormat(), expected);
    }
    gGraphicsCaps.supportsTextureFormat[kTexFormatARGB4444] = had4444;
    gGraphicsCaps.supportsTextureFormat[kTexFormatRGBA4444] = hadRGBA4444;
}

TEST(TextureAtlas, EveryMipLevelOfTheSourcesIsCopiedIntoTheAtlasLevel)
{
    AtlasTextures textures;
    // Each level of each source a solid colour of its own.
    Texture2D* sources[2] = {textures.Make(8, 8, kTexFormatRGBA32, kTexCreateMipMap), textures.Make(8, 8, kTexFormatRGBA32, kTexCreateMipMap)};
    for (int s = 0; s < 2; ++s)
        for (int level = 0; level < 4; ++level)
        {
            const int side = 8 >> level;
            uint8_t* data = sources[s]->GetSharedData()->GetLevelData(0, level);
            for (int i = 0; i < side * side; ++i)
            {
                // Red identifies the source (10 or 60) and green the level (20, 60, 100 or 140),
                // so a wrong source or a level scaled down from another one shows up.
                const uint8_t texel[4] = {uint8_t(50 * s + 10), uint8_t(40 * level + 20), 7, 255};
                std::memcpy(data + i * 4, texel, 4);
            }
        }
    Texture2D* atlas = textures.Make(0, 0);
    Rectf rects[2];
    ASSERT_TRUE(PackIntoAtlas(*atlas, 2048, 2, sources, rects, 0, false));
    ASSERT_TRUE(atlas->HasMipMap());
    for (int s = 0; s < 2; ++s)
        for (int level = 0; level < 3; ++level)
        {
            const int levelWidth = 16 >> level;
            // The texel position shrinks with the level. A source starting at x = 8 of the 16 wide
            // page is read at 8, 4 and 2 on levels 0 to 2. One texel is enough because each source
            // level is a solid colour.
            const int x = int(rects[s].x * 16) >> level, y = int(rects[s].y * 8) >> level;
            std::vector<ImageColor32> pixels(size_t(levelWidth) * size_t(std::max(1, 8 >> level)));
            ASSERT_TRUE(atlas->GetPixels32(level, pixels.data(), int(pixels.size())));
            const ImageColor32& p = pixels[size_t(y * levelWidth + x)];
            EXPECT_EQ(p.r, 50 * s + 10) << s << " level " << level;
            EXPECT_EQ(p.g, 40 * level + 20) << s << " level " << level;
        }
}
