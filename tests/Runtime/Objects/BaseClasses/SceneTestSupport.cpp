#include <gtest/gtest.h>

#include "tests/Runtime/Objects/BaseClasses/SceneTestSupport.h"

#include <map>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Core/Serialize/TransferKinds.h"

// The behaviour test classes (BehaviourTests.cpp).
void RegisterBehaviourTestClasses();

// --- The log ---

std::vector<std::string>& SceneLog()
{
    static std::vector<std::string> log;
    return log;
}

// --- Test classes ---

RecordingComponent::RecordingComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
RecordingComponent::~RecordingComponent() = default;

std::string RecordingComponent::GetLabel() const
{
    return m_Label.empty() ? Object::ClassIDToString(GetClassID()) : m_Label;
}

void RecordingComponent::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    SceneLog().push_back(GetLabel() + " awake " + std::to_string(int(mode)));
    if (void (*action)(RecordingComponent&) = m_OnAwake)
    {
        m_OnAwake = nullptr;
        action(*this);
    }
}

void RecordingComponent::SupportedMessagesDidChange(uint32_t mask)
{
    SceneLog().push_back(GetLabel() + " mask " + std::to_string(mask));
}

void RecordingComponent::WillDestroyComponent()
{
    SceneLog().push_back(GetLabel() + " destroy");
}

void RecordingComponent::Deactivate(DeactivateOperation operation)
{
    SceneLog().push_back(GetLabel() + " deactivate " + std::to_string(int(operation)));
    if (void (*action)(RecordingComponent&) = m_OnDeactivate)
    {
        m_OnDeactivate = nullptr;
        action(*this);
    }
}

DerivedRecordingComponent::DerivedRecordingComponent(MemLabelIdentifier label, ObjectCreationMode mode) : RecordingComponent(label, mode) {}
DerivedRecordingComponent::~DerivedRecordingComponent() = default;

AbstractRecordingComponent::AbstractRecordingComponent(MemLabelIdentifier label, ObjectCreationMode mode) : RecordingComponent(label, mode)
{
}
AbstractRecordingComponent::~AbstractRecordingComponent() = default;

