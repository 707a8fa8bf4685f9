/*
 * Draws text on a real GLES device and checks the pixels, the geometry and the material handed to
 * the renderer. The fixture builds the device, the text shader, a material and a dynamic font, in
 * that order, and takes them down with the cached text meshes first. One test draws a text mesh
 * and two screen labels directly between BeginPixels and ReadPixels, another goes through a camera
 * and the render loop. The last one needs no drawing: it follows a stored material through a
 * temporary persistent manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/InMemoryPersistentManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Interface/Text/GUIText.h"
#include "Runtime/Interface/Text/TextMesh.h"
#include "Runtime/Interface/Text/TextMeshCache.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Runtime/Interface/Text/TextTestSupport.h"
#include "tests/Support/DeleteWithComponents.h"
#include "tests/Support/MesaScene.h"

namespace TextDrawTestsFile
{
using namespace TextRenderingPrivate;
using Velko::Material;

namespace
{
// The size of the frame in pixels. The projections below map one unit to one pixel, so positions
// in the tests can be read as pixels.
constexpr int kWidth = 256, kHeight = 96;

std::string ReadText(const std::string& path)
{
    // Binary mode passes the bytes on unchanged. A file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Text drawn on Mesa with the built-in text shader and a dynamic font.
class TextDrawTest : public testing::Test
{
protected:
    // The device comes before the shader, and the shader before the material that the font refers
    // to. A fatal failure here keeps gtest from running the test body, so the tests use m_Device
    // and m_Font without checking them.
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
        // This is what makes the font dynamic; Make() alone gives one that is not. The size, font
        // data, names, texture and material are filled in before AwakeAfterLoad, so the font wakes
        // with its data complete.
        m_Font->m_ConvertCase = Font::kDynamicFont;
        m_Font->m_FontSize = 16;
        m_Font->m_FontData = ReadFontFile(kLiberationSansPath);
        m_Font->m_FontNames = {"Arial"};
        m_Font->m_Texture = m_Fonts.MakeTexture();
        m_Font->m_DefaultMaterial = m_Material;
        m_Font->AwakeAfterLoad(kAwakeDefault);
    }
    // The cached text meshes were built from this font, so they go while the font, its material
    // and the device still exist.
    void TearDown() override
    {
        FlushTextMeshGenerators();
        StopShadersAfter(m_Material, m_Shader);
    }

    // Opens the frame that ReadPixels closes; the draws whose pixels are wanted go between the two
    // calls.
    void BeginPixels()
    {
        m_Device->BeginFrame();
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.15f, 0.3f, 1.0f), 1.0f, 0);
        Matrix4x4f projection;
        // Maps x from 0 to 256 and y from 0 to 96 with the origin at the bottom left, the same
        // origin LitPixels counts from.
        projection.SetOrtho(0, float(kWidth), 0, float(kHeight), -1, 100);
        m_Device->SetProjectionMatrix(projection);
        m_Device->SetViewMatrix(Matrix4x4f());
    }
    // Draws every submesh of the mesh with the font material at the world matrix.
    void Draw(Mesh& mesh, const Matrix4x4f& world)
    {
        m_Device->SetWorldMatrix(world);
        // The pass returns the vertex channels it reads, or null if it could not be applied. They
        // are turned into the form the mesh needs to feed its vertices to the device.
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
        // The capture is taken before EndFrame, while the frame that was drawn is still open.
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kWidth, kHeight, rgba.data()));
        m_Device->EndFrame();
        return rgba;
    }

    // Members are destroyed in reverse order, so m_Fonts, declared later, releases its objects
    // while the device in the harness is still alive.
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
    // The end coordinates are exclusive, and the rectangle has to lie inside the frame, since
    // nothing is clipped. Blue is left out: the background is 0.1, 0.15, 0.3, so its red and green
    // are about 26 and 38 of 255, far below 128, while the text colours used here are bright in at
    // least one of the two.
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            lit += std::max(rgba[(size_t(y) * kWidth + size_t(x)) * 4 + 0], rgba[(size_t(y) * kWidth + size_t(x)) * 4 + 1]) > 128 ? 1 : 0;
    return lit;
}

} // namespace

TEST_F(TextDrawTest, TextMeshAndGUITextDrawTheirGlyphsFromTheFontTexture)
{
    TextMesh* text = static_cast<TextMesh*>(Object::Produce(ClassID::TextMesh));
    // The text mesh is produced by hand and not through a game object, so it gets its instance id
    // here and is destroyed by itself at the end.
    Object::AllocateInstanceID(text);
    text->Reset();
    text->m_Font = m_Font;
    text->m_Text = "Velko <color=#ffd040>deer</color>\nText mesh";
    text->m_CharacterSize = 10.0f; // one font pixel a screen pixel
    text->m_Anchor = 4;
    text->m_Alignment = 1;
    // Builds the mesh from the fields, so it comes after they are set.
    text->ApplyToMesh();
    Mesh* mesh = text->GetMesh();
    ASSERT_GT(mesh->GetVertexCount(), 0u);
    // Anchored middle centre: the text is centred on the object's origin.
    const AABB& bounds = mesh->GetBounds();
    EXPECT_NEAR(bounds.m_Center.x, 0.0f, 2.0f);
    EXPECT_NEAR(bounds.m_Center.y, 0.0f, 4.0f);

    BeginPixels();
    Matrix4x4f world;
    // Moves the centred text to (128, 48), the middle of the frame.
    world.SetTranslate(Vector3f(kWidth / 2.0f, kHeight / 2.0f, 0));
    Draw(*mesh, world);

    // A HUD label in the top-left corner and a right-aligned one at the bottom.
    GameObject* hud = CreateGameObjectWithComponents("HUD", "Transform", "GUIText", nullptr);
    GameObject* score = CreateGameObjectWithComponents("Score", "Transform", "GUIText", nullptr);
    auto* hudText = hud->QueryComponent<GUIText>();
    hudText->m_Font = m_Font;
    hudText->m_Text = "<b>HP</b> 87";
    hudText->m_Color = ColorRGBA32(120, 255, 120, 255);
    // A label's position is a fraction of the camera rectangle, with y measured from the bottom,
    // so 0.98 is near the top.
    static_cast<Transform*>(hud->GetTransform())->SetPosition(Vector3f(0.02f, 0.98f, 0));
    auto* scoreText = score->QueryComponent<GUIText>();
    scoreText->m_Font = m_Font;
    scoreText->m_Text = "Score 1200";
    scoreText->m_Anchor = 8;
    static_cast<Transform*>(score->GetTransform())->SetPosition(Vector3f(0.98f, 0.02f, 0));
    const Rectf camera(0, 0, kWidth, kHeight);
    hudText->DrawElement(camera);
    scoreText->DrawElement(camera);
    // Anchor 0 starts at the position and extends right and down; anchor 8 ends there.
    const Rectf hudRect = hudText->ComputeScreenRect(camera), scoreRect = scoreText->ComputeScreenRect(camera);
    // Positions are rounded to whole pixels: 0.02 * 256 = 5.12 gives 5, and 0.98 * 96 = 94.08
    // gives 94. For the score, 0.98 * 256 = 250.88 gives 251 and 0.02 * 96 = 1.92 gives 2.
    EXPECT_FLOAT_EQ(hudRect.x, std::floor(0.02f * kWidth + 0.5f));
    EXPECT_FLOAT_EQ(hudRect.y + hudRect.height, std::floor(0.98f * kHeight + 0.5f));
    EXPECT_FLOAT_EQ(scoreRect.x + scoreRect.width, std::floor(0.98f * kWidth + 0.5f));
    EXPECT_FLOAT_EQ(scoreRect.y, std::floor(0.02f * kHeight + 0.5f));

    std::vector<uint8_t> pixels = ReadPixels();
    // Glyph pixels where the texts are, none in the empty middle-left.
    EXPECT_GT(LitPixels(pixels, kWidth / 2 - 60, kHeight / 2 - 20, kWidth / 2 + 60, kHeight / 2 + 20), 200);
    EXPECT_GT(LitPixels(pixels, int(hudRect.x), int(hudRect.y), int(hudRect.x + hudRect.width), int(hudRect.y + hudRect.height)), 20);
    // This area lies left of the centred text, below the first label and above the second, so a
    // lit pixel would mean a misplaced glyph.
    EXPECT_EQ(LitPixels(pixels, 0, 20, 40, 70), 0);
    // At most 1% of the pixels further than 24 from the reference in a channel.
    ExpectMatchesGolden(pixels, kWidth, kHeight, "text-mesh", 24, kWidth * kHeight / 100);
    DestroyObjectWithChecks(text, true);
    DeleteWithComponents(*hud);
    DeleteWithComponents(*score);
}

TEST_F(TextDrawTest, TextMeshDrawsThroughItsMeshRendererAndTheCamera)
{
    // The render loop and the window rectangle have to be in place before the camera renders.
    InstallMaterialRenderLoop();
    GetRenderManager().SetWindowRect(Rectf(0, 0, kWidth, kHeight));
    GameObject* eye = CreateGameObjectWithComponents("Camera", "Transform", "Camera", nullptr);
    // Set back along z so that the label, left at the origin, lies in front of the camera.
    static_cast<Transform*>(eye->GetTransform())->SetPosition(Vector3f(0, 0, -10));
    Camera& camera = *eye->QueryComponent<Camera>();
    camera.SetOrthographic(true);
    // The orthographic size is half the visible height: 48 shows 96 units over 96 pixels, again
    // one unit a pixel.
    camera.SetOrthographicSize(kHeight / 2.0f);
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.15f, 0.3f, 1.0f));

    // The renderer comes first; the text mesh hands it its mesh and, for the
    // empty slot, the font's material.
    GameObject* label = CreateGameObjectWithComponents("Label", "Transform", "MeshRenderer", nullptr);
    // One slot with nothing in it, which SetupMeshRenderer is to fill.
    label->QueryComponent<MeshRenderer>()->SetMaterialCount(1);
    AddComponentsByName(*label, "TextMesh", nullptr);
    TextMesh& text = *label->QueryComponent<TextMesh>();
    text.m_Font = m_Font;
    text.m_Text = "Deer";
    text.m_CharacterSize = 10.0f;
    text.m_Anchor = 4;
    // Called once the font is set, because the material for the empty slot comes from the font.
    text.SetupMeshRenderer();
    text.ApplyToMesh();
    MeshRenderer& renderer = *label->QueryComponent<MeshRenderer>();
    EXPECT_EQ(renderer.GetMaterialInstanceID(0), m_Material->GetInstanceID());
    EXPECT_EQ(renderer.GetCachedMesh(), text.GetMesh());
    // Applies the renderer's queued changes, so that the frame rendered next takes in the new mesh
    // and material.
    ProcessPendingRendererUpdates();

    std::vector<uint8_t> pixels = RenderCamerasFrame(*m_Device, kWidth, kHeight);
    // The word is centred on the origin, the middle of the frame.
    EXPECT_GT(LitPixels(pixels, kWidth / 2 - 30, kHeight / 2 - 12, kWidth / 2 + 30, kHeight / 2 + 12), 60);
    // The word stays within 30 pixels of the centre at x = 128, so the strip up to x = 60 shows
    // background alone.
    EXPECT_EQ(LitPixels(pixels, 0, 0, 60, kHeight), 0);
    EXPECT_TRUE(renderer.IsVisible());

    DeleteWithComponents(*label);
    DeleteWithComponents(*eye);
    // Handles what the deletions queued, so no update for a destroyed renderer is left for a later
    // test.
    ProcessPendingRendererUpdates();
}

// A renderer's material stored but not loaded yet is loaded and kept, not
// replaced by the font's as if the slot were empty.
TEST_F(TextDrawTest, TextMeshKeepsARendererMaterialNotLoadedYet)
{
    // The manager below lives on the stack, so the previous one is remembered and put back before
    // this function ends.
    PersistentManager* previous = GetPersistentManagerPtr();
    InMemoryPersistentManager manager;
    manager.SetCurrentFile("sharedassets0.assets", {"mainData"});
    SetPersistentManager(&manager);
    const int32_t id = manager.AddStoredObject("sharedassets0.assets", 7, int32_t(ClassID::Material));
    // The precondition of the test: the id is known to the manager, but no object with it is in
    // memory yet. A check for a null pointer alone could not tell this slot from an empty one.
    ASSERT_EQ(Object::IDToPointer(id), nullptr);
    GameObject* label = CreateGameObjectWithComponents("Label", "Transform", "MeshRenderer", nullptr);
    MeshRenderer& renderer = *label->QueryComponent<MeshRenderer>();
    renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(id, 0);
    AddComponentsByName(*label, "TextMesh", nullptr);
    TextMesh& text = *label->QueryComponent<TextMesh>();
    text.m_Font = m_Font;
    text.SetupMeshRenderer();
    // The slot still names the stored material although the font has one to offer, and the next
    // check shows that the object itself was loaded.
    EXPECT_EQ(renderer.GetMaterialInstanceID(0), id);
    EXPECT_NE(dynamic_cast<Material*>(Object::IDToPointer(id)), nullptr) << "loaded on the way";
    // The label goes first because its renderer refers to the material. The material follows, if
    // it was loaded, while the manager that knows its id is still installed.
    DeleteWithComponents(*label);
    ProcessPendingRendererUpdates();
    if (Object* stored = Object::IDToPointer(id))
        DeleteObjectUnderLock(stored);
    SetPersistentManager(previous);
}
} // namespace TextDrawTestsFile
