#pragma once

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;

// Moves each surface's pending load and store actions into the setup and
// resets them to 0 on the surfaces.
void TakeSurfaceActions(RenderTargetSetup& setup);
// Up to 8 colour surfaces and one depth surface with the actions pending on
// them, then the device switches targets. The shell's presentation and the
// Metal device set their targets so.
void SetRenderTargetsWithActions(GfxDevice& device, int colorCount, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                 int mipLevel, int cubeFace, int flags);
