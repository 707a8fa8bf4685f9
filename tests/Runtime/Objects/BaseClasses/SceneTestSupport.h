#pragma once

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"

// Test component classes on IDs that no engine class uses.
enum
{
    kRecordingComponentClassID = 261,
    kDerivedRecordingComponentClassID = 262,
    kAbstractRecordingComponentClassID = 263,
    kRecordingAssetClassID = 264,
};

// What the game objects did to the recording components, in order:
// "<label> awake <mode>", "<label> deactivate <operation>",
// "<label> destroy", "<label> mask <mask>", "<label> <message> <data>".
std::vector<std::string>& SceneLog();

// A component that logs every call the game object makes on it. Stands in
// for engine component classes too (see RegisterStandInComponents).
class RecordingComponent : public Component
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(RecordingComponent, Component, kRecordingComponentClassID)

public:
    RecordingComponent(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RecordingComponent() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override { ++m_ResetCount; }
    void PostReset() override { ++m_PostResetCount; }
    uint32_t GetSupportedMessages() override { return m_SupportedMessages; }
    void SupportedMessagesDidChange(uint32_t mask) override;
    void WillDestroyComponent() override;
    void Deactivate(DeactivateOperation operation) override;

    // The label in the log; the class name until set.
    std::string GetLabel() const;
    void SetLabel(const std::string& label) { m_Label = label; }

    std::string m_Label;
    uint32_t m_SupportedMessages = 0;
    int m_ResetCount = 0;
    int m_PostResetCount = 0;
    // Script components: the script class the hooks gave it.
    ScriptingClassPtr m_ScriptClass = nullptr;
    // Each runs once, at the next such call on this component.
    void (*m_OnMessage)(RecordingComponent& self) = nullptr;
    void (*m_OnDeactivate)(RecordingComponent& self) = nullptr;
    void (*m_OnAwake)(RecordingComponent& self) = nullptr;
};

class DerivedRecordingComponent : public RecordingComponent
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(DerivedRecordingComponent, RecordingComponent, kDerivedRecordingComponentClassID)

public:
    DerivedRecordingComponent(MemLabelIdentifier label, ObjectCreationMode mode);
    ~DerivedRecordingComponent() override;
};

class AbstractRecordingComponent : public RecordingComponent
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(AbstractRecordingComponent, RecordingComponent, kAbstractRecordingComponentClassID)

public:
    AbstractRecordingComponent(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AbstractRecordingComponent() override;
};

// Not a component.
class RecordingAsset : public EditorExtension
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(RecordingAsset, EditorExtension, kRecordingAssetClassID)

public:
    RecordingAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RecordingAsset() override;
};

// The engine component classes these tests need (Transform, Rigidbody,
// colliders, audio, TrellisBehaviour ...) registered under their real IDs,
// names and bases with RecordingComponent as the C++ class, unless the class
// is registered already.
const std::vector<int32_t>& GetStandInComponentClassIDs();

// Stored data read through the object's transfer slot, as the loader would:
// a game object's component list as (class ID, instance ID) entries with the
// other fields, and a component's game object reference.
void ReadStoredGameObject(GameObject& gameObject, const std::vector<std::pair<int32_t, int32_t>>& entries, const char* name);
void ReadStoredGameObjectReference(Component& component, int32_t gameObjectInstanceID);

// Deletes what a test made: components first, then their game objects.
class SceneTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object that is deleted with its components after the test.
    GameObject& MakeGameObject(const char* name, bool active = true);
    // Produces, resets and attaches a component with AddComponentInternal.
    template <class T = RecordingComponent> T& Attach(GameObject& gameObject, int32_t classID, const char* label = nullptr)
    {
        return static_cast<T&>(AttachComponent(gameObject, classID, label));
    }
    Component& AttachComponent(GameObject& gameObject, int32_t classID, const char* label);
    // Takes ownership of objects made elsewhere.
    void Own(Object* object);
    // The labels in the log with the given suffix, e.g. " awake 8".
    std::vector<std::string> LogWith(const std::string& suffix) const;

    std::vector<int32_t> m_Owned;
};
