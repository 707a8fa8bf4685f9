#pragma once

// Counts, while it lives, the console lines (where errors and a script's
// exceptions are reported) that hold a text, and keeps them off the console.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Core/Logging/LogAssert.h"

class ConsoleLines
{
public:
    explicit ConsoleLines(const char* text)
    {
        s_Text = text;
        s_Count = 0;
        SetConsoleHook(&Count);
    }
    ~ConsoleLines() { SetConsoleHook(nullptr); }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;
    int Seen() const { return s_Count; }

private:
    static int Count(int, const char* format, va_list arguments)
    {
        char line[2048];
        std::vsnprintf(line, sizeof line, format, arguments);
        if (std::strstr(line, s_Text) != nullptr)
            ++s_Count;
        return 0;
    }
    inline static const char* s_Text = "";
    inline static int s_Count = 0;
};
