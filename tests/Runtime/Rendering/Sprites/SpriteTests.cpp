/*
 * Checks how sprites derive texture coordinates, bounds and quads, how they are stored and read
 * back, and how the sprite renderer converts tints and lays out vertices. The sprite tests create
 * their objects through a local holder that destroys them when it leaves scope, even if an ASSERT
 * ends the test early. Texture coordinates are treated as derived data: UpdateUVs computes them
 * from vertex positions, a transform and the texture size, and uvDirty tells that this is still to
 * be done. The two renderer tests need no objects and call free functions on plain values and
 * buffers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/TransformVertices.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Support/ShellTestSupport.h"

namespace
{
// Owns what a test makes, so the raw pointers it hands out are valid only until the holder goes
// out of scope.
struct SpriteObjects
{
    ~SpriteObjects()
    {
        // Destruction follows creation order, so a texture made before a sprite is gone before the
        // sprite that refers to it.
        for (Object* o : objects)
            DestroyObjectWithChecks(o, true);
    }
    template <class T> T* Make()
    {
        // The class ID comes from T itself, which keeps the produced class and the unchecked cast
        // in step.
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
        objects.push_back(object);
        return object;
    }
    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = Make<Texture2D>();
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(texture->CreateStorage(width, height, kTexFormatRGBA32, 0, 1));
        return texture;
    }
    std::vector<Object*> objects;
};
} // namespace

TEST(Sprite, DefaultsAreOneHundredPixelsPerUnitAndDirtyUVs)
{
    SpriteObjects objects;
    Sprite* sprite = objects.Make<Sprite>();
    EXPECT_EQ(sprite->GetPixelsToUnits(), 100.0f);
    // The transform is stored as scale x, offset x, scale y, offset y, so this default leaves
    // positions unchanged.
    EXPECT_EQ(sprite->GetRenderData().uvTransform, Vector4f(1, 0, 1, 0));
    EXPECT_TRUE(sprite->GetRenderData().uvDirty);
    // The bits of 0x0D are required even when nothing is asked for. Asking for the low eight bits
    // adds just 0x82, as 0x0D | 0x82 = 0x8F; the other requested bits are dropped.
    EXPECT_EQ(Sprite::GetRequiredChannels(0), 0x0Du);
    EXPECT_EQ(Sprite::GetRequiredChannels(0xFF), 0x8Fu);
}

TEST(Sprite, UVsComeFromPositionsThroughTheTransformAndTheDeviceSize)
{
    SpriteObjects objects;
    Texture2D* texture = objects.MakeTexture(128, 64);
    Sprite* sprite = objects.Make<Sprite>();
    SpriteRenderData& rd = sprite->GetRenderDataForEdit();
    rd.texture = PPtr<Texture2D>(texture);
    // Each coordinate is (position * scale + offset) / texture size. For the first vertex x is
    // (0.5 * 100 + 64) / 128 = 0.890625 and y is (-0.2 * 100 + 32) / 64 = 0.1875. The second
    // vertex lands on the corner (0, 1), compared with a tolerance because -0.64 and 0.32 are not
    // exact in binary.
    rd.uvTransform = Vector4f(100, 64, 100, 32);
    rd.vertices = {{Vector3f(0.5f, -0.2f, 0), Vector2f()}, {Vector3f(-0.64f, 0.32f, 0), Vector2f()}};
    sprite->UpdateUVs();
    EXPECT_FALSE(rd.uvDirty);
    EXPECT_FLOAT_EQ(rd.vertices[0].uv.x, 0.890625f);
    EXPECT_FLOAT_EQ(rd.vertices[0].uv.y, 0.1875f);
    EXPECT_NEAR(rd.vertices[1].uv.x, 0.0f, 1e-6);
    EXPECT_NEAR(rd.vertices[1].uv.y, 1.0f, 1e-6);

    // Without a texture nothing is derived and the flag stays.
    Sprite* lone = objects.Make<Sprite>();
    // The value (7, 7) is a marker: it shows below that UpdateUVs left the old coordinates alone.
    lone->GetRenderDataForEdit().vertices = {{Vector3f(1, 1, 0), Vector2f(7, 7)}};
    lone->UpdateUVs();
    EXPECT_TRUE(lone->GetRenderData().uvDirty);
    EXPECT_EQ(lone->GetRenderData().vertices[0].uv, Vector2f(7, 7));
}

// Reloading every texture marks every loaded sprite for new coordinates; a
// new limit that only takes effect at the next upload marks none.
TEST(Sprite, ReloadingEveryTextureMarksTheSpritesUVs)
{
    struct Case
    {
        const char* name;
        void (*reload)();
        bool marked;
    };
    // The rows depend on their order, because each starts from the global limit the row before it
    // left behind. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    const Case cases[] = {
        {"a new master texture limit, reloaded", [] { Texture::SetMasterTextureLimit(Texture::GetMasterTextureLimit() + 1, true); }, true},
        {"a new master texture limit, not reloaded", [] { Texture::SetMasterTextureLimit(Texture::GetMasterTextureLimit() + 1, false); },
         false},
        {"the same master texture limit", [] { Texture::SetMasterTextureLimit(Texture::GetMasterTextureLimit(), true); }, false},
        {"the device's reload", [] { Texture::ReloadAll(true, true, false, true); }, true},
    };
    SpriteObjects objects;
    Texture2D* texture = objects.MakeTexture(64, 32);
    Sprite* sprite = objects.Make<Sprite>();
    sprite->InitializeAsQuad(texture, Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f), 100.0f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clearing the flag before each case makes a mark seen afterwards the work of that case
        // alone.
        sprite->UpdateUVs();
        ASSERT_FALSE(sprite->GetRenderData().uvDirty);
        c.reload();
        EXPECT_EQ(sprite->GetRenderData().uvDirty, c.marked);
    }
    // The limit is global and two cases raised it, so it is set to 0 here to keep the raised value
    // from reaching later tests.
    Texture::SetMasterTextureLimit(0, false);
}

TEST(Sprite, LocalBoundsTable)
{
    SpriteObjects objects;
    Sprite* sprite = objects.Make<Sprite>();
    struct Case
    {
        Rectf rect;
        Vector2f offset;
        float ppu;
        Vector2f at;
        Vector3f center, extent;
    };
    // The centre is the given point minus offset / ppu, and the extent is half the rect size / ppu
    // with a fixed depth of 0.1. In the last row the centre x is 1 + 32 / 64 = 1.5, y is 2 - 32 /
    // 64 = 1.5, and the half size is 32 / 64 = 0.5. The second row shows that the rect's own
    // position (10, 20) has no influence.
    const Case cases[] = {
        {Rectf(0, 0, 200, 100), Vector2f(50, 0), 100, Vector2f(0, 0), Vector3f(-0.5f, 0, 0), Vector3f(1, 0.5f, 0.1f)},
        {Rectf(10, 20, 64, 32), Vector2f(0, 0), 32, Vector2f(0, 0), Vector3f(0, 0, 0), Vector3f(1, 0.5f, 0.1f)},
        {Rectf(0, 0, 64, 64), Vector2f(-32, 32), 64, Vector2f(1, 2), Vector3f(1.5f, 1.5f, 0), Vector3f(0.5f, 0.5f, 0.1f)},
    };
    for (const Case& c : cases)
    {
        sprite->SetRect(c.rect);
        sprite->SetOffset(c.offset);
        sprite->SetPixelsToUnits(c.ppu);
        const AABB box = sprite->ComputeLocalBounds(c.at.x, c.at.y);
        EXPECT_EQ(box.m_Center, c.center) << c.rect.width << " x " << c.rect.height;
        EXPECT_EQ(box.m_Extent, c.extent) << c.rect.width << " x " << c.rect.height;
    }
}

TEST(Sprite, QuadPlacesTheRectAroundThePivot)
{
    SpriteObjects objects;
    Texture2D* texture = objects.MakeTexture(64, 32);
    Sprite* sprite = objects.Make<Sprite>();
    // The right half of the texture with the pivot at its bottom centre.
    sprite->InitializeAsQuad(texture, Rectf(32, 0, 32, 32), Vector2f(0.5f, 0.0f), 16);
    const SpriteRenderData& rd = sprite->GetRenderData();
    ASSERT_EQ(rd.vertices.size(), 4u);
    // At 16 pixels per unit the 32 pixel rect is 2 units wide and high. With the pivot at the
    // bottom centre x runs from -1 to 1 and y from 0 to 2; vertex 0 is the top left corner and
    // vertex 3 the bottom right.
    EXPECT_EQ(rd.vertices[0].pos, Vector3f(-1, 2, 0));
    EXPECT_EQ(rd.vertices[3].pos, Vector3f(1, 0, 0));
    EXPECT_EQ(rd.vertices[0].uv, Vector2f(0.5f, 1.0f));
    EXPECT_EQ(rd.vertices[3].uv, Vector2f(1.0f, 0.0f));
    // The offset is the pivot's distance from the rect centre in pixels: (0 - 0.5) * 32 = -16 in
    // y. The bounds subtract it again, which puts the centre at 16 / 16 = 1.
    EXPECT_EQ(sprite->GetOffset(), Vector2f(0, -16));
    const AABB box = sprite->ComputeLocalBounds(0, 0);
    EXPECT_EQ(box.m_Center, Vector3f(0, 1, 0));
    EXPECT_TRUE(rd.IsTextureRectValid());
}

TEST(Sprite, StreamedFormKeepsPositionsButNeverTheDerivedUVs)
{
    SpriteObjects objects;
    Texture2D* texture = objects.MakeTexture(32, 32);
    Sprite* sprite = objects.Make<Sprite>();
    sprite->InitializeAsQuad(texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), 32);
    sprite->SetBorder(Vector4f(1, 2, 3, 4));
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*sprite), bytes, 0));
    Sprite* copy = objects.Make<Sprite>();
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0));
    const SpriteRenderData& rd = copy->GetRenderData();
    ASSERT_EQ(rd.vertices.size(), 4u);
    EXPECT_EQ(rd.vertices[1].pos, sprite->GetRenderData().vertices[1].pos);
    // The source sprite has coordinates at this point, so zeros in the copy show that they were
    // left out of the stream. The dirty flag checked next is what gets them derived again after a
    // load.
    EXPECT_EQ(rd.vertices[1].uv, Vector2f()) << "texture coordinates are not stored";
    EXPECT_TRUE(rd.uvDirty);
    EXPECT_EQ(rd.indices, sprite->GetRenderData().indices);
    EXPECT_EQ(rd.uvTransform, sprite->GetRenderData().uvTransform);
    EXPECT_EQ(copy->GetBorder(), Vector4f(1, 2, 3, 4));
    EXPECT_EQ(bytes.size() % 4, 0u);
}

// Stored indices are drawn (and batched, offset by the sprites before them)
// as they stand: one past the sprite's vertices would take another sprite's
// vertex or one past the batch.
TEST(Sprite, StoredIndicesPastTheVerticesAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> indices;
        size_t vertexCount;
        const char* expected;
    };
    // With 4 vertices the highest valid index is 3, so 4 is the first one refused. Four indices
    // leave one over after a triangle of three, and with no vertices even index 0 is out of range.
    // A null expected message marks the case that must load.
    const Case cases[] = {
        {"whole", {0, 1, 2, 2, 1, 3}, 4, nullptr},
        {"an index past the vertices", {0, 1, 2, 2, 1, 4}, 4, "Sprite 'stored': refused corrupt render data: index 4 with 4 vertices"},
        {"indices that are no whole triangles", {0, 1, 2, 2}, 4, "Sprite 'stored': refused corrupt render data: 4 indices are no whole triangles"},
        {"indices and no vertices", {0, 0, 0}, 0, "Sprite 'stored': refused corrupt render data: index 0 with 0 vertices"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteObjects objects;
        Texture2D* texture = objects.MakeTexture(32, 32);
        Sprite* sprite = objects.Make<Sprite>();
        sprite->SetName("stored");
        sprite->InitializeAsQuad(texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), 32);
        SpriteRenderData& rd = sprite->GetRenderDataForEdit();
        // The bad data is put straight into the render data after the quad is built, so it reaches
        // the stream through the normal write path.
        rd.indices = c.indices;
        rd.vertices.resize(c.vertexCount);
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(*sprite), bytes, 0));
        Sprite* copy = objects.Make<Sprite>();
        // The recorder is created after the write, so the messages compared below come from the
        // read.
        ReportRecorder recorder;
        ReadObjectFromBuffer(static_cast<Object&>(*copy), bytes, 0);
        if (c.expected == nullptr)
        {
            EXPECT_TRUE(recorder.GetMessages().empty());
            EXPECT_EQ(copy->GetRenderData().indices, c.indices);
            continue;
        }
        EXPECT_EQ(recorder.GetMessages(), std::vector<std::string>{c.expected});
        // Refused whole: nothing left to draw.
        EXPECT_TRUE(copy->GetRenderData().indices.empty());
        EXPECT_TRUE(copy->GetRenderData().vertices.empty());
        EXPECT_EQ(copy->GetRect(), sprite->GetRect()) << "the rest of the sprite still reads";
    }
}

TEST(SpriteRenderer, LinearTintConvertsColourButNotAlpha)
{
    // Red is above 1 and clamps to 255. Green takes the power branch of the sRGB curve and gives
    // 55, while blue is small enough for the linear branch, 0.01 / 12.92, and rounds to 0. Alpha
    // is only scaled and rounded: 0.3 * 255 + 0.5 gives 77.
    const ColorRGBA32 c = SpriteColorToBytes(ColorRGBAf(2.0f, 0.5f, 0.01f, 0.3f), true);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, uint8_t(std::pow((0.5f + 0.055f) / 1.055f, 2.4f) * 255.0f + 0.5f));
    EXPECT_EQ(c.b, uint8_t(0.01f / 12.92f * 255.0f + 0.5f));
    EXPECT_EQ(c.a, uint8_t(0.3f * 255.0f + 0.5f));
}

TEST(SpriteRenderer, VertexLayoutsByWantedChannels)
{
    const SpriteVertex source[1] = {{Vector3f(1, 2, 3), Vector2f(0.25f, 0.75f)}};
    Matrix4x4f matrix;
    // 52 bytes hold one vertex of the largest layout: position 12, normal 12, colour 4, texture
    // coordinate 8 and tangent 16. The return value is the stride, 24 without normal and tangent
    // and 36 with the normal alone.
    uint8_t out[52] = {};
    EXPECT_EQ(TransformSpriteVertices(out, matrix, source, 1, ColorRGBA32(1, 2, 3, 4), false, false), 24);
    float position[3];
    std::memcpy(position, out, 12);
    EXPECT_EQ(position[2], 3.0f);
    // Without a normal the colour follows the position directly; with one, the normal takes offset
    // 12 and the colour moves back.
    EXPECT_EQ(out[12], 1);
    EXPECT_EQ(TransformSpriteVertices(out, matrix, source, 1, ColorRGBA32(1, 2, 3, 4), true, false), 36);
    float normal[3];
    std::memcpy(normal, out + 12, 12);
    EXPECT_EQ(normal[2], -1.0f);
    EXPECT_EQ(TransformSpriteVertices(out, matrix, source, 1, ColorRGBA32(1, 2, 3, 4), true, true), 52);
    float tangent[4];
    // The tangent is appended at offset 36, after the texture coordinate, so asking for it does
    // not move the earlier channels.
    std::memcpy(tangent, out + 36, 16);
    EXPECT_EQ(tangent[0], 1.0f);
    EXPECT_EQ(tangent[3], -1.0f);
}
