/*
 * Defines four script classes whose objects carry a pointer to a native curve, gradient, offset or
 * style, and registers them with the script runtime. Constructing a wrapper allocates its native
 * value and arranges for the collector to free it, while native code reaches the value through
 * GetScriptWrapperNative, which allocates one on demand. Allocation, finalizer and explicit free
 * share m_Ptr, and null there means that the wrapper has no value at the moment. The kind
 * enumeration, the class lookup and the explicit instantiations near the end have to be extended
 * together when a class is added.
 */
#include "Runtime/Simulation/Scripting/Serialization/NativeBackedScriptClasses.h"

// Has to come before gc.h, which reads it to select the collector's thread-aware interface.
#define GC_THREADS 1
#include <gc/gc.h>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"

namespace
{
// Init and FreeNative both ask here, so a value is deleted under the label it was allocated with.
template <class Native> constexpr MemLabelIdentifier NativeLabel()
{
    if constexpr (std::is_same_v<Native, AnimationCurve>)
        return kMemAnimation;
    else
        return kMemScriptingNativeRuntime;
}

// Declared ahead because Init takes its address, while its body needs the complete NativeBacked.
template <class Native> void FreeNative(void* object, void*);

// The object starts at its allocation, so the collector can finalize it.
template <class Native> struct NativeBacked : Trellis::ScriptObject
{
    // Holds a Native stored without its type. Readers cast it back, so the Native they name has to
    // match the wrapper's class. It is null after FreeNative, and in an object whose constructor
    // has not run.
    void* m_Ptr;

    NativeBacked() : m_Ptr(nullptr) { Init(); }

    // Overwrites m_Ptr without freeing what it held, so it may be called only while m_Ptr is null.
    // Running it again after an explicit free registers the same finalizer once more, which
    // replaces the earlier registration instead of adding a second one.
    void Init()
    {
        m_Ptr = VELKO_NEW(Native, NativeLabel<Native>())();
        // The no-order form lets the collector finalize wrappers that are part of a reference
        // cycle. That is enough here because FreeNative touches nothing but this object's own
        // pointer and native value.
        GC_register_finalizer_no_order(this, &FreeNative<Native>, nullptr, nullptr, nullptr);
    }
};

// Runs in two ways: as the collector's finalizer, and as a direct call from
// FreeScriptWrapperNative. The second parameter is the collector's client data, which Init
// registers as null.
template <class Native> void FreeNative(void* object, void*)
{
    auto* self = static_cast<NativeBacked<Native>*>(object);
    Native* native = static_cast<Native*>(self->m_Ptr);
    // Cleared before the delete, so that a later run on the same object, such as the finalizer
    // after an explicit free, finds null and does nothing.
    self->m_Ptr = nullptr;
    if (native != nullptr)
        VELKO_DELETE(native, NativeLabel<Native>());
}

struct ScriptAnimationCurve : NativeBacked<AnimationCurve>
{
};
struct ScriptGradient : NativeBacked<Gradient>
{
};
// The script API's RectOffset and GUIStyle view these objects: the field
// layouts are theirs. An offset or state made for a style's sub-record
// points into the style (kept in m_SourceStyle) and is never freed itself.
struct ScriptRectOffset : NativeBacked<RectOffset>
{
    Trellis::ScriptObject* m_SourceStyle;
};
struct ScriptGUIStyle : NativeBacked<GUIStyle>
{
    // The wrappers of the states and offsets, made on first access.
    Trellis::ScriptObject* m_Normal;
    Trellis::ScriptObject* m_Hover;
    Trellis::ScriptObject* m_Active;
    Trellis::ScriptObject* m_Focused;
    Trellis::ScriptObject* m_OnNormal;
    Trellis::ScriptObject* m_OnHover;
    Trellis::ScriptObject* m_OnActive;
    Trellis::ScriptObject* m_OnFocused;
    Trellis::ScriptObject* m_Border;
    Trellis::ScriptObject* m_Padding;
    Trellis::ScriptObject* m_Margin;
    Trellis::ScriptObject* m_Overflow;
    // The font's wrapper as the font getter last handed it out; a read
    // replaces the native style, so it is dropped then.
    Trellis::ScriptObject* m_FontInternal;

