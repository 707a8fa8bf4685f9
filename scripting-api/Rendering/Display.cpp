// VelkoEngine.Display: the shell's displays as script objects, each member
// written once with its script name; the internal calls the members make are
// answered by the shell's display services (Runtime/Objects/Input/DisplayServices.h).
#include <iterator>
#include <utility>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/Input/DisplayServices.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Lang/DelegateChain.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/RenderingInternalCalls.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
// Without installed display services, or without their getExtents entry, both sizes come out as 0
// and no error is raised, so callers have to expect a 0 by 0 display.
void Display::GetSystemExtImpl(intptr_t display, int32_t& width, int32_t& height)
{
    int w = 0, h = 0;
    if (const DisplayServices* services = GetDisplayServices(); services != nullptr && services->getExtents != nullptr)
        services->getExtents(display, w, h);
    // Copied on every path, so the caller's variables are set even when no service answered.
    width = w;
    height = h;
}

// Forwards to the system query. After SetRenderingResolutionImpl, a new size shows up here only if
// the services' getExtents reports it.
void Display::GetRenderingExtImpl(intptr_t display, int32_t& width, int32_t& height)
{
    GetSystemExtImpl(display, width, height);
}

// Writes only m_BufferPtr in each buffer, null where no service answers. The other fields keep
// what the caller had in them.
void Display::GetRenderingBuffersImpl(intptr_t display, RenderBuffer& color, RenderBuffer& depth)
{
    void* colorSurface = nullptr;
    void* depthSurface = nullptr;
    if (const DisplayServices* services = GetDisplayServices(); services != nullptr && services->getRenderingBuffers != nullptr)
        services->getRenderingBuffers(display, colorSurface, depthSurface);
    color.m_BufferPtr = colorSurface;
    depth.m_BufferPtr = depthSurface;
}

void Display::SetRenderingResolutionImpl(intptr_t display, int32_t width, int32_t height)
{
    // Without this service the request is dropped silently, so a script cannot tell from the call
    // whether the resolution changed.
    if (const DisplayServices* services = GetDisplayServices(); services != nullptr && services->setRenderingResolution != nullptr)
        services->setRenderingResolution(display, width, height);
}

// Ignores its arguments, so Activate has no effect on the display or on this class's state.
// SetParams ends the same way in SetParamsImpl.
void Display::ActivateDisplayImpl(intptr_t, int32_t, int32_t, int32_t) {}

void Display::SetParamsImpl(intptr_t, int32_t, int32_t, int32_t, int32_t) {}

// The position passed in is not looked at: every input gives display 0 and the point (0, 0).
int32_t Display::RelativeMouseAtImpl(int32_t, int32_t, int32_t& relativeX, int32_t& relativeY)
{
    relativeX = 0;
    relativeY = 0;
    return 0;
}

namespace
{
// Stores the handle as a pointer in the script object's nativeDisplay field; HandleOf turns it
// back for the internal calls. Display objects in this code are made here, so each has its handle
// set before anyone sees it.
Display* NewDisplay(intptr_t handle)
{
    Display* display = Trellis::New<Display>();
    display->nativeDisplay = reinterpret_cast<void*>(handle);
    return display;
}

// Reads the field directly, so display must not be null.
intptr_t HandleOf(const Display* display)
{
    return reinterpret_cast<intptr_t>(display->nativeDisplay);
}
} // namespace

// State shared by all the static members. StaticConstructor sets up the three together, and
// RecreateDisplayList later replaces the first two but leaves the handlers alone.
Trellis::ScriptArrayOf<Display*>* Display::s_displays = nullptr;
Display* Display::_mainDisplay = nullptr;
Display::DisplaysUpdatedDelegate* Display::onDisplaysUpdated = nullptr;

void Display::StaticConstructor()
{
    // The list doubles as the "already run" flag. Without this return a later call would put back
    // the one-display list and drop the handlers that scripts have added.
    if (s_displays != nullptr)
        return;
    auto* list = static_cast<Trellis::ScriptArrayOf<Display*>*>(Trellis::NewArray(Trellis::ClassOf<Display>(), 1));
    // Until RecreateDisplayList supplies real handles there is a single display with handle 0, and
    // it is also the main one.
    list->Data()[0] = NewDisplay(0);
    s_displays = list;
    _mainDisplay = list->Data()[0];
    onDisplaysUpdated = nullptr;
}

Trellis::ScriptArrayOf<Display*>* Display::displays()
{
    // The accessors run the set-up themselves, so a script may touch any of them first.
    StaticConstructor();
    return s_displays;
}

Display* Display::main()
{
    StaticConstructor();
    return _mainDisplay;
}

void Display::add_onDisplaysUpdated(DisplaysUpdatedDelegate* value)
{
    StaticConstructor();
    // The helper returns the new chain and leaves the old one as it was, so the result must be
    // stored back or the handler is lost.
    onDisplaysUpdated = CombineDelegateChains(onDisplaysUpdated, value);
}

