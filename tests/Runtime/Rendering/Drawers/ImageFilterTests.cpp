#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/GUILayer.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/Skybox.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

using Velko::Material;

namespace
{
// What each filter component draws with, and what it was handed.
struct FilterCall
{
    std::string component;
    int sourceFormat = -1;
    int destinationFormat = -1;
    bool toBackBuffer = false;
};
std::map<Behaviour*, Material*> s_FilterMaterials;
std::vector<FilterCall> s_Calls;

void DrawFilter(Behaviour& component, RenderTexture* source, RenderTexture* destination)
{
    s_Calls.push_back({component.GetClassName(), source != nullptr ? source->GetColorFormat() : -1,
                       destination != nullptr ? destination->GetColorFormat() : -1, destination == nullptr});
    auto found = s_FilterMaterials.find(&component);
    if (found != s_FilterMaterials.end())
        BlitMaterial(source, destination, *found->second, -1, true);
    else
        Blit(source, destination);
}

// Filtered frames pass through one more blit's rounding.
constexpr int kFilterTolerance = 3;

class ImageFilterTest : public ForwardDrawTest
{
protected:
    void SetUp() override
    {
        ForwardDrawTest::SetUp();
        m_OwnsPool = GetRenderBufferManager() == nullptr;
        InitRenderBufferManager();
        s_FilterMaterials.clear();
        s_Calls.clear();
        // Each test starts as a fresh process would: no error reported yet.
        ResetImageFilterState();
    }
    void TearDown() override
    {
        if (Material* copy = GetBlitCopyMaterial())
            DestroyObjectWithChecks(copy, true);
        ForwardDrawTest::TearDown();
        if (m_OwnsPool)
        {
            DestroyAllTemporaries(GetRenderBufferManager());
            CleanupRenderBufferManager();
        }
    }

    // A camera over a red quad on blue, with a GUI layer and a light to carry
    // filters (both are behaviours of the camera's object).
    Camera& MakeFilteredScene()
    {
        MakeShader(TexturedShaderText("Hidden/BlitCopy", "fragColor = c;").c_str());
        Camera& camera = MakeCamera(Vector3f(0, 0, -5));
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
        AddComponentsByName(camera.GetGameObject(), "GUILayer", nullptr);
        AddComponentsByName(camera.GetGameObject(), "Light", nullptr);
        Material* red = MakeMaterial(MakeShader(SolidColorShaderText("Test/Solid", "Geometry", false).c_str()), ColorRGBAf(1, 0, 0, 1));
        MakeQuad("quad", Vector3f(0, 0, 0), 2.0f, red);
        return camera;
    }
    // A 32 x 16 render texture with a depth buffer, destroyed with the test.
    RenderTexture* MakeTarget()
    {
        RenderTexture* target = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
        target->Reset();
        target->SetWidth(32);
        target->SetHeight(16);
        target->SetDepthFormat(2);
        target->AwakeAfterLoad(kAwakeCreatedFromCode);
        m_Assets.insert(m_Assets.begin(), target);
        return target;
    }
    Material* FilterMaterial(const char* name, const char* fragment)
    {
        return MakeMaterial(MakeShader(TexturedShaderText(name, fragment).c_str()), ColorRGBAf(1, 1, 1, 1));
    }
    static Behaviour& Layer(Camera& camera) { return *camera.GetGameObject().QueryComponent<GUILayer>(); }
    static Behaviour& LightOf(Camera& camera) { return *camera.GetGameObject().QueryComponent<Light>(); }

    bool m_OwnsPool = false;
};
} // namespace

