/*
 * Runs small sprite descriptions through the content builder's expansion steps and checks the
 * fields these leave behind. A description is parsed, texture recipes become pixel data, outlines
 * become vertices and indices cut from those pixels, and atlases then move pictures and sprites
 * onto a shared page. Each step rewrites the same description in place and reads what the one
 * before it wrote, so their order matters. The tests look up objects by their position in the
 * text, so reordering a description means changing the indices too. One test also applies the
 * expanded fields to a live sprite, and another draws a picture for the eye when an environment
 * variable asks for it.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "tools/content/ContentFields.h"
#include "tools/content/ContentSprites.h"
#include "tools/content/ContentTextures.h"

namespace ContentSpritesTestsFile
{
// The rect's centre is texel (16, 16), and the offset of -16 in y puts the pivot at (16, 0). At 16
// texels per unit the full quad is 2 x 2 units.
const char kDisc[] = R"(file "sharedassets0.assets"
object Texture2D discTexture { m_Name = "disc" recipe = "textures/items/clover.texture" }
object Sprite discSprite {
    m_Name = "disc"
    m_Rect = [0, 0, 32, 32]
    m_Offset = [0, -16]
    m_PixelsToUnits = 16
    m_RD.texture = @discTexture
    m_RD.textureRect = [0, 0, 32, 32]
    outline = 0.5
}
)";

// Checks the mesh on a real Sprite, so the fields the outline step writes must also be ones that
// ApplyContentFields accepts.
TEST(ContentSprites, AnOutlinedSpriteGetsATightMeshInsideItsRect)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseContentDescription(kDisc, "disc.content", description, error)) << error;
    ASSERT_TRUE(ExpandTextureRecipes(description, VELKO_CONTENT_FOLDER, error)) << error;
    ASSERT_TRUE(ExpandSpriteOutlines(description, error)) << error;

    Sprite* sprite = static_cast<Sprite*>(Object::Produce(ClassID::Sprite));
    Object::AllocateInstanceID(sprite);
    sprite->Reset();
    const ContentObject& object = description.files[0].objects[1];
    // Stands in for reference lookup: any name resolves to a Texture2D, so the sprite's fields
    // apply without a texture object being made.
    const auto texture = [](const std::string&, ContentReference& reference) {
        reference.classID = ClassID::Texture2D;
        return true;
    };
    ASSERT_TRUE(ApplyContentFields(*sprite, object.fields, object.source, texture, error)) << error;
    const SpriteRenderData& rd = sprite->GetRenderData();
    ASSERT_GE(rd.vertices.size(), 3u);
    ASSERT_EQ(rd.indices.size() % 3, 0u);
    // The pivot at the middle of the bottom edge: x in [-1, 1], y in [0, 2].
    float area = 0.0f;
    for (const SpriteVertex& v : rd.vertices)
    {
        EXPECT_GE(v.pos.x, -1.0f);
        EXPECT_LE(v.pos.x, 1.0f);
        EXPECT_GE(v.pos.y, 0.0f);
        EXPECT_LE(v.pos.y, 2.0f);
    }
    for (size_t i = 0; i < rd.indices.size(); i += 3)
    {
        ASSERT_LT(rd.indices[i + 2], rd.vertices.size());
        const Vector3f a = rd.vertices[rd.indices[i]].pos, b = rd.vertices[rd.indices[i + 1]].pos, c = rd.vertices[rd.indices[i + 2]].pos;
        // Half the cross product of two edges is the triangle's area; fabs makes it independent of
        // the winding. The full quad would sum to 2 x 2 = 4.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    // Tighter than the quad, yet covering the picture.
    EXPECT_LT(area, 4.0f);
    // Guards against a mesh that has collapsed to slivers.
    EXPECT_GT(area, 0.5f);
    // Scale and offset from position to texel, for x and then y: texel x = pos.x * 16 + 16, so -1
    // gives 0 and 1 gives 32; texel y = pos.y * 16 + 0, so 2 gives 32.
    const Vector4f& uv = rd.uvTransform;
    EXPECT_EQ(uv.x, 16.0f);
    EXPECT_EQ(uv.y, 16.0f) << "the pivot's texel column";
    EXPECT_EQ(uv.z, 16.0f);
    EXPECT_EQ(uv.w, 0.0f);
    DestroyObjectWithChecks(sprite, true);
}

// VELKO_SPRITE_PREVIEWS=<folder> draws the deer's texture with its outline
// mesh's triangles tinted over it, four times enlarged, for a look.
TEST(ContentSprites, DeerOutlinePreview)
{
    const char* folder = std::getenv("VELKO_SPRITE_PREVIEWS");
    if (folder == nullptr)
        GTEST_SKIP() << "VELKO_SPRITE_PREVIEWS not set";
    ContentDescription description;
    std::string error;
    const std::string text = std::string("file \"a\"\nobject Texture2D deerTexture { m_Name = \"deer\" recipe = \"textures/deer.texture\" }\n") +
                             "object Sprite s { m_Rect = [0, 0, 64, 64] m_Offset = [0, -32] m_PixelsToUnits = 32 m_RD.texture = @deerTexture outline = 0.5 }\n";
    ASSERT_TRUE(ParseContentDescription(text, "deer.content", description, error)) << error;
    ASSERT_TRUE(ExpandTextureRecipes(description, VELKO_CONTENT_FOLDER, error)) << error;
    ASSERT_TRUE(ExpandSpriteOutlines(description, error)) << error;
    // The outline's vertices taken back from units to texels. The pivot is texel (32, 0) at 32
    // texels per unit, so x = -1 becomes 0 and x = 1 becomes 64, while y only needs the scale.
    std::vector<Vector2f> points;
    for (const ContentField& f : description.files[0].objects[1].fields)
        if (f.path == "m_RD.vertices")
            for (const ContentValue& v : f.value.items)
                points.push_back(Vector2f(std::strtof(v.items[0].items[0].text.c_str(), nullptr) * 32 + 32,
                                          std::strtof(v.items[0].items[1].text.c_str(), nullptr) * 32));
    std::vector<int> indices;
    for (const ContentField& f : description.files[0].objects[1].fields)
        if (f.path == "m_RD.indices")
            for (const ContentValue& v : f.value.items)
                indices.push_back(std::atoi(v.text.c_str()));
    // Points into the description, which must stay unchanged while the pixels are read.
    const ContentField* data = nullptr;
    for (const ContentField& f : description.files[0].objects[0].fields)
        if (f.path == "image data")
            data = &f;
    ASSERT_NE(data, nullptr);
    const int scale = 4, size = 64 * scale;
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Samples at pixel centres and turns the rows over: output row 0 gives py = 63.875,
            // texel row 63, and row 255 gives 0.125, row 0. Both coordinates stay strictly between
            // 0 and 64, so the texel index is in range.
            const float px = (float(x) + 0.5f) / scale, py = 64.0f - (float(y) + 0.5f) / scale;
            const size_t texel = (size_t(int(py)) * 64 + size_t(int(px))) * 4;
            uint8_t c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = uint8_t(data->value.text[texel + size_t(k)]);
            bool inside = false;
            for (size_t t = 0; t + 2 < indices.size() && !inside; t += 3)
            {
                const Vector2f a = points[size_t(indices[t])], b = points[size_t(indices[t + 1])], d = points[size_t(indices[t + 2])];
                // Each value tells on which side of one edge the point lies. The point is inside
                // when none disagree in sign, which accepts both windings and counts points on an
                // edge.
                const float s0 = (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
                const float s1 = (d.x - b.x) * (py - b.y) - (d.y - b.y) * (px - b.x);
                const float s2 = (a.x - d.x) * (py - d.y) - (a.y - d.y) * (px - d.x);
                inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
            }
            const float alpha = float(c[3]) / 255.0f;
            uint8_t* out = &rgba[(size_t(y) * size + size_t(x)) * 4];
            // Blends the texel over a backdrop that is bright inside the mesh and dark outside,
            // with blue halved for the tint. The mesh thus shows only through transparent texels:
            // at alpha 0 the pixel is (200, 200, 100) inside and (40, 40, 20) outside, and at
            // alpha 1 it is the texel's own colour.
            for (int k = 0; k < 3; ++k)
                out[k] = uint8_t(float(c[k]) * alpha + (inside ? 200.0f : 40.0f) * (1.0f - alpha) * (k == 2 ? 0.5f : 1.0f));
            out[3] = 255;
        }
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodeImageToPNG(ImageReference(size, size, size * 4, kTexFormatRGBA32, rgba.data()), png));
    // The folder must already exist, as fopen creates only the file. Binary mode keeps the PNG's
    // bytes unaltered.
    FILE* out = std::fopen((std::string(folder) + "/deer_outline.png").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(png.data(), 1, png.size(), out);
    std::fclose(out);
}

// The unknown texture name passes the parser and is refused only by the outline step. The 5 in the
// message is the line of the outline field, not the line where the sprite starts.
TEST(ContentSprites, AnOutlineWithoutARecipeTextureIsRefusedWithItsLine)
{
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseContentDescription("file \"a\"\nobject Sprite s {\n m_Rect = [0, 0, 4, 4]\n m_RD.texture = @nothing\n outline = 0.5\n}\n",
                                        "s.content", description, error))
        << error;
    EXPECT_FALSE(ExpandSpriteOutlines(description, error));
    EXPECT_EQ(error, "s.content:5: the outline's texture \"nothing\" is no RGBA32 texture made from a recipe");
}
// Covers both kinds of sprite on one page: one with an outline mesh, and one that draws part of
// its picture with a hand-written uvTransform.
TEST(ContentSprites, AnAtlasHoldsItsTexturesAndItsSpritesDrawFromIt)
{
    const char kAtlas[] = R"(file "a"
object Texture2D clover { m_Name = "clover" recipe = "textures/items/clover.texture" }
object Texture2D feather { m_Name = "feather" recipe = "textures/items/feather.texture" }
object Texture2D items { m_Name = "items" atlas = [@clover, @feather] }
object Sprite cloverSprite {
    m_Rect = [0, 0, 32, 32]
    m_PixelsToUnits = 32
    m_RD.texture = @clover
    outline = 0.5
}
object Sprite featherSprite {
    m_Rect = [8, 8, 16, 16]
    m_PixelsToUnits = 16
    m_RD.texture = @feather
    m_RD.uvTransform = [16, 16, 16, 16]
}
)";
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseContentDescription(kAtlas, "atlas.content", description, error)) << error;
    ASSERT_TRUE(ExpandTextureRecipes(description, VELKO_CONTENT_FOLDER, error)) << error;
    ASSERT_TRUE(ExpandSpriteOutlines(description, error)) << error;
    // Comes last because it points the sprites at the atlas, while the outline step needs the
    // recipe texture each sprite named at first.
    ASSERT_TRUE(ExpandSpriteAtlases(description, error)) << error;

    // Returns a reference into the description, or to an empty static value for a missing field,
    // so the reference stays valid after the call.
    const auto field = [](const ContentObject& object, const char* path) -> const ContentValue& {
        static const ContentValue none;
        for (const ContentField& f : object.fields)
            if (f.path == path)
                return f.value;
        return none;
    };
    const auto numbers = [](const ContentValue& value) {
        std::vector<float> out;
        for (const ContentValue& item : value.items)
            out.push_back(std::strtof(item.text.c_str(), nullptr));
        return out;
    };
    const std::vector<ContentObject>& objects = description.files[0].objects;
    // Two 32 x 32 pictures two texels apart on a page of powers of two.
    const int pageWidth = std::atoi(field(objects[2], "m_Width").text.c_str());
    const int pageHeight = std::atoi(field(objects[2], "m_Height").text.c_str());
    // A power of two shares no bit with the number below it: 64 & 63 is 0, but 66 & 65 is 64. Zero
    // would pass as well, and the area check below rules that out.
    EXPECT_EQ(pageWidth & (pageWidth - 1), 0);
    EXPECT_EQ(pageHeight & (pageHeight - 1), 0);
    // Each picture counts as 34 x 34 with its gap, 2312 texels in all. A 64 x 32 page has only
    // 2048 and would leave no room for the gap.
    EXPECT_GE(pageWidth * pageHeight, 2 * 34 * 34);
    for (int s = 3; s <= 4; ++s)
    {
        EXPECT_EQ(field(objects[size_t(s)], "m_RD.texture").text, "items");
        EXPECT_EQ(field(objects[size_t(s)], "m_RD.settingsRaw").text, "3");
    }
    // Each sprite's rect and pivot moved with its picture; the texels there
    // are the picture's own.
    const std::vector<float> cloverRect = numbers(field(objects[3], "m_RD.textureRect"));
    const std::vector<float> featherRect = numbers(field(objects[4], "m_RD.textureRect"));
    ASSERT_EQ(cloverRect.size(), 4u);
    ASSERT_EQ(featherRect.size(), 4u);
    // The feather's rect starts at (8, 8) inside its picture and the clover's at (0, 0), so taking
    // off 8 compares the corners of the two pictures. They may share a column or a row, but not
    // both.
    EXPECT_TRUE(cloverRect[0] != featherRect[0] - 8.0f || cloverRect[1] != featherRect[1] - 8.0f) << "apart";
    const std::vector<float> featherUV = numbers(field(objects[4], "m_RD.uvTransform"));
    // The texel offsets must move by as much as the rect. If the picture landed at (34, 0), the
    // rect would start at (42, 8) and the offsets would be 50 and 16.
    EXPECT_EQ(featherUV[1] - 16.0f, featherRect[0] - 8.0f);
    EXPECT_EQ(featherUV[3] - 16.0f, featherRect[1] - 8.0f);
    const ContentValue& page = field(objects[2], "image data");
    const ContentValue& source = field(objects[1], "image data");
    // The feather picture's corner on the page, from which its texels are compared.
    const int ax = int(featherRect[0]) - 8, ay = int(featherRect[1]) - 8;
    // Compares a grid of 7 rows by 11 columns in all four channels. The page is indexed by its own
    // width and the source by 32, so a picture that was turned, flipped or copied with the wrong
    // row length would not match.
    for (int y = 0; y < 32; y += 5)
        for (int x = 0; x < 32; x += 3)
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(int(uint8_t(page.text[size_t(((ay + y) * pageWidth + ax + x) * 4 + k)])), int(uint8_t(source.text[size_t((y * 32 + x) * 4 + k)])))
                    << x << ", " << y;
}
} // namespace ContentSpritesTestsFile
