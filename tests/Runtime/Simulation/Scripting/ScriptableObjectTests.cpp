// Scriptable objects made from script, the required components of script
// classes, and what unloading unused assets asks of the script heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Objects/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"
#include "tests/Runtime/Simulation/Scripting/ScriptComponentTestSupport.h"
#include "tests/Runtime/Simulation/Scripting/ScriptSerializationTestSupport.h"

using Trellis::ClassRegistrationOf;

namespace
{
typedef std::vector<std::string> Lines;

// ---- Script classes ------------------------------------------------------------

struct gameSettings : VelkoEngine::ScriptableObject
{
    // Nonzero on purpose: a 7 read back after creation shows that the constructor's member
    // initialisers ran.
    int32_t volume = 7;
    // Lets one scriptable object keep another engine object reachable, which the last unload test
    // uses as the second link of its chain.
    ScriptingObjectWrapper* held;
    void Awake() { ScriptLog().push_back("settings.Awake"); }
    void OnEnable() { ScriptLog().push_back("settings.OnEnable"); }
    void OnDisable() { ScriptLog().push_back("settings.OnDisable"); }
    void OnDestroy() { ScriptLog().push_back("settings.OnDestroy"); }
};

// Has no message methods, so making one adds nothing to the script log. Its namespace makes the
// full and the short class name differ in warnings.
struct levelTable : VelkoEngine::ScriptableObject
{
};

// Holds engine objects in a field that is not stored (only the script heap
// knows it) and in a running coroutine.
struct holder : TestScript
{
    ScriptingObjectWrapper* held;
    ScriptEnumerator* Keep(ScriptingObjectWrapper* kept)
    {
        // The parameter lives in the coroutine's frame while it waits.
        co_yield VelkoEngine::WaitForSeconds::New(100.0f);
        // Runs only once the wait has ended. Until then the field stays untouched and the
        // coroutine frame is what holds the object, so the two ways of holding can be tested
        // apart.
        held = kept;
    }
};

struct needsUpdater : TestScript
{
};

struct singleOnly : TestScript
{
};

// Carries no rule of its own; the limit reaches it because the helper below also accepts
// subclasses of singleOnly.
struct singleDerived : singleOnly
{
};

// The script side's attribute helper, as the scripting API answers for these
// classes: needsUpdater requires an updater (with a null entry, as the
// attribute's unused slots give); singleOnly allows one per game object.
struct AttributeHelperEngine : Trellis::ScriptObject
{
    // Gives an array of system types, or null when the class requires nothing.
    static Trellis::ScriptArray* GetRequiredComponents(Trellis::ScriptObject* type)
    {
        ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
        if (klass == nullptr || std::strcmp(ScriptingClassGetName(klass), "needsUpdater") != 0)
            return nullptr;
        // Two slots with only index 1 filled: index 0 stays null, so whoever reads the array has
        // to skip null entries instead of stopping at the first.
        ScriptingArrayPtr types = Trellis::NewArray(Trellis::GetSystemTypeClass(), 2);
        ScriptingArraySetElement(types, 1, ScriptingClassGetSystemType(FindTestScriptClass("updater")));
        return types;
    }
    // Answers with the class that sets the limit, not the class asked about. For singleDerived the
    // result is singleOnly, which is why the refusal message names singleOnly as the script
    // already present.
    static Trellis::ScriptObject* GetParentTypeDisallowingMultipleInclusion(Trellis::ScriptObject* type)
    {
        ScriptingClassPtr single = FindTestScriptClass("singleOnly");
        ScriptingClassPtr klass = ScriptingClassFromSystemType(type);
        // The subclass test is also true for the class itself, so singleOnly needs no case of its
        // own. A type without a class gives null, meaning no limit.
        return klass != nullptr && ScriptingClassIsSubclassOf(klass, single) ? ScriptingClassGetSystemType(single) : nullptr;
    }
};

// Lookups must repeat the image, namespace and name given here; GameClass("", "gameSettings")
// finds this registration, with the empty string for no namespace.
const ClassRegistrationOf<gameSettings> s_GameSettings(kGameAssembly, "", "gameSettings",
                                                       [](auto& c)
                                                       {
                                                           c.template Parent<VelkoEngine::ScriptableObject>();
                                                           c.Field("volume", &gameSettings::volume);
                                                           c.Field("held", &gameSettings::held);
                                                           c.template Method<&gameSettings::Awake>("Awake");
                                                           c.template Method<&gameSettings::OnEnable>("OnEnable");
                                                           c.template Method<&gameSettings::OnDisable>("OnDisable");
                                                           c.template Method<&gameSettings::OnDestroy>("OnDestroy");
                                                       });
const ClassRegistrationOf<levelTable> s_LevelTable(kGameAssembly, "Data", "levelTable",
                                                   [](auto& c) { c.template Parent<VelkoEngine::ScriptableObject>(); });
const ClassRegistrationOf<holder> s_Holder(kGameAssembly, "", "holder",
                                           [](auto& c)
                                           {
                                               c.template Parent<TestScript>();
                                               // Registered with the private attribute, unlike
                                               // gameSettings::held, which is given none.
                                               c.Field("held", &holder::held, Trellis::kFieldAttrPrivate);
                                               c.template Method<&holder::Keep>("Keep");
                                           });
const ClassRegistrationOf<needsUpdater> s_NeedsUpdater(kGameAssembly, "", "needsUpdater", [](auto& c) { c.template Parent<TestScript>(); });
const ClassRegistrationOf<singleOnly> s_SingleOnly(kGameAssembly, "", "singleOnly", [](auto& c) { c.template Parent<TestScript>(); });
const ClassRegistrationOf<singleDerived> s_SingleDerived(kGameAssembly, "", "singleDerived",
                                                         [](auto& c) { c.template Parent<singleOnly>(); });
// Goes into the engine image and namespace, not the game assembly, since it plays a part of the
// scripting API and not of a game script.
const ClassRegistrationOf<AttributeHelperEngine> s_Helper(
    kEngineImageName, "VelkoEngine", "AttributeHelperEngine",
    [](auto& c)
    {
        c.template Method<&AttributeHelperEngine::GetRequiredComponents>("GetRequiredComponents");
        c.template Method<&AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion>("GetParentTypeDisallowingMultipleInclusion");
    });

ScriptingClassPtr GameClass(const char* nameSpace, const char* name)
{
    return FindScriptingClass(kGameAssembly, nameSpace, name);
}

// Counts the script components that exist at the moment of the call, whoever made them. Tests
// therefore compare the count before and after a step and don't expect a fixed total.
int CountScriptComponents()
{
    return Object::FindObjectsOfTypeCount(ClassID::TrellisBehaviour, nullptr, false);
}

class ScriptableObjectTest : public ScriptComponentTest
{
protected:
    // A runtime script asset for the class, owned by the test.
    TrellisScript& MakeScript(ScriptingClassPtr klass)
    {
        TrellisScript* script = TrellisScript::CreateForClass(klass);
        m_Owned.push_back(script->GetInstanceID());
        return *script;
    }
    // The engine part of a script instance, owned by the test.
    TrellisBehaviour* Own(ScriptingObjectPtr instance)
    {
        // The engine part is found through the wrapper's cached pointer. An instance without one
        // gives null and nothing is recorded, so callers can check creation and ownership with the
        // one result.
        TrellisBehaviour* behaviour = static_cast<TrellisBehaviour*>(ScriptingObjectGetCachedPtr(instance));
        if (behaviour != nullptr)
            m_Owned.push_back(behaviour->GetInstanceID());
        return behaviour;
    }
};

// ---- Creating scriptable objects ---------------------------------------------------

TEST_F(ScriptableObjectTest, CreatingByNameWakesOneObjectWithoutGameObject)
{
    // Creation by name looks for a script asset, so one for the class has to exist first; without
    // it the call would end in the "no script with that name" refusal.
    TrellisScript& script = MakeScript(GameClass("", "gameSettings"));
    // Taken right before the creation, so that the difference counts this one call.
    const int before = CountScriptComponents();
    ScriptingObjectPtr instance = CreateScriptableObjectByName("gameSettings");
    TrellisBehaviour* behaviour = Own(instance);
    ASSERT_NE(behaviour, nullptr);
    // The engine bound the instance before its constructor ran, so the
    // constructor made no second engine object.
    EXPECT_EQ(CountScriptComponents(), before + 1);
    EXPECT_EQ(behaviour->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(behaviour->GetScript().GetInstanceID(), script.GetInstanceID());
    EXPECT_EQ(behaviour->GetInstance(), instance);
    // Both directions of the binding are checked: the component knows its instance, and the
    // instance carries the component's ID.
    EXPECT_EQ(ScriptingObjectGetInstanceID(instance), behaviour->GetInstanceID());
    EXPECT_EQ(behaviour->GetScriptType(), kScriptKindScriptableObject);
    EXPECT_EQ(static_cast<gameSettings*>(instance)->volume, 7) << "member initialisers run";
    EXPECT_EQ(ScriptLog(), (Lines{"settings.Awake", "settings.OnEnable"}));
    EXPECT_EQ(Console(), "");

    ScriptLog().clear();
    // Called directly to see the farewell messages while the object still exists: disabling comes
    // before destruction, the mirror image of the wake-up order.
    behaviour->WillDestroyComponent();
    EXPECT_EQ(ScriptLog(), (Lines{"settings.OnDisable", "settings.OnDestroy"}));
}

TEST_F(ScriptableObjectTest, CreatingByNameRefusesWithItsMessages)
{
    MakeScript(FindTestScriptClass("updater"));
    // An asset that can be found by its name while no registered class stands behind it. This
    // separates a missing script from a script with a missing class.
    TrellisScript& ghost = *static_cast<TrellisScript*>(Object::Produce(ClassID::TrellisScript));
    m_Owned.push_back(ghost.GetInstanceID());
    ghost.Init(std::string(), "ghostData", "", "GameScripts.dll", false);
    // Awakened only after Init has set the class, namespace and assembly names.
    ghost.AwakeAfterLoad(kAwakeCreatedFromCode);

    struct Case
    {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"nowhere", "Instance of nowhere couldn't be created because there is no script with that name."},
        {"updater", "Instance of updater couldn't be created. The the script class needs to derive from ScriptableObject."},
        // Without its class the script has no kind: not a scriptable object's.
        {"ghostData", "Instance of ghostData couldn't be created. The the script class needs to derive from ScriptableObject."},
    };
    // Taken once for the whole loop: a refusal must leave no half-made component behind, and a
    // leftover from any of the three cases would show in the final count.
    const int before = CountScriptComponents();
    for (const Case& test : cases)
    {
        EXPECT_EQ(CreateScriptableObjectByName(test.name), nullptr) << test.name;
        // Exactly one match, so a refusal that reported itself twice would fail as well.
        EXPECT_EQ(CountConsole(test.message), 1) << Console();
    }
    EXPECT_EQ(CountScriptComponents(), before);
    EXPECT_TRUE(ScriptLog().empty());
}

TEST_F(ScriptableObjectTest, CreatingFromATypeNeedsNoScriptAsset)
{
    // No MakeScript call precedes this: the class comes straight from the system type, so the
    // search for an asset by name plays no part.
    ScriptingObjectPtr instance = CreateScriptableObjectFromType(ScriptingClassGetSystemType(GameClass("", "gameSettings")));
    TrellisBehaviour* behaviour = Own(instance);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(instance), GameClass("", "gameSettings"));
    EXPECT_EQ(ScriptLog(), (Lines{"settings.Awake", "settings.OnEnable"}));

