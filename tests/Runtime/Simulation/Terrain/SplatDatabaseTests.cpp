/*
 * Checks how terrain texture layers and their alpha maps are blended into a base map, along with a
 * smaller specular and metallic map. Solid() makes single-colour textures, TwoLayers() combines
 * them into a database with known weights, and PixelOf() reads results back for comparison with
 * hand-computed values. RecalculateBasemap() blends and creates the textures in one step, whereas
 * loading splits this into AwakeAfterRead() on a worker and AwakeAfterLoad() on the main thread.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Simulation/Terrain/TerrainData.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Simulation/Terrain/TerrainTestSupport.h"

namespace SplatDatabaseTestsFile
{
struct SplatDatabaseTest : TerrainWorldTest
{
    std::vector<Texture2D*> textures;
    void TearDown() override
    {
        // Covers the textures from Solid() and those that a test adds to the list itself.
        for (Texture2D* texture : textures)
            DestroyObjectWithChecks(texture, true);
        TerrainWorldTest::TearDown();
    }
    Texture2D& Solid(int size, ImageColor32 colour)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(texture->CreateStorage(size, size, kTexFormatRGBA32, 0, 1));
        std::vector<ImageColor32> pixels(size_t(size) * size_t(size), colour);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        textures.push_back(texture);
        return *texture;
    }
    // Two solid layers, red 200 and green 100, under one alpha map of 16.
    SplatDatabase& TwoLayers(ImageColor32 weights)
    {
        TerrainData& data = Data(17, Vector3f(16, 1, 16));
        SplatDatabase& splats = data.m_SplatDatabase;
        splats.m_AlphamapResolution = 16;
        splats.m_BaseMapResolution = 32;
        splats.m_Splats.resize(2);
        splats.m_Splats[0].texture = &Solid(8, ImageColor32{200, 0, 0, 255});
        splats.m_Splats[1].texture = &Solid(8, ImageColor32{0, 100, 0, 255});
        // Red holds the weight of layer 0 and green that of layer 1, the same at each texel.
        splats.m_AlphaTextures.push_back(&Solid(16, weights));
        return splats;
    }
    static ImageColor32 PixelOf(Texture2D& texture, int x, int y)
    {
        // GetPixels32() fills the whole top level, so the buffer must have room for width * height
        // pixels even when one is wanted.
        std::vector<ImageColor32> pixels(size_t(texture.GetWidth()) * size_t(texture.GetHeight()));
        EXPECT_TRUE(texture.GetPixels32(0, pixels.data(), int(pixels.size())));
        return pixels[size_t(y) * size_t(texture.GetWidth()) + size_t(x)];
    }
};

TEST_F(SplatDatabaseTest, WithoutLayersTheBaseMapIsWhiteAndTheSecondMapBlack)
{
    SplatDatabase& splats = Data(17, Vector3f(1, 1, 1)).m_SplatDatabase;
    splats.m_BaseMapResolution = 64;
    splats.RecalculateBasemap();
    ASSERT_NE(nullptr, splats.GetBasemap());
    EXPECT_EQ(64, splats.GetBasemap()->GetWidth());
    const ImageColor32 white = PixelOf(*splats.GetBasemap(), 10, 20);
    EXPECT_EQ(255, white.r);
    EXPECT_EQ(255, white.a);
    // min(alphamap 512, base 64 / 4).
    ASSERT_NE(nullptr, splats.GetSpecularMetallicMap());
    EXPECT_EQ(16, splats.GetSpecularMetallicMap()->GetWidth());
    EXPECT_EQ(0, PixelOf(*splats.GetSpecularMetallicMap(), 3, 3).g);
    EXPECT_FALSE(splats.IsBasemapDirty());
}

// Two layers, half and half: the base map is their average, per channel
// (sum of colour * weight >> 8).
TEST_F(SplatDatabaseTest, TheBaseMapBlendsTheLayersByTheirWeights)
{
    SplatDatabase& splats = TwoLayers(ImageColor32{128, 128, 0, 0});
    splats.RecalculateBasemap();
    const ImageColor32 blended = PixelOf(*splats.GetBasemap(), 5, 7);
    // Weights of 128 give 100 for red and 50 for green. The shift divides by 256, so a weight of
    // 255 would give 199 from 200, not the full colour.
    EXPECT_EQ((200 * 128) >> 8, blended.r);
    EXPECT_EQ((100 * 128) >> 8, blended.g);
    EXPECT_EQ(0, blended.b);
    std::vector<uint8_t> weights;
    ASSERT_TRUE(splats.GetAlphamaps(weights));
    // One byte per layer and texel: 2 * 256 = 512. The checks below look at texel 40, which is
    // column 8 of row 2.
    ASSERT_EQ(2u * 16u * 16u, weights.size());
    EXPECT_EQ(128, weights[2 * 40 + 0]);
    EXPECT_EQ(128, weights[2 * 40 + 1]);
}

TEST_F(SplatDatabaseTest, MissingAlphaTexturesAreMadeAndMissingLayersReported)
{
    SplatDatabase& splats = Data(17, Vector3f(1, 1, 1)).m_SplatDatabase;
    splats.m_AlphamapResolution = 16;
    splats.m_BaseMapResolution = 16;
    splats.m_Splats.resize(5);
    splats.CreateMissingAlphaTextures();
    // An alpha texture has four channels, one per layer, so five layers need a second texture.
    ASSERT_EQ(2, splats.GetAlphaTextureCount());
    // New weights give the first layer full coverage and leave the others at 0, so the weights of
    // a texel still add up to one layer.
    EXPECT_EQ(255, PixelOf(*splats.GetAlphaTexture(0), 3, 3).r);
    EXPECT_EQ(0, PixelOf(*splats.GetAlphaTexture(1), 3, 3).r);
    EXPECT_TRUE(splats.IsBasemapDirty());
    // The capture must exist before the call whose reports it counts.
    TerrainReportCapture capture;
    splats.RecalculateBasemap();
    EXPECT_EQ(1, TerrainReportCapture::Count("TerrainData is missing splat texture 4."));
    // A first alpha map of another size wins, with a warning.
    splats.m_AlphamapResolution = 32;
    std::vector<uint8_t> weights;
    splats.GetAlphamaps(weights);
    // The setting of 32 gives way to the texture's real size, so the buffer is laid out for the 16
    // x 16 texels that exist.
    EXPECT_EQ(16, splats.m_AlphamapResolution);
    EXPECT_EQ(1, TerrainReportCapture::Count("splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting"));
    // These textures were made by the database and not by Solid(), so they are handed to the
    // fixture's list to be destroyed.
    for (int i = 0; i < 2; ++i)
        textures.push_back(splats.GetAlphaTexture(i));
}

// A read on the loading thread blends the pixels but makes no texture; the
// main thread's load step makes and uploads them with the same pixels.
TEST_F(SplatDatabaseTest, TheLoadingThreadBlendsAndTheMainThreadUploads)
{
    // Unequal weights reveal swapped layers: the right result is red 50 and green 75, while a swap
    // would give 150 and 25.
    SplatDatabase& splats = TwoLayers(ImageColor32{64, 192, 0, 0});
    std::thread reader([&] { splats.AwakeAfterRead(); });
    reader.join();
    EXPECT_TRUE(splats.HasPendingBasemap());
    EXPECT_EQ(nullptr, splats.GetSpecularMetallicMap());
    // The blend itself is finished at this point; only the creation of the textures is pending, so
    // nothing has to be calculated again.
    EXPECT_FALSE(splats.IsBasemapDirty());
    splats.AwakeAfterLoad();
    EXPECT_FALSE(splats.HasPendingBasemap());
    ASSERT_NE(nullptr, splats.GetBasemap());
    // The base map is derived from the layers, so it is kept out of saved data.
    EXPECT_EQ(Object::kHideAndDontSave, splats.GetBasemap()->GetHideFlags());
    const ImageColor32 blended = PixelOf(*splats.GetBasemap(), 5, 7);
    EXPECT_EQ((200 * 64) >> 8, blended.r);
    EXPECT_EQ((100 * 192) >> 8, blended.g);
    ASSERT_NE(nullptr, splats.GetSpecularMetallicMap());
    // A quarter of the base map's 32 is 8, which is below the alpha map's 16 and therefore decides
    // the size.
    EXPECT_EQ(8, splats.GetSpecularMetallicMap()->GetWidth());
}
} // namespace SplatDatabaseTestsFile
