#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Color.h"

// The engine side of the script classes VelkoEngine.GUIText and
// VelkoEngine.Font, one function per internal call, named as the script calls
// it. A null wrapper or one whose object is gone raises the null-reference
// error (empty message) before anything changes. Main thread.
namespace TextBindings
{
// The script CharacterInfo: flipped crosses as one byte.
struct ScriptCharacterInfo
{
    int32_t index;
    float uv[4];
    float vert[4];
    float width;
    int32_t size;
    int32_t style;
    uint8_t flipped;
    int32_t ascent;
};

ScriptingStringPtr GUIText_get_text(ScriptingObjectPtr self);
// Null sets an empty text.
void GUIText_set_text(ScriptingObjectPtr self, ICallString value);
void GUIText_INTERNAL_get_color(ScriptingObjectPtr self, VelkoEngine::Color& out);
// Each component clamped to 0..1, times 255, plus 0.5, truncated.
void GUIText_INTERNAL_set_color(ScriptingObjectPtr self, const VelkoEngine::Color& value);

ScriptingObjectPtr Font_get_material(ScriptingObjectPtr self);
ScriptingArrayPtr Font_get_fontNames(ScriptingObjectPtr self);
void Font_RequestCharactersInTexture(ScriptingObjectPtr self, ICallString characters, int32_t size, int32_t style);
// C++ scripts call it directly: the record is not a registered script type.
bool Font_GetCharacterInfo(ScriptingObjectPtr self, uint16_t ch, ScriptCharacterInfo* info, int32_t size, int32_t style);
bool Font_get_dynamic(ScriptingObjectPtr self);
} // namespace TextBindings

// The tables of the calls above, and their registration at start-up.
const struct InternalCallTable* GetTextInternalCallTables(int& outCount);
void RegisterTextInternalCalls();
