/*
 * Supports the 2D physics tests with a probe component that turns physics messages into text
 * lines, a fixture that makes and deletes game objects, and a capture of engine reports.
 * InitializeClass ties each message to one of two handlers, which format a line and pass it to
 * Probe2DReact to be logged and perhaps acted on. The fixture installs its settings before a test
 * makes objects, then removes objects, settings and world in that order. The log and the captured
 * messages are static lists, so they outlive a test and are emptied when the next fixture or
 * capture starts.
 */
#include "tests/Runtime/Simulation/Physics2D/Physics2DTestSupport.h"

#include <box2d/b2_world.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Physics2D/Contacts2D.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Simulation/Physics2D/Physics2DModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Rendering/Sprites/SpritesModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/Support/TestWorld.h"

namespace
{
std::string Probe2DNameOf(const Component* component)
{
    return component != nullptr && component->GetGameObjectPtr() != nullptr ? component->GetGameObject().GetName() : "null";
}

void Probe2DReact(Component* receiver, int messageID, const std::string& line)
{
    // Logged before the reaction runs, so lines caused by the reaction come after the one that set
    // it off.
    Physics2DLog().push_back(line);
    Physics2DProbe& probe = *static_cast<Physics2DProbe*>(receiver);
    // An empty reaction tests false, so a probe without one only logs, whatever reactTo holds.
    if (probe.reaction && probe.reactTo == GetMessageHandler().GetMessageName(messageID))
        probe.reaction(probe);
}

void Probe2DTriggerMessage(Component* receiver, int messageID, MessageData& data)
{
    // A trigger message carries the other collider itself. A probe on "crate" touched by a
    // collider on "zone" logs "crate", the message name, then "zone".
    Probe2DReact(receiver, messageID,
                 Probe2DNameOf(receiver) + " " + GetMessageHandler().GetMessageName(messageID) + " " +
                     Probe2DNameOf(data.GetPointer<Collider2D>()));
}

void Probe2DCollisionMessage(Component* receiver, int messageID, MessageData& data)
{
    const ContactRecord2D* record = data.GetPointer<ContactRecord2D>();
    // The record names both colliders of the contact, and perspective tells which side the
    // receiver is on: when set, the other one is colliderB, otherwise colliderA.
    const Collider2D* other = record->perspective ? record->colliderB : record->colliderA;
    Probe2DReact(receiver, messageID, Probe2DNameOf(receiver) + " " + GetMessageHandler().GetMessageName(messageID) + " " + Probe2DNameOf(other));
}

const EngineModule kPhysics2DTestModule = {
    .name = "Physics2DTests",
    .registerClasses = []() { RegisterClassCallbacks_Physics2DProbe(); },
};

// The renderers' areas too: a collider's hand-made reset fits a sprite.
VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule,
                 &kSpritesModule, &kPhysics2DModule, &kPhysics2DTestModule);
} // namespace

std::vector<std::string>& Physics2DLog()
{
    static std::vector<std::string> log;
    return log;
}

Physics2DProbe::Physics2DProbe(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
Physics2DProbe::~Physics2DProbe() = default;

void Physics2DProbe::InitializeClass()
{
    // The parameter type registered here has to agree with what the handler reads from the message
    // data: a Collider2D for triggers, a contact record for collisions.
    for (const MessageIdentifier* message : {&kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
        RegisterMessageHandler(kPhysics2DProbeClassID, *message, &Probe2DTriggerMessage, ClassID::Collider2D);
    for (const MessageIdentifier* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D})
        RegisterMessageHandler(kPhysics2DProbeClassID, *message, &Probe2DCollisionMessage, kMessageParameterCollision2D);
}

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Physics2DProbe, &Physics2DProbe::InitializeClass, nullptr, nullptr)

void Physics2DWorldTest::SetUp()
{
    Physics2DLog().clear();
    m_Settings = static_cast<Physics2DSettings*>(Object::Produce(ClassID::Physics2DSettings));
    m_Settings->Reset();
    // Placed in the context before AwakeAfterLoad, so that a lookup of the settings through the
    // context during that call finds this instance.
    SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, m_Settings);
    m_Settings->AwakeAfterLoad(kAwakeDefault);
}

