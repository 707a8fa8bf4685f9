#pragma once

#include <benchmark/benchmark.h>

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/RenderLoop/CameraRendering.h"

// The benchmark's iterations as whole frames of every camera, finished on
// the device; the frame statistics are those of the last one.
inline void RenderCameraFrames(benchmark::State& state, GfxDeviceGLES& device)
{
    for (auto _ : state)
    {
        device.ResetFrameStats();
        device.BeginFrame();
        RenderCameras(GetRenderManager());
        device.EndFrame();
        device.FinishRendering();
    }
}
