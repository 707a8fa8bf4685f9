/*
 * Answers the engine's questions about script classes from maps that a test fills, and gathers
 * console output in one static string. An ID missing from the maps gives a null class or base 0. A
 * capture clears the string and then installs the hook, so captures must not overlap.
 */
#include "tests/Runtime/Simulation/Scripting/ScriptingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

#include "Platform/Trellis/TrellisClass.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Utilities/CommandLine.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"

ScriptingClassPtr FakeEngineServices::GetScriptingClassForClassID(int classID)
{
    auto found = classForClassID.find(classID);
    return found != classForClassID.end() ? found->second : nullptr;
}

int FakeEngineServices::GetBaseClassID(int classID)
{
    auto found = baseClassID.find(classID);
    return found != baseClassID.end() ? found->second : 0;
}

ScriptingImagePtr FakeEngineServices::GetFirstAssemblyImage()
{
    return Trellis::FindImage("VelkoEngine");
}

ScriptingClassPtr FakeEngineServices::FindScriptingClass(const char* assemblyName, const char* nameSpace, const char* className)
{
    return Trellis::FindClass(Trellis::FindImage(assemblyName), nameSpace, className);
}

namespace
{
// Text is appended, so one report may arrive in several calls. A single message beyond 8191
// characters is cut to fit the buffer.
int CaptureConsole(int, const char* format, va_list args)
{
    char buffer[8192];
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    ConsoleCapture::Text() += buffer;
    return 0;
}

} // namespace

ConsoleCapture::ConsoleCapture()
{
    Text().clear();
    SetConsoleHook(&CaptureConsole);
}

ConsoleCapture::~ConsoleCapture()
{
    SetConsoleHook(nullptr);
}

std::string& ConsoleCapture::Text()
{
    static std::string text;
    return text;
}
