/*
 * Gives the loading tests object classes that record what loading does to them, and captures for
 * reports and console lines. Awakes and consistency checks go to process-wide lists, which tests
 * read through LoadEvents and should clear between loads. ReportCapture installs global hooks that
 * fill two further lists while it lives. Each pair of lists has its own mutex, since the callbacks
 * may come from different threads.
 */
#include "tests/Runtime/Objects/AssetLoading/AssetLoadingTestSupport.h"

#include "Runtime/Objects/AssetLoading/LoadOperations.h"
#include "Runtime/Objects/AssetLoading/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Core/Files/FileUtilities.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"

namespace
{
// Guards both lists while they are written or cleared. AwakeOrder and Log return references
// without taking it, so use them only while nothing is loading.
std::mutex s_EventsMutex;
std::vector<int32_t> s_AwakeOrder;
std::vector<std::string> s_Log;

// Adds to both lists under one lock, so the awakes stand in the same order in each.
void RecordAwake(int32_t instanceID)
{
    std::lock_guard<std::mutex> lock(s_EventsMutex);
    s_AwakeOrder.push_back(instanceID);
    s_Log.push_back("awake " + std::to_string(instanceID));
}
} // namespace

std::vector<int32_t>& LoadEvents::AwakeOrder()
{
    return s_AwakeOrder;
}

std::vector<std::string>& LoadEvents::Log()
{
    return s_Log;
}

// Leaves LoadTestAsset's s_OnAwake and s_Destroyed as they are; a test that uses those resets or
// compares them itself.
void LoadEvents::Clear()
{
    std::lock_guard<std::mutex> lock(s_EventsMutex);
    s_AwakeOrder.clear();
    s_Log.clear();
}

std::function<void(LoadTestAsset&)> LoadTestAsset::s_OnAwake;

// Goes to the log only, where its place among the "awake" lines shows which came first.
void LoadTestAsset::CheckConsistency()
{
    std::lock_guard<std::mutex> lock(s_EventsMutex);
    s_Log.push_back("check " + std::to_string(GetInstanceID()));
}

LoadTestAsset::LoadTestAsset(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
int LoadTestAsset::s_Destroyed = 0;
LoadTestAsset::~LoadTestAsset()
{
    ++s_Destroyed;
}
void LoadTestAsset::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    m_AwakeModes.push_back(int(mode));
    RecordAwake(GetInstanceID());
    // Runs after the awake is recorded and with the mutex released, so the hook may itself wake
    // other objects without a deadlock.
    if (s_OnAwake)
        s_OnAwake(*this);
}

LoadTestManager::LoadTestManager(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
LoadTestManager::~LoadTestManager() = default;
void LoadTestManager::AwakeAfterLoad(AwakeFromLoadMode)
{
    RecordAwake(GetInstanceID());
}

LoadTestComponent::LoadTestComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
LoadTestComponent::~LoadTestComponent() = default;
void LoadTestComponent::AwakeAfterLoad(AwakeFromLoadMode)
{
    RecordAwake(GetInstanceID());
}

LoadTestDereferencing::LoadTestDereferencing(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
LoadTestDereferencing::~LoadTestDereferencing() = default;

VELKO_IMPLEMENT_OBJECT_SERIALIZE(LoadTestAsset)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(LoadTestManager)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(LoadTestComponent)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(LoadTestDereferencing)
VELKO_IMPLEMENT_CLASS(LoadTestAsset)
VELKO_IMPLEMENT_CLASS(LoadTestManager)
VELKO_IMPLEMENT_CLASS(LoadTestComponent)
VELKO_IMPLEMENT_CLASS(LoadTestDereferencing)

namespace
{
void RegisterLoadTestClasses()
{
    RegisterClassCallbacks_LoadTestAsset();
    RegisterClassCallbacks_LoadTestManager();
    RegisterClassCallbacks_LoadTestComponent();
    RegisterClassCallbacks_LoadTestDereferencing();
}
} // namespace

const EngineModule kLoadTestClassesModule = {
    .name = "LoadTestClasses",
    .registerClasses = &RegisterLoadTestClasses,
};

namespace
{
std::mutex s_ReportsMutex;
std::vector<std::string> s_Reports;
std::vector<std::string> s_CapturedConsole;

// Keeps the message alone and leaves the string and int references unchanged.
void CaptureReport(const char* message, std::string&, std::string&, int, std::string&, int&, int, int32_t)
{
    std::lock_guard<std::mutex> lock(s_ReportsMutex);
    s_Reports.push_back(message);
}

int CaptureConsoleLine(int consoleType, const char* format, va_list args)
{
    // Lines of other types are dropped.
    if (consoleType == 5)
    {
        // Longer lines are cut to 1023 characters and the closing zero.
        char buffer[1024];
        vsnprintf(buffer, sizeof(buffer), format, args);
        std::lock_guard<std::mutex> lock(s_ReportsMutex);
        s_CapturedConsole.push_back(buffer);
    }
    return 0;
}
} // namespace

// Empties both lists before hooking in, so that leftovers from an earlier capture are not taken
// for new reports.
ReportCapture::ReportCapture()
{
    Take();
    TakeConsole();
    SetReportPreprocessHook(&CaptureReport);
    SetConsoleHook(&CaptureConsoleLine);
}

// Sets the hooks to null, not to what they were before, so captures must not be nested.
ReportCapture::~ReportCapture()
{
    SetReportPreprocessHook(nullptr);
    SetConsoleHook(nullptr);
}

std::vector<std::string> ReportCapture::Take()
{
    // The swap empties the shared list under the lock, so a second call returns only what came in
    // since the first.
    std::lock_guard<std::mutex> lock(s_ReportsMutex);
    std::vector<std::string> reports;
    reports.swap(s_Reports);
    return reports;
}

std::vector<std::string> ReportCapture::TakeConsole()
{
    std::lock_guard<std::mutex> lock(s_ReportsMutex);
    std::vector<std::string> lines;
    lines.swap(s_CapturedConsole);
    return lines;
}

TemporaryFolder::TemporaryFolder()
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/velko-assetloading-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_Path = made != nullptr ? made : "/tmp";
}

TemporaryFolder::~TemporaryFolder()
{
    DeleteFileOrDirectory(m_Path.c_str());
}

bool WriteTestFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return WriteBytesToFile(bytes.data(), bytes.size(), path.c_str());
}
