#pragma once

#include "Core/Math/AnimationCurve.h"
#include "Core/Math/Gradient.h"
#include "Runtime/Simulation/Scripting/GUIStyle.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// Script classes whose data lives in a native value: the script object holds
// only "m_Ptr", which owns the value; the constructor makes it, the
// collector's finalizer frees it.
enum NativeBackedKind
{
    kNativeAnimationCurve,
    kNativeGradient,
    kNativeRectOffset,
    kNativeGUIStyle,
    kNativeBackedKindCount
};

// "VelkoEngine.AnimationCurve", "VelkoEngine.Gradient",
// "VelkoEngine.RectOffset", "VelkoEngine.GUIStyle".
ScriptingClassPtr GetNativeBackedScriptClass(NativeBackedKind kind);
// The kind of a script class, or -1.
int FindNativeBackedKind(ScriptingClassPtr klass);

// The native value behind a wrapper of the matching class; a wrapper made
// without its constructor gets a default value first.
template <class Native> Native& GetScriptWrapperNative(ScriptingObjectPtr wrapper);
// Frees the wrapper's native value now (its finalizer then has nothing to
// free); the next GetScriptWrapperNative makes a default one.
template <class Native> void FreeScriptWrapperNative(ScriptingObjectPtr wrapper);

// Calls the style's "InternalOnAfterDeserialize" (an instance method of the
// style class or a parent) without arguments; nothing when there is none.
void CallInternalOnAfterDeserialize(ScriptingObjectPtr style);
