#pragma once

#include <cstdint>

#include "Runtime/Input/DisplayServices.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Rendering/GraphicsBindings.h"

// The engine side of VelkoEngine.Display, answered by
// the shell's display services (Runtime/Input/DisplayServices.h).
namespace DisplayBindings
{
void Display_GetSystemExtImpl(intptr_t display, int32_t& width, int32_t& height);
void Display_GetRenderingExtImpl(intptr_t display, int32_t& width, int32_t& height);
// Only the buffer handles are written; the instance IDs stay as they are.
void Display_GetRenderingBuffersImpl(intptr_t display, GraphicsBindings::ScriptRenderBuffer& color,
                                     GraphicsBindings::ScriptRenderBuffer& depth);
void Display_SetRenderingResolutionImpl(intptr_t display, int32_t width, int32_t height);
// One window and no display to switch on: these change nothing.
void Display_ActivateDisplayImpl(intptr_t display, int32_t width, int32_t height, int32_t refreshRate);
void Display_SetParamsImpl(intptr_t display, int32_t width, int32_t height, int32_t x, int32_t y);
// Display 0 at (0, 0).
int32_t Display_RelativeMouseAtImpl(int32_t x, int32_t y, int32_t& relativeX, int32_t& relativeY);
} // namespace DisplayBindings

const InternalCallTable* GetDisplayInternalCallTables(int& outCount);
