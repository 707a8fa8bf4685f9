#pragma once

#include <string>

#include "Platform/GL/GLSurface.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"

// The OpenGL ES device an earlier benchmark made, or one of our own on a
// small headless surface; null when no context can be made.
inline GfxDeviceGLES* SharedBenchGLESDevice()
{
    static GfxDeviceGLES* s_Device = []
    {
        if (GfxDeviceGLES* existing = dynamic_cast<GfxDeviceGLES*>(GetGfxDevicePtr()))
            return existing;
        std::string error;
        GLSurface* surface = CreateHeadlessGLSurface(64, 64, 3, error);
        if (surface == nullptr)
            return static_cast<GfxDeviceGLES*>(nullptr);
        SetMainGLSurface(surface);
        GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateRealGfxDevice(kGfxRendererOpenGLES3x));
        if (device != nullptr)
            SetGfxDevice(device);
        return device;
    }();
    return s_Device;
}
