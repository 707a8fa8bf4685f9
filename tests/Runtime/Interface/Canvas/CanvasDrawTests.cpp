/*
 * Draws small canvas scenes on a headless OpenGL ES device and compares single pixels of the
 * result with expected colours. The fixture starts the device, sets the screen size and makes a
 * shader, a material and two textures; CanvasScene then builds the objects of a test. Overlay
 * canvases are drawn directly by the canvas manager, while world and camera canvases are first
 * emitted as one-frame renderers that a camera draws. The screen manager and the scene's renderer
 * list are shared beyond a single test, so tests put back or clear what they change.
 */
#include <cstdlib>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Interface/Canvas/CanvasDrawing.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "tests/Runtime/Rendering/Camera/GoldenImage.h"
#include "tests/Runtime/Interface/Canvas/CanvasTestSupport.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Support/MesaScene.h"
#include "tests/Support/PixelChecks.h"

namespace CanvasDrawTestsFile
{
using namespace UI;

// Canvases drawn on a headless Mesa device of 96 x 64 pixels.
class CanvasDrawTest : public testing::Test
{
protected:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 64;

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(StartMesaScene(m_Harness, kWidth, kHeight, error)) << error;
        ScreenManagerIPhone& screen = GetScreenManager();
        // Read before the next call replaces them; TearDown needs the old size to restore the
        // shared screen manager.
        m_ScreenWidth = screen.GetWidth();
        m_ScreenHeight = screen.GetHeight();
        screen.SetBackBufferSize(kWidth, kHeight);
        m_Shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        ASSERT_TRUE(m_Shader->SetScriptAndParse(kCanvasTestImageShader));
        // Stencil 0 and comparison 8 are the shader's own defaults, so this material leaves the
        // stencil settings as declared.
        m_Plain = MakeMaterial(0, 8);
        m_White = MakeTexture(ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255));
        m_Checker = MakeTexture(ColorRGBA32(240, 200, 40, 255), ColorRGBA32(40, 60, 200, 255));
    }

    void TearDown() override
    {
        // Users go before what they use: first the canvases, then materials and textures, last the
        // shader the materials were made from.
        m_Scene.Clear();
        for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        GetScreenManager().SetBackBufferSize(m_ScreenWidth, m_ScreenHeight);
        StopShadersAfter(nullptr, m_Shader);
    }

    // A material of the image shader reading and comparing the stencil.
    int32_t MakeMaterial(int stencil, int comparison)
    {
        // The object stays in m_Assets for TearDown, and callers get its instance ID, which is
        // what a canvas renderer takes.
        Velko::Material* material = Velko::Material::CreateMaterial(m_Shader, 0);
        static const ShaderPropertyID kStencil("_Stencil"), kComp("_StencilComp"), kRead("_StencilReadMask");
        material->SetFloat(kStencil.Get(), float(stencil));
        material->SetFloat(kComp.Get(), float(comparison));
        // With stencil 0 the read mask keeps the shader's default of 255. A mask of the value
        // itself makes the comparison look at just the bits that the value sets.
        if (stencil != 0)
            material->SetFloat(kRead.Get(), float(stencil));
        m_Assets.push_back(material);
        return material->GetInstanceID();
    }

    // 4 x 4 texels in two colours, a checker of 2 x 2 cells.
    int32_t MakeTexture(ColorRGBA32 a, ColorRGBA32 b)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        EXPECT_TRUE(texture->CreateStorage(4, 4, kTexFormatRGBA32, 0, 1));
        texture->SetFilterMode(0);
        std::vector<ColorRGBA32> texels;
        // Integer division groups the texels in pairs: (0, 0) gives 0 and colour a, (2, 0) gives 1
        // and colour b, (2, 2) gives 2 and a again.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texels.push_back(((x / 2) + (y / 2)) % 2 == 0 ? a : b);
        // Sixteen texels of four bytes fill the 64 bytes of the 4 x 4 RGBA32 storage. Apply has to
        // follow, since this changes the texture's data in main memory.
        std::memcpy(texture->GetSharedData()->GetData(), texels.data(), texels.size() * 4);
        texture->Apply(false, false);
        m_Assets.push_back(texture);
        return texture->GetInstanceID();
    }

    std::vector<uint8_t> DrawOverlays()
    {
        GfxDevice& device = *m_Harness.device;
        device.BeginFrame();
        device.SetViewport(RectInt{0, 0, kWidth, kHeight});
        // In bytes this is (31, 41, 56), the colour the tests expect wherever nothing was drawn:
        // 0.12 x 255 = 30.6, 0.16 x 255 = 40.8 and 0.22 x 255 = 56.1.
        device.Clear(kGfxClearAll, ColorRGBAf(0.12f, 0.16f, 0.22f, 1), 1.0f, 0);
        GetCanvasManagerPtr()->DrawOverlayCanvases();
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        // Read back before EndFrame, while the frame just drawn is still the current one.
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
        device.EndFrame();
        return pixels;
    }

    static ColorRGBA32 At(const std::vector<uint8_t>& pixels, int x, int y) { return PixelColorAt(pixels, kWidth, x, y); }

    // Members are destroyed in reverse order, so the capture outlives the device harness, and the
    // harness outlives the scene.
    GfxReportCapture m_Capture;
    GLESDeviceHarness m_Harness;
    CanvasScene m_Scene;
    Shader* m_Shader = nullptr;
    std::vector<Object*> m_Assets;
    int32_t m_Plain = 0, m_White = 0, m_Checker = 0;
    int m_ScreenWidth = 0, m_ScreenHeight = 0;
};

