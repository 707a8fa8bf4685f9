/*
 * Prepares how the process reports trouble: a terminate handler that describes the uncaught
 * exception, and a console hook that sends log text to syslog when standard output is closed.
 * ShellInitTrampoline installs both, and the handler passes control on to the one it replaced.
 */
#include "Application/Shell/ProcessEntry.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <syslog.h>
#include <typeinfo>
#include <unistd.h>

#include "Core/Logging/LogAssert.h"

namespace
{
std::terminate_handler s_PreviousTerminate = nullptr;
bool s_GyroscopeEnabled = false;

std::string DemangledName(const std::type_info* type)
{
    if (type == nullptr)
        return "unknown";
    int status = 0;
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    // On failure the mangled name stands in. The text is copied before the free, since the
    // demangler's buffer comes from malloc.
    std::string result = status == 0 && name != nullptr ? name : type->name();
    std::free(name);
    return result;
}

[[noreturn]] void OnUncaughtException()
{
    // Terminate can also be called with no exception in flight; then nothing is printed and
    // control goes straight to the earlier handler.
    if (std::exception_ptr exception = std::current_exception())
    {
        std::string reason;
        try
        {
            // Rethrowing is how the message is reached. A thrown int, for example, leaves the
            // reason empty but its type is still printed.
            std::rethrow_exception(exception);
        }
        catch (const std::exception& e)
        {
            reason = e.what();
        }
        catch (...)
        {
        }
        std::fprintf(stderr, "Uncaught exception: %s: %s\n", DemangledName(abi::__cxa_current_exception_type()).c_str(), reason.c_str());
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, STDERR_FILENO);
        std::fflush(stderr);
    }
    if (s_PreviousTerminate != nullptr)
        s_PreviousTerminate();
    std::abort();
}
} // namespace

void InstallUncaughtExceptionHandler()
{
    std::terminate_handler previous = std::set_terminate(&OnUncaughtException);
    // A second install gets this same handler back as the previous one; storing it would make the
    // handler call itself without end.
    if (previous != &OnUncaughtException)
        s_PreviousTerminate = previous;
}

int ShellLogToSystemLog(int, const char* format, va_list args)
{
    vsyslog(LOG_USER | LOG_NOTICE, format, args);
    return 0;
}

bool IsStandardOutputUsable()
{
    return fcntl(STDOUT_FILENO, F_GETFL) != -1;
}

void ShellInitTrampoline()
{
    InstallUncaughtExceptionHandler();
    if (!IsStandardOutputUsable())
        SetConsoleHook(&ShellLogToSystemLog);
}

void RegisterFeatures()
{
    s_GyroscopeEnabled = false;
}

bool IsGyroscopeEnabled()
{
    return s_GyroscopeEnabled;
}
