#pragma once

#include <string>
#include <vector>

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
