/*
 * Builds a small tree of game objects and checks what the lookup functions return for it: by
 * instance ID, by tag, by component class, by script and by path, plus the text and broadcast
 * helpers. The fixture makes the four nodes anew for each test, and a test adds the colliders,
 * cameras or scripts it needs. Most expectations turn on two things, whether an inactive parent
 * hides its subtree and which of several matches comes first. Script tests route class questions
 * through hooks backed by file-level state, which the fixture and the tests reset afterwards.
 */
#include <gtest/gtest.h>

#include <map>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"
#include "tests/Runtime/Objects/BaseClasses/TransformTestSupport.h"

namespace
{
// A behaviour under the camera's class ID, so it can be switched off.
class TestCamera : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(TestCamera, Behaviour, ClassID::Camera)

public:
    TestCamera(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

protected:
    // Both overrides do nothing, so enabling or disabling this camera registers it nowhere.
    void AddToManager() override {}
    void RemoveFromManager() override {}
};

typedef std::vector<Component*> Components;

// Player
//   Arm            (inactive)
//     Hand
//   Leg
class HierarchyQueryTest : public TransformTest
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        player = &MakeNode("Player");
        // The false makes Arm itself inactive. Hand is created without it, so Hand is inactive
        // just through its parent, which is the case several tests depend on.
        arm = &MakeNode("Arm", player, false);
        hand = &MakeNode("Hand", arm);
        leg = &MakeNode("Leg", player);
    }
    void TearDown() override
    {
        // The hooks are global, so they are removed here for every test, including those that
        // never installed them; otherwise the next test would inherit them.
        SetScriptComponentHooks(nullptr);
        TransformTest::TearDown();
    }

    TestCamera& AddCamera(GameObject& gameObject)
    {
        TestCamera* camera = static_cast<TestCamera*>(ProduceObjectHelper<TestCamera>(kMemBaseObject, kCreateObjectDefault));
        // The component gets its ID, its owner and its reset state before it joins the game
        // object, so the game object never holds a half-prepared one.
        Object::AllocateInstanceID(camera);
        Own(camera);
        camera->Reset();
        gameObject.AddComponentInternal(camera);
        return *camera;
    }

    // The recording component (first after the transform) of a node.
    static Component* Recorder(Transform* node) { return node->GetGameObject().GetComponentPtrAtIndex(1); }

    Transform* player = nullptr;
    Transform* arm = nullptr;
    Transform* hand = nullptr;
    Transform* leg = nullptr;
};

TEST_F(HierarchyQueryTest, ObjectByInstanceID)
{
    EXPECT_EQ(GetObjectByInstanceID(0), nullptr);
    EXPECT_EQ(GetObjectByInstanceID(hand->GetInstanceID()), hand);
    // A run-time ID nobody holds: nothing to load.
    EXPECT_EQ(GetObjectByInstanceID(-2), nullptr);
}

TEST_F(HierarchyQueryTest, GameObjectWithTagIsTheFirstActiveOneInJoiningOrder)
{
    EXPECT_EQ(FindGameObjectWithTag(6), nullptr);
    // Hand joins the tag first, so a search that ignored the inactive parent would return it.
    hand->GetGameObject().SetTag(6); // inactive in the hierarchy
    leg->GetGameObject().SetTag(6);
    // Player joins after Leg. Leg is therefore the answer to the first search, even though Player
    // is its parent.
    player->GetGameObject().SetTag(6);
    EXPECT_EQ(FindGameObjectWithTag(6), &leg->GetGameObject());
    // Retagging takes Leg out of tag 6. Of the two left there, Hand is still hidden by Arm, so
    // Player is found.
    leg->GetGameObject().SetTag(7);
    EXPECT_EQ(FindGameObjectWithTag(6), &player->GetGameObject());
    EXPECT_EQ(FindGameObjectWithTag(7), &leg->GetGameObject());
}