    const int before = CountScriptComponents();
    // A null type is refused quietly: null comes back, no component is made and the console stays
    // empty.
    EXPECT_EQ(CreateScriptableObjectFromType(nullptr), nullptr);
    EXPECT_EQ(CountScriptComponents(), before);
    EXPECT_EQ(Console(), "");
}

TEST_F(ScriptableObjectTest, PlainScriptConstructionWarnsAndBindsThatObject)
{
    struct Case
    {
        // A function and not a ready object, so that the construction happens inside the loop,
        // after the component count has been taken.
        ScriptingObjectPtr (*make)();
        const char* warning;
    };
    // The warning uses the full name first and the short name after "new": Data.levelTable, then
    // levelTable. Without a namespace both read the same, as for gameSettings.
    const Case cases[] = {
        {[]() -> ScriptingObjectPtr { return Trellis::New<gameSettings>(); },
         "gameSettings must be instantiated using the ScriptableObject.CreateInstance method instead of new gameSettings."},
        {[]() -> ScriptingObjectPtr { return Trellis::New<levelTable>(); },
         "Data.levelTable must be instantiated using the ScriptableObject.CreateInstance method instead of new levelTable."},
    };
    for (const Case& test : cases)
    {
        const int before = CountScriptComponents();
        ScriptingObjectPtr instance = test.make();
        TrellisBehaviour* behaviour = Own(instance);
        ASSERT_NE(behaviour, nullptr) << test.warning;
        // Here the constructor itself has to obtain the engine object, and it makes one, not two.
        EXPECT_EQ(CountScriptComponents(), before + 1);
        EXPECT_EQ(behaviour->GetInstance(), instance) << "bound to the object the script made";
        EXPECT_EQ(ScriptingObjectGetInstanceID(instance), behaviour->GetInstanceID());
        EXPECT_EQ(CountConsole(test.warning), 1) << Console();
    }
    // Two objects were made, but only gameSettings has message methods, so the log holds a single
    // pair.
    EXPECT_EQ(ScriptLog(), (Lines{"settings.Awake", "settings.OnEnable"}));
}

