/*
 * Stands up the engine state that a game script needs, for the lifetime of one object on the
 * test's stack. The constructor installs a script manager and a hand-driven clock in the
 * process-wide manager context, and the destructor puts the earlier ones back. Between the two, a
 * test makes objects, attaches scripts by class name, sets their fields by name and steps frames.
 * Field access walks the script's runtime class data, so it needs a script instance that already
 * exists. A separate fixture keeps stored preferences from leaking between tests.
 */
#pragma once

// A world for game scripts inside the test process: the managers script
// components need, installed for one test and put back after it, objects
// made and deleted with it, and frames on a clock the test moves.
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisClass.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/BehaviourManager.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Simulation/Navigation/NavigationModule.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineServices.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"
#include "game/GameScripts.h"
#include "tests/Support/DeleteWithComponents.h"
#include "tests/Support/ScriptManagerSlot.h"

namespace GameScriptWorld
{
class ScriptWorld
{
public:
    ScriptWorld()
    {
        ProduceManagerIfMissing<TimeManager>(ManagerContext::kTimeManager);
        ProduceManagerIfMissing<DelayedCallManager>(ManagerContext::kDelayedCallManager);
        // Checked before producing, so the vocabulary goes only into a tag manager made here; one
        // already installed keeps its own tags.
        if (GetTagManagerPtr() == nullptr)
        {
            // The game's tags, numbered from 20000 as its data gives them.
            ProduceManagerIfMissing<TagManager>(ManagerContext::kTagManager);
            // Order matters: counting from 20000, "Enemy" is 20000 and "invisible" 20002, so a tag
            // inserted earlier shifts those after it.
            GetTagManager().ApplyStoredVocabulary({"Enemy", "Friendly", "invisible", "terrain", "spikes", "Food", "ignorejump", "bouncy",
                                                   "rain", "dead", "pickup", "quicksand", "triggerobject"},
                                                  std::vector<std::string>(32), {});
        }
        GetManagerContext().InitializeClassIDs();
        // Both saves must come before the slots are overwritten below, since the destructor
        // restores from them.
        m_SavedManager = GetManagerFromContext(ManagerContext::kTrellisManager);
        m_SavedServices = GetScriptingEngineServices();
        // One manager for the binary: it outlives the objects it served.
        static TrellisManager* s_ScriptWorldManager = nullptr;
        if (s_ScriptWorldManager == nullptr)
        {
            s_ScriptWorldManager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
            s_ScriptWorldManager->AwakeAfterLoad(kAwakeLoadedFromFile);
        }
        m_Manager = s_ScriptWorldManager;
        SetManagerPtrInContext(ManagerContext::kTrellisManager, m_Manager);
        m_Manager->SetAsEngineServices(true);
        // Frames on a clock the test moves.
        GetTimeManager().SetTimeSource([](void* clock) { return *static_cast<double*>(clock); }, &m_Clock);
        GetTimeManager().ResetTime(true);
    }

    ~ScriptWorld()
    {
        // IDs are looked up again because a test or script may have destroyed the object already;
        // the lookup then gives null and the entry is skipped. Copies spawned by scripts are not
        // in this list, so tests delete those themselves.
        for (int32_t id : m_Owned)
            if (GameObject* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(id)))
                DeleteWithComponents(*gameObject);
        // With every mode bit set, this flushes calls of any mode while the script manager and
        // test clock are still installed.
        GetDelayedCallManager().Update(~0);
        // The time source points at m_Clock, so it must be dropped before this object dies.
        GetTimeManager().SetTimeSource(nullptr, nullptr);
        GetTimeManager().ResetTime(true);
        m_Manager->SetAsEngineServices(false);
        // Restored after the manager steps down, so the saved services have the last word.
        SetScriptingEngineServices(m_SavedServices);
        SetManagerPtrInContext(ManagerContext::kTrellisManager, m_SavedManager);
    }