TEST_F(ImageFilterTest, FiltersRunInComponentOrderWhateverTheOrderAdded)
{
    Camera& camera = MakeFilteredScene();
    s_FilterMaterials[&Layer(camera)] = FilterMaterial("Test/Halve", "fragColor = vec4(c.rgb * 0.5, 1.0);");
    s_FilterMaterials[&LightOf(camera)] = FilterMaterial("Test/Invert", "fragColor = vec4(1.0 - c.rgb, 1.0);");
    // The light comes after the GUI layer on the object, so it filters second.
    camera.GetImageFilters().Add({&LightOf(camera), &DrawFilter, false, false});
    camera.GetImageFilters().Add({&Layer(camera), &DrawFilter, false, false});
    ASSERT_EQ(camera.GetImageFilters().GetAfterEverythingFilters().size(), 2u);
    EXPECT_EQ(camera.GetImageFilters().GetAfterEverythingFilters()[0].component, &Layer(camera));

    const std::vector<uint8_t> frame = RenderFrame();
    // Red halved, then inverted; the blue clear likewise.
    ExpectColor(PixelAt(frame, kWidth / 2, kHeight / 2), 128, 255, 255, kFilterTolerance);
    ExpectColor(PixelAt(frame, 1, 1), 255, 255, 128, kFilterTolerance);
    ASSERT_EQ(s_Calls.size(), 2u);
    EXPECT_FALSE(s_Calls[0].toBackBuffer);
    EXPECT_TRUE(s_Calls[1].toBackBuffer) << "the last filter draws into the camera's own target";
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u) << "every filter texture went back to the pool";

    // Removing a filter leaves the other.
    camera.GetImageFilters().Remove(&Layer(camera), &DrawFilter);
    s_Calls.clear();
    const std::vector<uint8_t> inverted = RenderFrame();
    ExpectColor(PixelAt(inverted, kWidth / 2, kHeight / 2), 0, 255, 255, kFilterTolerance);
    EXPECT_EQ(s_Calls.size(), 1u);
}

TEST_F(ImageFilterTest, OpaqueFiltersRunBeforeTransparentGeometry)
{
    Camera& camera = MakeFilteredScene();
    s_FilterMaterials[&Layer(camera)] = FilterMaterial("Test/Invert", "fragColor = vec4(1.0 - c.rgb, 1.0);");
    camera.GetImageFilters().Add({&Layer(camera), &DrawFilter, false, true});
    Shader* blended = MakeShader(SolidColorShaderText("Test/Blended", "Transparent", true).c_str());
    MakeQuad("glass", Vector3f(0, 0, -1), 1.0f, MakeMaterial(blended, ColorRGBAf(0, 1, 0, 0.5f)));

    const std::vector<uint8_t> frame = RenderFrame();
    // Red inverted to cyan, then the green glass over it, unfiltered.
    ExpectColor(PixelAt(frame, kWidth / 2, kHeight / 2), 0, 255, 128, kFilterTolerance);
    ExpectColor(PixelAt(frame, kWidth / 2 + 9, kHeight / 2), 0, 255, 255, kFilterTolerance);
    ExpectColor(PixelAt(frame, 1, 1), 255, 255, 0, kFilterTolerance);
}

TEST_F(ImageFilterTest, AnHDRChainTurnsLowRangeAtTheFilterThatSaysSo)
{
    Camera& camera = MakeFilteredScene();
    camera.SetHDR(true);
    const int hdr = m_Harness.device->GetDefaultHDRRTFormat();
    EXPECT_EQ(camera.IsHDR(), bool(gGraphicsCaps.supportsRenderTextureFormat[hdr])) << "no HDR without its texture format";
    // Mesa renders into half floats even where the device does not list them.
    const bool listed = gGraphicsCaps.supportsRenderTextureFormat[hdr];
    gGraphicsCaps.supportsRenderTextureFormat[hdr] = true;
    ASSERT_TRUE(camera.IsHDR());
    AddComponentsByName(camera.GetGameObject(), "Skybox", nullptr);
    camera.GetImageFilters().Add({&Layer(camera), &DrawFilter, true, false});
    camera.GetImageFilters().Add({&LightOf(camera), &DrawFilter, false, false});
    Behaviour& third = *camera.GetGameObject().QueryComponent<Skybox>();
    camera.GetImageFilters().Add({&third, &DrawFilter, false, false});

    const std::vector<uint8_t> frame = RenderFrame();
    gGraphicsCaps.supportsRenderTextureFormat[hdr] = listed;
    ExpectColor(PixelAt(frame, kWidth / 2, kHeight / 2), 255, 0, 0, kFilterTolerance);
    ASSERT_EQ(s_Calls.size(), 3u);
    EXPECT_EQ(s_Calls[0].sourceFormat, hdr);
    EXPECT_NE(s_Calls[0].destinationFormat, hdr);
    EXPECT_NE(s_Calls[1].sourceFormat, hdr);
    EXPECT_NE(s_Calls[1].destinationFormat, hdr);
    EXPECT_NE(s_Calls[2].sourceFormat, hdr);
    EXPECT_TRUE(s_Calls[2].toBackBuffer);
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u);
}