TEST_F(ScriptableObjectTest, ScriptSideAndInternalCallsReachTheSameCreation)
{
    MakeScript(GameClass("", "gameSettings"));
    // Has to come before the lookups, which find internal calls by their registered names.
    RegisterAllInternalCalls();
    typedef ScriptingObjectPtr (*CreateByName)(ScriptingStringPtr);
    typedef ScriptingObjectPtr (*CreateFromType)(ScriptingSystemTypeObjectPtr);
    typedef void (*CreateForWrapper)(ScriptingObjectPtr);
    // The key includes the parameter types. The lookup returns an untyped address, so the function
    // type in the cast must match the registered function exactly; the compiler can't check it.
    auto byName = reinterpret_cast<CreateByName>(
        const_cast<void*>(Trellis::LookupInternalCall("VelkoEngine.ScriptableObject::CreateInstance(System.String)")));
    auto fromType = reinterpret_cast<CreateFromType>(
        const_cast<void*>(Trellis::LookupInternalCall("VelkoEngine.ScriptableObject::CreateInstanceFromType(System.Type)")));
    auto forWrapper = reinterpret_cast<CreateForWrapper>(const_cast<void*>(
        Trellis::LookupInternalCall("VelkoEngine.ScriptableObject::Internal_CreateScriptableObject(VelkoEngine.ScriptableObject)")));
    // Asserted before any use, since calling through a null function pointer would crash the test
    // run.
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(fromType, nullptr);
    ASSERT_NE(forWrapper, nullptr);

    EXPECT_NE(Own(byName(ScriptingStringNew("gameSettings"))), nullptr);
    EXPECT_NE(Own(fromType(ScriptingClassGetSystemType(GameClass("", "gameSettings")))), nullptr);
    // An object the engine already bound stays as it is.
    ScriptingObjectPtr bound = CreateScriptableObjectByName("gameSettings");
    Own(bound);
    // Taken after the bound object was made, so any rise would come from the call below making a
    // second engine part.
    const int before = CountScriptComponents();
    forWrapper(bound);
    EXPECT_EQ(CountScriptComponents(), before);

    // The script class's static members.
    ScriptingClassPtr scriptable = FindScriptingClass("VelkoEngine.dll", "VelkoEngine", "ScriptableObject");
    // Built from a class and not from an object, because CreateInstance is static. The string
    // argument selects the overload that takes a name.
    ScriptingInvocation invocation(scriptable, "CreateInstance");
    invocation.Arguments().AddString("gameSettings");
    ScriptingObjectPtr made = invocation.InvokeDefault();
    EXPECT_NE(Own(made), nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(made), GameClass("", "gameSettings"));
    EXPECT_EQ(Console(), "");
}

