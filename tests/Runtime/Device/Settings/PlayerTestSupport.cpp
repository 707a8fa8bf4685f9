/*
 * Collects engine reports and console text into two file-wide buffers while a ReportCapture lives,
 * and registers the classes the player tests need. The hooks are plain functions, so the buffers
 * belong to the file and not to the capture object. Constructing a capture empties them and
 * destroying it sets both hooks to null, so two captures must not overlap. QuitCancellingComponent
 * is registered with a quit handler that forwards to the function a test has put in s_OnQuit.
 */
#include "tests/Runtime/Device/Settings/PlayerTestSupport.h"

#include <cstdarg>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"

#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

namespace SettingsTests
{
void RegisterSettingsTestClasses();
}

namespace
{
void RegisterPlayerTestClasses()
{
    RegisterClassCallbacks_PlayerSettings();
    RegisterClassCallbacks_QualitySettings();
    RegisterClassCallbacks_BuildSettings();
    SettingsTests::RegisterSettingsTestClasses();
    QuitCancellingComponent::RegisterForTests();
}

std::vector<ReportCapture::Report> s_Reports;
std::string s_Console;

void RecordReport(const char* message, std::string&, std::string&, int, std::string&, int&, int mode, int32_t)
{
    s_Reports.push_back(ReportCapture::Report{message, mode});
}

int SwallowConsole(int, const char* format, va_list args)
{
    // Prints are joined into one string with nothing added between them.
    s_Console += VFormatString(format, args);
    return 0;
}

} // namespace

const EngineModule kPlayerTestModule = {.name = "PlayerTests", .registerClasses = &RegisterPlayerTestClasses};

ReportCapture::ReportCapture()
{
    s_Reports.clear();
    s_Console.clear();
    SetReportPreprocessHook(&RecordReport);
    SetConsoleHook(&SwallowConsole);
}

ReportCapture::~ReportCapture()
{
    SetReportPreprocessHook(nullptr);
    SetConsoleHook(nullptr);
}

std::vector<ReportCapture::Report> ReportCapture::TakeReports()
{
    std::vector<Report> reports;
    // Swapping with an empty vector hands the reports over and empties the buffer at once, so a
    // second call returns just the later ones and Count no longer sees those already taken.
    reports.swap(s_Reports);
    return reports;
}

int ReportCapture::Count(const std::string& message) const
{
    // Only an exact match of the whole message text counts.
    int count = 0;
    for (const Report& report : s_Reports)
        count += report.message == message ? 1 : 0;
    return count;
}

std::string ReportCapture::TakeConsole()
{
    std::string console;
    console.swap(s_Console);
    return console;
}

void (*QuitCancellingComponent::s_OnQuit)() = nullptr;

QuitCancellingComponent::QuitCancellingComponent(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}
QuitCancellingComponent::~QuitCancellingComponent() = default;

VELKO_IMPLEMENT_CLASS(QuitCancellingComponent)

namespace
{
void CancelTheQuit(Component*, int, MessageData&)
{
    // The pointer is static and starts as null, in which case the quit message is heard but
    // nothing answers it.
    if (QuitCancellingComponent::s_OnQuit != nullptr)
        QuitCancellingComponent::s_OnQuit();
}

void RegisterQuitCancellingHandlers()
{
    RegisterMessageHandler(QuitCancellingComponent::GetClassIDStatic(), kOnApplicationQuit, &CancelTheQuit, 0);
}
} // namespace

void QuitCancellingComponent::RegisterForTests()
{
    RegisterThisClass();
    Object::RegisterClassCallbacks(GetClassIDStatic(), nullptr, &RegisterQuitCancellingHandlers, nullptr, nullptr);
}
