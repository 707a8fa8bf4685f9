/*
 * Builds small scenes for camera tests and records, in one shared list of strings, what happens to
 * the objects in them. A TestBoxRenderer writes to the log straight from its visibility overrides,
 * while a VisibilityLog component writes when its GameObject receives a visibility or camera
 * message. The Make functions of the fixture add each new GameObject to m_Objects, and TearDown
 * destroys those objects, flushes the renderer scene and empties the log before the next test.
 */
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshModule.h"
#include "Runtime/Rendering/Renderers/RendererScene.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Lighting/Skybox.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/Support/TestWorld.h"

namespace
{
void RegisterCameraTestClasses()
{
    RegisterClassCallbacks_TestBoxRenderer();
    RegisterClassCallbacks_VisibilityLog();
    // The render loops read the quality level when a test gives them one.
    RegisterClassCallbacks_QualitySettings();
    // Skinned renderers read whether GPU skinning is allowed.
    RegisterClassCallbacks_PlayerSettings();
}

const EngineModule kCameraTestModule = {
    .name = "CameraTests",
    .registerClasses = &RegisterCameraTestClasses,
};

// One handler serves all five messages registered in InitializeClass and ignores the message data.
// On an object named "A", kOnPreCull adds "A OnPreCull".
void LogVisibilityMessage(Component* receiver, int messageID, MessageData&)
{
    // The last name is a fallback without a check of its own, so a sixth registered message would
    // be logged as "OnPostRender" unless it gets a branch here.
    const char* name = messageID == kOnBecameVisible.messageID     ? "OnBecameVisible"
                       : messageID == kOnBecameInvisible.messageID ? "OnBecameInvisible"
                       : messageID == kOnPreCull.messageID         ? "OnPreCull"
                       : messageID == kOnPreRender.messageID       ? "OnPreRender"
                                                                   : "OnPostRender";
    CameraTestLog().push_back(std::string(receiver->GetName()) + " " + name);
}
} // namespace

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule,
                 &kSkinnedMeshModule, &kCameraTestModule);

// Every caller gets a reference to the same static vector, so entries from renderers and from
// message handlers stay in the order they happened.
std::vector<std::string>& CameraTestLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

TestBoxRenderer::TestBoxRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode)
{
    SetMaterialCount(1);
    // The bounds are set by hand because this constructor assigns no mesh to take them from.
    m_TransformInfo.localAABB = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
}

TestBoxRenderer::~TestBoxRenderer() = default;

VELKO_IMPLEMENT_CLASS(TestBoxRenderer)

void TestBoxRenderer::RendererBecameVisible()
{
    // Logged before the base call, so anything the base call adds to the log comes after this
    // entry.
    CameraTestLog().push_back(m_Name + " visible");
    Renderer::RendererBecameVisible();
}

void TestBoxRenderer::RendererBecameInvisible()
{
    CameraTestLog().push_back(m_Name + " invisible");
    Renderer::RendererBecameInvisible();
}

VisibilityLog::VisibilityLog(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

VisibilityLog::~VisibilityLog() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(VisibilityLog, &VisibilityLog::InitializeClass, nullptr, nullptr)

void VisibilityLog::InitializeClass()
{
    RegisterMessageHandler(kVisibilityLogClassID, kOnBecameVisible, &LogVisibilityMessage, kMessageParameterNone);
    RegisterMessageHandler(kVisibilityLogClassID, kOnBecameInvisible, &LogVisibilityMessage, kMessageParameterNone);
    RegisterMessageHandler(kVisibilityLogClassID, kOnPreCull, &LogVisibilityMessage, kMessageParameterNone);
    RegisterMessageHandler(kVisibilityLogClassID, kOnPreRender, &LogVisibilityMessage, kMessageParameterNone);
    RegisterMessageHandler(kVisibilityLogClassID, kOnPostRender, &LogVisibilityMessage, kMessageParameterNone);
}

CameraTest::CameraTest() : m_HadShaderPropertyNames(AreShaderPropertyNamesInitialized()) {}

CameraTest::~CameraTest()
{
    // Cleans up only what appeared during the fixture's lifetime. If the names already existed at
    // construction, they are left for whoever set them up.
    if (!m_HadShaderPropertyNames && AreShaderPropertyNamesInitialized())
        CleanupShaderSystem();
}

void CameraTest::TearDown()
{
    // Each tracked pointer must still be alive here, so a test must not destroy one of these
    // objects itself.
    for (GameObject* gameObject : m_Objects)
        DestroyGameObjectHierarchy(*gameObject);
    m_Objects.clear();
    ProcessPendingRendererUpdates();
    GetRendererScene().NotifyInvisible();
    GetRendererScene().NotifyInvisible();
    // Cleared last, because the steps above can still add "invisible" entries.
    CameraTestLog().clear();
}

// The fixture keeps the object in m_Objects until TearDown, so callers must not hold the reference
// beyond that.
GameObject& CameraTest::MakeGameObject(const char* name)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
    m_Objects.push_back(gameObject);
    return *gameObject;
}

Light& CameraTest::MakeDirectionalLight(const Quaternionf& rotation)
{
    GameObject& sun = MakeGameObject("Sun");
    static_cast<Transform*>(sun.GetTransform())->SetRotation(rotation);
    AddComponentsByName(sun, "Light", nullptr);
    Light& light = *sun.QueryComponent<Light>();
    light.SetType(kLightDirectional);
    return light;
}

// Each camera object is named "Camera", so log entries from two cameras in one test look the same.
Camera& CameraTest::MakeCamera(const Vector3f& position, const Quaternionf& rotation)
{
    GameObject& gameObject = MakeGameObject("Camera");
    Transform& transform = *static_cast<Transform*>(gameObject.GetTransform());
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    AddComponentsByName(gameObject, "Camera", nullptr);
    return *gameObject.QueryComponent<Camera>();
}

void CameraTest::GiveSky(Camera& camera, int32_t material)
{
    AddComponentsByName(camera.GetGameObject(), "Skybox", nullptr);
    camera.GetGameObject().QueryComponent<Skybox>()->SetMaterialInstanceID(material);
}

// The box logs "A visible" with or without withLog; passing true also adds entries such as "A
// OnBecameVisible".
TestBoxRenderer& CameraTest::MakeBox(const char* name, const Vector3f& position, bool withLog)
{
    GameObject& gameObject = MakeGameObject(name);
    static_cast<Transform*>(gameObject.GetTransform())->SetPosition(position);
    if (withLog)
        AddComponentsByName(gameObject, "VisibilityLog", nullptr);
    AddComponentsByName(gameObject, "TestBoxRenderer", nullptr);
    TestBoxRenderer& renderer = *gameObject.QueryComponent<TestBoxRenderer>();
    // Set before the pending updates run, since a visibility entry written earlier would lack the
    // name.
    renderer.m_Name = name;
    ProcessPendingRendererUpdates();
    return renderer;
}