TEST_F(CanvasDrawTest, AnOverlayCanvasDrawsItsImagesANestedCanvasInPlaceAndAMaskedChild)
{
    // Positions in pixels from the centre: the root canvas is fitted to the screen.
    Canvas& canvas = m_Scene.MakeCanvas("hud", nullptr);
    // Must come before the positions mean anything: it fits the root to the 96 x 64 screen, so
    // that canvas units are pixels and the origin is at (48, 32).
    canvas.FitRootRectTransform(false);
    GameObject& root = *canvas.GetGameObjectPtr();
    // A: a red panel; the nested canvas's green square over it; B: a checker over both.
    m_Scene.MakeImage("A", root, Rectf(-44, -28, 40, 40), m_Plain, m_White, ColorRGBA32(220, 40, 40, 255));
    // Made between A and B, so its place among the root's children is what should put its square
    // over A and under B.
    Canvas& nested = m_Scene.MakeCanvas("nested", &root);
    m_Scene.MakeImage("square", *nested.GetGameObjectPtr(), Rectf(-24, -8, 24, 24), m_Plain, m_White, ColorRGBA32(40, 200, 60, 255));
    m_Scene.MakeImage("B", root, Rectf(-12, 0, 16, 16), m_Plain, m_Checker);
    // A mask (drawing nothing visible itself, colour alpha 0) clips a wide bar to 16 pixels.
    CanvasRenderer& mask = m_Scene.MakeImage("mask", root, Rectf(16, -16, 16, 32), m_Plain, m_White, ColorRGBA32(255, 255, 255, 0));
    // The mask covers x from 64 to 80 and y from 16 to 48; the bar runs from 56 to 96 and from 28
    // to 36. What should remain of the bar is the part from 64 to 80.
    mask.SetIsMask(true);
    m_Scene.MakeImage("bar", *mask.GetGameObjectPtr(), Rectf(8, -4, 40, 8), MakeMaterial(1, 3), m_White, ColorRGBA32(250, 250, 250, 255));
    // Half transparent through a group: blended over the clear colour.
    GameObject& faded = m_Scene.Make("faded", &root, "CanvasGroup");
    faded.QueryComponent<CanvasGroup>()->SetAlpha(0.5f);
    m_Scene.MakeImage("ghost", faded, Rectf(36, 20, 8, 8), m_Plain, m_White, ColorRGBA32(255, 255, 255, 255));

    const std::vector<uint8_t> frame = DrawOverlays();
    // Frames are written out only when the variable is set, for a look by eye; the checks do not
    // depend on it.
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/canvas-overlay.png", frame, kWidth, kHeight);
    // The mode follows the kind of canvas handled last: 8 after overlays, and 4 after world
    // canvases in the next test.
    EXPECT_EQ(GetCanvasZTestMode(), 8.0f);

    // Pixel (x, y) from the bottom left; the canvas's centre is (48, 32).
    EXPECT_TRUE(Near(At(frame, 8, 8), ColorRGBA32(220, 40, 40, 255))) << "A alone";
    // A spans 4 to 44 on both axes, the square 24 to 48, and B starts at (36, 32). So (8, 8) lies
    // in A alone, and (28, 28) in A and the square but not in B.
    EXPECT_TRUE(Near(At(frame, 28, 28), ColorRGBA32(40, 200, 60, 255))) << "the nested canvas over A";
    // B's checker over the nested square: yellow and blue cells of 4 pixels.
    EXPECT_TRUE(Near(At(frame, 37, 33), ColorRGBA32(240, 200, 40, 255))) << "B over the nested canvas";
    // Nine pixels into B. Its 4 texels stretch over 16 pixels, so this is texel 2, the first of
    // the second colour; (37, 33) is texel 0.
    EXPECT_TRUE(Near(At(frame, 45, 33), ColorRGBA32(40, 60, 200, 255)));
    // The bar inside the mask, and cut where it leaves it.
    EXPECT_TRUE(Near(At(frame, 70, 32), ColorRGBA32(250, 250, 250, 255))) << "the bar inside the mask";
    // Inside the bar, which reaches 96, but past the mask's edge at 80.
    EXPECT_TRUE(Near(At(frame, 84, 32), ColorRGBA32(31, 41, 56, 255))) << "the bar outside the mask is cut";
    // Inside the mask but above the bar, which ends at 36; the clear colour shows that the mask
    // wrote none of its own.
    EXPECT_TRUE(Near(At(frame, 66, 40), ColorRGBA32(31, 41, 56, 255))) << "the mask itself draws no colour";
    // 255 at half alpha over the clear colour.
    EXPECT_TRUE(Near(At(frame, 88, 56), ColorRGBA32(143, 148, 155, 255))) << "the faded image";
    EXPECT_TRUE(m_Capture.Reports().empty()) << m_Capture.Console();
}

