/*
 * Puts a freshly made scripting manager in place of the context's for the length of one test, and
 * builds small transform hierarchies in it. Nodes are remembered by instance ID, so cleanup copes
 * with those a test has already destroyed. Teardown undoes setup in a fixed order: nodes first,
 * then the context's manager, then the temporary manager, and the saved services last. The two
 * comparison helpers stand apart and hold no state.
 */
#include "tests/scripting-api/Transform/TransformTestSupport.h"

#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"

#include <cmath>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"

void TransformScriptTest::SetUp()
{
    // Both saved values must be read before the new manager is installed, as the lines below
    // replace them.
    m_SavedManager = GetManagerFromContext(ManagerContext::kTrellisManager);
    m_SavedServices = GetScriptingEngineServices();
    // Its awake binds class IDs to the engine image's script classes.
    TrellisManager* manager = static_cast<TrellisManager*>(Object::Produce(ClassID::TrellisManager));
    manager->AwakeAfterLoad(kAwakeLoadedFromFile);
    manager->SetAsEngineServices(true);
    SetManagerPtrInContext(ManagerContext::kTrellisManager, manager);
    m_ScriptManager = manager;
    const InternalCallTable calls = VelkoEngine::GetTransformInternalCalls();
    // After this the runtime can resolve the transform's signatures, which the lookup tests depend
    // on.
    RegisterInternalCallTables(&calls, 1);
}

void TransformScriptTest::TearDown()
{
    // Roots only: a root's destruction takes its children along.
    for (int32_t id : m_Owned)
    {
        // Looked up by ID because the test may have destroyed the object. The lookup then yields
        // null, the cast passes it on and the entry is skipped.
        GameObject* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(id));
        if (gameObject != nullptr && GetTransformOf(*gameObject) != nullptr && GetTransformOf(*gameObject)->GetParent() == nullptr)
            Destroy(*gameObject);
    }
    m_Owned.clear();
    static_cast<TrellisManager*>(m_ScriptManager)->SetAsEngineServices(false);
    // The saved manager goes back before the temporary one is destroyed, so the context is not
    // left pointing at a dead object.
    SetManagerPtrInContext(ManagerContext::kTrellisManager, m_SavedManager);
    DestroyObjectWithChecks(m_ScriptManager, true);
    SetScriptingEngineServices(m_SavedServices);
}

GameObject& TransformScriptTest::MakeNode(const char* name, GameObject* parent)
{
    // The component names are a variable argument list, and the nullptr ends it.
    GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
    m_Owned.push_back(gameObject->GetInstanceID());
    if (parent != nullptr)
    {
        // SetParent reports a refusal through its result, so a hierarchy that was not built as
        // asked fails the test here.
        EXPECT_TRUE(NativeOf(*gameObject).SetParent(&NativeOf(*parent)));
    }
    return *gameObject;
}

VelkoEngine::Transform* TransformScriptTest::ScriptOf(GameObject& gameObject)
{
    // The cast is unchecked and relies on the manager from SetUp having bound transforms to this
    // wrapper class.
    return static_cast<VelkoEngine::Transform*>(ScriptingWrapperFor(&NativeOf(gameObject)));
}

void TransformScriptTest::Destroy(GameObject& gameObject)
{
    DestroyObjectWithChecks(&gameObject, false);
}

::testing::AssertionResult VectorsNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    // Each component is compared by absolute difference. A NaN fails, as its comparison is false.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult RotationsNear(const Quaternionf& actual, const Quaternionf& expected, float tolerance)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, so 1 and
    // -1 both mean equal. The default tolerance of 1e-5 lets through about half a degree. A
    // quaternion that is not of unit length generally fails.
    const float dot = actual.x * expected.x + actual.y * expected.y + actual.z * expected.z + actual.w * expected.w;
    if (std::fabs(std::fabs(dot) - 1.0f) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                                         << ") is not the rotation (" << expected.x << ", " << expected.y << ", " << expected.z << ", "
                                         << expected.w << ")";
}