TEST_F(ImageFilterTest, TheViewportBeforeTheTextureCamerasIsTheOneAfterThem)
{
    Camera& camera = MakeFilteredScene();
    camera.SetTargetTextureInstanceID(MakeTarget()->GetInstanceID());
    GfxDevice& device = *m_Harness.device;
    device.BeginFrame();
    const RectInt viewport{3, 5, 40, 20};
    device.SetViewport(viewport);
    GetRenderManager().RenderTextureCameras();
    const RectInt after = device.GetViewport();
    EXPECT_EQ(after.x, viewport.x);
    EXPECT_EQ(after.y, viewport.y);
    EXPECT_EQ(after.width, viewport.width);
    EXPECT_EQ(after.height, viewport.height);
    device.EndFrame();
}

TEST_F(ImageFilterTest, ACameraWithATargetTextureDrawsIntoIt)
{
    Camera& camera = MakeFilteredScene();
    RenderTexture* target = MakeTarget();
    camera.SetTargetTextureInstanceID(target->GetInstanceID());
    EXPECT_EQ(GetRenderManager().GetTextureCameras().size(), 1u);
    EXPECT_EQ(camera.GetPixelRect().width, 32.0f) << "the texture's size, not the window's";

    // The screen keeps what it had: only the texture gets the scene.
    GfxDevice& device = *m_Harness.device;
    device.BeginFrame();
    device.Clear(1 | 2 | 4, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    GetRenderManager().RenderCameras();
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    uint8_t screen[4];
    ASSERT_TRUE(device.CaptureScreenshot(kWidth / 2, kHeight / 2, 1, 1, screen));
    ExpectColor(screen, 0, 255, 0, kFilterTolerance);
    RenderTextureSetActiveHelper(target, 0, -1, 0);
    uint8_t texels[32 * 16 * 4];
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, 32, 16, texels));
    ExpectColor(&texels[(8 * 32 + 16) * 4], 255, 0, 0, kFilterTolerance);
    ExpectColor(&texels[(1 * 32 + 1) * 4], 0, 0, 255, kFilterTolerance);

    // A plain copy without a source takes the camera's part of the target.
    RenderTexture* copy = GetTemporaryRenderTexture(GetRenderBufferManager(), 32, 16, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    ASSERT_NE(copy, nullptr);
    GetRenderManager().SetCurrentCamera(&camera);
    Blit(nullptr, copy);
    RenderTextureSetActiveHelper(copy, 0, -1, 0);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, 32, 16, texels));
    ExpectColor(&texels[(8 * 32 + 16) * 4], 255, 0, 0, kFilterTolerance);
    ExpectColor(&texels[(1 * 32 + 1) * 4], 0, 0, 255, kFilterTolerance);
    RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
    ReleaseTemporaryRenderTexture(GetRenderBufferManager(), copy);
    device.EndFrame();
}