TEST_F(CanvasDrawTest, WorldAndCameraCanvasesBecomeOneFrameRenderersInEmissionOrder)
{
    Canvas& world = m_Scene.MakeCanvas("world", nullptr, kCanvasWorldSpace);
    world.GetGameObjectPtr()->SetLayer(5);
    // The quads start at x = 0, 5 and 10, each overlapping the one before, and neighbours differ
    // in material. None can be merged, so three sub-meshes and three renderers are due.
    for (int i = 0; i < 3; ++i)
        m_Scene.MakeImage("image", *world.GetGameObjectPtr(), Rectf(float(i * 5), 0, 10, 10), i % 2 == 0 ? m_Plain : MakeMaterial(0, 8), m_White);
    OneFrameRendererList& frame = GetSceneFrameRenderers();
    // The list belongs to the scene and may hold entries already, so the checks below count from
    // here instead of from 0.
    const int before = frame.GetCount();
    GetCanvasManagerPtr()->EmitWorldCanvases();
    EXPECT_EQ(GetCanvasZTestMode(), 4.0f);
    ASSERT_EQ(frame.GetCount(), before + 3);
    const CullingNodeList nodes = frame.GetNodeList();
    for (int i = 0; i < 3; ++i)
    {
        const BaseRenderer& node = *nodes.nodes[before + i].renderer;
        EXPECT_EQ(node.GetLayer(), 5u);
        // Orders start at 1 and rise with the sub-mesh, which keeps the canvas's own drawing order
        // among its renderers.
        EXPECT_EQ(node.GetDistanceSortingOrder(), uint16_t(i + 1));
        EXPECT_EQ(node.GetGlobalLayeringData(), 0x80008000u);
        EXPECT_EQ(node.GetCastShadows(), 0);
    }
    frame.Clear(before);

    // A camera-mode canvas whose camera is disabled emits nothing for it.
    std::vector<GameObject*> cameras;
    Camera& camera = MakeOrthoTestCamera(cameras);
    Canvas& screen = m_Scene.MakeCanvas("screen", nullptr, kCanvasScreenSpaceCamera);
    screen.SetCamera(&camera);
    EXPECT_EQ(screen.GetEffectiveRenderMode(), kCanvasScreenSpaceCamera);
    m_Scene.MakeImage("image", *screen.GetGameObjectPtr(), Rectf(0, 0, 10, 10), m_Plain, m_White);
    // The same canvas is emitted twice, with the camera off and then on, so the camera's state
    // alone explains the counts 0 and 1.
    camera.SetEnabled(false);
    GetCanvasManagerPtr()->EmitCameraCanvases();
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 0);
    camera.SetEnabled(true);
    GetCanvasManagerPtr()->EmitCameraCanvases();
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 1);
    // Emptied before the camera goes, since the list belongs to it.
    camera.GetIntermediateRenderers().Clear(0);
    DestroySceneObjects(cameras);
    // Without its camera the canvas is an overlay.
    EXPECT_EQ(screen.GetEffectiveRenderMode(), kCanvasScreenSpaceOverlay);
}
TEST_F(CanvasDrawTest, AManualCameraRenderPlacesItsCanvasAndDrawsTheCanvasesItSees)
{
    std::vector<GameObject*> cameras;
    Camera& camera = MakeOrthoTestCamera(cameras);
    Canvas& screen = m_Scene.MakeCanvas("screen", nullptr, kCanvasScreenSpaceCamera);
    screen.SetCamera(&camera);
    screen.SetPlaneDistance(5.0f);
    // Fitted to the camera (16 canvas pixels a unit) but not yet placed.
    screen.FitRootRectTransform(false);
    Transform& placed = *screen.GetGameObjectPtr()->QueryComponent<Transform>();
    // At 16 pixels a unit the 96 x 64 screen shows 6 x 4 units, so one canvas pixel measures 1/16
    // of a unit.
    EXPECT_EQ(placed.GetLocalScale(), Vector3f(1.0f / 16, 1.0f / 16, 1.0f / 16));
    m_Scene.MakeImage("square", *screen.GetGameObjectPtr(), Rectf(-8, -8, 16, 16), m_Plain, m_White, ColorRGBA32(240, 200, 40, 255));
    Canvas& world = m_Scene.MakeCanvas("world", nullptr, kCanvasWorldSpace);
    // World canvases are measured in units: from (-2, -1.5), 1 wide and 0.5 high, the bar covers
    // pixels 16 to 32 by 8 to 16, and (24, 12) is its centre.
    m_Scene.MakeImage("bar", *world.GetGameObjectPtr(), Rectf(-2, -1.5f, 1, 0.5f), m_Plain, m_White, ColorRGBA32(40, 200, 60, 255));

    GfxDevice& device = *m_Harness.device;
    device.BeginFrame();
    // Nothing is emitted by hand here: the render itself has to place the canvas and collect the
    // renderers. The flag keeps them afterwards so that they can be counted, which is why the test
    // clears the list itself.
    camera.Render(kRenderFlagKeepIntermediateRenderers);
    std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 4);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, kWidth, kHeight, frame.data()));
    device.EndFrame();
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/canvas-camera.png", frame, kWidth, kHeight);

    // Placed five units before the camera, facing as it does.
    EXPECT_EQ(placed.GetPosition(), Vector3f(0, 0, -5));
    // Both canvases went to this camera.
    EXPECT_EQ(camera.GetIntermediateRenderers().GetCount(), 2);
    EXPECT_TRUE(Near(At(frame, 48, 32), ColorRGBA32(240, 200, 40, 255))) << "the camera canvas's square, one unit wide";
    // The square is 16 pixels wide and ends at x = 56, so a canvas drawn slightly too large would
    // reach this pixel.
    EXPECT_TRUE(Near(At(frame, 58, 32), ColorRGBA32(31, 41, 56, 255))) << "beside it";
    EXPECT_TRUE(Near(At(frame, 24, 12), ColorRGBA32(40, 200, 60, 255))) << "the world canvas's bar";
    camera.GetIntermediateRenderers().Clear(0);
    DestroySceneObjects(cameras);
}
TEST_F(CanvasDrawTest, AWorldCanvasDrawsItsSubMeshesInOrderThroughTheCameras)
{
    std::vector<GameObject*> cameras;
    MakeOrthoTestCamera(cameras);
    // Red under green under a checker, each of another material (the later
    // made first, so that no order of materials gives this order), all at
    // one distance from the camera.
    const int32_t older = MakeMaterial(0, 8), newer = MakeMaterial(0, 8);
    Canvas& world = m_Scene.MakeCanvas("world", nullptr, kCanvasWorldSpace);
    GameObject& root = *world.GetGameObjectPtr();
    // In pixels red starts at (32, 16), green at (40, 24) and the checker at (48, 32), each 32
    // wide and high. The three samples lie 2 pixels inside those corners, where one, two and three
    // layers meet.
    m_Scene.MakeImage("red", root, Rectf(-1, -1, 2, 2), newer, m_White, ColorRGBA32(220, 40, 40, 255));
    m_Scene.MakeImage("green", root, Rectf(-0.5f, -0.5f, 2, 2), m_Plain, m_White, ColorRGBA32(40, 200, 60, 255));
    m_Scene.MakeImage("checker", root, Rectf(0, 0, 2, 2), older, m_Checker);
    GetCanvasManagerPtr()->EmitWorldCanvases();
    const std::vector<uint8_t> frame = RenderCamerasFrame(*m_Harness.device, kWidth, kHeight);
    // The emitted renderers would otherwise remain in the shared list after this test's canvas is
    // gone.
    GetSceneFrameRenderers().Clear(0);
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng(std::string(folder) + "/canvas-world.png", frame, kWidth, kHeight);
    // 16 pixels a unit about the centre (48, 32).
    EXPECT_TRUE(Near(At(frame, 34, 18), ColorRGBA32(220, 40, 40, 255))) << "red alone";
    EXPECT_TRUE(Near(At(frame, 42, 26), ColorRGBA32(40, 200, 60, 255))) << "green over red";
    EXPECT_TRUE(Near(At(frame, 50, 34), ColorRGBA32(240, 200, 40, 255))) << "the checker over both";
    DestroySceneObjects(cameras);
}
} // namespace CanvasDrawTestsFile