RecordingAsset::RecordingAsset(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
RecordingAsset::~RecordingAsset() = default;

VELKO_IMPLEMENT_CLASS(RecordingComponent)
VELKO_IMPLEMENT_CLASS(DerivedRecordingComponent)
VELKO_IMPLEMENT_ABSTRACT_CLASS(AbstractRecordingComponent)
VELKO_IMPLEMENT_CLASS(RecordingAsset)

// --- Stand-ins for engine component classes ---

namespace
{
class StandInComponent : public RecordingComponent
{
public:
    StandInComponent(MemLabelIdentifier label, ObjectCreationMode mode, int32_t classID)
        : RecordingComponent(label, mode), m_ClassID(classID)
    {
    }
    int32_t GetClassID() const override { return m_ClassID; }

private:
    int32_t m_ClassID;
};

template <int32_t kClassID> Object* ProduceStandIn(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return VELKO_NEW(StandInComponent, label)(label, mode, kClassID);
}

// clang-format off
#define VELKO_STAND_IN_LIST(X) \
    X(Transform) X(RectTransform) X(Renderer) X(MeshRenderer) X(TrailRenderer) X(SpriteRenderer) \
    X(MeshFilter) X(TextMesh) X(Camera) X(Rigidbody) X(Rigidbody2D) X(Collider) X(BoxCollider) X(SphereCollider) \
    X(CapsuleCollider) X(MeshCollider) \
    X(Collider2D) X(BoxCollider2D) X(CircleCollider2D) X(Joint) X(HingeJoint) X(ConstantForce) X(Joint2D) \
    X(AnchoredJoint2D) X(HingeJoint2D) X(AudioBehaviour) X(AudioSource) X(AudioListener) X(AudioFilter) \
    X(AudioLowPassFilter) X(Effector2D) X(AreaEffector2D) X(PointEffector2D) X(Animator) X(Canvas) X(TrellisBehaviour)
// clang-format on

std::map<int32_t, ObjectFactoryFunction*>& StandInFactories()
{
    static std::map<int32_t, ObjectFactoryFunction*> factories = {
#define VELKO_STAND_IN_FACTORY(name) {ClassID::name, &ProduceStandIn<ClassID::name>},
        VELKO_STAND_IN_LIST(VELKO_STAND_IN_FACTORY)
#undef VELKO_STAND_IN_FACTORY
    };
    return factories;
}

// Bases first, with the table's name, base and abstract flag.
void RegisterStandIn(int32_t classID)
{
    if (Object::ClassIDToRTTI(classID) != nullptr)
        return;
    const ClassIDTableEntry* entry = FindClassIDTableEntry(classID);
    if (entry == nullptr)
        return;
    if (StandInFactories().count(entry->baseClassID) != 0)
        RegisterStandIn(entry->baseClassID);
    ObjectFactoryFunction* factory = entry->isAbstract ? nullptr : StandInFactories()[classID];
    Object::RegisterClass(classID, entry->baseClassID, entry->name, int32_t(sizeof(StandInComponent)), factory, entry->isAbstract);
}

// --- Message handlers of the test classes ---

std::string DataText(const MessageData& data)
{
    switch (data.type)
    {
    case kMessageParameterNone:
        return "-";
    case kMessageParameterInt:
        return "int " + std::to_string(data.GetInt());
    case kMessageParameterBool:
        return data.GetBool() ? "bool true" : "bool false";
    case kMessageParameterFloat:
        return "float " + std::to_string(data.GetFloat());
    default:
    {
        Object* object = data.GetPointer<Object>();
        return std::string(object ? object->GetClassName() : "null") + " " + std::to_string(data.type);
    }
    }
}

void LogMessage(Component* receiver, int messageID, MessageData& data, const char* tag)
{
    RecordingComponent& component = static_cast<RecordingComponent&>(*receiver);
    std::string line = component.GetLabel() + " " + tag + GetMessageHandler().GetMessageName(messageID) + " " + DataText(data);
    SceneLog().push_back(line);
    if (void (*action)(RecordingComponent&) = component.m_OnMessage)
    {
        component.m_OnMessage = nullptr;
        action(component);
    }
}

void PlainHandler(Component* receiver, int messageID, MessageData& data)
{
    LogMessage(receiver, messageID, data, "");
}

void DerivedHandler(Component* receiver, int messageID, MessageData& data)
{
    LogMessage(receiver, messageID, data, "derived ");
}

void ScriptHandler(Component* receiver, int messageID, MessageData& data)
{
    LogMessage(receiver, messageID, data, "script ");
}

// A script component whose label is "silent" has no method for any message.
bool ScriptCanHandle(Component* receiver, int, MessageData&)
{
    return static_cast<RecordingComponent*>(receiver)->m_Label != "silent";
}

void RegisterTestMessageHandlers()
{
    RegisterMessageHandler(kRecordingComponentClassID, kOnDidAddComponent, &PlainHandler, ClassID::Component);
    RegisterMessageHandler(kRecordingComponentClassID, kOnDidRemoveComponent, &PlainHandler, ClassID::Component);
    RegisterMessageHandler(kRecordingComponentClassID, kOnLayersChanged, &PlainHandler, 0);
    RegisterMessageHandler(kRecordingComponentClassID, kOnTransformChanged, &PlainHandler, kMessageParameterInt);
    RegisterMessageHandler(kRecordingComponentClassID, kOnJointBreak, &PlainHandler, 0);
    RegisterMessageHandler(kRecordingComponentClassID, kOnApplicationPause, &PlainHandler, kMessageParameterBool);
    RegisterMessageHandler(kDerivedRecordingComponentClassID, kOnTransformChanged, &DerivedHandler, kMessageParameterInt);
    RegisterMessageHandler(ClassID::Renderer, kOnTransformChanged, &PlainHandler, kMessageParameterInt);
    RegisterMessageHandler(ClassID::Renderer, kOnLayersChanged, &PlainHandler, 0);
    RegisterMessageHandler(ClassID::TrailRenderer, kOnTransformChanged, &DerivedHandler, kMessageParameterInt);
    RegisterAllMessagesHandler(ClassID::TrellisBehaviour, &ScriptHandler, &ScriptCanHandle);
    RectTransform::InitializeClass();
}

} // namespace

// The game object model's stand-ins and the test classes; the recording
// component's class start-up registers the test message handlers, between
// the message table's creation and its initialisation.
void RegisterSceneTestClasses()
{
    Behaviour::RegisterThisClass();
    RegisterBehaviourTestClasses();
    GameObject::RegisterThisClass();
    Component::RegisterThisClass();
    RecordingComponent::RegisterThisClass();
    Object::RegisterClassCallbacks(kRecordingComponentClassID, nullptr, &RegisterTestMessageHandlers, nullptr, nullptr);
    DerivedRecordingComponent::RegisterThisClass();
    AbstractRecordingComponent::RegisterThisClass();
    RecordingAsset::RegisterThisClass();
    for (int32_t classID : GetStandInComponentClassIDs())
        RegisterStandIn(classID);
}

const std::vector<int32_t>& GetStandInComponentClassIDs()
{
    static const std::vector<int32_t> ids = {
#define VELKO_STAND_IN_ID(name) ClassID::name,
        VELKO_STAND_IN_LIST(VELKO_STAND_IN_ID)
#undef VELKO_STAND_IN_ID
    };
    return ids;
}

// --- Stored data ---

namespace
{
struct StoredGameObject
{
    DECLARE_SERIALIZE(StoredGameObject)
    std::vector<std::pair<int32_t, PPtr<Object>>> m_Component;
    uint32_t m_Layer = 0;
    std::string m_Name;
    uint16_t m_Tag = 0;
    bool m_IsActive = true;
};

template <class TransferFunction> void StoredGameObject::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Component);
    TRANSFER(m_Layer);
    TRANSFER(m_Name);
    TRANSFER(m_Tag);
    TRANSFER(m_IsActive);
}

