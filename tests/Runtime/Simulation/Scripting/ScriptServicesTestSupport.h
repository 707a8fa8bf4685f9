#pragma once

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "tests/Runtime/Simulation/Scripting/ScriptingTestSupport.h"

class TrellisManager;
class TypeTree;
template <class T> class dynamic_array;

// Its components first, then the game object.
void DeleteGameObjectWithComponents(GameObject& gameObject);
// Reads the object's fields through the checked reader from bytes stored
// with the tree; false after a read error.
bool SafeReadObject(Object& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes);

// Script images of these tests: two game assemblies that both hold
// "Svc.Shared", and an engine-like image with wrapper classes named after
// engine classes.
extern const char* const kFirstAssembly;
extern const char* const kSecondAssembly;
extern const char* const kEngineLikeAssembly;

namespace ScriptServicesTests
{
// What the run-on-load test methods did, in order.
std::vector<std::string>& CallLog();
// Run by the method "Second" after it logged itself; reset by each test.
extern void (*g_OnSecond)();

ScriptingClassPtr EngineLikeClass(const char* nameSpace, const char* name);
} // namespace ScriptServicesTests

// Objects made by a test are deleted after it; the manager table's slots 5
// and 17 are restored.
class ScriptServicesTest : public testing::Test
{
protected:
    ScriptServicesTest();
    void SetUp() override;
    void TearDown() override;

    // An awake, registered manager in slot 5 that opens the given assemblies.
    TrellisManager& InstallTrellisManager(const std::vector<std::string>& assemblyNames);
    GameObject& MakeGameObject(const char* name, bool active = true);
    // A script component without script on the game object.
    Component& AttachScript(GameObject& gameObject);
    // Parents the game object's transform (each made one when needed).
    void SetParent(GameObject& child, GameObject& parent);
    template <class T> T& Make(int32_t classID)
    {
        T* object = static_cast<T*>(Object::Produce(classID));
        Own(object);
        return *object;
    }
    void Own(Object* object);

    std::vector<int32_t> m_Owned;
    Object* m_SavedManagers[2] = {};
};