void Display::remove_onDisplaysUpdated(DisplaysUpdatedDelegate* value)
{
    StaticConstructor();
    onDisplaysUpdated = RemoveDelegateChain(onDisplaysUpdated, value);
}

Display::DisplaysUpdatedDelegate* Display::DisplaysUpdatedDelegate::New(Method method, Trellis::ScriptObject* target)
{
    // Makes a chain of one link: m_Next is null until chains are combined.
    DisplaysUpdatedDelegate* made = Trellis::New<DisplaysUpdatedDelegate>();
    made->m_Target = target;
    made->m_Method = method;
    made->m_Next = nullptr;
    return made;
}

void Display::DisplaysUpdatedDelegate::Invoke()
{
    // Calls this link first and then each link after it, handing every method its own target.
    // Called on a link in the middle, it would skip the ones before.
    for (DisplaysUpdatedDelegate* c = this; c != nullptr; c = c->m_Next)
        c->m_Method(c->m_Target);
}

Trellis::ScriptAsyncResult* Display::DisplaysUpdatedDelegate::BeginInvoke(Trellis::ScriptAsyncCallback* callback,
                                                                          Trellis::ScriptObject* object)
{
    // The whole chain runs as one asynchronous call. The lambda uses only this, captured as a
    // pointer, so it holds no reference to the parameters of this function. The result returned
    // here is what EndInvoke takes.
    return Trellis::BeginAsyncCall(
        this, [&] { Invoke(); }, callback, object);
}

void Display::DisplaysUpdatedDelegate::EndInvoke(Trellis::ScriptAsyncResult* result)
{
    Trellis::EndAsyncCall(this, result);
}

namespace
{
// (width, height) of the display's surface; the rendering and the system
// sizes are the same query on this platform.
std::pair<int32_t, int32_t> ExtentsOf(const Display* display, bool system)
{
    // Every size getter makes the full query and keeps one half: for a 1920 by 1080 surface the
    // pair is (1920, 1080), widths take first and heights take second. Reading a width and then a
    // height is therefore two separate queries.
    int32_t width = 0, height = 0;
    if (system)
        Display::GetSystemExtImpl(HandleOf(display), width, height);
    else
        Display::GetRenderingExtImpl(HandleOf(display), width, height);
    return {width, height};
}
} // namespace

int32_t Display::renderingWidth()
{
    return ExtentsOf(this, false).first;
}
int32_t Display::renderingHeight()
{
    return ExtentsOf(this, false).second;
}
int32_t Display::systemWidth()
{
    return ExtentsOf(this, true).first;
}
int32_t Display::systemHeight()
{
    return ExtentsOf(this, true).second;
}
namespace
{
// (colour, depth) of the display's surface.
std::pair<RenderBuffer, RenderBuffer> BuffersOf(const Display* display)
{
    RenderBuffer color, depth;
    // Both surfaces are fetched together even when the caller wants one of them.
    Display::GetRenderingBuffersImpl(HandleOf(display), color, depth);
    return {color, depth};
}
} // namespace

RenderBuffer Display::colorBuffer()
{
    return BuffersOf(this).first;
}
RenderBuffer Display::depthBuffer()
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
void Display::SetRenderingResolution(int32_t width, int32_t height)
{
    SetRenderingResolutionImpl(HandleOf(this), width, height);
}
Vector3 Display::RelativeMouseAt(const Vector3& inputMouseCoordinates)
{
    int32_t rx = 0, ry = 0;
    // The casts drop the fraction towards zero, so 12.9 becomes 12 and -0.5 becomes 0. The input's
    // z is not used.
    const int32_t display = RelativeMouseAtImpl(int32_t(inputMouseCoordinates.x), int32_t(inputMouseCoordinates.y), rx, ry);
    // x and y carry the relative position and z carries the display index, so z must not be read
    // as a depth.
    return Vector3(float(rx), float(ry), float(display));
}

// Replaces the list with new Display objects, one per handle in the given order. Objects that
// scripts kept from the old list still hold their old handles. Handlers are not called from here;
// FireDisplaysUpdated does that separately.
void Display::RecreateDisplayList(const intptr_t* handles, int count)
{
    StaticConstructor();
    // A null array or a count of zero or less all mean an empty list: null with a count of 3 gives
    // length 0.
    const int length = handles != nullptr && count > 0 ? count : 0;
    auto* list = static_cast<Trellis::ScriptArrayOf<Display*>*>(Trellis::NewArray(Trellis::ClassOf<Display>(), length));
    s_displays = list;
    for (int i = 0; i < length; ++i)
        list->Data()[i] = NewDisplay(handles[i]);
    // The empty list is already published at this point, while _mainDisplay still refers to the
    // previous main display.
    if (length == 0)
        RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
    // The first handle decides the main display, so the order of the handles matters.
    _mainDisplay = list->Data()[0];
}

