/*
 * Turns physics callbacks into lines of text and gives tests a world of their own to step. The
 * message handlers append to one static log; SetUp empties it and makes the manager before Make
 * adds objects, and TearDown destroys those objects before the manager. The report capture works
 * in a similar way: its hook fills a static list that is emptied when a capture starts, so the
 * reports can still be read after it ends.
 */
#include "tests/Runtime/Simulation/Physics/PhysicsTestSupport.h"

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Rendering/SkinnedMesh/SkinnedMeshModule.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "tests/Support/TestWorld.h"

uint32_t PhysicsProbe::s_Supported = 0;

std::vector<std::string>& PhysicsLog()
{
    static std::vector<std::string> log;
    return log;
}

namespace
{
std::string ProbeNameOf(const Component* component)
{
    // A null component and one without a game object both become "null", so a handler can log
    // either without dereferencing it.
    return component != nullptr && component->GetGameObjectPtr() != nullptr ? component->GetGameObject().GetName() : "null";
}

void ProbeColliderMessage(Component* receiver, int messageID, MessageData& data)
{
    PhysicsLog().push_back(ProbeNameOf(receiver) + " " + GetMessageHandler().GetMessageName(messageID) + " " +
                           ProbeNameOf(data.GetPointer<Collider>()));
}

void ProbeCollisionMessage(Component* receiver, int messageID, MessageData& data)
{
    const CollisionRecord* record = data.GetPointer<CollisionRecord>();
    // The record holds both colliders and the index of the receiver's own, so 1 - side picks the
    // opposite one: side 0 gives colliders[1], side 1 gives colliders[0].
    const Collider* other = record->colliders[1 - record->receivingSide];
    PhysicsLog().push_back(ProbeNameOf(receiver) + " " + GetMessageHandler().GetMessageName(messageID) + " " + ProbeNameOf(other));
}

void ProbeControllerHit(Component* receiver, int messageID, MessageData& data)
{
    const ControllerHitRecord* record = data.GetPointer<ControllerHitRecord>();
    PhysicsLog().push_back(ProbeNameOf(receiver) + " " + GetMessageHandler().GetMessageName(messageID) + " " + ProbeNameOf(record->other));
}

void ProbeJointBreak(Component* receiver, int messageID, MessageData& data)
{
    // Adding a half before the cast rounds a non-negative force to the nearest whole number, so
    // the log text does not hang on float noise: 99.7 and 100.4 both give "100".
    PhysicsLog().push_back(ProbeNameOf(receiver) + " " + GetMessageHandler().GetMessageName(messageID) + " " +
                           std::to_string(int(data.GetFloat() + 0.5f)));
}

const EngineModule kPhysicsTestModule = {
    .name = "PhysicsTests",
    .registerClasses =
        []()
    {
        RegisterClassCallbacks_PhysicsProbe();
        RegisterClassCallbacks_MateriallessCollider();
    },
};

// The renderers are there for the colliders that fit them.
VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule,
                 &kSkinnedMeshModule, &kPhysicsModule, &kPhysicsTestModule);
} // namespace

PhysicsProbe::PhysicsProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
PhysicsProbe::~PhysicsProbe() = default;

// The parameter type registered with a handler has to match what that handler reads out of
// MessageData: a collider, a collision record, a controller hit or a float.
void PhysicsProbe::InitializeClass()
{
    for (const MessageIdentifier* message : {&kOnTriggerEnter, &kOnTriggerStay, &kOnTriggerExit})
        RegisterMessageHandler(kPhysicsProbeClassID, *message, &ProbeColliderMessage, ClassID::Collider);
    for (const MessageIdentifier* message : {&kOnCollisionEnter, &kOnCollisionStay, &kOnCollisionExit})
        RegisterMessageHandler(kPhysicsProbeClassID, *message, &ProbeCollisionMessage, kMessageParameterCollision);
    RegisterMessageHandler(kPhysicsProbeClassID, kOnControllerColliderHit, &ProbeControllerHit, kOnControllerColliderHit.parameterType);
    RegisterMessageHandler(kPhysicsProbeClassID, kOnJointBreak, &ProbeJointBreak, kMessageParameterFloat);
}

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(PhysicsProbe, &PhysicsProbe::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(MateriallessCollider, nullptr, nullptr, nullptr)

void PhysicsWorldTest::SetUp()
{
    PhysicsLog().clear();
    // The mask is static and outlives a test. Zero leaves probes with no supported messages until
    // a test sets the bits it wants.
    PhysicsProbe::s_Supported = 0;
    m_Manager = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
    m_Manager->Reset();
    // The context gets the manager before it awakes and before Make adds components, so lookups
    // through the context find this one.
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
    m_Manager->AwakeAfterLoad(kAwakeDefault);
}

void PhysicsWorldTest::TearDown()
{
    // Newest first, because a later object may have been parented under an earlier one. Destroying
    // the parent first would take the child along and leave its pointer in m_Objects dangling.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroyGameObjectHierarchy(**it);
    m_Objects.clear();
    // Cleared while the manager still exists, so the context does not hold a pointer to a
    // destroyed one.
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
    DestroyObjectWithChecks(m_Manager, true);
    m_Manager = nullptr;
}

GameObject& PhysicsWorldTest::Make(const char* name, const Vector3f& position, const char* component1, const char* component2,
                                   const char* component3)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
    // The position is set before the components are added, so colliders and bodies start out in
    // place.
    static_cast<Transform*>(gameObject->GetTransform())->SetPosition(position);
    for (const char* component : {component1, component2, component3})
        if (component != nullptr)
            AddComponentsByName(*gameObject, component, nullptr);
    m_Objects.push_back(gameObject);
    return *gameObject;
}

void PhysicsWorldTest::Step(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        m_Manager->FixedStep(dt);
}

namespace
{
void PhysicsCaptureRecord(const char* message, std::string&, std::string&, int, std::string& file, int& line, int mode, int32_t)
{
    PhysicsReportCapture::Reports().push_back({message, file, line, mode});
}

int PhysicsCaptureSwallow(int, const char*, va_list)
{
    return 0;
}
} // namespace

PhysicsReportCapture::PhysicsReportCapture()
{
    Reports().clear();
    SetReportPreprocessHook(&PhysicsCaptureRecord);
    SetConsoleHook(&PhysicsCaptureSwallow);
}

// The hooks go back to null, not to whatever was set before, so captures must not be nested: the
// end of an inner one would stop the outer one too.
PhysicsReportCapture::~PhysicsReportCapture()
{
    SetReportPreprocessHook(nullptr);
    SetConsoleHook(nullptr);
}

std::vector<PhysicsReportCapture::Report>& PhysicsReportCapture::Reports()
{
    static std::vector<Report> reports;
    return reports;
}

int PhysicsReportCapture::Count(const std::string& message)
{
    int count = 0;
    for (const Report& report : Reports())
        count += report.message == message ? 1 : 0;
    return count;
}
