#pragma once

// Resolves a GL or GL extension entry point by name; null when the driver
// has none. Core and extension functions alike go through EGL, since a
// process-wide symbol lookup misses the extension functions. Any thread.
void* GetGLProcAddress(const char* name);
