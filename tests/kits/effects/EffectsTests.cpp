/*
 * Drives camera image effects and water scripts on a headless graphics device and checks what a
 * frame leaves behind: pixels read back, sizes of the textures in the temporary pool, settings
 * written back after clamping, shader keywords and logged messages. A typical test adds a script
 * by its class name, hands it shaders parsed from the content folder, opens a device frame, calls
 * the script's render callback by hand and closes the frame again. The pool, the matrix stacks,
 * the global keywords and some static script fields are shared by the whole process, so the
 * fixtures reset what they touch at both ends of a test. The pool's free list adds up over frames,
 * which is why it is emptied before a frame whose texture sizes are compared. The second fixture
 * builds on the first with water surfaces, viewing cameras and a callback that pretends a given
 * camera is drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/effects/AmbientObscurance.h"
#include "kits/effects/AntialiasingAsPostEffect.h"
#include "kits/effects/Bloom.h"
#include "kits/effects/BloomAndLensFlares.h"
#include "kits/effects/Blur.h"
#include "kits/effects/BlurEffect.h"
#include "kits/effects/CameraMotionBlur.h"
#include "kits/effects/ColorCorrectionCurves.h"
#include "kits/effects/ColorCorrectionLut.h"
#include "kits/effects/ContrastEnhance.h"
#include "kits/effects/ContrastStretchEffect.h"
#include "kits/effects/Crease.h"
#include "kits/effects/DepthOfField34.h"
#include "kits/effects/DepthOfFieldScatter.h"
#include "kits/effects/EdgeDetectEffectNormals.h"
#include "kits/effects/FastBloom.h"
#include "kits/effects/Fisheye.h"
#include "kits/effects/GerstnerDisplace.h"
#include "kits/effects/GlobalFog.h"
#include "kits/effects/GlowEffect.h"
#include "kits/effects/GrayscaleEffect.h"
#include "kits/effects/ImageEffectBase.h"
#include "kits/effects/MotionBlur.h"
#include "kits/effects/NoiseAndGrain.h"
#include "kits/effects/NoiseEffect.h"
#include "kits/effects/PlanarReflection.h"
#include "kits/effects/ScreenOverlay.h"
#include "kits/effects/SpecularLighting.h"
#include "kits/effects/SSAOEffect.h"
#include "kits/effects/SunShafts.h"
#include "kits/effects/TiltShiftHdr.h"
#include "kits/effects/Tonemapping.h"
#include "kits/effects/Vignetting.h"
#include "kits/effects/Water.h"
#include "kits/effects/WaterBase.h"
#include "kits/effects/WaterTile.h"
#include "scripting-api/Math/Mathf.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Lighting/BuiltinVectorByName.h"
#include "Runtime/Device/Shaders/ComputeShader.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Rendering/Camera.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "scripting-api/Application/GraphicsCapsSystemInfo.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/GraphicsBindings.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Transform/Transform.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/scripting-api/Application/ApplicationTestSupport.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace EffectsTestsFile
{
using namespace GraphicsBindings;

// The size of the window and of most sources. Both numbers divide by 32 without a rest, so halving
// gives exact sizes such as 64 x 48 and 32 x 24; tests that look at rounding pass odd sizes of
// their own. PixelOf captures this rectangle whatever the size of the texture it shows.
constexpr int kWidth = 128;
constexpr int kHeight = 96;

// An effect on a camera of its own, drawn between render textures of a
// headless Mesa device; shaders come from the content the builder ships.
class EffectsTest : public ObjectBindingTest
{
protected:
    // The order counts: the pool and the device come before the shaders and textures that need
    // them, and the copy shader comes last because it is parsed like the others. If the device
    // cannot be made, the assertion leaves this method and the test body is skipped, but TearDown
    // still runs, so TearDown has to cope with a log that was never started.
    void SetUp() override
    {
        ObjectBindingTest::SetUp();
        // The temporary pool the player keeps, made here when the binary has none.
        m_OwnsPool = GetRenderBufferManager() == nullptr;
        // The ownership flag above is read before this call; read afterwards it would find a pool
        // in either case, and TearDown could not tell a borrowed pool from its own.
        InitRenderBufferManager();
        std::string error;
        ASSERT_TRUE(m_Harness.Create(kWidth, kHeight, error)) << error;
        // The manager's window matches the surface the harness made, so a picture drawn to the
        // screen fills exactly the rectangle that PixelOf captures.
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(kWidth), float(kHeight)));
        // The effects ask the device's capabilities through the system information.
        InstallGraphicsCapsSystemInfo();
        // The matrix stacks and the last pass state are global. Without these two resets a test
        // would begin with whatever the one before it in the same process had left there.
        ResetGLMatrixStacks();
        GetLastPassState() = LastPassState();
        // Capturing starts here, so messages logged while the device was made do not reach Count.
        m_Log.emplace();
        // The plain copies go through the built-in copy shader, found by name.
        ContentShader("BlitCopy");
    }
    // Takes things down from the users to the used: scripts and cameras first, then the shaders,
    // textures and meshes they point at, then the pooled textures, and at the end the global
    // state. Swapping the first two loops would destroy shaders under effects that are still
    // alive.
    void TearDown() override
    {
        // The capture ends before anything is destroyed, so messages logged during the clean-up
        // are not recorded. On an empty optional this does nothing, which covers a SetUp that
        // stopped early.
        m_Log.reset();
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        // The cameras went away with their objects just above; the manager settles its queued
        // changes now, before the next test adds cameras of its own.
        GetRenderManager().ProcessPendingCameraChanges();
        // Backwards, so that a user goes before what it uses: Surface pushes a material after the
        // shader it was made from, and the material is therefore destroyed first.
        for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        // Done for a borrowed pool as well. Otherwise its free textures would appear in the
        // released sizes of the next test.
        DestroyAllTemporaries(GetRenderBufferManager());
        if (m_OwnsPool)
            CleanupRenderBufferManager();
        // The state may still describe a pass of a shader that has just been destroyed, so it goes
        // back to its default.
        GetLastPassState() = LastPassState();
        // Undoes the installation of the capability source in SetUp.
        SetSystemInfoCapsSource(nullptr);
        ObjectBindingTest::TearDown();
    }

    // The effect's script object, on a new camera's game object.
    template <class T> T& AddEffect(const char* className)
    {
        // Each call makes a new object, so an effect has a camera to itself. They share the name
        // "eye", which is the name the log shows: a bloom without its shader reports "Missing
        // shader in eye (FastBloom)".
        GameObject* object = CreateGameObjectWithComponents("eye", "Transform", "Camera", nullptr);
        m_Objects.push_back(object);
        std::string error;
        // Script classes are looked up by name in the effects assembly, with an empty namespace. T
        // has to be the native class registered under that name, because the casts at the end do
        // not check it.
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(Effects::kEffectsAssemblyName), "", className);
        EXPECT_NE(klass, nullptr) << className;
        auto* behaviour = static_cast<TrellisBehaviour*>(AddComponent(*object, ClassID::TrellisBehaviour, klass, &error));
        EXPECT_NE(behaviour, nullptr) << error;
        // The instance passes through ScriptObject so that the second cast goes from base to
        // derived. The reference stays usable until TearDown destroys the object.
        return *static_cast<T*>(static_cast<Trellis::ScriptObject*>(behaviour->GetInstance()));
    }

    // Reads the content folder's "/shaders/", the stem and ".shader", parses the text into a new
    // shader object and returns its scripting wrapper. Nothing is cached: two calls with one stem
    // give two shaders, both destroyed in TearDown.
    VelkoEngine::Shader* ContentShader(const char* stem)
    {
        std::string path(VELKO_CONTENT_FOLDER);
        path.append("/shaders/").append(stem).append(".shader");
        std::ifstream file(path);
        EXPECT_TRUE(file.good()) << stem;
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        // Registered before the parse, so a shader whose text is refused is destroyed too.
        m_Assets.push_back(shader);
        EXPECT_TRUE(shader->SetScriptAndParse(text)) << stem;
        return static_cast<VelkoEngine::Shader*>(ScriptingWrapperFor(shader));
    }

    // Makes a render texture that belongs to the test and not to the pool. That keeps sources and
    // destinations out of ReleasedSizes, which can then be read as the effect's own work textures.
    VelkoEngine::RenderTexture* Target(int width, int height)
    {
        RenderTexture* target = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
        // Defaults first, then the size, then the awake call, which has to see the finished
        // settings.
        target->Reset();
        target->SetWidth(width);
        target->SetHeight(height);
        target->AwakeAfterLoad(kAwakeCreatedFromCode);
        m_Assets.push_back(target);
        return static_cast<VelkoEngine::RenderTexture*>(ScriptingWrapperFor(target));
    }

    // A one-colour 4 x 4 texture.
    VelkoEngine::Texture2D* Solid(uint8_t r, uint8_t g, uint8_t b)
    {
        // Shares the way of Target: produced natively, listed for TearDown and returned as its
        // wrapper.
        Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        texture->Reset();
        m_Assets.push_back(texture);
        EXPECT_TRUE(texture->CreateStorage(4, 4, kTexFormatRGBA32, 0, 1));
        uint8_t* data = texture->GetSharedData()->GetData();
        // Sixteen texels of four bytes each, in the order red, green, blue, alpha. Texel 5 starts
        // at byte 20, which is the texel the bokeh test overwrites to get its bright square.
        for (int i = 0; i < 16; ++i)
        {
            data[i * 4] = r;
            data[i * 4 + 1] = g;
            data[i * 4 + 2] = b;
            data[i * 4 + 3] = 255;
        }
        // The loop wrote to the texture's own copy of the data; this call passes it on to the
        // device. The data can still be written afterwards, and the bokeh test does so before a
        // second Apply.
        texture->Apply(false, false);
        return static_cast<VelkoEngine::Texture2D*>(ScriptingWrapperFor(texture));
    }

    // A source filled with one colour.
    VelkoEngine::RenderTexture* Source(int width, int height, uint8_t r, uint8_t g, uint8_t b)
    {
        // The 4 x 4 texture is stretched over the whole target. As its texels are equal, filtering
        // cannot change the colour, and a test can compare against the very numbers it passed in.
        VelkoEngine::RenderTexture* source = Target(width, height);
        VelkoEngine::Graphics::Blit(Solid(r, g, b), source);
        return source;
    }

    // Runs one frame of the effect's chain into a new destination.
    template <class T> VelkoEngine::RenderTexture* Frame(T& effect, VelkoEngine::RenderTexture* source)
    {
        // The destination has the source's size and belongs to the test. This helper does not open
        // or close the device's frame: the caller does, so that several effects, or an effect and
        // a PixelOf, can share one frame.
        VelkoEngine::RenderTexture* destination = Target(source->width(), source->height());
        effect.OnRenderImage(source, destination);
        return destination;
    }

    // Draws the texture over the whole window and reads the window back, so x and y are window
    // pixels and not texels: a 1 x 1 texture can be read at (0, 0) as well as anywhere else. It
    // overwrites what the window showed. The tests call it before EndFrame.
    std::vector<int> PixelOf(VelkoEngine::RenderTexture* texture, int x, int y)
    {
        VelkoEngine::Graphics::Blit(texture, nullptr);
        std::vector<uint8_t> pixels(size_t(kWidth * kHeight * 4));
        EXPECT_TRUE(m_Harness.device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
        // Four bytes a pixel, row after row: (5, 5) starts at (5 * 128 + 5) * 4 = 2580. The alpha
        // byte is dropped.
        const uint8_t* p = &pixels[size_t((y * kWidth + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    // The sizes of the pool's released textures, each once.
    static std::set<std::pair<int, int>> ReleasedSizes()
    {
        // Looks through the pool's free list, where textures wait after their release. The set
        // tells which sizes were used and not how often: two buffers of 64 x 48 give one entry.
        // Textures freed in earlier frames are still listed, so a test empties the pool first when
        // it wants those of one frame.
        std::set<std::pair<int, int>> sizes;
        for (const RenderBufferManager::FreeEntry& entry : GetRenderBufferManager()->m_FreeList)
            if (RenderTexture* texture = dynamic_cast<RenderTexture*>(Object::IDToPointer(entry.instanceID)))
                sizes.insert({texture->GetWidth(), texture->GetHeight()});
        return sizes;
    }

    // Reports so far whose message holds the text.
    int Count(const std::string& text)
    {
        // The capture hands over its reports once, so they are moved into m_Reports and counted
        // there. The count therefore covers the whole test up to now, and asking twice gives the
        // same answer. A report that holds the text twice counts as one.
        for (ApplicationTests::LoggedReport& report : m_Log->Take())
            m_Reports.push_back(std::move(report));
        int count = 0;
        for (const ApplicationTests::LoggedReport& report : m_Reports)
            count += report.message.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    GLESDeviceHarness m_Harness;
    // True when SetUp found no pool and made one; TearDown cleans the pool up only in that case.
    bool m_OwnsPool = false;
    // Optional, so that capturing can begin and end at chosen points of SetUp and TearDown instead
    // of with the fixture's own lifetime.
    std::optional<ApplicationTests::LogCapture> m_Log;
    // Reports already taken out of the capture, kept for later counts.
    std::vector<ApplicationTests::LoggedReport> m_Reports;
    // Roots that TearDown destroys together with their children. An object that becomes a child
    // has to leave this list, or it would be destroyed twice.
    std::vector<GameObject*> m_Objects;
    // Native objects in the order they were made; TearDown relies on that order.
    std::vector<Object*> m_Assets;
};

TEST_F(EffectsTest, FastBloomWorksAtAQuarterOrAHalfOfTheSourceAndTruncatesOddSizes)
{
    // The low setting divides the source by 4 and the high one by 2. The odd source shows that the
    // rest is dropped: 127 / 4 = 31.75 gives 31 and 95 / 4 = 23.75 gives 23. One expected size per
    // row also says that the blur passes work at the same size as the first reduction.
    const struct
    {
        FastBloom::Resolution resolution;
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {
        {FastBloom::Resolution::Low, 128, 96, 32, 24},
        {FastBloom::Resolution::High, 128, 96, 64, 48},
        {FastBloom::Resolution::Low, 127, 95, 31, 23},
    };
    for (const auto& c : cases)
    {
        // A fresh effect for each row. Those of earlier rows stay until TearDown but draw nothing,
        // because a chain runs here only when Frame calls it.
        FastBloom& bloom = AddEffect<FastBloom>("FastBloom");
        bloom.fastBloomShader = ContentShader("Effects-FastBloom");
        bloom.resolution = c.resolution;
        bloom.blurIterations = 2;
        // Without this the second row would still find the 32 x 24 textures of the first in the
        // free list.
        DestroyAllTemporaries(GetRenderBufferManager());
        m_Harness.device->BeginFrame();
        Frame(bloom, Source(c.width, c.height, 200, 200, 200));
        m_Harness.device->EndFrame();
        EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{c.expectedWidth, c.expectedHeight}})) << c.width << " " << c.height;
    }
}

TEST_F(EffectsTest, EffectsGiveBackEveryTemporaryTextureAndTheirPoolStopsGrowing)
{
    FastBloom& bloom = AddEffect<FastBloom>("FastBloom");
    bloom.fastBloomShader = ContentShader("Effects-FastBloom");
    SunShafts& shafts = AddEffect<SunShafts>("SunShafts");
    // No scene is drawn in this test, so there is no depth picture the shafts could read.
    shafts.useDepthTexture = false;
    shafts.sunShaftsShader = ContentShader("Effects-SunShafts");
    shafts.simpleClearShader = ContentShader("Effects-SimpleClear");
    NoiseAndGrain& grain = AddEffect<NoiseAndGrain>("NoiseAndGrain");
    grain.noiseShader = ContentShader("Effects-NoiseAndGrain");
    grain.noiseTexture = Solid(128, 128, 128);
    // With some softness the grain is first drawn into a smaller texture of the pool, which puts
    // it among the effects that borrow.
    grain.softness = 0.5f;
    ContrastStretchEffect& contrast = AddEffect<ContrastStretchEffect>("ContrastStretchEffect");
    contrast.shaderLum = ContentShader("Effects-ContrastStretchLuminance");
    contrast.shaderReduce = ContentShader("Effects-ContrastStretchReduction");
    contrast.shaderAdapt = ContentShader("Effects-ContrastStretchAdaptation");
    contrast.shaderApply = ContentShader("Effects-ContrastStretchApply");
    DepthOfFieldScatter& dof = AddEffect<DepthOfFieldScatter>("DepthOfFieldScatter");
    dof.dofHdrShader = ContentShader("Effects-DepthOfFieldScatter");
    dof.nearBlur = true;

    RenderBufferManager& pool = *GetRenderBufferManager();
    VelkoEngine::RenderTexture* source = Source(kWidth, kHeight, 120, 160, 200);
    int32_t createdAfterFirst = 0;
    // Frame 0 fills the pool and sets the mark; the three after it use the same source and may not
    // create anything. The pool is deliberately left alone between the frames, since emptying it
    // would force new textures and make the comparison worthless.
    for (int frame = 0; frame < 4; ++frame)
    {
        m_Harness.device->BeginFrame();
        Frame(bloom, source);
        Frame(shafts, source);
        Frame(grain, source);
        Frame(contrast, source);
        Frame(dof, source);
        m_Harness.device->EndFrame();
        // A texture that an effect borrows without giving back stays in this list after the frame,
        // so the number of the frame in the message shows when the leak began.
        EXPECT_TRUE(pool.m_InUse.empty()) << "frame " << frame;
        if (frame == 0)
            createdAfterFirst = pool.m_CreatedCount;
    }
    EXPECT_EQ(pool.m_CreatedCount, createdAfterFirst) << "later frames borrow the textures the first one made";
    EXPECT_EQ(Count("Missing shader"), 0);
}

TEST_F(EffectsTest, AMissingShaderIsReportedTheEffectDisabledAndThePictureCopied)
{
    // No shader is assigned, so the effect finds it missing when its first frame checks for it.
    FastBloom& bloom = AddEffect<FastBloom>("FastBloom");
    m_Harness.device->BeginFrame();
    VelkoEngine::RenderTexture* destination = Frame(bloom, Source(kWidth, kHeight, 10, 200, 30));
    // Compared exactly, since a plain copy does no arithmetic on the colour.
    EXPECT_EQ(PixelOf(destination, 5, 5), (std::vector<int>{10, 200, 30}));
    m_Harness.device->EndFrame();
    // The message names the game object and, in brackets, the class of the script.
    EXPECT_EQ(Count("Missing shader in eye (FastBloom)"), 1);
    EXPECT_FALSE(bloom.enabled());
    EXPECT_TRUE(bloom.isSupported) << "a missing shader leaves the support flag";
}

TEST_F(EffectsTest, DepthSupportAddsTheDepthFlagAndKeepsTheOthers)
{
    FastBloom& bloom = AddEffect<FastBloom>("FastBloom");
    VelkoEngine::Camera* camera = bloom.OwnCamera();
    ASSERT_NE(camera, nullptr);
    // This flag has the value 2 and depth has the value 1, so asking for depth has to end at 3. A
    // result of 1 would mean that the camera's earlier flag had been overwritten.
    camera->set_depthTextureMode(VelkoEngine::DepthTextureMode::DepthNormals);
    EXPECT_TRUE(bloom.CheckSupport(true));
    EXPECT_EQ(static_cast<int>(camera->depthTextureMode()), 3);
    EXPECT_TRUE(bloom.CheckSupport(false, false));
    EXPECT_FALSE(bloom.CheckShader(nullptr)) << "the old check answers false";
}

TEST_F(EffectsTest, TheCachedMaterialIsReusedEveryFrame)
{
    FastBloom& bloom = AddEffect<FastBloom>("FastBloom");
    VelkoEngine::Shader* shader = ContentShader("Effects-FastBloom");
    // The second argument is the material kept from before: null makes a new one, a living one is
    // handed back as it is, and a destroyed one is replaced. Effects pass their stored material
    // through this call, which is what keeps them from making one in each frame.
    VelkoEngine::Material* first = bloom.CheckShaderAndCreateMaterial(shader, nullptr);
    ASSERT_TRUE(Effects::Exists(first));
    EXPECT_EQ(bloom.CheckShaderAndCreateMaterial(shader, first), first);
    EXPECT_EQ(bloom.CreateMaterial(shader, first), first);
    // The wrapper outlasts the native material: first can still be passed to the next call, and
    // Exists tells that nothing stands behind it any more.
    VelkoEngine::Object::DestroyImmediate(first);
    VelkoEngine::Material* second = bloom.CheckShaderAndCreateMaterial(shader, first);
    EXPECT_TRUE(Effects::Exists(second)) << "a destroyed material is made anew";
    // These materials are not in the fixture's list, so the test destroys the last one itself.
    VelkoEngine::Object::DestroyImmediate(second);
}

TEST_F(EffectsTest, SunShaftsClampItsIterationsAndStoreThem)
{
    // Held to 1 to 4: 0 is raised to 1, 2 stays and 7 falls to 4. The frame writes the clamped
    // number back into the public field, which is where the test reads it.
    const struct
    {
        int32_t given, stored;
    } cases[] = {{0, 1}, {2, 2}, {7, 4}};
    for (const auto& c : cases)
    {
        SunShafts& shafts = AddEffect<SunShafts>("SunShafts");
        shafts.useDepthTexture = false;
        shafts.sunShaftsShader = ContentShader("Effects-SunShafts");
        shafts.simpleClearShader = ContentShader("Effects-SimpleClear");
        shafts.radialBlurIterations = c.given;
        m_Harness.device->BeginFrame();
        Frame(shafts, Source(kWidth, kHeight, 250, 250, 250));
        m_Harness.device->EndFrame();
        EXPECT_EQ(shafts.radialBlurIterations, c.stored) << c.given;
    }
}

TEST_F(EffectsTest, TheScreenOverlayMultipliesThePictureByItsTexture)
{
    ScreenOverlay& overlay = AddEffect<ScreenOverlay>("ScreenOverlay");
    overlay.overlayShader = ContentShader("Effects-BlendModesOverlay");
    overlay.blendMode = ScreenOverlay::OverlayBlendMode::Multiply;
    // Multiplied channel by channel on a scale of 255: 200 * 128 / 255 is about 100, 100 * 255 /
    // 255 is 100, and 50 * 0 is 0. The tolerance of 2 takes up the rounding to eight bits.
    overlay.texture = Solid(128, 255, 0);
    m_Harness.device->BeginFrame();
    VelkoEngine::RenderTexture* destination = Frame(overlay, Source(kWidth, kHeight, 200, 100, 50));
    const std::vector<int> pixel = PixelOf(destination, 10, 10);
    m_Harness.device->EndFrame();
    EXPECT_NEAR(pixel[0], 100, 2);
    EXPECT_NEAR(pixel[1], 100, 2);
    EXPECT_NEAR(pixel[2], 0, 2);
}

TEST_F(EffectsTest, NoiseAndGrainClampsItsSoftnessAndWarnsWithoutItsNoise)
{
    NoiseAndGrain& grain = AddEffect<NoiseAndGrain>("NoiseAndGrain");
    grain.noiseShader = ContentShader("Effects-NoiseAndGrain");
    // First without a noise texture: the picture is copied unchanged and a warning is logged, but
    // the effect stays enabled, unlike one whose shader is missing. A texture assigned later
    // therefore works at once, as the loop below shows.
    m_Harness.device->BeginFrame();
    VelkoEngine::RenderTexture* destination = Frame(grain, Source(kWidth, kHeight, 90, 90, 90));
    EXPECT_EQ(PixelOf(destination, 3, 3), (std::vector<int>{90, 90, 90}));
    EXPECT_EQ(Count("Noise & Grain effect failing as noise texture is not assigned. please assign."), 1);
    EXPECT_TRUE(grain.enabled());
    grain.noiseTexture = Solid(128, 128, 128);
    // With the softness at its limit a side is multiplied by 1 - 0.99, which in single precision
    // falls just below 0.01. So 1000 becomes 9 and not 10, 600 becomes 5, 128 becomes 1, and 96
    // would become 0 and is raised to 1.
    const struct
    {
        int width, height, noiseWidth, noiseHeight;
    } sizes[] = {{1000, 600, 9, 5}, {kWidth, kHeight, 1, 1}};
    for (const auto& size : sizes)
    {
        // Set again for each size, because the frame replaces it by the clamped 0.99.
        grain.softness = 1.5f;
        DestroyAllTemporaries(GetRenderBufferManager());
        Frame(grain, Source(size.width, size.height, 90, 90, 90));
        EXPECT_FLOAT_EQ(grain.softness, 0.99f);
        // 1 % of the source, truncated; never a side of 0.
        EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{size.noiseWidth, size.noiseHeight}})) << size.width;
    }
    m_Harness.device->EndFrame();
}

TEST_F(EffectsTest, TheContrastStretchHalvesToOnePixelAndAdaptsAtItsRate)
{
    // The rate equals the speed for a frame of a thirtieth of a second. It does not fall below
    // 0.01, neither for a speed of 0 nor for a frame that took no time, so the adaptation cannot
    // stand still. A speed of 1 gives 1 at a sixtieth of a second too.
    const struct
    {
        float speed, deltaTime, rate;
    } rates[] = {{0.02f, 1.0f / 30.0f, 0.02f}, {0.0f, 1.0f / 30.0f, 0.01f}, {1.0f, 1.0f / 60.0f, 1.0f}, {0.5f, 0.0f, 0.01f}};
    for (const auto& r : rates)
        EXPECT_NEAR(ContrastStretchEffect::AdaptationRate(r.speed, r.deltaTime), r.rate, 1e-5f) << r.speed << " " << r.deltaTime;

    ContrastStretchEffect& contrast = AddEffect<ContrastStretchEffect>("ContrastStretchEffect");
    contrast.shaderLum = ContentShader("Effects-ContrastStretchLuminance");
    contrast.shaderReduce = ContentShader("Effects-ContrastStretchReduction");
    contrast.shaderAdapt = ContentShader("Effects-ContrastStretchAdaptation");
    contrast.shaderApply = ContentShader("Effects-ContrastStretchApply");
    // Present before a frame was drawn: the adaptation textures are made when the effect is
    // enabled and not on first use.
    ASSERT_TRUE(Effects::Exists(contrast.adaptTextures()->Data()[0]));
    DestroyAllTemporaries(GetRenderBufferManager());
    m_Harness.device->BeginFrame();
    // Each side is halved separately, rounded down and kept at 1 or more: 12 x 5, 6 x 2, 3 x 1, 1
    // x 1. The small source keeps the chain short while both sides still meet an odd number.
    Frame(contrast, Source(12, 5, 100, 100, 100));
    m_Harness.device->EndFrame();
    EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{12, 5}, {6, 2}, {3, 1}, {1, 1}}));
    // The index names the adaptation texture written last; the frame moves it on between the two.
    EXPECT_EQ(contrast.currentAdaptIndex(), 1);
    // Off and on again: new adaptation textures.
    VelkoEngine::RenderTexture* before = contrast.adaptTextures()->Data()[0];
    contrast.set_enabled(false);
    EXPECT_FALSE(Effects::Exists(before));
    contrast.set_enabled(true);
    EXPECT_TRUE(Effects::Exists(contrast.adaptTextures()->Data()[0]));
}

TEST_F(EffectsTest, DepthOfFieldSanitisesItsSettingsAndHalvesForItsBlur)
{
    // The settings are put out of range on purpose: a blur size of 0 becomes 0.1, an aperture of
    // -1 becomes 0 and a focal size of 3 becomes 2. The blur width used inside follows the
    // corrected size and not the one assigned.
    DepthOfFieldScatter& dof = AddEffect<DepthOfFieldScatter>("DepthOfFieldScatter");
    dof.dofHdrShader = ContentShader("Effects-DepthOfFieldScatter");
    dof.maxBlurSize = 0.0f;
    dof.aperture = -1.0f;
    dof.focalSize = 3.0f;
    DestroyAllTemporaries(GetRenderBufferManager());
    m_Harness.device->BeginFrame();
    // An odd width, to see the rounding: 127 / 2 gives 63, and 96 / 2 gives 48.
    Frame(dof, Source(127, 96, 100, 100, 100));
    m_Harness.device->EndFrame();
    EXPECT_FLOAT_EQ(dof.maxBlurSize, 0.1f);
    EXPECT_FLOAT_EQ(dof.aperture, 0.0f);
    EXPECT_FLOAT_EQ(dof.focalSize, 2.0f);
    EXPECT_FLOAT_EQ(dof.internalBlurWidth, 0.1f);
    EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{63, 48}}));

    // High resolution doubles the blur width and blurs in place.
    dof.highResolution = true;
    // Twice 2 is the 4 expected for the inner blur width.
    dof.maxBlurSize = 2.0f;
    m_Harness.device->BeginFrame();
    Frame(dof, Source(kWidth, kHeight, 100, 100, 100));
    m_Harness.device->EndFrame();
    EXPECT_FLOAT_EQ(dof.internalBlurWidth, 4.0f);

    // The focus follows an object handed over by name.
    GameObject* target = CreateGameObjectWithComponents("target", "Transform", nullptr);
    // The list takes care of the target too, so it lives as long as the effect that points at its
    // transform.
    m_Objects.push_back(target);
    dof.newTarget(reinterpret_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(target)));
    EXPECT_TRUE(Effects::Exists(dof.focalTransform));
}

// The scatter's bokeh: bright spots of an out-of-focus picture append
// points, the counter starts again every frame, and the sprites brighten
// the picture around the spot.
TEST_F(EffectsTest, TheScatterBokehAppendsItsSpotsAnewEachFrame)
{
    // Bokeh in this mode needs a second shader and a sprite texture in addition to what the plain
    // blur takes. The test then runs frames in three groups: counting the points, comparing
    // brightness, and checking the pool with the near blur on.
    DepthOfFieldScatter& dof = AddEffect<DepthOfFieldScatter>("DepthOfFieldScatter");
    dof.dofHdrShader = ContentShader("Effects-DepthOfFieldScatter");
    dof.dx11BokehShader = ContentShader("Effects-DepthOfFieldScatterBokeh");
    dof.dx11BokehTexture = Solid(255, 255, 255);
    dof.blurType = DepthOfFieldScatter::BlurType::DX11;
    dof.aperture = 40.0f;
    dof.dx11BokehThreshhold = 0.1f;
    // A dark picture with one bright square in the middle.
    VelkoEngine::Texture2D* spot = Solid(20, 20, 30);
    // From the scripting wrapper to the native texture: the cached pointer is a plain Object, and
    // a second cast leads to the texture.
    Texture2D* native = static_cast<Texture2D*>(static_cast<Object*>(spot->GetCachedPtr()));
    // Texel (1, 1) of the 4 x 4 texture starts at byte (1 * 4 + 1) * 4 = 20. Stretched over 128 x
    // 96 a texel covers 32 x 24 pixels, which is the size of the bright square.
    native->GetSharedData()->GetData()[(1 * 4 + 1) * 4] = 255;
    native->GetSharedData()->GetData()[(1 * 4 + 1) * 4 + 1] = 255;
    native->GetSharedData()->GetData()[(1 * 4 + 1) * 4 + 2] = 255;
    native->Apply(false, false);
    // Without filtering the square keeps hard edges. Blended with its dark neighbours it would
    // fade out, and the number of bright texels would depend on the filter.
    spot->set_filterMode(VelkoEngine::FilterMode::Point);
    // Everything at the far plane, well behind the focus.
    SetBuiltinVectorByName(*m_Harness.device, "_ZBufferParams", Vector4f(1.0f - 1000.0f / 0.3f, 1000.0f / 0.3f, 0.0f, 0.0f));
    // A white texture stands for a depth of 1 everywhere. With the vector above, linear depth is 1
    // / (x * depth + y), and x + y is 1, so a depth of 1 comes out as exactly 1, the far plane.
    Texture2D* far = static_cast<Texture2D*>(static_cast<Object*>(Solid(255, 255, 255)->GetCachedPtr()));
    const ShaderPropertyID depthID("_CameraDepthTexture");
    // Bound as a global property, so the effect finds it as it would find the depth of a real
    // camera. It stays bound until it is cleared near the end of the test.
    GetGlobalProperties().SetTextureByID(depthID, far->GetTextureID(), 4, 4, 0.25f, 0.25f, 1.0f, 1.0f);
    std::vector<uint32_t> counts;
    // The first two runs are the same on purpose: equal counts show that the counter restarts,
    // where a running total would double. The third run has the full resolution and has to give
    // more points.
    for (bool highResolution : {false, false, true})
    {
        dof.highResolution = highResolution;
        m_Harness.device->BeginFrame();
        VelkoEngine::RenderTexture* source = Target(kWidth, kHeight);
        VelkoEngine::Graphics::Blit(spot, source);
        Frame(dof, source);
        m_Harness.device->EndFrame();
        // Asked after a frame has run and been closed, so skipping leaves no device frame open.
        if (!dof.Dx11Support())
            GTEST_SKIP() << "the device has no compute shaders";
        ASSERT_TRUE(dof.cbDrawArgs != nullptr && dof.cbPoints != nullptr);
        // The arguments of the indirect draw, read back from the device. The first is the number
        // of points the frame appended, the second the number of instances.
        uint32_t arguments[4] = {};
        GetGfxDevice().GetComputeBufferData(ComputeBufferOf(dof.cbDrawArgs)->handle, arguments, sizeof(arguments));
        counts.push_back(arguments[0]);
        EXPECT_EQ(arguments[1], 1u) << "one instance";
        EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
    }
    // The sprites light the picture around the square.
    std::vector<int> lit[2];
    // The same pixel, (44, 34), is read with the sprites at intensity 0 and at 8. The rest of the
    // frame is equal, so a difference of more than 10 levels comes from the sprites.
    for (int i = 0; i < 2; ++i)
    {
        dof.highResolution = false;
        dof.dx11BokehIntensity = i == 0 ? 0.0f : 8.0f;
        m_Harness.device->BeginFrame();
        VelkoEngine::RenderTexture* source = Target(kWidth, kHeight);
        VelkoEngine::Graphics::Blit(spot, source);
        lit[i] = PixelOf(Frame(dof, source), kWidth / 2 - 20, kHeight / 2 - 14);
        m_Harness.device->EndFrame();
    }
    EXPECT_GT(lit[1][0], lit[0][0] + 10) << lit[0][0];
    // With the near blur both paths also spread the foreground, and give
    // back every texture: the full size its two full and two half ones, the
    // half size its halves and quarters.
    dof.nearBlur = true;
    for (bool highResolution : {false, true})
    {
        dof.highResolution = highResolution;
        // Emptied for each resolution, because the half-size run and the full-size run share the
        // size 64 x 48 and the sets could not be told apart otherwise.
        DestroyAllTemporaries(GetRenderBufferManager());
        m_Harness.device->BeginFrame();
        VelkoEngine::RenderTexture* source = Target(kWidth, kHeight);
        VelkoEngine::Graphics::Blit(spot, source);
        Frame(dof, source);
        m_Harness.device->EndFrame();
        EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
        const std::set<std::pair<int, int>> expected =
            highResolution ? std::set<std::pair<int, int>>{{kWidth, kHeight}, {kWidth / 2, kHeight / 2}}
                           : std::set<std::pair<int, int>>{{kWidth / 2, kHeight / 2}, {kWidth / 4, kHeight / 4}};
        EXPECT_EQ(ReleasedSizes(), expected) << highResolution;
    }
    // The depth texture belongs to this test and is destroyed with it, so the global binding is
    // cleared first.
    GetGlobalProperties().SetTextureByID(depthID, 0, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_GT(counts[0], 0u) << "the bright square spawns sprites";
    EXPECT_LT(counts[0], 90000u);
    EXPECT_EQ(counts[1], counts[0]) << "the counter starts again each frame";
    EXPECT_GT(counts[2], counts[0]) << "the full size has more texels to spawn from";
    EXPECT_EQ(Count("has been disabled") + Count("Missing shader"), 0);
    // Called directly; both compute buffers are let go and their fields set to null.
    dof.OnDisable();
    EXPECT_EQ(dof.cbPoints, nullptr);
    EXPECT_EQ(dof.cbDrawArgs, nullptr);
}

// The layered depth of field: its two dividers by resolution and the work
// textures they size, all given back.
TEST_F(EffectsTest, TheLayeredDepthOfFieldSizesItsTexturesByResolution)
{
    using Resolution = DepthOfField34::DofResolution;
    // What the rows mean for 128 x 96: High works at 128 x 96 and 64 x 48, Medium at 64 x 48 for
    // both, which the set shows as one entry, and Low at 64 x 48 and 32 x 24.
    const struct
    {
        Resolution resolution;
        int divider, lowDivider;
    } cases[] = {{Resolution::High, 1, 2}, {Resolution::Medium, 2, 2}, {Resolution::Low, 2, 4}};
    DepthOfField34& dof = AddEffect<DepthOfField34>("DepthOfField34");
    dof.dofShader = ContentShader("Effects-DepthOfField34");
    dof.dofBlurShader = ContentShader("Effects-SeparableWeightedBlurDof34");
    for (const auto& c : cases)
    {
        dof.resolution = c.resolution;
        EXPECT_EQ(dof.GetDividerBasedOnQuality(), c.divider);
        // The second divider is worked out from the first, so the call gets the value checked in
        // the line above it.
        EXPECT_EQ(dof.GetLowResolutionDividerBasedOnQuality(dof.GetDividerBasedOnQuality()), c.lowDivider);
        DestroyAllTemporaries(GetRenderBufferManager());
        m_Harness.device->BeginFrame();
        Frame(dof, Source(kWidth, kHeight, 100, 100, 100));
        m_Harness.device->EndFrame();
        EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{kWidth / c.divider, kHeight / c.divider},
                                                                   {kWidth / c.lowDivider, kHeight / c.lowDivider}}))
            << int(c.resolution);
        EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
        // The field is cleared when its texture goes back to the pool. Left set, it would point at
        // a texture that another effect may borrow next.
        EXPECT_EQ(dof.mediumRezWorkTexture, nullptr);
    }
    // A source smaller than the dividers gets one-pixel work textures, the
    // bokeh's too.
    dof.bokehShader = ContentShader("Effects-Bokeh34");
    dof.bokehTexture = Solid(255, 255, 255);
    dof.bokeh = true;
    // The loop ended on the low resolution, with dividers 2 and 4. A 3 x 2 source then gives 3 / 2
    // = 1 and 2 / 2 = 1, while 3 / 4 and 2 / 4 would be 0 and are raised to 1.
    dof.bokehDownsample = 0;
    DestroyAllTemporaries(GetRenderBufferManager());
    m_Harness.device->BeginFrame();
    Frame(dof, Source(3, 2, 100, 100, 100));
    m_Harness.device->EndFrame();
    EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{1, 1}}));
    EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
    dof.bokeh = false;
    // Called by hand to free the splat meshes the bokeh made. It does not switch the component
    // off, so the next frame can go on with the same effect.
    dof.OnDisable();

    // The foreground adds a texture of the source's size.
    dof.quality = DepthOfField34::Dof34QualitySetting::BackgroundAndForeground;
    dof.focalPoint = 20.0f;
    DestroyAllTemporaries(GetRenderBufferManager());
    m_Harness.device->BeginFrame();
    Frame(dof, Source(kWidth, kHeight, 100, 100, 100));
    m_Harness.device->EndFrame();
    EXPECT_EQ(ReleasedSizes().count({kWidth, kHeight}), 1u);
    EXPECT_EQ(Count("has been disabled") + Count("Missing shader"), 0);
}

// Its focus settings as the frame leaves them, and the blur's passes by
// blurriness: two directional passes, the four hexagonal ones, then two more.
TEST_F(EffectsTest, TheLayeredFocusAndBlurFollowTheirSettings)
{
    // Starts with a smoothness below its limit and with the bokeh on but its shader missing, so
    // the first frame has to correct both. The expectations after the loop read what was written
    // back.
    DepthOfField34& dof = AddEffect<DepthOfField34>("DepthOfField34");
    dof.dofShader = ContentShader("Effects-DepthOfField34");
    dof.dofBlurShader = ContentShader("Effects-SeparableWeightedBlurDof34");
    dof.smoothness = 0.0f;
    dof.focalPoint = 10.0f;
    dof.bokeh = true;
    std::map<DepthOfField34::DofBlurriness, uint32_t> draws;
    for (DepthOfField34::DofBlurriness blurriness :
         {DepthOfField34::DofBlurriness::Low, DepthOfField34::DofBlurriness::High, DepthOfField34::DofBlurriness::VeryHigh})
    {
        dof.bluriness = blurriness;
        m_Harness.device->BeginFrame();
        VelkoEngine::RenderTexture* source = Source(kWidth, kHeight, 100, 100, 100);
        // Read after the source has been drawn, because that copy is counted as well. The
        // difference then holds the draws of the effect alone.
        const uint32_t before = m_Harness.device->GetFrameStats().GetCounters().drawCalls;
        Frame(dof, source);
        draws[blurriness] = m_Harness.device->GetFrameStats().GetCounters().drawCalls - before;
        m_Harness.device->EndFrame();
    }
    // Two passes at the low setting, four at the high one and six at the highest, so each step
    // adds 2. Comparing the differences leaves out the passes that the settings have in common.
    EXPECT_EQ(draws[DepthOfField34::DofBlurriness::High] - draws[DepthOfField34::DofBlurriness::Low], 2u);
    EXPECT_EQ(draws[DepthOfField34::DofBlurriness::VeryHigh] - draws[DepthOfField34::DofBlurriness::High], 2u);
    EXPECT_FLOAT_EQ(dof.smoothness, 0.1f);
    EXPECT_FALSE(dof.bokeh) << "no bokeh shader: the bokeh is switched off for good";
    EXPECT_FALSE(dof.bokehSupport);
    // The factor is the smoothness after its correction from 0 to 0.1. In the simple mode both
    // ends of the focus are derived from it and are equal.
    EXPECT_FLOAT_EQ(dof.focalStartCurve, dof.focalDistance01 * 0.1f);
    EXPECT_FLOAT_EQ(dof.focalEndCurve, dof.focalStartCurve);
    EXPECT_GT(dof.focalDistance01, 0.0f);
    EXPECT_FLOAT_EQ(dof.widthOverHeight, float(kWidth) / float(kHeight));

    // Outside the simple mode the two curve values are taken as given, 3 and 5, without the
    // smoothness.
    dof.simpleTweakMode = false;
    dof.focalZStartCurve = 3.0f;
    dof.focalZEndCurve = 5.0f;
    m_Harness.device->BeginFrame();
    Frame(dof, Source(kWidth, kHeight, 100, 100, 100));
    m_Harness.device->EndFrame();
    EXPECT_FLOAT_EQ(dof.focalStartCurve, 3.0f);
    EXPECT_FLOAT_EQ(dof.focalEndCurve, 5.0f);

    // With its shader the bokeh splats one quad per cell of its texture.
    dof.bokehShader = ContentShader("Effects-Bokeh34");
    dof.bokehTexture = Solid(255, 255, 255);
    dof.bokeh = true;
    DestroyAllTemporaries(GetRenderBufferManager());
    m_Harness.device->BeginFrame();
    Frame(dof, Source(kWidth, kHeight, 100, 100, 100));
    m_Harness.device->EndFrame();
    EXPECT_TRUE(dof.bokeh);
    EXPECT_TRUE(Quads::HasMeshes());
    // A quarter of the size on each side: 32 * 24 = 768 quads.
    EXPECT_EQ(Quads::currentQuads, (kWidth / 4) * (kHeight / 4));
    EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
    // Frees the static splat meshes. The array is dropped as well, so the accessor returns null
    // and not a list of dead entries.
    dof.OnDisable();
    EXPECT_FALSE(Quads::HasMeshes());
    EXPECT_EQ(Quads::meshes(), nullptr);
    EXPECT_EQ(Count("has been disabled") + Count("Missing shader"), 0);
}

// The splat meshes: at most 10833 quads or 21666 triangles a mesh, the
// corners of a cell on its clip-space place, the array kept while the size
// stays and rebuilt when it changes or an entry is gone.
TEST_F(EffectsTest, TheSplatMeshesHoldTheirCellsAndAreCachedBySize)
{
    // Expected vertices per mesh, with 4 for a quad and 3 for a triangle. 200 x 100 is 20000
    // cells: as quads they fill one mesh with 10833 and leave 9167 for a second, as triangles they
    // fit into one. 300 x 100 is 30000 triangles, split into 21666 and 8334.
    const struct
    {
        int width, height;
        bool quads;
        std::vector<int> vertices;
    } cases[] = {
        {120, 80, true, {4 * 9600}},
        {200, 100, true, {4 * 10833, 4 * 9167}},
        {200, 100, false, {3 * 20000}},
        {300, 100, false, {3 * 21666, 3 * 8334}},
    };
    for (const auto& c : cases)
    {
        // Quads and triangles keep separate arrays, so asking for one kind leaves the other's
        // cache alone.
        Trellis::ScriptArrayOf<VelkoEngine::Mesh*>* meshes = c.quads ? Quads::GetMeshes(c.width, c.height) : Triangles::GetMeshes(c.width, c.height);
        ASSERT_EQ(meshes->Length(), c.vertices.size()) << c.width << "x" << c.height;
        for (size_t i = 0; i < c.vertices.size(); ++i)
            EXPECT_EQ(meshes->Data()[i]->vertexCount(), c.vertices[i]) << i;
        // The same size asked again has to return the same array; its address is compared, not its
        // contents.
        EXPECT_EQ(c.quads ? Quads::GetMeshes(c.width, c.height) : Triangles::GetMeshes(c.width, c.height), meshes) << "cached";
    }
    // Left by the last row, 300 x 100.
    EXPECT_EQ(Triangles::currentTris, 30000);
    // A 3 x 2 grid: the fifth cell (1, 1) sits at x 1/3, y 1/2.
    Trellis::ScriptArrayOf<VelkoEngine::Mesh*>* grid = Quads::GetMeshes(3, 2);
    EXPECT_EQ(Quads::currentQuads, 6);
    Trellis::ScriptArrayOf<VelkoEngine::Vector3>* positions = grid->Data()[0]->vertices();
    // Cells are counted row by row, so (1, 1) in a grid 3 wide has the index 1 * 3 + 1 = 4 and its
    // vertices are 16 to 19. The four corners share one position: x is 2 * 1/3 - 1 = -1/3 and y is
    // 2 * 1/2 - 1 = 0.
    for (int corner = 0; corner < 4; ++corner)
    {
        const VelkoEngine::Vector3 p = positions->Data()[4 * 4 + corner];
        EXPECT_NEAR(p.x, 2.0f / 3.0f - 1.0f, 1e-6f);
        EXPECT_NEAR(p.y, 0.0f, 1e-6f);
        EXPECT_EQ(p.z, 1.0f);
    }
    Mesh* first = static_cast<Mesh*>(static_cast<Object*>(grid->Data()[0]->GetCachedPtr()));
    // The flag keeps these generated meshes out of saved data.
    EXPECT_EQ(first->GetHideFlags(), Object::kDontSave);
    // Destroys one entry behind the cache's back. The size still matches, so the cache has to look
    // at the meshes themselves to notice that it must be rebuilt.
    VelkoEngine::Object::DestroyImmediate(grid->Data()[0]);
    EXPECT_FALSE(Quads::HasMeshes()) << "a destroyed entry";
    EXPECT_NE(Quads::GetMeshes(3, 2), grid) << "rebuilt";
    // No cells: empty meshes, never a division by the grid's width.
    for (VelkoEngine::Mesh* empty : {Quads::GetMesh(5, 0, 0, 4), Triangles::GetMesh(-3, 0, 2, 2)})
    {
        EXPECT_EQ(empty->vertexCount(), 0);
        // Meshes asked for one at a time do not enter the cache, so Cleanup would not find them.
        VelkoEngine::Object::DestroyImmediate(empty);
    }
    // Seven rows of width 0 are no cells: the result is an array of length 0 and not null, so a
    // caller can loop over it without a check.
    EXPECT_EQ(Quads::GetMeshes(0, 7)->Length(), 0u);
    // The arrays are static and live on after a test, so both are emptied here.
    Quads::Cleanup();
    Triangles::Cleanup();
    EXPECT_FALSE(Quads::HasMeshes());
    EXPECT_FALSE(Triangles::HasMeshes());
}

TEST_F(EffectsTest, TheOlderBaseDisablesAnEffectWithoutAShaderAndRemakesItsMaterial)
{
    // The base is a component of its own here: no shader, so it disables.
    ImageEffectBase& base = AddEffect<ImageEffectBase>("ImageEffectBase");
    // Called by hand, as the check for the shader sits in Start. It runs once without a shader,
    // which disables the component, and again after one has been assigned.
    base.Start();
    EXPECT_FALSE(base.enabled());
    base.shader = ContentShader("Effects-SimpleClear");
    base.set_enabled(true);
    base.Start();
    EXPECT_TRUE(base.enabled());
    // Made on first request and then kept: the second call returns the same material.
    VelkoEngine::Material* first = base.material();
    ASSERT_TRUE(Effects::Exists(first));
    EXPECT_EQ(base.material(), first);
    // Disabling destroys the material, yet the next request makes a new one even while the
    // component is off.
    base.set_enabled(false);
    EXPECT_FALSE(Effects::Exists(first));
    EXPECT_TRUE(Effects::Exists(base.material()));
    // The component is already off, so switching it off again would change nothing. The direct
    // call is what destroys the material made in the line above.
    base.OnDisable();
}
} // namespace EffectsTestsFile
namespace EffectsTestsFile
{
// The remembered range moves towards the picture's over the frames; a flat
// grey, narrower than the limits allow, keeps the limits' width around it
// and comes out near the middle.
TEST_F(EffectsTest, TheContrastStretchAdaptsOverFramesTowardsThePicturesRange)
{
    ContrastStretchEffect& contrast = AddEffect<ContrastStretchEffect>("ContrastStretchEffect");
    contrast.shaderLum = ContentShader("Effects-ContrastStretchLuminance");
    contrast.shaderReduce = ContentShader("Effects-ContrastStretchReduction");
    contrast.shaderAdapt = ContentShader("Effects-ContrastStretchAdaptation");
    contrast.shaderApply = ContentShader("Effects-ContrastStretchApply");
    // Half of the way at frames of a thirtieth of a second, so the 20 frames below are enough for
    // the range to settle.
    contrast.adaptationSpeed = 0.5f;
    VelkoEngine::RenderTexture* source = Source(kWidth, kHeight, 100, 100, 100);
    std::vector<int> first, last, range;
    // The source stays the same, so changes in the output come from the range the effect remembers
    // from frame to frame.
    for (int frame = 0; frame < 20; ++frame)
    {
        m_Harness.device->BeginFrame();
        VelkoEngine::RenderTexture* destination = Frame(contrast, source);
        last = PixelOf(destination, 5, 5);
        // Asked after the frame, because the frame moves the index to the texture it has just
        // written. Its red holds the low end of the range and its green the high end.
        range = PixelOf(contrast.adaptTextures()->Data()[contrast.currentAdaptIndex()], 0, 0);
        m_Harness.device->EndFrame();
        if (frame == 0)
            first = last;
    }
    EXPECT_GT(first[0], last[0]) << "the first frames start from an empty range";
    // (100 / 255 - 0.19) / 0.4 of 255, within llvmpipe's rounding.
    EXPECT_NEAR(last[0], 130, 4);
    // The grey is 100 / 255 = 0.39. A range 0.4 wide around it runs from about 0.19 to 0.59, which
    // is 48 and 150 on the scale of 255.
    EXPECT_NEAR(range[0], 48, 3) << "the range's low end";
    EXPECT_NEAR(range[1], 150, 3) << "the range's high end";
}
} // namespace EffectsTestsFile

namespace EffectsTestsFile
{
// The full bloom's buffers by quality and range, and its blur iterations
// held to 1..10; the older bloom only raises them to 1 (12 stay 12).
TEST_F(EffectsTest, TheBloomsWorkAtHalfAndQuarterSizeAndHoldTheirIterations)
{
    Bloom& bloom = AddEffect<Bloom>("Bloom");
    bloom.screenBlendShader = ContentShader("Effects-BlendForBloom");
    bloom.lensFlareShader = ContentShader("Effects-LensFlareCreate");
    bloom.blurAndFlaresShader = ContentShader("Effects-BlurAndFlares");
    bloom.brightPassFilterShader = ContentShader("Effects-BrightPassFilter2");
    // The iterations are held from both sides: 25 falls to 10, 0 rises to 1 and 2 stays. The
    // automatic range comes out as the ordinary one for these sources, so half-float buffers are
    // expected only where they are asked for.
    const struct
    {
        Bloom::BloomQuality quality;
        Bloom::HDRBloomMode hdr;
        int32_t iterations, stored;
        bool halfFloat;
    } cases[] = {
        {Bloom::BloomQuality::Cheap, Bloom::HDRBloomMode::Auto, 25, 10, false},
        {Bloom::BloomQuality::High, Bloom::HDRBloomMode::Off, 0, 1, false},
        {Bloom::BloomQuality::High, Bloom::HDRBloomMode::On, 2, 2, true},
    };
    for (const auto& c : cases)
    {
        bloom.quality = c.quality;
        bloom.hdr = c.hdr;
        bloom.bloomBlurIterations = c.iterations;
        // An intensity above zero keeps the lens flares in the chain, so their buffers take part
        // in the checks as well.
        bloom.lensflareIntensity = 1.0f;
        DestroyAllTemporaries(GetRenderBufferManager());
        m_Harness.device->BeginFrame();
        Frame(bloom, Source(kWidth, kHeight, 220, 220, 220));
        m_Harness.device->EndFrame();
        EXPECT_EQ(bloom.bloomBlurIterations, c.stored);
        EXPECT_EQ(bloom.hdrThisFrame(), c.halfFloat);
        // The same two sizes for both qualities: the quality changes the passes but not the steps
        // of the reduction.
        EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{64, 48}, {32, 24}}));
        // Looks at each texture the frame released and not just at the sizes: one ordinary buffer
        // in a half-float chain would cut off bright values, and no size would show it.
        for (const RenderBufferManager::FreeEntry& entry : GetRenderBufferManager()->m_FreeList)
        {
            RenderTexture* texture = dynamic_cast<RenderTexture*>(Object::IDToPointer(entry.instanceID));
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->GetColorFormat() == kRTFormatARGBHalf, c.halfFloat);
        }
    }

    BloomAndLensFlares& old = AddEffect<BloomAndLensFlares>("BloomAndLensFlares");
    old.screenBlendShader = ContentShader("Effects-BlendForBloom");
    old.lensFlareShader = ContentShader("Effects-LensFlareCreate");
    old.vignetteShader = ContentShader("Effects-Vignetting");
    old.separableBlurShader = ContentShader("Effects-SeparableBlurPlus");
    old.addBrightStuffOneOneShader = ContentShader("Effects-BlendOneOne");
    old.hollywoodFlaresShader = ContentShader("Effects-MultipassHollywoodFlares");
    old.brightPassFilterShader = ContentShader("Effects-BrightPassFilter");
    // With the flares on, the shaders assigned for them are used as well.
    old.lensflares = true;
    for (const int32_t iterations : {12, 0})
    {
        old.bloomBlurIterations = iterations;
        m_Harness.device->BeginFrame();
        Frame(old, Source(kWidth, kHeight, 220, 220, 220));
        m_Harness.device->EndFrame();
        EXPECT_EQ(old.bloomBlurIterations, iterations == 0 ? 1 : iterations);
    }
    EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
    EXPECT_EQ(Count("Missing shader"), 0);
}
} // namespace EffectsTestsFile

namespace EffectsTestsFile
{
// The older family's clamps, their accumulation and their messages.
TEST_F(EffectsTest, TheOlderEffectsClampTheirSettingsAndSayWhatTheyMiss)
{
    GlowEffect& glow = AddEffect<GlowEffect>("GlowEffect");
    glow.compositeShader = ContentShader("Effects-GlowCompose");
    glow.blurShader = ContentShader("Effects-GlowConeTap");
    glow.downsampleShader = ContentShader("Effects-GlowDownsample");
    // The blur's alpha is 0.25 at an intensity of 1 and grows to 1.25 at 5, where it stops: the
    // last row is stored as 10 and still gives 1.25. The intensity itself is cut at 10.
    const struct
    {
        float intensity, stored, blurAlpha;
    } glows[] = {{1.0f, 1.0f, 0.25f}, {5.0f, 5.0f, 1.25f}, {12.0f, 10.0f, 1.25f}};
    // One device frame spans the glow, the motion blur and the four-tap blur. It is closed before
    // the effects that fail in Start, since those draw nothing.
    m_Harness.device->BeginFrame();
    for (const auto& g : glows)
    {
        glow.glowIntensity = g.intensity;
        Frame(glow, Source(kWidth, kHeight, 200, 200, 200));
        EXPECT_FLOAT_EQ(glow.glowIntensity, g.stored);
        EXPECT_FLOAT_EQ(glow.blurMaterial()->color().a, g.blurAlpha) << g.intensity;
    }

    MotionBlur& blur = AddEffect<MotionBlur>("MotionBlur");
    blur.shader = ContentShader("Effects-MotionBlur");
    // An amount of 1 would keep the old picture for good and let no new one in; the frame lowers
    // it to 0.92.
    blur.blurAmount = 1.0f;
    Frame(blur, Source(kWidth, kHeight, 200, 200, 200));
    EXPECT_FLOAT_EQ(blur.blurAmount, 0.92f);
    EXPECT_EQ(blur.accumulation()->width(), kWidth);
    // A new size starts a fresh accumulation of that size.
    Frame(blur, Source(64, 32, 10, 10, 10));
    EXPECT_EQ(blur.accumulation()->width(), 64);
    EXPECT_EQ(blur.accumulation()->height(), 32);

    BlurEffect& fourTap = AddEffect<BlurEffect>("BlurEffect");
    fourTap.blurShader = ContentShader("Effects-BlurEffectConeTap");
    // Without iterations only the first reduction is left, a quarter of each side: 32 x 24.
    fourTap.iterations = 0;
    DestroyAllTemporaries(GetRenderBufferManager());
    Frame(fourTap, Source(kWidth, kHeight, 200, 200, 200));
    EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{32, 24}}));
    m_Harness.device->EndFrame();
    // The shared material is static, so it has to be gone after one instance is disabled. It is
    // made again when a blur next asks for it.
    fourTap.OnDisable();
    EXPECT_FALSE(Effects::Exists(BlurEffect::SharedMaterial())) << "disabling one blur destroys the material of all";

    GlowEffect& bare = AddEffect<GlowEffect>("GlowEffect");
    // Called by hand, as the check for the shaders is in Start. With none assigned, the message
    // names the downsample shader.
    bare.Start();
    EXPECT_EQ(Count("No downsample shader assigned! Disabling glow."), 1);
    EXPECT_FALSE(bare.enabled());
    NoiseEffect& noise = AddEffect<NoiseEffect>("NoiseEffect");
    // One shader alone is not enough: the effect wants its full set and disables itself.
    noise.shaderRGB = ContentShader("Effects-NoiseShaderRGB");
    noise.Start();
    EXPECT_EQ(Count("Noise shaders are not set up! Disabling noise effect."), 1);
    EXPECT_FALSE(noise.enabled());
    EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
}
} // namespace EffectsTestsFile

namespace EffectsTestsFile
{
// The occlusion runs after the opaque geometry, needs its five passes,
// clamps its settings and skips its blurs without blur.
TEST_F(EffectsTest, TheOcclusionRunsAfterOpaqueGeometryAndSkipsItsBlursWithoutBlur)
{
    SSAOEffect& ssao = AddEffect<SSAOEffect>("SSAOEffect");
    // The object AddEffect has just appended. Its camera's filter lists show where the effect was
    // placed when it was added.
    const ImageEffectLists& filters = m_Objects.back()->QueryComponent<Camera>()->GetImageFilters();
    ASSERT_EQ(filters.GetAfterOpaqueFilters().size(), 1u);
    EXPECT_TRUE(filters.GetAfterEverythingFilters().empty());
    // A valid shader with the wrong number of passes. Start counts them, so a shader that parses
    // well but belongs to another effect is turned down before a frame could draw with a pass that
    // is not there.
    ssao.m_SSAOShader = ContentShader("Effects-FastBloom");
    ssao.Start();
    EXPECT_FALSE(ssao.supported()) << "six passes are not the five it needs";
    EXPECT_FALSE(ssao.enabled());

    // A second instance, as the first has been disabled.
    SSAOEffect& good = AddEffect<SSAOEffect>("SSAOEffect");
    good.m_SSAOShader = ContentShader("Effects-SSAO");
    good.Start();
    ASSERT_TRUE(good.supported());
    // Without blur one work texture is left. The downsampling of 9 is cut to 6, and 128 / 6 = 21
    // and 96 / 6 = 16 after rounding down. The radius of 3 is cut to 1.
    good.m_Blur = 0;
    good.m_Downsampling = 9;
    good.m_Radius = 3.0f;
    DestroyAllTemporaries(GetRenderBufferManager());
    m_Harness.device->BeginFrame();
    Frame(good, Source(kWidth, kHeight, 100, 100, 100));
    EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{21, 16}})) << "a sixth of the size, no blur textures";
    EXPECT_EQ(good.m_Downsampling, 6);
    EXPECT_FLOAT_EQ(good.m_Radius, 1.0f);
    good.m_Blur = 2;
    // Emptied within the open frame, so the second set belongs to the run with blur alone. It adds
    // textures of the full size for the blur passes.
    DestroyAllTemporaries(GetRenderBufferManager());
    Frame(good, Source(kWidth, kHeight, 100, 100, 100));
    m_Harness.device->EndFrame();
    EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{21, 16}, {kWidth, kHeight}}));
    EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
}
} // namespace EffectsTestsFile

namespace EffectsTestsFile
{
// The unsharp mask blurs a quarter-size copy made through a half-size one
// and gives every texture back.
TEST_F(EffectsTest, TheUnsharpContrastBlursAQuarterSizeCopy)
{
    // The two sizes at the end are the steps of the reduction, 64 x 48 and then 32 x 24. The blur
    // adds no size of its own.
    ContrastEnhance& enhance = AddEffect<ContrastEnhance>("ContrastEnhance");
    enhance.separableBlurShader = ContentShader("Effects-SeparableBlurPlus");
    enhance.contrastCompositeShader = ContentShader("Effects-ContrastComposite");
    DestroyAllTemporaries(GetRenderBufferManager());
    m_Harness.device->BeginFrame();
    VelkoEngine::RenderTexture* destination = Frame(enhance, Source(kWidth, kHeight, 100, 100, 100));
    // A flat picture equals its blur: nothing to push apart.
    EXPECT_EQ(PixelOf(destination, 40, 40), (std::vector<int>{100, 100, 100}));
    m_Harness.device->EndFrame();
    EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{64, 48}, {32, 24}}));
    EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
}
} // namespace EffectsTestsFile

namespace EffectsTestsFile
{
// Each fixed operator maps a mid grey by its own curve at the clamped
// exposure; the user curve replaces an empty curve by one ending at time 2.
TEST_F(EffectsTest, TheToneMappersMapMidGreyByTheirCurves)
{
    // On a scale from 0 to 1 the grey is 0.502, and with exposure 1.5 it is 0.753. Reinhard gives
    // 0.753 / 1.753 = 0.43, which is 110 of 255; the photographic curve gives 1 - 2^-0.753 =
    // 0.407, which is 104. An exposure of 0 is raised to 0.001 and leaves the grey almost black.
    // The 0 in the Hable row is not used: that row is compared with a wide band instead.
    const struct
    {
        Tonemapping::TonemapperType type;
        float exposure, storedExposure;
        int expected;
    } cases[] = {
        {Tonemapping::TonemapperType::SimpleReinhard, 1.5f, 1.5f, 110},
        {Tonemapping::TonemapperType::Photographic, 1.5f, 1.5f, 104},
        {Tonemapping::TonemapperType::Hable, 1.5f, 1.5f, 0},
        {Tonemapping::TonemapperType::OptimizedHejiDawson, 0.0f, 0.001f, 0},
        {Tonemapping::TonemapperType::UserCurve, 1.5f, 1.5f, 40},
    };
    for (const auto& c : cases)
    {
        // One effect per row, because a frame writes the exposure and the curve back into its
        // fields.
        Tonemapping& tonemapping = AddEffect<Tonemapping>("Tonemapping");
        tonemapping.tonemapper = ContentShader("Effects-Tonemapper");
        tonemapping.type = c.type;
        tonemapping.exposureAdjustment = c.exposure;
        m_Harness.device->BeginFrame();
        VelkoEngine::RenderTexture* destination = Frame(tonemapping, Source(kWidth, kHeight, 128, 128, 128));
        const std::vector<int> pixel = PixelOf(destination, 40, 40);
        m_Harness.device->EndFrame();
        EXPECT_FLOAT_EQ(tonemapping.exposureAdjustment, c.storedExposure) << int(c.type);
        if (c.type == Tonemapping::TonemapperType::Hable)
            EXPECT_NEAR(pixel[0], 90, 30) << "the filmic curve darkens mid grey";
        else
            EXPECT_NEAR(pixel[0], c.expected, 3) << int(c.type);
        if (c.type == Tonemapping::TonemapperType::UserCurve)
        {
            ASSERT_NE(tonemapping.remapCurve, nullptr);
            EXPECT_EQ(tonemapping.remapCurve->length(), 2);
            // The return value is one over the time of the last key: the replacement curve ends at
            // 2, so 0.5. The grey of 0.502 therefore lies a quarter along the curve, and an eased
            // rise gives 3 * 0.251^2 - 2 * 0.251^3 = 0.157, the 40 expected in the table.
            EXPECT_FLOAT_EQ(tonemapping.UpdateCurve(), 0.5f);
            EXPECT_TRUE(Effects::Exists(tonemapping.curveTexture()));
        }
    }
    EXPECT_EQ(Count("should be overwritten"), 0);
}

// The adaptive operators halve a square of the chosen side down to one
// pixel, keep the adapted luminance between frames and give back the rest.
TEST_F(EffectsTest, TheAdaptiveToneMappersHalveTheirSquareAndKeepTheLuminance)
{
    // The side is halved until it reaches 1: five sizes from 16 and nine from 256. The square does
    // not depend on the source, which is 128 x 96 in both rows.
    const struct
    {
        Tonemapping::TonemapperType type;
        Tonemapping::AdaptiveTexSize size;
        std::set<std::pair<int, int>> sizes;
    } cases[] = {
        {Tonemapping::TonemapperType::AdaptiveReinhard, Tonemapping::AdaptiveTexSize::Square16, {{16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}},
        {Tonemapping::TonemapperType::AdaptiveReinhardAutoWhite,
         Tonemapping::AdaptiveTexSize::Square256,
         {{256, 256}, {128, 128}, {64, 64}, {32, 32}, {16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}},
    };
    for (const auto& c : cases)
    {
        Tonemapping& tonemapping = AddEffect<Tonemapping>("Tonemapping");
        tonemapping.tonemapper = ContentShader("Effects-Tonemapper");
        tonemapping.type = c.type;
        tonemapping.adaptiveTextureSize = c.size;
        // Out of range on purpose; it has to be stored as 0.001, so the luminance moves at least a
        // little with each frame.
        tonemapping.adaptionSpeed = -1.0f;
        VelkoEngine::RenderTexture* source = Source(kWidth, kHeight, 128, 128, 128);
        // The first frame has no luminance from before and the second one does. The picture is
        // flat, so both have to give the same result. The 73 expected below is 0.4 / 1.4 of 255.
        for (int frame = 0; frame < 2; ++frame)
        {
            // Emptied before the second frame as well. The adapted luminance outlives this,
            // because it is the effect's own texture and not one of the pool's.
            DestroyAllTemporaries(GetRenderBufferManager());
            m_Harness.device->BeginFrame();
            VelkoEngine::RenderTexture* destination = Frame(tonemapping, source);
            // Mid grey at its own average maps to middle grey over one and a
            // bit; with its brightest as white, the flat picture is all white.
            EXPECT_NEAR(PixelOf(destination, 40, 40)[0], c.type == Tonemapping::TonemapperType::AdaptiveReinhard ? 73 : 255, 6) << frame;
            m_Harness.device->EndFrame();
            EXPECT_EQ(ReleasedSizes(), c.sizes);
            EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
            EXPECT_TRUE(Effects::Exists(tonemapping.adaptedLuminance()));
        }
        EXPECT_FLOAT_EQ(tonemapping.adaptionSpeed, 0.001f);
        // The luminance goes with the effect, and the field becomes null, so a later start would
        // not use a picture from before.
        tonemapping.OnDisable();
        EXPECT_EQ(tonemapping.adaptedLuminance(), nullptr);
    }
    Tonemapping& unknown = AddEffect<Tonemapping>("Tonemapping");
    unknown.tonemapper = ContentShader("Effects-Tonemapper");
    // A value outside the enumeration. It ends up among the adaptive operators, where no pass
    // matches it and a message is logged once.
    unknown.type = Tonemapping::TonemapperType(9);
    unknown.middleGrey = 0.0f;
    m_Harness.device->BeginFrame();
    Frame(unknown, Source(kWidth, kHeight, 128, 128, 128));
    m_Harness.device->EndFrame();
    EXPECT_EQ(Count("No valid adaptive tonemapper type found!"), 1);
    EXPECT_FLOAT_EQ(unknown.middleGrey, 0.001f);
}
} // namespace EffectsTestsFile

namespace EffectsTestsFile
{
// A strip is a table when its height is the floor of its width's root; the
// table turns the strip's rows upside down, so a strip whose rows count
// green up gives a table that inverts green. Without a table the identity
// one keeps the picture.
TEST_F(EffectsTest, TheColourTableComesFromAStripOfSlicesOrIsTheIdentity)
{
    ColorCorrectionLut& lut = AddEffect<ColorCorrectionLut>("ColorCorrectionLut");
    lut.shader = ContentShader("Effects-ColorCorrection3DLut");
    // The roots, rounded down: 256 gives 16, 1024 gives 32, 16 and 17 both give 4, and 15 gives 3,
    // so a height of 4 fails there. The width of 17 passes although it is no square number.
    const struct
    {
        int width, height;
        bool valid;
    } strips[] = {{256, 16, true}, {1024, 32, true}, {256, 15, false}, {16, 4, true}, {17, 4, true}, {15, 4, false}};
    for (const auto& s : strips)
    {
        VelkoEngine::Texture2D* strip = VelkoEngine::Texture2D::New(s.width, s.height, VelkoEngine::TextureFormat::ARGB32, false, true);
        EXPECT_EQ(lut.ValidDimensions(strip), s.valid) << s.width << " x " << s.height;
        // Textures made through the scripting constructor are not in the fixture's list and are
        // destroyed by hand.
        VelkoEngine::Object::DestroyImmediate(strip);
    }
    EXPECT_FALSE(lut.ValidDimensions(nullptr));

    m_Harness.device->BeginFrame();
    VelkoEngine::RenderTexture* source = Source(kWidth, kHeight, 100, 150, 200);
    // No table has been converted yet, so the identity is used and the three channels come back
    // within 2. The name of the source texture stays empty.
    const std::vector<int> kept = PixelOf(Frame(lut, source), 40, 40);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(kept[size_t(k)], (std::vector<int>{100, 150, 200})[size_t(k)], 2) << k;
    EXPECT_EQ(Trellis::StringToUTF8(lut.basedOnTempTex), "");

    VelkoEngine::Texture2D* strip = VelkoEngine::Texture2D::New(256, 16, VelkoEngine::TextureFormat::ARGB32, false, true);
    // Sixteen slices of 16 x 16 side by side: red runs along a slice, green along the rows and
    // blue from slice to slice. The texel (37, 3) has red 37 % 16 = 5, green 3 and blue 37 / 16 =
    // 2, each over 15. Both operations on u are integer ones.
    for (int u = 0; u < 256; ++u)
        for (int v = 0; v < 16; ++v)
            strip->SetPixel(u, v, VelkoEngine::Color(float(u % 16) / 15.0f, float(v) / 15.0f, float(u / 16) / 15.0f, 1.0f));
    strip->Apply();
    // The path is kept as a plain note of where the table came from; the pixels come from the
    // strip.
    lut.Convert(strip, Effects::Text("grades/invert_green"));
    EXPECT_EQ(Trellis::StringToUTF8(lut.basedOnTempTex), "grades/invert_green");
    ASSERT_TRUE(Effects::Exists(lut.converted3DLut));
    EXPECT_EQ(lut.converted3DLut->width(), 16);
    const std::vector<int> graded = PixelOf(Frame(lut, source), 40, 40);
    m_Harness.device->EndFrame();
    // Green is turned round, 255 - 150 = 105, while red and blue keep their 100 and 200.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(graded[size_t(k)], (std::vector<int>{100, 105, 200})[size_t(k)], 3) << k;

    VelkoEngine::Texture2D* wrong = VelkoEngine::Texture2D::New(256, 15, VelkoEngine::TextureFormat::ARGB32, false, true);
    // Remembered to show that a refused strip leaves the old table in use. The noted path is
    // cleared all the same.
    VelkoEngine::Texture3D* table = lut.converted3DLut;
    lut.Convert(wrong, Effects::Text("grades/wrong"));
    EXPECT_EQ(Count(" cannot be used as a 3D LUT."), 1);
    EXPECT_EQ(Trellis::StringToUTF8(lut.basedOnTempTex), "");
    EXPECT_EQ(lut.converted3DLut, table);
    // A missing texture has a message of its own, different from the one for wrong dimensions.
    lut.Convert(nullptr, Effects::Text("grades/none"));
    EXPECT_EQ(Count("Couldn't color correct with 3D LUT texture. Image Effect will be disabled."), 1);
    lut.OnDestroy();
    EXPECT_EQ(lut.converted3DLut, nullptr);
    for (VelkoEngine::Texture2D* texture : {strip, wrong})
        VelkoEngine::Object::DestroyImmediate(texture);
}
} // namespace EffectsTestsFile

namespace EffectsTestsFile
{
// A curve through the keys, each with the same tangent at both sides.
VelkoEngine::AnimationCurve* Curve(std::initializer_list<VelkoEngine::Keyframe> keys)
{
    // The curve is made from a script array, so the keys are copied into one of exactly their
    // number. The element size is passed along because the array stores the keys by value.
    auto* array = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Keyframe>*>(
        ScriptingArrayNew(Trellis::ClassOf<VelkoEngine::Keyframe>(), sizeof(VelkoEngine::Keyframe), intptr_t(keys.size())));
    std::copy(keys.begin(), keys.end(), array->Data());
    return VelkoEngine::AnimationCurve::New(array);
}

// The curves bake into their lookup rows on the first frame and grade each
// channel; only the selective replacement takes a texture of the pool, and
// the depth-dependent settings ask the camera for depth.
TEST_F(EffectsTest, TheCurvesGradeEachChannelAndTheSelectiveStepReplacesOneColour)
{
    // After the curves the source (100, 150, 200) is (155, 150, 200). The selective row names
    // exactly that colour as the one to replace, so the whole flat picture turns green. It is also
    // the row with an intermediate full-size texture; the others draw straight into the
    // destination.
    const struct
    {
        bool selective;
        ColorCorrectionMode mode;
        std::vector<int> expected;
        std::set<std::pair<int, int>> sizes;
    } cases[] = {
        {false, ColorCorrectionMode::Simple, {155, 150, 200}, {}},
        {true, ColorCorrectionMode::Simple, {0, 255, 0}, {{kWidth, kHeight}}},
        {false, ColorCorrectionMode::Advanced, {155, 150, 200}, {}},
    };
    for (const auto& c : cases)
    {
        ColorCorrectionCurves& curves = AddEffect<ColorCorrectionCurves>("ColorCorrectionCurves");
        curves.simpleColorCorrectionCurvesShader = ContentShader("Effects-ColorCorrectionCurvesSimple");
        curves.colorCorrectionCurvesShader = ContentShader("Effects-ColorCorrectionCurves");
        curves.colorCorrectionSelectiveShader = ContentShader("Effects-ColorCorrectionSelective");
        // A straight line from 1 down to 0, since both keys have the slope -1: red 100 becomes 255
        // - 100 = 155. The other two channels get the line from 0 to 1, which changes nothing.
        curves.redChannel = Curve({{0.0f, 1.0f, -1.0f, -1.0f}, {1.0f, 0.0f, -1.0f, -1.0f}});
        curves.greenChannel = Curve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
        curves.blueChannel = Curve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
        curves.selectiveCc = c.selective;
        // The picture after the curves: (155, 150, 200).
        curves.selectiveFromColor = VelkoEngine::Color(155.0f / 255.0f, 150.0f / 255.0f, 200.0f / 255.0f, 1.0f);
        curves.selectiveToColor = VelkoEngine::Color(0.0f, 1.0f, 0.0f, 1.0f);
        curves.mode = c.mode;
        // Makes the lookup textures but does not fill them; the flag checked next says that the
        // first frame will. After the frame it has to be down again, so the curves are not baked
        // anew each time.
        curves.Start();
        EXPECT_TRUE(curves.bakesOnNextFrame());
        ASSERT_TRUE(Effects::Exists(curves.rgbTexture()));
        // Four rows in the two colour tables, one in the depth table.
        EXPECT_EQ(curves.rgbTexture()->height(), 4);
        EXPECT_EQ(curves.depthTexture()->height(), 4);
        EXPECT_EQ(curves.zTexture()->height(), 1);
        EXPECT_EQ(curves.zTexture()->width(), 256);
        DestroyAllTemporaries(GetRenderBufferManager());
        m_Harness.device->BeginFrame();
        const std::vector<int> pixel = PixelOf(Frame(curves, Source(kWidth, kHeight, 100, 150, 200)), 40, 40);
        m_Harness.device->EndFrame();
        EXPECT_FALSE(curves.bakesOnNextFrame());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pixel[size_t(k)], c.expected[size_t(k)], 3) << c.selective << " " << k;
        EXPECT_EQ(ReleasedSizes(), c.sizes);
        // The lowest bit of the mode is depth. The advanced mode sets it; the simple one leaves
        // the camera alone.
        EXPECT_EQ(static_cast<int>(curves.OwnCamera()->depthTextureMode()) & 1, c.mode == ColorCorrectionMode::Advanced ? 1 : 0);
    }
    EXPECT_EQ(Count("Missing shader"), 0);
}
} // namespace EffectsTestsFile

namespace EffectsTestsFile
{
// The velocity buffer is the source over the divisor rounded up, its tiles
// as many velocity pixels wide as the clamped maximum velocity; the
// reconstruction filters clamp it to ten, the plain blur does not.
TEST_F(EffectsTest, TheMotionBlurSizesItsVelocityBufferAndTilesByTheClampedVelocity)
{
    using Filter = CameraMotionBlur::MotionBlurFilter;
    // For 128 x 96: a maximum of 1 is raised to 2 and gives 64 x 48 tiles; 40 is cut to 10, and
    // 12.8 and 9.6 round up to 13 x 10; the plain blur keeps 40, and 3.2 and 2.4 round up to 4 x
    // 3. With a divisor of 3 the buffer is 43 x 32, and its tiles of 8 are 6 x 4. The compute
    // filter gives the numbers of the plain reconstruction, to which it falls back.
    const struct
    {
        Filter filter;
        float maxVelocity;
        int32_t downsample;
        float stored;
        std::set<std::pair<int, int>> sizes;
    } cases[] = {
        {Filter::Reconstruction, 1.0f, 1, 2.0f, {{128, 96}, {64, 48}}},
        {Filter::Reconstruction, 40.0f, 1, 10.0f, {{128, 96}, {13, 10}}},
        {Filter::LocalBlur, 40.0f, 1, 40.0f, {{128, 96}, {4, 3}}},
        {Filter::ReconstructionDisc, 8.0f, 3, 8.0f, {{43, 32}, {6, 4}}},
        {Filter::ReconstructionDX11, 40.0f, 1, 10.0f, {{128, 96}, {13, 10}}},
    };
    for (const auto& c : cases)
    {
        CameraMotionBlur& blur = AddEffect<CameraMotionBlur>("CameraMotionBlur");
        blur.shader = ContentShader("Effects-CameraMotionBlur");
        blur.filterType = c.filter;
        blur.maxVelocity = c.maxVelocity;
        blur.velocityDownsample = c.downsample;
        // Called by hand before the frame, as nothing here runs the scripts' usual start.
        blur.Start();
        DestroyAllTemporaries(GetRenderBufferManager());
        m_Harness.device->BeginFrame();
        Frame(blur, Source(kWidth, kHeight, 90, 120, 150));
        m_Harness.device->EndFrame();
        EXPECT_FLOAT_EQ(blur.maxVelocity, c.stored) << int(c.filter);
        EXPECT_EQ(ReleasedSizes(), c.sizes) << int(c.filter);
        EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
        EXPECT_EQ(static_cast<int>(blur.OwnCamera()->depthTextureMode()) & 1, 1);
    }
    // 1024 / 40 = 25.6 goes up to 26 and 1024 / 3 up to 342, while 768 / 3 = 256 leaves no rest
    // and must not be raised by one.
    EXPECT_EQ(CameraMotionBlur::divRoundUp(1024, 40), 26);
    EXPECT_EQ(CameraMotionBlur::divRoundUp(1024, 3), 342);
    EXPECT_EQ(CameraMotionBlur::divRoundUp(768, 3), 256);
    // Only the compute filter, on a device that has compute, misses its own
    // shader (none was given): it says so at its start and its frame, and
    // falls back all the same.
    EXPECT_LE(Count("Missing shader"), 2);
    EXPECT_EQ(Count("has been disabled"), 0);
}

// A still camera blurs along nothing; the preview makes up a previous frame
// every frame instead of remembering the last one.
TEST_F(EffectsTest, TheCameraMotionOfAStillCameraIsNoneAndThePreviewMakesUpItsPast)
{
    // The camera does not move between Start and the frame, so the direction has to be exactly
    // zero, and a blur along nothing returns the source without a rounding error. That is why both
    // are compared without a tolerance.
    CameraMotionBlur& still = AddEffect<CameraMotionBlur>("CameraMotionBlur");
    still.shader = ContentShader("Effects-CameraMotionBlur");
    still.filterType = CameraMotionBlur::MotionBlurFilter::CameraMotion;
    still.movementScale = 1.0f;
    still.Start();
    VelkoEngine::RenderTexture* source = Source(kWidth, kHeight, 90, 120, 150);
    m_Harness.device->BeginFrame();
    const std::vector<int> pixel = PixelOf(Frame(still, source), 40, 40);
    m_Harness.device->EndFrame();
    const VelkoEngine::Vector4 b = still.blurDirection();
    EXPECT_EQ(std::vector<float>({b.x, b.y, b.z, b.w}), std::vector<float>({0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(pixel, (std::vector<int>{90, 120, 150}));

    CameraMotionBlur& preview = AddEffect<CameraMotionBlur>("CameraMotionBlur");
    preview.shader = ContentShader("Effects-CameraMotionBlur");
    preview.preview = true;
    preview.previewScale = VelkoEngine::Vector3(3.0f, 0.0f, 0.0f);
    preview.Start();
    // Taken after Start and before the frame: this is the camera's real matrix, which the frame
    // has to replace by a made-up one.
    const VelkoEngine::Matrix4x4 remembered = preview.previousViewProjection();
    m_Harness.device->BeginFrame();
    Frame(preview, source);
    m_Harness.device->EndFrame();
    const VelkoEngine::Matrix4x4 madeUp = preview.previousViewProjection();
    bool differs = false;
    // One entry that differs is enough. The threshold keeps plain rounding from passing for a
    // movement.
    for (int i = 0; i < 16; ++i)
        differs = differs || std::fabs(madeUp[i] - remembered[i]) > 1e-4f;
    EXPECT_TRUE(differs) << "the preview's previous frame is moved by its scale";
    preview.OnDisable();
    EXPECT_EQ(Count("Missing shader") + Count("has been disabled"), 0);
}
} // namespace EffectsTestsFile

namespace EffectsTestsFile
{
// The blur sends its spread scaled by the downsample and grown by each
// iteration, and works at the shifted size.
TEST_F(EffectsTest, TheBlurGrowsItsSpreadByIterationAtTheShiftedSize)
{
    // The first spread belongs to the reduction, the other two to the iterations, which add 0 and
    // 1. The start is 3 over two to the power of the shift: 3, 1.5 or 0.75. A shift of 32 is held
    // at 6, so the start is 3 / 64 = 0.046875 and the picture is 128 >> 6 = 2 by 96 >> 6 = 1.
    const struct
    {
        int32_t downsample;
        Blur::BlurType type;
        std::vector<float> spreads;
        std::set<std::pair<int, int>> sizes;
    } cases[] = {
        {1, Blur::BlurType::StandardGauss, {1.5f, 1.5f, 2.5f}, {{64, 48}}},
        {0, Blur::BlurType::SgxGauss, {3.0f, 3.0f, 4.0f}, {{128, 96}}},
        {2, Blur::BlurType::StandardGauss, {0.75f, 0.75f, 1.75f}, {{32, 24}}},
        // Stored shifts out of range: none below 0, and at most down to a
        // 2 x 1 picture of the 128 x 96 source.
        {-1, Blur::BlurType::StandardGauss, {3.0f, 3.0f, 4.0f}, {{128, 96}}},
        {32, Blur::BlurType::StandardGauss, {0.046875f, 0.046875f, 1.046875f}, {{2, 1}}},
    };
    for (const auto& c : cases)
    {
        Blur& blur = AddEffect<Blur>("Blur");
        blur.blurShader = ContentShader("Effects-BlurOptimized");
        blur.downsample = c.downsample;
        blur.blurType = c.type;
        DestroyAllTemporaries(GetRenderBufferManager());
        m_Harness.device->BeginFrame();
        const std::vector<int> pixel = PixelOf(Frame(blur, Source(kWidth, kHeight, 80, 120, 160)), 40, 40);
        m_Harness.device->EndFrame();
        std::vector<float> spreads;
        // The parameters in the order they were sent. The second component is the first with its
        // sign turned, so the taps lie on both sides of the pixel.
        for (const VelkoEngine::Vector4& p : blur.sentParameters())
        {
            spreads.push_back(p.x);
            EXPECT_FLOAT_EQ(p.y, -p.x);
        }
        // Compared without a tolerance: the values are sums and quotients by powers of two, which
        // single precision holds exactly.
        EXPECT_EQ(spreads, c.spreads) << c.downsample;
        EXPECT_EQ(ReleasedSizes(), c.sizes) << c.downsample;
        EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
        // A flat picture stays itself under the blur.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pixel[size_t(k)], (std::vector<int>{80, 120, 160})[size_t(k)], 2);
        blur.OnDisable();
    }
}

// The fisheye's strength is scaled by 80 / 512 and, across, by the aspect.
TEST_F(EffectsTest, TheFisheyeScalesItsStrengthByTheAspect)
{
    Fisheye& fisheye = AddEffect<Fisheye>("Fisheye");
    fisheye.fishEyeShader = ContentShader("Effects-Fisheye");
    fisheye.strengthX = 0.4f;
    fisheye.strengthY = 0.2f;
    m_Harness.device->BeginFrame();
    const std::vector<int> centre = PixelOf(Frame(fisheye, Source(kWidth, kHeight, 80, 120, 160)), kWidth / 2, kHeight / 2);
    m_Harness.device->EndFrame();
    // For an aspect of 4 / 3: x is 0.4 * 4/3 * 0.15625 = 0.0833 and y is 0.2 * 0.15625 = 0.03125.
    // The second pair repeats the first.
    const VelkoEngine::Vector4 sent = fisheye.sentIntensity();
    const float aspect = float(kWidth) / float(kHeight);
    EXPECT_FLOAT_EQ(sent.x, 0.4f * aspect * 0.15625f);
    EXPECT_FLOAT_EQ(sent.y, 0.2f * 0.15625f);
    EXPECT_FLOAT_EQ(sent.z, sent.x);
    EXPECT_FLOAT_EQ(sent.w, sent.y);
    // The distortion is zero in the middle of the picture, and the source is flat anyway, so the
    // colour is exact.
    EXPECT_EQ(centre, (std::vector<int>{80, 120, 160}));
}
} // namespace EffectsTestsFile

namespace EffectsTestsFile
{
// The tilt shift's pass is twice its quality plus one for the circle; with
// a downsample it blurs a smaller copy and lays it over with pass 6.
TEST_F(EffectsTest, TheTiltShiftPicksItsPassByQualityAndModeAndDownsamplesWhenAsked)
{
    using Mode = TiltShiftHdr::TiltShiftMode;
    using Quality = TiltShiftHdr::TiltShiftQuality;
    // The qualities count 0, 1 and 2, so high with the circle is 2 * 2 + 1 = 5 and normal without
    // it is 2. A shift above zero adds the overlay, pass 6. The shift of -3 counts as none, and 40
    // is held at 6, which leaves 2 x 1 of the source.
    const struct
    {
        Mode mode;
        Quality quality;
        int32_t downsample;
        std::vector<int32_t> passes;
        std::set<std::pair<int, int>> sizes;
    } cases[] = {
        {Mode::IrisMode, Quality::High, 0, {5}, {}},
        {Mode::TiltShiftMode, Quality::Preview, 0, {0}, {}},
        {Mode::TiltShiftMode, Quality::Normal, 1, {2, 6}, {{64, 48}}},
        {Mode::IrisMode, Quality::Normal, 2, {3, 6}, {{32, 24}}},
        {Mode::TiltShiftMode, Quality::Normal, -3, {2}, {}},
        {Mode::IrisMode, Quality::Normal, 40, {3, 6}, {{2, 1}}},
    };
    for (const auto& c : cases)
    {
        TiltShiftHdr& tilt = AddEffect<TiltShiftHdr>("TiltShiftHdr");
        tilt.tiltShiftShader = ContentShader("Effects-TiltShiftHdr");
        tilt.mode = c.mode;
        tilt.quality = c.quality;
        tilt.downsample = c.downsample;
        tilt.maxBlurSize = -1.0f;
        DestroyAllTemporaries(GetRenderBufferManager());
        m_Harness.device->BeginFrame();
        const std::vector<int> pixel = PixelOf(Frame(tilt, Source(kWidth, kHeight, 80, 120, 160)), 40, 40);
        m_Harness.device->EndFrame();
        // The passes in the order they were drawn: the blur comes first, since the overlay needs
        // its result.
        EXPECT_EQ(tilt.drawnPasses(), c.passes) << c.downsample;
        EXPECT_EQ(ReleasedSizes(), c.sizes) << c.downsample;
        EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pixel[size_t(k)], (std::vector<int>{80, 120, 160})[size_t(k)], 2);
        EXPECT_EQ(static_cast<int>(tilt.OwnCamera()->depthTextureMode()) & 1, 1);
    }
    EXPECT_EQ(Count("has been disabled"), 0);
}
} // namespace EffectsTestsFile

namespace EffectsTestsFile
{
// The vignette's prepass runs when it darkens or blurs; without either the
// source goes straight to the aberration. No luminance dependency sends one
// over the epsilon.
TEST_F(EffectsTest, TheVignetteSkipsItsPrepassWhenItNeitherDarkensNorBlurs)
{
    // Darkening alone takes one full-size texture, and blurring adds the half-size ones. In the
    // first row both are off, and the aberration reads the source itself. Its pass is 1 for the
    // simple mode and 2 for the advanced one.
    const struct
    {
        float intensity, blur, luminanceDependency;
        Vignetting::AberrationMode mode;
        std::set<std::pair<int, int>> sizes;
        int pass;
    } cases[] = {
        {0.0f, 0.0f, 0.25f, Vignetting::AberrationMode::Simple, {}, 1},
        {0.375f, 0.0f, 0.25f, Vignetting::AberrationMode::Simple, {{kWidth, kHeight}}, 1},
        {0.375f, 0.5f, 0.0f, Vignetting::AberrationMode::Advanced, {{kWidth, kHeight}, {kWidth / 2, kHeight / 2}}, 2},
    };
    for (const auto& c : cases)
    {
        Vignetting& vignette = AddEffect<Vignetting>("Vignetting");
        vignette.vignetteShader = ContentShader("Effects-VignetteBlur");
        vignette.separableBlurShader = ContentShader("Effects-SeparableBlurPlus");
        vignette.chromAberrationShader = ContentShader("Effects-ChromaticAberration");
        vignette.intensity = c.intensity;
        vignette.blur = c.blur;
        vignette.luminanceDependency = c.luminanceDependency;
        vignette.mode = c.mode;
        DestroyAllTemporaries(GetRenderBufferManager());
        m_Harness.device->BeginFrame();
        const std::vector<int> centre = PixelOf(Frame(vignette, Source(kWidth, kHeight, 80, 120, 160)), kWidth / 2, kHeight / 2);
        m_Harness.device->EndFrame();
        EXPECT_EQ(ReleasedSizes(), c.sizes) << c.intensity << " " << c.blur;
        EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
        EXPECT_EQ(vignette.aberrationPass(), c.pass);
        // A dependency of 0.25 sends 4. For 0 the divisor is the smallest positive epsilon, so a
        // very large number is sent and not an infinity from dividing by zero.
        EXPECT_FLOAT_EQ(vignette.sentLuminance(), 1.0f / std::max(VelkoEngine::Mathf::Epsilon, c.luminanceDependency));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(centre[size_t(k)], (std::vector<int>{80, 120, 160})[size_t(k)], 3) << "the centre keeps its colour";
    }
}
} // namespace EffectsTestsFile

namespace EffectsTestsFile
{
// The fog takes its camera's settings every frame and draws its one quad
// straight into the destination, taking nothing of the pool.
TEST_F(EffectsTest, TheFogTakesItsCamerasSettingsEveryFrameAndUsesNoTemporaries)
{
    GlobalFog& fog = AddEffect<GlobalFog>("GlobalFog");
    fog.fogShader = ContentShader("Effects-GlobalFog");
    // Set on the camera and not on the effect, so finding it in the fog after the frame shows that
    // the fog read it from there.
    fog.OwnCamera()->set_farClipPlane(321.0f);
    for (GlobalFog::FogMode mode : {GlobalFog::FogMode::Distance, GlobalFog::FogMode::RelativeYAndDistance})
    {
        fog.fogMode = mode;
        DestroyAllTemporaries(GetRenderBufferManager());
        m_Harness.device->BeginFrame();
        Frame(fog, Source(kWidth, kHeight, 80, 120, 160));
        m_Harness.device->EndFrame();
        EXPECT_FLOAT_EQ(fog.cameraFar(), 321.0f);
        EXPECT_TRUE(ReleasedSizes().empty());
        EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
    }
    EXPECT_EQ(static_cast<int>(fog.OwnCamera()->depthTextureMode()) & 1, 1);
    EXPECT_EQ(Count("has been disabled") + Count("Missing shader"), 0);
}

// The obscurance's passes and their sizes: a downsampled first buffer is
// brought up with pass 4 before the full-size blurs; every temporary goes
// back to the pool.
TEST_F(EffectsTest, TheObscuranceUpsamplesASmallerFirstBufferBeforeItsBlurs)
{
    using Passes = std::vector<std::pair<int32_t, int32_t>>;
    // Each pair is a pass and the width of what it draws into. A plain run is the obscurance 0,
    // two blurs with 1 and the composition with 2. Pass 4 appears when the first buffer is smaller
    // than the source, and an iteration count of 0 drops both blurs. The shift of 32 is held at 6:
    // 128 >> 6 = 2.
    const struct
    {
        int32_t downsample;
        int32_t blurIterations;
        Passes passes;
    } cases[] = {
        {0, 1, {{0, kWidth}, {1, kWidth}, {1, kWidth}, {2, kWidth}}},
        {1, 1, {{0, kWidth / 2}, {4, kWidth}, {1, kWidth}, {1, kWidth}, {2, kWidth}}},
        {2, 0, {{0, kWidth / 4}, {4, kWidth}, {2, kWidth}}},
        // Stored shifts out of range: none below 0, at most down to 2 x 1.
        {-1, 1, {{0, kWidth}, {1, kWidth}, {1, kWidth}, {2, kWidth}}},
        {32, 0, {{0, 2}, {4, kWidth}, {2, kWidth}}},
    };
    for (const auto& c : cases)
    {
        AmbientObscurance& ao = AddEffect<AmbientObscurance>("AmbientObscurance");
        ao.aoShader = ContentShader("Effects-AmbientObscurance");
        ao.downsample = c.downsample;
        ao.blurIterations = c.blurIterations;
        m_Harness.device->BeginFrame();
        Frame(ao, Source(kWidth, kHeight, 80, 120, 160));
        m_Harness.device->EndFrame();
        EXPECT_EQ(ao.drawnPasses(), c.passes) << c.downsample;
        EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
        // For a symmetric perspective the entries 2 and 6 are zero, so the two numbers come down
        // to 1 / p[0] and 1 / p[5], the half extents of the view at distance 1.
        const VelkoEngine::Matrix4x4 p = ao.OwnCamera()->projectionMatrix();
        EXPECT_FLOAT_EQ(ao.sentProjInfo().z, (1.0f - p[2]) / p[0]);
        EXPECT_FLOAT_EQ(ao.sentProjInfo().w, (1.0f + p[6]) / p[5]);
        EXPECT_EQ(static_cast<int>(ao.OwnCamera()->depthTextureMode()) & 1, 1);
        // Called at the end of each row, so an effect lets go of what it made before the next one
        // is added.
        ao.OnDisable();
    }
    EXPECT_EQ(Count("has been disabled") + Count("Missing shader"), 0);
}

// The crease blurs its half-size depth along y then x, "softness" times,
// by "spread" texels of 512 (x over the aspect).
TEST_F(EffectsTest, TheCreaseBlursItsHalfSizeDepthBySpreadAndSoftness)
{
    Crease& crease = AddEffect<Crease>("Crease");
    crease.blurShader = ContentShader("Effects-SeparableBlurPlus");
    crease.depthFetchShader = ContentShader("Effects-CreaseDepthFetch");
    crease.creaseApplyShader = ContentShader("Effects-CreaseApply");
    // Two rounds of two blurs, which makes the four offsets expected below.
    crease.softness = 2;
    crease.spread = 2.0f;
    DestroyAllTemporaries(GetRenderBufferManager());
    m_Harness.device->BeginFrame();
    const std::vector<int> pixel = PixelOf(Frame(crease, Source(kWidth, kHeight, 80, 120, 160)), 40, 40);
    m_Harness.device->EndFrame();
    // The step is 2 / 512 = 0.0039 downwards. Across it is divided by 4 / 3, which gives 0.0029,
    // so the blur covers the same distance on the screen in both directions.
    const float unit = 2.0f / 512.0f, aspect = float(kWidth) / float(kHeight);
    const std::vector<VelkoEngine::Vector4> expected = {{0, unit, 0, 0}, {unit / aspect, 0, 0, 0}, {0, unit, 0, 0}, {unit / aspect, 0, 0, 0}};
    // An assertion and not an expectation, because the loop indexes the sent offsets by the length
    // of the expected ones.
    ASSERT_EQ(crease.sentOffsets().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_FLOAT_EQ(crease.sentOffsets()[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(crease.sentOffsets()[i].y, expected[i].y);
    }
    EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{kWidth, kHeight}, {kWidth / 2, kHeight / 2}}));
    EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
    EXPECT_NEAR(pixel[0], 80, 3) << "a flat depth has no crease";
}

// The edge detection asks its camera for depth (the Sobel and luminance
// modes) or depth and normals, when enabled and whenever its mode changes,
// keeping the flags set before.
TEST_F(EffectsTest, TheEdgeDetectionAsksForTheTexturesItsModeReads)
{
    EdgeDetectEffectNormals& edges = AddEffect<EdgeDetectEffectNormals>("EdgeDetectEffectNormals");
    edges.edgeDetectShader = ContentShader("Effects-EdgeDetectNormals");
    // Cleared first, so the flags read below were set by the effect.
    edges.OwnCamera()->set_depthTextureMode(VelkoEngine::DepthTextureMode::None);
    edges.mode = EdgeDetectMode::SobelDepth;
    // Start and OnEnable are called by hand, now that shader and mode are set. The Sobel mode asks
    // for depth alone, which is the 1 expected next.
    edges.Start();
    edges.OnEnable();
    EXPECT_EQ(static_cast<int>(edges.OwnCamera()->depthTextureMode()), 1);
    edges.mode = EdgeDetectMode::RobertsCrossDepthNormals;
    // The first mode adds the flag 2 to the 1 from before and gives 3. The later modes need less
    // or the same, and the value stays 3 because flags are added and not taken away. The effect
    // notices a changed mode in its frame, so OnEnable is not called again.
    for (EdgeDetectMode mode : {EdgeDetectMode::RobertsCrossDepthNormals, EdgeDetectMode::TriangleLuminance, EdgeDetectMode::SobelDepthThin,
                                EdgeDetectMode::TriangleDepthNormals})
    {
        edges.mode = mode;
        m_Harness.device->BeginFrame();
        const std::vector<int> pixel = PixelOf(Frame(edges, Source(kWidth, kHeight, 80, 120, 160)), 40, 40);
        m_Harness.device->EndFrame();
        EXPECT_EQ(static_cast<int>(edges.OwnCamera()->depthTextureMode()), 3) << int(mode);
        EXPECT_NEAR(pixel[2], 160, 3) << "a plain picture has no edges: " << int(mode);
    }
    EXPECT_EQ(Count("has been disabled"), 0);
}

// Each antialiasing mode runs its material; a mode without one copies; no
// supersampling shader disables the whole effect.
TEST_F(EffectsTest, EachAntialiasingModeRunsItsFilterAndNoSupersamplingDisablesIt)
{
    // The console shader is left out, so that mode has no material and has to copy. The two
    // presets and the second version share one shader object, because the test looks at which
    // field a mode reads and not at how the filters differ.
    AntialiasingAsPostEffect& aa = AddEffect<AntialiasingAsPostEffect>("AntialiasingAsPostEffect");
    aa.ssaaShader = ContentShader("Effects-SSAA");
    aa.dlaaShader = ContentShader("Effects-DLAA");
    aa.nfaaShader = ContentShader("Effects-NFAA");
    VelkoEngine::Shader* fxaa = ContentShader("Effects-FXAA");
    aa.shaderFXAAPreset2 = fxaa;
    aa.shaderFXAAPreset3 = fxaa;
    aa.shaderFXAAII = fxaa;
    for (AAMode mode : {AAMode::FXAA2, AAMode::FXAA3Console, AAMode::FXAA1PresetA, AAMode::FXAA1PresetB, AAMode::NFAA, AAMode::SSAA, AAMode::DLAA})
    {
        aa.mode = mode;
        m_Harness.device->BeginFrame();
        const std::vector<int> pixel = PixelOf(Frame(aa, Source(kWidth, kHeight, 80, 120, 160)), 40, 40);
        m_Harness.device->EndFrame();
        EXPECT_EQ(Effects::Exists(aa.CurrentAAMaterial()), mode != AAMode::FXAA3Console) << int(mode) << ": its shader was given";
        EXPECT_NEAR(pixel[0], 80, 3) << int(mode);
        EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
    }
    EXPECT_TRUE(aa.enabled());
    // The mode is still the last one of the loop, whose own shader is present. The effect is
    // disabled all the same, since the supersampling shader is required whatever the mode.
    aa.ssaaShader = nullptr;
    m_Harness.device->BeginFrame();
    const std::vector<int> pixel = PixelOf(Frame(aa, Source(kWidth, kHeight, 80, 120, 160)), 40, 40);
    m_Harness.device->EndFrame();
    EXPECT_FALSE(aa.enabled());
    EXPECT_EQ(Count("has been disabled"), 1);
    EXPECT_NEAR(pixel[1], 120, 2) << "copied";
}

// The procedural grain, where the device has compute shaders: the noise
// differs from pixel to pixel of a flat grey picture, with no noise texture
// tiled; softness draws it into a smaller picture first.
TEST_F(EffectsTest, TheProceduralGrainHashesItsNoisePerPixel)
{
    NoiseAndGrain& grain = AddEffect<NoiseAndGrain>("NoiseAndGrain");
    grain.noiseShader = ContentShader("Effects-NoiseAndGrain");
    grain.dx11NoiseShader = ContentShader("Effects-NoiseAndGrainProcedural");
    grain.dx11Grain = true;
    // A flat texture, so differences between pixels cannot come from it and must come from the
    // procedural noise.
    grain.noiseTexture = Solid(128, 128, 128);
    grain.softness = 0.0f;
    grain.intensityMultiplier = 4.0f;
    m_Harness.device->BeginFrame();
    VelkoEngine::RenderTexture* destination = Frame(grain, Source(kWidth, kHeight, 120, 120, 120));
    // Checked inside the open frame, so the frame is closed before the test is skipped.
    if (!grain.Dx11Support())
    {
        m_Harness.device->EndFrame();
        GTEST_SKIP() << "the device has no compute shaders";
    }
    std::set<int> values;
    // Sixteen neighbours in one row; more than 4 different values among them are asked for. Each
    // PixelOf copies and captures the whole window again, so the row is kept short.
    for (int x = 0; x < 16; ++x)
        values.insert(PixelOf(destination, x, 10)[0]);
    EXPECT_GT(values.size(), 4u) << "a flat texture gives a flat picture; the hash does not";
    // Half softness means half the size: the noise is drawn at 64 x 48 before it is laid over the
    // picture.
    grain.softness = 0.5f;
    DestroyAllTemporaries(GetRenderBufferManager());
    Frame(grain, Source(kWidth, kHeight, 120, 120, 120));
    m_Harness.device->EndFrame();
    EXPECT_EQ(ReleasedSizes(), (std::set<std::pair<int, int>>{{kWidth / 2, kHeight / 2}}));
    EXPECT_TRUE(GetRenderBufferManager()->m_InUse.empty());
    EXPECT_EQ(Count("has been disabled") + Count("Missing shader"), 0);
}

// --- Water ---

using Effects::Exists;
using Effects::Text;

// Counts the renders of the camera it sits beside.
struct waterTestRenderCounter : VelkoEngine::TrellisBehaviour
{
    // Static, because the tests count the renders without keeping a reference to the script. It is
    // not reset between tests, so a test sets it to 0 before it counts.
    static int s_Renders;
    void OnPostRender() { ++s_Renders; }
};
int waterTestRenderCounter::s_Renders = 0;
// A static object that registers the counter under its name before the tests run; Script then
// finds it in the effects assembly like the real scripts.
const EffectScript<waterTestRenderCounter, VelkoEngine::TrellisBehaviour> s_WaterTestRenderCounter("waterTestRenderCounter");

// Adds what water needs: a surface with a renderer, cameras that look at it, and a stand-alone way
// to raise the callback that normally comes from drawing. The objects and assets go into the lists
// of the base fixture, which destroys them.
class WaterTest : public EffectsTest
{
protected:
    void TearDown() override
    {
        // The guard is static. A test that stops halfway with it set would keep the waters of
        // later tests from rendering, so it is cleared here whatever happened.
        Water::s_InsideWater = false;
        // Cleared before the base destroys the cameras, so the manager does not keep a pointer to
        // one that is gone.
        GetRenderManager().SetCurrentCamera(nullptr);
        EffectsTest::TearDown();
    }

    // A 10 x 10 plane facing up at the origin, drawn with the shader.
    GameObject* Surface(const char* name, VelkoEngine::Shader* shader)
    {
        GameObject* object = CreateGameObjectWithComponents(name, "Transform", "MeshFilter", "MeshRenderer", nullptr);
        m_Objects.push_back(object);
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        m_Assets.push_back(mesh);
        const Vector3f positions[4] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        const Vector3f normals[4] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
        // Two triangles over the four corners. Their winding agrees with the normals: for 0, 2, 1
        // the edges (10, 0, 10) and (10, 0, 0) have the cross product (0, 100, 0), which points
        // up.
        const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
        mesh->SetVertices(positions, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetTriangles(triangles, 6, 0);
        object->QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        // With a null shader the renderer gets no material. The roots of the tiled water use this,
        // as their material hangs on the water base and not on the renderer.
        if (shader != nullptr)
        {
            VelkoEngine::Material* material = VelkoEngine::Material::New(shader);
            // Pushed after the shader it was made from, so TearDown destroys the material first.
            m_Assets.push_back(static_cast<Object*>(material->GetCachedPtr()));
            MeshRenderer& renderer = *object->QueryComponent<MeshRenderer>();
            // The slot has to exist before its material can be set by index.
            renderer.SetMaterialCount(1);
            renderer.SetMaterialInstanceID(material->GetInstanceID(), 0);
        }
        return object;
    }

    // Like AddEffect, but on an object that already exists, so several scripts can share one. The
    // caller has registered the object for destruction. T may be the plain ScriptObject when just
    // the effect of adding the component matters.
    template <class T> T& Script(GameObject& object, const char* className)
    {
        std::string error;
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(Effects::kEffectsAssemblyName), "", className);
        auto* behaviour = static_cast<TrellisBehaviour*>(AddComponent(object, ClassID::TrellisBehaviour, klass, &error));
        EXPECT_NE(behaviour, nullptr) << error;
        return *static_cast<T*>(static_cast<Trellis::ScriptObject*>(behaviour->GetInstance()));
    }

    // A camera looking down at the water from above and behind.
    VelkoEngine::Camera* Viewer(const char* name)
    {
        GameObject* object = CreateGameObjectWithComponents(name, "Transform", "Camera", nullptr);
        m_Objects.push_back(object);
        Transform* transform = object->QueryComponent<Transform>();
        // Above the plane, so the mirrored view lies below it. The tests compare against this
        // height of 4 after a render.
        transform->SetPosition(Vector3f(0, 4, -10));
        transform->SetRotation(EulerToQuaternion(Vector3f(0.35f, 0, 0)));
        return static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(object->QueryComponent<Camera>()));
    }

    // The callback of a camera that is about to draw the surface.
    template <class T> void WillRender(T& script, VelkoEngine::Camera* camera)
    {
        // The script asks the manager which camera is drawing, so the camera is set for the
        // callback and cleared after it. Setting it is what tells one viewer from another. The
        // device frame is opened here, so this must not be called inside another one.
        GetRenderManager().SetCurrentCamera(static_cast<Camera*>(static_cast<Object*>(camera->GetCachedPtr())));
        m_Harness.device->BeginFrame();
        script.OnWillRenderObject();
        m_Harness.device->EndFrame();
        GetRenderManager().SetCurrentCamera(nullptr);
    }

    // The content's water shader with other tags in place of its own.
    VelkoEngine::Shader* TaggedShader(const char* tags)
    {
        std::ifstream file(std::filesystem::path(VELKO_CONTENT_FOLDER) / "shaders" / "Effects-Water.shader");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The text has to match the content file to the letter. If the tags in the file change,
        // the expectation below fails, where a silent miss would leave each case testing the same
        // shader.
        const std::string own = "\"WATERMODE\" = \"Refractive\" \"RenderType\" = \"Opaque\"";
        const size_t at = text.find(own);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            text.replace(at, own.size(), tags);
        // Parsed from the changed text, so each call gives a shader of its own and the file's
        // shader is not touched.
        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        m_Assets.push_back(shader);
        EXPECT_TRUE(shader->SetScriptAndParse(text));
        return static_cast<VelkoEngine::Shader*>(ScriptingWrapperFor(shader));
    }

    // Keywords are global: the answer reflects the script that set them last and not one
    // particular water.
    static bool KeywordOn(const char* keyword) { return GetGlobalShaderState().IsKeywordEnabled(keyword); }

    // The child goes with its parent's hierarchy when the test ends.
    void Parent(GameObject* child, GameObject* parent)
    {
        // The child has to be in the object list, as those made by Surface are. It is taken out
        // because destroying the parent's hierarchy destroys it as well.
        child->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
        m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), child));
    }
};

// The mirror of a plane (a, b, c, d), element by element, and the sign
// function the oblique projection uses.
TEST_F(WaterTest, TheMirrorIsTheReflectionAboutThePlane)
{
    // A point p goes to p - 2 * (n * p + d) * n. For y = 2 the height 5 is 3 above the plane and
    // lands at 5 - 6 = -1. For the slanted plane the product with (3, 4, 0) is 5, and taking away
    // 10 * (0.6, 0.8) leaves (-3, -4). The normals have length 1, which the formula needs.
    const struct
    {
        VelkoEngine::Vector4 plane;
        VelkoEngine::Vector3 point;
        VelkoEngine::Vector3 mirrored;
    } cases[] = {
        {{0, 1, 0, -2}, {1, 5, 3}, {1, -1, 3}},   // the plane y = 2
        {{0, 1, 0, 0}, {0, 3, -10}, {0, -3, -10}}, // y = 0: the pitch flips
        {{1, 0, 0, 1}, {2, 7, 1}, {-4, 7, 1}},     // x = -1
        {{0.6f, 0.8f, 0, 0}, {3, 4, 0}, {-3, -4, 0}},
    };
    for (const auto& c : cases)
    {
        // Starts from zeros, so the 1 expected in the last corner has to be written by the
        // function and cannot be left over from an identity.
        VelkoEngine::Matrix4x4 m = VelkoEngine::Matrix4x4::zero();
        Water::CalculateReflectionMatrix(m, c.plane);
        const VelkoEngine::Vector3 got = m.MultiplyPoint(c.point);
        EXPECT_NEAR(got.x, c.mirrored.x, 1e-5f);
        EXPECT_NEAR(got.y, c.mirrored.y, 1e-5f);
        EXPECT_NEAR(got.z, c.mirrored.z, 1e-5f);
        EXPECT_FLOAT_EQ(m.m00, 1.0f - 2.0f * c.plane.x * c.plane.x);
        EXPECT_FLOAT_EQ(m.m01, -2.0f * c.plane.x * c.plane.y);
        EXPECT_FLOAT_EQ(m.m10, m.m01);
        EXPECT_FLOAT_EQ(m.m13, -2.0f * c.plane.w * c.plane.y);
        EXPECT_FLOAT_EQ(m.m33, 1.0f);
        EXPECT_FLOAT_EQ(m.m30, 0.0f);
    }
    EXPECT_EQ(Water::sgn(2.5f), 1.0f);
    EXPECT_EQ(Water::sgn(-0.1f), -1.0f);
    EXPECT_EQ(Water::sgn(0.0f), 0.0f);
}

// Made oblique, the projection puts points of the clip plane on its near
// plane (depth -1) and keeps x, y and w as they were.
TEST_F(WaterTest, TheObliqueProjectionClipsAtThePlane)
{
    const VelkoEngine::Matrix4x4 projection = VelkoEngine::Matrix4x4::Perspective(60.0f, 1.5f, 0.3f, 1000.0f);
    // The normals have length 1 and point in different directions, so one plane alone cannot hide
    // a wrong sign in the formula.
    const VelkoEngine::Vector4 planes[] = {{0, 1, 0, 2}, {0, 0.6f, -0.8f, 3}, {0.3f, -0.9539392f, 0, 1.5f}};
    for (const VelkoEngine::Vector4& clip : planes)
    {
        // Each plane starts from the plain projection again, because the call changes the matrix
        // in place.
        VelkoEngine::Matrix4x4 oblique = projection;
        Water::CalculateObliqueMatrix(oblique, clip);
        // Points of the plane in front of the camera (z < 0).
        const VelkoEngine::Vector3 n(clip.x, clip.y, clip.z);
        for (float depth : {-4.0f, -15.0f})
        {
            // For the first plane, (0, 1, 0, 2), the starting point (0.5, 0, -4) is 2 away and
            // moves to (0.5, -2, -4), where y + 2 = 0.
            VelkoEngine::Vector3 p(0.5f, 0.0f, depth);
            // Move along the normal onto the plane.
            p = p - n * ((VelkoEngine::Vector3::Dot(n, p) + clip.w) / VelkoEngine::Vector3::Dot(n, n));
            const VelkoEngine::Vector4 h = oblique * VelkoEngine::Vector4(p.x, p.y, p.z, 1.0f);
            const VelkoEngine::Vector4 plain = projection * VelkoEngine::Vector4(p.x, p.y, p.z, 1.0f);
            EXPECT_NEAR(h.z / h.w, -1.0f, 1e-3f) << depth;
            // The oblique form replaces the row for depth. x and w come from rows that must not
            // change, or the mirrored picture would no longer fit the viewer's.
            EXPECT_FLOAT_EQ(h.x, plain.x);
            EXPECT_FLOAT_EQ(h.w, plain.w);
        }
    }
}

// The mode is the lesser of the material's tag and the one asked for; it
// decides the auxiliary cameras, the textures and the keyword.
TEST_F(WaterTest, TheModeIsTheLesserOfTheTagAndTheRequestAndPicksTheKeyword)
{
    // The tag says what the material can do and the request what is wanted. An unknown word such
    // as "Murky" and a missing tag both count as simple. The lesser of the two then decides:
    // reflective needs one extra camera, refractive needs a reflection and a refraction camera,
    // simple needs none.
    const struct
    {
        const char* tag;
        Water::WaterMode requested;
        Water::WaterMode support;
        Water::WaterMode mode;
        size_t reflections;
        size_t refractions;
        const char* keyword;
    } cases[] = {
        {"\"WATERMODE\" = \"Refractive\"", Water::WaterMode::Refractive, Water::WaterMode::Refractive, Water::WaterMode::Refractive, 1, 1,
         "WATER_REFRACTIVE"},
        {"\"WATERMODE\" = \"Reflective\"", Water::WaterMode::Refractive, Water::WaterMode::Reflective, Water::WaterMode::Reflective, 1, 0,
         "WATER_REFLECTIVE"},
        {"\"WATERMODE\" = \"Refractive\"", Water::WaterMode::Simple, Water::WaterMode::Refractive, Water::WaterMode::Simple, 0, 0,
         "WATER_SIMPLE"},
        {"\"WATERMODE\" = \"Murky\"", Water::WaterMode::Refractive, Water::WaterMode::Simple, Water::WaterMode::Simple, 0, 0, "WATER_SIMPLE"},
        {"\"RenderType\" = \"Opaque\"", Water::WaterMode::Reflective, Water::WaterMode::Simple, Water::WaterMode::Simple, 0, 0,
         "WATER_SIMPLE"},
    };
    VelkoEngine::Camera* viewer = Viewer("viewer");
    for (const auto& c : cases)
    {
        // Each row has its own surface and water, because the tag belongs to the shader and the
        // cameras are kept per script.
        GameObject* object = Surface("water", TaggedShader(c.tag));
        Water& water = Script<Water>(*object, "Water");
        water.m_WaterMode = c.requested;
        WillRender(water, viewer);
        EXPECT_EQ(water.m_HardwareWaterSupport, c.support) << c.tag;
        EXPECT_EQ(water.GetWaterMode(), c.mode) << c.tag;
        EXPECT_EQ(water.m_ReflectionCameras.size(), c.reflections) << c.tag;
        EXPECT_EQ(water.m_RefractionCameras.size(), c.refractions) << c.tag;
        EXPECT_EQ(Exists(water.m_ReflectionTexture), c.reflections != 0) << c.tag;
        EXPECT_EQ(Exists(water.m_RefractionTexture), c.refractions != 0) << c.tag;
        // The three keywords exclude one another. They are global and the rows change the mode, so
        // the loop also checks that the keyword of the row before was switched off.
        for (const char* keyword : {"WATER_SIMPLE", "WATER_REFLECTIVE", "WATER_REFRACTIVE"})
            EXPECT_EQ(KeywordOn(keyword), std::string(keyword) == c.keyword) << c.tag << " " << keyword;
        if (c.reflections != 0)
        {
            // The map goes from the viewing camera to its mirror camera; with one viewer the first
            // entry is the right one.
            VelkoEngine::Camera* mirror = water.m_ReflectionCameras.begin()->second;
            EXPECT_EQ(Trellis::StringToUTF8(mirror->gameObject()->name()),
                      "Water Refl Camera id" + std::to_string(water.GetInstanceID()) + " for " + std::to_string(viewer->GetInstanceID()));
            EXPECT_EQ(Trellis::StringToUTF8(water.m_ReflectionTexture->name()), "__WaterReflection" + std::to_string(water.GetInstanceID()));
            EXPECT_EQ(water.m_ReflectionTexture->width(), 256);
            EXPECT_FALSE(mirror->enabled()) << "it renders when asked to";
            // 16 is the bit of layer 4. If the mirror camera drew the water, it would draw the
            // surface whose reflection it is making.
            EXPECT_EQ(mirror->cullingMask() & 16, 0) << "never the water's own layer";
            EXPECT_EQ(mirror->targetTexture(), water.m_ReflectionTexture);
            // Below the water, the viewer's position mirrored (less the clip offset).
            const VelkoEngine::Vector3 at = mirror->transform()->position();
            EXPECT_NEAR(at.y, 4.0f, 1e-4f) << "put back where it was";
            VelkoEngine::Renderer* renderer = VelkoEngine::GetComponent<VelkoEngine::Renderer>(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(object)));
            EXPECT_EQ(renderer->sharedMaterial()->GetTexture(Text("_ReflectionTex")), water.m_ReflectionTexture);
        }
        // Ends the water of this row before the next; cameras and textures have to be gone at once
        // and not just at the end of the test.
        water.OnDisable();
        EXPECT_TRUE(water.m_ReflectionCameras.empty());
        EXPECT_FALSE(Exists(water.m_ReflectionTexture));
    }
}

// Each camera gets its own auxiliary cameras; one destroyed from outside is
// made again; while a water renders, no water starts renders of its own;
// disabling destroys cameras and textures.
TEST_F(WaterTest, EachViewerGetsItsCamerasAndTheGuardStopsNestedRenders)
{
    GameObject* object = Surface("water", ContentShader("Effects-Water"));
    Water& water = Script<Water>(*object, "Water");
    VelkoEngine::Camera* first = Viewer("first");
    VelkoEngine::Camera* second = Viewer("second");
    WillRender(water, first);
    // A second render for the same viewer, which has to find the camera in the map and must not
    // add another.
    WillRender(water, first);
    EXPECT_EQ(water.m_ReflectionCameras.size(), 1u);
    WillRender(water, second);
    EXPECT_EQ(water.m_ReflectionCameras.size(), 2u);
    EXPECT_EQ(water.m_RefractionCameras.size(), 2u);
    EXPECT_NE(water.m_ReflectionCameras[first], water.m_ReflectionCameras[second]);

    // Destroyed behind the script's back, so the map keeps a wrapper with nothing behind it. An
    // entry being present is therefore not enough, and the script has to ask whether the camera
    // still exists.
    VelkoEngine::Camera* gone = water.m_ReflectionCameras[first];
    VelkoEngine::Object::DestroyImmediate(gone->gameObject());
    WillRender(water, first);
    EXPECT_TRUE(Exists(water.m_ReflectionCameras[first])) << "made again";

    GameObject* other = Surface("other water", ContentShader("Effects-Water"));
    Water& nested = Script<Water>(*other, "Water");
    // Set by hand to imitate a water that is just rendering. The flag is shared by all instances,
    // so another water has to hold back, which is what stops two surfaces from reflecting each
    // other without end.
    Water::s_InsideWater = true;
    WillRender(nested, first);
    EXPECT_TRUE(nested.m_ReflectionCameras.empty());
    Water::s_InsideWater = false;
    EXPECT_FALSE(Water::s_InsideWater);

    // Collected first, because disabling empties the map and the cameras could not be reached
    // afterwards.
    std::vector<VelkoEngine::Camera*> cameras;
    for (auto& entry : water.m_ReflectionCameras)
        cameras.push_back(entry.second);
    water.OnDisable();
    for (VelkoEngine::Camera* camera : cameras)
        EXPECT_FALSE(Exists(camera));
    EXPECT_TRUE(water.m_RefractionCameras.empty());
    EXPECT_FALSE(Exists(water.m_RefractionTexture));
}

// The waves: no speed, no offset; however long the level runs the offsets
// stay within half a unit; the matrices scale by the surface's size.
TEST_F(WaterTest, TheWaveOffsetsStayWithinHalfAUnit)
{
    EXPECT_EQ(Water::WaveOffset(VelkoEngine::Vector4(0, 0, 0, 0), 0.063f, 1.0e7), VelkoEngine::Vector4(0, 0, 0, 0));
    // From half a second to about a year. The first wave at 0.5 is 19 * 0.063 * 0.5 = 0.5985
    // before it is wrapped, and has to come back within half a unit, for instance as -0.4015. A
    // repeating texture looks the same after a whole unit, and small numbers keep their precision
    // in the shader.
    for (double t : {0.5, 123.25, 86400.0, 3.0e7})
    {
        const VelkoEngine::Vector4 offset = Water::WaveOffset(VelkoEngine::Vector4(19, 9, -16, -7), 0.063f, t);
        for (float v : {offset.x, offset.y, offset.z, offset.w})
            EXPECT_LE(std::fabs(v), 0.5f) << t;
    }
    // Small enough to need no wrapping: 1 * 0.1 * 1 = 0.1 and 2 * 0.1 * 1 = 0.2.
    const VelkoEngine::Vector4 small = Water::WaveOffset(VelkoEngine::Vector4(1, 2, 0, 0), 0.1f, 1.0);
    EXPECT_NEAR(small.x, 0.1f, 1e-6f);
    EXPECT_NEAR(small.y, 0.2f, 1e-6f);

    GameObject* object = Surface("water", ContentShader("Effects-Water"));
    Water& water = Script<Water>(*object, "Water");
    // Called by hand; it writes the wave vectors into the shared material of the renderer, so the
    // surface needs one.
    water.Update();
    VelkoEngine::Renderer* renderer = VelkoEngine::GetComponent<VelkoEngine::Renderer>(static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(object)));
    VelkoEngine::Material* material = renderer->sharedMaterial();
    const VelkoEngine::Vector4 scale4 = material->GetVector(Text("_WaveScale4"));
    // The first two waves use the scale itself and the others 0.4 and 0.45 of it, 0.0252 and
    // 0.02835, so the layers do not repeat in step.
    EXPECT_FLOAT_EQ(scale4.x, 0.063f);
    EXPECT_FLOAT_EQ(scale4.z, 0.063f * 0.4f);
    EXPECT_FLOAT_EQ(scale4.w, 0.063f * 0.45f);
}

// The tiled water's quality picks the shader's level of detail; a tile
// without a parent takes the components of its own object.
// Components that need another on their game object declare it: the older
// effects their camera (which adding them brings along), the water's parts
// their water base (a derived part through its parent's declaration).
TEST_F(WaterTest, TheEffectsAndWaterPartsDeclareTheComponentsTheyRequire)
{
    // A null means that the class declares nothing. The tile is such a case: it looks for its
    // water base in Start and can live on an object without one.
    const struct
    {
        const char* added;
        Trellis::ScriptClass* required;
    } cases[] = {
        {"GrayscaleEffect", Trellis::ClassOf<VelkoEngine::Camera>()},   {"MotionBlur", Trellis::ClassOf<VelkoEngine::Camera>()},
        {"GlowEffect", Trellis::ClassOf<VelkoEngine::Camera>()},        {"NoiseEffect", Trellis::ClassOf<VelkoEngine::Camera>()},
        {"SSAOEffect", Trellis::ClassOf<VelkoEngine::Camera>()},        {"PlanarReflection", Trellis::ClassOf<WaterBase>()},
        {"SpecularLighting", Trellis::ClassOf<WaterBase>()},            {"GerstnerDisplace", Trellis::ClassOf<WaterBase>()},
        {"WaterTile", nullptr},                                         {"FastBloom", nullptr},
    };
    for (const auto& c : cases)
    {
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(Effects::kEffectsAssemblyName), "", c.added);
        ASSERT_NE(klass, nullptr) << c.added;
        std::vector<ScriptingClassPtr> required;
        // The helper may return null for a class without requirements, and the list then stays
        // empty. Null entries within the array are passed over.
        if (auto* types = VelkoEngine::AttributeHelperEngine::GetRequiredComponents(Trellis::GetSystemType(klass)))
            for (size_t i = 0; i < types->Length(); ++i)
                if (types->Data()[i] != nullptr)
                    required.push_back(Trellis::GetClassFromSystemType(types->Data()[i]));
        EXPECT_EQ(required, c.required != nullptr ? std::vector<ScriptingClassPtr>{c.required} : std::vector<ScriptingClassPtr>{}) << c.added;
        // The rows that need a camera go on to the second half; for the others the declaration is
        // all there is to compare.
        if (c.required != Trellis::ClassOf<VelkoEngine::Camera>())
            continue;
        // With a transform and nothing else, so a camera found afterwards was brought along by
        // adding the script.
        GameObject* object = CreateGameObjectWithComponents(c.added, "Transform", nullptr);
        m_Objects.push_back(object);
        Script<Trellis::ScriptObject>(*object, c.added);
        EXPECT_NE(object->QueryComponent<Camera>(), nullptr) << c.added << " brings a camera";
    }
}

TEST_F(WaterTest, TheTiledWatersQualityAndTilesFindTheirRoot)
{
    // No material on the renderer: the water base holds the shared one, which is assigned and
    // registered by hand below.
    GameObject* root = Surface("root", nullptr);
    WaterBase& base = Script<WaterBase>(*root, "WaterBase");
    VelkoEngine::Shader* shader = ContentShader("Effects-WaterTiled");
    base.sharedMaterial = VelkoEngine::Material::New(shader);
    m_Assets.push_back(static_cast<Object*>(base.sharedMaterial->GetCachedPtr()));
    const struct
    {
        WaterBase::WaterQuality quality;
        int lod;
    } qualities[] = {{WaterBase::WaterQuality::High, 501}, {WaterBase::WaterQuality::Medium, 301}, {WaterBase::WaterQuality::Low, 201}};
    for (const auto& q : qualities)
    {
        base.waterQuality = q.quality;
        base.Update();
        // The quality is not kept on the material but as the highest level of detail the shader
        // may use, so it is read from the native shader.
        const Shader* engineShader = static_cast<const Shader*>(static_cast<Object*>(shader->GetCachedPtr()));
        EXPECT_EQ(engineShader->GetRuntimeShader()->m_MaximumLOD, q.lod);
    }
    // On from the start. The two keywords are a pair, and Update has to switch one off as it
    // switches the other on.
    EXPECT_TRUE(base.edgeBlend);
    EXPECT_TRUE(KeywordOn("WATER_EDGEBLEND_ON"));
    EXPECT_FALSE(KeywordOn("WATER_EDGEBLEND_OFF"));
    base.edgeBlend = false;
    base.Update();
    EXPECT_TRUE(KeywordOn("WATER_EDGEBLEND_OFF"));

    // A lone tile: its own components.
    GameObject* lone = Surface("lone tile", nullptr);
    WaterBase& ownBase = Script<WaterBase>(*lone, "WaterBase");
    WaterTile& loneTile = Script<WaterTile>(*lone, "WaterTile");
    // The lone tile has no parent, so the search falls to its own object. There is no reflection
    // script there, and the field stays null.
    loneTile.Start();
    EXPECT_EQ(loneTile.waterBase, &ownBase);
    EXPECT_EQ(loneTile.reflection, nullptr);
    // A child tile: its parent's.
    GameObject* child = Surface("tile", nullptr);
    // Before Start, because that is where the tile looks for its parent.
    Parent(child, root);
    WaterTile& tile = Script<WaterTile>(*child, "WaterTile");
    tile.Start();
    EXPECT_EQ(tile.waterBase, &base);
}

// However many tiles a camera draws, the reflection renders once for it per
// frame; a second camera shares the reflection camera and renders it again.
TEST_F(WaterTest, ThePlanarReflectionRendersOncePerCameraAndFrame)
{
    // The name matters: the reflection camera is looked up under the surface's name, the word
    // "Reflection" and the name of the viewer, here "SeaReflectionfirst".
    GameObject* root = Surface("Sea", nullptr);
    WaterBase& base = Script<WaterBase>(*root, "WaterBase");
    base.sharedMaterial = VelkoEngine::Material::New(ContentShader("Effects-WaterTiled"));
    m_Assets.push_back(static_cast<Object*>(base.sharedMaterial->GetCachedPtr()));
    PlanarReflection& reflection = Script<PlanarReflection>(*root, "PlanarReflection");
    // Enabling switches the keywords to the reflective water; Start then takes the material from
    // the water base on the same object. Both are called by hand.
    reflection.OnEnable();
    EXPECT_TRUE(KeywordOn("WATER_REFLECTIVE"));
    EXPECT_FALSE(KeywordOn("WATER_SIMPLE"));
    reflection.Start();
    EXPECT_EQ(reflection.sharedMaterial, base.sharedMaterial);
    VelkoEngine::Camera* first = Viewer("first");
    VelkoEngine::Camera* second = Viewer("second");
    // The reflection camera it will look up by name, with a counter beside it.
    GameObject* mirror = CreateGameObjectWithComponents("SeaReflectionfirst", "Transform", "Camera", nullptr);
    m_Objects.push_back(mirror);
    Script<waterTestRenderCounter>(*mirror, "waterTestRenderCounter");
    // The counter is static, so it starts from a known value here.
    waterTestRenderCounter::s_Renders = 0;

    std::vector<WaterTile*> tiles;
    // Each tile is placed under the root and therefore finds the same reflection script. That is
    // what lets them share one render.
    for (int i = 0; i < 10; ++i)
    {
        GameObject* tileObject = Surface("tile", ContentShader("Effects-WaterTiled"));
        Parent(tileObject, root);
        WaterTile& tile = Script<WaterTile>(*tileObject, "WaterTile");
        tile.Start();
        tiles.push_back(&tile);
    }
    // The first tile causes the render. The nine after it find that this camera has been served in
    // this frame and leave it.
    for (WaterTile* tile : tiles)
        WillRender(*tile, first);
    EXPECT_EQ(waterTestRenderCounter::s_Renders, 1) << "ten tiles, one camera";
    ASSERT_TRUE(Exists(reflection.reflectionCamera));
    EXPECT_EQ(reflection.reflectionCamera->gameObject(), ScriptingWrapperFor(mirror));
    VelkoEngine::RenderTexture* texture = reflection.reflectionCamera->targetTexture();
    ASSERT_TRUE(Exists(texture));
    // Half the window on each side, 64 x 48.
    EXPECT_EQ(texture->width(), kWidth / 2);
    EXPECT_EQ(texture->height(), kHeight / 2);
    EXPECT_EQ(base.sharedMaterial->GetTexture(Text("_ReflectionTex")), texture);
    EXPECT_EQ(static_cast<int>(first->depthTextureMode()) & 1, 1) << "the edge blend asks for depth";

    // The second viewer was not served yet, so it gets a render of its own, but into the same
    // camera and texture. The camera keeps the name of the first viewer.
    for (WaterTile* tile : tiles)
        WillRender(*tile, second);
    EXPECT_EQ(waterTestRenderCounter::s_Renders, 2) << "the second camera's own render";
    EXPECT_EQ(reflection.reflectionCamera->targetTexture(), texture) << "shared";
    // Forgets which cameras have been served, which is how a new frame begins for this script.
    // Without it the next call would not render.
    reflection.LateUpdate();
    WillRender(*tiles[3], first);
    EXPECT_EQ(waterTestRenderCounter::s_Renders, 3) << "the next frame";

    // A material without the sampler's property: no render.
    reflection.reflectionSampler = Text("_NoSuchTexture");
    // Needed for the check to mean something: without it the camera would still count as served,
    // and the count would stay at 3 for that reason and not because of the missing property.
    reflection.LateUpdate();
    WillRender(*tiles[0], first);
    EXPECT_EQ(waterTestRenderCounter::s_Renders, 3);
    reflection.OnDisable();
    EXPECT_TRUE(KeywordOn("WATER_SIMPLE"));
    EXPECT_FALSE(KeywordOn("WATER_REFLECTIVE"));
    // The reflection's texture survives OnDisable and is not in the fixture's list, so it is
    // destroyed here.
    VelkoEngine::Object::DestroyImmediate(texture);
}
} // namespace EffectsTestsFile