// ---- Required components and single-instance scripts ------------------------------

TEST_F(ScriptableObjectTest, AddingAScriptAddsTheComponentsItRequiresFirst)
{
    MakeScript(FindTestScriptClass("updater"));
    GameObject& gameObject = MakeGameObject("hero");
    TrellisBehaviour* added = AddScript(gameObject, "needsUpdater", "n");
    ASSERT_NE(added, nullptr);
    // One requested script gives two components: the required updater and needsUpdater itself.
    ASSERT_EQ(gameObject.GetComponentCount(), 2);
    TrellisBehaviour* first = dynamic_cast<TrellisBehaviour*>(gameObject.GetComponentPtrAtIndex(0));
    ASSERT_NE(first, nullptr);
    // Index 0 shows the order: the requirement is in place before the script that depends on it.
    EXPECT_EQ(first->GetClass(), FindTestScriptClass("updater"));
    EXPECT_EQ(gameObject.GetComponentPtrAtIndex(1), added);

    // Already present: a second one adds nothing more.
    SetNextScriptLabel("n2");
    std::string error;
    // AddComponent is called directly so that its error text can be checked. The total goes from 2
    // to 3 and not to 4, because the updater is found on the object.
    EXPECT_NE(AddComponent(gameObject, ClassID::TrellisBehaviour, FindTestScriptClass("needsUpdater"), &error), nullptr);
    // Clears the pending label, so that a script made later doesn't pick up "n2".
    SetNextScriptLabel(nullptr);
    EXPECT_EQ(error, "");
    EXPECT_EQ(gameObject.GetComponentCount(), 3);
}