TEST_F(HierarchyQueryTest, MainCameraSkipsDisabledCameras)
{
    EXPECT_EQ(FindMainCamera(), nullptr);
    GameObject& noCamera = MakeNode("NoCamera").GetGameObject();
    GameObject& disabled = MakeNode("Disabled").GetGameObject();
    GameObject& enabled = MakeNode("Enabled").GetGameObject();
    GameObject& untagged = MakeNode("Untagged").GetGameObject();
    // This camera is enabled but its object lacks the main camera tag, so it is never an answer.
    AddCamera(untagged);
    TestCamera& off = AddCamera(disabled);
    off.SetEnabled(false);
    TestCamera& on = AddCamera(enabled);
    // The tagging order is the search order: an object with no camera, one whose camera is off,
    // then the one that qualifies. The search has to pass over the first two without giving up.
    for (GameObject* gameObject : {&noCamera, &disabled, &enabled})
        gameObject->SetTag(TagManager::kMainCameraTag);
    EXPECT_EQ(FindMainCamera(), &on);
    // Once enabled, the camera on the earlier tagged object wins over the one found before.
    off.SetEnabled(true);
    EXPECT_EQ(FindMainCamera(), &off);
}

TEST_F(HierarchyQueryTest, ComponentInParentsIsOfExactlyTheClass)
{
    Component& armSphere = Attach(arm->GetGameObject(), ClassID::SphereCollider, "armSphere");
    Component& playerSphere = Attach(player->GetGameObject(), ClassID::SphereCollider, "playerSphere");
    Component& handBox = Attach(hand->GetGameObject(), ClassID::BoxCollider, "handBox");
    // The climb ends at the nearest match: Arm's sphere is returned although Player, further up,
    // has one too. Arm being inactive does not matter.
    EXPECT_EQ(FindComponentInParents(hand->GetGameObject(), ClassID::SphereCollider), &armSphere);
    EXPECT_EQ(FindComponentInParents(leg->GetGameObject(), ClassID::SphereCollider), &playerSphere);
    // The search begins at the object itself, so Hand's own box is found.
    EXPECT_EQ(FindComponentInParents(hand->GetGameObject(), ClassID::BoxCollider), &handBox);
    // It does not look downwards: the box on Hand, a child of Arm, is not seen from Arm.
    EXPECT_EQ(FindComponentInParents(arm->GetGameObject(), ClassID::BoxCollider), nullptr);
    // A base class matches nothing: the search is for the exact class.
    EXPECT_EQ(FindComponentInParents(hand->GetGameObject(), ClassID::Collider), nullptr);
}

TEST_F(HierarchyQueryTest, ComponentsInChildrenDepthFirstWithOrWithoutInactive)
{
    // Hand now holds two recording components, the plain one and this one of a derived class,
    // which separates the derived searches from the exact ones.
    Component& derived = Attach<DerivedRecordingComponent>(hand->GetGameObject(), kDerivedRecordingComponentClassID, "derived");

    Components active;
    GetComponentsInChildren(player->GetGameObject(), false, kRecordingComponentClassID, active);
    // Without inactive objects the whole Arm branch drops out, Hand included.
    EXPECT_EQ(active, (Components{Recorder(player), Recorder(leg)}));

    Components all{nullptr}; // appended after what is there
    GetComponentsInChildren(player->GetGameObject(), true, kRecordingComponentClassID, all);
    // Arm's branch is finished before Leg is visited, and Hand's two components come in the order
    // they were attached. The derived one matches the base class ID.
    EXPECT_EQ(all, (Components{nullptr, Recorder(player), Recorder(arm), Recorder(hand), &derived, Recorder(leg)}));

    Components derivedInHierarchy;
    // This variant takes no flag and includes inactive objects.
    CollectComponentsDerivedInHierarchy(player->GetGameObject(), kRecordingComponentClassID, derivedInHierarchy);
    EXPECT_EQ(derivedInHierarchy, (Components{Recorder(player), Recorder(arm), Recorder(hand), &derived, Recorder(leg)}));

    Components exact;
    CollectComponentsExactInHierarchy(player->GetGameObject(), kRecordingComponentClassID, exact);
    // The same walk as before, but the derived component is left out because its class is not
    // exactly the one asked for.
    EXPECT_EQ(exact, (Components{Recorder(player), Recorder(arm), Recorder(hand), Recorder(leg)}));

    Components fromArm;
    CollectComponentsExactInHierarchy(arm->GetGameObject(), kDerivedRecordingComponentClassID, fromArm);
    EXPECT_EQ(fromArm, (Components{&derived}));
}

