#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/AssetLoading/AsyncOperation.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "scripting-api/Async/AsyncOperation.h"
#include "tests/Runtime/Objects/AssetLoading/AssetLoadingTestSupport.h"

// The object world the script API tests run script components, assets and
// operations in: the object classes, the time and delayed-call managers and
// the scripting manager, started once on first use. The asset-loading test
// classes come with the file writer these tests link.
void StartScriptAPITestWorld();

// What the test scripts did, in order: "<what>@<phase>", the phase being the
// part of the frame RunFrame was in ("start", "fixed", "update", "late",
// "end"), or "outside" between frames.
std::vector<std::string>& ScriptEvents();
void RecordScriptEvent(const std::string& what);

// The world for one test: installs the scripting manager and cleans up the
// game objects the test made.
class ScriptAPIWorld
{
public:
    ScriptAPIWorld();
    ~ScriptAPIWorld();
    ScriptAPIWorld(const ScriptAPIWorld&) = delete;
    ScriptAPIWorld& operator=(const ScriptAPIWorld&) = delete;

    GameObject& MakeGameObject(const char* name);
    // A script component of the named class (image "GameScripts") on the
    // game object, added the way AddComponent does.
    TrellisBehaviour* AddScript(GameObject& gameObject, const char* className);
    // One frame of the player loop: start-of-frame delayed calls, one fixed
    // step, Update, LateUpdate, each with its delayed-call pass, and the
    // end-of-frame pass. Time advances by `deltaTime` first.
    void RunFrame(double deltaTime = 0.25);
    // The reports raised since the test began.
    std::vector<std::string> TakeReports() { return m_Reports->Take(); }

private:
    std::vector<int32_t> m_Owned;
    std::unique_ptr<ReportCapture> m_Reports;
};

class ScriptAPIWorldTest : public testing::Test
{
protected:
    void SetUp() override { m_World.reset(new ScriptAPIWorld()); }
    void TearDown() override { m_World.reset(); }

    GameObject& MakeGameObject(const char* name) { return m_World->MakeGameObject(name); }
    TrellisBehaviour* AddScript(GameObject& gameObject, const char* className) { return m_World->AddScript(gameObject, className); }
    void RunFrame(double deltaTime = 0.25) { m_World->RunFrame(deltaTime); }
    std::vector<std::string> TakeReports() { return m_World->TakeReports(); }

    std::unique_ptr<ScriptAPIWorld> m_World;
};

// An operation whose state the test sets. Counts its deletions.
class TestOperation : public AsyncOperation
{
public:
    ~TestOperation() override { ++s_Deleted; }
    bool IsDone() override { return m_Done; }
    float GetProgress() override { return m_Progress; }
    int32_t GetPriority() override { return m_Priority; }
    void SetPriority(int32_t priority) override { m_Priority = priority; }
    bool GetAllowSceneActivation() override { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation = allow; }

    // Completes as the loading code does: done, then the waiting coroutine.
    void Complete()
    {
        m_Done = true;
        InvokeCoroutineCallback();
    }

    bool m_Done = false;
    float m_Progress = 0.0f;
    int32_t m_Priority = 0;
    bool m_AllowSceneActivation = true;
    static int s_Deleted;
};

// A script object for the operation holding its own reference, as the
// engine hands one out.
VelkoEngine::AsyncOperation* ScriptOperationFor(AsyncOperation* operation);

// Raises nothing: "", or the class and message of the script exception the
// call raised ("System.NullReferenceException: GetRef").
template <class F> std::string RaisedBy(F call)
{
    try
    {
        call();
    }
    catch (const std::exception& exception)
    {
        return exception.what();
    }
    return "";
}
