/*
 * Checks the rules for putting components on game objects and taking them off: which classes a
 * class requires or conflicts with, in what order new parts are made and woken, and the exact
 * message for each refusal tested. Each test builds a holder object, makes the change through the
 * public functions, then compares the component list and the scene log that recording components
 * write to. Native classes are tested first, then removal, then script components. The script
 * tests replace the scripting layer with a table of fake hooks, which their fixture installs
 * before each test and fills with classes that it owns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/ComponentRequirements.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"
#include "tests/Runtime/Objects/BaseClasses/SceneTestSupport.h"

namespace
{
typedef std::vector<std::string> Lines;
typedef std::vector<int32_t> ClassIDs;

// Reads the classes in index order, so comparing the result with a list checks the order of the
// components as well as which ones are there.
ClassIDs ClassesOf(const GameObject& gameObject)
{
    ClassIDs classes;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        classes.push_back(gameObject.GetComponentClassIDAtIndex(i));
    return classes;
}

// ---------------------------------------------------------------------------
// The rule tables

TEST(ComponentRequirements, RulesHoldForDerivedClasses)
{
    // The begin and end iterators come from two separate calls, so the lookup has to hand back the
    // same storage each time. A function returning a fresh container by value would make this
    // range invalid.
    EXPECT_EQ(ClassIDs(GetRequiredComponentClasses(ClassID::HingeJoint).begin(), GetRequiredComponentClasses(ClassID::HingeJoint).end()),
              ClassIDs{ClassID::Rigidbody});
    // Expected lists with more than one element are wrapped in parentheses, because the
    // preprocessor would otherwise take the commas inside the braces as separators of macro
    // arguments.
    EXPECT_EQ(ClassIDs(GetRequiredComponentClasses(ClassID::TextMesh).begin(), GetRequiredComponentClasses(ClassID::TextMesh).end()),
              (ClassIDs{ClassID::Transform, ClassID::MeshRenderer}));
    // Joint2D's rule reaches the abstract AnchoredJoint2D and below.
    EXPECT_EQ(
        ClassIDs(GetRequiredComponentClasses(ClassID::HingeJoint2D).begin(), GetRequiredComponentClasses(ClassID::HingeJoint2D).end()),
        (ClassIDs{ClassID::Transform, ClassID::Rigidbody2D}));
    // The last entry is the effector's own base class, so two different effectors exclude each
    // other. The refusal test below shows this with a PointEffector2D already in place.
    EXPECT_EQ(ClassIDs(GetConflictingComponentClasses(ClassID::AreaEffector2D).begin(),
                       GetConflictingComponentClasses(ClassID::AreaEffector2D).end()),
              (ClassIDs{ClassID::Rigidbody, ClassID::Collider, ClassID::Effector2D}));
    EXPECT_EQ(ClassIDs(GetConflictingComponentClasses(ClassID::BoxCollider2D).begin(),
                       GetConflictingComponentClasses(ClassID::BoxCollider2D).end()),
              (ClassIDs{ClassID::Rigidbody, ClassID::Collider, ClassID::Joint, ClassID::ConstantForce}));
    // A class without a rule gives an empty list, not an error.
    EXPECT_TRUE(GetRequiredComponentClasses(kRecordingComponentClassID).empty());

    struct Case
    {
        int32_t classID;
        bool multiple;
    };
    // Concrete classes are paired with their abstract bases here: BoxCollider may appear more than
    // once but Collider may not, and HingeJoint2D may but AnchoredJoint2D may not. Permission for
    // a derived class therefore says nothing about its base.
    const Case cases[] = {{ClassID::BoxCollider, true},      {ClassID::AudioSource, true}, {ClassID::TrellisBehaviour, true},
                          {ClassID::Collider, false},        {ClassID::Rigidbody, false},  {ClassID::HingeJoint2D, true},
                          {ClassID::AnchoredJoint2D, false}, {ClassID::Transform, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsComponentMultipleAllowed(c.classID), c.multiple) << c.classID;
}

// ---------------------------------------------------------------------------
// Adding native components

class AddComponentTest : public SceneTest
{
protected:
    // Adds the classes in the given order through the real AddComponent, so the usual rules apply
    // and required components may appear besides those listed. A ClassID::HingeJoint in the list
    // also brings a Rigidbody, for example.
    GameObject& MakeHolder(std::initializer_list<int32_t> classes, bool active = true)
    {
        GameObject& gameObject = MakeGameObject("Holder", active);
        for (int32_t classID : classes)
        {
            std::string error;
            // EXPECT is used because the ASSERT macros return without a value and cannot be used
            // in a function that returns a reference. A failed addition is reported and the loop
            // goes on.
            EXPECT_NE(AddComponent(gameObject, classID, nullptr, &error), nullptr) << error;
        }
        // Drops the lines written during setup, so a test that reads the log sees just what its
        // own calls caused.
        SceneLog().clear();
        return gameObject;
    }
};

TEST_F(AddComponentTest, RequiredComponentsAreCreatedFirstAndTheRequestedOneReturned)
{
    GameObject& gameObject = MakeHolder({ClassID::Transform});
    std::string error;
    Component* joint = AddComponent(gameObject, ClassID::HingeJoint, nullptr, &error);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(error, "");
    EXPECT_EQ(joint->GetClassID(), ClassID::HingeJoint);
    // The Rigidbody stands before the joint because it is made first. The caller still gets the
    // joint back, not the component that was made on its behalf.
    EXPECT_EQ(ClassesOf(gameObject), (ClassIDs{ClassID::Transform, ClassID::Rigidbody, ClassID::HingeJoint}));
    EXPECT_EQ(LogWith(" awake 4"), (Lines{"Rigidbody", "HingeJoint"}));
}

// Woken once, as created from code, after both resets, also on an active
// game object: a wake on attaching would see values the second reset still
// changes, and would keep an added script out of the update lists (the script
// lifecycle tests check an added script's Start and Update run).
TEST_F(AddComponentTest, NewComponentIsResetAttachedAndWokenOnceAsCreatedFromCode)
{
    // The active and the inactive object expect the same single wake, which shows that the state
    // of the game object does not change how a new component is woken.
    struct Case
    {
        bool active;
        Lines awakes;
    };
    for (const Case& c : {Case{true, {"Rigidbody awake 4"}}, Case{false, {"Rigidbody awake 4"}}})
    {
        GameObject& gameObject = MakeHolder({ClassID::Transform}, c.active);
        // The flags are set before the component is added, so that finding them on the component
        // shows that it took them over from its game object.
        gameObject.SetHideFlags(Object::kDontSave);
        RecordingComponent* body = static_cast<RecordingComponent*>(AddComponent(gameObject, ClassID::Rigidbody, nullptr, nullptr));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->m_ResetCount, 2);
        EXPECT_EQ(body->m_PostResetCount, 1);
        EXPECT_EQ(body->GetHideFlags(), Object::kDontSave);
        EXPECT_EQ(body->GetGameObjectPtr(), &gameObject);
        // Collects wake lines with any number after them. LogWith(" awake 4") would miss a second
        // wake made in another mode, which is exactly what this test has to rule out.
        Lines awakes;
        for (const std::string& line : SceneLog())
        {
            if (line.find(" awake ") != std::string::npos)
                awakes.push_back(line);
        }
        EXPECT_EQ(awakes, c.awakes) << c.active;
        SceneLog().clear();
    }
}

TEST_F(AddComponentTest, RefusalsLeaveTheGameObjectUnchanged)
{
    struct Case
    {
        // Components put on the object before the attempt. They are added by the normal route, so
        // they must be a valid combination themselves.
        std::vector<int32_t> existing;
        int32_t added;
        // The message names the class that caused the refusal, which need not be the requested
        // one. Adding TextMesh next to a SpriteRenderer fails on MeshRenderer, because TextMesh
        // requires a MeshRenderer and that one conflicts.
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {{}, ClassID::AudioLowPassFilter,
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game object 'Holder' first."},
        {{ClassID::Transform, ClassID::BoxCollider2D}, ClassID::Rigidbody,
         "Can't add component 'Rigidbody' to Holder because it conflicts with the existing 'BoxCollider2D' derived component!"},
        {{ClassID::Transform, ClassID::Rigidbody}, ClassID::Rigidbody,
         "Can't add component 'Rigidbody' to Holder because such a component is already added to the game object!"},
        {{ClassID::Transform}, ClassID::Transform,
         "Can't add component 'Transform' to Holder because such a component is already added to the game object!"},
        {{ClassID::PointEffector2D}, ClassID::AreaEffector2D,
         "Can't add component 'AreaEffector2D' to Holder because it conflicts with the existing 'PointEffector2D' derived component!"},
        {{ClassID::Transform, ClassID::SpriteRenderer}, ClassID::TextMesh,
         "Can't add component 'MeshRenderer' to Holder because it conflicts with the existing 'SpriteRenderer' derived component!"},
        {{}, ClassID::Collider,
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from 'Collider' instead."},
        {{}, kRecordingAssetClassID, "Can't add component because 'RecordingAsset' is not derived from Component."},
        {{}, ClassID::GameObject, "Can't add component because 'GameObject' is not derived from Component."},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        // Each case gets a new object, so components from an earlier case cannot cause or hide a
        // conflict.
        GameObject& gameObject = MakeGameObject("Holder");
        for (int32_t classID : c.existing)
            ASSERT_NE(AddComponent(gameObject, classID, nullptr, nullptr), nullptr) << c.added;
        // Taken after the setup instead of being copied from the table, since adding the existing
        // components may have brought required ones along.
        const ClassIDs before = ClassesOf(gameObject);
        SceneLog().clear();

        // A non-empty start value shows that the refusal replaces the text and does not append to
        // it.
        std::string error = "stale";
        EXPECT_EQ(AddComponent(gameObject, c.added, nullptr, &error), nullptr) << c.added;
        EXPECT_EQ(error, c.message) << c.added;
        // A refusal must come before anything is created. If required components were made first
        // and the conflict found later, the list would have grown and the log would hold their
        // lines.
        EXPECT_EQ(ClassesOf(gameObject), before) << c.added;
        EXPECT_TRUE(SceneLog().empty()) << c.added;
    }
}

TEST_F(AddComponentTest, CollidersMayBeAddedTwice)
{
    GameObject& gameObject = MakeHolder({ClassID::Transform, ClassID::BoxCollider});
    EXPECT_NE(AddComponent(gameObject, ClassID::BoxCollider, nullptr, nullptr), nullptr);
    EXPECT_EQ(gameObject.CountDerivedComponents(ClassID::BoxCollider), 2);
}

TEST_F(AddComponentTest, ComponentsOfAGameObjectBeingDestroyedCannotBeAdded)
{
    GameObject& gameObject = MakeHolder({ClassID::Transform, ClassID::Rigidbody});
    // Tells the components about the destruction but leaves them in the list, which is why the
    // count at the end is still 2. The refusal therefore depends on the state of the object, not
    // on an empty list.
    gameObject.WillDestroyGameObject();
    EXPECT_EQ(LogWith(" destroy"), (Lines{"Transform", "Rigidbody"}));

    std::string error;
    EXPECT_EQ(AddComponent(gameObject, ClassID::BoxCollider, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add component to object that is being destroyed.");
    EXPECT_EQ(gameObject.GetComponentCount(), 2);
}

TEST_F(AddComponentTest, GeneratedPrefabCannotBeChanged)
{
    GameObject& gameObject = MakeGameObject("Generated", false);
    // The refusal needs a game object that is both persistent and not editable.
    gameObject.SetIsPersistent(true);
    gameObject.SetHideFlags(Object::kNotEditable);
    std::string error;
    EXPECT_EQ(AddComponent(gameObject, ClassID::Rigidbody, nullptr, &error), nullptr);
    // Persistence matters just for the call above. It is taken back at once, so that the object is
    // an ordinary one for the rest of its life.
    gameObject.SetIsPersistent(false);
    EXPECT_EQ(error, "Can't add component 'Rigidbody' to Generated because the game object is a generated prefab and can only be modified "
                     "through an AssetPostprocessor.");
    EXPECT_EQ(gameObject.GetComponentCount(), 0);
}

TEST_F(AddComponentTest, RectangleTransformTakesThePlainTransformsPlace)
{
    GameObject& gameObject = MakeHolder({ClassID::Transform, ClassID::Rigidbody});
    // The Canvas needs a RectTransform, and an object holds one transform at most. The plain
    // Transform is swapped at its own index, so the list ends with three entries and the Rigidbody
    // keeps index 1.
    Component* canvas = AddComponent(gameObject, ClassID::Canvas, nullptr, nullptr);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(ClassesOf(gameObject), (ClassIDs{ClassID::RectTransform, ClassID::Rigidbody, ClassID::Canvas}));
}

TEST_F(AddComponentTest, NamesMayCarryTheEngineNamespace)
{
    GameObject& gameObject = MakeHolder({ClassID::Transform});
    std::string error;
    Component* first = AddComponentByName(gameObject, "VelkoEngine.BoxCollider", &error);
    // The second BoxCollider lands on the same object, which works because that class may be added
    // more than once. Both spellings must lead to the same class.
    Component* second = AddComponentByName(gameObject, "BoxCollider", &error);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetClassID(), ClassID::BoxCollider);
    EXPECT_EQ(second->GetClassID(), ClassID::BoxCollider);

    struct Case
    {
        const char* name;
        const char* message;
    };
    // The namespace is cut off before the lookup, so the message shows what is left of the name.
    // The lookup is case sensitive, and a class that exists but is no component gets a different
    // message from an unknown one.
    const Case cases[] = {
        {"NoSuchThing", "Can't add component because class 'NoSuchThing' doesn't exist!"},
        {"VelkoEngine.", "Can't add component because class '' doesn't exist!"},
        {"RecordingAsset", "Can't add component because 'RecordingAsset' is not derived from Component."},
        {"boxcollider", "Can't add component because class 'boxcollider' doesn't exist!"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(AddComponentByName(gameObject, c.name, &error), nullptr) << c.name;
        EXPECT_EQ(error, c.message);
    }
}

TEST_F(AddComponentTest, CreatedGameObjectCarriesTheNamedComponents)
{
    GameObject* gameObject = CreateGameObjectWithComponents("Thing", "Rigidbody", "BoxCollider", nullptr);
    Own(gameObject);
    ASSERT_NE(gameObject, nullptr);
    EXPECT_STREQ(gameObject->GetName(), "Thing");
    EXPECT_TRUE(gameObject->IsActiveInHierarchy());
    // The Transform was not named. It comes along as a requirement of the Rigidbody, as the object
    // without components at the end of this test shows.
    EXPECT_EQ(ClassesOf(*gameObject), (ClassIDs{ClassID::Transform, ClassID::Rigidbody, ClassID::BoxCollider}));
    EXPECT_EQ(LogWith(" awake 4"), (Lines{"Transform", "Rigidbody", "BoxCollider"}));
    // A line with 8 would mean that a component was woken again after its wake with 4, for
    // instance when the object becomes active.
    EXPECT_TRUE(LogWith(" awake 8").empty());

    SceneLog().clear();
    // The object is created inactive and with flags. Its components must still be woken with 4 and
    // must carry the flags of the object.
    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, Object::kHideAndDontSave, "Rigidbody", nullptr);
    Own(hidden);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsSelfActive());
    EXPECT_EQ(hidden->GetHideFlags(), Object::kHideAndDontSave);
    ASSERT_EQ(hidden->GetComponentCount(), 2);
    EXPECT_EQ(hidden->GetComponentAtIndex(1).GetHideFlags(), Object::kHideAndDontSave);
    EXPECT_EQ(LogWith(" awake 4"), (Lines{"Transform", "Rigidbody"}));
    EXPECT_TRUE(LogWith(" awake 0").empty());

    // The list ends at its first null.
    GameObject* bare = CreateGameObjectWithComponents("Bare", nullptr, "Rigidbody", nullptr);
    Own(bare);
    // Zero components also shows that creating a game object does not add a Transform by itself.
    EXPECT_EQ(bare->GetComponentCount(), 0);
    EXPECT_TRUE(bare->IsSelfActive());
}

TEST_F(AddComponentTest, FailuresOfAddingByNameAreReported)
{
    GameObject& gameObject = MakeHolder({});
    ReportCapture capture;
    // One bad name does not stop the list. The first Rigidbody is added, "Nope" is reported, and
    // the last name is still tried, which fails because a Rigidbody is there by then. That gives
    // two reports.
    AddComponentsByName(gameObject, "Rigidbody", "Nope", "Rigidbody", nullptr);
    const std::vector<ReportCapture::Report> reports = capture.Take();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "Can't add component because class 'Nope' doesn't exist!");
    EXPECT_EQ(reports[0].mode, kErrorMode);
    EXPECT_EQ(reports[1].message,
              "Can't add component 'Rigidbody' to Holder because such a component is already added to the game object!");
    EXPECT_EQ(ClassesOf(gameObject), (ClassIDs{ClassID::Transform, ClassID::Rigidbody}));
}

// ---------------------------------------------------------------------------
// Removal

TEST_F(AddComponentTest, ComponentOthersRequireCannotBeRemoved)
{
    // The Rigidbody is not listed: adding the HingeJoint creates it and the ConstantForce then
    // uses the same one. Both depend on it, so the message below names both, in the order of the
    // component list.
    GameObject& gameObject = MakeHolder({ClassID::Transform, ClassID::HingeJoint, ClassID::ConstantForce});
    Component* body = gameObject.QueryComponentExact(ClassID::Rigidbody);
    ASSERT_NE(body, nullptr);
    std::string error;
    EXPECT_FALSE(CanRemoveComponent(*body, &error));
    EXPECT_EQ(error, "Can't remove Rigidbody because HingeJoint, ConstantForce depends on it");

    // The Transform has a refusal text of its own, which tells the user to destroy the game object
    // instead and lists no dependent components.
    EXPECT_FALSE(CanRemoveComponent(*gameObject.GetTransform(), &error));
    EXPECT_EQ(error, "Can't destroy Transform component of 'Holder'. If you want to destroy the game object, please call 'Destroy' on the "
                     "game object instead. Destroying the transform component is not allowed.");

    // Success has to clear the text as well, so old content must be gone after the call.
    error = "stale";
    EXPECT_TRUE(CanRemoveComponent(*gameObject.QueryComponentExact(ClassID::HingeJoint), &error));
    EXPECT_EQ(error, "");
}

TEST_F(AddComponentTest, OneOfTwoAlikeComponentsMayAlwaysBeRemoved)
{
    GameObject& gameObject = MakeHolder({ClassID::Transform, ClassID::Rigidbody, ClassID::HingeJoint});
    // Attach is used because AddComponent refuses a second Rigidbody. With two of them, either can
    // go, since the other still meets the joint's requirement.
    RecordingComponent& secondBody = Attach(gameObject, ClassID::Rigidbody, "second");
    EXPECT_TRUE(CanRemoveComponent(secondBody, nullptr));
    EXPECT_TRUE(CanRemoveComponent(*gameObject.QueryComponentExact(ClassID::Rigidbody), nullptr));

    // Audio filters require the abstract audio behaviour, never a source as such.
    GameObject& audio = MakeHolder({ClassID::AudioSource, ClassID::AudioLowPassFilter, ClassID::AudioSource});
    for (int i = 0; i < audio.GetComponentCount(); ++i)
    {
        if (audio.GetComponentClassIDAtIndex(i) == ClassID::AudioSource)
        {
            EXPECT_TRUE(CanRemoveComponent(audio.GetComponentAtIndex(i), nullptr));
        }
    }
    // Even the last source may go while the filter stays. The need for a source or listener is
    // checked when the filter is added, but it does not block a removal.
    GameObject& single = MakeHolder({ClassID::AudioSource, ClassID::AudioLowPassFilter});
    EXPECT_TRUE(CanRemoveComponent(*single.QueryComponentExact(ClassID::AudioSource), nullptr));
}

TEST_F(AddComponentTest, DetachedComponentCannotBeRemovedAndNothingIsSaid)
{
    // Made directly, so it belongs to no game object. The answer is false, but the error text
    // keeps its old value, so a caller cannot count on getting a message with each refusal.
    RecordingComponent* detached = static_cast<RecordingComponent*>(Object::Produce(ClassID::Rigidbody));
    Own(detached);
    std::string error = "untouched";
    EXPECT_FALSE(CanRemoveComponent(*detached, &error));
    EXPECT_EQ(error, "untouched");
}

// ---------------------------------------------------------------------------
// Script components

// A script class as the scripting layer would describe it.
struct FakeScriptClass;

// Plays the part of the script asset. It is an Object because the hooks pass scripts around under
// that type, and it leads back to its class through a plain pointer that it does not own.
struct FakeScript : Object
{
    explicit FakeScript(FakeScriptClass* scriptClass) : Object(kMemBaseObject), klass(scriptClass) {}
    FakeScriptClass* klass;
};

// Holds its asset by value, and the asset points back at it. A copied or moved instance would
// carry an asset that still points at the old address, so instances are made on the heap and stay
// where they are.
struct FakeScriptClass
{
    FakeScriptClass(const char* className, const char* classNamespace, FakeScriptClass* parentClass = nullptr)
        : name(className), nameSpace(classNamespace), parent(parentClass), script(this)
    {
    }
    std::string name;
    std::string nameSpace;
    FakeScriptClass* parent;
    bool disallowMultiple = false;
    std::vector<FakeScriptClass*> required;
    // When false, the class exists but no asset can be found for it, which leads to attachment
    // through the class itself.
    bool hasScript = true;
    // The default 0 is a usable script. The codes tested below for refusals are negative numbers
    // and 1.
    int typeCode = 0;
    bool editorScript = false;
    FakeScript script;
};

// The engine code handles script classes as opaque pointers. The fake passes its own pointers
// through that type, and FromClass may be used only on values that came from here.
ScriptingClassPtr AsClass(FakeScriptClass* klass)
{
    return reinterpret_cast<ScriptingClassPtr>(klass);
}

FakeScriptClass* FromClass(ScriptingClassPtr klass)
{
    return reinterpret_cast<FakeScriptClass*>(klass);
}

// The members are static because the hook table holds plain function pointers, which carry no
// object. For the same reason the registered classes live in function-local statics.
struct FakeScripting
{
    // Classes that can be found as scripts. The pointers are not owned: the fixture owns the
    // objects and clears this list before each test.
    static std::vector<FakeScriptClass*>& Classes()
    {
        static std::vector<FakeScriptClass*> classes;
        return classes;
    }
    // Maps a native class ID to the script-side class standing for it. An ID without an entry
    // gives null in ClassForClassID.
    static std::map<int32_t, FakeScriptClass*>& NativeMirrors()
    {
        static std::map<int32_t, FakeScriptClass*> mirrors;
        return mirrors;
    }

    static ScriptingClassPtr ComponentScriptClass(Component& component)
    {
        return static_cast<RecordingComponent&>(component).m_ScriptClass;
    }
    static ScriptingClassPtr ClassForClassID(int32_t classID)
    {
        auto found = NativeMirrors().find(classID);
        return found == NativeMirrors().end() ? nullptr : AsClass(found->second);
    }
    // A class counts as a subclass of itself, since the walk starts at the class and not at its
    // parent. A null class gives false.
    static bool IsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
    {
        for (FakeScriptClass* walk = FromClass(klass); walk != nullptr; walk = walk->parent)
        {
            if (walk == FromClass(base))
                return true;
        }
        return false;
    }
    static const char* Name(ScriptingClassPtr klass) { return FromClass(klass)->name.c_str(); }
    static const char* Namespace(ScriptingClassPtr klass) { return FromClass(klass)->nameSpace.c_str(); }
    static Object* FindScript(ScriptingClassPtr klass) { return FromClass(klass)->hasScript ? &FromClass(klass)->script : nullptr; }
    // Returns the first registered class that has both the name and an asset. One without an asset
    // is skipped even when its name matches.
    static Object* FindScriptByName(const char* name)
    {
        for (FakeScriptClass* klass : Classes())
        {
            if (klass->name == name && klass->hasScript)
                return &klass->script;
        }
        return nullptr;
    }
    static ScriptingClassPtr ScriptClass(Object& script) { return AsClass(static_cast<FakeScript&>(script).klass); }
    static int TypeCode(Object& script) { return static_cast<FakeScript&>(script).klass->typeCode; }
    static bool IsEditorScript(Object& script) { return static_cast<FakeScript&>(script).klass->editorScript; }
    // The walk goes on after a match, so the result is the furthest ancestor that forbids
    // duplicates. For PlayerController derived from Controller, with the mark on Controller, the
    // result is Controller, and this is the type that instances are compared with.
    static ScriptingClassPtr Disallowing(ScriptingClassPtr klass)
    {
        FakeScriptClass* found = nullptr;
        for (FakeScriptClass* walk = FromClass(klass); walk != nullptr; walk = walk->parent)
        {
            if (walk->disallowMultiple)
                found = walk;
        }
        return found ? AsClass(found) : nullptr;
    }
    // Appends to the list without clearing it, first the entries of the class and then those of
    // its parents. Null entries are passed on, so the caller has to cope with them.
    static void Required(ScriptingClassPtr klass, std::vector<ScriptingClassPtr>& out)
    {
        for (FakeScriptClass* walk = FromClass(klass); walk != nullptr; walk = walk->parent)
        {
            for (FakeScriptClass* type : walk->required)
                out.push_back(AsClass(type));
        }
    }
    static void SetScript(Component& component, Object& script)
    {
        RecordingComponent& behaviour = static_cast<RecordingComponent&>(component);
        behaviour.m_ScriptClass = ScriptClass(script);
        // The label becomes the class name, so later log lines of this component start with it.
        // Attaching Mover writes "script Mover" here and "Mover awake 4" on waking.
        behaviour.SetLabel(static_cast<FakeScript&>(script).klass->name);
        SceneLog().push_back("script " + behaviour.GetLabel());
    }
    // Counterpart of SetScript for a class without an asset. It logs "instance" instead of
    // "script", so a test can tell which route was taken.
    static void Rebuild(Component& component, ScriptingClassPtr klass)
    {
        RecordingComponent& behaviour = static_cast<RecordingComponent&>(component);
        behaviour.m_ScriptClass = klass;
        behaviour.SetLabel(FromClass(klass)->name);
        SceneLog().push_back("instance " + behaviour.GetLabel());
    }

    static void Install()
    {
        // The entries are positional and must follow the order of the fields in
        // ScriptComponentHooks. The table is static so that it is still there after this function
        // returns.
        static const ScriptComponentHooks hooks = {
            &ComponentScriptClass, &ClassForClassID, &IsSubclassOf,   &Name,        &Namespace, &FindScript, &FindScriptByName,
            &ScriptClass,          &TypeCode,        &IsEditorScript, &Disallowing, &Required,  &SetScript,  &Rebuild,
        };
        SetScriptComponentHooks(&hooks);
    }
};

class ScriptComponentTest : public AddComponentTest
{
protected:
    // The registers are cleared before the native classes are added, as they would otherwise still
    // hold pointers from an earlier test. Installing the hooks each time also undoes a test that
    // replaced one of them.
    void SetUp() override
    {
        AddComponentTest::SetUp();
        FakeScripting::Classes().clear();
        FakeScripting::NativeMirrors().clear();
        FakeScripting::Install();
        m_Rigidbody = Native("Rigidbody", ClassID::Rigidbody);
        m_Rigidbody2D = Native("Rigidbody2D", ClassID::Rigidbody2D);
        m_Collider = Native("Collider", ClassID::Collider);
    }

    // The raw pointer stays valid while more classes are added, because the vector holds unique
    // pointers and growing it moves those, not the classes. Parents and requirements rely on this.
    FakeScriptClass* Script(const char* name, FakeScriptClass* parent = nullptr)
    {
        m_Classes.push_back(std::make_unique<FakeScriptClass>(name, "", parent));
        FakeScripting::Classes().push_back(m_Classes.back().get());
        return m_Classes.back().get();
    }

    // Registers the class just under its native ID and not as a script. Without an asset, it can
    // serve as a requirement that leads to a native component, but it cannot be found by
    // FindScriptByName.
    FakeScriptClass* Native(const char* name, int32_t classID)
    {
        m_Classes.push_back(std::make_unique<FakeScriptClass>(name, "VelkoEngine"));
        m_Classes.back()->hasScript = false;
        FakeScripting::NativeMirrors()[classID] = m_Classes.back().get();
        return m_Classes.back().get();
    }

    Component* AddScript(GameObject& gameObject, FakeScriptClass* klass, std::string* error)
    {
        return AddComponent(gameObject, ClassID::TrellisBehaviour, AsClass(klass), error);
    }

    std::vector<std::unique_ptr<FakeScriptClass>> m_Classes;
    FakeScriptClass* m_Rigidbody = nullptr;
    FakeScriptClass* m_Rigidbody2D = nullptr;
    FakeScriptClass* m_Collider = nullptr;
};

TEST_F(ScriptComponentTest, ScriptIsAttachedThroughItsAssetOrItsClass)
{
    GameObject& gameObject = MakeHolder({ClassID::Transform});
    FakeScriptClass* withAsset = Script("Mover");
    FakeScriptClass* withoutAsset = Script("Floating");
    // Has to be set before the script is added, because FindScript reads the flag at that moment.
    withoutAsset->hasScript = false;

    RecordingComponent* mover = static_cast<RecordingComponent*>(AddScript(gameObject, withAsset, nullptr));
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->m_ScriptClass, AsClass(withAsset));
    RecordingComponent* floating = static_cast<RecordingComponent*>(AddScript(gameObject, withoutAsset, nullptr));
    ASSERT_NE(floating, nullptr);
    // The asset is assigned before the component wakes as created from code.
    EXPECT_EQ(SceneLog(), (Lines{"script Mover", "Mover awake 4", "instance Floating", "Floating awake 4"}));
    EXPECT_EQ(LogWith(" awake 4"), (Lines{"Mover", "Floating"}));

    // Found by class name too.
    Component* byName = AddComponentByName(gameObject, "Mover", nullptr);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(static_cast<RecordingComponent*>(byName)->m_ScriptClass, AsClass(withAsset));
}

TEST_F(ScriptComponentTest, UnusableScriptsAreRefusedByTheirKind)
{
    struct Case
    {
        int typeCode;
        bool editorScript;
        const char* message;
    };
    // Code -5 gives two different messages, decided by the editor flag. With -3 the flag is also
    // set but the file name message is kept, so the flag alone does not lead to the editor script
    // message.
    const Case cases[] = {
        {-3, true, "Can't add script behaviour Broken. The scripts file name does not match the name of the class defined in the script!"},
        {-5, true,
         "Can't add script behaviour Broken because it is an editor script. To attach a script it needs to be outside the 'Editor' "
         "folder."},
        {-5, false, "Can't add script behaviour Broken. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour Broken. The script class can't be abstract!"},
        {-1, false,
         "Script Broken has not finished compilation yet. Please wait until compilation of the script has finished and try again."},
        {-6, false, "Can't add script behaviour Broken. Generic TrellisBehaviours are not supported!"},
        {1, false, "Can't add script behaviour Broken. The script needs to derive from TrellisBehaviour!"},
    };
    GameObject& gameObject = MakeHolder({ClassID::Transform});
    FakeScriptClass* broken = Script("Broken");
    for (const Case& c : cases)
    {
        // One class is changed for each case. This works because the hooks read the fields anew at
        // each attempt and a refused script leaves no component behind.
        broken->typeCode = c.typeCode;
        broken->editorScript = c.editorScript;
        std::string error;
        EXPECT_EQ(AddScript(gameObject, broken, &error), nullptr);
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(gameObject.GetComponentCount(), 1);
    }
}

TEST_F(ScriptComponentTest, ScriptThatAllowsOneInstanceIsRefusedASecondTime)
{
    FakeScriptClass* base = Script("Controller");
    base->disallowMultiple = true;
    FakeScriptClass* derived = Script("PlayerController", base);
    FakeScriptClass* unrelated = Script("Free");

    struct Case
    {
        FakeScriptClass* existing;
        FakeScriptClass* added;
        const char* message;
    };
    // The mark sits on Controller and counts in both directions along the chain. The added class
    // is traced to Controller, and an existing instance of Controller or PlayerController blocks
    // it. The extra line appears when the existing class is a derived one. Free lies outside the
    // chain, so it blocks nothing and its case has no message.
    const Case cases[] = {
        {base, base, "Can't add 'Controller' to Holder because a 'Controller' is already added to the game object!"},
        {base, derived, "Can't add 'PlayerController' to Holder because a 'Controller' is already added to the game object!"},
        {derived, base,
         "Can't add 'Controller' to Holder because a 'PlayerController' is already added to the game object!\n"
         "A GameObject can only contain one 'Controller' component"},
        {unrelated, derived, nullptr},
    };
    for (const Case& c : cases)
    {
        GameObject& gameObject = MakeHolder({ClassID::Transform});
        ASSERT_NE(AddScript(gameObject, c.existing, nullptr), nullptr);
        std::string error;
        Component* added = AddScript(gameObject, c.added, &error);
        if (c.message == nullptr)
        {
            EXPECT_NE(added, nullptr);
            continue;
        }
        EXPECT_EQ(added, nullptr);
        EXPECT_EQ(error, c.message);
        // The holder's Transform and the script that was there first.
        EXPECT_EQ(gameObject.GetComponentCount(), 2);
    }
}

TEST_F(ScriptComponentTest, RequiredNativeAndScriptComponentsAreCreatedFirst)
{
    FakeScriptClass* helper = Script("Helper");
    FakeScriptClass* ghost = Script("Ghost");
    ghost->hasScript = false;
    FakeScriptClass* mover = Script("Mover");
    // Mixes the kinds of requirement: a native class, a null entry, a script with an asset and one
    // without. The null and Ghost are passed over without failing the addition, although a class
    // without an asset can be added when asked for directly.
    mover->required = {m_Rigidbody, nullptr, helper, ghost};

    GameObject& gameObject = MakeHolder({ClassID::Transform});
    Component* added = AddScript(gameObject, mover, nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(static_cast<RecordingComponent*>(added)->GetLabel(), "Mover");
    // The two behaviours are Helper and Mover. The log below tells them apart, which the class IDs
    // cannot do.
    EXPECT_EQ(ClassesOf(gameObject),
              (ClassIDs{ClassID::Transform, ClassID::Rigidbody, ClassID::TrellisBehaviour, ClassID::TrellisBehaviour}));
    EXPECT_EQ(LogWith(" awake 4"), (Lines{"Rigidbody", "Helper", "Mover"}));

    // What is there already covers the requirement.
    SceneLog().clear();
    // The second Mover finds the Rigidbody and the Helper in place, so nothing but the Mover
    // itself is created and woken.
    ASSERT_NE(AddScript(gameObject, mover, nullptr), nullptr);
    EXPECT_EQ(LogWith(" awake 4"), Lines{"Mover"});
}

TEST_F(ScriptComponentTest, ScriptRequirementsAreCheckedLikeNativeOnes)
{
    struct Case
    {
        std::vector<FakeScriptClass*> required;
        const char* message;
    };
    // An abstract requirement cannot be created for the user, so the message lists concrete
    // classes to choose from. In the second case the two requirements conflict with each other,
    // and the message leaves out "existing" because neither is on the object yet.
    const Case cases[] = {
        {{m_Collider},
         "Adding component failed. Add required component of type 'MeshCollider' or 'BoxCollider' or 'SphereCollider' or "
         "'CapsuleCollider' to the game object 'Holder' first."},
        {{m_Rigidbody, m_Rigidbody2D},
         "Can't add component 'Rigidbody2D' to Holder because it conflicts with the 'Rigidbody' derived component!"},
    };
    for (const Case& c : cases)
    {
        // A new class for each case, although the name repeats. AddScript passes the class
        // pointer, so the lookup by name plays no part.
        FakeScriptClass* needy = Script("Needy");
        needy->required = c.required;
        GameObject& gameObject = MakeHolder({ClassID::Transform});
        std::string error;
        EXPECT_EQ(AddScript(gameObject, needy, &error), nullptr);
        EXPECT_EQ(error, c.message);
        // Just the Transform is left. The Rigidbody of the second case must not stay behind when
        // the Rigidbody2D is refused.
        EXPECT_EQ(gameObject.GetComponentCount(), 1);
    }
}

TEST_F(ScriptComponentTest, ScriptDestroyedWhileBeingCreatedGivesNoComponent)
{
    // Starts from a copy of the installed table, so that one entry changes and the others keep
    // working. The lambda captures nothing, which lets it convert to a plain function pointer.
    ScriptComponentHooks hooks = GetScriptComponentHooks();
    hooks.setScript = [](Component& component, Object&)
    {
        GameObject& gameObject = component.GetGameObject();
        // The component is taken out of the list before it is deleted, as its index is looked up
        // through its pointer and the game object would otherwise keep a pointer to a dead
        // component.
        gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(&component));
        DeleteObjectUnderLock(&component);
    };
    SetScriptComponentHooks(&hooks);

    GameObject& gameObject = MakeHolder({ClassID::Transform});
    // The class has an asset, so the replaced hook runs. The component is gone when the hook
    // returns, and AddComponent must notice this and return null instead of waking or returning
    // the old pointer.
    EXPECT_EQ(AddScript(gameObject, Script("SelfDestructing"), nullptr), nullptr);
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
}
} // namespace
