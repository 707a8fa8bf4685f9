/*
 * Drives a camera's command buffers from hand-written byte streams and checks what they leave
 * behind. A test appends command words to a buffer, attaches it to a camera event and renders a
 * frame, or runs the buffer directly. It then looks at the shared CameraTestLog, the read-back
 * pixels, the captured messages and the pool of temporary textures. The log, the render-object
 * hook and the pool outlive a single test, so the fixture sets them up and takes them down around
 * each one. Buffers are reference counted: the creator and the camera's list each hold a
 * reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Drawers/RenderingCommandBuffer.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/Camera/ForwardDrawTestSupport.h"

namespace RenderingCommandBufferTestsFile
{
// A buffer that logs the event it was added for, then runs its commands.
class LoggingBuffer : public RenderingCommandBuffer
{
public:
    explicit LoggingBuffer(int event) : RenderingCommandBuffer("log " + std::to_string(event)), m_Event(event) {}
    // The entry is written before the base class runs the commands, so even a buffer without
    // commands shows when its event fired.
    void Execute() override
    {
        CameraTestLog().push_back("event " + std::to_string(m_Event));
        RenderingCommandBuffer::Execute();
    }

private:
    int m_Event;
};

// Appends a command: its id, then the payload words.
template <class... Words> void Append(RenderingCommandBuffer& buffer, uint32_t id, Words... words)
{
    // The words go straight into the buffer's own stream. Nothing records the length of a command,
    // so the reader has to know each payload's size from the id.
    std::vector<uint8_t>& stream = buffer.GetCommands();
    // Values must be exactly four bytes wide. The memcpy takes four bytes whatever the type, so a
    // narrower value would be read past its end and a wider one cut.
    auto put = [&](auto value) {
        // The old size is kept as an offset, not a pointer, because the resize may move the
        // storage. The data pointer is fetched again after it.
        const size_t at = stream.size();
        stream.resize(at + 4);
        std::memcpy(stream.data() + at, &value, 4);
    };
    // The id goes first, and the comma fold below then writes the payload from left to right,
    // which is the order the reader expects.
    put(id);
    (put(words), ...);
}

void LogRenderObject(Behaviour&)
{
    CameraTestLog().push_back("OnRenderObject");
}

// Adds the pool of temporary render textures to the forward-drawing fixture. The pool may already
// exist in the process, so the fixture remembers whether it made it and tears down only its own.
class CameraCommandBufferTest : public ForwardDrawTest
{
protected:
    void SetUp() override
    {
        ForwardDrawTest::SetUp();
        // Must be asked before the init call below; afterwards the manager exists in either case
        // and ownership could no longer be told.
        m_OwnsPool = GetRenderBufferManager() == nullptr;
        InitRenderBufferManager();
        // Several tests expect a message exactly once, so the record of messages already reported
        // must not carry over from an earlier test.
        ClearReportMessageOnce();
    }
    void TearDown() override
    {
        // The hook is static and outlives the test. It is taken out first, so no later render
        // calls into a function that belongs to this test.
        RenderManager::SetRenderObjectCall(nullptr);
        ForwardDrawTest::TearDown();
        if (m_OwnsPool)
        {
            // The textures are destroyed while their manager still exists; the cleanup after it
            // removes the manager itself.
            DestroyAllTemporaries(GetRenderBufferManager());
            CleanupRenderBufferManager();
        }
    }
    bool m_OwnsPool = false;
};

TEST_F(CameraCommandBufferTest, EventsRunInTheOrderOfTheCamerasRender)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    // Both depth textures are asked for so that events 0 to 3 fire. The second render below sets
    // the mode to 0, and those four are gone from its list.
    camera.SetDepthTextureMode(kDepthTexDepthBit | kDepthTexDepthNormalsBit);
    MakeShader(ContentShaderText("Camera-DepthNormalTexture.shader").c_str());
    GiveSky(camera);
    AddComponentsByName(camera.GetGameObject(), "VisibilityLog", nullptr);
    // Each event gets a buffer, yet the expected list has no 4 to 9: a forward render does not
    // fire them. An event that fired by mistake would show up as an extra entry.
    for (int event = 0; event < kCameraEventCount; ++event)
    {
        LoggingBuffer* buffer = new LoggingBuffer(event);
        camera.GetCommandBuffers().Add(event, buffer);
        // Drops the creator's reference. The one held by the camera's list keeps the buffer alive
        // until RemoveAll at the end.
        buffer->Release();
    }
    // The camera stands in for a script with "OnRenderObject".
    BehaviourListNode node(&camera);
    // The node lives on the stack and the list links to it, so it has to leave the list before the
    // test returns.
    GetRenderManager().AddRenderObjectCallback(node);
    RenderManager::SetRenderObjectCall(&LogRenderObject);

    RenderFrame();
    // Event numbers are identifiers, not positions in time: 14 and 15 run between 11 and 12.
    // Scripts are called after OnPostRender but before event 18.
    const std::vector<std::string> expected = {
        "Camera OnPreCull", "Camera OnPreRender", "event 0",  "event 1",        "event 2",  "event 3",  "event 10", "event 11",
        "event 14",         "event 15",           "event 12", "event 13",       "event 16", "event 17", "Camera OnPostRender",
        "OnRenderObject",   "event 18",           "event 19", "event 20"};
    EXPECT_EQ(CameraTestLog(), expected);

    // A replacement-shader render calls no render-object scripts; one that
    // left the list is not called either.
    CameraTestLog().clear();
    camera.SetDepthTextureMode(0);
    // Calls Render directly with the replacement shader's instance ID. OnPreRender and
    // OnPostRender are missing from this log as well as the script call.
    camera.Render(kRenderFlagSetRenderTarget, MakeShader(SolidColorShaderText("Test/Replacement", "Geometry", false).c_str())->GetInstanceID());
    // It draws through the same queues: the forward loop's events fire.
    const std::vector<std::string> replacement = {"Camera OnPreCull", "event 10", "event 11", "event 14", "event 15", "event 12",
                                                  "event 13",         "event 16", "event 17", "event 18", "event 19", "event 20"};
    EXPECT_EQ(CameraTestLog(), replacement);
    node.RemoveFromList();
    CameraTestLog().clear();
    RenderFrame();
    EXPECT_EQ(std::count(CameraTestLog().begin(), CameraTestLog().end(), "OnRenderObject"), 0);
    camera.GetCommandBuffers().RemoveAll();
}

TEST_F(CameraCommandBufferTest, CommandsClearSetGlobalsAndKeepTemporaryTexturesUntilTheRenderEnds)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    const int32_t valueID = FastPropertyName::FindOrCreate("_CommandBufferValue");
    const int32_t tempID = FastPropertyName::FindOrCreate("_CommandBufferTemp");
    auto* last = new RenderingCommandBuffer("last");
    // The stream holds plain words, so a float is passed as its bit pattern. Handing 2.5f to an
    // integer parameter would convert it to 2.
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    Append(*last, kRenderCommandSetGlobalFloat, valueID, bits(2.5f));
    // Two temporaries under one name: both held, the release drops the first.
    for (int i = 0; i < 2; ++i)
        Append(*last, kRenderCommandGetTemporaryRT, tempID, 16, 16, int32_t(kRTFormatARGB32), 0, 1, 1, 1);
    Append(*last, kRenderCommandReleaseTemporaryRT, tempID);
    // Draw into the remaining temporary and clear it, then the screen green.
    Append(*last, kRenderCommandSetRenderTarget, 0, 0, tempID);
    // Payload order is four colour floats, the clear flags, the depth and the stencil. This is
    // opaque red into the temporary.
    Append(*last, kRenderCommandClearRenderTarget, bits(1), bits(0), bits(0), bits(1), uint32_t(kGfxClearAll), bits(1), 0u);
    // Type 2 with the name -1 stands for the camera's current target, so the green clear after it
    // lands on the screen and not in the temporary.
    Append(*last, kRenderCommandSetRenderTarget, 0, 2, -1);
    Append(*last, kRenderCommandClearRenderTarget, bits(0), bits(1), bits(0), bits(1), uint32_t(kGfxClearColor), bits(1), 0u);
    camera.GetCommandBuffers().Add(kCameraEventAfterEverything, last);

    // A command cut short is not run; an unknown one ends the buffer.
    auto* broken = new RenderingCommandBuffer("broken");
    // No payload size is known for id 99, so the reader cannot step to the next command and has to
    // give up on the rest of the buffer.
    Append(*broken, 99u);
    Append(*broken, kRenderCommandSetGlobalFloat, valueID, bits(7.0f));
    camera.GetCommandBuffers().Add(kCameraEventBeforeForwardOpaque, broken);
    auto* cut = new RenderingCommandBuffer("cut");
    // Carries the name but not the value: four payload bytes where eight are needed.
    Append(*cut, kRenderCommandSetGlobalFloat, valueID);
    camera.GetCommandBuffers().Add(kCameraEventAfterForwardOpaque, cut);

    const std::vector<uint8_t> pixels = RenderFrame();
    const uint8_t* p = PixelAt(pixels, kWidth / 2, kHeight / 2);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255) << "cleared green after everything";
    EXPECT_EQ(p[2], 0);
    const auto& floats = GetGlobalProperties().GetFloats();
    ASSERT_TRUE(floats.count(valueID));
    EXPECT_FLOAT_EQ(floats.at(valueID), 2.5f);
    EXPECT_EQ(m_Capture.Count("Unknown RenderingCommandBuffer command: 99 (previous command: 14) in broken"), 1);
    // One temporary was released by command and the other was not, so a count of zero means that
    // the end of the render returned the second.
    EXPECT_EQ(last->GetTemporaryTextureCount(), 0u) << "released after the render";
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u);

    // A temporary the buffer does not hold is named in the message.
    auto* missing = new RenderingCommandBuffer("missing");
    // Executed by hand, outside a render. The message must name the texture by its property name,
    // and also the buffer and the command.
    Append(*missing, kRenderCommandSetRenderTarget, 0, 0, FastPropertyName::FindOrCreate("_NotHeld"));
    missing->Execute();
    EXPECT_EQ(m_Capture.Count("CommandBuffer: temporary render texture _NotHeld not found while executing missing (SetRenderTarget)"), 1);
    missing->Release();
    // The creator's references are dropped this late because the checks above still use the
    // pointer to the last buffer.
    for (RenderingCommandBuffer* buffer : {last, broken, cut})
        buffer->Release();
    camera.GetCommandBuffers().RemoveAll();
}
// Scripts that join or leave from inside a call wait for the next walk.
TEST_F(CameraCommandBufferTest, RenderObjectCallsWalkTheListAsItStoodWhenTheyBegan)
{
    // The hook below captures nothing, so it reaches the two nodes through statics.
    static BehaviourListNode* s_Leaving = nullptr;
    static BehaviourListNode* s_Joining = nullptr;
    Camera& a = MakeCamera();
    Camera& b = MakeCamera();
    Camera& c = MakeCamera();
    a.GetGameObject().SetName("A");
    b.GetGameObject().SetName("B");
    c.GetGameObject().SetName("C");
    BehaviourListNode nodeA(&a), nodeB(&b), nodeC(&c);
    s_Leaving = &nodeB;
    s_Joining = &nodeC;
    RenderManager& manager = GetRenderManager();
    manager.AddRenderObjectCallback(nodeA);
    manager.AddRenderObjectCallback(nodeB);
    RenderManager::SetRenderObjectCall([](Behaviour& script) {
        CameraTestLog().push_back(script.GetGameObject().GetName());
        // True in the first call only, as the pointer is cleared at the end of the block. The list
        // is therefore changed once, in the middle of the first walk.
        if (s_Leaving != nullptr)
        {
            GetRenderManager().RemoveRenderObjectCallback(*s_Leaving);
            GetRenderManager().AddRenderObjectCallback(*s_Joining);
            s_Leaving = nullptr;
        }
    });
    manager.InvokeRenderObjectCallbacks();
    // B was in the list when the walk began, but it left during A's call and is not called any
    // more. C joined in the same call and has to wait for the second walk.
    EXPECT_EQ(CameraTestLog(), (std::vector<std::string>{"A"}));
    CameraTestLog().clear();
    manager.InvokeRenderObjectCallbacks();
    EXPECT_EQ(CameraTestLog(), (std::vector<std::string>{"A", "C"}));
    // B has already left, so only A and C are still linked. Both nodes are locals and must be out
    // of the list before they go.
    manager.RemoveRenderObjectCallback(nodeA);
    manager.RemoveRenderObjectCallback(nodeC);
}
// A path's built-in texture in the render loop's slots is what a command
// naming its type reaches; releasing the slots returns it to the pool.
TEST_F(CameraCommandBufferTest, BuiltinTextureTypesResolveToTheRenderLoopsSlots)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    // No render is in progress here, so the current camera is set by hand; the buffer finds
    // built-in types through it.
    GetRenderManager().SetCurrentCamera(&camera);
    const char* missing = "CommandBuffer: built-in render texture type 4 not found while executing slots (SetRenderTarget)";
    auto* buffer = new RenderingCommandBuffer("slots");
    Append(*buffer, kRenderCommandSetRenderTarget, 0, 4, -1);
    buffer->Execute();
    EXPECT_EQ(m_Capture.Count(missing), 1);

    // Forgets the warning just given. Otherwise a second failure would stay silent and the count
    // of 1 further down would prove nothing.
    ClearReportMessageOnce();
    RenderTexture* depthNormals = GetTemporaryRenderTexture(GetRenderBufferManager(), 16, 16, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    ASSERT_NE(depthNormals, nullptr);
    camera.GetRenderLoop().SetBuiltinTexture(4, depthNormals);
    camera.GetRenderLoop().SetBuiltinTexture(1, depthNormals);
    EXPECT_EQ(camera.GetRenderLoop().GetBuiltinTexture(1), nullptr) << "the active texture is never stored";
    EXPECT_EQ(camera.GetBuiltinRenderTexture(4), depthNormals);
    // Types 1 and 2 are answered from the current state, the active texture and the camera's
    // target. Others come from the slots, and the empty slot 5 gives null.
    EXPECT_EQ(camera.GetBuiltinRenderTexture(1), RenderTexture::GetActive());
    EXPECT_EQ(camera.GetBuiltinRenderTexture(2), camera.GetCurrentTargetTexture());
    EXPECT_EQ(camera.GetBuiltinRenderTexture(5), nullptr);
    // A loop that drives the stencil itself gets its switch back after the
    // buffer ran with the passes' own stencil.
    Tintwork::SetPassStencilEnabled(false);
    buffer->Execute();
    EXPECT_FALSE(Tintwork::IsPassStencilEnabled());
    // The switch is global, so it goes back to enabled for whatever runs next.
    Tintwork::SetPassStencilEnabled(true);
    EXPECT_EQ(m_Capture.Count(missing), 1) << "found: no second warning";
    buffer->Release();

    // The test does not return the texture itself. The empty in-use set below shows that releasing
    // the slots did.
    camera.GetRenderLoop().ReleaseBuiltinTextures();
    EXPECT_EQ(camera.GetRenderLoop().GetBuiltinTexture(4), nullptr);
    EXPECT_EQ(GetRenderBufferManager()->m_InUse.size(), 0u);
    GetRenderManager().SetCurrentCamera(nullptr);
}

namespace
{
uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// A draw-mesh command at the identity with one vector value in its property
// block, stored at `valueOffset` of four value words.
void AppendDrawMesh(RenderingCommandBuffer& buffer, int32_t mesh, int32_t material, int16_t pass, int32_t vectorID, const float* value,
                    int32_t valueOffset)
{
    std::vector<uint8_t>& stream = buffer.GetCommands();
    // The command is 30 words: the id, 16 for the matrix, mesh, material, the packed word, two
    // counts, four for the entry and four values.
    std::vector<uint32_t> words = {kRenderCommandDrawMesh};
    // Of 0 to 15, the multiples of five are 0, 5, 10 and 15, the diagonal of the 4 x 4 matrix.
    for (int i = 0; i < 16; ++i)
        words.push_back(FloatBits(i % 5 == 0 ? 1.0f : 0.0f));
    words.push_back(uint32_t(mesh));
    words.push_back(uint32_t(material));
    // Two 16-bit halves share a word, with the pass in the upper one. The cast through uint16_t
    // keeps a negative pass inside its half: -1 becomes 0xFFFF0000.
    words.push_back(uint32_t(uint16_t(0)) | uint32_t(uint16_t(pass)) << 16);
    words.push_back(1); // entries
    words.push_back(4); // value words
    // {name, rows 1 | cols 4, array size 1, offset}
    words.push_back(uint32_t(vectorID));
    words.push_back(1u | 4u << 8);
    words.push_back(1);
    words.push_back(uint32_t(valueOffset));
    for (int i = 0; i < 4; ++i)
        words.push_back(FloatBits(value[i]));
    const size_t at = stream.size();
    stream.resize(at + words.size() * 4);
    std::memcpy(stream.data() + at, words.data(), words.size() * 4);
}
} // namespace

// A mesh drawn by a command takes the values of its property block; a block
// whose values lie outside its words and a pass the material lacks draw
// nothing, the second with its message.
TEST_F(CameraCommandBufferTest, DrawMeshAppliesItsValuesAndRefusesBadOnes)
{
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    Velko::Material* red = MakeMaterial(MakeShader(SolidColorShaderText("Test/CommandMesh", "Geometry", false).c_str()), ColorRGBAf(1, 0, 0, 1));
    MeshRenderer& quad = MakeQuad("quad", Vector3f(0, 0, 0), 20.0f, red);
    // The quad is there for its mesh only. Disabled, it does not draw itself, so the colour in the
    // middle comes from the commands.
    quad.SetEnabled(false);
    const int32_t mesh = quad.GetGameObject().QueryComponent<MeshFilter>()->GetSharedMesh().GetInstanceID();
    const int32_t color = FastPropertyName::FindOrCreate("_Color");
    const float green[4] = {0, 1, 0, 1}, white[4] = {1, 1, 1, 1};

    auto* buffer = new RenderingCommandBuffer("meshes");
    AppendDrawMesh(*buffer, mesh, red->GetInstanceID(), -1, color, green, 0);
    // Four floats from offset 3 would need words 3 to 6 of a block that has four. Both refused
    // commands carry white, so either being drawn would not leave pure green.
    AppendDrawMesh(*buffer, mesh, red->GetInstanceID(), -1, color, white, 3);
    AppendDrawMesh(*buffer, mesh, red->GetInstanceID(), 5, color, white, 0);
    camera.GetCommandBuffers().Add(kCameraEventAfterForwardOpaque, buffer);
    const std::vector<uint8_t> pixels = RenderFrame();
    ExpectColor(PixelAt(pixels, kWidth / 2, kHeight / 2), 0, 255, 0);
    EXPECT_EQ(m_Capture.Count("RenderingCommandBuffer: invalid pass index 5 in DrawMesh"), 1);
    buffer->Release();
    camera.GetCommandBuffers().RemoveAll();
}

// A blit copies a temporary the buffer filled into the camera's target; a
// set-render-targets command with more than eight colours is not run.
TEST_F(CameraCommandBufferTest, BlitCopiesATemporaryIntoTheCameraTarget)
{
    MakeShader(TexturedShaderText("Hidden/BlitCopy", "fragColor = c;").c_str());
    Camera& camera = MakeCamera(Vector3f(0, 0, -5));
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    const int32_t tempID = FastPropertyName::FindOrCreate("_CommandBufferBlit");
    auto* buffer = new RenderingCommandBuffer("blit");
    Append(*buffer, kRenderCommandGetTemporaryRT, tempID, int32_t(kWidth), int32_t(kHeight), int32_t(kRTFormatARGB32), 0, 0, 1, 1);
    Append(*buffer, kRenderCommandSetRenderTarget, 0, 0, tempID);
    Append(*buffer, kRenderCommandClearRenderTarget, FloatBits(1), FloatBits(0), FloatBits(0), FloatBits(1), uint32_t(kGfxClearAll), FloatBits(1),
           0u);
    // Nine colour targets: stepped over.
    {
        std::vector<uint32_t> words(28, 0);
        words[0] = 9;
        // Taken before the id is appended, so the payload starts four bytes later. The whole
        // command is 4 + 28 * 4 = 116 bytes.
        const size_t at = buffer->GetCommands().size();
        Append(*buffer, kRenderCommandSetRenderTargets);
        buffer->GetCommands().resize(at + 4 + words.size() * 4);
        std::memcpy(buffer->GetCommands().data() + at + 4, words.data(), words.size() * 4);
    }
    // Source and destination are each given as three words, like a render target. This command is
    // reached only if the reader stepped over the refused one by its full size.
    Append(*buffer, kRenderCommandBlit, 0, 0, tempID, 0, 2, -1, 0, 0u);
    camera.GetCommandBuffers().Add(kCameraEventAfterEverything, buffer);
    const std::vector<uint8_t> pixels = RenderFrame();
    ExpectColor(PixelAt(pixels, kWidth / 2, kHeight / 2), 255, 0, 0);
    // A second pixel near the corner shows that the copy covers the target and not just its
    // middle.
    ExpectColor(PixelAt(pixels, 1, 1), 255, 0, 0);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr) << "the target comes back after the buffer";
    buffer->Release();
    camera.GetCommandBuffers().RemoveAll();
    if (Velko::Material* copy = GetBlitCopyMaterial())
        DestroyObjectWithChecks(copy, true);
}

// A buffer that changes targets while one cube face or one mip level is
// bound hands that face or level back, not the whole texture at mip 0.
TEST_F(CameraCommandBufferTest, ChangedTargetsComeBackAtTheBoundFaceAndMip)
{
    // One case binds cube face 3 at mip 0, the other mip 2 of a flat 16 x 16 texture, where face
    // -1 means no face.
    struct Case
    {
        int dimension;
        int mip, face;
    } const cases[] = {{kTexDimCube, 0, 3}, {kTexDim2D, 2, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dimension);
        RenderTexture* target = static_cast<RenderTexture*>(Object::Produce(ClassID::RenderTexture));
        m_Assets.push_back(target);
        target->SetWidth(16);
        target->SetHeight(16);
        target->SetDimension(c.dimension);
        target->SetMipMap(c.mip > 0);
        ASSERT_TRUE(RenderTextureSetActiveHelper(target, c.mip, c.face, 0));
        auto* buffer = new RenderingCommandBuffer("to the screen");
        Append(*buffer, kRenderCommandSetRenderTarget, 0, 2, -1);
        buffer->Execute();
        buffer->Release();
        GfxDevice& device = GetGfxDevice();
        EXPECT_EQ(RenderTexture::GetActive(), target);
        // The device is asked, not the texture: the active texture alone would look right even if
        // the wrong mip or face had been bound again.
        EXPECT_EQ(device.GetActiveMipLevel(), c.mip);
        EXPECT_EQ(device.GetActiveCubeFace(), c.face);
        // Unbinds the target so that the next case starts without a face or mip left over.
        RenderTextureSetActiveHelper(nullptr, 0, -1, 0);
        EXPECT_EQ(device.GetActiveCubeFace(), -1);
    }
}

} // namespace RenderingCommandBufferTestsFile