void Display::FireDisplaysUpdated()
{
    // The chain is never changed in place, so handlers may add or remove
    // handlers while it runs.
    if (onDisplaysUpdated != nullptr)
        onDisplaysUpdated->Invoke();
}

namespace
{
const Trellis::ClassRegistrationOf<Display> s_DisplayClass(kEngineImageName, "VelkoEngine", "Display",
                                                           [](auto& c)
                                                           {
                                                               c.Field("nativeDisplay", &Display::nativeDisplay,
                                                                       Trellis::kFieldAttrPrivate);
                                                               // The script's field name is "displays"; in C++ that
                                                               // name belongs to the accessor, hence s_displays.
                                                               c.StaticField("displays", &Display::s_displays);
                                                               c.StaticField("_mainDisplay", &Display::_mainDisplay,
                                                                             Trellis::kFieldAttrPrivate);
                                                               c.StaticField("onDisplaysUpdated", &Display::onDisplaysUpdated,
                                                                             Trellis::kFieldAttrPrivate);
                                                               AddScriptApiMethods<Display>(c);
                                                           });
// The slash in the name marks a class nested in Display. Only the object references m_Target and
// m_Next are registered as fields here; m_Method is a native function pointer.
const Trellis::ClassRegistrationOf<Display::DisplaysUpdatedDelegate>
    s_DisplaysUpdatedDelegateClass(kEngineImageName, "VelkoEngine", "Display/DisplaysUpdatedDelegate",
                                   [](auto& c)
                                   {
                                       c.Sealed();
                                       c.Field("m_Target", &Display::DisplaysUpdatedDelegate::m_Target, Trellis::kFieldAttrPrivate);
                                       c.Field("m_Next", &Display::DisplaysUpdatedDelegate::m_Next, Trellis::kFieldAttrPrivate);
                                       AddScriptApiMethods<Display::DisplaysUpdatedDelegate>(c);
                                   });
} // namespace

// The strings are the names on the script side and the template arguments the functions behind
// them, so renaming a C++ member must leave its string alone. The get_, add_ and remove_ prefixes
// are the .NET names of property and event accessors.
static const ScriptApiRows<Display> s_DisplayRows{
    ScriptApiRow::Internal<&Display::GetSystemExtImpl>("GetSystemExtImpl"),
    ScriptApiRow::Internal<&Display::GetRenderingExtImpl>("GetRenderingExtImpl"),
    ScriptApiRow::Internal<&Display::GetRenderingBuffersImpl>("GetRenderingBuffersImpl"),
    ScriptApiRow::Internal<&Display::SetRenderingResolutionImpl>("SetRenderingResolutionImpl"),
    ScriptApiRow::Internal<&Display::ActivateDisplayImpl>("ActivateDisplayImpl"),
    ScriptApiRow::Internal<&Display::SetParamsImpl>("SetParamsImpl"),
    ScriptApiRow::Internal<&Display::RelativeMouseAtImpl>("RelativeMouseAtImpl"),
    ScriptApiRow::MethodOnly<&Display::displays>("get_displays"),
    ScriptApiRow::MethodOnly<&Display::main>("get_main"),
    ScriptApiRow::MethodOnly<&Display::add_onDisplaysUpdated>("add_onDisplaysUpdated"),
    ScriptApiRow::MethodOnly<&Display::remove_onDisplaysUpdated>("remove_onDisplaysUpdated"),
    ScriptApiRow::Method<&Display::renderingWidth>("get_renderingWidth"),
    ScriptApiRow::Method<&Display::renderingHeight>("get_renderingHeight"),
    ScriptApiRow::Method<&Display::systemWidth>("get_systemWidth"),
    ScriptApiRow::Method<&Display::systemHeight>("get_systemHeight"),
    ScriptApiRow::Method<&Display::colorBuffer>("get_colorBuffer"),
    ScriptApiRow::Method<&Display::depthBuffer>("get_depthBuffer"),
    ScriptApiRow::Method<&Display::SetRenderingResolution>("SetRenderingResolution"),
    ScriptApiRow::MethodOnly<&Display::FireDisplaysUpdated>("FireDisplaysUpdated"),
};

static const ScriptApiRows<Display::DisplaysUpdatedDelegate> s_DisplayDisplaysUpdatedDelegateRows{
    ScriptApiRow::Method<&Display::DisplaysUpdatedDelegate::Invoke>("Invoke"),
    ScriptApiRow::Method<&Display::DisplaysUpdatedDelegate::BeginInvoke>("BeginInvoke"),
    ScriptApiRow::Method<&Display::DisplaysUpdatedDelegate::EndInvoke>("EndInvoke"),
};

} // namespace VelkoEngine

const InternalCallTable* GetDisplayInternalCallTables(int& outCount)
{
    // Static, so the returned pointer stays valid after the call.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Display>("VelkoEngine.Display"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}
