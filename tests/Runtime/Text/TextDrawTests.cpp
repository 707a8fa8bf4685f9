/*
 * Draws a text mesh on a real GLES device and judges the picture by its pixels. The fixture builds
 * the device, the font shader, a material and a dynamic font. The test has TextMesh build its
 * mesh, then draws it between BeginPixels and ReadPixels, which open and close the frame. The
 * pixels are saved as a PNG, counted by area and compared with a stored image.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/Camera/MaterialRenderLoop.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderSystem.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshCache.h"
#include "Runtime/Textures/ImageDecoding.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Runtime/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Text/TextTestSupport.h"

using namespace TextRenderingPrivate;
using Velko::Material;

namespace
{
// One size serves the frame, the readback, the saved PNG and the stored image, so changing it
// calls for a new stored image.
constexpr int kWidth = 256, kHeight = 96;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Text drawn on Mesa with the built-in text shader and a dynamic font.
class TextDrawTest : public testing::Test
{
protected:
    // Each step needs the one before: the shader system and device, then the shader, the material
    // made from it, and the font that uses the material. AwakeAfterLoad comes last because it
    // works from the fields set above it. A failed ASSERT returns early and leaves the later
    // pointers null.
    void SetUp() override
    {
        InitializeShaderSystem();
        std::string error;
        ASSERT_TRUE(m_Harness.Create(kWidth, kHeight, error)) << error;
        m_Device = m_Harness.device;
        m_Shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        ASSERT_TRUE(m_Shader->SetScriptAndParse(ReadText(VELKO_CONTENT_FOLDER "/shaders/Font.shader")));
        m_Material = Material::CreateMaterial(m_Shader, 0);
        m_Font = m_Fonts.Make();
        m_Font->SetName("Liberation Sans");
        m_Font->m_ConvertCase = Font::kDynamicFont;
        m_Font->m_FontSize = 16;
        m_Font->m_FontData = ReadFontFile(kLiberationSansPath);
        m_Font->m_FontNames = {"Arial"};
        m_Font->m_Texture = m_Fonts.MakeTexture();
        m_Font->m_DefaultMaterial = m_Material;
        m_Font->AwakeAfterLoad(kAwakeDefault);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp has failed, hence the null checks. What was built last
        // goes first: the cached text generators, the material, the shader it uses, and finally
        // the shader system.
        FlushTextMeshGenerators();
        if (m_Material != nullptr)
            DestroyObjectWithChecks(m_Material, true);
        if (m_Shader != nullptr)
            DestroyObjectWithChecks(m_Shader, true);
        Shader::CleanupShaderAssets();
        CleanupShaderSystem();
    }

    void BeginPixels()
    {
        m_Device->BeginFrame();
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.15f, 0.3f, 1.0f), 1.0f, 0);
        Matrix4x4f projection;
        // One unit is one pixel with the origin at the bottom left, so mesh sizes can be read as
        // pixels.
        projection.SetOrtho(0, float(kWidth), 0, float(kHeight), -1, 100);
        m_Device->SetProjectionMatrix(projection);
        m_Device->SetViewMatrix(Matrix4x4f());
    }
    // Draws every submesh of the mesh with the font material at the world matrix.
    void Draw(Mesh& mesh, const Matrix4x4f& world)
    {
        m_Device->SetWorldMatrix(world);
        // The pass says which vertex channels its shader reads, and the submeshes are drawn with
        // just those. A failed ASSERT leaves only this function, so the test goes on with an empty
        // frame and fails at its pixel counts.
        const Tintwork::ChannelBindings* bindings = m_Material->SetPass(0, GetGlobalShaderState());
        ASSERT_NE(bindings, nullptr);
        ChannelAssigns channels;
        ChannelAssignsFromBindings(*bindings, channels);
        for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
            mesh.DrawSubMesh(*m_Device, s, channels);
    }
    std::vector<uint8_t> ReadPixels()
    {
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
        // The capture has to come before EndFrame. EXPECT is used because ASSERT cannot return
        // from a function with a result.
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kWidth, kHeight, rgba.data()));
        m_Device->EndFrame();
        return rgba;
    }

    // Members are destroyed in reverse order after TearDown, so the font objects go while the
    // device harness still exists.
    GLESDeviceHarness m_Harness;
    GfxDeviceGLES* m_Device = nullptr;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
    FontObjects m_Fonts;
    Font* m_Font = nullptr;
};

// Pixels of the rectangle (bottom-left origin) brighter than the background.
int LitPixels(const std::vector<uint8_t>& rgba, int x0, int y0, int x1, int y1)
{
    // Only red is tested: the background's 0.1 is about 26, while the coloured word, #ffd040, has
    // 255. The right and upper edges are not included.
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            lit += rgba[(size_t(y) * kWidth + size_t(x)) * 4 + 0] > 128 ? 1 : 0;
    return lit;
}

// Takes a copy because the image reference needs pixels it could write to.
void SavePNG(std::vector<uint8_t> rgba, const std::string& name)
{
    std::vector<uint8_t> png;
    ImageReference image(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, rgba.data());
    ASSERT_TRUE(EncodeImageToPNG(image, png));
    std::ofstream(testing::TempDir() + name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// The share of pixels within a small difference of the stored image.
double MatchingShare(const std::vector<uint8_t>& rgba, const std::string& goldenPath)
{
    std::ifstream in(goldenPath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* golden = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    Object::AllocateInstanceID(golden);
    golden->Reset();
    std::vector<ImageColor32> decoded(size_t(kWidth) * kHeight);
    // The size is checked before the pixels are read, since the buffer has room for exactly kWidth
    // * kHeight. An image that does not load or has another size gives a share of 0, which fails
    // the test's comparison.
    const bool loaded = LoadImageIntoTexture(*golden, bytes.data(), bytes.size(), false) && golden->GetWidth() == kWidth &&
                        golden->GetHeight() == kHeight && golden->GetPixels32(0, decoded.data(), int(decoded.size()));
    DestroyObjectWithChecks(golden, true);
    if (!loaded)
        return 0.0;
    int matching = 0;
    for (size_t i = 0; i < decoded.size(); ++i)
    {
        const uint8_t* a = &rgba[i * 4];
        // Each of red, green and blue may differ by up to 24 of 255, which allows for small
        // differences in edge smoothing. Alpha is ignored.
        matching += std::abs(a[0] - decoded[i].r) <= 24 && std::abs(a[1] - decoded[i].g) <= 24 && std::abs(a[2] - decoded[i].b) <= 24;
    }
    return double(matching) / double(kWidth * kHeight);
}
} // namespace

TEST_F(TextDrawTest, TextMeshDrawsItsGlyphsFromTheFontTexture)
{
    TextMesh* text = static_cast<TextMesh*>(Object::Produce(ClassID::TextMesh));
    Object::AllocateInstanceID(text);
    // Reset comes before the fields are set, so that its defaults do not replace them. ApplyToMesh
    // comes after them, since it builds the mesh from their values.
    text->Reset();
    text->m_Font = m_Font;
    text->m_Text = "Velko <color=#ffd040>deer</color>\nText mesh";
    text->m_CharacterSize = 10.0f; // one font pixel a screen pixel
    text->m_Anchor = 4;
    text->m_Alignment = 1;
    text->ApplyToMesh();
    Mesh* mesh = text->GetMesh();
    ASSERT_GT(mesh->GetVertexCount(), 0u);
    // Anchored middle centre: the text is centred on the object's origin.
    const AABB& bounds = mesh->GetBounds();
    EXPECT_NEAR(bounds.m_Center.x, 0.0f, 2.0f);
    EXPECT_NEAR(bounds.m_Center.y, 0.0f, 4.0f);

    BeginPixels();
    Matrix4x4f world;
    // Moves the text's origin to the middle of the frame, (128, 48). The glyphs are then looked
    // for from x = 68 to 188 and y = 28 to 68.
    world.SetTranslate(Vector3f(kWidth / 2.0f, kHeight / 2.0f, 0));
    Draw(*mesh, world);
    std::vector<uint8_t> pixels = ReadPixels();
    SavePNG(pixels, "text-mesh.png");
    // Glyph pixels where the text is, none at the edges.
    EXPECT_GT(LitPixels(pixels, kWidth / 2 - 60, kHeight / 2 - 20, kWidth / 2 + 60, kHeight / 2 + 20), 200);
    EXPECT_EQ(LitPixels(pixels, 0, 0, 20, kHeight), 0);
    // Of the 256 * 96 = 24576 pixels, at most 245 may differ.
    EXPECT_GT(MatchingShare(pixels, VELKO_TEST_GOLDEN_FOLDER "/text-mesh.png"), 0.99);
    DestroyObjectWithChecks(text, true);
}
