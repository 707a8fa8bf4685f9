#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <utility>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

#include <cstdarg>
#include <cstdio>

#include "Core/Logging/LogAssert.h"

// The text of a script string.
inline std::string Text(ScriptingStringPtr s)
{
    return ScriptingStringToUTF8(s);
}

inline ScriptingStringPtr Str(const char* text)
{
    return ScriptingStringNew(text);
}

// A boxed copy, as Equals receives its argument.
template <class T> ScriptingObjectPtr Boxed(const T& value)
{
    return Trellis::Box(Trellis::ClassOf<T>(), &value);
}

// The class name and message of the script exception a call raises.
template <class Call> std::pair<std::string, std::string> Raised(Call call)
{
    try
    {
        call();
    }
    catch (const Trellis::ScriptException& e)
    {
        return {e.GetException()->m_Class->GetFullName(), Trellis::GetExceptionMessage(e.GetException())};
    }
    return {"", ""};
}

inline uint32_t Bits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// Collects the console output while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        Text().clear();
        SetConsoleHook(&Capture);
    }
    ~ConsoleCapture() { SetConsoleHook(nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    static std::string& Text()
    {
        static std::string text;
        return text;
    }

    // How often `needle` occurs in the output.
    static int Count(const std::string& needle)
    {
        int count = 0;
        for (size_t at = Text().find(needle); at != std::string::npos; at = Text().find(needle, at + 1))
            ++count;
        return count;
    }

private:
    static int Capture(int, const char* format, va_list args)
    {
        char buffer[4096];
        std::vsnprintf(buffer, sizeof(buffer), format, args);
        Text() += buffer;
        return 0;
    }
};