struct StoredComponent
{
    DECLARE_SERIALIZE(StoredComponent)
    PPtr<Object> m_GameObject;
};

template <class TransferFunction> void StoredComponent::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_GameObject);
}
} // namespace

void ReadStoredGameObject(GameObject& gameObject, const std::vector<std::pair<int32_t, int32_t>>& entries, const char* name)
{
    StoredGameObject stored;
    for (const auto& entry : entries)
        stored.m_Component.emplace_back(entry.first, PPtr<Object>::FromInstanceID(entry.second));
    stored.m_Name = name;
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(stored, bytes, 0));
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(gameObject), bytes, 0));
}

void ReadStoredGameObjectReference(Component& component, int32_t gameObjectInstanceID)
{
    StoredComponent stored;
    stored.m_GameObject = PPtr<Object>::FromInstanceID(gameObjectInstanceID);
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBuffer(stored, bytes, 0));
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(component), bytes, 0));
}

// --- Fixture ---

void SceneTest::SetUp()
{
    SceneLog().clear();
}

void SceneTest::TearDown()
{
    SetScriptComponentHooks(nullptr);

    // Components first (through their game objects), then the game objects,
    // then whatever was owned on its own.
    for (int32_t id : m_Owned)
    {
        GameObject* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(id));
        if (gameObject == nullptr)
            continue;
        std::vector<int32_t> components;
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            if (Component* component = gameObject->GetComponentPtrAtIndex(i))
                components.push_back(component->GetInstanceID());
        }
        for (int32_t componentID : components)
            DeleteObjectUnderLock(Object::IDToPointer(componentID));
        DeleteObjectUnderLock(gameObject);
    }
    for (int32_t id : m_Owned)
        DeleteObjectUnderLock(Object::IDToPointer(id));
    m_Owned.clear();
    SceneLog().clear();
}

GameObject& SceneTest::MakeGameObject(const char* name, bool active)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
    Own(gameObject);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeCreatedFromCode);
    if (active)
        gameObject->Activate();
    return *gameObject;
}

Component& SceneTest::AttachComponent(GameObject& gameObject, int32_t classID, const char* label)
{
    Component* component = static_cast<Component*>(Object::Produce(classID));
    Own(component);
    if (label != nullptr)
        static_cast<RecordingComponent*>(component)->SetLabel(label);
    component->Reset();
    gameObject.AddComponentInternal(component);
    return *component;
}

void SceneTest::Own(Object* object)
{
    if (object != nullptr)
        m_Owned.push_back(object->GetInstanceID());
}

std::vector<std::string> SceneTest::LogWith(const std::string& suffix) const
{
    std::vector<std::string> labels;
    for (const std::string& line : SceneLog())
    {
        if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            labels.push_back(line.substr(0, line.size() - suffix.size()));
    }
    return labels;
}
