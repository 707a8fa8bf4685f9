/*
 * Draws a small scene of kit sprites and bitmap text through the GLES device and compares the
 * frame with a golden image. Each kit object writes its geometry into mesh buffers, and Place
 * turns those into a game object with a mesh and a renderer. The kit camera then sets up the
 * engine camera just before the frame is rendered. The textures are computed texel by texel from
 * functions, so the same function also supplies an expected colour for a pixel check.
 */
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "kits/sprite/SpriteCollectionGenerator.h"
#include "kits/sprite/animation/vexoSpriteAnimator.h"
#include "kits/sprite/text/vexoTextGeomGen.h"
#include "kits/sprite/vexoEngineBinding.h"
#include "kits/sprite/vexoSpriteGeomGen.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Support/ContentShaderText.h"
#include "tests/Support/MesaScene.h"
#include "tests/Support/PixelChecks.h"

namespace DemoSceneDrawTestsFile
{
using namespace VexoKit;
using Velko::Material;
using VexoKit::vexoRuntime::SpriteCollectionGenerator;

// An odd screen size: the native 160 x 104 area sits 1 pixel in from the
// left and 2 up from the bottom, one native pixel per screen pixel.
constexpr int kWidth = 161;
// 107 - 104 leaves three spare rows, two below the native area and one above it; 161 - 160 leaves
// one spare column, at the left.
constexpr int kHeight = 107;
// Shared by the camera, the sprite collection, the font and Place. They have to agree for one
// texel to cover one native pixel.
constexpr float kPixelsPerUnit = 16.0f;

// 3 x 5 glyphs, rows from the top, for the demo's letters.
struct GlyphRows
{
    char c;
    const char* rows[5];
};
// The position in this table is also the glyph's cell in the font texture: entry g takes columns
// 4g to 4g + 2, so 'E', entry 1, takes columns 4 to 6.
const GlyphRows kGlyphs[] = {
    {'V', {"X.X", "X.X", "X.X", "X.X", ".X."}}, {'E', {"XXX", "X..", "XX.", "X..", "XXX"}}, {'L', {"X..", "X..", "X..", "X..", "XXX"}},
    {'K', {"X.X", "XX.", "X..", "XX.", "X.X"}}, {'O', {"XXX", "X.X", "X.X", "X.X", "XXX"}}, {'S', {".XX", "X..", ".X.", "..X", "XX."}},
    {'P', {"XX.", "X.X", "XX.", "X..", "X.."}}, {'R', {"XX.", "X.X", "XX.", "X.X", "X.X"}}, {'I', {"XXX", ".X.", ".X.", ".X.", "XXX"}},
    {'T', {"XXX", ".X.", ".X.", ".X.", ".X."}}, {'X', {"X.X", "X.X", ".X.", "X.X", "X.X"}}, {' ', {"...", "...", "...", "...", "..."}},
};

class DemoSceneDrawTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with empty lists.
        ASSERT_TRUE(StartMesaScene(m_Harness, kWidth, kHeight, error)) << error;
        m_Shader = static_cast<Shader*>(Keep(Object::Produce(ClassID::Shader)));
        ASSERT_TRUE(m_Shader->SetScriptAndParse(ReadContentShaderText("vexo-BlendVertexColor.shader")));
    }
    void TearDown() override
    {
        // Game objects go before the assets, since their renderers and filters refer to the
        // materials and meshes.
        DestroySceneObjects(m_GameObjects);
        // Keep appends in order of creation, so walking backwards destroys a material before its
        // texture and the shader. Meshes are inserted at the front and go last.
        for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        Shader::CleanupShaderAssets();
        CleanupShaderSystem();
    }

    // Hands the object to TearDown and returns it, so that a creating call can be wrapped in
    // place.
    Object* Keep(Object* object)
    {
        m_Assets.push_back(object);
        return object;
    }

    // `shade` gets x and y from the texture's upper-left corner.
    template <class F> Material* MakeAtlasMaterial(int width, int height, F shade)
    {
        Texture2D* texture = static_cast<Texture2D*>(Keep(Object::Produce(ClassID::Texture2D)));
        // The copy below writes width * height * 4 bytes, so the format has to take four bytes a
        // texel.
        EXPECT_TRUE(texture->CreateStorage(width, height, kTexFormatRGBA32, 0, 1));
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        std::vector<ColorRGBA32> texels;
        // Texture memory starts at the bottom row while shade counts from the top, so the rows are
        // written from last to first: with a height of 32, row 31 comes first.
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
                texels.push_back(shade(x, y));
        std::memcpy(texture->GetSharedData()->GetData(), texels.data(), texels.size() * 4);
        texture->Apply(false, false);
        Material* material = Material::CreateMaterial(m_Shader, 0);
        Keep(material);
        material->SetTexture(ShaderPropertyID("_MainTex"), texture);
        return material;
    }

    // A game object drawing what a kit sprite wrote.
    void Place(const char* name, const vexoMeshBuffers& buffers, Material* material, float px, float py, float z = 0.0f)
    {
        // Positions are given in native pixels and divided by 16 into units, so (24, 16) becomes
        // (1.5, 1). With the camera at z -10, a larger z lies further back.
        GameObject& gameObject = MakePlacedGameObject(m_GameObjects, name, Vector3f(px / kPixelsPerUnit, py / kPixelsPerUnit, z));
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        m_Assets.insert(m_Assets.begin(), mesh);
        // Nothing calls this again when a sprite changes, so a sprite needs its final id, scale
        // and size before it is placed.
        ApplyToEngineMesh(buffers, *mesh);
        // The null pointer ends the list of component names.
        AddComponentsByName(gameObject, "MeshFilter", "MeshRenderer", nullptr);
        MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);
        gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        ProcessPendingRendererUpdates();
    }

    GfxReportCapture m_Capture;
    GLESDeviceHarness m_Harness;
    Shader* m_Shader = nullptr;
    std::vector<Object*> m_Assets;
    std::vector<GameObject*> m_GameObjects;
};