TEST_F(ScriptableObjectTest, SingleInstanceScriptsRefuseASecond)
{
    GameObject& gameObject = MakeGameObject("hero");
    ASSERT_NE(AddScript(gameObject, "singleOnly", "s"), nullptr);
    struct Case
    {
        const char* className;
        const char* message;
    };
    // The message names the class being added first and the class that carries the limit second;
    // the derived case is the one where they differ.
    const Case cases[] = {
        {"singleOnly", "Can't add 'singleOnly' to hero because a 'singleOnly' is already added to the game object!"},
        {"singleDerived", "Can't add 'singleDerived' to hero because a 'singleOnly' is already added to the game object!"},
    };
    for (const Case& test : cases)
    {
        std::string error;
        EXPECT_EQ(AddComponent(gameObject, ClassID::TrellisBehaviour, FindTestScriptClass(test.className), &error), nullptr);
        EXPECT_EQ(error, test.message);
    }
    // Neither refusal left a component behind, so only the first script remains.
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
}

// ---- The script asset behind a field-serialization error ---------------------------

int32_t s_ScriptableDepthErrorContext = -1;

// Keeps the context object of depth limit reports and ignores other messages, so an unrelated
// report can't overwrite the captured ID. Being a plain function pointer hook, it has to pass its
// result through a static variable.
void CaptureScriptableDepthErrorContext(const char* message, std::string&, std::string&, int, std::string&, int&, int, int32_t contextInstanceID)
{
    if (std::strstr(message, "Serialization depth limit") != nullptr)
        s_ScriptableDepthErrorContext = contextInstanceID;
}

