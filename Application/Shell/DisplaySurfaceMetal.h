#pragma once

namespace MetalStandin
{
class Device;
}

// The main display's buffers on Metal: the layer's drawable fetched anew each
// frame (the stand-in's, headless), a depth texture with its stencil texture,
// and an off-screen target with the final blit when the frame is rendered at
// another size than the screen's. Each frame starts on the engine's colour
// surface (the drawable), cleared to the frame clear colour unless
// `clearFrames` is false (-batchmode); the device's present goes through the
// shell, then the drawable is presented on the frame's command buffer, which
// is committed.
void InstallDisplaySurfaceMetal(MetalStandin::Device* device, int width, int height, bool clearFrames);
// Back to no buffer work; the device and its queue are let go.
void RemoveDisplaySurfaceMetal();
// At graphics start on Metal: surfaces may be multisampled (resolved into
// the drawable, or into the off-screen target).
void SetupRenderingMTL();
// The stand-in as the platform's Metal framework, found by the shell's
// rendering selection by its path; "MTLCreateSystemDefaultDevice" makes a
// stand-in device.
void InstallMetalStandinFramework();