// Colour of one texel of the 64 x 32 sheet, with y counted from the top. The upper 16 rows hold
// the four ball frames; the lower 16 hold panel, grass, bar and a clear cell.
ColorRGBA32 AtlasTexel(int x, int y)
{
    if (y < 16)
    {
        // Four frames of a hopping ball, each 16 x 16.
        int frame = x / 16;
        // Frame 3 reuses the height of frame 1, so the centre runs through rows 10.5, 8.5, 6.5 and
        // 8.5, up and back down. In frame 0 the ball reaches row 15, the last of its cell, and so
        // touches the ground.
        float cx = float(x % 16) - 7.5f, cy = float(y) - (10.5f - 2.0f * float(frame == 3 ? 1 : frame));
        bool inside = cx * cx + cy * cy < 30.0f;
        // Follows the ball through rows 9, 7, 5 and 7. It lies inside the ball, so it has to be
        // tested before the fill colour.
        bool eye = (x % 16) == 9 && y == int(9 - 2 * (frame == 3 ? 1 : frame));
        if (eye)
            return ColorRGBA32(30, 20, 20, 255);
        return inside ? ColorRGBA32(uint8_t(230 - 30 * frame), uint8_t(120 + 30 * frame), 40, 255) : ColorRGBA32(0, 0, 0, 0);
    }
    int cell = x / 16, u = x % 16, v = y - 16;
    switch (cell)
    {
    case 0: // panel: a 4-pixel light frame around a dark centre
    {
        bool edge = u < 4 || v < 4 || u > 11 || v > 11;
        return edge ? ColorRGBA32(220, 200, 150, 255) : ColorRGBA32(40, 50, 90, 230);
    }
    case 1: // grass: stripes darker at the bottom
        // v / 4 is a whole number, so the stripes shift by one column every four rows. The green
        // at the top is 160 + 60 = 220, which still fits a byte.
        return ((u + v / 4) % 4 == 0) ? ColorRGBA32(40, 110, 40, 255)
                                      : ColorRGBA32(uint8_t(70 + 4 * (15 - v)), uint8_t(160 + 4 * (15 - v)), 60, 255);
    case 2: // bar: red to yellow
        // Green runs from 40 at u = 0 to 40 + 13 * 15 = 235 at u = 15.
        return ColorRGBA32(240, uint8_t(40 + 13 * u), 30, 255);
    default:
        return ColorRGBA32(0, 0, 0, 0);
    }
}