void Physics2DWorldTest::TearDown()
{
    // Newest first, so a child made after its parent, such as "part" under "owner" in the query
    // tests, goes before the parent.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object::IDToPointer((*it)->GetInstanceID()) == *it)
            DestroyGameObjectHierarchy(**it);
    m_Objects.clear();
    // Cleared before the settings are destroyed, so the context does not hold a pointer to a dead
    // object.
    SetManagerPtrInContext(ManagerContext::kPhysics2DSettings, nullptr);
    DestroyObjectWithChecks(m_Settings, true);
    m_Settings = nullptr;
    // The next test starts from an empty world.
    RecreateEmptyWorld2D();
    // The one body left is the ground body, which carries the colliders that have no rigid body.
    EXPECT_EQ(1, GetWorld2D()->GetBodyCount());
}

GameObject& Physics2DWorldTest::Make(const char* name, const Vector2f& position, const char* component1, const char* component2,
                                     const char* component3)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
    // Positioned before the components are added, so bodies and colliders start out at the
    // requested place, at z 0.
    static_cast<Transform*>(gameObject->GetTransform())->SetPosition(Vector3f(position.x, position.y, 0.0f));
    // Added in argument order with nulls skipped; Crate relies on this to have its rigid body in
    // place before the collider arrives.
    for (const char* component : {component1, component2, component3})
        if (component != nullptr)
            AddComponentsByName(*gameObject, component, nullptr);
    m_Objects.push_back(gameObject);
    return *gameObject;
}

GameObject& Physics2DWorldTest::Ground(const Vector2f& position, const Vector2f& size)
{
    // No rigid body is added, so the box belongs to the world's ground body. With size (20, 1) at
    // y 0 its top is at 0.5, and a crate of size 1 rests with its centre at y 1.
    GameObject& ground = Make("ground", position, "BoxCollider2D");
    ground.QueryComponent<BoxCollider2D>()->SetSize(size);
    return ground;
}

GameObject& Physics2DWorldTest::Crate(const char* name, const Vector2f& position)
{
    return Make(name, position, "Rigidbody2D", "BoxCollider2D");
}

void Physics2DWorldTest::Step(int count, float dt)
{
    // Each round is one whole step of dt, so Step(30) with the default dt simulates half a second.
    for (int i = 0; i < count; ++i)
        Manager().Step(dt);
}

namespace
{
void Physics2DCaptureRecord(const char* message, std::string&, std::string&, int, std::string&, int&, int, int32_t)
{
    Physics2DReportCapture::Messages().push_back(message);
}

int Physics2DCaptureSwallow(int, const char*, va_list)
{
    return 0;
}
} // namespace

Physics2DReportCapture::Physics2DReportCapture()
{
    // Emptied before the hooks go in, so Count sees only what was reported since this capture
    // began.
    Messages().clear();
    SetReportPreprocessHook(&Physics2DCaptureRecord);
    SetConsoleHook(&Physics2DCaptureSwallow);
}

Physics2DReportCapture::~Physics2DReportCapture()
{
    // Both hooks go back to null and not to earlier values, so captures must not overlap: the
    // first to end stops the recording of the other.
    SetReportPreprocessHook(nullptr);
    SetConsoleHook(nullptr);
}

std::vector<std::string>& Physics2DReportCapture::Messages()
{
    // Static because the hook is a plain function with no capture object to write to.
    static std::vector<std::string> messages;
    return messages;
}

int Physics2DReportCapture::Count(const std::string& text)
{
    int count = 0;
    // Counts messages, not occurrences: a message holding the text twice adds one, and an empty
    // text matches every message.
    for (const std::string& message : Messages())
        count += message.find(text) != std::string::npos ? 1 : 0;
    return count;
}