TEST_F(ImageFilterTest, BlitsRefuseWhatTheyCannotDraw)
{
    Material* invert = FilterMaterial("Test/Invert", "fragColor = vec4(1.0 - c.rgb, 1.0);");
    invert->SetName("Invert");
    BlitMaterial(nullptr, nullptr, *invert, 5, true);
    EXPECT_EQ(m_Capture.Count("Invalid pass number (5) for Graphics.Blit. Material=Invert, npasses=1"), 1);
    // No copy shader loaded: a plain blit says so and draws nothing.
    Blit(nullptr, nullptr);
    EXPECT_EQ(m_Capture.Count("Unable to use Blit. Shader is not yet initialized!"), 1);

    // Without render textures of any size the filters are skipped, with one
    // error however many cameras ask.
    const int32_t saved = gGraphicsCaps.npotRenderTextureSupport;
    gGraphicsCaps.npotRenderTextureSupport = 0;
    ImageEffectLists first, second;
    Camera& camera = MakeFilteredScene();
    first.Add({&Layer(camera), &DrawFilter, false, false});
    second.Add({&Layer(camera), &DrawFilter, false, false});
    first.Prepare(false, false, 1);
    second.Prepare(false, false, 1);
    gGraphicsCaps.npotRenderTextureSupport = saved;
    EXPECT_EQ(m_Capture.Count("can't use image filters (npot-RT are not supported or RT are disabled completely)"), 1);
    EXPECT_EQ(first.GetFirstTexture(), nullptr);
}

// A camera that keeps what is under it draws straight to the screen; its
// after-everything filter starts from a copy of its rectangle. The screen is
// not marked as not needing its contents before that copy (a tiled GPU would
// drop them): beside the rectangle the other camera's picture stays.
TEST_F(ImageFilterTest, AStraightToScreenFilterKeepsTheScreenBesideItsRectangle)
{
    Camera& below = MakeCamera(Vector3f(0, 0, -5));
    below.SetClearFlags(kClearSolidColor);
    below.SetBackgroundColor(ColorRGBAf(0, 1, 0, 1));
    below.SetDepth(0.0f);
    below.SetCullingMask(0);
    Camera& camera = MakeFilteredScene();
    camera.SetClearFlags(kClearDepth);
    camera.SetDepth(1.0f);
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.5f, 1.0f));
    s_FilterMaterials[&Layer(camera)] = FilterMaterial("Test/Invert", "fragColor = vec4(1.0 - c.rgb, 1.0);");
    camera.GetImageFilters().Add({&Layer(camera), &DrawFilter, false, false});

    const std::vector<uint8_t> frame = RenderFrame();
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_TRUE(s_Calls[0].toBackBuffer);
    // Around the quad in the rectangle the other camera's green comes through
    // inverted; beside the rectangle it is as that camera left it.
    ExpectColor(PixelAt(frame, 2, 2), 255, 0, 255, kFilterTolerance);
    ExpectColor(PixelAt(frame, kWidth - 2, 2), 0, 255, 0, kFilterTolerance);
    ExpectColor(PixelAt(frame, kWidth * 3 / 4, kHeight / 2), 0, 255, 0, kFilterTolerance);

    // The same frame on a recording device: nothing is discarded before the
    // filter has its copy (Mesa keeps a discarded screen; a tiled GPU would not).
    GfxDeviceRecording recording(true);
    SetGfxDevice(&recording);
    s_Calls.clear();
    recording.BeginFrame();
    GetRenderManager().RenderCameras();
    recording.EndFrame();
    SetGfxDevice(m_Harness.device);
    ASSERT_EQ(s_Calls.size(), 1u);
    const std::vector<std::string>& log = recording.GetLog();
    // The copy of the camera's part of the screen into the filter's texture.
    const auto grab = std::find_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("UploadTextureSubData2D", 0) == 0; });
    ASSERT_NE(grab, log.end());
    EXPECT_EQ(std::count(log.begin(), grab, std::string("DiscardContents")), 0);
}