TEST_F(DemoSceneDrawTest, GoldenDemoSceneThroughThePixelExactCamera)
{
    // The camera: 16 pixels a unit, native 160 x 104, never scaled.
    GameObject& cameraObject = MakePlacedGameObject(m_GameObjects, "camera", Vector3f(0, 0, -10));
    AddComponentsByName(cameraObject, "Camera", nullptr);
    Camera& engineCamera = *cameraObject.QueryComponent<Camera>();
    engineCamera.SetClearFlags(kClearSolidColor);
    engineCamera.SetBackgroundColor(ColorRGBAf(0.55f, 0.75f, 0.95f, 1));
    // The kit camera works through this adapter, while the frame is rendered from the engine
    // camera behind it.
    vexoEngineCamera view(engineCamera);
    vexoCamera camera(&view);
    camera.version = vexoCamera::CURRENT_VERSION;
    camera.nativeResolutionWidth = 160;
    camera.nativeResolutionHeight = 104;
    camera.cameraSettings.orthographicPixelsPerMeter = kPixelsPerUnit;
    camera.cameraSettings.orthographicOrigin = vexoCameraSettings::OrthographicOrigin::BottomLeft;
    camera.resolutionOverride[0].autoScaleMode = vexoCameraResolutionOverride::AutoScaleMode::PixelPerfect;
    camera.Awake();
    camera.OnEnable();

    Material* atlas = MakeAtlasMaterial(64, 32, AtlasTexel);
    vexoSpriteCollectionData collection;
    std::vector<Rect> regions;
    std::vector<Vector2> anchors;
    for (int i = 0; i < 4; ++i)
    {
        regions.push_back(Rect(16.0f * i, 0, 16, 16));
        // Anchors are in pixels from the region's upper-left corner, so (8, 16) is the middle of
        // the bottom edge, the point where the ball stands.
        anchors.push_back(Vector2(8, 16));
    }
    for (int i = 0; i < 3; ++i)
    {
        regions.push_back(Rect(16.0f * i, 16, 16, 16));
        // The lower-left corner, so these sprites extend right and up from their position.
        anchors.push_back(Vector2(0, 16));
    }
    // Ids follow the order of the names: 0 to 3 are the hop frames, 4 panel, 5 grass and 6 bar.
    // The size (64, 32) has to match the atlas made above.
    SpriteCollectionGenerator::CreateFromTexture(collection, nullptr, vexoSpriteCollectionSize::PixelsPerMeter(kPixelsPerUnit),
                                                 Vector2(64, 32), {"hop0", "hop1", "hop2", "hop3", "panel", "grass", "bar"}, regions, {},
                                                 anchors, {});

    // An animated sprite: 8 frames a second, a quarter second in.
    struct SpriteTarget : vexoAnimatorSpriteTarget
    {
        // The animator knows only the target interface; this one passes each frame on to the
        // sprite.
        vexoSprite* sprite = nullptr;
        void SetSprite(vexoSpriteCollectionData* c, int id) override { sprite->SetSprite(c, id); }
    };
    vexoSprite hopper;
    hopper.collection = &collection;
    hopper.Awake();
    SpriteTarget target;
    target.sprite = &hopper;
    vexoSpriteAnimation library;
    vexoSpriteAnimationClip& hop = library.AddClip("hop");
    hop.fps = 8;
    for (int i = 0; i < 4; ++i)
        hop.AddFrame(&collection, i);
    vexoSpriteAnimator animator(&target);
    animator.library = &library;
    animator.Play("hop");
    animator.UpdateAnimation(0.25f);
    // 0.25 seconds at 8 frames a second is 2 frames, and clip frame 2 was added with sprite id 2.
    ASSERT_EQ(hopper.spriteId(), 2);
    // Native y 16 is the upper edge of the grass strip, so the ball stands on it.
    Place("hopper", hopper.mesh, atlas, 24, 16);

    // The first frame, mirrored and twice the size.
    vexoSprite still;
    still.collection = &collection;
    still.Awake();
    // The anchor is in the middle of the width, so the mirrored sprite stays centred on its
    // position: 32 pixels wide around x 56, from 40 to 72.
    still.set_scale(Vector3(-2, 2, 1));
    Place("still", still.mesh, atlas, 56, 16);

    vexoTiledSprite grass;
    grass.collection = &collection;
    grass.Awake();
    grass.SetSprite("grass");
    // Ten tiles of 16 pixels fill the native width, one tile high.
    grass.set_dimensions(Vector2(160, 16));
    Place("grass", grass.mesh, atlas, 0, 0, 1);

    vexoSlicedSprite panel;
    panel.collection = &collection;
    panel.Awake();
    panel.SetSprite("panel");
    // A quarter of 16 texels is 4, the width of the light frame in AtlasTexel, so the cuts fall
    // where the frame ends.
    panel.SetBorder(0.25f, 0.25f, 0.25f, 0.25f);
    panel.set_dimensions(Vector2(72, 30));
    Place("panel", panel.mesh, atlas, 80, 66, 0.5f);

    vexoClippedSprite bar;
    bar.collection = &collection;
    bar.Awake();
    bar.SetSprite("bar");
    bar.set_scale(Vector3(4, 0.5f, 1));
    // The scale makes the bar 16 * 4 = 64 pixels wide, and the clip keeps 0.7 of that, 44.8
    // pixels. The colours are cut off and not squeezed, so the bar ends before full yellow.
    bar.set_clipTopRight(Vector2(0.7f, 1));
    Place("bar", bar.mesh, atlas, 86, 72);

    // Bitmap text from a 3 x 5 font, white glyphs 4 pixels apart.
    Material* fontMaterial =
        MakeAtlasMaterial(64, 8,
                          [](int x, int y)
                          {
                              // v = y - 1 leaves a clear row above the glyphs and u < 3 a clear
                              // column after each. The 64 columns make 16 cells but the table has
                              // fewer entries, so g has to be tested before it is used as an
                              // index.
                              int g = x / 4, u = x % 4, v = y - 1;
                              bool on = g < int(std::size(kGlyphs)) && u < 3 && v >= 0 && v < 5 && kGlyphs[g].rows[v][u] == 'X';
                              return on ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
                          });
    vexoFontData font;
    font.version = 2;
    font.lineHeight = 6.0f / kPixelsPerUnit;
    font.texelSize = Vector2(1 / kPixelsPerUnit, 1 / kPixelsPerUnit);
    // Indexed directly by character code, so 128 entries cover all of ASCII.
    font.chars.resize(128);
    for (size_t g = 0; g < std::size(kGlyphs); ++g)
    {
        vexoFontChar& c = font.chars[static_cast<size_t>(kGlyphs[g].c)];
        c.p0 = Vector3(0, 5 / kPixelsPerUnit, 0);
        c.p1 = Vector3(3 / kPixelsPerUnit, 0, 0);
        // Texture v counts from the bottom: a glyph fills rows 1 to 5 of 8 from the top, so its
        // edges are at 7/8 and 2/8. For 'E', g = 1, u runs from 4/64 to 7/64.
        c.uv0 = Vector3(4.0f * g / 64.0f, 7.0f / 8.0f, 0);
        c.uv1 = Vector3((4.0f * g + 3.0f) / 64.0f, 2.0f / 8.0f, 0);
        c.advance = 4 / kPixelsPerUnit;
    }
    vexoTextMeshData textData;
    textData.anchor = TextAnchor::UpperLeft;
    textData.text = u"VEXO ^cFC4FSPRITE^cFFFF KIT";
    textData.inlineStyling = true;
    textData.maxChars = 24;
    vexoTextGeomGen::GeomData& geom = vexoTextGeomGen::Data(textData, font, textData.text);
    vexoMeshBuffers text;
    int nv = 0, ni = 0;
    // The buffers have to be sized from these counts before the calls below fill them.
    vexoTextGeomGen::GetTextMeshGeomDesc(nv, ni, geom);
    text.meshVertices.resize(nv);
    text.meshUvs.resize(nv);
    text.meshColors.resize(nv);
    text.meshIndices.resize(ni);
    std::vector<Vector2> gradient;
    int drawn = vexoTextGeomGen::SetTextMeshGeom(text.meshVertices, text.meshUvs, gradient, text.meshColors, 0, geom);
    // Comes after the vertices because it needs the number of characters actually drawn.
    vexoTextGeomGen::SetTextMeshIndices(text.meshIndices, 0, 0, geom, drawn);
    text.RecalculateBounds();
    // The string has 27 characters, 12 of them in two colour commands of six each. The 15 left
    // include the two spaces.
    EXPECT_EQ(drawn, 15);
    Place("text", text, fontMaterial, 8, 100);

    // Called by hand once the scene is in place; it has to come before the frame is rendered.
    camera.OnPreCull();
    const std::vector<uint8_t> pixels = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);

    // Native pixel (0, 0) is screen pixel (1, 2): the grass's first texel
    // there, the sky just left of and below it.
    EXPECT_TRUE(Near(PixelColorAt(pixels, kWidth, 1, 2), AtlasTexel(16, 31), 0)) << "grass at the native origin";
    // The background colour times 255: 0.55, 0.75 and 0.95 give about 140, 191 and 242.
    EXPECT_TRUE(Near(PixelColorAt(pixels, kWidth, 0, 2), ColorRGBA32(140, 191, 242, 255), 2)) << "sky left of it";
    EXPECT_TRUE(Near(PixelColorAt(pixels, kWidth, 1, 1), ColorRGBA32(140, 191, 242, 255), 2)) << "sky below it";
    ExpectMatchesGolden(pixels, kWidth, kHeight, "vexo_demo", 2, 4);
}
} // namespace DemoSceneDrawTestsFile
