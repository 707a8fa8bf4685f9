/*
 * Answers the internal calls of the script class VelkoEngine.Display with free functions that pass
 * the display handle on to the shell's display services. Each function looks the services up again
 * on every call and checks both the service object and the entry it needs, so a missing service
 * gives zero sizes, null surfaces or no action instead of a failure. The functions are bound to
 * their script names in one constant table, which GetDisplayInternalCallTables hands out.
 */
#include "scripting-api/Rendering/DisplayBindings.h"

namespace DisplayBindings
{
void Display_GetSystemExtImpl(intptr_t display, int32_t& width, int32_t& height)
{
    int w = 0, h = 0;
    if (const DisplayServices* services = GetDisplayServices(); services != nullptr && services->getExtents != nullptr)
        services->getExtents(display, w, h);
    width = w;
    height = h;
}

// Rendering and system size share one query, so the two always match.
void Display_GetRenderingExtImpl(intptr_t display, int32_t& width, int32_t& height)
{
    Display_GetSystemExtImpl(display, width, height);
}

void Display_GetRenderingBuffersImpl(intptr_t display, GraphicsBindings::ScriptRenderBuffer& color,
                                     GraphicsBindings::ScriptRenderBuffer& depth)
{
    // Null stays in place for both surfaces when no service answers.
    void* colorSurface = nullptr;
    void* depthSurface = nullptr;
    if (const DisplayServices* services = GetDisplayServices(); services != nullptr && services->getRenderingBuffers != nullptr)
        services->getRenderingBuffers(display, colorSurface, depthSurface);
    color.m_BufferPtr = colorSurface;
    depth.m_BufferPtr = depthSurface;
}

void Display_SetRenderingResolutionImpl(intptr_t display, int32_t width, int32_t height)
{
    if (const DisplayServices* services = GetDisplayServices(); services != nullptr && services->setRenderingResolution != nullptr)
        services->setRenderingResolution(display, width, height);
}

void Display_ActivateDisplayImpl(intptr_t, int32_t, int32_t, int32_t) {}

void Display_SetParamsImpl(intptr_t, int32_t, int32_t, int32_t, int32_t) {}

int32_t Display_RelativeMouseAtImpl(int32_t, int32_t, int32_t& relativeX, int32_t& relativeY)
{
    relativeX = 0;
    relativeY = 0;
    return 0;
}
} // namespace DisplayBindings

namespace
{
using namespace DisplayBindings;

// Each string is the name the call is bound under, so it has to stay as it is when a function is
// renamed.
const InternalCallEntry kDisplayCalls[] = {
    InternalCall<&Display_GetSystemExtImpl>("GetSystemExtImpl"),
    InternalCall<&Display_GetRenderingExtImpl>("GetRenderingExtImpl"),
    InternalCall<&Display_GetRenderingBuffersImpl>("GetRenderingBuffersImpl"),
    InternalCall<&Display_SetRenderingResolutionImpl>("SetRenderingResolutionImpl"),
    InternalCall<&Display_ActivateDisplayImpl>("ActivateDisplayImpl"),
    InternalCall<&Display_SetParamsImpl>("SetParamsImpl"),
    InternalCall<&Display_RelativeMouseAtImpl>("RelativeMouseAtImpl"),
};

const InternalCallTable kDisplayTables[] = {
    MakeInternalCallTable("VelkoEngine.Display", kDisplayCalls),
};
} // namespace

const InternalCallTable* GetDisplayInternalCallTables(int& outCount)
{
    // The table has static storage, so the caller may keep the pointer.
    outCount = CountOf(kDisplayTables);
    return kDisplayTables;
}
