/*
 * Runs the script-facing graphics calls on a headless GL device and checks pixels, device state,
 * script exceptions and logged messages. Most tests share a fixture that sets up the script
 * manager, device and log capture, and afterwards destroys the assets a test recorded. Refusals
 * show up in two ways: Raised returns an exception as a pair of type and message, while logged
 * texts gather in m_Reports and are counted by exact match. Several tests change process-wide
 * state, such as device caps, display services, camera handlers and the global shader LOD, and put
 * it back at their end because later tests would see it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include <bit>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Objects/Input/DisplayServices.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/Serialization/NativeBackedScriptClasses.h"
#include "Runtime/Device/Shaders/ComputeShader.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsBindings.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/TextureNative.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Support/ScriptManagerSlot.h"
#include "tests/scripting-api/Application/ApplicationTestSupport.h"
#include "tests/scripting-api/Rendering/RenderingCalls.h"
#include "tests/scripting-api/Rendering/RenderingTestSupport.h"
#include "tests/scripting-api/Math/ScriptMathTestSupport.h"

using namespace GraphicsBindings;
using namespace RenderingCalls;
using namespace TextureBindings;

namespace
{
// Size of the harness's back buffer. Sample positions are derived from it, and Pixel reads the
// whole of it: 32 * 32 pixels at 4 bytes, 4096 bytes.
constexpr int kWidth = 32;
constexpr int kHeight = 32;

// An identity matrix with x in row 0, column 3, so a test can tag a matrix with a number and read
// the number back from that one entry.
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 3) = x;
    return m;
}

// Immediate drawing from scripts on a headless Mesa device.
class GraphicsBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The result is kept because TearDown has to hand the same pointer to
        // TakeAwayScriptManager.
        m_ScriptManager = MakeScriptManagerIfMissing();
        std::string error;
        // A failure here leaves SetUp at once. Googletest then skips the test body but still runs
        // TearDown, where resetting the empty m_Log and walking the empty m_Assets do nothing.
        ASSERT_TRUE(m_Harness.Create(kWidth, kHeight, error)) << error;
        // The matrix stacks and the last pass are not part of the harness, so what an earlier test
        // pushed or selected would otherwise still be there. The stack test counts pushes from an
        // empty stack.
        ResetGLMatrixStacks();
        GetLastPassState() = LastPassState();
        // Last: the script manager's start puts its own report hook in.
        m_Log.emplace();
    }
    void TearDown() override
    {
        // The capture goes first, in the reverse of SetUp, so what the clean-up below logs is not
        // collected. The device is still alive throughout, since m_Harness is destroyed with the
        // fixture after TearDown.
        m_Log.reset();
        // Backwards, so that a material, recorded after its shader, is destroyed before it.
        for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        TakeAwayScriptManager(m_ScriptManager);
        // The state may still name a shader that has just been destroyed.
        GetLastPassState() = LastPassState();
    }

    // A wrapper of a material drawing `_Color` with the solid test shader.
    ScriptingObjectPtr SolidMaterial(const ColorRGBAf& color)
    {
        // The shader is recorded before the material, which gives TearDown its order. The parse
        // uses EXPECT because googletest's ASSERT macros cannot be used in a function that returns
        // a value.
        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        m_Assets.push_back(shader);
        EXPECT_TRUE(shader->SetScriptAndParse(kScriptSolidShader));
        Velko::Material* material = Velko::Material::CreateMaterial(shader, 0);
        m_Assets.push_back(material);
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(material);
        // The colour goes in through the script binding with a property ID made from the name, the
        // way a script would set it.
        Material_INTERNAL_CALL_SetColor(wrapper, Shader_PropertyToID(ScriptingStringNew("_Color")), color);
        return wrapper;
    }

    // Red, green and blue at x, y, with y counted from the bottom row. The whole image is fetched
    // and one pixel picked out: (1, 1) starts at byte (1 * 32 + 1) * 4 = 132. Alpha is left out,
    // so expected values have three numbers.
    std::vector<int> Pixel(int x, int y)
    {
        std::vector<uint8_t> pixels(size_t(kWidth * kHeight * 4));
        EXPECT_TRUE(m_Harness.device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
        const uint8_t* p = &pixels[size_t((y * kWidth + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    // Reports with exactly this text since the last call (kept for Reports()).
    int Count(const std::string& message)
    {
        // What the capture hands over is added to m_Reports and stays there, so the result covers
        // the texts gathered so far in the test: a message logged once before an earlier Count and
        // once after it gives 1, then 2. A test that wants a fresh count clears m_Reports itself.
        for (const ApplicationTests::LoggedReport& report : m_Log->Take())
            m_Reports.push_back(report.message);
        int count = 0;
        for (const std::string& report : m_Reports)
            count += report == message ? 1 : 0;
        return count;
    }
    const std::vector<std::string>& Reports()
    {
        // Called for its side effect of moving new reports into m_Reports; the number is dropped.
        Count("");
        return m_Reports;
    }

    // Declared first, so it is destroyed last, after the log capture and the lists.
    GLESDeviceHarness m_Harness;
    // Optional so that the capture can start late in SetUp and end early in TearDown, not with the
    // fixture's own construction and destruction.
    std::optional<ApplicationTests::LogCapture> m_Log;
    std::vector<std::string> m_Reports;
    // Native objects for TearDown to destroy, in order of creation. A test that destroys one of
    // them itself must also take it out of here, or it would be destroyed twice.
    std::vector<Object*> m_Assets;
    Object* m_ScriptManager = nullptr;
};
} // namespace

TEST_F(GraphicsBindingTest, MatrixStacksHoldFifteenPushesAndRefuseBeyond)
{
    GfxDevice& device = *m_Harness.device;
    for (int i = 0; i < 16; ++i)
    {
        // Each view matrix carries its number, 1 to 16. The first fifteen pushes save 1 to 15; the
        // sixteenth finds the stack full, logs, and saves nothing.
        device.SetViewMatrix(Translation(float(i + 1)));
        GL_PushMatrix();
    }
    EXPECT_EQ(Count("Matrix stack full depth reached"), 1);
    // The pops give back what the first fifteen pushes saved, last first.
    for (int i = 14; i >= 0; --i)
    {
        // The first pop (i = 14) must bring back 15 and the last (i = 0) must bring back 1. Number
        // 16 was current but not saved, so it does not return.
        GL_PopMatrix();
        EXPECT_EQ(device.GetViewMatrix().Get(0, 3), float(i + 1)) << i;
    }
    EXPECT_EQ(Count("Matrix stack empty"), 0);
    // 42 is a value no push has saved, so it shows whether the pop on the empty stack touches the
    // view matrix. It does: the error is logged and the base entry, 1, is loaded all the same.
    device.SetViewMatrix(Translation(42.0f));
    GL_PopMatrix();
    EXPECT_EQ(Count("Matrix stack empty"), 1);
    EXPECT_EQ(device.GetViewMatrix().Get(0, 3), 1.0f) << "the base entry keeps what the first push saved";
}

TEST_F(GraphicsBindingTest, GLBeginRefusesUnknownModes)
{
    // An unknown mode raises a script exception and is not just logged, so type and message are
    // both compared. Mode 7, with which the next test draws its quad, is not in this list.
    for (int mode : {0, 2, 3, 6, 8})
        EXPECT_EQ(Raised([&] { GL_Begin(mode); }),
                  std::make_pair(std::string("VelkoEngine.VelkoException"), std::string("Invalid mode for GL.Begin")))
            << mode;
}

TEST_F(GraphicsBindingTest, SetPassAndGLDrawAQuad)
{
    ScriptingObjectPtr green = SolidMaterial(ColorRGBAf(0, 1, 0, 1));
    GfxDeviceGLES& device = *m_Harness.device;
    device.BeginFrame();
    // Blue, so that pixels the green quad does not reach can be told from those it covers.
    GL_INTERNAL_CALL_Internal_Clear(true, true, ColorRGBAf(0, 0, 1, 1), 1.0f);

    // A pass out of range is refused and leaves no pass for GL.Begin.
    EXPECT_FALSE(Material_SetPass(green, 1));
    // SetPass refuses -1, although the material blit further down takes -1 to mean every pass.
    // Only the text for pass 1 is counted below.
    EXPECT_FALSE(Material_SetPass(green, -1));
    EXPECT_EQ(Count("Trying to access pass 1, but material 'Test/ScriptSolid' subshader (0) has only 1 valid passes."), 1);
    // Instance ID 0 stands for no pass. The fixture began with that state, and the two refusals
    // must not have changed it.
    EXPECT_EQ(GetLastPassState().shaderInstanceID, 0);

    ASSERT_TRUE(Material_SetPass(green, 0));
    // GL_LoadOrtho replaces the current matrices, so the push and the pop around the drawing keep
    // the change from reaching later drawing.
    GL_PushMatrix();
    GL_LoadOrtho();
    GL_Begin(7);
    // Corners are fractions of the screen: 0.25 to 0.75 of 32 pixels runs from 8 to 24. The centre
    // (16, 16) is therefore green, while (1, 1) keeps the blue of the clear.
    GL_Vertex3(0.25f, 0.25f, 0.0f);
    GL_Vertex3(0.25f, 0.75f, 0.0f);
    GL_Vertex3(0.75f, 0.75f, 0.0f);
    GL_Vertex3(0.75f, 0.25f, 0.0f);
    GL_End();
    GL_PopMatrix();
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(Pixel(1, 1), (std::vector<int>{0, 0, 255}));

    // Depth only: the colour stays.
    GL_INTERNAL_CALL_Internal_Clear(true, false, ColorRGBAf(1, 0, 0, 1), 1.0f);
    // The first flag clears depth and the second colour. With the second one false the red passed
    // in must not show.
    EXPECT_EQ(Pixel(1, 1), (std::vector<int>{0, 0, 255}));

    // A device that cannot clear part of its target leaves what lies
    // outside a part viewport.
    const bool subRect = gGraphicsCaps.hasClearSubRect;
    // gGraphicsCaps is global, hence the saved copy. The viewport covers columns 0 to 15; the red
    // clear has to respect it, so the sample at column 32 - 2 = 30 must still be blue.
    gGraphicsCaps.hasClearSubRect = false;
    device.SetViewport(RectInt{0, 0, kWidth / 2, kHeight});
    GL_INTERNAL_CALL_Internal_Clear(false, true, ColorRGBAf(1, 0, 0, 1), 1.0f);
    // The full viewport and the saved flag come back before the check, so nothing after this runs
    // with half a screen or a changed device description.
    device.SetViewport(RectInt{0, 0, kWidth, kHeight});
    gGraphicsCaps.hasClearSubRect = subRect;
    EXPECT_EQ(Pixel(kWidth - 2, 1), (std::vector<int>{0, 0, 255}));
    device.EndFrame();
}

TEST_F(GraphicsBindingTest, DrawMeshNowNeedsAPassFirst)
{
    // The mesh has no vertices. This test looks at errors and at the world matrix, not at pixels.
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    mesh->Reset();
    mesh->AwakeAfterLoad(kAwakeCreatedFromCode);
    m_Assets.push_back(mesh);
    Matrix4x4f identity;
    identity.SetIdentity();
    // The fixture cleared the last pass, so this draw has no shader to use. It logs an error and
    // returns without an exception.
    Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingWrapperFor(mesh), identity, -1);
    EXPECT_EQ(Count("DrawMesh requires material.SetPass before!"), 1);

    ASSERT_TRUE(Material_SetPass(SolidMaterial(ColorRGBAf(1, 1, 1, 1)), 0));
    // With a pass set, a null mesh is a script error: it raises the null-reference exception with
    // an empty message.
    EXPECT_EQ(Raised([&] { Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(nullptr, identity, -1); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("")));

    // The mesh is drawn at its matrix; the device's world matrix comes back.
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f before;
    // A position unlike the mesh's own, so a world matrix left over from the draw would show: the
    // mesh is drawn at (1, 2, 3), and the device must report (7, 8, 9) again afterwards.
    before.SetTranslate(Vector3f(7, 8, 9));
    device.SetWorldMatrix(before);
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(1, 2, 3));
    Graphics_INTERNAL_CALL_Internal_DrawMeshNow2(ScriptingWrapperFor(mesh), moved, 5);
    EXPECT_EQ(device.GetWorldMatrix().GetPosition(), Vector3f(7, 8, 9));
}

TEST_F(GraphicsBindingTest, BlitsReportWhatTheyCannotDraw)
{
    ScriptingObjectPtr material = SolidMaterial(ColorRGBAf(1, 0, 0, 1));
    // The calls run first and the messages are counted afterwards, which works because the texts
    // differ. A null material and a pass past the end, 3 where the material has one pass, are
    // logged and do not raise.
    Graphics_Internal_BlitMaterial(nullptr, nullptr, nullptr, -1, true);
    Graphics_Internal_BlitMaterial(nullptr, nullptr, material, 3, true);
    // Both material and offsets are null here, yet the offsets message is expected once in total,
    // from the next call. So the material is checked first and a null one ends the call.
    Graphics_Internal_BlitMultiTap(nullptr, nullptr, nullptr, nullptr);
    Graphics_Internal_BlitMultiTap(nullptr, nullptr, material, nullptr);
    EXPECT_EQ(Count("Graphics.Blit: material is null"), 1);
    EXPECT_EQ(Count("Invalid pass number (3) for Graphics.Blit. Material=Test/ScriptSolid, npasses=1"), 1);
    EXPECT_EQ(Count("Graphics.BlitMultiTap: material is null"), 1);
    EXPECT_EQ(Count("Graphics.BlitMultiTap: offsets is null"), 1);

    // Every pass of the material over the whole screen.
    GfxDeviceGLES& device = *m_Harness.device;
    device.BeginFrame();
    GL_INTERNAL_CALL_Internal_Clear(true, true, ColorRGBAf(0, 0, 0, 1), 1.0f);
    // Pass -1 draws every pass. Opposite corners are sampled because together they show that the
    // drawing spans the screen from edge to edge.
    Graphics_Internal_BlitMaterial(nullptr, nullptr, material, -1, true);
    EXPECT_EQ(Pixel(0, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), (std::vector<int>{255, 0, 0}));
    device.EndFrame();
}

TEST_F(GraphicsBindingTest, PlainBlitCopiesATextureThroughTheBuiltInCopyShader)
{
    // The copy shader as the content builder ships it.
    std::ifstream file(std::string(VELKO_CONTENT_FOLDER) + "/shaders/BlitCopy.shader");
    // The shader is read from the content folder, so this stops the test with a clear failure when
    // the file is not there. Nothing below hands the shader to Blit; the test parses it and keeps
    // it until TearDown.
    ASSERT_TRUE(file.good());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Shader* copy = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Assets.push_back(copy);
    ASSERT_TRUE(copy->SetScriptAndParse(text));

    // Red, green along the bottom; blue, white along the top.
    Texture2D* source = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    source->Reset();
    m_Assets.push_back(source);
    ASSERT_TRUE(source->CreateStorage(2, 2, kTexFormatRGBA32, 0, 1));
    // Four texels of four bytes, the bottom row first, 16 bytes in all, which is what a 2 by 2
    // RGBA32 texture without further mip levels holds.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::memcpy(source->GetSharedData()->GetData(), texels, sizeof(texels));
    source->SetFilterMode(0);
    // The bytes were written straight into the texture's shared data; Apply has to follow so that
    // the device draws from them.
    source->Apply(false, false);
    RenderTexture* target = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
    target->Reset();
    // The size is set before AwakeAfterLoad and matches the back buffer, so the same sample
    // positions serve both blits.
    target->SetWidth(kWidth);
    target->SetHeight(kHeight);
    target->AwakeAfterLoad(kAwakeCreatedFromCode);
    m_Assets.push_back(target);

    GfxDeviceGLES& device = *m_Harness.device;
    // The back buffer is viewed through the window's rectangle: the harness's.
    GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(kWidth), float(kHeight)));
    device.BeginFrame();
    VelkoEngine::Graphics::Blit(static_cast<VelkoEngine::Texture*>(ScriptingWrapperFor(source)),
                                static_cast<VelkoEngine::RenderTexture*>(ScriptingWrapperFor(target)));
    EXPECT_EQ(m_Harness.device->GetActiveRenderColorSurface(0), target->GetColorSurface()) << "the destination stays active";
    // 8 and 24. Stretched from 2 by 2 to 32 by 32, a texel covers a block of 16 pixels, and these
    // positions lie in the middle of the blocks, away from the borders between colours.
    const int lo = kWidth / 4, hi = kWidth * 3 / 4;
    EXPECT_EQ(Pixel(lo, lo), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(Pixel(hi, lo), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(Pixel(lo, hi), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(Pixel(hi, hi), (std::vector<int>{255, 255, 255}));

    // And on to the screen: a null destination is the back buffer.
    Graphics_Internal_SetNullRT();
    // Black, so that the colours sampled next can come from the second blit and not from what was
    // on the screen before.
    GL_INTERNAL_CALL_Internal_Clear(true, true, ColorRGBAf(0, 0, 0, 1), 1.0f);
    VelkoEngine::Graphics::Blit(static_cast<VelkoEngine::Texture*>(ScriptingWrapperFor(target)), nullptr);
    EXPECT_EQ(m_Harness.device->GetActiveRenderColorSurface(0), m_Harness.device->GetBackBufferColorSurface());
    // This pair shows a mirrored copy as well: at (hi, lo) a left-right flip would give red and an
    // upside-down one white.
    EXPECT_EQ(Pixel(hi, lo), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(Pixel(lo, hi), (std::vector<int>{0, 0, 255}));
    device.EndFrame();
    // Covers the whole test: neither blit may log anything, even though no material was named.
    EXPECT_TRUE(Reports().empty());
}

TEST_F(GraphicsBindingTest, RenderTargetsFromBuffers)
{
    RenderTexture* texture = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
    texture->Reset();
    texture->SetWidth(16);
    texture->SetHeight(16);
    texture->SetDepthFormat(2);
    texture->AwakeAfterLoad(kAwakeCreatedFromCode);
    m_Assets.push_back(texture);
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(texture);

    ScriptRenderBuffer color, depth, screen;
    // Asking for the buffers creates the surfaces, so this comes before the surfaces are compared
    // or used as targets.
    RenderTexture_GetColorBuffer(wrapper, color);
    RenderTexture_GetDepthBuffer(wrapper, depth);
    EXPECT_EQ(color.m_RenderTextureInstanceID, texture->GetInstanceID());
    EXPECT_NE(color.m_BufferPtr, nullptr) << "the surfaces are made on first ask";
    EXPECT_EQ(depth.m_BufferPtr, texture->GetDepthSurface());

    // The buffer named screen is default-constructed and stands for the back buffer. Colour and
    // depth must both come from render textures or both from the screen, so these two mixed pairs
    // are refused, each with its own message.
    Graphics_Internal_SetRTSimple(color, screen, 0, -1);
    Graphics_Internal_SetRTSimple(screen, depth, 0, -1);
    EXPECT_EQ(Count("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set depth buffer "
                    "from the screen."),
              1);
    EXPECT_EQ(Count("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to set color buffer "
                    "from the screen."),
              1);
    Graphics_Internal_SetRTSimple(color, depth, 0, -1);
    EXPECT_EQ(m_Harness.device->GetActiveRenderColorSurface(0), texture->GetColorSurface());
    Graphics_Internal_SetRTSimple(screen, screen, 0, -1);
    EXPECT_EQ(m_Harness.device->GetActiveRenderColorSurface(0), m_Harness.device->GetBackBufferColorSurface());
    // Two reports in all, the refused pairs: the two valid calls logged nothing.
    EXPECT_EQ(Reports().size(), 2u);

    // A dead texture answers an empty buffer instead of the null-reference error.
    DestroyObjectWithChecks(texture, true);
    // The texture is the last asset recorded, so this takes out the one just destroyed and
    // TearDown does not destroy it again.
    m_Assets.pop_back();
    // Starts with a non-zero ID and a non-null pointer, so the zeros below prove that the call
    // wrote an empty buffer and did not merely return early.
    ScriptRenderBuffer gone{7, &gone};
    RenderTexture_GetColorBuffer(wrapper, gone);
    EXPECT_EQ(gone.m_RenderTextureInstanceID, 0);
    EXPECT_EQ(gone.m_BufferPtr, nullptr);
}

TEST_F(GraphicsBindingTest, ProjectionStaysInOpenGLClipSpace)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    // Both cases must give back the same matrix: on this device drawing into a texture brings no
    // vertical flip and no change of depth range.
    for (bool intoTexture : {false, true})
    {
        const Matrix4x4f converted = GL_INTERNAL_CALL_GetGPUProjectionMatrix(projection, intoTexture);
        // Compared exactly, element by element, because the matrix is expected to pass through
        // untouched; any arithmetic on it could already show here.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(converted.GetPtr()[i], projection.GetPtr()[i]) << i;
    }
}

TEST_F(GraphicsBindingTest, ComputeBuffersLiveOnTheDevice)
{
    ScriptingClassPtr bufferClass = FindScriptingClass(kEngineImageName, "VelkoEngine", "ComputeBuffer");
    ASSERT_NE(bufferClass, nullptr);
    // Created without a constructor call, so there is no native buffer behind it yet. The first
    // group of checks depends on that.
    ScriptingObjectPtr buffer = ScriptingObjectNew(bufferClass);
    ScriptingArrayPtr data = ScriptingArrayNew(Trellis::ClassOf<int32_t>(), 4, 8);
    for (int i = 0; i < 8; ++i)
        ScriptingArrayElement<int32_t>(data, i) = i + 1;

    // The message that tells a missing native buffer from other null references, whose message is
    // empty in the tests below.
    const auto getRef = std::make_pair(std::string("System.NullReferenceException"), std::string("GetRef"));
    EXPECT_EQ(Raised([&] { ComputeBuffer_InternalSetData(buffer, data, 4); }), getRef);
    EXPECT_EQ(Raised([&] { ComputeBuffer_InternalSetData(nullptr, data, 4); }), getRef);
    EXPECT_EQ(Raised([&] { Graphics_Internal_SetRandomWriteTargetBuffer(0, buffer); }), getRef);
    // Unlike the calls above, this one logs the missing buffer and raises nothing.
    Graphics_DrawProceduralIndirect(0, buffer, 0);
    EXPECT_EQ(Count("Graphics.DrawProceduralIndirect with null buffer"), 1);

    // Four elements of four bytes, 16 bytes, while the data array holds eight values, 1 to 8, in
    // 32 bytes.
    ComputeBuffer_InitBuffer(buffer, 4, 4, 0);
    NativeComputeBuffer* native = ComputeBufferOf(buffer);
    ASSERT_NE(native, nullptr);
    ASSERT_NE(native->handle, 0) << "a device buffer";
    // Eight elements into a four-element buffer: only what fits is copied.
    ComputeBuffer_InternalSetData(buffer, data, 4);
    // Read back from the device and not from the script array. The last slot holds 4, the fourth
    // value, so the copy ran to the end of the buffer.
    int32_t stored[4] = {};
    GetGfxDevice().GetComputeBufferData(native->handle, stored, sizeof(stored));
    EXPECT_EQ(stored[3], 4);
    EXPECT_NO_THROW(Graphics_Internal_SetRandomWriteTargetBuffer(0, buffer));
    // A plain buffer has no counter to copy.
    ComputeBuffer_CopyCount(buffer, nullptr, 0);
    // Offset 12 is in bytes and names the fourth integer, 12 / 4 = 3. Since this source has no
    // counter, the 4 stored there must survive.
    ComputeBuffer_CopyCount(buffer, buffer, 12);
    GetGfxDevice().GetComputeBufferData(native->handle, stored, sizeof(stored));
    EXPECT_EQ(stored[3], 4);
    // An append buffer's counter (nothing appended yet) lands at the offset.
    ScriptingObjectPtr append = ScriptingObjectNew(bufferClass);
    // The last argument, 2, makes an append buffer, which does have a counter; the buffer above
    // was made with 0.
    ComputeBuffer_InitBuffer(append, 4, 4, 2);
    ComputeBuffer_CopyCount(append, buffer, 12);
    // A negative offset must write nothing. The check of stored[2], still 3, watches the slot next
    // to the one that the valid copy changed.
    ComputeBuffer_CopyCount(append, buffer, -4);
    GetGfxDevice().GetComputeBufferData(native->handle, stored, sizeof(stored));
    EXPECT_EQ(stored[3], 0) << "the hidden counter of a buffer nothing appended to";
    EXPECT_EQ(stored[2], 3);
    ComputeBuffer_DestroyBuffer(append);

    // A buffer whose device buffer is gone answers as a null one.
    native->ReleaseDeviceBuffer();
    // The native object still exists and only its device buffer has gone, yet the calls answer as
    // they did before InitBuffer.
    EXPECT_EQ(Raised([&] { Graphics_Internal_SetRandomWriteTargetBuffer(0, buffer); }), getRef);
    Graphics_DrawProceduralIndirect(0, buffer, 0);
    // 2 because Count includes the report from the start of this test.
    EXPECT_EQ(Count("Graphics.DrawProceduralIndirect with null buffer"), 2);

    ComputeBuffer_DestroyBuffer(buffer);
    // Destroying also clears the script object's pointer. That is what lets the second destroy
    // find nothing to do; a null object is accepted too.
    EXPECT_EQ(ComputeBufferOf(buffer), nullptr);
    ComputeBuffer_DestroyBuffer(buffer);
    ComputeBuffer_DestroyBuffer(nullptr);
}

TEST_F(GraphicsBindingTest, GizmosDrawNothingAndReadWhite)
{
    // Half-transparent red goes in so that the white read back shows the value was not kept. The
    // variable starts as zeros, so the white must come from the getter.
    Gizmos_INTERNAL_set_color(ColorRGBAf(1, 0, 0, 0.5f));
    Gizmos_INTERNAL_CALL_DrawLine(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Gizmos_INTERNAL_CALL_DrawCube(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    ColorRGBAf color(0, 0, 0, 0);
    Gizmos_INTERNAL_get_color(color);
    EXPECT_EQ(color, ColorRGBAf(1, 1, 1, 1));
    EXPECT_TRUE(Reports().empty());
}

namespace
{
// What the fake display calls were last asked for. The members are static because the table below
// holds plain functions that cannot capture a test's locals. The values carry over from test to
// test, so a check should follow the call it is about.
struct FakeDisplays
{
    static inline intptr_t lastDisplay = -1;
    static inline int requestedWidth = 0;
    static inline bool cursorVisible = true;
};
int s_FakeSurface;

// The entries are matched by position, so they must keep the order in which DisplayServices
// declares them: size, buffers, resolution, cursor. They capture nothing, which lets them convert
// to function pointers.
const DisplayServices kFakeDisplayServices = {
    [](intptr_t display, int& width, int& height)
    {
        // Only the size call records which display was asked. The answer is 800 by 600 whatever
        // the handle.
        FakeDisplays::lastDisplay = display;
        width = 800;
        height = 600;
    },
    [](intptr_t, void*& color, void*& depth)
    {
        color = &s_FakeSurface;
        depth = nullptr;
    },
    [](intptr_t, int width, int) { FakeDisplays::requestedWidth = width; },
    [](bool visible) { FakeDisplays::cursorVisible = visible; },
};
} // namespace

TEST_F(GraphicsBindingTest, DisplaysAskTheShell)
{
    // -1 is a size no display has, so the zeros expected without services must have been written
    // by the call.
    int32_t width = -1, height = -1;
    // Seeded with the opposite of what is expected: the colour pointer starts null and must become
    // the fake surface, while the depth pointer starts non-null and must become null.
    VelkoEngine::RenderBuffer color{5, nullptr}, depth{6, &depth};
    SetDisplayServices(nullptr);
    Display_GetSystemExtImpl(0, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    SetDisplayServices(&kFakeDisplayServices);
    // Display 3 reaches the fake unchanged, and the rendering size comes from the same entry as
    // the system size.
    Display_GetRenderingExtImpl(3, width, height);
    EXPECT_EQ(FakeDisplays::lastDisplay, 3);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    Display_GetRenderingBuffersImpl(0, color, depth);
    EXPECT_EQ(color.m_BufferPtr, &s_FakeSurface);
    EXPECT_EQ(depth.m_BufferPtr, nullptr);
    EXPECT_EQ(color.m_RenderTextureInstanceID, 5) << "instance IDs are left as they are";
    Display_SetRenderingResolutionImpl(0, 640, 480);
    EXPECT_EQ(FakeDisplays::requestedWidth, 640);
    VelkoEngine::Cursor::set_visible(false);
    EXPECT_FALSE(FakeDisplays::cursorVisible);
    // These two calls have no expectation of their own; the test asks that they return without
    // failing.
    Display_ActivateDisplayImpl(0, 1, 2, 3);
    Display_SetParamsImpl(0, 1, 2, 3, 4);

    // The 9s must be overwritten with 0: a refused mouse query answers display 0 and position (0,
    // 0), not stale values.
    int32_t rx = 9, ry = 9;
    EXPECT_EQ(Display_RelativeMouseAtImpl(10, -3, rx, ry), 0);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(ry, 0);
    // The table is global, so it is taken out again; other tests rely on there being no services.
    SetDisplayServices(nullptr);
}

TEST_F(GraphicsBindingTest, ReadingTheScreenAfterARefusedDownloadIsASecurityError)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    texture->Reset();
    ASSERT_TRUE(texture->CreateStorage(4, 4, 4, 0, 1, 0));
    texture->AwakeAfterLoad(kAwakeCreatedFromCode);
    m_Assets.push_back(texture);
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(texture);
    const Rectf rect(0, 0, 4, 4);
    // The first call shows that the read works while the flag is on; an empty type means that
    // nothing was raised. The flag is static, shared by all textures, so it has to be switched
    // back on after the refused read below.
    EXPECT_EQ(Raised([&] { Texture2D_INTERNAL_CALL_ReadPixels(wrapper, rect, 0, 0, false); }).first, "");
    ::Texture2D::SetReadAllowedEverywhere(false);
    EXPECT_EQ(Raised([&] { Texture2D_INTERNAL_CALL_ReadPixels(wrapper, rect, 0, 0, false); }),
              std::make_pair(std::string("System.Security.SecurityException"),
                             std::string("Reading from the screen is not allowed when you have used a downloaded texture without proper "
                                         "crossdomain.xml authorization")));
    ::Texture2D::SetReadAllowedEverywhere(true);
}

// The screen's bottom row red over green, read two rows high into a
// texture: rows as the screen has them, or turned over when the device's
// read-back flag asks for it.
TEST_F(GraphicsBindingTest, ReadPixelsTurnsRowsOverOnlyWhenTheDeviceSaysSo)
{
    VelkoEngine::Texture2D* texture = VelkoEngine::Texture2D::New(2, 2, VelkoEngine::TextureFormat::ARGB32, false);
    // The wrapper came from the script side, so the native texture behind it is looked up and
    // recorded for TearDown.
    m_Assets.push_back(static_cast<Object*>(ScriptingObjectGetCachedPtr(texture)));
    m_Harness.device->BeginFrame();
    m_Harness.device->Clear(kGfxClearAll, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    // The scissor limits the second clear to the one row at y = 0. That row turns red and the rows
    // above stay green.
    m_Harness.device->SetScissorRect(RectInt{0, 0, kWidth, 1});
    m_Harness.device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    m_Harness.device->DisableScissor();
    const bool saved = gGraphicsCaps.flipReadbackY;
    for (const bool flip : {false, true})
    {
        // Switched on the device description and not on the device, so both directions are tested
        // on the same image.
        gGraphicsCaps.flipReadbackY = flip;
        // Reads one column of two pixels into the left column of a 2 by 2 texture.
        texture->ReadPixels(VelkoEngine::Rect(0, 0, 1, 2), 0, 0, false);
        Trellis::ScriptArrayOf<VelkoEngine::Color>* pixels = texture->GetPixels();
        ASSERT_EQ(pixels->Length(), 4u);
        // Pixels are stored row by row, two to a row, so index 0 is the lower left and index 2 the
        // one above it. Unflipped, the red screen row lands at 0; flipped, at 2.
        EXPECT_EQ(pixels->Data()[0].r, flip ? 0.0f : 1.0f) << flip;
        EXPECT_EQ(pixels->Data()[2].r, flip ? 1.0f : 0.0f) << flip;
    }
    gGraphicsCaps.flipReadbackY = saved;
    m_Harness.device->EndFrame();
    EXPECT_EQ(Reports(), std::vector<std::string>{});
}

TEST_F(GraphicsBindingTest, LightFlareSpritesAndMeshChannels)
{
    // The list of component names ends with a null pointer.
    GameObject* lamp = CreateGameObjectWithComponents("Lamp", "Transform", "Light", nullptr);
    Light& light = *lamp->QueryComponent<Light>();
    Texture2D* flare = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    m_Assets.push_back(flare);
    // The light keeps the flare by instance ID, so setting null shows up as ID 0 further down.
    Light_set_flare(ScriptingWrapperFor(&light), ScriptingWrapperFor(flare));
    EXPECT_EQ(light.GetFlareInstanceID(), flare->GetInstanceID());
    EXPECT_FALSE(light.SetFlareInstanceID(flare->GetInstanceID())) << "the same flare again changes nothing";
    Light_set_flare(ScriptingWrapperFor(&light), nullptr);
    EXPECT_EQ(light.GetFlareInstanceID(), 0);
    // The light belongs to its game object and goes with it, which is why neither is in m_Assets.
    // The flare texture is, and outlives the lamp.
    DestroyGameObjectHierarchy(*lamp);

    Sprite* sprite = static_cast<Sprite*>(Object::Produce(ClassID::Sprite));
    m_Assets.push_back(sprite);
    sprite->GetRenderDataForEdit().textureRect = Rectf(1, 2, 3, 4);
    ScriptingObjectPtr spriteWrapper = ScriptingWrapperFor(sprite);
    // Position and size are (1, 2, 3, 4), so the width is 3. A sprite that is not packed returns
    // the rectangle as stored.
    EXPECT_EQ(Sprite_get_textureRect(spriteWrapper).width, 3.0f);
    EXPECT_EQ(Sprite_get_texture(spriteWrapper), nullptr);
    // Sets the packed flag and nothing else, which does not count as packed by rectangle; a single
    // rectangle then has no meaning and the getter raises.
    sprite->GetRenderDataForEdit().settingsRaw = kSpritePacked;
    EXPECT_EQ(
        Raised([&] { Sprite_get_textureRect(spriteWrapper); }),
        std::make_pair(std::string("VelkoEngine.VelkoException"), std::string("Sprite is not rectangle-packed. TextureRect is invalid.")));

    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    mesh->Reset();
    mesh->AwakeAfterLoad(kAwakeCreatedFromCode);
    // The name appears in the access errors counted at the end.
    mesh->SetName("Strip");
    m_Assets.push_back(mesh);
    ScriptingObjectPtr meshWrapper = ScriptingWrapperFor(mesh);
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Vector3f normals[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    mesh->SetVertices(positions, 3);
    mesh->SetNormals(normals, 3);
    // The getter returns a script array of its own. The middle normal differs from its neighbours,
    // so a shifted copy would be noticed.
    ScriptingArrayPtr read = Mesh_get_normals(meshWrapper);
    ASSERT_EQ(ScriptingArraySize(read), 3);
    EXPECT_EQ(ScriptingArrayElement<Vector3f>(read, 1), normals[1]);

    // 8 is the element size in bytes, two floats, and 3 the number of vertices. Only the last
    // element is given a value, to show that the copy reaches the end.
    ScriptingArrayPtr uv2 = ScriptingArrayNew(FindScriptingClass(kEngineImageName, "VelkoEngine", "Vector2"), 8, 3);
    ScriptingArrayElement<Vector2f>(uv2, 2) = Vector2f(0.5f, 0.25f);
    Mesh_set_uv2(meshWrapper, uv2);
    Vector2f second[3];
    // Channels count from 0 here, so 1 is the set that scripts call uv2.
    mesh->GetUV(1, second);
    EXPECT_EQ(second[2], Vector2f(0.5f, 0.25f));
    ScriptingArrayPtr tangents = ScriptingArrayNew(FindScriptingClass(kEngineImageName, "VelkoEngine", "Vector4"), 16, 3);
    Mesh_set_tangents(meshWrapper, tangents);
    // The tangents are zeros, so their values would prove little; the mask shows that the channel
    // now exists.
    EXPECT_NE(mesh->GetChannelMask() & (1u << kVertexChannelTangent), 0u);

    mesh->SetIsReadable(false);
    // An unreadable mesh gives an empty array and not null. The setters log as well, and each
    // message names the channel that was refused.
    EXPECT_EQ(ScriptingArraySize(Mesh_get_normals(meshWrapper)), 0);
    Mesh_set_uv2(meshWrapper, uv2);
    Mesh_set_tangents(meshWrapper, tangents);
    EXPECT_EQ(Count("Not allowed to access normals on mesh 'Strip'"), 1);
    EXPECT_EQ(Count("Not allowed to access uv2 on mesh 'Strip'"), 1);
    EXPECT_EQ(Count("Not allowed to access tangents on mesh 'Strip'"), 1);
}

TEST_F(GraphicsBindingTest, ShaderLevelsOfDetailChooseTheSubShaderAgain)
{
    // Two sub-shaders from the solid shader's pass: two passes at LOD 300,
    // one at LOD 100.
    const std::string solid = kScriptSolidShader;
    // Finds the end of the pass by stepping back over three closing braces: the shader's, the
    // sub-shader's, then the pass's own. This depends on the layout of kScriptSolidShader, where
    // no other brace may follow the pass.
    size_t passEnd = solid.size();
    for (int closing = 0; closing < 3; ++closing)
        passEnd = solid.rfind('}', passEnd - 1);
    const size_t passStart = solid.find("Pass {");
    const std::string pass = solid.substr(passStart, passEnd + 1 - passStart);
    // The two levels differ in their number of passes, so the pass count of a material tells which
    // sub-shader was chosen.
    const std::string kTwoLevels =
        "Shader \"Test/TwoLevels\" {\nSubShader { LOD 300\n" + pass + "\n" + pass + "\n}\nSubShader { LOD 100\n" + pass + "\n}\n}\n";
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Assets.push_back(shader);
    ASSERT_TRUE(shader->SetScriptAndParse(kTwoLevels));
    Velko::Material* material = Velko::Material::CreateMaterial(shader, 0);
    m_Assets.push_back(material);
    ScriptingObjectPtr materialWrapper = ScriptingWrapperFor(material);
    ASSERT_EQ(Material_get_passCount(materialWrapper), 2);

    // 200 rules out the level at 300 and leaves the one at 100, so the existing material drops
    // from two passes to one without being made again.
    Shader_set_maximumLOD(ScriptingWrapperFor(shader), 200);
    EXPECT_EQ(Material_get_passCount(materialWrapper), 1);
    // -1 lifts the shader's own limit, so the single pass seen next comes from the global limit of
    // 150.
    Shader_set_maximumLOD(ScriptingWrapperFor(shader), -1);
    Shader_set_globalMaximumLOD(150);
    EXPECT_EQ(Material_get_passCount(materialWrapper), 1);
    // Lifts the global limit, which applies to other shaders too and must not outlast the test.
    // The two passes then show that neither limit is still in force.
    Shader_set_globalMaximumLOD(INT32_MAX);
    EXPECT_EQ(Material_get_passCount(materialWrapper), 2);
}

namespace
{
// Shared by the recorders below, which are plain functions and have no other place to write. A
// test clears it before the part it wants to check.
std::vector<std::string> s_CameraEvents;
void RecordPreCull(Trellis::ScriptObject*, VelkoEngine::Camera*)
{
    s_CameraEvents.push_back("preCull");
}
// The one recorder that looks at its camera: a missing camera changes the recorded text and fails
// the comparison.
void RecordPreRender(Trellis::ScriptObject*, VelkoEngine::Camera* camera)
{
    s_CameraEvents.push_back(camera != nullptr ? "preRender" : "preRender without camera");
}
// Differs from the handler above in its text, so the order of two handlers on one event can be
// seen.
void RecordPreRenderAgain(Trellis::ScriptObject*, VelkoEngine::Camera*)
{
    s_CameraEvents.push_back("preRender 2");
}
void RecordPostRender(Trellis::ScriptObject*, VelkoEngine::Camera*)
{
    s_CameraEvents.push_back("postRender");
}
} // namespace

TEST_F(GraphicsBindingTest, CameraEventsFollowTheCamerasMessagesInOrder)
{
    GameObject* eye = CreateGameObjectWithComponents("Eye", "Transform", "Camera", nullptr);
    auto* camera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(eye->QueryComponent<Camera>()));
    GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(kWidth), float(kHeight)));
    s_CameraEvents.clear();
    m_Harness.device->BeginFrame();
    // Rendered once before the handlers are set, to show that null events are skipped and do not
    // raise.
    camera->Render();
    EXPECT_TRUE(s_CameraEvents.empty()) << "no handler: nothing happens";

    using VelkoEngine::CameraCallback;
    // Kept in a variable because the same handler is removed from the combined chain later.
    CameraCallback* preRender = CameraCallback::New(&RecordPreRender, nullptr);
    VelkoEngine::Camera::onPreCull = CameraCallback::New(&RecordPreCull, nullptr);
    VelkoEngine::Camera::onPreRender = CameraCallback::Combine(preRender, CameraCallback::New(&RecordPreRenderAgain, nullptr));
    VelkoEngine::Camera::onPostRender = CameraCallback::New(&RecordPostRender, nullptr);
    camera->Render();
    // Handlers on one event run in the order in which they were combined, between the events
    // before and after them.
    EXPECT_EQ(s_CameraEvents, (std::vector<std::string>{"preCull", "preRender", "preRender 2", "postRender"}));

    // Remove returns the remaining chain and leaves its argument alone, so the result has to be
    // assigned back.
    VelkoEngine::Camera::onPreRender = CameraCallback::Remove(VelkoEngine::Camera::onPreRender, preRender);
    s_CameraEvents.clear();
    camera->Render();
    EXPECT_EQ(s_CameraEvents, (std::vector<std::string>{"preCull", "preRender 2", "postRender"}));
    m_Harness.device->EndFrame();

    // The delegate begins and ends its call as the runtime's pattern has it.
    s_CameraEvents.clear();
    Trellis::ScriptAsyncResult* result = VelkoEngine::Camera::onPostRender->BeginInvoke(camera, nullptr, nullptr);
    // The call is complete as soon as BeginInvoke returns. The single event recorded below shows
    // that the handler runs once over the begin and end pair.
    EXPECT_TRUE(result->IsCompleted());
    VelkoEngine::Camera::onPostRender->EndInvoke(result);
    EXPECT_EQ(s_CameraEvents, (std::vector<std::string>{"postRender"}));
    ScriptingClassPtr klass = FindScriptingClass(kEngineImageName, "VelkoEngine", "Camera");
    ASSERT_NE(klass, nullptr);
    // Looks the events up by name as fields of the script class, where script code expects to find
    // them.
    for (const char* field : {"onPreCull", "onPreRender", "onPostRender"})
        EXPECT_NE(klass->GetFieldFromName(field), nullptr) << field;

    // The events are static, so handlers left in place would run for cameras that later tests
    // render.
    VelkoEngine::Camera::onPreCull = nullptr;
    VelkoEngine::Camera::onPreRender = nullptr;
    VelkoEngine::Camera::onPostRender = nullptr;
    DestroyGameObjectHierarchy(*eye);
    // Lets the manager work through camera changes still waiting after the camera is gone, so they
    // do not spill into a later test.
    GetRenderManager().ProcessPendingCameraChanges();
}

TEST(CameraCallbacks, RemovingTakesOutTheLastMatchingRun)
{
    using VelkoEngine::CameraCallback;
    CameraCallback* a = CameraCallback::New(&RecordPreCull, nullptr);
    CameraCallback* b = CameraCallback::New(&RecordPostRender, nullptr);
    // The chain runs preCull, postRender, preCull.
    CameraCallback* aba = CameraCallback::Combine(CameraCallback::Combine(a, b), a);
    s_CameraEvents.clear();
    // Taking out the last a leaves a, b. Had the first one gone, the order would be postRender,
    // preCull.
    CameraCallback::Remove(aba, a)->Invoke(nullptr);
    EXPECT_EQ(s_CameraEvents, (std::vector<std::string>{"preCull", "postRender"}));
    s_CameraEvents.clear();
    // A chain is removed as one run: b, a is found at the end of a, b, a and leaves the first a.
    // It is still there to be found because the Remove above did not change aba.
    CameraCallback::Remove(aba, CameraCallback::Combine(b, a))->Invoke(nullptr);
    EXPECT_EQ(s_CameraEvents, (std::vector<std::string>{"preCull"}));
    // Nothing matching leaves the chain as it is; removing all of it leaves none.
    EXPECT_EQ(CameraCallback::Remove(aba, CameraCallback::New(&RecordPreRenderAgain, nullptr)), aba);
    // The handler is newly made, yet it matches a: handlers are compared by function and target,
    // not by identity.
    EXPECT_EQ(CameraCallback::Remove(a, CameraCallback::New(&RecordPreCull, nullptr)), nullptr);
    EXPECT_EQ(CameraCallback::Remove(nullptr, a), nullptr);
    s_CameraEvents.clear();
}

TEST_F(GraphicsBindingTest, BoneWeightsCompareByToleranceOrExactly)
{
    VelkoEngine::BoneWeight a;
    // A default bone weight is all zeros, so its parts add nothing to the hash.
    EXPECT_EQ(a.GetHashCode(), 0);
    a.m_BoneIndex0 = 3;
    a.m_BoneIndex1 = 1;
    a.m_Weight0 = 0.75f;
    a.m_Weight1 = 0.25f;
    VelkoEngine::BoneWeight b = a;
    EXPECT_TRUE(VelkoEngine::BoneWeight::op_Equality(a, b));
    EXPECT_TRUE(a.EqualsValue(b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // Floats near 0.25 lie about 0.00000003 apart, so adding 0.000001 really changes the value.
    // The operator still calls the two equal, while EqualsValue compares exactly.
    b.m_Weight1 += 1e-6f;
    EXPECT_TRUE(VelkoEngine::BoneWeight::op_Equality(a, b));
    EXPECT_FALSE(a.EqualsValue(b));
    // Starts again from an exact copy so that the bone index is the only difference. Indices have
    // no tolerance: both comparisons must see it.
    b = a;
    b.m_BoneIndex2 = 1;
    EXPECT_TRUE(VelkoEngine::BoneWeight::op_Inequality(a, b));
    EXPECT_FALSE(a.EqualsValue(b));
    EXPECT_FALSE(a.Equals(nullptr));
    // Indices hash as themselves, weights as their bits, each shifted.
    EXPECT_EQ(a.GetHashCode(), 3 ^ (1 << 2) ^ static_cast<int32_t>(std::bit_cast<uint32_t>(0.75f) << 5) ^ static_cast<int32_t>(std::bit_cast<uint32_t>(0.25f) << 4));
}

TEST_F(GraphicsBindingTest, BoneWeightPropertiesReadAndWriteTheirFields)
{
    ScriptingClassPtr klass = FindScriptingClass(kEngineImageName, "VelkoEngine", "BoneWeight");
    ASSERT_NE(klass, nullptr);
    VelkoEngine::BoneWeight weight;
    // Boxing copies the struct, so from here on the box is what matters and the local variable is
    // not changed by the setters.
    ScriptingObjectPtr boxed = Trellis::Box(klass, &weight);
    // Points into the box itself, which lets the checks at the end read what the setters wrote.
    auto* fields = static_cast<VelkoEngine::BoneWeight*>(ScriptingObjectUnbox(boxed));
    // One table serves both kinds of property. Bone indices are held as floats too; the small
    // whole numbers used here convert back exactly.
    struct Case
    {
        const char* name;
        bool isIndex;
        float value;
    };
    const Case cases[] = {{"weight0", false, 0.5f},   {"weight1", false, 0.25f}, {"weight2", false, 0.125f},
                          {"weight3", false, 0.0625f}, {"boneIndex0", true, 7},   {"boneIndex1", true, -1},
                          {"boneIndex2", true, 12},    {"boneIndex3", true, 3}};
    for (const Case& c : cases)
    {
        // Methods are looked up by name and argument count, as set_weight0 with one argument and
        // get_weight0 with none.
        ScriptingMethodPtr setter = ScriptingClassFindMethod(klass, (std::string("set_") + c.name).c_str(), 1);
        ScriptingMethodPtr getter = ScriptingClassFindMethod(klass, (std::string("get_") + c.name).c_str(), 0);
        ASSERT_NE(setter, nullptr) << c.name;
        ASSERT_NE(getter, nullptr) << c.name;
        int32_t index = static_cast<int32_t>(c.value);
        float value = c.value;
        // Arguments are passed as pointers to the raw value, so the pointer must match the
        // property's type; a float's bits read as an integer would give a wrong index.
        void* args[] = {c.isIndex ? static_cast<void*>(&index) : static_cast<void*>(&value)};
        ScriptingObjectPtr exception = nullptr;
        // An exception from the script side comes back through the last argument and is not
        // thrown, so it is checked after each call.
        Trellis::Invoke(setter, boxed, args, &exception);
        ASSERT_EQ(exception, nullptr) << c.name;
        ScriptingObjectPtr result = Trellis::Invoke(getter, boxed, nullptr, &exception);
        ASSERT_EQ(exception, nullptr) << c.name;
        // The getter's result is boxed and has to be read back as the type it was boxed from.
        if (c.isIndex)
            EXPECT_EQ(*static_cast<int32_t*>(ScriptingObjectUnbox(result)), index) << c.name;
        else
            EXPECT_EQ(*static_cast<float*>(ScriptingObjectUnbox(result)), value) << c.name;
    }
    // The properties are the fields themselves.
    EXPECT_EQ(fields->m_Weight2, 0.125f);
    EXPECT_EQ(fields->m_BoneIndex1, -1);
    EXPECT_EQ(fields->boneIndex2(), 12);
}

TEST_F(GraphicsBindingTest, ResolutionsPrintWidthHeightAndRate)
{
    VelkoEngine::Resolution resolution;
    resolution.set_width(1024);
    resolution.set_height(768);
    resolution.set_refreshRate(60);
    EXPECT_EQ(ScriptingStringToUTF8(resolution.ToString()), "1024 x 768 @ 60Hz");
    // No display services are installed, so the fractions 10.9 and -3.7 lead to no position: the
    // script call turns the refusal into zeros.
    const VelkoEngine::Vector3 mouse = VelkoEngine::Display::RelativeMouseAt(VelkoEngine::Vector3(10.9f, -3.7f, 0.0f));
    EXPECT_EQ(mouse.x, 0.0f);
    EXPECT_EQ(mouse.z, 0.0f);
}

namespace
{
int s_DisplayEvents = 0;
void CountDisplaysUpdated(Trellis::ScriptObject*)
{
    ++s_DisplayEvents;
}
} // namespace

TEST_F(GraphicsBindingTest, TheDisplayListFollowsTheShell)
{
    using VelkoEngine::Display;
    // Before the shell's first list: one placeholder, the main display.
    ASSERT_EQ(ScriptingArraySize(Display::displays()), 1);
    // The placeholder has no native handle, and it is the same object as the list's first entry.
    // This start state is what the end of the test restores.
    EXPECT_EQ(Display::main()->nativeDisplay, nullptr);
    EXPECT_EQ(ScriptingArrayElement<Display*>(Display::displays(), 0), Display::main());

    const DisplayListReceiver* receiver = GetDisplayListReceiver();
    ASSERT_NE(receiver, nullptr) << "the script API takes the shell's lists";
    // The first handle becomes the main display, so 5 is the main one and 9 the second.
    const intptr_t handles[] = {5, 9};
    receiver->recreateDisplayList(handles, 2);
    ASSERT_EQ(ScriptingArraySize(Display::displays()), 2);
    EXPECT_EQ(ScriptingArrayElement<Display*>(Display::displays(), 1)->nativeDisplay, reinterpret_cast<void*>(9));
    Display* main = Display::main();
    EXPECT_EQ(main->nativeDisplay, reinterpret_cast<void*>(5));
    // The static fields keep the list alive through a collection.
    Trellis::CollectGarbage();
    // Allocates enough after the collection for freed memory to be used again. A list that had
    // been collected would then probably no longer hold 9.
    for (int i = 0; i < 256; ++i)
        Trellis::NewArray(Trellis::ClassOf<Display>(), 16);
    EXPECT_EQ(ScriptingArrayElement<Display*>(Display::displays(), 1)->nativeDisplay, reinterpret_cast<void*>(9));
    SetDisplayServices(&kFakeDisplayServices);
    // The display passes on its own handle, so the fake sees 5 and not an index into the list.
    EXPECT_EQ(main->renderingWidth(), 800);
    EXPECT_EQ(main->systemHeight(), 600);
    EXPECT_EQ(FakeDisplays::lastDisplay, 5);
    SetDisplayServices(nullptr);

    s_DisplayEvents = 0;
    // Fired before a handler exists, to show that this is allowed. It adds nothing to the count.
    receiver->fireDisplaysUpdated();
    Display::DisplaysUpdatedDelegate* counter = Display::DisplaysUpdatedDelegate::New(&CountDisplaysUpdated, nullptr);
    Display::add_onDisplaysUpdated(counter);
    receiver->fireDisplaysUpdated();
    // Begun and ended as the runtime's asynchronous pattern has it.
    Display::onDisplaysUpdated->EndInvoke(Display::onDisplaysUpdated->BeginInvoke(nullptr, nullptr));
    // With its one handler removed the event is null again, and firing it once more must still be
    // allowed.
    Display::remove_onDisplaysUpdated(counter);
    EXPECT_EQ(Display::onDisplaysUpdated, nullptr);
    receiver->fireDisplaysUpdated();
    // One from firing with the handler attached and one from the begin and end pair; the firings
    // before it was added and after it was removed do not count.
    EXPECT_EQ(s_DisplayEvents, 2);
    // The list and the main display are the class's static fields.
    ScriptingClassPtr displayClass = FindScriptingClass(kEngineImageName, "VelkoEngine", "Display");
    ASSERT_NE(displayClass, nullptr);
    // Reads the fields by name at their static addresses, so script code that uses them directly
    // sees the same objects as the accessors.
    EXPECT_EQ(*static_cast<Display**>(displayClass->GetFieldFromName("_mainDisplay")->GetStaticAddress()), main);
    EXPECT_EQ(*static_cast<Trellis::ScriptArray**>(displayClass->GetFieldFromName("displays")->GetStaticAddress()), Display::displays());

    // An empty list: the index error, the list empty, the main display kept.
    EXPECT_EQ(Raised([] { Display::RecreateDisplayList(nullptr, 0); }).first, "System.IndexOutOfRangeException");
    // The list is already replaced when taking its first element as the main display raises, which
    // is why the list is empty while the old main display remains.
    EXPECT_EQ(ScriptingArraySize(Display::displays()), 0);
    EXPECT_EQ(Display::main(), main);
    // A usable list must be accepted again after the failed one.
    receiver->recreateDisplayList(handles, 1);

    // Back to one placeholder, as the process started, for a repeated run.
    const intptr_t none[] = {0};
    // Handle 0 gives a null native display, like the placeholder checked at the start.
    receiver->recreateDisplayList(none, 1);
}

TEST_F(GraphicsBindingTest, GradientsOwnTheirNativeGradientUntilCleanedUp)
{
    ScriptingObjectPtr gradient = ScriptingObjectNew(GetNativeBackedScriptClass(kNativeGradient));
    // A view of the script object with the native pointer as its first field after the object
    // header; the cast below depends on that layout.
    struct Handle : Trellis::ScriptObject
    {
        void* m_Ptr;
    };
    Handle* handle = static_cast<Handle*>(gradient);
    // Cleaning up an object that was not initialised must be allowed, as must a second clean-up:
    // both find a null pointer.
    Gradient_Cleanup(gradient);
    EXPECT_EQ(handle->m_Ptr, nullptr);
    Gradient_Cleanup(gradient);
    Gradient_Init(gradient);
    EXPECT_NE(handle->m_Ptr, nullptr);
    Gradient_Cleanup(gradient);
    EXPECT_EQ(handle->m_Ptr, nullptr);
    const auto nullReference = std::make_pair(std::string("System.NullReferenceException"), std::string(""));
    EXPECT_EQ(Raised([] { Gradient_Init(nullptr); }), nullReference);
    // An object of another class is refused with the same error as null, so its memory is not
    // treated as a gradient.
    EXPECT_EQ(Raised([&] { Gradient_Cleanup(ScriptingObjectNew(FindScriptingClass(kEngineImageName, "VelkoEngine", "ComputeBuffer"))); }),
              nullReference);
}

TEST_F(GraphicsBindingTest, ScriptRenderTexturesTargetsAndReadBack)
{
    using VelkoEngine::RenderTextureFormat;
    VelkoEngine::RenderTexture* script = VelkoEngine::RenderTexture::New(16, 8, 24);
    RenderTexture* texture = static_cast<RenderTexture*>(ScriptingObjectGetCachedPtr(script));
    ASSERT_NE(texture, nullptr);
    // Recorded first on purpose: the end of the test removes this texture from the front of the
    // list.
    m_Assets.push_back(texture);
    // The three-argument form asks for the default format, as naming it does.
    VelkoEngine::RenderTexture* named = VelkoEngine::RenderTexture::New(16, 8, 24, RenderTextureFormat::Default);
    m_Assets.push_back(static_cast<Object*>(ScriptingObjectGetCachedPtr(named)));
    EXPECT_EQ(script->format(), named->format());
    VelkoEngine::RenderTexture* half = VelkoEngine::RenderTexture::New(16, 8, 0, RenderTextureFormat::ARGBHalf);
    m_Assets.push_back(static_cast<Object*>(ScriptingObjectGetCachedPtr(half)));
    EXPECT_EQ(half->format(), RenderTextureFormat::ARGBHalf);
    EXPECT_EQ(texture->GetWidth(), 16);
    EXPECT_EQ(texture->GetHeight(), 8);
    // Whether the texture converts sRGB follows the project's colour space when it is created, so
    // the check compares the two and does not assume either.
    EXPECT_EQ(texture->GetSRGBReadWrite(), VelkoEngine::QualitySettings::activeColorSpace() == VelkoEngine::ColorSpace::Linear);
    script->set_isPowerOfTwo(true);
    script->MarkRestoreExpected();

    // Through the base class a render texture takes a new size; a plain
    // texture refuses and keeps its own.
    VelkoEngine::Texture* base = script;
    // Called through the base type, the setter must still reach the render texture's own size.
    base->set_width(32);
    EXPECT_EQ(script->width(), 32);
    EXPECT_EQ(base->width(), 32);
    VelkoEngine::Texture2D* plain = VelkoEngine::Texture2D::New(4, 4, VelkoEngine::TextureFormat::ARGB32, false);
    m_Assets.push_back(static_cast<Object*>(ScriptingObjectGetCachedPtr(plain)));
    const auto notImplemented = std::make_pair(std::string("System.Exception"), std::string("not implemented"));
    // The cast picks the base class's setter, which raises for a plain texture; the width of 4
    // checked below shows that nothing changed first.
    EXPECT_EQ(Raised([&] { static_cast<VelkoEngine::Texture*>(plain)->set_width(8); }), notImplemented);
    EXPECT_EQ(Raised([&] { static_cast<VelkoEngine::Texture*>(plain)->set_height(8); }), notImplemented);
    EXPECT_EQ(plain->width(), 4);

    // The buffers select the texture; a null texture and the screen's
    // buffers select the back buffer.
    const VelkoEngine::RenderBuffer color = script->colorBuffer();
    EXPECT_EQ(color.m_RenderTextureInstanceID, texture->GetInstanceID());
    VelkoEngine::Graphics::SetRenderTarget(color, script->depthBuffer());
    EXPECT_EQ(m_Harness.device->GetActiveRenderColorSurface(0), texture->GetColorSurface());
    // The cast chooses the overload that takes a texture; a bare nullptr would leave the choice to
    // overload resolution.
    VelkoEngine::Graphics::SetRenderTarget(static_cast<VelkoEngine::RenderTexture*>(nullptr));
    EXPECT_EQ(m_Harness.device->GetActiveRenderColorSurface(0), m_Harness.device->GetBackBufferColorSurface());
    // Makes the texture active again, so that the move to the back buffer in the next call can be
    // seen.
    VelkoEngine::Graphics::SetRenderTarget(script);
    EXPECT_EQ(m_Harness.device->GetActiveRenderColorSurface(0), texture->GetColorSurface());
    VelkoEngine::Graphics::SetRenderTarget(VelkoEngine::RenderBuffer(), VelkoEngine::RenderBuffer());
    EXPECT_EQ(m_Harness.device->GetActiveRenderColorSurface(0), m_Harness.device->GetBackBufferColorSurface());

    // The screen cleared to green, read back into the texture's corner.
    m_Harness.device->BeginFrame();
    VelkoEngine::GL::Clear(true, true, VelkoEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    // A 2 by 2 block written at (1, 1) of a 4 by 4 texture covers indices 5, 6, 9 and 10: 1 * 4 +
    // 1 = 5 is its first and 2 * 4 + 2 = 10 its last. Index 0 lies outside.
    plain->ReadPixels(VelkoEngine::Rect(0, 0, 2, 2), 1, 1);
    Trellis::ScriptArrayOf<VelkoEngine::Color>* pixels = plain->GetPixels();
    ASSERT_EQ(pixels->Length(), 16u);
    EXPECT_EQ(pixels->Data()[5].g, 1.0f);
    EXPECT_EQ(pixels->Data()[5].r, 0.0f);
    EXPECT_EQ(pixels->Data()[10].g, 1.0f);
    EXPECT_NE(pixels->Data()[0].g, 1.0f) << "outside the block the texture keeps its pixels";

    // A destroyed texture: empty buffers without an error, and the screen.
    VelkoEngine::Graphics::SetRenderTarget(script);
    script->DiscardContents();
    // Another texture becomes the target before this one is destroyed, so the device is not left
    // with a destroyed one, and the later move to the back buffer is a real change.
    VelkoEngine::Graphics::SetRenderTarget(named);
    DestroyObjectWithChecks(texture, true);
    // Takes the destroyed texture, the first one recorded, off the list before TearDown gets to
    // it.
    m_Assets.erase(m_Assets.begin());
    EXPECT_EQ(script->colorBuffer().m_RenderTextureInstanceID, 0);
    EXPECT_EQ(script->depthBuffer().m_BufferPtr, nullptr);
    // The wrapper is not null but has no native texture left, and it is treated like null: the
    // back buffer is selected.
    VelkoEngine::Graphics::SetRenderTarget(script);
    EXPECT_EQ(m_Harness.device->GetActiveRenderColorSurface(0), m_Harness.device->GetBackBufferColorSurface());
    m_Harness.device->EndFrame();
    EXPECT_EQ(Reports(), std::vector<std::string>{});
}

TEST_F(GraphicsBindingTest, GetPixelsOfAMipLevelShiftsTheSizeDownToOne)
{
    VelkoEngine::Texture2D* texture = VelkoEngine::Texture2D::New(256, 64, VelkoEngine::TextureFormat::RGBA32, true);
    m_Assets.push_back(static_cast<Object*>(ScriptingObjectGetCachedPtr(texture)));
    // Both sides are shifted right by the level and held at 1 or more. Level 6 gives 256 >> 6 = 4
    // by 64 >> 6 = 1; at level 7 the height would be 0 and counts as 1, so 2 pixels remain; level
    // 8 is a single pixel.
    const std::pair<int32_t, size_t> cases[] = {{0, 256u * 64u}, {1, 128u * 32u}, {6, 4u * 1u}, {7, 2u * 1u}, {8, 1u}};
    for (const auto& [mip, count] : cases)
        EXPECT_EQ(texture->GetPixels(mip)->Length(), count) << mip;
    EXPECT_EQ(texture->GetPixels()->Length(), 256u * 64u);
}

TEST_F(GraphicsBindingTest, ScriptComputeBuffersDisposeOnceAndRefuseNullData)
{
    VelkoEngine::ComputeBuffer* buffer = VelkoEngine::ComputeBuffer::New(4, 4);
    EXPECT_NE(buffer->m_Ptr, nullptr);
    Trellis::ScriptArrayOf<float>* data = static_cast<Trellis::ScriptArrayOf<float>*>(ScriptingArrayNew(Trellis::ClassOf<float>(), 4, 4));
    data->Data()[2] = 2.5f;
    buffer->SetData(data);
    float stored[4] = {};
    // Reads the device's copy, which shows that SetData passed the values on and did not just keep
    // the array.
    GetGfxDevice().GetComputeBufferData(ComputeBufferOf(buffer)->handle, stored, sizeof(stored));
    EXPECT_EQ(stored[2], 2.5f);
    // Null data raises with an empty message. The released buffer at the end raises with GetRef,
    // so the message tells which of the two was missing.
    EXPECT_EQ(Raised([&] { buffer->SetData(static_cast<Trellis::ScriptArrayOf<float>*>(nullptr)); }),
              std::make_pair(std::string("System.NullReferenceException"), std::string("")));

    buffer->Release();
    EXPECT_EQ(buffer->m_Ptr, nullptr);
    // Release has already cleared the pointer, so Dispose finds nothing left to free and must not
    // raise.
    EXPECT_EQ(Raised([&] { buffer->Dispose(); }).first, "");
    EXPECT_EQ(buffer->m_Ptr, nullptr);
    EXPECT_EQ(Raised([&] { buffer->SetData(data); }), std::make_pair(std::string("System.NullReferenceException"), std::string("GetRef")));
}

TEST_F(GraphicsBindingTest, ScriptDisplaysAndGradients)
{
    SetDisplayServices(&kFakeDisplayServices);
    VelkoEngine::Display* display = VelkoEngine::Display::main();
    EXPECT_EQ(display->colorBuffer().m_BufferPtr, &s_FakeSurface);
    // A display's buffers do not belong to a render texture, so their instance ID is 0.
    EXPECT_EQ(display->colorBuffer().m_RenderTextureInstanceID, 0);
    EXPECT_EQ(display->depthBuffer().m_BufferPtr, nullptr);
    SetDisplayServices(nullptr);

    VelkoEngine::Gradient* gradient = VelkoEngine::Gradient::New();
    // The script constructor creates the native gradient itself, where the bare object in the
    // earlier test needed Gradient_Init.
    EXPECT_NE(gradient->m_Ptr, nullptr);
    gradient->Cleanup();
    EXPECT_EQ(gradient->m_Ptr, nullptr);
    gradient->Cleanup();
    const VelkoEngine::GradientColorKey colorKey(VelkoEngine::Color(1, 0, 0, 1), 0.5f);
    const VelkoEngine::GradientAlphaKey alphaKey(0.25f, 0.75f);
    EXPECT_EQ(colorKey.time, 0.5f);
    EXPECT_EQ(alphaKey.alpha, 0.25f);
    Trellis::ScriptClass* keyClass = Trellis::ClassOf<VelkoEngine::GradientColorKey>();
    ASSERT_NE(keyClass->GetFieldFromName("time"), nullptr);
    // Field offsets count from the start of the boxed object, so the header is added: the time
    // must follow directly after the colour, with no gap.
    EXPECT_EQ(keyClass->GetFieldFromName("time")->GetOffset(), int32_t(Trellis::kObjectHeaderSize + sizeof(VelkoEngine::Color)));
}

TEST_F(GraphicsBindingTest, NullAndDestroyedArgumentsAreRefusedAndDrawNothing)
{
    using VelkoEngine::Color;
    using VelkoEngine::Graphics;
    using VelkoEngine::Matrix4x4;
    using VelkoEngine::MeshTopology;
    using VelkoEngine::Rect;
    using VelkoEngine::Vector2;
    // Gives a wrapper whose native object is gone. The wrapper has to be made first, while there
    // is still an object to wrap. These objects do not go into m_Assets, since they are already
    // destroyed.
    auto dead = [&](::Object* native)
    {
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(native);
        DestroyObjectWithChecks(native, true);
        return wrapper;
    };
    auto* material = static_cast<VelkoEngine::Material*>(SolidMaterial(ColorRGBAf(1, 0, 0, 1)));
    auto* deadMaterial = static_cast<VelkoEngine::Material*>(dead(Velko::Material::CreateMaterial(::Shader::GetErrorShader(), 0)));
    auto* deadMesh = static_cast<VelkoEngine::Mesh*>(dead(::Object::Produce(ClassID::Mesh)));
    auto* deadTexture = static_cast<VelkoEngine::Texture*>(dead(::Object::Produce(ClassID::Texture2D)));
    // A camera is a component and dies with its game object, so it cannot go through the helper
    // above; its wrapper is fetched before the hierarchy is destroyed.
    GameObject* eye = CreateGameObjectWithComponents("Eye", "Transform", "Camera", nullptr);
    auto* deadCamera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(eye->QueryComponent<::Camera>()));
    DestroyGameObjectHierarchy(*eye);
    VelkoEngine::ComputeBuffer* released = VelkoEngine::ComputeBuffer::New(4, 4);
    released->Release();
    // A usable partner for the CopyCount cases, so that one side of the copy is at fault at a
    // time.
    VelkoEngine::ComputeBuffer* live = VelkoEngine::ComputeBuffer::New(4, 4);
    auto* offsets = static_cast<Trellis::ScriptArrayOf<Vector2>*>(
        ScriptingArrayNew(FindScriptingClass(kEngineImageName, "VelkoEngine", "Vector2"), int(sizeof(Vector2)), 1));

    VelkoEngine::GL::Clear(true, true, Color(0, 0, 1, 1));
    // DrawMeshNow asks for a pass before it draws. With one set, the mesh cases below fail because
    // of their mesh and not for lack of a pass.
    ASSERT_TRUE(material->SetPass(0));
    VelkoEngine::InternalDrawTextureArguments drawDead;
    drawDead.screenRect = Rect(0, 0, 8, 8);
    drawDead.texture = deadTexture;
    drawDead.mat = material;
    const std::pair<std::string, std::string> none("", ""), nullReference("System.NullReferenceException", "");
    // What a call must raise and what it must log are both stated, so a refusal that takes the
    // wrong route, or logs something extra, fails the case.
    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::pair<std::string, std::string> raised;
        const char* reported;
    };
    const Case cases[] = {
        {"DrawMeshNow dead mesh", [&] { Graphics::DrawMeshNow(deadMesh, Matrix4x4::identity()); }, nullReference, ""},
        {"DrawMeshNow null mesh", [&] { Graphics::DrawMeshNow(nullptr, Matrix4x4::identity()); }, nullReference, ""},
        {"Blit dead material", [&] { Graphics::Blit(deadTexture, nullptr, deadMaterial); }, none, "Graphics.Blit: material is null"},
        {"BlitMultiTap dead material", [&] { Graphics::BlitMultiTap(deadTexture, nullptr, deadMaterial, offsets); }, none,
         "Graphics.BlitMultiTap: material is null"},
        {"BlitMultiTap null offsets", [&] { Graphics::BlitMultiTap(deadTexture, nullptr, material, nullptr); }, none,
         "Graphics.BlitMultiTap: offsets is null"},
        {"DrawProceduralIndirect released buffer", [&] { Graphics::DrawProceduralIndirect(MeshTopology::Triangles, released); }, none,
         "Graphics.DrawProceduralIndirect with null buffer"},
        {"SetRandomWriteTarget released buffer",
         [&] { Graphics::SetRandomWriteTarget(0, released); },
         {"System.NullReferenceException", "GetRef"},
         ""},
        {"CopyCount released source", [&] { VelkoEngine::ComputeBuffer::CopyCount(released, live, 0); }, none, ""},
        {"CopyCount null destination", [&] { VelkoEngine::ComputeBuffer::CopyCount(live, nullptr, 0); }, none, ""},
        {"ClearWithSkybox dead camera", [&] { VelkoEngine::GL::ClearWithSkybox(false, deadCamera); }, none, ""},
        {"Display buffers without the shell", [&] { VelkoEngine::Display::main()->colorBuffer(); }, none, ""},
    };
    // Takes in and drops what the setup logged, so it is not charged to the first case.
    Reports();
    m_Reports.clear();
    for (const Case& c : cases)
    {
        EXPECT_EQ(Raised(c.call), c.raised) << c.name;
        // Drops older texts but not this call's own: those stay in the log capture until Reports
        // fetches them in the next check.
        m_Reports.clear();
        EXPECT_EQ(Reports(), *c.reported != 0 ? std::vector<std::string>{c.reported} : std::vector<std::string>{}) << c.name;
        m_Reports.clear();
    }
    // The built-in resources are not loaded here: only the refusal of the texture counts.
    EXPECT_EQ(Raised([&] { Graphics::DrawTexture(drawDead); }), none);
    // The count looks for this one text and ignores other messages, unlike the cases above, which
    // compare the whole list.
    EXPECT_EQ(Count("DrawGUITexture: texture is null"), 1);
    // Nothing reached the screen.
    EXPECT_EQ(Pixel(4, 4), (std::vector<int>{0, 0, 255}));
    // Script compute buffers are not in m_Assets, so the live one has to be disposed of here.
    live->Dispose();
}
