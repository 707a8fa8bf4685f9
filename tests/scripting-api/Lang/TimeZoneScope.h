#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

// Sets the process's time zone rules (a POSIX TZ text such as "EST5") for a
// scope and puts the earlier ones back after it.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char* zone)
    {
        const char* before = std::getenv("TZ");
        m_HadZone = before != nullptr;
        if (m_HadZone)
            m_Before = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_HadZone)
            setenv("TZ", m_Before.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    bool m_HadZone = false;
    std::string m_Before;
};
