#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "tests/Runtime/Simulation/Scripting/ScriptingTestSupport.h"

class Transform;

// The image the game's test scripts belong to.
inline constexpr const char* kGameAssembly = "GameScripts";

// What the test scripts did, in order: "<label>.<method>[ <detail>]".
std::vector<std::string>& ScriptLog();
void LogScript(Trellis::ScriptObject* self, const char* what);

// The label the next test script instance takes (instead of "?").
void SetNextScriptLabel(const char* label);

// The script classes of these tests (ScriptComponentTestClasses.cpp).
ScriptingClassPtr FindTestScriptClass(const char* name);

// Registers and starts every object class the scripting tests use (once, for
// both test families), the message tables, the time and delayed-call
// managers and the scripting manager that script component tests put in
// slot 5.
void StartScriptTestWorld();

// Starts the object world once (StartScriptTestWorld). Then gives every test an empty log,
// a console capture and a clean-up of the objects it made.
class ScriptComponentTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& MakeGameObject(const char* name, bool active = true);
    // A game object with a Transform first, under the parent's transform.
    GameObject& MakeNode(const char* name, GameObject* parent = nullptr, bool active = true);
    // Adds a script component of the named test class the way AddComponent
    // does; its label in the log is `label` (default: the class name).
    TrellisBehaviour* AddScript(GameObject& gameObject, const char* className, const char* label = nullptr);
    // Disables, tells the component and deletes it, as an immediate destroy.
    void DestroyComponent(TrellisBehaviour* behaviour);

    // One frame of the player loop: start-of-frame delayed calls, a fixed
    // step, Update, LateUpdate, each followed by its delayed-call pass, and
    // the end-of-frame pass. Time advances by `deltaTime` first.
    void RunFrame(double deltaTime = 0.25);
    // Lines of the console output since the test began that contain the text.
    int CountConsole(const std::string& fragment) const;
    std::string Console() const;

    std::vector<int32_t> m_Owned;
    std::unique_ptr<ConsoleCapture> m_Capture;
};

// The label a test script logs under.
struct TestScript : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* label;
};
