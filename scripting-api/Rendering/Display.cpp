// VelkoEngine.Display: the shell's displays as script objects, each member
// written once with its script name; the internal calls the members make are
// answered by the shell's display services (Runtime/Input/DisplayServices.h).
#include <iterator>
#include <utility>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Input/DisplayServices.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
VELKO_API_INTERNAL(Display, void, GetSystemExtImpl, (intptr_t display, int32_t& width, int32_t& height))
{
    int w = 0, h = 0;
    if (const DisplayServices* services = GetDisplayServices(); services != nullptr && services->getExtents != nullptr)
        services->getExtents(display, w, h);
    width = w;
    height = h;
}

VELKO_API_INTERNAL(Display, void, GetRenderingExtImpl, (intptr_t display, int32_t& width, int32_t& height))
{
    GetSystemExtImpl(display, width, height);
}

VELKO_API_INTERNAL(Display, void, GetRenderingBuffersImpl, (intptr_t display, RenderBuffer& color, RenderBuffer& depth))
{
    void* colorSurface = nullptr;
    void* depthSurface = nullptr;
    if (const DisplayServices* services = GetDisplayServices(); services != nullptr && services->getRenderingBuffers != nullptr)
        services->getRenderingBuffers(display, colorSurface, depthSurface);
    color.m_BufferPtr = colorSurface;
    depth.m_BufferPtr = depthSurface;
}

VELKO_API_INTERNAL(Display, void, SetRenderingResolutionImpl, (intptr_t display, int32_t width, int32_t height))
{
    if (const DisplayServices* services = GetDisplayServices(); services != nullptr && services->setRenderingResolution != nullptr)
        services->setRenderingResolution(display, width, height);
}

VELKO_API_INTERNAL(Display, void, ActivateDisplayImpl, (intptr_t, int32_t, int32_t, int32_t)) {}

VELKO_API_INTERNAL(Display, void, SetParamsImpl, (intptr_t, int32_t, int32_t, int32_t, int32_t)) {}

VELKO_API_INTERNAL(Display, int32_t, RelativeMouseAtImpl, (int32_t, int32_t, int32_t& relativeX, int32_t& relativeY))
{
    relativeX = 0;
    relativeY = 0;
    return 0;
}

namespace
{
uint32_t s_DisplaysHandle = 0;
uint32_t s_MainDisplayHandle = 0;
constexpr int kMaxDisplayHandlers = 32;
Display::DisplaysUpdatedHandler s_DisplayHandlers[kMaxDisplayHandlers] = {};
int s_DisplayHandlerCount = 0;

Display* NewDisplay(intptr_t handle)
{
    Display* display = Trellis::New<Display>();
    display->nativeDisplay = reinterpret_cast<void*>(handle);
    return display;
}

// Pinned: the list and the main display are held from native memory.
void Hold(uint32_t& handle, Trellis::ScriptObject* object)
{
    if (handle != 0)
        Trellis::FreeHandle(handle);
    handle = Trellis::NewPinnedHandle(object);
}

// The list before the shell's first one: one placeholder display.
void EnsureDisplayList()
{
    if (s_DisplaysHandle != 0)
        return;
    Trellis::ScriptArray* list = Trellis::NewArray(Trellis::ClassOf<Display>(), 1);
    Display* placeholder = NewDisplay(0);
    ScriptingArrayElement<Display*>(list, 0) = placeholder;
    Hold(s_DisplaysHandle, list);
    Hold(s_MainDisplayHandle, placeholder);
}

intptr_t HandleOf(const Display* display)
{
    return reinterpret_cast<intptr_t>(display->nativeDisplay);
}
} // namespace

VELKO_API_METHOD(Display, Trellis::ScriptArrayOf<Display*>*, displays, (), "get_displays")
{
    EnsureDisplayList();
    return static_cast<Trellis::ScriptArrayOf<Display*>*>(static_cast<Trellis::ScriptArray*>(Trellis::GetHandleTarget(s_DisplaysHandle)));
}

VELKO_API_METHOD(Display, Display*, main, (), "get_main")
{
    EnsureDisplayList();
    return static_cast<Display*>(Trellis::GetHandleTarget(s_MainDisplayHandle));
}

void Display::add_onDisplaysUpdated(DisplaysUpdatedHandler handler)
{
    if (handler == nullptr)
        return;
    if (s_DisplayHandlerCount == kMaxDisplayHandlers)
        RaiseArgumentException("The displays-updated event holds at most %d handlers.", kMaxDisplayHandlers);
    s_DisplayHandlers[s_DisplayHandlerCount++] = handler;
}