TEST_F(ScriptableObjectTest, DepthErrorNamesTheScriptAssetOfTheWalkedClass)
{
    // A class whose fields nest without end.
    ScriptingClassPtr ring = Trellis::FindClass(Trellis::FindImage("FieldTests"), "Tests", "Ring");
    ASSERT_NE(ring, nullptr);
    // The asset is what the report should point to: it ties the class being written to an object
    // with an instance ID.
    TrellisScript& script = MakeScript(ring);
    InstallScriptingObjectHooks();
    // Reset to a value that means nothing was captured, so a result of an earlier run can't
    // satisfy the check.
    s_ScriptableDepthErrorContext = -1;
    SetReportPreprocessHook(&CaptureScriptableDepthErrorContext);
    // Writing a fresh instance is enough: the nested fields lead the walk down until it reports
    // the depth limit.
    ScriptSerializationTestSupport::Write(Trellis::NewObject(ring));
    // Put in place before the check, so that a failing expectation is no longer reported through
    // the capturing hook.
    SetReportPreprocessHook(&ScriptingPreprocessReport);
    EXPECT_EQ(s_ScriptableDepthErrorContext, script.GetInstanceID());
}

// ---- Unloading unused assets ----------------------------------------------------

// Keeps everything the test did not make out of the sweep, so that only the
// test's own objects are candidates.
class UnloadScope
{
public:
    // Create this right before the sweep and after the last test object: an object made later is
    // neither flagged nor restored. The IDs passed in are the ones the sweep may remove.
    explicit UnloadScope(const std::vector<int32_t>& candidates)
    {
        std::vector<Object*> objects;
        Object::FindAllObjectsOfType(ClassID::Object, &objects, false);
        for (Object* object : objects)
        {
            if (std::find(candidates.begin(), candidates.end(), object->GetInstanceID()) != candidates.end())
                continue;
            // The flags are saved before the new one is added. An object that already had the flag
            // therefore keeps it afterwards, which simply clearing the flag would not achieve.
            m_Saved.push_back({object->GetInstanceID(), object->GetHideFlags()});
            object->SetHideFlags(object->GetHideFlags() | Object::kDontUnloadUnusedAsset);
        }
    }
    ~UnloadScope()
    {
        for (const auto& [instanceID, flags] : m_Saved)
        {
            // Looked up again by ID, because an object may have been destroyed since the
            // constructor ran; one that is gone is skipped.
            if (Object* object = Object::IDToPointer(instanceID))
                object->SetHideFlags(flags);
        }
    }

private:
    // Pairs of instance ID and former hide flags. IDs are stored instead of pointers so that no
    // entry can dangle.
    std::vector<std::pair<int32_t, int>> m_Saved;
};

class ScriptUnloadTest : public ScriptableObjectTest
{
protected:
    TextAsset& MakeTextAsset()
    {
        TextAsset* asset = static_cast<TextAsset*>(Object::Produce(ClassID::TextAsset));
        // Recorded as an ID, which stays usable as a key even when the sweep deletes the asset
        // before the test ends.
        m_Owned.push_back(asset->GetInstanceID());
        return *asset;
    }
    // Asks the object table and never touches the object, so it is fine to call for an ID whose
    // object has been deleted.
    bool Loaded(int32_t instanceID) const { return Object::IDToPointer(instanceID) != nullptr; }
    // This world maps no class IDs to script classes: the wrapper is made
    // of the base wrapper class.
    static ScriptingObjectWrapper* WrapperOf(Object& object)
    {
        ScriptingObjectPtr wrapper = ScriptingObjectNew(GetScriptingObjectWrapperClass());
        return static_cast<ScriptingObjectWrapper*>(BindScriptingWrapperToObject(wrapper, &object));
    }
};

