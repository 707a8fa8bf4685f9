#include "tests/Runtime/Objects/BaseClasses/ManagerTestSupport.h"

#include <algorithm>
#include <cstdarg>
#include <mutex>

#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

namespace
{
struct StandInClass
{
    int32_t classID;
    int32_t baseClassID;
    const char* name;
    int32_t size;
    ObjectFactoryFunction* factory;
};

template <class T> StandInClass StandIn(const char* name)
{
    return StandInClass{T::GetClassIDStatic(), T::Super::GetClassIDStatic(), name, int32_t(sizeof(T)), &ProduceObjectHelper<T>};
}

const StandInClass* GetStandIns(size_t& count)
{
    static const StandInClass standIns[] = {
        StandIn<TestPlayerSettings>("PlayerSettings"),
        StandIn<TestInputManager>("InputManager"),
        StandIn<TestGraphicsSettings>("GraphicsSettings"),
        StandIn<TestBuildSettings>("BuildSettings"),
        StandIn<TestQualitySettings>("QualitySettings"),
        StandIn<TestRuntimeInitializeOnLoadManager>("RuntimeInitializeOnLoadManager"),
        StandIn<TestCloudWebServicesManager>("CloudWebServicesManager"),
        StandIn<TestSceneSettings>("SceneSettings"),
        StandIn<TestRenderSettings>("RenderSettings"),
    };
    count = sizeof(standIns) / sizeof(standIns[0]);
    return standIns;
}

void RegisterStandIns()
{
    size_t count = 0;
    const StandInClass* standIns = GetStandIns(count);
    for (size_t i = 0; i < count; ++i)
    {
        const StandInClass& c = standIns[i];
        if (Object::ClassIDToRTTI(c.baseClassID) == nullptr)
        {
            if (c.baseClassID == ClassID::GlobalGameManager)
                GlobalGameManager::RegisterThisClass();
            else
                LevelGameManager::RegisterThisClass();
        }
        Object::RegisterClass(c.classID, c.baseClassID, c.name, c.size, c.factory, false);
    }
}

// --- Output capture ---

std::mutex s_OutputMutex;
std::vector<OutputCapture::Report> s_Reports;
std::vector<std::string> s_Console;

void CaptureReport(const char* message, std::string&, std::string&, int, std::string&, int&, int mode, int32_t instanceID)
{
    std::lock_guard<std::mutex> lock(s_OutputMutex);
    s_Reports.push_back(OutputCapture::Report{message, mode, instanceID});
}

int CaptureConsole(int, const char* format, va_list args)
{
    // Formatting happens before the lock is taken, so the mutex is held only for the push.
    std::string text = VFormatString(format, args);
    std::lock_guard<std::mutex> lock(s_OutputMutex);
    s_Console.push_back(std::move(text));
    return 0;
}
} // namespace

// The manager classes and the stand-ins. Produces no object, so the object
// tests still see the process's first run-time IDs.
void RegisterManagerTestClasses()
{
    RegisterClassCallbacks_GameManager();
    RegisterClassCallbacks_GlobalGameManager();
    RegisterClassCallbacks_LevelGameManager();
    RegisterClassCallbacks_NamedObject();
    RegisterClassCallbacks_TagManager();
    RegisterClassCallbacks_TimeManager();
    RegisterClassCallbacks_DelayedCallManager();
    // Any unused ID: the callback registers every stand-in.
    Object::RegisterClassCallbacks(ClassID::PlayerSettings, &RegisterStandIns, nullptr, nullptr, nullptr);
}

const std::vector<int>& GetRegisteredGlobalSlots()
{
    static const std::vector<int> slots = {
        ManagerContext::kPlayerSettings,         ManagerContext::kInputManager,    ManagerContext::kTagManager,
        ManagerContext::kGraphicsSettings,       ManagerContext::kTimeManager,     ManagerContext::kDelayedCallManager,
        ManagerContext::kBuildSettings,          ManagerContext::kQualitySettings, ManagerContext::kRuntimeInitializeOnLoadManager,
        ManagerContext::kCloudWebServicesManager};
    return slots;
}

// --- Manager table fixture ---

void ManagerTableTest::SetUp()
{
    ManagerContext& context = GetManagerContext();
    // This is a copy by value, so clearing the slots below leaves the saved table intact.
    m_Saved = context;
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        context.SetManager(slot, nullptr);
    context.InitializeClassIDs();
    // TearDown runs a binary search over this list, so the IDs have to be in ascending order.
    Object::FindAllObjectsOfTypeIDs(ClassID::GameManager, &m_ManagersBefore, true);
}

void ManagerTableTest::TearDown()
{
    std::vector<int32_t> managers;
    Object::FindAllObjectsOfTypeIDs(ClassID::GameManager, &managers, true);
    for (int32_t instanceID : managers)
    {
        // Only managers that were not there before the test are destroyed. With 5 and 9 recorded
        // and 5, 9 and 12 found now, only 12 goes.
        if (!std::binary_search(m_ManagersBefore.begin(), m_ManagersBefore.end(), instanceID))
            ObjectDestroyAndUnregister(Object::IDToPointer(instanceID));
    }
    // Restoring comes last, so whatever the destruction above does to the table is overwritten.
    GetManagerContext() = m_Saved;
}

// --- Output capture ---

OutputCapture::OutputCapture()
{
    // Both lists are static and outlive a capture, so text left by an earlier one is dropped
    // before the hooks start adding more.
    TakeReports();
    TakeConsole();
    SetReportPreprocessHook(&CaptureReport);
    SetConsoleHook(&CaptureConsole);
}

OutputCapture::~OutputCapture()
{
    // The hooks are set to null, not to what was installed before, so captures must not be nested:
    // the end of the inner one would also stop the outer one.
    SetReportPreprocessHook(nullptr);
    SetConsoleHook(nullptr);
}

std::vector<OutputCapture::Report> OutputCapture::TakeReports()
{
    std::lock_guard<std::mutex> lock(s_OutputMutex);
    std::vector<Report> reports;
    reports.swap(s_Reports);
    return reports;
}

std::string OutputCapture::TakeConsole()
{
    std::lock_guard<std::mutex> lock(s_OutputMutex);
    std::string text;
    for (const std::string& part : s_Console)
        text += part;
    s_Console.clear();
    return text;
}

// Counts texts, not occurrences: a text that holds the fragment twice counts once. The list is
// left as it is, so this has to be called before TakeConsole, which empties it.
int OutputCapture::CountConsole(const std::string& fragment) const
{
    std::lock_guard<std::mutex> lock(s_OutputMutex);
    return int(std::count_if(s_Console.begin(), s_Console.end(),
                             [&](const std::string& text) { return text.find(fragment) != std::string::npos; }));
}
