#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The engine side of VelkoEngine.GUITexture and VelkoEngine.GUILayer. `self`
// must be alive (else the null-reference error); a texture argument is
// taken as its native pointer, null for a null or dead wrapper.
namespace GUIElementBindings
{
void GUITexture_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf& color);
void GUITexture_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf& color);
ScriptingObjectPtr GUITexture_get_texture(ScriptingObjectPtr self);
void GUITexture_set_texture(ScriptingObjectPtr self, ScriptingObjectPtr texture);
// The GUI element under the screen position (x and y), or null.
ScriptingObjectPtr GUILayer_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f& screenPosition);
} // namespace GUIElementBindings

const InternalCallTable* GetGUIElementInternalCallTables(int& outCount);
// Gives the mouse-event pass the GUI layers' hit test.
void InstallGUILayerMouseHitTest();