    GameObject& Make(const char* name)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::Produce(ClassID::GameObject));
        m_Owned.push_back(gameObject->GetInstanceID());
        gameObject->Reset();
        gameObject->SetName(name);
        gameObject->AwakeAfterLoad(kAwakeCreatedFromCode);
        AddComponent(*gameObject, ClassID::Transform, nullptr, nullptr);
        // Activated last, so the object already has its Transform when it goes live.
        gameObject->Activate();
        return *gameObject;
    }

    // The object from Make is already active, so a script can wake inside this call. Fields set
    // afterwards are in time for the start-up calls of the next RunFrame, but not for that wake.
    TrellisBehaviour* AddScript(GameObject& gameObject, const char* className)
    {
        ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", className);
        // These checks don't stop the test, so the result can be null and callers assert on it.
        EXPECT_NE(klass, nullptr) << className;
        std::string error;
        Component* component = AddComponent(gameObject, ClassID::TrellisBehaviour, klass, &error);
        EXPECT_EQ(error, "");
        return dynamic_cast<TrellisBehaviour*>(component);
    }

    // One frame: start-up calls, Update and the delayed calls after it.
    void RunFrame(double deltaTime)
    {
        // The clock moves first, because the time manager reads it in its Update.
        m_Clock += deltaTime;
        GetTimeManager().Update();
        GetDelayedCallManager().Update(DelayedCallManager::kRunStartupFrame);
        // Navigation agents walk before the scripts' Update, as in the player.
        if (IsEngineModuleRunning(kNavigationModule))
            NavigationUpdate();
        GetBehaviourManager().Update();
        GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
        GetDelayedCallManager().Update(DelayedCallManager::kEndOfFrame);
    }

    void RunFor(double seconds, double step = 0.05)
    {
        // The tolerance absorbs rounding in the summed steps, so 0.1 s at 0.05 gives two frames,
        // not three. A remainder costs a whole step: 0.12 s runs three frames, or 0.15 s.
        for (double t = 0.0; t < seconds - 1e-6; t += step)
            RunFrame(step);
    }

private:
    TrellisManager* m_Manager = nullptr;
    Object* m_SavedManager = nullptr;
    ScriptingEngineServices* m_SavedServices = nullptr;
    std::vector<int32_t> m_Owned;
    double m_Clock = 0.0;
};

// A field of the script object by its serialized name.
template <class T> T& ScriptField(TrellisBehaviour* behaviour, const char* name)
{
    Trellis::ScriptObject* instance = behaviour->GetInstance();
    // Starts at the object's own class and climbs to its parents, so a derived field hides a base
    // field of the same name. T is not checked against the field's real type; the caller must
    // match it.
    for (Trellis::ScriptClass* klass = Trellis::GetObjectClass(instance); klass != nullptr; klass = klass->GetParent())
        for (Trellis::ScriptField* field : klass->GetFields())
            if (std::string(field->GetName()) == name)
                return *reinterpret_cast<T*>(reinterpret_cast<char*>(instance) + field->GetOffset());
    ADD_FAILURE() << "no field " << name;
    // The failure is only recorded, so a reference is still owed; this one is shared by every
    // failed lookup of the same T.
    static T none{};
    return none;
}

// A test whose preference keys `keys` are cleared before and after it.
class KeysClearedTest : public testing::Test
{
protected:
    explicit KeysClearedTest(std::initializer_list<const char*> keys) : m_Keys(keys) {}
    void SetUp() override { Clear(); }
    // GoogleTest calls this even after a fatal assertion in the test body, so keys don't outlive a
    // failed test.
    void TearDown() override { Clear(); }
    void Clear() const
    {
        for (const char* key : m_Keys)
            PlayerPrefsDeleteKey(key);
    }

private:
    // Holds the pointers, not the text, so keys must outlive the fixture, as string literals do.
    std::vector<const char*> m_Keys;
};
} // namespace GameScriptWorld

using GameScriptWorld::KeysClearedTest;
using GameScriptWorld::ScriptField;
using GameScriptWorld::ScriptWorld;
