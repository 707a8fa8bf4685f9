/*
 * Looks up GL functions through EGL, answering null itself for an empty name.
 */
#include "Platform/GL/GLProcAddress.h"

#include <EGL/egl.h>

void* GetGLProcAddress(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
