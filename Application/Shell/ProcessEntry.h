#pragma once

#include <cstdarg>

// The shell's early set-up of the process, before the command line is read:
// the uncaught-exception handler, and engine logging routed to the system
// log when standard output is not a usable stream.
void ShellInitTrampoline();

// Installs the handler of uncaught C++ exceptions: it prints "Uncaught
// exception: <type>: <what>" and the call stack, then hands over to the
// terminate handler that was installed before (by default, abort).
void InstallUncaughtExceptionHandler();

// The engine's console output into the system log (syslog); consumes the
// text. Installed when standard output is closed.
int ShellLogToSystemLog(int consoleType, const char* format, va_list args);
// Whether standard output can be written to (an open descriptor).
bool IsStandardOutputUsable();

// The motion features this build starts: the gyroscope and device motion
// stay off (this platform has neither), so the flag is cleared.
void RegisterFeatures();
bool IsGyroscopeEnabled();