// Script classes are opaque pointers: any distinct addresses do.
int s_ScriptClassStorage[3];
ScriptingClassPtr const kBaseClass = reinterpret_cast<ScriptingClassPtr>(&s_ScriptClassStorage[0]);
ScriptingClassPtr const kDerivedClass = reinterpret_cast<ScriptingClassPtr>(&s_ScriptClassStorage[1]);
ScriptingClassPtr const kOtherClass = reinterpret_cast<ScriptingClassPtr>(&s_ScriptClassStorage[2]);
// Gives each script asset its class for the hook below. The keys are raw pointers, so the test
// that fills the map also empties it.
std::map<const Object*, ScriptingClassPtr> s_ScriptClasses;

void InstallScriptHooks()
{
    ScriptComponentHooks hooks = {};
    // The cast holds only while each component given to this hook is a RecordingComponent.
    hooks.getComponentScriptClass = [](Component& component) { return static_cast<RecordingComponent&>(component).m_ScriptClass; };
    // Looking up a script that is not in the map inserts it with a null class, so an unknown
    // script reads like one that has no class.
    hooks.getScriptClass = [](Object& script) { return s_ScriptClasses[&script]; };
    // A class is not reported as a subclass of itself; the single true case is derived under base.
    hooks.classIsSubclassOf = [](ScriptingClassPtr klass, ScriptingClassPtr base) { return klass == kDerivedClass && base == kBaseClass; };
    hooks.getClassName = [](ScriptingClassPtr klass) { return klass == kOtherClass ? "Plain" : "Mover"; };
    hooks.getClassNamespace = [](ScriptingClassPtr klass) { return klass == kOtherClass ? "" : "Game"; };
    SetScriptComponentHooks(&hooks);
}

TEST_F(HierarchyQueryTest, ComponentByClassOrScript)
{
    InstallScriptHooks();
    GameObject& gameObject = leg->GetGameObject();
    Component& sphere = Attach(gameObject, ClassID::SphereCollider, "sphere");
    // The node's script stand-in has no script class; add two more.
    RecordingComponent& withoutInstance = Attach(gameObject, ClassID::TrellisBehaviour, "withoutInstance");
    // Its class would satisfy the search for the base script, but it has no scripting object.
    withoutInstance.m_ScriptClass = kDerivedClass;
    RecordingComponent& derived = Attach(gameObject, ClassID::TrellisBehaviour, "derived");
    derived.m_ScriptClass = kDerivedClass;
    int wrapper = 0;
    // Any non-null address serves as the scripting object here.
    derived.SetCachedScriptingObject(reinterpret_cast<ScriptingObjectPtr>(&wrapper));

    TestAsset* baseScript = ProduceTest<TestAsset>();
    TestAsset* otherScript = ProduceTest<TestAsset>();
    TestAsset* unloadedScript = ProduceTest<TestAsset>();
    Own(baseScript);
    Own(otherScript);
    Own(unloadedScript);
    s_ScriptClasses = {{baseScript, kBaseClass}, {otherScript, kOtherClass}, {unloadedScript, nullptr}};

    // A base class does match in this lookup: asking for Collider yields the sphere, unlike the
    // search through parents.
    EXPECT_EQ(GetComponentByClassOrScript(gameObject, ClassID::Collider, nullptr), &sphere);
    EXPECT_EQ(GetComponentByClassOrScript(gameObject, ClassID::BoxCollider, nullptr), nullptr);
    // Three script components are present, yet a null script matches none of them; nor does a
    // script whose class is null.
    EXPECT_EQ(GetComponentByClassOrScript(gameObject, ClassID::TrellisBehaviour, nullptr), nullptr);
    EXPECT_EQ(GetComponentByClassOrScript(gameObject, ClassID::TrellisBehaviour, unloadedScript), nullptr);
    EXPECT_EQ(GetComponentByClassOrScript(gameObject, ClassID::TrellisBehaviour, otherScript), nullptr);
    // The earlier withoutInstance has the same class but is passed over for lack of a scripting
    // object, so the later component is the result.
    EXPECT_EQ(GetComponentByClassOrScript(gameObject, ClassID::TrellisBehaviour, baseScript), &derived);

    // The wrapper is a local variable, so its address is taken back before the test returns.
    derived.SetCachedScriptingObject(nullptr);
    s_ScriptClasses.clear();
}