    void InternalOnAfterDeserialize() { m_FontInternal = nullptr; }
};

// The part that the four registrations have in common. The classes with further fields add them
// after this call.
template <class T> void DescribeNativeBacked(Trellis::ClassBuilder<T>& c)
{
    c.Sealed();
    c.Field("m_Ptr", &T::m_Ptr, Trellis::kFieldAttrPrivate);
}

const Trellis::ClassRegistrationOf<ScriptAnimationCurve> s_AnimationCurve(kEngineImageName, "VelkoEngine", "AnimationCurve",
                                                                          [](auto& c) { DescribeNativeBacked(c); });
const Trellis::ClassRegistrationOf<ScriptGradient> s_Gradient(kEngineImageName, "VelkoEngine", "Gradient",
                                                              [](auto& c) { DescribeNativeBacked(c); });
const Trellis::ClassRegistrationOf<ScriptRectOffset> s_RectOffset(kEngineImageName, "VelkoEngine", "RectOffset",
                                                                  [](auto& c)
                                                                  {
                                                                      DescribeNativeBacked(c);
                                                                      c.Field("m_SourceStyle", &ScriptRectOffset::m_SourceStyle,
                                                                              Trellis::kFieldAttrPrivate);
                                                                  });
const Trellis::ClassRegistrationOf<ScriptGUIStyle>
    s_GUIStyle(kEngineImageName, "VelkoEngine", "GUIStyle",
               [](auto& c)
               {
                   DescribeNativeBacked(c);
                   c.Field("m_Normal", &ScriptGUIStyle::m_Normal, Trellis::kFieldAttrPrivate);
                   c.Field("m_Hover", &ScriptGUIStyle::m_Hover, Trellis::kFieldAttrPrivate);
                   c.Field("m_Active", &ScriptGUIStyle::m_Active, Trellis::kFieldAttrPrivate);
                   c.Field("m_Focused", &ScriptGUIStyle::m_Focused, Trellis::kFieldAttrPrivate);
                   c.Field("m_OnNormal", &ScriptGUIStyle::m_OnNormal, Trellis::kFieldAttrPrivate);
                   c.Field("m_OnHover", &ScriptGUIStyle::m_OnHover, Trellis::kFieldAttrPrivate);
                   c.Field("m_OnActive", &ScriptGUIStyle::m_OnActive, Trellis::kFieldAttrPrivate);
                   c.Field("m_OnFocused", &ScriptGUIStyle::m_OnFocused, Trellis::kFieldAttrPrivate);
                   c.Field("m_Border", &ScriptGUIStyle::m_Border, Trellis::kFieldAttrPrivate);
                   c.Field("m_Padding", &ScriptGUIStyle::m_Padding, Trellis::kFieldAttrPrivate);
                   c.Field("m_Margin", &ScriptGUIStyle::m_Margin, Trellis::kFieldAttrPrivate);
                   c.Field("m_Overflow", &ScriptGUIStyle::m_Overflow, Trellis::kFieldAttrPrivate);
                   c.Field("m_FontInternal", &ScriptGUIStyle::m_FontInternal, Trellis::kFieldAttrPrivate);
                   c.template Method<&ScriptGUIStyle::InternalOnAfterDeserialize>("InternalOnAfterDeserialize");
               });
} // namespace

// Needs a case for each kind below kNativeBackedKindCount, because FindNativeBackedKind walks that
// range through this function. Other values give null.
ScriptingClassPtr GetNativeBackedScriptClass(NativeBackedKind kind)
{
    switch (kind)
    {
    case kNativeAnimationCurve:
        return Trellis::ClassOf<ScriptAnimationCurve>();
    case kNativeGradient:
        return Trellis::ClassOf<ScriptGradient>();
    case kNativeRectOffset:
        return Trellis::ClassOf<ScriptRectOffset>();
    case kNativeGUIStyle:
        return Trellis::ClassOf<ScriptGUIStyle>();
    default:
        return nullptr;
    }
}

int FindNativeBackedKind(ScriptingClassPtr klass)
{
    // Rejected before the search, since a kind whose class came back null would otherwise compare
    // equal to it.
    if (klass == nullptr)
        return -1;
    for (int kind = 0; kind < kNativeBackedKindCount; ++kind)
    {
        // Classes are compared by identity, so a class derived from one of the four is not
        // recognised.
        if (GetNativeBackedScriptClass(NativeBackedKind(kind)) == klass)
            return kind;
    }
    return -1;
}

// The cast is not checked: the wrapper must be non-null and its class must belong to Native.
// Because Init also registers the finalizer, a value made here is released in the same way as one
// made by the constructor.
template <class Native> Native& GetScriptWrapperNative(ScriptingObjectPtr wrapper)
{
    auto* self = reinterpret_cast<NativeBacked<Native>*>(wrapper);
    if (self->m_Ptr == nullptr)
        self->Init();
    return *static_cast<Native*>(self->m_Ptr);
}

template <class Native> void FreeScriptWrapperNative(ScriptingObjectPtr wrapper)
{
    if (wrapper != nullptr)
        FreeNative<Native>(wrapper, nullptr);
}

// The two templates are defined in this file and not in the header, so other files can link only
// against the instantiations listed here. Using a further type, or the explicit free for another
// class, needs a line of its own.
template void FreeScriptWrapperNative<GUIStyle>(ScriptingObjectPtr);
template AnimationCurve& GetScriptWrapperNative<AnimationCurve>(ScriptingObjectPtr);
template Gradient& GetScriptWrapperNative<Gradient>(ScriptingObjectPtr);
template RectOffset& GetScriptWrapperNative<RectOffset>(ScriptingObjectPtr);
template GUIStyle& GetScriptWrapperNative<GUIStyle>(ScriptingObjectPtr);

void CallInternalOnAfterDeserialize(ScriptingObjectPtr style)
{
    if (style == nullptr)
        return;
    // Looked up on the first call with a style and then kept. A failed lookup is kept as well, so
    // later calls end at the test below.
    static ScriptingMethodPtr const method =
        ScriptingClassFindMethodWithFlags(GetNativeBackedScriptClass(kNativeGUIStyle), "InternalOnAfterDeserialize", 0, 1);
    if (method == nullptr)
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = style;
    // Receives what the method throws. It is not looked at afterwards, so the caller learns
    // nothing of a failed callback.
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}
