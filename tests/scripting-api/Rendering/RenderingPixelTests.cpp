/*
 * Drives rendering through the script-side classes and checks the result by reading pixels back,
 * so a break anywhere between a script setter and the drawn image shows up as a wrong colour. A
 * shared fixture swaps in its own script manager, creates a headless device and destroys what the
 * tests register with it. The first two tests build a scene, flush pending renderer updates and
 * only then draw and sample frames; the third checks texture pixels through a PNG round trip and
 * draws nothing. Scene objects and assets sit in two lists because they must be torn down in
 * different ways.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Simulation/Animation/AnimatorController.h"
#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshRenderer.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Textures/ImageDecoding.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"
#include "tests/Support/SkinnedStrip.h"
#include "tests/scripting-api/Rendering/RenderingTestSupport.h"

namespace RenderingPixelTestsFile
{

namespace
{
// The device, the window rect, the captured buffer and the pixel indexing all use this one size,
// so a change here moves every sampled position with it.
constexpr int kPixelWidth = 64;
constexpr int kPixelHeight = 48;

// Goes from a script wrapper to the native object behind it. The cast is unchecked, so the caller
// must name a type the object really has; the tests ask for Object, which is all that the asset
// list needs.
template <class T> T* NativeOf(ScriptingObjectPtr wrapper)
{
    return static_cast<T*>(ScriptingObjectGetCachedPtr(wrapper));
}

// A scene built and changed only through the script classes, drawn by a
// real camera on a headless Mesa device and read back.
class RenderingPixelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A script manager of its own, awoken now that every class of the
        // program exists; the context's manager and services come back after.
        m_SavedManager = GetManagerFromContext(ManagerContext::kTrellisManager);
        // Saved before the new manager installs itself as the engine services, because afterwards
        // the previous services could no longer be read back.
        m_SavedServices = GetScriptingEngineServices();
        m_ScriptManager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
        m_ScriptManager->AwakeAfterLoad(kAwakeLoadedFromFile);
        m_ScriptManager->SetAsEngineServices(true);
        SetManagerPtrInContext(ManagerContext::kTrellisManager, m_ScriptManager);
        std::string error;
        // A fatal failure here skips the test body, but gtest still runs TearDown. The manager
        // swap is already complete by then, so TearDown has a manager to remove and saved values
        // to restore.
        ASSERT_TRUE(m_Harness.Create(kPixelWidth, kPixelHeight, error)) << error;
        // WorldToScreenPoint results are used directly as pixel coordinates, so the window must
        // have the same size as the captured image.
        GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(kPixelWidth), float(kPixelHeight)));
    }
    // Undoes the set-up in dependency order: scene objects, then the assets they use, then the
    // script manager. The device harness is a member, so it outlives this whole function and is
    // still there while objects are destroyed.
    void TearDown() override
    {
        for (GameObject* object : m_Objects)
            DestroyGameObjectHierarchy(*object);
        // Runs after the cameras are destroyed and before the assets go, so that no queued camera
        // change is left over for the next test.
        GetRenderManager().ProcessPendingCameraChanges();
        // Walks backwards so that later assets, which may use earlier ones, go first. In the
        // recolouring test the list ends as mesh, shader, shared material, renderer's material, so
        // both materials are gone before their shader and the mesh goes last.
        for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        m_ScriptManager->SetAsEngineServices(false);
        SetManagerPtrInContext(ManagerContext::kTrellisManager, m_SavedManager);
        // The test's manager is destroyed only once it no longer serves as engine services and the
        // context points at the saved one again.
        DestroyObjectWithChecks(m_ScriptManager, true);
        SetScriptingEngineServices(m_SavedServices);
    }

    // Creates a root object and registers it for TearDown. The component names form a list ended
    // by a null, so leaving out second simply ends the list one place earlier. Objects parented
    // under a registered one must not be registered too, since the whole hierarchy is destroyed
    // from its root.
    GameObject& Make(const char* name, const char* component, const char* second = nullptr)
    {
        GameObject* object = CreateGameObjectWithComponents(name, "Transform", component, second, nullptr);
        m_Objects.push_back(object);
        return *object;
    }

    // Draws one camera in a device frame of its own and returns the image as RGBA bytes, 64 * 48 *
    // 4 = 12288 of them. A failed capture is reported without stopping the test, and the buffer
    // then goes back to the caller, which still compares its pixels.
    std::vector<uint8_t> Render(VelkoEngine::Camera* camera)
    {
        GfxDeviceGLES& device = *m_Harness.device;
        device.BeginFrame();
        camera->Render();
        std::vector<uint8_t> pixels(size_t(kPixelWidth * kPixelHeight * 4));
        // The capture has to come between the draw and EndFrame, while the frame just drawn is
        // still the current one.
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kPixelWidth, kPixelHeight, pixels.data()));
        device.EndFrame();
        return pixels;
    }

    // Returns red, green and blue and leaves alpha out, so comparisons don't depend on it. Pixel
    // (32, 24) starts at byte (24 * 64 + 32) * 4 = 6272. There is no bounds check: x must be in
    // 0..63 and y in 0..47.
    static std::vector<int> Pixel(const std::vector<uint8_t>& pixels, int x, int y)
    {
        const uint8_t* p = &pixels[size_t((y * kPixelWidth + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    GLESDeviceHarness m_Harness;
    GfxReportCapture m_Capture;
    // Root objects only; children are destroyed along with their root.
    std::vector<GameObject*> m_Objects;
    // Assets the tests created themselves. The order matters, because TearDown destroys from the
    // back.
    std::vector<Object*> m_Assets;
    TrellisManager* m_ScriptManager = nullptr;
    Object* m_SavedManager = nullptr;
    ScriptingEngineServices* m_SavedServices = nullptr;
};

// Writes a frame to disk for viewing by eye; no check depends on it. The folder must already
// exist, as opening the stream doesn't create it, and nothing is written if the encoding fails.
void WriteFramePng(const char* path, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> png;
    // The image only wraps the caller's bytes with a row length of 64 * 4 = 256. It takes a
    // mutable pointer, hence the const_cast, though the pixels are only read here.
    const ImageReference image(kPixelWidth, kPixelHeight, kPixelWidth * 4, kTexFormatRGBA32, const_cast<uint8_t*>(pixels.data()));
    if (EncodeImageToPNG(image, png))
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}
} // namespace

TEST_F(RenderingPixelTest, AScriptRecoloursTheBackgroundAndAMaterial)
{
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    // Registered before the assertion below, so a shader that fails to parse is still destroyed.
    m_Assets.push_back(shader);
    ASSERT_TRUE(shader->SetScriptAndParse(kScriptSolidShader)) << "the test shader builds on Mesa";

    GameObject& eye = Make("Eye", "Camera");
    static_cast<Transform*>(eye.GetTransform())->SetPosition(Vector3f(0, 0, -5));
    auto* camera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(eye.QueryComponent<Camera>()));
    camera->set_clearFlags(VelkoEngine::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(VelkoEngine::Color(0.0f, 0.0f, 1.0f, 1.0f));
    camera->set_orthographic(true);
    camera->set_orthographicSize(2.0f);

    // The quad's mesh is made by the script too.
    VelkoEngine::Mesh* mesh = VelkoEngine::Mesh::New();
    // Put at the front so that the reverse walk in TearDown destroys the mesh last.
    m_Assets.insert(m_Assets.begin(), NativeOf<Object>(mesh));
    // The element size is that of the native vector while the elements are written as the script
    // type, so the two must share one layout.
    auto* vertices = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Vector3>*>(
        ScriptingArrayNew(FindScriptingClass(kEngineImageName, "VelkoEngine", "Vector3"), sizeof(Vector3f), 4));
    const VelkoEngine::Vector3 corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int i = 0; i < 4; ++i)
        ScriptingArrayElement<VelkoEngine::Vector3>(vertices, i) = corners[i];
    auto* triangles = static_cast<Trellis::ScriptArrayOf<int32_t>*>(ScriptingArrayNew(Trellis::ClassOf<int32_t>(), 4, 6));
    // Both triangles run clockwise as seen from the camera at z = -5: 0, 2, 1 goes bottom left,
    // top right, bottom right. Reversing the order would turn the faces away from the camera.
    const int32_t indices[6] = {0, 2, 1, 0, 3, 2};
    for (int i = 0; i < 6; ++i)
        ScriptingArrayElement<int32_t>(triangles, i) = indices[i];
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);

    GameObject& quad = Make("Quad", "MeshFilter", "MeshRenderer");
    static_cast<VelkoEngine::MeshFilter*>(ScriptingWrapperFor(quad.QueryComponent<MeshFilter>()))->set_sharedMesh(mesh);
    auto* renderer = static_cast<VelkoEngine::Renderer*>(ScriptingWrapperFor(quad.QueryComponent<MeshRenderer>()));
    auto* scriptShader = static_cast<VelkoEngine::Shader*>(ScriptingWrapperFor(shader));
    VelkoEngine::Material* shared = VelkoEngine::Material::New(scriptShader);
    m_Assets.push_back(NativeOf<Object>(shared));
    renderer->set_sharedMaterial(shared);
    shared->set_color(VelkoEngine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    // Must come after the mesh and material are assigned and before the first draw. The
    // recolouring further down needs no second call.
    ProcessPendingRendererUpdates();

    const std::vector<uint8_t> before = Render(camera);
    // (2, 2) lies near a corner, outside the quad, and the centre pixel lies on it. Channels of
    // exactly 0 or 1 become 0 or 255, so the colours can be compared without a tolerance.
    EXPECT_EQ(Pixel(before, 2, 2), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(Pixel(before, kPixelWidth / 2, kPixelHeight / 2), (std::vector<int>{0, 255, 0}));

    // renderer.material is the renderer's own copy: the shared one keeps green.
    renderer->material()->set_color(VelkoEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Registered because the copy belongs to this test now; being last in the list, it is
    // destroyed before the shared material and the shader.
    m_Assets.push_back(NativeOf<Object>(renderer->material()));
    camera->set_backgroundColor(VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    const std::vector<uint8_t> after = Render(camera);
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        WriteFramePng((std::string(folder) + "/script_recolour.png").c_str(), after);
    EXPECT_EQ(Pixel(after, 2, 2), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(Pixel(after, kPixelWidth / 2, kPixelHeight / 2), (std::vector<int>{255, 0, 0}));
    // Had the setter reached the shared material, green would be 0 here, since the new colour is
    // pure red.
    EXPECT_EQ(shared->color().g, 1.0f);
}

// An animator turns the upper bone of a skinned strip a quarter about z over
// a second: the frames drawn on the device show the strip upright, bent and
// folded over to the left. With VELKO_SAVE_FRAMES set the frames are written
// there.
TEST_F(RenderingPixelTest, AnAnimatorBendsASkinnedStripOnTheDevice)
{
    using namespace kinemo;
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    m_Assets.push_back(shader);
    ASSERT_TRUE(shader->SetScriptAndParse(kScriptSolidShader));
    VelkoEngine::Material* material = VelkoEngine::Material::New(static_cast<VelkoEngine::Shader*>(ScriptingWrapperFor(shader)));
    m_Assets.push_back(NativeOf<Object>(material));
    material->set_color(VelkoEngine::Color(1.0f, 0.8f, 0.2f, 1.0f));

    GameObject& eye = Make("Eye", "Camera");
    // Raised to y = 1, the height of the joint between the bones, so the view is centred on the
    // point the strip bends about.
    static_cast<Transform*>(eye.GetTransform())->SetPosition(Vector3f(0, 1, -5));
    auto* camera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(eye.QueryComponent<Camera>()));
    camera->set_clearFlags(VelkoEngine::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(VelkoEngine::Color(0.1f, 0.1f, 0.3f, 1.0f));
    camera->set_orthographic(true);
    camera->set_orthographicSize(2.0f);

    GameObject& rig = Make("rig", "Animator");
    Transform& rigTransform = *static_cast<Transform*>(rig.GetTransform());
    // The rig's children go with it.
    GameObject& bone0 = *CreateGameObjectWithComponents("bone0", "Transform", nullptr);
    GameObject& bone1 = *CreateGameObjectWithComponents("bone1", "Transform", nullptr);
    Transform& lower = *static_cast<Transform*>(bone0.GetTransform());
    Transform& upper = *static_cast<Transform*>(bone1.GetTransform());
    lower.SetParent(&rigTransform);
    upper.SetParent(&lower);
    // Places the joint at (0, 1), the pivot for every position worked out in the checks below.
    upper.SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    GameObject& body = *CreateGameObjectWithComponents("body", "Transform", "SkinnedMeshRenderer", nullptr);
    static_cast<Transform*>(body.GetTransform())->SetParent(&rigTransform);

    Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
    m_Assets.insert(m_Assets.begin(), mesh);
    FillSkinnedStrip(*mesh, true);
    SkinnedMeshRenderer& skinned = *body.QueryComponent<SkinnedMeshRenderer>();
    static_cast<VelkoEngine::Renderer*>(ScriptingWrapperFor(&skinned))->set_sharedMaterial(material);
    skinned.SetQuality(4);
    // Skin weights refer to bones by index, so the order counts: 0 is the lower bone, 1 the upper.
    skinned.SetBones({PPtr<Transform>(&lower), PPtr<Transform>(&upper)});
    skinned.SetMesh(PPtr<Mesh>(mesh));

    // Rotation keys every quarter second, slopes from the turn's rate.
    AnimationClip* clip = static_cast<AnimationClip*>(Object::Produce(ClassID::AnimationClip));
    m_Assets.push_back(clip);
    std::vector<BakeCurve> rotation(4);
    // A quaternion holds the sine and cosine of half the angle. A 90 degree turn in one second is
    // therefore pi / 4 of half-angle a second, about 0.785.
    const float rate = 0.25f * float(M_PI); // half-angle radians a second
    for (int k = 0; k <= 4; ++k)
    {
        const float t = 0.25f * float(k), half = rate * t;
        const float values[4] = {0.0f, 0.0f, std::sin(half), std::cos(half)};
        // Derivatives of the values above. At k = 2, t is 0.5 and half is pi / 8, so z = 0.383
        // with slope 0.726 and w = 0.924 with slope -0.301. The same slope is given on both sides
        // of a key, which keeps the motion smooth through it.
        const float slopes[4] = {0.0f, 0.0f, rate * std::cos(half), -rate * std::sin(half)};
        for (int axis = 0; axis < 4; ++axis)
            rotation[size_t(axis)].keys.push_back({t, values[axis], slopes[axis], slopes[axis]});
    }
    for (int axis = 0; axis < 4; ++axis)
    {
        // The curve finds its bone by the hashed path below the animator's object, so this string
        // must follow the names and parenting set up above.
        rotation[size_t(axis)].id = ComputeCRC32("bone0/bone1");
        // Adding the axis relies on the four quaternion ids being consecutive in the order x, y,
        // z, w, the same order as the values array.
        rotation[size_t(axis)].typeID = GetBuiltinValueID(kBuiltinQuaternionX + axis);
        rotation[size_t(axis)].type = kQuaternionType;
    }
    uint32_t size = 0;
    // Baked into memory from the clip's own allocator, because the clip is handed the result on
    // the next line. The call also fills in size, which SetMuscleClip needs.
    ClipMuscleConstant* muscle = BakeMuscleClip(rotation, {}, BakeClipSettings{0.0f, 1.0f, false, 0.0f}, clip->GetMuscleClipAllocator(), &size);
    clip->SetMuscleClip(muscle, size);
    ControllerDescription description;
    StateDescription bend;
    bend.nameID = ComputeCRC32("bend");
    BlendNodeDescription leaf;
    // Index into the clip list passed to Build, which has this one entry.
    leaf.clipID = 0;
    bend.tree = {leaf};
    description.states = {bend};
    AnimatorController* controller = static_cast<AnimatorController*>(Object::Produce(ClassID::AnimatorController));
    m_Assets.push_back(controller);
    controller->Build(description, {clip});
    Animator& animator = *rig.QueryComponent<Animator>();
    animator.SetRuntimeAnimatorController(controller);
    ProcessPendingRendererUpdates();

    const Camera& native = *eye.QueryComponent<Camera>();
    // Tells strip from background by red alone: the material's red is 1.0, about 255, and the
    // background's 0.1, about 26, so 128 separates them clearly. The point must project inside the
    // frame, because Pixel doesn't check its bounds.
    auto lit = [&](const std::vector<uint8_t>& frame, float x, float y)
    {
        const Vector3f screen = native.WorldToScreenPoint(Vector3f(x, y, 0.0f));
        return Pixel(frame, int(screen.x), int(screen.y))[0] > 128;
    };
    std::vector<std::vector<uint8_t>> frames;
    // Steps add up to 0, 0.5 and 1 second. The zero step still evaluates the animator, so the
    // first frame shows the clip's starting pose.
    for (float step : {0.0f, 0.5f, 0.5f})
    {
        // The frame's order: animation, then skinning, then the cameras.
        animator.Update(step);
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
        frames.push_back(Render(camera));
    }
    if (const char* folder = std::getenv("VELKO_SAVE_FRAMES"))
        for (size_t i = 0; i < frames.size(); ++i)
            WriteFramePng((std::string(folder) + "/animated_skin_" + std::to_string(i) + ".png").c_str(), frames[i]);
    // After one second the half-angle is 45 degrees, whose sine is sqrt(0.5), about 0.707.
    EXPECT_NEAR(upper.GetLocalRotation().z, std::sqrt(0.5f), 1e-3f) << "the animator turned the bone";
    // Upright: the top of the strip is drawn, nothing left of it.
    EXPECT_TRUE(lit(frames[0], 0.0f, 1.75f));
    EXPECT_FALSE(lit(frames[0], -0.9f, 1.0f));
    // Half-way the upper bone stands at 45 degrees; at the end it lies flat to
    // the left: the top-left corner (-0.5, 2) turns about (0, 1) to (-1, 0.5).
    EXPECT_FALSE(lit(frames[1], 0.0f, 1.9f));
    // Turned back by 45 degrees about (0, 1), this point lies on the bone's axis, 0.85 along its
    // length of 1, so it is inside. The point (0, 1.9) comes out 0.64 to the side, beyond the
    // strip's half width of 0.5.
    EXPECT_TRUE(lit(frames[1], -0.6f, 1.6f));
    EXPECT_FALSE(lit(frames[2], 0.0f, 1.75f));
    // Turned back by 90 degrees, this is 0.9 along the upper bone. It is the same point that was
    // background in the first frame, so only the bend can have lit it.
    EXPECT_TRUE(lit(frames[2], -0.9f, 1.0f));
    EXPECT_TRUE(lit(frames[2], 0.0f, 0.25f)) << "the lower bone stays";
    // Detaches the controller while both it and the animator still exist, ahead of their
    // destruction in TearDown.
    animator.SetRuntimeAnimatorController(nullptr);
}

TEST_F(RenderingPixelTest, TexturePixelsSetByAScriptReachTheImage)
{
    VelkoEngine::Texture2D* texture = VelkoEngine::Texture2D::New(4, 4, VelkoEngine::TextureFormat::RGBA32, false, false);
    m_Assets.push_back(NativeOf<Object>(texture));
    // The lit diagonal shows up a flipped image: mirrored in x or y it would land on indices 3, 6,
    // 9 and 12 instead of 0, 5, 10 and 15.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(x, y, x == y ? VelkoEngine::Color(1, 1, 0, 1) : VelkoEngine::Color(0, 0, 0, 1));
    texture->Apply(false, false);
    Trellis::ScriptArrayOf<uint8_t>* png = texture->EncodeToPNG();
    // Fatal, because the array is handed to LoadImage next.
    ASSERT_NE(png, nullptr);

    // The encoded image decodes to the same pixels in a second texture.
    VelkoEngine::Texture2D* copy = VelkoEngine::Texture2D::New(2, 2, VelkoEngine::TextureFormat::RGBA32, false, false);
    m_Assets.push_back(NativeOf<Object>(copy));
    ASSERT_TRUE(copy->LoadImage(png));
    // The copy was created 2 by 2, so a width of 4 shows that loading took its size from the
    // image.
    EXPECT_EQ(copy->width(), 4);
    Trellis::ScriptArrayOf<VelkoEngine::Color>* pixels = copy->GetPixels(0, 0, 4, 4);
    // Fatal, so that the loop below never reads past the end of a shorter array.
    ASSERT_EQ(ScriptingArraySize(pixels), 16);
    for (int i = 0; i < 16; ++i)
    {
        // Reads the script colours as the native type, which relies on both having the same
        // layout. Channels of 0 and 1 come through the 8-bit image unchanged, so exact equality
        // holds.
        const ColorRGBAf& c = ScriptingArrayElement<ColorRGBAf>(pixels, i);
        // Pixels come row by row: index 5 is x = 1, y = 1 and on the diagonal, index 6 is x = 2, y
        // = 1 and off it.
        const bool diagonal = i % 4 == i / 4;
        EXPECT_EQ(c, diagonal ? ColorRGBAf(1, 1, 0, 1) : ColorRGBAf(0, 0, 0, 1)) << i;
    }
}

} // namespace RenderingPixelTestsFile