TEST_F(ScriptUnloadTest, EngineObjectsHeldOnlyByScriptDataStayWhenScriptsCount)
{
    // The same setup runs with both settings. With scripts counted, the assets in the field and in
    // the coroutine survive; without, all three go. The unreferenced asset goes both times, which
    // shows that the sweep really ran.
    for (bool includeScripts : {true, false})
    {
        GameObject& gameObject = MakeGameObject("keeper");
        TrellisBehaviour* behaviour = AddScript(gameObject, "holder", "h");
        ASSERT_NE(behaviour, nullptr);
        holder* script = static_cast<holder*>(behaviour->GetInstance());
        TextAsset& inField = MakeTextAsset();
        TextAsset& inCoroutine = MakeTextAsset();
        TextAsset& unreferenced = MakeTextAsset();
        // From here on this asset is reachable only from script data: field, wrapper, asset.
        script->held = WrapperOf(inField);
        ScriptingInvocation keep(behaviour->GetInstance(), "Keep");
        keep.Arguments().AddObject(WrapperOf(inCoroutine));
        // Invoking Keep only yields the enumerator; starting it on the behaviour makes the engine
        // hold the waiting frame, and with it the parameter.
        ASSERT_NE(behaviour->StartCoroutineManaged(keep.InvokeDefault()), nullptr);
        // Copied before the sweep, since the references above may name deleted objects after it.
        const int32_t ids[] = {inField.GetInstanceID(), inCoroutine.GetInstanceID(), unreferenced.GetInstanceID()};
        {
            // The inner block ends the scope right after the sweep, so the saved flags are back
            // before the checks and before the next round makes new objects.
            UnloadScope scope({ids[0], ids[1], ids[2]});
            UnloadUnusedAssets(includeScripts);
        }
        EXPECT_EQ(Loaded(ids[0]), includeScripts);
        EXPECT_EQ(Loaded(ids[1]), includeScripts);
        EXPECT_FALSE(Loaded(ids[2]));
        // Ends the coroutine, whose long wait would otherwise keep its frame past this round.
        behaviour->StopAllCoroutines();
    }
}

TEST_F(ScriptUnloadTest, UnreferencedScriptableObjectsSayGoodbyeBeforeTheyGo)
{
    MakeScript(GameClass("", "gameSettings"));
    GameObject& gameObject = MakeGameObject("keeper");
    holder* script = static_cast<holder*>(AddScript(gameObject, "holder", "h")->GetInstance());
    ScriptingObjectPtr kept = CreateScriptableObjectByName("gameSettings");
    ScriptingObjectPtr dropped = CreateScriptableObjectByName("gameSettings");
    // Both IDs are read while both components exist; the dropped one can't be asked after the
    // sweep.
    const int32_t keptID = Own(kept)->GetInstanceID();
    const int32_t droppedID = Own(dropped)->GetInstanceID();
    // The kept object's field keeps a text asset in turn.
    TextAsset& throughKept = MakeTextAsset();
    static_cast<gameSettings*>(kept)->held = WrapperOf(throughKept);
    // Closes the chain: holder script, kept settings, text asset. The sweep has to follow it
    // through two script objects to spare the asset.
    script->held = static_cast<ScriptingObjectWrapper*>(kept);
    // Drops the wake-up lines of both settings objects, so what follows belongs to the sweep.
    ScriptLog().clear();
    {
        UnloadScope scope({keptID, droppedID, throughKept.GetInstanceID()});
        UnloadUnusedAssets(true);
    }
    EXPECT_TRUE(Loaded(keptID));
    EXPECT_TRUE(Loaded(throughKept.GetInstanceID()));
    EXPECT_FALSE(Loaded(droppedID));
    // One pair only: the dropped object says goodbye while the kept one gets no message.
    EXPECT_EQ(ScriptLog(), (Lines{"settings.OnDisable", "settings.OnDestroy"}));
    // The script object can outlive its engine part, so its cached pointer must be cleared and not
    // left pointing at the deleted component.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(dropped), nullptr);
}
} // namespace
