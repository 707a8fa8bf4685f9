/*
 * Renders small 2D scenes of sprites, lines, trails and a GUI texture through an orthographic
 * camera and checks pixels, bounds and draw call counts. The fixture starts the device, builds one
 * sprite material shared by the sprites, and offers helpers that create textures, sprites and
 * placed renderers. A typical test makes a camera, fills textures, places renderers, lets pending
 * renderer updates run and reads back a frame. Game objects and assets are kept in separate lists
 * because they have to be destroyed in a fixed order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/GUILayer.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/PropertyBlock.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Rendering/Sprites/LineRenderer.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Rendering/Sprites/TrailRenderer.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Support/ContentShaderText.h"
#include "tests/Support/MesaScene.h"
#include "tests/Support/PixelChecks.h"

using Velko::Material;

namespace
{
// Vertex colours blended over the scene, for lines and trails.
const char kRibbonShader[] = R"(Shader "Test/Ribbon" {
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        Cull Off ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Matrix 0 [glstate_matrix_mvp]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 xlv_color;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_color = _glesColor; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 xlv_color;
out vec4 fragColor;
void main() { fragColor = xlv_color; }
#endif
"
            }
        }
    }
}
})";

// A 2D scene drawn through an orthographic camera on Mesa.
class SpriteDrawTest : public testing::Test
{
protected:
    // The camera shows 4 units over the 64 pixel height, so a unit is 16 pixels and world (x, y)
    // lands on pixel (48 + 16x, 32 + 16y). The sampled positions in the tests follow from this, so
    // changing either size moves them all.
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(StartMesaScene(m_Harness, kWidth, kHeight, error)) << error;
        // The shader is kept before the material made from it, which lets TearDown, walking the
        // list backwards, destroy the material first.
        m_SpriteShader = Keep(Object::Produce(ClassID::Shader));
        ASSERT_TRUE(static_cast<Shader*>(m_SpriteShader)->SetScriptAndParse(ReadContentShaderText("Sprites-Default.shader")));
        m_SpriteMaterial = Material::CreateMaterial(static_cast<Shader*>(m_SpriteShader), 0);
        Keep(m_SpriteMaterial);
        Shader* gui = static_cast<Shader*>(Keep(Object::Produce(ClassID::Shader)));
        ASSERT_TRUE(gui->SetScriptAndParse(ReadContentShaderText("Internal-GUITexture.shader")));
        // This sets global state that outlives the fixture, so TearDown has to reset it to null.
        SetGUITextureShader(gui);
    }
    // Users go before what they use: first the game objects with their renderers, then the GUI
    // material, then the assets, and last the shared shader state.
    void TearDown() override
    {
        DestroySceneObjects(m_GameObjects);
        if (GetGUIElementRegistry() != nullptr)
            GetGUIElementRegistry()->Commit();
        // The GUI texture material is not in the asset list, so it is destroyed here, while the
        // shader kept in SetUp still exists.
        if (Material* material = GetGUITextureMaterial())
            DestroyObjectWithChecks(material, true);
        SetGUITextureShader(nullptr);
        // Newest first, so a sprite goes before the texture it was made from.
        for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        Shader::CleanupShaderAssets();
        CleanupShaderSystem();
    }

    // Hands ownership to the fixture and returns the same pointer, so creation and registration
    // fit in one expression. An object kept here must not be destroyed by the test itself.
    Object* Keep(Object* object)
    {
        m_Assets.push_back(object);
        return object;
    }

    // The game object is recorded in the scene list, so its components are destroyed with it
    // before any asset.
    GameObject& MakeGameObject(const char* name, const Vector3f& position) { return MakePlacedGameObject(m_GameObjects, name, position); }
    Camera& MakeCamera() { return MakeOrthoTestCamera(m_GameObjects, "GUILayer"); }

    // A texture filled by `shade` (x, y in texels, bottom row first).
    template <class F> Texture2D* MakeTexture(int width, int height, F shade)
    {
        Texture2D* texture = static_cast<Texture2D*>(Keep(Object::Produce(ClassID::Texture2D)));
        EXPECT_TRUE(texture->CreateStorage(width, height, kTexFormatRGBA32, 0, 1));
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        std::vector<ColorRGBA32> texels;
        // x runs fastest and y starts at the bottom row, which is the layout of the texture's
        // storage, so the whole image can be copied in one block.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texels.push_back(shade(x, y));
        // Each texel takes 4 bytes, matching the RGBA32 format: a 32 x 16 texture copies 2048
        // bytes. Apply must follow the copy, since it passes on what the shared data holds at that
        // moment.
        std::memcpy(texture->GetSharedData()->GetData(), texels.data(), texels.size() * 4);
        texture->Apply(false, false);
        return texture;
    }

    Sprite* MakeSprite(Texture2D* texture, const Rectf& rect, float pixelsToUnits)
    {
        Sprite* sprite = static_cast<Sprite*>(Keep(Object::Produce(ClassID::Sprite)));
        // The rect is in texels and the size in units is the rect divided by pixelsToUnits: 32 x
        // 16 texels at 16 give 2 x 1 units. The pivot of 0.5, 0.5 centres the quad on its game
        // object's position.
        sprite->InitializeAsQuad(texture, rect, Vector2f(0.5f, 0.5f), pixelsToUnits);
        return sprite;
    }

    SpriteRenderer& PlaceSprite(const char* name, Sprite* sprite, const Vector3f& position, const ColorRGBAf& tint = ColorRGBAf(1, 1, 1, 1))
    {
        GameObject& gameObject = MakeGameObject(name, position);
        AddComponentsByName(gameObject, "SpriteRenderer", nullptr);
        SpriteRenderer& renderer = *gameObject.QueryComponent<SpriteRenderer>();
        // The slot count has to be set before slot 0 can take the material.
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(m_SpriteMaterial->GetInstanceID(), 0);
        renderer.SetSprite(PPtr<Sprite>(sprite));
        renderer.SetColor(tint);
        // Runs the queued updates so that a caller can read current bounds straight away. A test
        // that later changes the sprite or the scale calls this again before it checks bounds.
        ProcessPendingRendererUpdates();
        return renderer;
    }

    // A line or trail renderer on a new game object, drawn with the material.
    template <class T> T& PlaceRibbon(const char* name, const char* component, const Vector3f& position, Material* material)
    {
        GameObject& gameObject = MakeGameObject(name, position);
        AddComponentsByName(gameObject, component, nullptr);
        T& ribbon = *gameObject.QueryComponent<T>();
        // Unlike PlaceSprite, this does not run the pending updates, because the ribbon has no
        // points yet. The caller sets the points first and then runs the updates.
        ribbon.SetMaterialCount(1);
        ribbon.SetMaterialInstanceID(material->GetInstanceID(), 0);
        return ribbon;
    }

    std::vector<uint8_t> RenderFrame()
    {
        return RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
    }

    // Row 0 is the bottom of the image, so a larger y is higher up, as in world space.
    static ColorRGBA32 At(const std::vector<uint8_t>& pixels, int x, int y) { return PixelColorAt(pixels, kWidth, x, y); }

    // Declared before the harness, so it is constructed first and destroyed after it.
    GfxReportCapture m_Capture;
    GLESDeviceHarness m_Harness;
    Object* m_SpriteShader = nullptr;
    Material* m_SpriteMaterial = nullptr;
    // Owned objects in order of creation; TearDown relies on that order.
    std::vector<Object*> m_Assets;
    std::vector<GameObject*> m_GameObjects;
};

} // namespace

TEST_F(SpriteDrawTest, SpriteRendererDrawsItsSpriteThroughTheCamera)
{
    MakeCamera();
    // Left half red, right half green, 16 pixels a unit: a 2 x 1 unit quad.
    Texture2D* texture = MakeTexture(32, 16, [](int x, int) { return x < 16 ? ColorRGBA32(220, 40, 40, 255) : ColorRGBA32(40, 200, 60, 255); });
    SpriteRenderer& renderer = PlaceSprite("pair", MakeSprite(texture, Rectf(0, 0, 32, 16), 16), Vector3f(0, 0, 0));
    // An extent is half the size: 32 texels at 16 a unit are 2 units wide, so the extent is 1.
    EXPECT_EQ(renderer.GetWorldAABB().m_Extent.x, 1.0f);

    const std::vector<uint8_t> frame = RenderFrame();
    // 4 units over 64 pixels: the quad spans x 32..64 and y 24..40.
    EXPECT_TRUE(Near(At(frame, 40, 32), ColorRGBA32(220, 40, 40, 255)));
    EXPECT_TRUE(Near(At(frame, 56, 32), ColorRGBA32(40, 200, 60, 255)));
    EXPECT_TRUE(Near(At(frame, 20, 32), ColorRGBA32(31, 41, 56, 255))) << "the clear colour beside it";
    EXPECT_TRUE(Near(At(frame, 48, 44), ColorRGBA32(31, 41, 56, 255))) << "above it";

    // Without a sprite nothing is drawn and the bounds are an empty box.
    renderer.SetSprite(PPtr<Sprite>());
    ProcessPendingRendererUpdates();
    const std::vector<uint8_t> empty = RenderFrame();
    // The same pixel was red in the first frame, so the clear colour here shows that the sprite is
    // gone.
    EXPECT_TRUE(Near(At(empty, 40, 32), ColorRGBA32(31, 41, 56, 255)));
}

// A sprite renderer counts as non-uniformly scaled and never as mirrored,
// whatever its scale: a flipped sprite keeps its winding and still draws.
TEST_F(SpriteDrawTest, AFlippedSpriteIsNeitherMirroredNorCulled)
{
    MakeCamera();
    Texture2D* texture = MakeTexture(32, 16, [](int x, int) { return x < 16 ? ColorRGBA32(220, 40, 40, 255) : ColorRGBA32(40, 200, 60, 255); });
    SpriteRenderer& renderer = PlaceSprite("flipped", MakeSprite(texture, Rectf(0, 0, 32, 16), 16), Vector3f(0, 0, 0));
    Transform& transform = *static_cast<Transform*>(renderer.GetGameObject().GetTransform());
    struct Case
    {
        Vector3f scale;
        float extentX;
    };
    // The extent follows the size of the scale and not its sign: the half width of 1 stays 1 at -1
    // and becomes 2 at -2.
    const Case cases[] = {{Vector3f(1, 1, 1), 1.0f}, {Vector3f(-1, 1, 1), 1.0f}, {Vector3f(-2, 1, 1), 2.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale.x);
        transform.SetLocalScale(c.scale);
        ProcessPendingRendererUpdates();
        EXPECT_EQ(renderer.GetTransformInfo().transformType, 2u);
        EXPECT_FLOAT_EQ(renderer.GetWorldAABB().m_Extent.x, c.extentX);
    }
    // The loop leaves the scale at -2. Back at -1 the quad covers x 32..64 again, with pixels 40
    // and 56 in the middle of its two halves.
    transform.SetLocalScale(Vector3f(-1, 1, 1));
    const std::vector<uint8_t> frame = RenderFrame();
    // Mirrored: green on the left, red on the right.
    EXPECT_TRUE(Near(At(frame, 40, 32), ColorRGBA32(40, 200, 60, 255)));
    EXPECT_TRUE(Near(At(frame, 56, 32), ColorRGBA32(220, 40, 40, 255)));
}

// Lines and trails draw with the renderer's own property values over the
// material's: here the texture the shared sprite material samples.
TEST_F(SpriteDrawTest, RibbonsDrawWithTheirRenderersPropertyValues)
{
    MakeCamera();
    Texture2D* red = MakeTexture(4, 4, [](int, int) { return ColorRGBA32(230, 30, 30, 255); });
    Texture2D* blue = MakeTexture(4, 4, [](int, int) { return ColorRGBA32(30, 40, 230, 255); });
    LineRenderer& line = PlaceRibbon<LineRenderer>("line", "LineRenderer", Vector3f::zero, m_SpriteMaterial);
    // At y = 0.5 the line is centred on pixel row 40, and its width of 0.5 units covers rows 36 to
    // 44. From x = -3 to 3 it crosses the full 96 pixels.
    line.SetPositions({Vector3f(-3.0f, 0.5f, 0), Vector3f(3.0f, 0.5f, 0)});
    line.SetWidths(0.5f, 0.5f);
    line.SetColors(ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255));
    // Line and trail share one material, so the texture in each renderer's own property block is
    // the only thing that can tell them apart. Their vertex colours are white, which leaves the
    // texture's colour unchanged.
    SetSpriteTextureProperties(line.GetCustomProperties(), red);

    TrailRenderer& trail = PlaceRibbon<TrailRenderer>("trail", "TrailRenderer", Vector3f(-3.0f, -0.5f, 0), m_SpriteMaterial);
    trail.SetTime(100.0f);
    trail.SetWidths(0.5f, 0.5f);
    // All five colour keys are set to white; one left out could tint part of the trail and spoil
    // the comparison with the blue texture.
    for (int key = 0; key < 5; ++key)
        trail.SetColorKey(key, ColorRGBA32(255, 255, 255, 255));
    SetSpriteTextureProperties(trail.GetCustomProperties(), blue);
    // A trail has no shape until its object moves between two updates. The first call records the
    // start at x = -3, the second the end at x = 3, giving a band around pixel row 24. The time of
    // 100 is far above the 0.01 that passes, so the start point does not expire.
    trail.UpdateHistory(0.0f);
    static_cast<Transform*>(trail.GetGameObject().GetTransform())->SetPosition(Vector3f(3.0f, -0.5f, 0));
    trail.UpdateHistory(0.01f);
    ProcessPendingRendererUpdates();

    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(Near(At(pixels, 48, 40), ColorRGBA32(230, 30, 30, 255))) << "the line";
    EXPECT_TRUE(Near(At(pixels, 48, 24), ColorRGBA32(30, 40, 230, 255))) << "the trail";
}

TEST_F(SpriteDrawTest, GoldenSpritesAndGUITexture)
{
    MakeCamera();
    // A disc with transparent corners, a checker, a tinted bar.
    Texture2D* disc = MakeTexture(32, 32, [](int x, int y) {
        // The centre 15.5 lies midway between texel indices 0 and 31. A corner is 15.5 away on
        // both axes, 480.5 squared against a limit of 225, so it is transparent.
        const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
        const bool inside = dx * dx + dy * dy < 15.0f * 15.0f;
        // The gradients stay within a byte: even at index 31 they reach only 120 + 124 = 244 and
        // 80 + 124 = 204.
        return inside ? ColorRGBA32(uint8_t(120 + 4 * x), uint8_t(80 + 4 * y), 60, 255) : ColorRGBA32(0, 0, 0, 0);
    });
    Texture2D* checker = MakeTexture(8, 8, [](int x, int y) {
        // Halving the coordinates makes squares of 2 x 2 texels: texel (0, 0) sums to 0 and is
        // dark, texel (2, 0) sums to 1 and is light.
        return ((x / 2 + y / 2) & 1) != 0 ? ColorRGBA32(240, 240, 230, 255) : ColorRGBA32(40, 60, 90, 255);
    });
    Texture2D* white = MakeTexture(4, 4, [](int, int) { return ColorRGBA32(255, 255, 255, 255); });
    // The checker covers pixels x 8..40 and y 24..56, the disc x 24..56 and y 16..48. They overlap
    // at different depths, so the golden image depends on both the draw order and the blending of
    // the disc's transparent corners.
    PlaceSprite("checker", MakeSprite(checker, Rectf(0, 0, 8, 8), 4), Vector3f(-1.5f, 0.5f, 1));
    PlaceSprite("disc", MakeSprite(disc, Rectf(0, 0, 32, 32), 16), Vector3f(-0.5f, 0, 0));
    PlaceSprite("bar", MakeSprite(white, Rectf(0, 0, 4, 4), 8), Vector3f(1.5f, -1, 0), ColorRGBAf(0.9f, 0.6f, 0.1f, 1));

    // A line from the lower left rising to the right, widening and fading
    // from yellow to cyan, and a trail of a curve, fading from white.
    Shader* ribbonShader = static_cast<Shader*>(Keep(Object::Produce(ClassID::Shader)));
    ASSERT_TRUE(ribbonShader->SetScriptAndParse(kRibbonShader));
    Material* ribbon = Material::CreateMaterial(ribbonShader, 0);
    Keep(ribbon);
    GameObject& lineObject = MakeGameObject("line", Vector3f::zero);
    AddComponentsByName(lineObject, "LineRenderer", nullptr);
    LineRenderer& line = *lineObject.QueryComponent<LineRenderer>();
    line.SetMaterialCount(1);
    line.SetMaterialInstanceID(ribbon->GetInstanceID(), 0);
    line.SetPositions({Vector3f(-2.8f, -1.8f, 0), Vector3f(-1.0f, -1.2f, 0), Vector3f(0.5f, -1.6f, 0), Vector3f(2.6f, -0.4f, 0)});
    // In pixels the line grows from 1.6 to 6.4 wide. Its end colour has an alpha of 160, so the
    // ribbon shader's blending shows in the result.
    line.SetWidths(0.1f, 0.4f);
    line.SetColors(ColorRGBA32(250, 220, 40, 255), ColorRGBA32(40, 220, 250, 160));

    GameObject& trailObject = MakeGameObject("trail", Vector3f(0.6f, 1.4f, 0));
    AddComponentsByName(trailObject, "TrailRenderer", nullptr);
    TrailRenderer& trail = *trailObject.QueryComponent<TrailRenderer>();
    trail.SetMaterialCount(1);
    trail.SetMaterialInstanceID(ribbon->GetInstanceID(), 0);
    trail.SetTime(100.0f);
    trail.SetWidths(0.35f, 0.05f);
    // Records the starting point before the first move; without it the trail would begin at the
    // first step of the loop.
    trail.UpdateHistory(0.0f);
    // The parameter a runs from 0.25 to 3, taking x from 0.6 to 2.4 units, while y dips to about
    // 0.9 and ends near 1.9, just below the top of the view at 2. Each move is followed by its own
    // update, so each position becomes a point of the trail. The clock ends at 0.12, well within
    // the trail's time of 100.
    for (int i = 1; i <= 12; ++i)
    {
        const float a = float(i) * 0.25f;
        static_cast<Transform*>(trailObject.GetTransform())->SetPosition(Vector3f(0.6f + a * 0.6f, 1.4f - 0.5f * std::sin(a * 1.6f), 0));
        trail.UpdateHistory(float(i) * 0.01f);
    }
    ProcessPendingRendererUpdates();

    // A GUI health bar frame in the top-left corner, over everything.
    Texture2D* frame = MakeTexture(8, 8, [](int x, int y) {
        // Frame of 2 texels around a 4 x 4 centre, matching the borders of 2 set on the GUI
        // texture below.
        const bool edge = x < 2 || y < 2 || x > 5 || y > 5;
        return edge ? ColorRGBA32(250, 250, 250, 255) : ColorRGBA32(200, 30, 40, 255);
    });
    GameObject& hud = MakeGameObject("hud", Vector3f(0, 1, 5));
    // With a zero scale the position alone does not give the bar a size; its size comes from the
    // pixel inset.
    static_cast<Transform*>(hud.GetTransform())->SetLocalScale(Vector3f::zero);
    AddComponentsByName(hud, "GUITexture", nullptr);
    GUITexture& bar = *hud.QueryComponent<GUITexture>();
    bar.SetTexture(frame);
    bar.SetBorders(2, 2, 2, 2);
    // The position (0, 1) is the top-left corner of the screen, pixel (0, 64). The inset places
    // the bar at x 4..44 and y 52..60, and the borders take 2 pixels on each side. Pixel (20, 56)
    // is therefore in the centre part and (4, 56) in the left border.
    bar.SetPixelInset(Rectf(4, -12, 40, 8));

    const std::vector<uint8_t> pixels = RenderFrame();
    EXPECT_TRUE(Near(At(pixels, 20, 56), ColorRGBA32(200, 30, 40, 255))) << "the GUI bar's centre";
    EXPECT_TRUE(Near(At(pixels, 4, 56), ColorRGBA32(250, 250, 250, 255))) << "its border";
    // The two checks above cover only the bar; sprites, line and trail are checked by this
    // comparison.
    ExpectMatchesGolden(pixels, kWidth, kHeight, "sprites_gui", 4, 6);
}

TEST_F(SpriteDrawTest, EachSpriteShowsItsOwnTextureAndValuesOverTheSharedMaterial)
{
    MakeCamera();
    // The shared material names a red texture; the sprites carry their own.
    Texture2D* red = MakeTexture(4, 4, [](int, int) { return ColorRGBA32(230, 30, 30, 255); });
    // Red is used by neither sprite, so it would appear in the frame if the material's texture won
    // over the sprite's own.
    m_SpriteMaterial->SetTexture(FastPropertyName::FindOrCreate("_MainTex"), red);
    Texture2D* green = MakeTexture(4, 4, [](int, int) { return ColorRGBA32(40, 200, 60, 255); });
    Texture2D* blue = MakeTexture(4, 4, [](int, int) { return ColorRGBA32(40, 60, 220, 255); });
    PlaceSprite("green", MakeSprite(green, Rectf(0, 0, 4, 4), 4), Vector3f(-1.0f, 0, 0));
    SpriteRenderer& tinted = PlaceSprite("blue", MakeSprite(blue, Rectf(0, 0, 4, 4), 4), Vector3f(1.0f, 0, 0));
    // One renderer's own tint halves green and blue; the other keeps the material's.
    const float half[4] = {1.0f, 0.5f, 0.5f, 1.0f};
    // The blue texture's (40, 60, 220) times (1, 0.5, 0.5) gives the (40, 30, 110) expected at
    // pixel 64.
    tinted.GetCustomProperties().AddVector(FastPropertyName::FindOrCreate("_Color"), half);
    // Called after the value is added, so that the hash covers it.
    tinted.GetCustomProperties().ComputeHash();

    // The second frame starts after the tinted sprite has been drawn, so a texture or tint left
    // over from an earlier draw would show up as a wrong colour.
    for (int frameIndex = 0; frameIndex < 2; ++frameIndex)
    {
        const std::vector<uint8_t> frame = RenderFrame();
        EXPECT_TRUE(Near(At(frame, 32, 32), ColorRGBA32(40, 200, 60, 255))) << "frame " << frameIndex;
        EXPECT_TRUE(Near(At(frame, 64, 32), ColorRGBA32(40, 30, 110, 255))) << "frame " << frameIndex;
    }
}

TEST_F(SpriteDrawTest, SpritesOfOneTextureDrawInOneBatch)
{
    MakeCamera();
    // Four cells of one atlas, laid out in a row of eight sprites.
    Texture2D* atlas = MakeTexture(16, 16, [](int x, int y) {
        static const ColorRGBA32 kCells[4] = {ColorRGBA32(220, 40, 40, 255), ColorRGBA32(40, 200, 60, 255), ColorRGBA32(40, 60, 220, 255),
                                              ColorRGBA32(230, 220, 60, 255)};
        // Cells are numbered from the bottom left: 0 and 1 in the lower row, 2 and 3 in the upper.
        // The sprite rects below use the same numbering, so cell 3 starts at texel (8, 8).
        return kCells[(x / 8) + 2 * (y / 8)];
    });
    Sprite* cells[4];
    for (int i = 0; i < 4; ++i)
        cells[i] = MakeSprite(atlas, Rectf(float(i % 2) * 8, float(i / 2) * 8, 8, 8), 16);
    // Each sprite is 8 pixels wide and the step is 12, which leaves gaps of 4 pixels. The centres
    // run from pixel 4 to pixel 88, so the whole row is in view.
    for (int i = 0; i < 8; ++i)
        PlaceSprite("cell", cells[i % 4], Vector3f(-2.75f + 0.75f * float(i), 0, 0));

    // Reset right before the frame, so the counters hold nothing from the setup.
    m_Harness.device->ResetFrameStats();
    const std::vector<uint8_t> batched = RenderFrame();
    const GfxDeviceStats::Counters counters = m_Harness.device->GetFrameStats().GetCounters();
    // The clear aside, all eight sprites are one draw.
    EXPECT_EQ(counters.drawCalls, 1u);

    // Each sprite shows its own cell where it stands.
    static const ColorRGBA32 kExpected[4] = {ColorRGBA32(220, 40, 40, 255), ColorRGBA32(40, 200, 60, 255), ColorRGBA32(40, 60, 220, 255),
                                             ColorRGBA32(230, 220, 60, 255)};
    for (int i = 0; i < 8; ++i)
    {
        // World position to pixel column at 16 pixels a unit, as in the placing loop: sprite 0
        // gives 48 - 44 = 4, sprite 1 gives 16.
        const int x = int(48.0f + 16.0f * (-2.75f + 0.75f * float(i)));
        EXPECT_TRUE(Near(At(batched, x, 32), kExpected[i % 4])) << "sprite " << i;
    }
    EXPECT_TRUE(Near(At(batched, 48, 50), ColorRGBA32(31, 41, 56, 255))) << "above the row";
}

TEST_F(SpriteDrawTest, AShaderThatDisablesBatchingDrawsEachSpriteAlone)
{
    std::string text = ReadContentShaderText("Sprites-Default.shader");
    const std::string tag = "\"CanUseSpriteAtlas\" = \"True\"";
    // Stops the test if the shader text no longer has the tag; replacing at npos would throw.
    ASSERT_NE(text.find(tag), std::string::npos);
    // The original tag is kept and the new one put after it, so batching is the only thing that
    // changes.
    text.replace(text.find(tag), tag.size(), tag + " \"DisableBatching\" = \"True\"");
    Shader* unbatched = static_cast<Shader*>(Keep(Object::Produce(ClassID::Shader)));
    ASSERT_TRUE(unbatched->SetScriptAndParse(text));
    // The renderers refer to the shared material, so changing its shader here applies to all
    // sprites placed below.
    m_SpriteMaterial->SetShader(unbatched);

    MakeCamera();
    Texture2D* texture = MakeTexture(4, 4, [](int, int) { return ColorRGBA32(220, 40, 40, 255); });
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 4, 4), 16);
    // One sprite, one texture and one material for all three: the tag is what keeps them from
    // sharing a draw.
    for (int i = 0; i < 3; ++i)
        PlaceSprite("alone", sprite, Vector3f(-1.0f + float(i), 0, 0));
    m_Harness.device->ResetFrameStats();
    RenderFrame();
    EXPECT_EQ(m_Harness.device->GetFrameStats().GetCounters().drawCalls, 3u);
}

TEST_F(SpriteDrawTest, BatchesHoldAtMost2048Indices)
{
    Texture2D* texture = MakeTexture(4, 4, [](int, int) { return ColorRGBA32(255, 255, 255, 255); });
    // Sprites of a given index count: a fan of small triangles.
    auto spriteWithIndices = [&](int indexCount) {
        Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 4, 4), 16);
        SpriteRenderData& rd = sprite->GetRenderDataForEdit();
        rd.indices.resize(size_t(indexCount));
        // The indices cycle through 0 to 3, so however long the list gets it refers only to the
        // quad's four corners.
        for (int i = 0; i < indexCount; ++i)
            rd.indices[size_t(i)] = uint16_t(i % 4);
        return sprite;
    };
    struct Case
    {
        std::vector<int> indexCounts;
        uint32_t draws;
    };
    // A batch may hold exactly 2048 indices: 1024 + 1018 + 6 fits in one draw, and 6 more start a
    // second. A sprite above the limit is not split but drawn by itself, so 3000 takes one draw,
    // and between two small sprites it keeps them apart, giving three.
    const Case cases[] = {
        {{1500, 1000}, 2},
        {{3000}, 1},
        {{600, 3000, 600}, 3},
        {{1024, 1018, 6}, 1},
        {{1024, 1018, 6, 6}, 2},
    };
    Matrix4x4f identity;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    for (const Case& c : cases)
    {
        std::vector<BatchInstance> instances;
        for (int count : c.indexCounts)
        {
            BatchInstance& instance = instances.emplace_back();
            // The instance holds a plain pointer; the renderer belongs to its game object and
            // lives until TearDown.
            instance.renderer = &PlaceSprite("fan", spriteWithIndices(count), Vector3f::zero);
        }
        BatchInstanceList list;
        // The pointer is taken only once the vector is complete, because growing it could move its
        // elements.
        list.instances = instances.data();
        list.count = int(instances.size());
        list.dynamicBatching = true;
        m_Harness.device->ResetFrameStats();
        // Called directly, without a camera. The first renderer draws the whole list, including
        // the instances of the other renderers.
        instances[0].renderer->RenderMultiple(list, channels);
        EXPECT_EQ(m_Harness.device->GetFrameStats().GetCounters().drawCalls, c.draws) << c.indexCounts.size() << " sprites";
        // Every batched sprite waits for the batch's draw before it goes.
        for (const BatchInstance& instance : instances)
            EXPECT_TRUE(static_cast<SpriteRenderer*>(instance.renderer)->GetSprite()->IsFencePending());
    }
}

TEST_F(SpriteDrawTest, ADestroyedSpriteLetsItsUsersGo)
{
    Texture2D* texture = MakeTexture(4, 4, [](int, int) { return ColorRGBA32(255, 255, 255, 255); });
    // Not passed to Keep, because the test destroys the sprite itself and TearDown would destroy
    // it a second time.
    Sprite* sprite = static_cast<Sprite*>(Object::Produce(ClassID::Sprite));
    sprite->InitializeAsQuad(texture, Rectf(0, 0, 4, 4), Vector2f(0.5f, 0.5f), 16);
    // Destruction below therefore runs on a sprite that has had a fence set.
    sprite->SetFence(3);
    GameObject& user = MakeGameObject("user", Vector3f::zero);
    UserListNode node(&user);
    sprite->GetUserList().AddUser(node);
    EXPECT_TRUE(node.IsLinked());
    // The node outlives the sprite here. Destroying the sprite has to unlink it, or the node would
    // still point into a user list that no longer exists.
    DestroyObjectWithChecks(sprite, true);
    EXPECT_FALSE(node.IsLinked());
}
