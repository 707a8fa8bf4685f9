#pragma once

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/Component.h"
#include "Core/Misc/EngineModule.h"

// The player's settings classes and the test classes below, for the test
// worlds of the binaries that use them.
extern const EngineModule kPlayerTestModule;

// Collects the reports made while it lives and keeps them and the console
// text off standard output.
class ReportCapture
{
public:
    struct Report
    {
        std::string message;
        int mode;
    };

    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    std::vector<Report> TakeReports();
    int Count(const std::string& message) const;
    std::string TakeConsole();
};

// A clock the time manager reads; tests move it by hand.
struct FakeClock
{
    double now = 1000.0;
    static double Read(void* self) { return static_cast<FakeClock*>(self)->now; }
};

// A component that hears the application's quit and runs the test's answer,
// as a script's OnApplicationQuit may (clearing the request cancels it).
class QuitCancellingComponent : public Component
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(QuitCancellingComponent, Component, 270)

public:
    QuitCancellingComponent(MemLabelIdentifier label, ObjectCreationMode mode);
    ~QuitCancellingComponent() override;

    static void RegisterForTests();
    static void (*s_OnQuit)();
};