void Display::remove_onDisplaysUpdated(DisplaysUpdatedHandler handler)
{
    for (int i = s_DisplayHandlerCount - 1; i >= 0; --i)
        if (s_DisplayHandlers[i] == handler)
        {
            for (int j = i + 1; j < s_DisplayHandlerCount; ++j)
                s_DisplayHandlers[j - 1] = s_DisplayHandlers[j];
            --s_DisplayHandlerCount;
            return;
        }
}

namespace
{
// (width, height) of the display's surface; the rendering and the system
// sizes are the same query on this platform.
std::pair<int32_t, int32_t> ExtentsOf(const Display* display, bool system)
{
    int32_t width = 0, height = 0;
    if (system)
        Display::GetSystemExtImpl(HandleOf(display), width, height);
    else
        Display::GetRenderingExtImpl(HandleOf(display), width, height);
    return {width, height};
}
} // namespace

VELKO_API_GET(Display, int32_t, renderingWidth)
{
    return ExtentsOf(this, false).first;
}
VELKO_API_GET(Display, int32_t, renderingHeight)
{
    return ExtentsOf(this, false).second;
}
VELKO_API_GET(Display, int32_t, systemWidth)
{
    return ExtentsOf(this, true).first;
}
VELKO_API_GET(Display, int32_t, systemHeight)
{
    return ExtentsOf(this, true).second;
}
namespace
{
// (colour, depth) of the display's surface.
std::pair<RenderBuffer, RenderBuffer> BuffersOf(const Display* display)
{
    RenderBuffer color, depth;
    Display::GetRenderingBuffersImpl(HandleOf(display), color, depth);
    return {color, depth};
}
} // namespace

VELKO_API_GET(Display, RenderBuffer, colorBuffer)
{
    return BuffersOf(this).first;
}
VELKO_API_GET(Display, RenderBuffer, depthBuffer)
{
    return BuffersOf(this).second;
}
void Display::Activate(int32_t width, int32_t height, int32_t refreshRate)
{
    ActivateDisplayImpl(HandleOf(this), width, height, refreshRate);
}
void Display::SetParams(int32_t width, int32_t height, int32_t x, int32_t y)
{
    SetParamsImpl(HandleOf(this), width, height, x, y);
}
VELKO_API(Display, void, SetRenderingResolution, (int32_t width, int32_t height), "SetRenderingResolution")
{
    SetRenderingResolutionImpl(HandleOf(this), width, height);
}
Vector3 Display::RelativeMouseAt(const Vector3& inputMouseCoordinates)
{
    int32_t rx = 0, ry = 0;
    const int32_t display = RelativeMouseAtImpl(int32_t(inputMouseCoordinates.x), int32_t(inputMouseCoordinates.y), rx, ry);
    return Vector3(float(rx), float(ry), float(display));
}

void Display::RecreateDisplayList(const intptr_t* handles, int count)
{
    EnsureDisplayList();
    const int length = handles != nullptr && count > 0 ? count : 0;
    Trellis::ScriptArray* list = Trellis::NewArray(Trellis::ClassOf<Display>(), length);
    Hold(s_DisplaysHandle, list);
    for (int i = 0; i < length; ++i)
        ScriptingArrayElement<Display*>(list, i) = NewDisplay(handles[i]);
    if (length == 0)
        RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
    Hold(s_MainDisplayHandle, ScriptingArrayElement<Display*>(list, 0));
}

VELKO_API_METHOD(Display, void, FireDisplaysUpdated, (), "FireDisplaysUpdated")
{
    // A copy: a handler may add or remove handlers.
    Display::DisplaysUpdatedHandler handlers[kMaxDisplayHandlers];
    const int count = s_DisplayHandlerCount;
    for (int i = 0; i < count; ++i)
        handlers[i] = s_DisplayHandlers[i];
    for (int i = 0; i < count; ++i)
        handlers[i]();
}

namespace
{
const Trellis::ClassRegistrationOf<Display> s_DisplayClass(kEngineImageName, "VelkoEngine", "Display",
                                                           [](auto& c)
                                                           {
                                                               c.Field("nativeDisplay", &Display::nativeDisplay,
                                                                       Trellis::kFieldAttrPrivate);
                                                               AddScriptApiMethods<Display>(c);
                                                           });
} // namespace
} // namespace VelkoEngine

const InternalCallTable* GetDisplayInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Display>("VelkoEngine.Display"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
