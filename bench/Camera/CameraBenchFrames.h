#pragma once

#include <benchmark/benchmark.h>

#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"

// The benchmark's iterations as whole frames of every camera, finished on
// the device; the frame statistics are those of the last one.
inline void RenderCameraFrames(benchmark::State& state, GfxDeviceGLES& device)
{
    for (auto _ : state)
    {
        device.ResetFrameStats();
        device.BeginFrame();
        GetRenderManager().RenderCameras();
        device.EndFrame();
        device.FinishRendering();
    }
}
