/*
 * Checks the path from a text description of game content to asset files and back into engine
 * objects. The first fixture applies hand-built fields straight to one live object. The second
 * parses a whole description, builds it into a scratch folder and often reads the written file
 * back through the persistent manager, while plain tests cover the recipe expansion that runs
 * between parsing and building. Refusals are checked by their message, which mostly carries the
 * source name and line, so the line breaks in the test texts matter. The engine is started once
 * and shared, so objects a test makes or loads are deleted again before the next one counts what
 * is left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationClip.h"
#include "Runtime/Simulation/Animation/AnimatorController.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Objects/AssetLoading/SerializedFile.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Math/FloatMath.h"
#include "Core/Math/Rotation.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"
#include "game/GameScripts.h"
#include "kits/ui/Localization.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIExamples.h"
#include "kits/ui/UIPopupList.h"
#include "kits/ui/UIStoredComponents.h"
#include "kits/ui/UIToggle.h"
#include "kits/ui/UITweener.h"
#include "kits/ui/UIWidget.h"
#include "tests/Support/ChildProcess.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/ContentFields.h"
#include "tools/content/ContentVexo.h"

namespace
{
// The builder's engine, once for the whole binary.
class ContentEngineEnvironment : public testing::Environment
{
public:
    void SetUp() override { StartContentEngine(); }
    void TearDown() override { StopContentEngine(); }
};

// GoogleTest takes ownership of the environment and deletes it itself. The registration happens
// while statics are initialised, before the tests run, and the pointer is kept just to give the
// call a place at namespace scope.
testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new ContentEngineEnvironment);

// Sets the kind and the text and leaves the line at its default; Field() fills the line in later.
// Numbers stay as text here, so a malformed or oversized one can be handed to the code under test.
ContentValue Value(ContentValue::Kind kind, const char* text)
{
    ContentValue value;
    value.kind = kind;
    value.text = text;
    return value;
}

ContentValue Number(const char* text)
{
    return Value(ContentValue::kNumber, text);
}

ContentValue String(const char* text)
{
    return Value(ContentValue::kString, text);
}

// Items may be of mixed kinds and may be lists themselves, so a test can build a value the target
// field has to refuse.
ContentValue List(std::initializer_list<ContentValue> items)
{
    ContentValue value;
    value.kind = ContentValue::kList;
    value.items = items;
    return value;
}

// The name goes in bare, without the @ that marks a reference in a description's text.
ContentValue Reference(const char* name)
{
    return Value(ContentValue::kReference, name);
}

// Puts the same line on the field and on its value, so an error shows that line whichever of the
// two it is taken from. The default of 7 is what the expected "test.content:7:" prefixes below
// refer to; a test that must tell two fields apart passes another line.
ContentField Field(const char* path, ContentValue value, int line = 7)
{
    ContentField field;
    field.path = path;
    field.value = value;
    field.value.line = line;
    field.line = line;
    return field;
}

// Creates the object through the engine's class ID factory, which returns a plain Object, so the
// cast relies on the ID belonging to T. The result has no owner until it is passed to Own().
template <class T> T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
}

// Gives field tests live objects that are deleted at the end, a table of names that references
// resolve against, and the error text of the last Apply().
class ContentFieldsTest : public testing::Test
{
protected:
    // Runs after a failed ASSERT as well, so objects handed to Own() do not outlive their test.
    // They go in the order they were made.
    void TearDown() override
    {
        for (Object* object : m_Made)
            DeleteObjectUnderLock(object);
    }

    // Resets the object to its defaults before a test reads or changes it, which is why a test can
    // expect untouched fields to hold known values. Ownership passes to the fixture, so the test
    // must not delete the object itself.
    template <class T> T& Own(T* object)
    {
        object->Reset();
        m_Made.push_back(object);
        return *object;
    }

    // Runs the function under test with a resolver backed by m_Names. Returns false on refusal,
    // with the reason in m_Error.
    bool Apply(Object& object, const std::vector<ContentField>& fields)
    {
        // The resolver captures the fixture, so names added to m_Names between two calls are seen
        // by the next one.
        const ContentReferenceResolver resolve = [this](const std::string& name, ContentReference& out)
        {
            auto found = m_Names.find(name);
            if (found == m_Names.end())
                return false;
            // The class ID travels with the instance ID so that a reference to an object of the
            // wrong class can be refused by its type, as the 'world' case below expects.
            out = ContentReference{found->second->GetInstanceID(), found->second->GetClassID()};
            return true;
        };
        // Cleared first, so that the text streamed by a failing assertion belongs to this call and
        // not to an earlier refusal.
        m_Error.clear();
        return ApplyContentFields(object, fields, "test.content", resolve, m_Error);
    }

    // Objects to delete in TearDown().
    std::vector<Object*> m_Made;
    // Names that a Reference() can use. The pointers are borrowed: the objects belong to m_Made.
    std::map<std::string, Object*> m_Names;
    std::string m_Error;
};
} // namespace

// A longer string moves every later field; each must still read back.
TEST_F(ContentFieldsTest, NamedFieldsChangeAndEveryOtherFieldKeepsItsValue)
{
    PlayerSettings& settings = Own(Make<PlayerSettings>());
    ASSERT_TRUE(
        Apply(settings, {Field("bundleIdentifier", String("org.example.a.longer.identifier")), Field("bundleVersion", String("Co"))}))
        << m_Error;
    EXPECT_EQ("org.example.a.longer.identifier", settings.GetBundleIdentifier());
    EXPECT_EQ("Co", settings.GetBundleVersion());

    // An earlier field of another length.
    ASSERT_TRUE(Apply(settings, {Field("companyName", String("Velko"))})) << m_Error;
    // companyName went from its default to another length, so these two strings would come back
    // shifted or damaged if the object were rewritten at fixed offsets.
    EXPECT_EQ("org.example.a.longer.identifier", settings.GetBundleIdentifier());
    EXPECT_EQ("Co", settings.GetBundleVersion());

    // The same check with a list of strings, whose stored size depends on both the count and the
    // length of its items.
    BuildSettings& build = Own(Make<BuildSettings>());
    ASSERT_TRUE(
        Apply(build, {Field("scenes", List({String("Assets/a.scene"), String("Assets/b.scene")})), Field("m_Version", String("2.0.1"))}))
        << m_Error;
    EXPECT_EQ((std::vector<std::string>{"Assets/a.scene", "Assets/b.scene"}), build.GetScenes());
    EXPECT_EQ("2.0.1", build.GetVersion());

    // A single number is not taken as a list of one. The size check afterwards shows that the two
    // scenes set earlier survive the refusal.
    EXPECT_FALSE(Apply(build, {Field("scenes", Number("1"))}));
    EXPECT_EQ("test.content:7: scenes: wants a list of string, not a number", m_Error);
    EXPECT_EQ(2u, build.GetScenes().size());
}

TEST_F(ContentFieldsTest, CompoundValuesTakeAListAndReferencesTakeANamedObject)
{
    GameObject& gameObject = Own(Make<GameObject>());
    Transform& transform = Own(Make<Transform>());
    // Ties the transform to the game object by hand, as no builder does it here. The check on
    // GetTransform() further down depends on this entry.
    gameObject.AddComponentEntry(&transform);
    // A compound field can be set whole by a list in member order, or one member at a time by a
    // dotted path. The number texts cover a sign, a fraction and an exponent: "3e1" has to come
    // back as 30.
    ASSERT_TRUE(Apply(transform,
                      {Field("m_LocalPosition", List({Number("1"), Number("-2.5"), Number("3e1")})), Field("m_LocalScale.y", Number("4"))}))
        << m_Error;
    EXPECT_FLOAT_EQ(1.0f, transform.GetLocalPosition().x);
    EXPECT_FLOAT_EQ(-2.5f, transform.GetLocalPosition().y);
    EXPECT_FLOAT_EQ(30.0f, transform.GetLocalPosition().z);
    EXPECT_FLOAT_EQ(4.0f, transform.GetLocalScale().y);
    // Setting m_LocalScale.y alone must leave x at the 1 that the reset gave it.
    EXPECT_FLOAT_EQ(1.0f, transform.GetLocalScale().x);
    // A short list is refused rather than filled up with zeros or old values, and the message
    // names the members that are wanted.
    EXPECT_FALSE(Apply(transform, {Field("m_LocalPosition", List({Number("1"), Number("2")}))}));
    EXPECT_EQ("test.content:7: m_LocalPosition: wants a list of 3 values (x, y, z)", m_Error);

    ASSERT_TRUE(Apply(gameObject, {Field("m_Name", String("World")), Field("m_Layer", Number("5"))})) << m_Error;
    EXPECT_STREQ("World", gameObject.GetName());
    EXPECT_EQ(5u, gameObject.GetLayer());
    // Changing the name and layer must not lose the component entry added above.
    EXPECT_EQ(&transform, gameObject.GetTransform());

    // A child under the game object's transform, by reference.
    Transform& child = Own(Make<Transform>());
    // One name for an object of the class m_Father wants and one for an object of another class,
    // so both outcomes of the type check can be tried.
    m_Names["parent"] = &transform;
    m_Names["world"] = &gameObject;
    ASSERT_TRUE(Apply(child, {Field("m_Father", Reference("parent"))})) << m_Error;
    EXPECT_EQ(&transform, child.GetParent());

    // The name resolves, but to a GameObject. The message gives both the wanted class and the one
    // found, so this is told apart from an unknown name.
    EXPECT_FALSE(Apply(child, {Field("m_Father", Reference("world"))}));
    EXPECT_EQ("test.content:7: m_Father: wants a Transform, and 'world' is a GameObject", m_Error);
}

// A rotation may be written as Euler angles in degrees (about z, then x,
// then y, as a script's Quaternion.Euler takes them) beside its quaternion.
TEST_F(ContentFieldsTest, ARotationTakesEulerAnglesInDegreesOrItsQuaternion)
{
    // The sine and cosine of 45 degrees, about 0.7071. A quaternion holds half the angle, so a
    // turn of 90 degrees about one axis has h in that axis and h in w.
    const float h = std::sqrt(0.5f);
    // The single-axis rows have hand-worked quaternions. The last row turns about three axes at
    // once, where the order of the turns matters, so its expected value comes from the engine's
    // own EulerToQuaternion with the angles in radians.
    const struct
    {
        const char* x;
        const char* y;
        const char* z;
        Quaternionf expected;
    } cases[] = {
        {"0", "0", "0", Quaternionf(0, 0, 0, 1)},
        {"0", "0", "90", Quaternionf(0, 0, h, h)},
        {"90", "0", "0", Quaternionf(h, 0, 0, h)},
        {"0", "-90", "0", Quaternionf(0, -h, 0, h)},
        {"30", "45", "60", EulerToQuaternion(Vector3f(Deg2Rad(30), Deg2Rad(45), Deg2Rad(60)))},
    };
    Transform& transform = Own(Make<Transform>());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.x) + " " + c.y + " " + c.z);
        // Three numbers select the Euler reading. The transform is shared by the rows, so each one
        // overwrites the rotation left by the row before.
        ASSERT_TRUE(Apply(transform, {Field("m_LocalRotation", List({Number(c.x), Number(c.y), Number(c.z)}))})) << m_Error;
        const Quaternionf q = transform.GetLocalRotation();
        // Compared within a tolerance, since the conversion goes through trigonometric functions,
        // and member by member, so q and -q would count as different although they turn alike.
        EXPECT_NEAR(c.expected.x, q.x, 1e-6f);
        EXPECT_NEAR(c.expected.y, q.y, 1e-6f);
        EXPECT_NEAR(c.expected.z, q.z, 1e-6f);
        EXPECT_NEAR(c.expected.w, q.w, 1e-6f);
    }
    // Four numbers are taken as the quaternion itself: (0, 0, 1, 0), a half turn about z, arrives
    // with z still 1.
    ASSERT_TRUE(Apply(transform, {Field("m_LocalRotation", List({Number("0"), Number("0"), Number("1"), Number("0")}))})) << m_Error;
    EXPECT_FLOAT_EQ(1.0f, transform.GetLocalRotation().z);
    // Three items of which one is a string get the message that explains both ways of writing a
    // rotation.
    EXPECT_FALSE(Apply(transform, {Field("m_LocalRotation", List({Number("0"), String("up"), Number("0")}))}));
    EXPECT_EQ("test.content:7: m_LocalRotation: wants three numbers (Euler angles in degrees) or four (x, y, z, w)", m_Error);
    // With two items neither form fits, and the refusal is the general one for a compound of four
    // members.
    EXPECT_FALSE(Apply(transform, {Field("m_LocalRotation", List({Number("0"), Number("0")}))}));
    EXPECT_EQ("test.content:7: m_LocalRotation: wants a list of 4 values (x, y, z, w)", m_Error);
}

TEST_F(ContentFieldsTest, AFieldOrValueThatDoesNotFitIsRefusedWithItsLine)
{
    // One field and the start of the message it must produce. A null error marks a field that has
    // to be accepted.
    struct Case
    {
        const char* name;
        ContentField field;
        const char* error;
    };
    // The two int range cases carry the kind of a number, so they pass the kind check and fail on
    // conversion: 3000000000 is above the int maximum of 2147483647, and "12abc" has letters after
    // its digits. The accepted row comes last and sets the name that is checked after the loop.
    const Case cases[] = {
        {"unknown field", Field("m_Nope", Number("1")), "test.content:7: a TrellisScript has no field 'm_Nope' (its fields: "},
        {"string for a number", Field("m_ExecutionOrder", String("1")),
         "test.content:7: m_ExecutionOrder: wants a number (int), not a string"},
        {"number out of range", Field("m_ExecutionOrder", Number("3000000000")),
         "test.content:7: m_ExecutionOrder: '3000000000' does not fit a field of type int"},
        {"not a number", Field("m_ExecutionOrder", Number("12abc")),
         "test.content:7: m_ExecutionOrder: '12abc' does not fit a field of type int"},
        {"number for a bool", Field("m_IsEditorScript", Number("1")),
         "test.content:7: m_IsEditorScript: wants true or false, not a number"},
        {"number for a string", Field("m_ClassName", Number("1")), "test.content:7: m_ClassName: wants a string, not a number"},
        {"unknown reference", Field("m_Name", String("x")), nullptr},
    };
    // One script serves every row, so a value wrongly stored by a refused row would still be there
    // when the object is examined after the loop.
    TrellisScript& script = Own(Make<TrellisScript>());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool applied = Apply(script, {c.field});
        if (c.error == nullptr)
        {
            EXPECT_TRUE(applied) << m_Error;
            continue;
        }
        EXPECT_FALSE(applied);
        // Finding the expected text at position 0 makes this a prefix match. The unknown-field
        // message goes on to list the class's fields, and the table does not have to repeat that
        // list.
        EXPECT_EQ(0u, m_Error.find(c.error)) << m_Error;
    }
    // A refused value leaves the object as it was.
    EXPECT_EQ("x", std::string(script.GetName()));
    // Four rows tried to change this or named it with a bad value, and the script still has the
    // order it was reset to.
    EXPECT_EQ(0, script.GetExecutionOrder());

    EXPECT_FALSE(Apply(script, {Field("m_Name", String("a")), Field("m_Name", String("b"), 9)}));
    EXPECT_EQ("test.content:9: m_Name is given twice", m_Error);
}

namespace
{
// Gives build tests a scratch folder, the error and counts of the last build, and a way to load
// built files as a scene and take them out again.
class ContentBuildTest : public testing::Test
{
protected:
    // Parses the text and builds it into the scratch folder. A failure in either step returns
    // false with its reason in m_Error, so a caller can check both kinds in the same way. Calling
    // it again in one test writes into the same folder, and a file of the same name is replaced.
    bool Build(const std::string& text)
    {
        ContentDescription description;
        m_Error.clear();
        // A parse failure returns before anything is built, and m_Summary then keeps the counts of
        // the build before it.
        if (!ParseContentDescription(text, "test.content", description, m_Error))
            return false;
        ContentBuildSummary summary;
        const bool built = BuildContent(description, m_Folder.Path().string(), summary, m_Error);
        // Copied whether or not the build succeeded.
        m_Summary = summary;
        return built;
    }

    // Reads the built scripts' file, then the scene's: the scripts' manager is
    // awake before a scene is read, as in the player.
    void LoadScriptsThenScene(const std::string& scripts, const std::string& scene)
    {
        // Both parameters are file names as the description gives them, relative to the scratch
        // folder. The IDs of what was loaded are kept in the fixture, which is what
        // UnloadScriptsAndScene() works from.
        PathNamePersistentManager& manager = *GetPersistentManager();
        std::vector<int64_t> pathIDs;
        // Loops over pointers so that comparing addresses tells which of the two files is being
        // read, even if both names had equal text.
        for (const std::string* file : {&scripts, &scene})
        {
            // Maps the short name to the scratch folder's full path. Later lookups by path ID use
            // the short name.
            manager.SetPathRemap(*file, (m_Folder.Path() / *file).string());
            manager.LoadFileCompletelyThreaded(*file, pathIDs, file == &scripts ? m_ScriptIDs : m_SceneIDs, -1, false, nullptr);
            // Integration has to finish before the search below, which looks the loaded objects up
            // by instance ID.
            manager.IntegrateAllQueuedObjects();
            // Finds the manager among the loaded objects by its type; the cast gives null for the
            // scripts and they are passed over. The manager must be in the context before the
            // second turn of the loop reads the scene.
            if (file == &scripts)
                for (int32_t instanceID : m_ScriptIDs)
                    if (auto* scriptManager = dynamic_cast<TrellisManager*>(InstanceIDToObject(instanceID)))
                        SetManagerPtrInContext(ManagerContext::kTrellisManager, scriptManager);
        }
    }
    void UnloadScriptsAndScene()
    {
        // The context is cleared first, so it does not point at the manager while the manager is
        // destroyed. The scene then goes before the scripts it uses. An ID whose object no longer
        // exists is skipped. No teardown calls this, so a test that loads calls it at its end.
        SetManagerPtrInContext(ManagerContext::kTrellisManager, nullptr);
        for (const std::vector<int32_t>* ids : {&m_SceneIDs, &m_ScriptIDs})
            for (int32_t instanceID : *ids)
                if (Object* object = InstanceIDToObject(instanceID))
                    ObjectDestroyAndUnregister(object);
        m_SceneIDs.clear();
        m_ScriptIDs.clear();
    }

    // GoogleTest makes a new fixture for each test, so the built files of one test are not seen by
    // another.
    ScratchFolder m_Folder;
    std::string m_Error;
    ContentBuildSummary m_Summary;
    // Instance IDs rather than pointers, since an object may be gone by the time it is to be
    // unloaded.
    std::vector<int32_t> m_ScriptIDs, m_SceneIDs;
};
} // namespace

TEST_F(ContentBuildTest, DescribedFilesAreWrittenWhereTheySay)
{
    // The first file refers to @script, which is described in a later file, so references have to
    // work across files and ahead of their target. The second file is empty and has an "as"
    // clause, which gives the path it is written to.
    ASSERT_TRUE(Build(R"(
file "built/first.assets"
object TimeManager { "Fixed Timestep" = 0.05 }
object TrellisManager { m_AssemblyNames = ["VelkoEngine.dll", "GameScripts.dll"] m_Scripts = [@script] }
file "Library/velko default resources" as "velko default resources"
file "second.assets"
object TrellisScript script { m_ClassName = "worldBoot" m_AssemblyName = "GameScripts.dll" }
gameobject "World" {
    component Transform {}
    component TrellisBehaviour { m_Script = @script }
}
)")) << m_Error;
    EXPECT_EQ(3, m_Summary.files);
    // Components count as objects: TimeManager, TrellisManager, the script, the game object, its
    // Transform and its TrellisBehaviour make six.
    EXPECT_EQ(6, m_Summary.objects);
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder.Path() / "built/first.assets"));
    // The file is found under the name after "as" and not in a Library folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder.Path() / "velko default resources"));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Folder.Path() / "second.assets"));
    // Everything the build made is gone again.
    std::vector<Object*> left;
    Object::FindAllObjectsOfType(ClassID::GameObject, &left, false);
    Object::FindAllObjectsOfType(ClassID::TrellisScript, &left, false);
    EXPECT_TRUE(left.empty());

    // The stored values come back through the persistent manager.
    PathNamePersistentManager& manager = *GetPersistentManager();
    // The manager knows the file by the name used in the description, and the remap leads that
    // name to the scratch folder.
    manager.SetPathRemap("built/first.assets", (m_Folder.Path() / "built/first.assets").string());
    // Path ID 1 is the TimeManager, the first object of its file, which was described without an
    // "at" number. Get() loads the object from the file on demand.
    Object* time = PPtr<Object>::FromInstanceID(manager.GetInstanceIDFromPathAndFileID("built/first.assets", 1)).Get();
    ASSERT_NE(nullptr, time);
    EXPECT_EQ(ClassID::TimeManager, time->GetClassID());
    EXPECT_FLOAT_EQ(0.05f, static_cast<TimeManager*>(time)->GetFixedDeltaTime());
    // The load left a live object in the shared engine, so the test removes it.
    DeleteObjectUnderLock(time);
}

TEST_F(ContentBuildTest, AnObjectThatCannotBeMadeIsRefusedWithItsLine)
{
    // A whole description and the exact message it must be refused with.
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"file \"a\"\nobject NoSuchClass {}", "test.content:2: no class is named 'NoSuchClass'"},
        {"file \"a\"\nobject GameManager {}", "test.content:2: a GameManager cannot be made (an abstract class?)"},
        {"file \"a\"\nobject Transform {}", "test.content:2: a Transform is a component: give it to a gameobject"},
        {"file \"a\"\ngameobject \"W\" {\n component TimeManager {} }", "test.content:3: a TimeManager is not a component"},
        {"file \"a\"\ngameobject \"W\" {\n component TrellisBehaviour {} }",
         "test.content:3: the first component of game object \"W\" must be its Transform"},
        {"file \"a\"\ngameobject \"W\" {}", "test.content:2: game object \"W\" needs a Transform component"},
        {"file \"a\"\nobject TrellisScript { m_ClassName = \"noSuchScript\" m_AssemblyName = \"GameScripts.dll\" }",
         "test.content:2: no script class 'noSuchScript' is in the assembly 'GameScripts.dll'"},
        {"file \"a\"\ngameobject \"W\" {\n component Transform {\n m_Father = @nobody } }",
         "test.content:4: m_Father: no object is named 'nobody'"},
        {"file \"a\"\nobject TrellisScript s { m_ClassName = \"worldBoot\" m_AssemblyName = \"GameScripts.dll\" }\n"
         "object TrellisBehaviour { m_Script = @s }",
         "test.content:3: a TrellisBehaviour outside a game object needs a script of a ScriptableObject class"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The same fixture runs every row, so a refused build must leave nothing behind that
        // changes the outcome of the next.
        EXPECT_FALSE(Build(c.text));
        EXPECT_EQ(c.error, m_Error);
    }
    // Several rows fail after a game object was begun, so this checks that a refused build also
    // removes the objects it had made up to then.
    std::vector<Object*> left;
    Object::FindAllObjectsOfType(ClassID::GameObject, &left, false);
    EXPECT_TRUE(left.empty());
}

// The player loads only the scripts its manager lists: one left out would
// leave its behaviours without their script at run time. A script no
// described behaviour uses must be listed, since only code adds it.
TEST_F(ContentBuildTest, AScriptTheManagerDoesNotListIsRefused)
{
    EXPECT_FALSE(Build(R"(file "a"
object TrellisManager { m_AssemblyNames = ["VelkoEngine.dll", "GameScripts.dll"] m_Scripts = [@listed] }
object TrellisScript listed { m_ClassName = "worldBoot" m_AssemblyName = "GameScripts.dll" }
object TrellisScript forgotten { m_ClassName = "contentTestCounter" m_AssemblyName = "GameScripts.dll" }
)"));
    EXPECT_EQ("test.content:4: the script 'contentTestCounter' is used by no described behaviour and not in the TrellisManager's "
              "m_Scripts (the scripts code alone adds), so a behaviour made of it would load without it",
              m_Error);
}

// The scripts described behaviours use join the manager's list beside the
// ones it lists itself: the file is written as with the whole list by hand.
TEST_F(ContentBuildTest, TheScriptsDescribedBehavioursUseJoinTheManagersList)
{
    // Builds the same content with a varying m_Scripts list and returns the bytes of the written
    // file, so whole files can be compared. Two behaviours share the script 'used', which must
    // still join the list once.
    auto built = [&](const char* listed)
    {
        const std::string text = std::string("file \"a\"\nobject TrellisManager { m_AssemblyNames = [\"VelkoEngine.dll\", "
                                             "\"GameScripts.dll\"] m_Scripts = [") +
                                 listed + R"(] }
object TrellisScript codeOnly { m_ClassName = "worldBoot" m_AssemblyName = "GameScripts.dll" }
object TrellisScript used { m_ClassName = "contentTestCounter" m_AssemblyName = "GameScripts.dll" }
gameobject "A" { component Transform {} component TrellisBehaviour { m_Script = @used } }
gameobject "B" { component Transform {} component TrellisBehaviour { m_Script = @used } }
)";
        EXPECT_TRUE(Build(text)) << m_Error;
        // Opened as binary so that no byte is translated on reading.
        std::ifstream in(m_Folder.Path() / "a", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // 'used' is missing from this list and has to be gathered from the two behaviours that name
    // it.
    const std::string gathered = built("@codeOnly");
    const std::string byHand = built("@codeOnly, @used");
    // A file that could not be read gives an empty string, and two empty strings would pass the
    // comparison below.
    EXPECT_FALSE(gathered.empty());
    EXPECT_EQ(byHand, gathered);
    // Listing a script twice, and in another order, must still give the same bytes.
    EXPECT_EQ(byHand, built("@used, @codeOnly, @used")) << "one entry a script, in the manager's order";
}

// Game objects may name their tag and layer: the engine's names and the
// described tag manager's come out as the numbers; a name neither has is
// refused at its line.
TEST_F(ContentBuildTest, TagsAndLayersByNameAreWrittenAsTheirNumbers)
{
    // Builds the given game objects beside a fixed TagManager and returns the bytes of the file.
    // 'deer' is the ninth entry of the layers and so has index 8, the number used for it below.
    auto built = [&](const std::string& objects)
    {
        EXPECT_TRUE(Build("file \"a\"\nobject TagManager { tags = [\"Enemy\", \"pickup\"] layers = [\"\", \"\", \"\", \"\", "
                          "\"\", \"\", \"\", \"\", \"deer\"] }\n" +
                          objects))
            << m_Error;
        std::ifstream in(m_Folder.Path() / "a", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string byName = built("gameobject \"A\" { m_Tag = \"pickup\" m_Layer = \"Water\" component Transform {} }\n"
                                     "gameobject \"B\" { m_Tag = \"MainCamera\" m_Layer = \"deer\" component Transform {} }\n");
    // The same two objects in numbers. The described tags count up from 20000, so 'Enemy' is 20000
    // and 'pickup' is 20001. 'Water' and 'MainCamera' are not described by the TagManager and come
    // from the engine's own names.
    const std::string byNumber = built("gameobject \"A\" { m_Tag = 20001 m_Layer = 4 component Transform {} }\n"
                                       "gameobject \"B\" { m_Tag = 5 m_Layer = 8 component Transform {} }\n");
    EXPECT_FALSE(byName.empty());
    EXPECT_EQ(byNumber, byName);
    // Guards the comparison above: if the tag did not reach the file at all, equal bytes would
    // prove nothing.
    EXPECT_NE(byNumber, built("gameobject \"A\" { m_Tag = 20000 m_Layer = 4 component Transform {} }\n"
                              "gameobject \"B\" { m_Tag = 5 m_Layer = 8 component Transform {} }\n"))
        << "another tag is written otherwise";

    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"file \"a\"\nobject TagManager { tags = [\"Enemy\"] }\ngameobject \"A\" {\n m_Tag = \"enemy\" component Transform {} }",
         "test.content:4: m_Tag: no tag is named \"enemy\" (the engine's and the TagManager's tags)"},
        {"file \"a\"\ngameobject \"A\" {\n m_Layer = \"Ground\" component Transform {} }",
         "test.content:3: m_Layer: no layer is named \"Ground\" (the engine's and the TagManager's layers)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(Build(c.text));
        EXPECT_EQ(c.error, m_Error);
    }
}

// A clip of a recipe's sound is described by its resource alone: the rest
// comes from the recipe, and what the clip gives itself stays.
TEST(ContentClipRecipes, AClipOfARecipesSoundTakesWhatItLeavesOutFromTheRecipe)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.Path() / "audio");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the recipes are read. The recipe holds two sounds: 'chime' of 1.5 seconds as ogg and
    // 'pop' of 0.25 seconds as wav.
    std::ofstream(folder.Path() / "audio/chimes.sound") << "# two chimes\nsound chime 1.5 ogg\nvoice sine 0.25 0.3 \"E5\"\n"
                                                          "sound pop 0.25 wav\nnoise 0.4\n";
    ContentDescription description;
    std::string error;
    ASSERT_TRUE(ParseContentDescription("file \"a\"\n"
                                        "object AudioClip chime { m_Resource = [\"audio/chime.ogg\", 0, 0] }\n"
                                        "object AudioClip pop { m_Length = 3 m_Resource = [\"audio/pop.wav\", 0, 0] }\n"
                                        "object AudioClip other { m_Resource = [\"audio/other.ogg\", 0, 0] }\n",
                                        "test.content", description, error))
        << error;
    // Changes the description in place, adding fields to the clips whose resource matches a
    // recipe's sound.
    ASSERT_TRUE(ExpandClipRecipes(description, folder.Path().string(), error)) << error;
    // Collects a clip's fields by path with the text of their values. The resource is left out
    // because it is a list given by the description, not something the recipe adds.
    auto fields = [&](size_t clip)
    {
        std::map<std::string, std::string> byPath;
        for (const ContentField& field : description.files[0].objects[clip].fields)
            if (field.path != "m_Resource")
                byPath[field.path] = field.value.text;
        return byPath;
    };
    // The length 1.5 is the one written in the recipe's sound line.
    EXPECT_EQ((std::map<std::string, std::string>{{"m_BitsPerSample", "16"},
                                                  {"m_Channels", "1"},
                                                  {"m_CompressionFormat", "1"},
                                                  {"m_Frequency", "44100"},
                                                  {"m_Length", "1.5"}}),
              fields(0));
    // The description's own length of 3 wins over the recipe's 0.25. The wav sound gets no
    // m_CompressionFormat, unlike the ogg one.
    EXPECT_EQ((std::map<std::string, std::string>{{"m_BitsPerSample", "16"}, {"m_Channels", "1"}, {"m_Frequency", "44100"}, {"m_Length", "3"}}),
              fields(1));
    // No recipe has a sound called 'other', so this clip is left as described and that is no
    // error.
    EXPECT_TRUE(fields(2).empty());

    std::ofstream(folder.Path() / "audio/chimes.sound") << "\nsound chime long ogg\n";
    EXPECT_FALSE(ExpandClipRecipes(description, folder.Path().string(), error));
    EXPECT_EQ((folder.Path() / "audio/chimes.sound").string() + ":2: sound wants a name, a length of 0 to 120 seconds and a format", error);
}

// A kit component's recipe becomes its stored fields: a collection's sprite
// definitions name the material their id picks from the component's own
// list, a font's glyphs fill their records, and what the description sets
// itself stays; a recipe outside the content folder is refused at its line.
TEST(ContentVexoRecipes, AKitComponentsRecipeBecomesItsStoredFields)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.Path() / "kits");
    // A texture of 8 by 4 pixels with two 4 by 4 sprites side by side. Their order gives the ids
    // used further down: a is 0 and b is 1.
    std::ofstream(folder.Path() / "kits/c.collection")
        << "name c\ntexture 8 4\npixels-per-meter 4\nsprite a 0 0 4 4 2 4\nsprite b 4 0 4 4 0 0\n";
    std::ofstream(folder.Path() / "kits/f.font")
        << "texture 20 8\npixels-per-meter 16\nline-height 6\ncells 4 8 3 5 1\nadvance 4\nchars \"AB\"\n";
    // The clip plays b before a, against the collection's order, so a frame's sprite id cannot be
    // confused with its position.
    std::ofstream(folder.Path() / "kits/a.animation") << "collection kits/c.collection\nclip go 8 pingpong b a\n";
    ContentDescription description;
    std::string error;
    // The objects @s and @m are described nowhere. Parsing and expansion both accept that, because
    // they carry references along by name without resolving them.
    ASSERT_TRUE(
        ParseContentDescription("file \"a\"\n"
                                "gameobject \"g\" {\n"
                                "  component TrellisBehaviour c { m_Script = @s vexoCollection = \"kits/c.collection\" materials = [@m] "
                                "spriteCollectionName = \"mine\" }\n"
                                "  component TrellisBehaviour f { m_Script = @s vexoFont = \"kits/f.font\" lineHeight = 2 }\n"
                                "  component TrellisBehaviour l { m_Script = @s vexoAnimation = \"kits/a.animation\" }\n"
                                "}\n",
                                "test.content", description, error))
        << error;
    ASSERT_TRUE(ExpandVexoRecipes(description, folder.Path().string(), error)) << error;
    // A multimap, so that a field given by both the description and the recipe would show up as a
    // count of two. The pointers lead into the description and hold as long as its fields are not
    // changed.
    auto fields = [&](size_t component)
    {
        std::multimap<std::string, const ContentValue*> byPath;
        for (const ContentField& field : description.files[0].objects[0].components[component].fields)
            byPath.emplace(field.path, &field.value);
        return byPath;
    };
    const auto collection = fields(0);
    // The recipe's name is an instruction to the expansion and not a stored field, so it must be
    // gone afterwards.
    EXPECT_EQ(collection.count("vexoCollection"), 0u);
    EXPECT_EQ(collection.count("spriteCollectionName"), 1u);
    EXPECT_EQ(collection.find("spriteCollectionName")->second->text, "mine");
    EXPECT_EQ(collection.find("materialIdsValid")->second->text, "1");
    // A one-item list in 'materials' supplies the name that ends up here and in the sprite
    // definitions.
    EXPECT_EQ(collection.find("material")->second->text, "m");
    const ContentValue& definitions = *collection.find("spriteDefinitions")->second;
    ASSERT_EQ(definitions.items.size(), 2u);
    // Definitions are stored as plain lists without member names, so the number and order of the
    // items are what give them meaning. The indexes below depend on that order.
    ASSERT_EQ(definitions.items[1].items.size(), 29u) << "every stored field of a definition, in order";
    EXPECT_EQ(definitions.items[1].items[0].text, "b");
    EXPECT_EQ(definitions.items[1].items[4].items.size(), 4u) << "the quad's positions";
    // The material is written as a reference by name, to be resolved when the content is built.
    EXPECT_EQ(definitions.items[1].items[9].kind, ContentValue::kReference);
    EXPECT_EQ(definitions.items[1].items[9].text, "m");

    const auto font = fields(1);
    EXPECT_EQ(font.count("vexoFont"), 0u);
    EXPECT_EQ(font.count("lineHeight"), 1u);
    // The recipe has a line height of its own, and the description's 2 takes its place.
    EXPECT_EQ(font.find("lineHeight")->second->text, "2");
    EXPECT_EQ(font.find("version")->second->text, "2");
    const ContentValue& chars = *font.find("chars")->second;
    // The glyph records form a table indexed by character code, with room for codes 0 to 127
    // although the recipe has just "AB". That is why 'B' serves directly as an index.
    ASSERT_EQ(chars.items.size(), 128u);
    ASSERT_EQ(chars.items['B'].items.size(), 8u);
    // The recipe's advance of 4 pixels at 16 pixels a metre gives 4 / 16 = 0.25.
    EXPECT_EQ(chars.items['B'].items[6].text, "0.25") << "the advance, 4 pixels at 16 a unit";

    // A clip: name, frames, rate, loop start, wrap mode; a frame: the
    // component making its collection, the sprite id and the event fields.
    const auto library = fields(2);
    EXPECT_EQ(library.count("vexoAnimation"), 0u);
    const ContentValue& clips = *library.find("clips")->second;
    ASSERT_EQ(clips.items.size(), 1u);
    ASSERT_EQ(clips.items[0].items.size(), 5u);
    EXPECT_EQ(clips.items[0].items[0].text, "go");
    EXPECT_EQ(clips.items[0].items[2].text, "8");
    EXPECT_EQ(clips.items[0].items[4].text, "3") << "ping-pong";
    const ContentValue& frames = clips.items[0].items[1];
    ASSERT_EQ(frames.items.size(), 2u);
    ASSERT_EQ(frames.items[0].items.size(), 6u);
    // The animation's recipe names a collection file, and the frame has to point at a component
    // instead. Component c is the one that was given kits/c.collection, so its name is used.
    EXPECT_EQ(frames.items[0].items[0].kind, ContentValue::kReference);
    EXPECT_EQ(frames.items[0].items[0].text, "c");
    // The recipe's frames "b a" become the ids 1 and 0.
    EXPECT_EQ(frames.items[0].items[1].text, "1") << "sprite b";
    EXPECT_EQ(frames.items[1].items[1].text, "0") << "sprite a";

    // Without a named component making the frames' collection.
    ContentDescription unmade;
    // The collection's component is there but has no name, so a frame has nothing to refer to it
    // by.
    ASSERT_TRUE(ParseContentDescription("file \"a\"\ngameobject \"g\" {\n"
                                        "  component TrellisBehaviour { m_Script = @s vexoCollection = \"kits/c.collection\" }\n"
                                        "  component TrellisBehaviour l { m_Script = @s vexoAnimation = \"kits/a.animation\" }\n}\n",
                                        "test.content", unmade, error))
        << error;
    EXPECT_FALSE(ExpandVexoRecipes(unmade, folder.Path().string(), error));
    EXPECT_EQ(error, "kits/a.animation: no named component of the description makes its collection \"kits/c.collection\"");

    ContentDescription outside;
    ASSERT_TRUE(
        ParseContentDescription("file \"a\"\n\nobject TrellisBehaviour f { vexoFont = \"../f.font\" }\n", "test.content", outside, error))
        << error;
    EXPECT_FALSE(ExpandVexoRecipes(outside, folder.Path().string(), error));
    EXPECT_EQ(error, "test.content:3: vexoFont wants a recipe file under content/");
}

namespace
{
// A script that stores a field, so its components' layout differs from a
// script's without fields.
struct contentTestCounter : VelkoEngine::TrellisBehaviour
{
    int32_t start;
};

// Registers the class during static initialisation, so descriptions can name it by the string
// given here. The field's name in the registration is also the one that "start = 7" uses in the
// tests below.
const Trellis::ClassRegistrationOf<contentTestCounter> s_ContentTestCounter(kGameAssemblyName, "", "contentTestCounter",
                                                                            [](auto& c)
                                                                            {
                                                                                c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                                c.Field("start", &contentTestCounter::start);
                                                                            });
} // namespace

// Script components of scripts with different fields cannot share one type:
// each layout is stored with its own tree.
TEST_F(ContentBuildTest, ScriptComponentsOfDifferentLayoutsGetATypeEach)
{
    // The "at" numbers fix the path IDs of the three behaviours, so their entries can be looked up
    // in the written file. A and C use one script and B another with an extra field.
    ASSERT_TRUE(Build(R"(
file "scripts.assets"
object TrellisManager { m_AssemblyNames = ["VelkoEngine.dll", "GameScripts.dll"] m_Scripts = [@boot, @counter] }
object TrellisScript boot { m_ClassName = "worldBoot" m_AssemblyName = "GameScripts.dll" }
object TrellisScript counter { m_ClassName = "contentTestCounter" m_AssemblyName = "GameScripts.dll" }
gameobject "A" { component Transform {} component TrellisBehaviour at 10 { m_Script = @boot } }
gameobject "B" { component Transform {} component TrellisBehaviour at 11 { m_Script = @counter start = 7 } }
gameobject "C" { component Transform {} component TrellisBehaviour at 12 { m_Script = @boot } }
)")) << m_Error;

    // The file is opened directly and not through the persistent manager, because the test is
    // after the stored type records and not the objects.
    SerializedFile* file = SerializedFile::Create();
    ASSERT_EQ(kSerializedFileRead, file->Open((m_Folder.Path() / "scripts.assets").string(), ResourceImageGroup(), 7168, 0));
    const int32_t first = file->FindEntry(10)->typeID;
    const int32_t second = file->FindEntry(11)->typeID;
    // The first layout met is stored under the class ID itself.
    EXPECT_EQ(ClassID::TrellisBehaviour, first);
    // The second layout needs a key of its own and gets a negative one, which cannot clash with a
    // class ID. The entry's classID still says TrellisBehaviour, so its class can be told without
    // the type ID.
    EXPECT_LT(second, 0);
    // C has the same script as A and shares its type, so types go by layout and not by component.
    EXPECT_EQ(first, file->FindEntry(12)->typeID);
    EXPECT_EQ(ClassID::TrellisBehaviour, file->FindEntry(11)->classID);
    // at() throws if the record is missing, which fails the test at this point instead of handing
    // on a null.
    const TypeTree* firstTree = file->GetTypeRecords().at(first).tree.get();
    const TypeTree* secondTree = file->GetTypeRecords().at(second).tree.get();
    ASSERT_NE(nullptr, firstTree);
    ASSERT_NE(nullptr, secondTree);
    // The field is absent from the first tree and present in the second, which shows that the two
    // records describe different layouts and are not copies.
    EXPECT_TRUE(FindTypeTreeNodeByPath(firstTree->Root(), "start").IsNull());
    EXPECT_FALSE(FindTypeTreeNodeByPath(secondTree->Root(), "start").IsNull());
    file->Release();
}

// A clip described by its animator curves is written with its muscle clip
// baked from them: read back, it samples the curves' values. Curves of other
// objects' properties are bound by path: a blend-shape weight through the
// skinned renderer's own binding, by its channel's name.
TEST_F(ContentBuildTest, AnimatorClipsAreBakedFromTheirCurves)
{
    // A key reads time, value and then the two slopes. The first curve is a straight line from 0
    // to 1, the second stays at 0.5, and the third eases from 0 to 100 with flat ends. The three
    // give different results at one time, so mixed-up curves would be noticed.
    ASSERT_TRUE(Build(R"(
file "clips.assets"
object AnimationClip walk {
    m_Name = "walk"
    m_WrapMode = 2
    m_FloatCurves = [[[[[0, 0, 1, 1], [1, 1, 1, 1]], 2, 2], "RootT.z", "", 95, null],
                     [[[[0, 0.5, 0, 0], [1, 0.5, 0, 0]], 2, 2], "Left Arm Down-Up", "", 95, null],
                     [[[[0, 0, 0, 0], [1, 100, 0, 0]], 2, 2], "blendShape.smile", "head/face", 137, null]]
}
)")) << m_Error;
    PathNamePersistentManager& manager = *GetPersistentManager();
    manager.SetPathRemap("clips.assets", (m_Folder.Path() / "clips.assets").string());
    Object* object = PPtr<Object>::FromInstanceID(manager.GetInstanceIDFromPathAndFileID("clips.assets", 1)).Get();
    ASSERT_NE(nullptr, object);
    ASSERT_EQ(ClassID::AnimationClip, object->GetClassID());
    AnimationClip& clip = *static_cast<AnimationClip*>(object);
    // The muscle clip belongs to the loaded clip, so this pointer is good until the clip is
    // deleted at the end.
    const kinemo::ClipMuscleConstant* muscle = clip.GetValidMuscleClip();
    ASSERT_NE(nullptr, muscle);
    // Comes from m_WrapMode = 2 in the description.
    EXPECT_TRUE(muscle->m_LoopTime);
    EXPECT_TRUE(clip.IsHumanMotion());
    // The index array maps a fixed slot to the number of the curve that drives it. RootT.z was
    // described first, so its slot holds 0.
    EXPECT_EQ(muscle->m_IndexArray[9], 0) << "RootT.z drives the root's z";
    // The slot of "Left Arm Down-Up", which was described second and therefore has curve 1.
    EXPECT_EQ(muscle->m_IndexArray[42 + 36], 1);
    // One binding for each described curve, in the same order, so index 2 below is the blend
    // shape.
    ASSERT_EQ(clip.m_GenericBindings.size(), 3u);
    EXPECT_EQ(clip.m_GenericBindings[1].classID, 95);
    const GenericBinding& smile = clip.m_GenericBindings[2];
    EXPECT_EQ(smile.classID, 137);
    EXPECT_EQ(smile.customType, 20);
    EXPECT_EQ(smile.path, kinemo::ComputeCRC32("head/face"));
    // The attribute is the hash of the channel's name alone: the "blendShape." in front of it is
    // dropped before hashing.
    EXPECT_EQ(smile.attribute, kinemo::ComputeCRC32("smile"));
    kinemo::memory::KinemoAllocator allocator;
    // The memory is sized for the three curves sampled below.
    kinemo::ClipMemory* memory = kinemo::CreateClipMemory(*muscle->m_Clip, 3, allocator);
    // On the straight line the value equals the time.
    EXPECT_NEAR(kinemo::SampleClipCurve(*muscle->m_Clip, 0.25f, *memory, 0), 0.25f, 1e-5f);
    EXPECT_NEAR(kinemo::SampleClipCurve(*muscle->m_Clip, 0.25f, *memory, 1), 0.5f, 1e-5f);
    // Flat ends give 3t² - 2t³ between the keys: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625,
    // times 100 makes 15.625. A linear reading would give 25, so this also checks that the slopes
    // are kept.
    EXPECT_NEAR(kinemo::SampleClipCurve(*muscle->m_Clip, 0.25f, *memory, 2), 15.625f, 1e-3f);
    // Returned to the allocator it came from, which must happen before the allocator goes out of
    // scope.
    kinemo::DestroyClipMemory(memory, allocator);
    DeleteObjectUnderLock(object);
}

// A controller's recipe names its parameters, states, clips and transitions:
// read back, it is a stored constant with the names of its hashes.
TEST_F(ContentBuildTest, AnimatorControllersAreBuiltFromTheirRecipes)
{
    // A state lists its name, its clip and then its transitions; a transition lists its target,
    // its duration and its conditions. The conditions cover three forms: a bare trigger, a
    // comparison with a number and a negated bool.
    ASSERT_TRUE(Build(R"(
file "controllers.assets"
object AnimationClip idle at 1 { m_Name = "idle" }
object AnimationClip walk at 2 { m_Name = "walk" }
object AnimatorController deer at 3 {
    m_Name = "deer"
    parameters = [["go", "trigger"], ["speed", "float", 0.5], ["grounded", "bool", true]]
    states = [["idle", @idle, ["walk", 0.1, ["go"]], ["walk", 0, ["speed", ">", 1]]],
              ["walk", @walk, ["idle", 0.25, ["grounded", "!"]]]]
}
)")) << m_Error;
    PathNamePersistentManager& manager = *GetPersistentManager();
    manager.SetPathRemap("controllers.assets", (m_Folder.Path() / "controllers.assets").string());
    Object* object = PPtr<Object>::FromInstanceID(manager.GetInstanceIDFromPathAndFileID("controllers.assets", 3)).Get();
    ASSERT_NE(nullptr, object);
    ASSERT_EQ(ClassID::AnimatorController, object->GetClassID());
    AnimatorController& controller = *static_cast<AnimatorController*>(object);
    const kinemo::ControllerConstant* constant = controller.GetControllerConstant();
    ASSERT_NE(nullptr, constant);
    // The states are in the order described, so idle is 0 and walk is 1.
    const kinemo::StateMachineConstant& machine = constant->m_StateMachineArray[0];
    ASSERT_EQ(machine.m_StateConstantArray.size(), 2u);
    const kinemo::StateConstant& idle = machine.m_StateConstantArray[0];
    EXPECT_EQ(idle.m_NameID, kinemo::ComputeCRC32("idle"));
    ASSERT_EQ(idle.m_TransitionConstantArray.size(), 2u);
    // The recipe names the target state, and what is stored is its index: "walk" became 1.
    EXPECT_EQ(idle.m_TransitionConstantArray[0].m_DestinationState, 1u);
    EXPECT_EQ(idle.m_TransitionConstantArray[0].m_TransitionDuration, 0.1f);
    // The second transition, the one on speed above 1. Its comparison sign becomes the condition's
    // mode and its number the threshold.
    const kinemo::ConditionConstant& faster = idle.m_TransitionConstantArray[1].m_ConditionConstantArray[0];
    EXPECT_EQ(faster.m_ConditionMode, uint32_t(kinemo::kConditionGreater));
    EXPECT_EQ(faster.m_EventThreshold, 1.0f);
    // The "!" after 'grounded' turns into the mode that wants the bool to be false.
    EXPECT_EQ(machine.m_StateConstantArray[1].m_TransitionConstantArray[0].m_ConditionConstantArray[0].m_ConditionMode,
              uint32_t(kinemo::kConditionIfNot));
    // One value for each of the parameters go, speed and grounded.
    EXPECT_EQ(constant->m_Values->m_Count, 3u);
    // The constant holds hashes in place of names, so the controller has to keep a table that
    // leads back. A parameter and a state are both looked up, since the two kinds come from
    // different parts of the recipe.
    EXPECT_EQ(controller.StringFromID(kinemo::ComputeCRC32("speed")), "speed");
    EXPECT_EQ(controller.StringFromID(kinemo::ComputeCRC32("walk")), "walk");
    const std::vector<AnimationClip*> clips = controller.GetAnimationClips();
    ASSERT_EQ(clips.size(), 2u);
    // The reference to the clip in the same file has to resolve on load; a null here would make
    // the name check below crash.
    ASSERT_NE(clips[1], nullptr);
    EXPECT_STREQ(clips[1]->GetName(), "walk");
    // Counts down so that the controller, ID 3, is deleted before the two clips it refers to.
    for (int id = 3; id >= 1; --id)
        DeleteObjectUnderLock(PPtr<Object>::FromInstanceID(manager.GetInstanceIDFromPathAndFileID("controllers.assets", id)).Get());
}

TEST_F(ContentBuildTest, AControllerRecipeNamingAMissingStateIsRefused)
{
    // The transition's target 'run' is not among the states. The message is searched for the part
    // that names the state, so the text around it may change without breaking the test.
    EXPECT_FALSE(Build(R"(
file "controllers.assets"
object AnimationClip idle { m_Name = "idle" }
object AnimatorController deer { states = [["idle", @idle, ["run", 0.1]]] }
)"));
    EXPECT_NE(m_Error.find("no state is named 'run'"), std::string::npos) << m_Error;
}

namespace
{
// A script that names another script's component.
struct contentTestLink : VelkoEngine::TrellisBehaviour
{
    // Points at the other component's script object and not at the component itself, which is why
    // the test compares it with GetInstance().
    contentTestCounter* other = nullptr;
    // An array of such references. It is null until a load fills it.
    Trellis::ScriptArrayOf<contentTestCounter*>* others = nullptr;
};

// Both fields must be registered under these names for the description to set them and for the
// load to fill them in.
const Trellis::ClassRegistrationOf<contentTestLink> s_ContentTestLink(kGameAssemblyName, "", "contentTestLink",
                                                                      [](auto& c)
                                                                      {
                                                                          c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                          c.Field("other", &contentTestLink::other);
                                                                          c.Field("others", &contentTestLink::others);
                                                                      });
} // namespace

namespace
{
// A script with a field of an enum type.
enum class ContentTestGait : int32_t
{
    Walk = 0,
    // The values leave gaps on purpose of the check: Trot is the second member but has the value
    // 3, so storing a member's position instead of its value would give 1 and be noticed.
    Trot = 3,
    Gallop = 7,
};

struct contentTestHorse : VelkoEngine::TrellisBehaviour
{
    ContentTestGait gait = ContentTestGait::Walk;
};

// Gives the enum its name and its members in order, which is also the order the refusal message
// lists them in. Statics of one file are initialised from top to bottom, so this runs before the
// registration of the class that has a field of this type.
const Trellis::ClassRegistrationOf<ContentTestGait> s_ContentTestGait(kGameAssemblyName, "", "ContentTestGait",
                                                                      [](auto& c)
                                                                      {
                                                                          c.EnumValue("Walk", ContentTestGait::Walk);
                                                                          c.EnumValue("Trot", ContentTestGait::Trot);
                                                                          c.EnumValue("Gallop", ContentTestGait::Gallop);
                                                                      });
const Trellis::ClassRegistrationOf<contentTestHorse> s_ContentTestHorse(kGameAssemblyName, "", "contentTestHorse",
                                                                        [](auto& c)
                                                                        {
                                                                            c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                            c.Field("gait", &contentTestHorse::gait);
                                                                        });
} // namespace

// A script field of an enum type takes its member's name or its number; a
// name the enum lacks is refused with the members it has.
TEST_F(ContentBuildTest, AnEnumFieldTakesItsMembersName)
{
    // Returns the bytes of the built file, or the error behind a "not built: " mark. One string
    // comparison can then cover success and refusal, and a failed build cannot pass for file
    // contents.
    auto built = [&](const std::string& gait)
    {
        // The manager has no m_Scripts at all. The script is accepted because the described
        // behaviour uses it.
        const bool made = Build(R"(file "a"
object TrellisManager { m_AssemblyNames = ["VelkoEngine.dll", "GameScripts.dll"] }
object TrellisScript horse { m_ClassName = "contentTestHorse" m_AssemblyName = "GameScripts.dll" }
gameobject "Horse" { component Transform {} component TrellisBehaviour {
    m_Script = @horse
    gait = )" + gait + " } }\n");
        std::ifstream in(m_Folder.Path() / "a", std::ios::binary);
        // The folder may still hold the file of an earlier call, so its contents count just when
        // this build succeeded.
        return made ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : "not built: " + m_Error;
    };
    const std::string byName = built("\"Trot\"");
    EXPECT_EQ(built("3"), byName);
    // 7 and 3 must give different files, or the equalities around this line would hold even if the
    // field were never written.
    EXPECT_NE(built("7"), byName);
    EXPECT_EQ(built("7"), built("\"Gallop\""));
    EXPECT_EQ("not built: test.content:6: gait: the enum ContentTestGait has no member \"Canter\" (its members: Walk, Trot, Gallop)",
              built("\"Canter\""));
}

// A stored reference to a script component resolves whether the component
// comes before or after the one naming it: a file is read in order, and a
// later component has no script object yet when the earlier one is read.
TEST_F(ContentBuildTest, ScriptFieldsNamingLaterAndEarlierComponentsBothResolve)
{
    // Counts the runs within the process and goes into both file names, so a repeated run uses
    // names the persistent manager has not met before.
    static int s_Run = 0;
    const std::string scripts = "link-scripts-" + std::to_string(++s_Run) + ".assets";
    const std::string path = "links-" + std::to_string(s_Run) + ".assets";
    // Scripts and scene go into separate files because the script manager has to be ready before
    // the scene is read. 10 refers forward to 11 and 12 refers back to it, which covers both
    // orders.
    ASSERT_TRUE(Build("file \"" + scripts + R"("
object TrellisManager { m_AssemblyNames = ["VelkoEngine.dll", "GameScripts.dll"] m_Scripts = [@link, @counter] }
object TrellisScript link { m_ClassName = "contentTestLink" m_AssemblyName = "GameScripts.dll" }
object TrellisScript counter { m_ClassName = "contentTestCounter" m_AssemblyName = "GameScripts.dll" }
file ")" + path + R"("
gameobject "Early" { component Transform {} component TrellisBehaviour at 10 { m_Script = @link other = @late others = [@late, null, @late] } }
gameobject "Late" { component Transform {} component TrellisBehaviour late at 11 { m_Script = @counter start = 7 } }
gameobject "After" { component Transform {} component TrellisBehaviour at 12 { m_Script = @link other = @late } }
)")) << m_Error;

    LoadScriptsThenScene(scripts, path);
    PathNamePersistentManager& manager = *GetPersistentManager();

    // Looks a behaviour up by its path ID among the objects already loaded. Gives null if there is
    // none or it is of another class.
    auto behaviour = [&](int64_t pathID)
    { return dynamic_cast<TrellisBehaviour*>(InstanceIDToObject(manager.GetInstanceIDFromPathAndFileID(path, pathID))); };
    TrellisBehaviour* earlyBehaviour = behaviour(10);
    TrellisBehaviour* late = behaviour(11);
    TrellisBehaviour* after = behaviour(12);
    ASSERT_TRUE(earlyBehaviour != nullptr && late != nullptr && after != nullptr);
    ASSERT_NE(nullptr, late->GetInstance());
    // Kept as an untyped address: it is the identity of the script object that the links are
    // compared with.
    const void* lateScript = late->GetInstance();
    for (TrellisBehaviour* holder : {earlyBehaviour, after})
    {
        ASSERT_NE(nullptr, holder->GetInstance());
        // The cast goes through void and is not checked at run time. It holds because the
        // description gave 10 and 12 the contentTestLink script.
        const contentTestLink& link = *static_cast<const contentTestLink*>(static_cast<const void*>(holder->GetInstance()));
        EXPECT_EQ(lateScript, static_cast<const void*>(link.other));
    }
    const contentTestLink& early = *static_cast<const contentTestLink*>(static_cast<const void*>(earlyBehaviour->GetInstance()));
    ASSERT_NE(nullptr, early.others);
    // The null in the middle of the list keeps its place, so the array has three slots with the
    // same object in the first and last.
    ASSERT_EQ(3u, early.others->Length());
    EXPECT_EQ(lateScript, static_cast<const void*>(early.others->Data()[0]));
    EXPECT_EQ(nullptr, early.others->Data()[1]);
    EXPECT_EQ(lateScript, static_cast<const void*>(early.others->Data()[2]));
    // Shows that the object the links point at was filled with its stored fields and is not just
    // an empty instance.
    EXPECT_EQ(7, static_cast<const contentTestCounter*>(lateScript)->start);

    UnloadScriptsAndScene();
}

// The UI kit's stored kinds written by the builder with their fields left
// out and read back as a scene is: each comes back with the kit's own
// defaults (the builder writes every field, so an empty string, list or
// curve would overwrite them), and a loaded tween reaches its end.
TEST_F(ContentBuildTest, TheUIKitsStoredKindsWithFieldsLeftOutLoadWithTheKitsDefaults)
{
    // Must come before the build, which refuses a TrellisScript whose class is not found in its
    // assembly.
    UI::RegisterUIStoredComponents();
    static int s_Run = 0;
    const std::string scripts = "ui-scripts-" + std::to_string(++s_Run) + ".assets";
    const std::string path = "ui-" + std::to_string(s_Run) + ".assets";
    // The tween is the one component here that sets fields beside m_Script. The others leave
    // theirs out, so what comes back from the load has to be the kit's defaults.
    ASSERT_TRUE(Build("file \"" + scripts + R"("
object TrellisManager {
    m_AssemblyNames = ["VelkoEngine.dll", "GameScripts.dll", "KitScripts.dll"]
    m_Scripts = [@widget, @camera, @toggle, @popup, @localization, @tween, @colors]
}
object TrellisScript widget { m_ClassName = "UIWidget" m_AssemblyName = "KitScripts.dll" }
object TrellisScript camera { m_ClassName = "UICamera" m_AssemblyName = "KitScripts.dll" }
object TrellisScript toggle { m_ClassName = "UIToggle" m_AssemblyName = "KitScripts.dll" }
object TrellisScript popup { m_ClassName = "UIPopupList" m_AssemblyName = "KitScripts.dll" }
object TrellisScript localization { m_ClassName = "Localization" m_AssemblyName = "KitScripts.dll" }
object TrellisScript tween { m_ClassName = "TweenScale" m_AssemblyName = "KitScripts.dll" }
object TrellisScript colors { m_ClassName = "UISliderColors" m_AssemblyName = "KitScripts.dll" }
file ")" + path + R"("
gameobject "W" { component Transform {} component TrellisBehaviour at 10 { m_Script = @widget } }
gameobject "C" { component Transform {} component Camera {} component TrellisBehaviour at 11 { m_Script = @camera } }
gameobject "T" { component Transform {} component TrellisBehaviour at 12 { m_Script = @toggle } }
gameobject "P" { component Transform {} component TrellisBehaviour at 13 { m_Script = @popup } }
gameobject "L" { component Transform {} component TrellisBehaviour at 14 { m_Script = @localization } }
gameobject "S" { component Transform {} component TrellisBehaviour at 15 { m_Script = @tween from = [2, 2, 1] to = [3, 3, 1] } }
gameobject "K" { component Transform {} component TrellisBehaviour at 16 { m_Script = @colors } }
)")) << m_Error;

    LoadScriptsThenScene(scripts, path);
    PathNamePersistentManager& manager = *GetPersistentManager();
    // Gives the script object behind a path ID, or null if the behaviour was not loaded. The cast
    // is unchecked and holds for IDs 10 to 16, which were described with scripts of the kit.
    auto stored = [&](int64_t pathID) -> UI::UIStoredComponent*
    {
        auto* behaviour = dynamic_cast<TrellisBehaviour*>(InstanceIDToObject(manager.GetInstanceIDFromPathAndFileID(path, pathID)));
        return behaviour != nullptr ? static_cast<UI::UIStoredComponent*>(static_cast<void*>(behaviour->GetInstance())) : nullptr;
    };
    // Done for the whole range first, so that a component that failed to load is reported by its
    // ID before its fields are read.
    for (int64_t pathID = 10; pathID <= 16; ++pathID)
        ASSERT_NE(nullptr, stored(pathID)) << pathID;

    UI::UIWidget* widget = UI::NativeOf<UI::UIWidget>(stored(10));
    ASSERT_NE(nullptr, widget);
    // Left and bottom anchor to 0, right and top to 1. Had zeros been stored for the fields left
    // out, the latter two would fail.
    EXPECT_EQ(0.0f, widget->leftAnchor.relative);
    EXPECT_EQ(1.0f, widget->rightAnchor.relative);
    EXPECT_EQ(0.0f, widget->bottomAnchor.relative);
    EXPECT_EQ(1.0f, widget->topAnchor.relative);

    UI::UICamera* camera = UI::NativeOf<UI::UICamera>(stored(11));
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ("Mouse ScrollWheel", camera->scrollAxisName);
    EXPECT_EQ("Vertical", camera->verticalAxisName);
    EXPECT_EQ("Horizontal", camera->horizontalAxisName);
    UI::UIToggle* toggle = UI::NativeOf<UI::UIToggle>(stored(12));
    ASSERT_NE(nullptr, toggle);
    EXPECT_EQ("OnActivate", toggle->functionName);
    UI::UIPopupList* popup = UI::NativeOf<UI::UIPopupList>(stored(13));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ("OnSelectionChange", popup->functionName);
    UI::Localization* localization = UI::NativeOf<UI::Localization>(stored(14));
    ASSERT_NE(nullptr, localization);
    EXPECT_EQ("English", localization->startingLanguage);

    UI::TweenScale* tween = UI::NativeOf<UI::TweenScale>(stored(15));
    ASSERT_NE(nullptr, tween);
    // The description gives no curve, so the default one must be there before it can be evaluated.
    ASSERT_NE(nullptr, tween->animationCurve);
    EXPECT_EQ(1.0f, tween->animationCurve->Evaluate(1.0f));
    // Samples the tween at its end, where it must have the described 'to': x goes from 2 to 3, and
    // z is 1 at both ends.
    tween->Sample(1.0f, true);
    EXPECT_EQ(3.0f, tween->value().x) << "a loaded tween reaches its end";
    EXPECT_EQ(1.0f, tween->value().z);

    UI::UISliderColors* colors = UI::NativeOf<UI::UISliderColors>(stored(16));
    ASSERT_NE(nullptr, colors);
    const auto kit = UI::UISliderColors::DefaultColors();
    // An ASSERT, because the loop below uses the kit's size to index the loaded list.
    ASSERT_EQ(kit.size(), colors->colors.size()) << "red, yellow and green";
    for (size_t i = 0; i < kit.size(); ++i)
        EXPECT_TRUE(kit[i] == colors->colors[i]) << i;

    UnloadScriptsAndScene();
}

// A prefab's transform is stored with its children: loaded alone, as a
// scene that names a prefab of another scene's file loads it, it has them.
TEST_F(ContentBuildTest, ATransformLoadedAloneHasItsChildren)
{
    // Parsed and built by hand instead of through Build(), since the test needs the description
    // afterwards to learn which path IDs the objects were given.
    ContentDescription description;
    ASSERT_TRUE(ParseContentDescription(R"(
file "prefabs.assets"
gameobject "Root" {
    component Transform rootTransform {}
}
gameobject "Start Point" {
    component Transform { m_Father = @rootTransform m_LocalPosition = [0.5, 0, 0] }
}
)",
                                        "test.content", description, m_Error))
        << m_Error;
    ContentBuildSummary summary;
    ASSERT_TRUE(BuildContent(description, m_Folder.Path().string(), summary, m_Error)) << m_Error;
    PathNamePersistentManager& manager = *GetPersistentManager();
    manager.SetPathRemap("prefabs.assets", (m_Folder.Path() / "prefabs.assets").string());
    // Read after the build. The first object is Root and its first component is the transform.
    const int64_t rootID = description.files[0].objects[0].components[0].pathID;
    // Asks for the root's transform alone. The child is never requested, so finding it below shows
    // that it came along through the stored child list.
    auto* root = dynamic_cast<Transform*>(PPtr<Object>::FromInstanceID(manager.GetInstanceIDFromPathAndFileID("prefabs.assets", rootID)).Get());
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(1u, root->GetChildrenCount());
    EXPECT_STREQ("Start Point", root->GetChild(0).GetGameObjectPtr()->GetName());
    // What the load made goes again, components first.
    std::vector<int64_t> ids;
    // Two passes over the same objects put the transforms ahead of the game objects in the list,
    // which is the order they are deleted in.
    for (const ContentObject& object : description.files[0].objects)
        ids.push_back(object.components[0].pathID);
    for (const ContentObject& object : description.files[0].objects)
        ids.push_back(object.pathID);
    for (int64_t id : ids)
    {
        // An object the load did not bring in stays null and is skipped. The inner block holds the
        // creation lock for the lookup and lets it go before the deletion.
        Object* loaded = nullptr;
        {
            ObjectCreationAutoLock lock;
            loaded = Object::IDToPointer(manager.GetInstanceIDFromPathAndFileID("prefabs.assets", id));
        }
        if (loaded != nullptr)
            DeleteObjectUnderLock(loaded);
    }
}

// Network prefabs the recipes named join the network manager's table; with
// no network manager described the build names the first of them.
TEST_F(ContentBuildTest, NetworkPrefabsNeedANetworkManager)
{
    ContentDescription description;
    ASSERT_TRUE(ParseContentDescription("file \"a\"\ngameobject \"Block\" block {\n component Transform {} }\n", "test.content", description,
                                        m_Error));
    // Added by hand in place of a recipe: an ID and the name of the object. 'block' is the name
    // given in the description, while the game object itself is called "Block", and the message
    // must use the former.
    description.networkPrefabs.emplace_back(100, "block");
    ContentBuildSummary summary;
    EXPECT_FALSE(BuildContent(description, m_Folder.Path().string(), summary, m_Error));
    EXPECT_EQ("the network blocks (block first) need a NetworkManager to list them", m_Error);
}
