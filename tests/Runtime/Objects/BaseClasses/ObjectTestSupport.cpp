/*
 * Implements the object tests' own classes, their registration and the capture of reports. The
 * class callbacks and ProduceFirstObjects write into one start-up record, which tests later read
 * through GetObjectTestStartup. TestAsset keeps its cleanup and destructor traces in static
 * members, because a test reads them once the object itself is gone. ReportCapture installs hooks
 * that store reports in a mutex-guarded list, and Take hands that list over.
 */
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/TransferKinds.h"

#include "Core/Logging/LogAssert.h"

// --- Test classes ---

int32_t TestAsset::s_LastCleanupInstanceID = 0;
bool TestAsset::s_LastCleanupStillInTable = false;
int TestAsset::s_DestructorCount = 0;

TestAsset::TestAsset(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

TestAsset::~TestAsset()
{
    // Deleting a TestDerivedAsset counts here too, since its destructor runs this one as its base.
    ++s_DestructorCount;
}

void TestAsset::CleanupBeforeDestroy()
{
    s_LastCleanupInstanceID = GetInstanceID();
    // The lookup uses the object's own ID, so it tells whether the table entry was already removed
    // when cleanup ran. It needs the ID to be still set at this point.
    s_LastCleanupStillInTable = Object::IDToPointer(GetInstanceID()) != nullptr;
}

void TestAsset::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    m_AwakeModes.push_back(int(mode));
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(TestAsset)

TestDerivedAsset::TestDerivedAsset(MemLabelIdentifier label, ObjectCreationMode mode) : TestAsset(label, mode) {}
TestDerivedAsset::~TestDerivedAsset() = default;

TestAbstractAsset::TestAbstractAsset(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
TestAbstractAsset::~TestAbstractAsset() = default;

TestSiblingAsset::TestSiblingAsset(MemLabelIdentifier label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
TestSiblingAsset::~TestSiblingAsset() = default;

namespace
{
// Filled while the engine starts and only read by the tests afterwards.
ObjectTestStartup s_Startup;
}

void TestSiblingAsset::InitializeClass()
{
    s_Startup.callbackLog.push_back("init " + std::to_string(GetClassIDStatic()));
}
void TestSiblingAsset::PostInitializeClass()
{
    s_Startup.callbackLog.push_back("post " + std::to_string(GetClassIDStatic()));
}
void TestSiblingAsset::CleanupClass()
{
    s_Startup.callbackLog.push_back("cleanup " + std::to_string(GetClassIDStatic()));
}

VELKO_IMPLEMENT_CLASS(TestAsset)
VELKO_IMPLEMENT_CLASS(TestDerivedAsset)
VELKO_IMPLEMENT_ABSTRACT_CLASS(TestAbstractAsset)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(TestSiblingAsset, &TestSiblingAsset::InitializeClass, &TestSiblingAsset::PostInitializeClass,
                                     &TestSiblingAsset::CleanupClass)

const ObjectTestStartup& GetObjectTestStartup()
{
    return s_Startup;
}

// --- The object tests' part of the test world ---

void RegisterObjectTestClasses()
{
    RegisterClassCallbacks_EditorExtension();
    // The derived class is registered ahead of its base TestAsset, so this list does not follow
    // the order of derivation.
    RegisterClassCallbacks_TestDerivedAsset();
    RegisterClassCallbacks_TestAsset();
    RegisterClassCallbacks_TestAbstractAsset();
    RegisterClassCallbacks_TestSiblingAsset();
}

// The process's first two run-time objects, before any test runs.
void ProduceFirstObjects()
{
    Object* first = Object::Produce(ClassID::EditorExtension);
    Object* second = Object::Produce(ClassID::EditorExtension);
    // Both objects exist before either is deleted, so their IDs are two successive steps of the
    // counter. The IDs are copied now because the objects do not outlive this function; a failed
    // produce leaves 0.
    s_Startup.firstInstanceID = first ? first->GetInstanceID() : 0;
    s_Startup.secondInstanceID = second ? second->GetInstanceID() : 0;
    DeleteObjectUnderLock(first);
    DeleteObjectUnderLock(second);
}

namespace
{
// --- Report capture ---

std::mutex s_ObjectReportsMutex;
std::vector<ReportCapture::Report> s_ObjectReports;

void CaptureObjectReport(const char* message, std::string&, std::string&, int, std::string&, int&, int mode, int32_t instanceID)
{
    std::lock_guard<std::mutex> lock(s_ObjectReportsMutex);
    // The message is copied into a string, so the report stays readable after the caller's buffer
    // is gone.
    s_ObjectReports.push_back(ReportCapture::Report{message, mode, instanceID});
}

int SilenceConsole(int, const char*, va_list)
{
    return 0;
}
} // namespace

ReportCapture::ReportCapture()
{
    // Reports that an earlier capture left untaken are dropped first, so a test counts only its
    // own.
    Take();
    SetReportPreprocessHook(&CaptureObjectReport);
    SetConsoleHook(&SilenceConsole);
}

ReportCapture::~ReportCapture()
{
    // The hooks go back to null and not to earlier values, so one capture has to end before the
    // next begins.
    SetReportPreprocessHook(nullptr);
    SetConsoleHook(nullptr);
}

std::vector<ReportCapture::Report> ReportCapture::Take()
{
    std::lock_guard<std::mutex> lock(s_ObjectReportsMutex);
    std::vector<Report> reports;
    // The swap empties the shared list under the lock, so each report is handed out once.
    reports.swap(s_ObjectReports);
    return reports;
}
