#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Object/GameObject.h"

class TrellisBehaviour;

// A small object world for the object bindings: the object classes, the
// message tables, the time, delayed-call and tag managers (tags "Deer" and
// "Orphan" defined, user layer 8 "Ground") and the scripting manager in its
// slot. Objects a test makes are deleted after it.
class ObjectBindingTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a Transform, under the parent's transform.
    GameObject& MakeNode(const char* name, GameObject* parent = nullptr, bool active = true);
    // Adds a script component of the test class (see ObjectTestWorld.cpp).
    TrellisBehaviour& AddScript(GameObject& gameObject, const char* className);
    // Takes a game object made elsewhere into the clean-up.
    void Own(Object* object);

    // The script wrapper of an engine object.
    template <class T> T* Wrap(Object& object) { return static_cast<T*>(WrapperOf(object)); }
    static Trellis::ScriptObject* WrapperOf(Object& object);
    static Trellis::ScriptSystemType* TypeOfClass(const char* nameSpace, const char* name);
    static Trellis::ScriptString* Text(const char* text);
    // Destroys the engine object at once; its wrappers stay, dead.
    void DestroyNow(Object& object);

    // The class and message of the script exception the call raised, or
    // two empty texts.
    static std::pair<std::string, std::string> Raised(const std::function<void()>& call);
    // Lines of the console since the test began that contain the text.
    int CountConsole(const std::string& fragment) const;

    std::vector<int32_t> m_Owned;
};

// What the test scripts received, in order.
std::vector<std::string>& ObjectScriptLog();

// Script classes of these tests, in the image "ObjectBindingTests" and the
// namespace "ObjTests".
namespace ObjTests
{
struct marker;

// Logs "Ping", "Hello <text or null>" and "Tick" into ObjectScriptLog.
struct probe : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Ref<VelkoEngine::Object> target;

    void Ping();
    void Hello(Trellis::ScriptObject* value);
    void Tick();
    // Logs the target's name.
    void TouchTarget();
    // The marker on the probe's game object, asked from the script's own
    // member by its class alone.
    marker* OwnMarker();
};

struct marker : VelkoEngine::TrellisBehaviour
{
};

struct markerChild : marker
{
};
} // namespace ObjTests
