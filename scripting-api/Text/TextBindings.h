#pragma once

#include <cstdint>

#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Text/TextTypes.h"

// The engine side of the script classes VelkoEngine.GUIText,
// VelkoEngine.Font and VelkoEngine.TextGenerator, one function per internal
// call, named as the script calls it. A null GUIText or Font wrapper, or one
// whose object is gone, raises the null-reference error (empty message)
// before anything changes. Main thread.
namespace TextBindings
{

ScriptingStringPtr GUIText_get_text(ScriptingObjectPtr self);
// Null sets an empty text.
void GUIText_set_text(ScriptingObjectPtr self, ICallString value);
void GUIText_INTERNAL_get_color(ScriptingObjectPtr self, VelkoEngine::Color& out);
// Each component clamped to 0..1, times 255, plus 0.5, truncated.
void GUIText_INTERNAL_set_color(ScriptingObjectPtr self, const VelkoEngine::Color& value);

ScriptingObjectPtr Font_get_material(ScriptingObjectPtr self);
ScriptingArrayPtr Font_get_fontNames(ScriptingObjectPtr self);
void Font_RequestCharactersInTexture(ScriptingObjectPtr self, ICallString characters, int32_t size, VelkoEngine::FontStyle style);
// False, with info unchanged, for a character the font does not have.
bool Font_GetCharacterInfo(ScriptingObjectPtr self, char16_t ch, VelkoEngine::CharacterInfo& info, int32_t size,
                           VelkoEngine::FontStyle style);
bool Font_get_dynamic(ScriptingObjectPtr self);

// A script TextGenerator owns one native generator in m_Ptr. Every call but
// Init and Dispose_cpp raises the null-reference error "GetRef" when the
// generator or its native object is missing; the list calls first raise the
// argument error for a null list. Lists are filled in place: a new item array
// only when the old one is too short, the size set, the version stepped.
void TextGenerator_Init(ScriptingObjectPtr self);
// Frees the native generator and clears m_Ptr, so a second dispose is harmless.
void TextGenerator_Dispose_cpp(ScriptingObjectPtr self);
bool TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(ScriptingObjectPtr self, ICallString text, ScriptingObjectPtr font,
                                                       VelkoEngine::Color& color, int32_t fontSize, float scaleFactor,
                                                       float lineSpacing, VelkoEngine::FontStyle fontStyle, bool richText,
                                                       bool resizeTextForBestFit, int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
                                                       int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds,
                                                       VelkoEngine::TextAnchor textAnchor, float extentsX, float extentsY, float pivotX,
                                                       float pivotY, bool generateOutOfBounds);
VelkoEngine::Rect TextGenerator_get_rectExtents(ScriptingObjectPtr self);
int32_t TextGenerator_get_vertexCount(ScriptingObjectPtr self);
void TextGenerator_GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr vertices);
ScriptingArrayPtr TextGenerator_GetVerticesArray(ScriptingObjectPtr self);
int32_t TextGenerator_get_characterCount(ScriptingObjectPtr self);
void TextGenerator_GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr characters);
ScriptingArrayPtr TextGenerator_GetCharactersArray(ScriptingObjectPtr self);
int32_t TextGenerator_get_lineCount(ScriptingObjectPtr self);
void TextGenerator_GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr lines);
ScriptingArrayPtr TextGenerator_GetLinesArray(ScriptingObjectPtr self);
int32_t TextGenerator_get_fontSizeUsedForBestFit(ScriptingObjectPtr self);
} // namespace TextBindings

// The tables of the calls above, and their registration at start-up.
const struct InternalCallTable* GetTextInternalCallTables(int& outCount);
void RegisterTextInternalCalls();
