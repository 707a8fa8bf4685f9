/*
 * Gives the tests a way to collect engine reports and to run with their own set of managers.
 * Captured reports go through global hooks into one file-level list, so constructing a second
 * LogCapture discards what the first has gathered.
 */
#include "tests/scripting-api/Application/ApplicationTestSupport.h"

#include <cstdarg>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "scripting-api/Application/ApplicationBindings.h"

namespace ApplicationTests
{
namespace
{
std::vector<LoggedReport> s_Reports;

void RecordReport(const char* message, std::string&, std::string&, int, std::string& file, int& line, int mode, int32_t contextInstanceID)
{
    s_Reports.push_back(LoggedReport{message, mode, file, line, contextInstanceID});
}

int SwallowConsole(int, const char*, va_list)
{
    return 0;
}

} // namespace

LogCapture::LogCapture()
{
    s_Reports.clear();
    SetReportPreprocessHook(&RecordReport);
    SetConsoleHook(&SwallowConsole);
}

LogCapture::~LogCapture()
{
    // The scripting runtime's own hook goes back only while that runtime is running; otherwise the
    // hook is left empty.
    SetReportPreprocessHook(IsScriptingRuntimeRunning() ? &ScriptingPreprocessReport : nullptr);
    SetConsoleHook(nullptr);
}

std::vector<LoggedReport> LogCapture::Take()
{
    std::vector<LoggedReport> reports;
    // Swapping empties the shared list, so a later Take returns only what was logged since this
    // one.
    reports.swap(s_Reports);
    return reports;
}

void ManagerTest::SetUp()
{
    ManagerContext& context = GetManagerContext();
    m_SavedContext = context;
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        context.SetManager(slot, nullptr);
}

void ManagerTest::TearDown()
{
    // The saved pointers go back before the deletions, so no slot is left pointing at a deleted
    // manager.
    GetManagerContext() = m_SavedContext;
    for (Object* object : m_Produced)
        DeleteObjectUnderLock(object);
    m_Produced.clear();
}

Object* ManagerTest::InstallManager(int32_t classID, int slot)
{
    Object* object = Object::Produce(classID);
    EXPECT_NE(object, nullptr);
    if (object != nullptr)
    {
        // Recorded here because the fixture owns the object and deletes it in TearDown.
        m_Produced.push_back(object);
        SetManagerPtrInContext(slot, object);
    }
    return object;
}
} // namespace ApplicationTests