TEST_F(HierarchyQueryTest, HierarchyPathAndItsMessage)
{
    // A component, its game object and its transform all lead to the same path, root first and
    // joined by slashes.
    EXPECT_EQ(std::string(GetHierarchyPath(Recorder(hand)).c_str()), "Player/Arm/Hand");
    EXPECT_EQ(std::string(GetHierarchyPath(&hand->GetGameObject()).c_str()), "Player/Arm/Hand");
    EXPECT_EQ(std::string(GetHierarchyPath(player).c_str()), "Player");
    EXPECT_EQ(std::string(GetHierarchyPathMessage(hand).c_str()), "Scene hierarchy path \"Player/Arm/Hand\"");

    TestAsset* asset = ProduceTest<TestAsset>();
    Own(asset);
    // An asset sits in no hierarchy, so its path is empty, and the message is then empty as a
    // whole instead of quoting an empty path.
    EXPECT_TRUE(GetHierarchyPath(asset).empty());
    EXPECT_TRUE(GetHierarchyPath(nullptr).empty());
    EXPECT_TRUE(GetHierarchyPathMessage(asset).empty());
}

TEST_F(HierarchyQueryTest, ObjectToStringNamesTheScriptType)
{
    InstallScriptHooks();
    GameObject& lamp = MakeGameObject("Lamp");
    RecordingComponent& script = Attach(lamp, ClassID::TrellisBehaviour);
    RecordingComponent& plain = Attach(lamp, ClassID::TrellisBehaviour);
    plain.m_ScriptClass = kOtherClass;
    RecordingComponent& mover = Attach(lamp, ClassID::TrellisBehaviour);
    mover.m_ScriptClass = kDerivedClass;

    EXPECT_EQ(ObjectToString(nullptr), "null");
    EXPECT_EQ(ObjectToString(&lamp), "Lamp (VelkoEngine.GameObject)");
    // A component is shown under the name of its game object.
    EXPECT_EQ(ObjectToString(hand), "Hand (VelkoEngine.Transform)");
    // The hooks supply namespace and class, joined by a dot. For the other class the namespace is
    // empty and the dot goes too, giving "Plain".
    EXPECT_EQ(ObjectToString(&mover), "Lamp (Game.Mover)");
    EXPECT_EQ(ObjectToString(&plain), "Lamp (Plain)");
    // No script class was set on this one, so the text falls back to the native class name.
    EXPECT_EQ(ObjectToString(&script), "Lamp (VelkoEngine.TrellisBehaviour)");
}

// Kept at file level so that the message handler can reach it without capturing anything.
GameObject* s_ToDeactivate = nullptr;

TEST_F(HierarchyQueryTest, MessageToEveryActiveGameObjectInInstanceIDOrder)
{
    // Made later, so lower (run-time IDs count down) and reached earlier.
    Transform& late = MakeNode("Late");
    // Made last, so it has the lowest ID and would be first in line, but being inactive it gets no
    // message.
    Transform& inactive = MakeNode("Inactive", nullptr, false);
    s_ToDeactivate = &player->GetGameObject();
    // Player is switched off while the broadcast is still running, so the active state has to be
    // judged when an object's turn comes, not once at the start.
    static_cast<RecordingComponent*>(Recorder(&late))->m_OnMessage = [](RecordingComponent&) { s_ToDeactivate->SetActive(false); };
    SceneLog().clear();

    MessageData data;
    SendMessageToEveryActiveGameObject(kOnLayersChanged, data);

    // Leg and Player come later; Player's deactivation takes Leg with it.
    EXPECT_EQ(FilterContaining("OnLayersChanged"), (Lines{"Late OnLayersChanged -"}));
    (void)inactive;

    player->GetGameObject().SetActive(true);
    SceneLog().clear();
    SendMessageToEveryActiveGameObject(kOnLayersChanged, data);
    EXPECT_EQ(FilterContaining("OnLayersChanged"), (Lines{"Late OnLayersChanged -", "Leg OnLayersChanged -", "Player OnLayersChanged -"}));
}
} // namespace
