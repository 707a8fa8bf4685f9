/*
 * Draws GUI textures on a real GLES device and checks the pixels read back, the number of draw
 * calls, or the element's property sheet. The fixture brings up the shader system, a 64 x 64
 * device and the GUI shader, in that order, and takes them down again after the objects that use
 * them. A drawing test clears to black, draws through GUILayer::RenderElements or DrawGUITexture,
 * and reads the pixels back before it ends the frame. Pixel positions count from the bottom left.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Drawers/GUILayer.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Support/ContentShaderText.h"
#include "tests/Support/PixelChecks.h"

namespace
{
// Window, viewport and read-back all use this size, and the pixel positions in the tests are
// worked out for 64, so changing it means recalculating them.
constexpr int kGUIDrawSize = 64;

// Owns the device, the GUI shader and the textures a test makes; cameras and game objects are left
// to the base class.
class GUITextureDrawTest : public CameraTest
{
protected:
    void SetUp() override
    {
        InitializeShaderSystem();
        std::string error;
        ASSERT_TRUE(m_Harness.Create(kGUIDrawSize, kGUIDrawSize, error)) << error;
        // The shader is parsed after the shader system and the device exist, and handed to the GUI
        // code before a test draws anything.
        m_Shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        ASSERT_TRUE(m_Shader->SetScriptAndParse(ReadContentShaderText("Internal-GUITexture.shader")));
        SetGUITextureShader(m_Shader);
        m_SavedWindow = GetRenderManager().GetWindowRect();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kGUIDrawSize, kGUIDrawSize));
    }
    void TearDown() override
    {
        // Game objects go first and the registry is committed next, so no registered element still
        // refers to a texture when the textures are destroyed below.
        CameraTest::TearDown();
        GetGUIElementRegistry()->Commit();
        for (Object* texture : m_Textures)
            DestroyObjectWithChecks(texture, true);
        // The material is fetched from the GUI code and may be null, for instance when a test has
        // drawn nothing.
        if (Velko::Material* material = GetGUITextureMaterial())
            DestroyObjectWithChecks(material, true);
        // The GUI code lets go of the shader before it is destroyed, so it is not left with a
        // dangling pointer.
        SetGUITextureShader(nullptr);
        DestroyObjectWithChecks(m_Shader, true);
        Shader::CleanupShaderAssets();
        CleanupShaderSystem();
        GetRenderManager().SetWindowRect(m_SavedWindow);
    }

    // A texture of `width` x `height` RGBA texels given bottom row first.
    Texture2D* MakeTexture(int width, int height, const std::vector<ColorRGBA32>& texels)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        // Recorded before the storage is created, so TearDown destroys the texture even if a later
        // step fails.
        m_Textures.push_back(texture);
        EXPECT_TRUE(texture->CreateStorage(width, height, kTexFormatRGBA32, 0, 1));
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        // The byte count comes from the vector, not from the storage, so callers must pass exactly
        // width * height texels of 4 bytes each. Apply follows because the texels are written
        // straight into the texture's own buffer.
        std::memcpy(texture->GetSharedData()->GetData(), texels.data(), texels.size() * 4);
        texture->Apply(false, false);
        return texture;
    }

    // Must be called after the draw and before EndFrame, as the tests do. Returns 4 bytes per
    // pixel.
    std::vector<uint8_t> Capture()
    {
        std::vector<uint8_t> pixels(size_t(kGUIDrawSize) * kGUIDrawSize * 4);
        EXPECT_TRUE(m_Harness.device->CaptureScreenshot(0, 0, kGUIDrawSize, kGUIDrawSize, pixels.data()));
        return pixels;
    }

    static ColorRGBA32 At(const std::vector<uint8_t>& pixels, int x, int y) { return PixelColorAt(pixels, kGUIDrawSize, x, y); }

    // Clears to opaque black, so a pixel that no draw touched reads as 0, 0, 0, which the tests
    // use to mean outside.
    void BeginBlackFrame()
    {
        m_Harness.device->InvalidateState();
        m_Harness.device->BeginFrame();
        m_Harness.device->SetViewport(RectInt{0, 0, kGUIDrawSize, kGUIDrawSize});
        m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    }

    // Declared before the device harness, so it is constructed first and destroyed last, and
    // reports made while the device exists can be captured.
    GfxReportCapture m_Capture;
    GLESDeviceHarness m_Harness;
    Shader* m_Shader = nullptr;
    std::vector<Object*> m_Textures;
    Rectf m_SavedWindow;
};

// Allows a small difference per channel for rounding in the shader and the frame buffer. Alpha is
// not compared.
bool SameColor(ColorRGBA32 a, ColorRGBA32 b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
} // namespace

TEST_F(GUITextureDrawTest, GUILayerDrawsTexturesBackToFrontWithNineSliceBorders)
{
    Camera& camera = MakeCamera();
    AddComponentsByName(camera.GetGameObject(), "GUILayer", nullptr);
    GUILayer& layer = *camera.GetGameObject().QueryComponent<GUILayer>();

    // A 16 x 16 frame: a four-texel yellow border around blue.
    const ColorRGBA32 yellow(255, 220, 0, 255), blue(20, 40, 200, 255), red(200, 30, 30, 255);
    std::vector<ColorRGBA32> framed(256, yellow);
    // Texels 4 to 11 on each axis become blue, which leaves four yellow texels on each side of the
    // 16.
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            framed[size_t(y * 16 + x)] = blue;
    Texture2D* frame = MakeTexture(16, 16, framed);
    Texture2D* plain = MakeTexture(1, 1, {red});

    // Anchors an element at the screen's centre (32, 32) with zero scale, so the inset alone
    // decides the rectangle. The caller varies z to set the drawing order.
    const auto place = [&](const char* name, Texture2D* texture, float z, const Rectf& inset) -> GUITexture& {
        GameObject& gameObject = MakeGameObject(name);
        Transform& transform = *static_cast<Transform*>(gameObject.GetTransform());
        transform.SetLocalPosition(Vector3f(0.5f, 0.5f, z));
        transform.SetLocalScale(Vector3f::zero);
        AddComponentsByName(gameObject, "GUITexture", nullptr);
        GUITexture& element = *gameObject.QueryComponent<GUITexture>();
        element.SetPixelInset(inset);
        element.SetTexture(texture);
        return element;
    };
    // The framed panel (48 px, 4 px borders) is behind; the red square in front.
    GUITexture& panel = place("panel", frame, 1.0f, Rectf(-24, -24, 48, 48));
    // The borders match the four-texel frame of the texture, so each border texel maps to one
    // screen pixel. The panel covers pixels 8 to 55: yellow for 8 to 11 and 52 to 55, blue
    // between.
    panel.SetBorders(4, 4, 4, 4);
    // Covers pixels 40 to 47 on both axes, inside the panel's blue centre.
    place("marker", plain, 2.0f, Rectf(8, 8, 8, 8));

    BeginBlackFrame();
    // Commits the registry as well as drawing, so elements made just above appear in this very
    // frame.
    layer.RenderElements();
    const std::vector<uint8_t> pixels = Capture();
    m_Harness.device->EndFrame();
    EXPECT_TRUE(WriteFramePng("gui_layer.actual.png", pixels, kGUIDrawSize, kGUIDrawSize));

    EXPECT_TRUE(SameColor(At(pixels, 7, 32), ColorRGBA32(0, 0, 0, 255))) << "left of the panel";
    EXPECT_TRUE(SameColor(At(pixels, 8, 32), yellow)) << "the panel's left edge is inside";
    EXPECT_TRUE(SameColor(At(pixels, 11, 32), yellow)) << "the 4 px border keeps its texel";
    // This pixel tells a nine-slice from a plain stretch: scaling 16 texels to 48 pixels would
    // make the border 12 pixels wide, and x 12 would still be yellow.
    EXPECT_TRUE(SameColor(At(pixels, 12, 32), blue)) << "the centre is stretched from the inner texels";
    EXPECT_TRUE(SameColor(At(pixels, 52, 32), yellow));
    EXPECT_TRUE(SameColor(At(pixels, 56, 32), ColorRGBA32(0, 0, 0, 255))) << "the right edge is outside";
    EXPECT_TRUE(SameColor(At(pixels, 42, 42), red)) << "the higher z is drawn later, on top";
    // One pixel left of the marker's edge at 40, so the panel shows through.
    EXPECT_TRUE(SameColor(At(pixels, 39, 42), blue));
}

TEST_F(GUITextureDrawTest, ElementsOnCulledLayersAreNotDrawn)
{
    Camera& camera = MakeCamera();
    AddComponentsByName(camera.GetGameObject(), "GUILayer", nullptr);
    // Clears bit 5 alone, the layer the element is put on below; the element has a texture and is
    // centred on the pixel that is checked.
    camera.SetCullingMask(~(1u << 5));
    Texture2D* plain = MakeTexture(1, 1, {ColorRGBA32(200, 30, 30, 255)});
    GameObject& gameObject = MakeGameObject("hidden");
    gameObject.SetLayer(5);
    static_cast<Transform*>(gameObject.GetTransform())->SetLocalPosition(Vector3f(0.5f, 0.5f, 0.0f));
    AddComponentsByName(gameObject, "GUITexture", nullptr);
    gameObject.QueryComponent<GUITexture>()->SetTexture(plain);

    BeginBlackFrame();
    camera.GetGameObject().QueryComponent<GUILayer>()->RenderElements();
    const std::vector<uint8_t> pixels = Capture();
    m_Harness.device->EndFrame();
    EXPECT_TRUE(SameColor(At(pixels, 32, 32), ColorRGBA32(0, 0, 0, 255)));
}

TEST_F(GUITextureDrawTest, DrawGUITextureTakesTopLeftScreenCoordinates)
{
    // Bottom texel green, top texel white: the top of the rectangle is white.
    const ColorRGBA32 green(0, 200, 0, 255), white(255, 255, 255, 255);
    Texture2D* texture = MakeTexture(1, 2, {green, white});
    BeginBlackFrame();
    Matrix4x4f projection;
    // The bottom is given as 64 and the top as 0, so y grows downwards and (0, 0) is the top left
    // corner.
    projection.SetOrtho(0, kGUIDrawSize, kGUIDrawSize, 0, -1, 100);
    m_Harness.device->SetProjectionMatrix(projection);
    m_Harness.device->SetViewMatrix(Matrix4x4f());
    m_Harness.device->SetWorldMatrix(Matrix4x4f());
    // A colour of 128 in each channel leaves the texels as they are: the white and green read back
    // below are unchanged within the tolerance.
    DrawGUITexture(Rectf(0, 0, 16, 32), texture, ColorRGBA32(128, 128, 128, 128), nullptr);
    const std::vector<uint8_t> pixels = Capture();
    m_Harness.device->EndFrame();
    EXPECT_TRUE(WriteFramePng("draw_gui_texture.actual.png", pixels, kGUIDrawSize, kGUIDrawSize));
    // Read-back rows count from the bottom: GUI y 0..32 is rows 63..32.
    EXPECT_TRUE(SameColor(At(pixels, 8, 60), white));
    // Row 36 is GUI y 27, in the lower half of the 32 px height. Row 28 is GUI y 35, below the
    // rectangle, and x 20 is right of its 16 px width.
    EXPECT_TRUE(SameColor(At(pixels, 8, 36), green));
    EXPECT_TRUE(SameColor(At(pixels, 8, 28), ColorRGBA32(0, 0, 0, 255)));
    EXPECT_TRUE(SameColor(At(pixels, 20, 60), ColorRGBA32(0, 0, 0, 255)));
}

TEST_F(GUITextureDrawTest, DrawGUITextureWithoutATextureReportsAndDrawsNothing)
{
    DrawGUITexture(Rectf(0, 0, 16, 16), nullptr, ColorRGBA32(128, 128, 128, 128), nullptr);
    // The null texture must be reported exactly once. No frame is begun, as the call is expected
    // to return before drawing.
    EXPECT_EQ(m_Capture.Count("DrawGUITexture: texture is null"), 1);
}

TEST_F(GUITextureDrawTest, PropertiesAreRebuiltWithTheTextureAndScaleOffset)
{
    GameObject& gameObject = MakeGameObject("element");
    AddComponentsByName(gameObject, "GUITexture", nullptr);
    GUITexture& element = *gameObject.QueryComponent<GUITexture>();
    EXPECT_EQ(element.GetPropertySheet(), nullptr) << "no texture, no sheet";
    // The 15 texels fill the 3 x 5 texture exactly, as MakeTexture requires.
    Texture2D* texture = MakeTexture(3, 5, std::vector<ColorRGBA32>(15, ColorRGBA32(1, 2, 3, 4)));
    element.SetTexture(texture);
    ASSERT_NE(element.GetPropertySheet(), nullptr);
    EXPECT_EQ(element.GetTexture(), texture);
    const Tintwork::PropertySheet::TextureProperty* property =
        const_cast<Tintwork::PropertySheet*>(element.GetPropertySheet())->GetTextureProperty(FastPropertyName::FindOrCreate("_MainTex"));
    ASSERT_NE(property, nullptr);
    ASSERT_NE(property->scaleOffset, nullptr);
    // A scale of (1, 1) and an offset of (0, 0) map the whole texture onto the element.
    EXPECT_EQ(Vector4f(property->scaleOffset[0], property->scaleOffset[1], property->scaleOffset[2], property->scaleOffset[3]),
              Vector4f(1, 1, 0, 0));
    element.SetTexture(nullptr);
    EXPECT_EQ(element.GetTexture(), nullptr);
    // A sheet that is not null therefore does not prove that the element has a texture; code that
    // needs one has to ask GetTexture.
    EXPECT_NE(element.GetPropertySheet(), nullptr) << "a rebuild without a texture keeps the old sheet";
}

TEST_F(GUITextureDrawTest, ElementsThatFillNoPixelAreNotDrawn)
{
    Camera& camera = MakeCamera();
    AddComponentsByName(camera.GetGameObject(), "GUILayer", nullptr);
    GUILayer& layer = *camera.GetGameObject().QueryComponent<GUILayer>();
    GameObject& gameObject = MakeGameObject("element");
    static_cast<Transform*>(gameObject.GetTransform())->SetLocalPosition(Vector3f(0.5f, 0.5f, 0.0f));
    static_cast<Transform*>(gameObject.GetTransform())->SetLocalScale(Vector3f::zero);
    AddComponentsByName(gameObject, "GUITexture", nullptr);
    GUITexture& element = *gameObject.QueryComponent<GUITexture>();
    element.SetTexture(MakeTexture(1, 1, {ColorRGBA32(200, 30, 30, 255)}));

    // Insets around the screen's centre (32, 32) of the 64 px screen.
    struct Case
    {
        const char* name;
        Rectf inset;
        // Used for all four sides. With 2 and a zero-width element at x 32, the inner edges fall
        // at 34 and 30, so the folded cells still span 30 to 34 and fill pixels.
        int border;
        // Draw calls expected from a single RenderElements call.
        uint32_t draws;
    };
    // Adding 32 to an inset gives its screen range. An inset x of 24 covers 56 to 72 and still
    // shows 8 pixels; 32 covers 64 to 80 and starts exactly at the edge, so nothing is drawn; -48
    // covers -16 to 0 and ends exactly at the other edge. The same holds vertically.
    const Case cases[] = {
        {"inside", Rectf(-8, -8, 16, 16), 0, 1},
        {"reaching in from the right", Rectf(24, -8, 16, 16), 0, 1},
        {"right of the screen", Rectf(32, -8, 16, 16), 0, 0},
        {"left of the screen", Rectf(-48, -8, 16, 16), 0, 0},
        {"above the screen", Rectf(-8, 32, 16, 16), 0, 0},
        {"below the screen", Rectf(-8, -48, 16, 16), 0, 0},
        {"no width", Rectf(-8, -8, 0, 16), 0, 0},
        {"no height", Rectf(-8, -8, 16, 0), 0, 0},
        {"no width, its borders folded past its edges", Rectf(0, -8, 0, 16), 2, 1},
    };
    for (const Case& c : cases)
    {
        element.SetPixelInset(c.inset);
        // The element is shared by all cases, so inset and borders are both set each time and
        // nothing carries over from the case before.
        element.SetBorders(c.border, c.border, c.border, c.border);
        BeginBlackFrame();
        // Reset after the frame is begun and cleared, so the counter holds just what
        // RenderElements adds.
        m_Harness.device->ResetFrameStats();
        layer.RenderElements();
        EXPECT_EQ(m_Harness.device->GetFrameStats().GetCounters().drawCalls, c.draws) << c.name;
        m_Harness.device->EndFrame();
    }
}
