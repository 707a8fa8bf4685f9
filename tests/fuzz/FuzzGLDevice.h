#pragma once

// The OpenGL ES device of the targets that make programs on it: a small
// headless surface over Mesa; with none to be had the target cannot run.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"

inline void StartFuzzGLESDevice()
{
    std::string error;
    GLSurface* surface = CreateHeadlessGLSurface(16, 16, 3, error);
    if (surface == nullptr)
    {
        std::fprintf(stderr, "no OpenGL ES context: %s\n", error.c_str());
        std::exit(1);
    }
    SetMainGLSurface(surface);
    SetGfxDevice(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
}
