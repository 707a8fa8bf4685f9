#pragma once

#include <cstdint>

#include "Platform/Trellis/TrellisObject.h"
#include "scripting-api/Math/Rect.h"
#include "scripting-api/Text/TextTypes.h"

// The script text generator: a text laid out in a box by the engine's native
// generator, handed to scripts as vertices, caret positions and lines. A
// populate with the same text and equal settings as the last one returns the
// last result without generating again.
namespace VelkoEngine
{
struct TextGenerator : Trellis::ScriptObject
{
    void* m_Ptr = nullptr;
    Trellis::ScriptString* m_LastString = nullptr;
    TextGenerationSettings m_LastSettings;
    bool m_HasGenerated = false;
    bool m_LastValid = false;
    // Made once and reused for the object's lifetime.
    Trellis::ScriptListOf<UIVertex>* m_Verts = nullptr;
    Trellis::ScriptListOf<UICharInfo>* m_Characters = nullptr;
    Trellis::ScriptListOf<UILineInfo>* m_Lines = nullptr;
    bool m_CachedVerts = false;
    bool m_CachedCharacters = false;
    bool m_CachedLines = false;

    TextGenerator() { Construct(kDefaultCapacity); }
    static TextGenerator* New(int32_t initialCapacity = kDefaultCapacity);
    // The script constructor: lists sized for `initialCapacity` characters and
    // a new native generator.
    void Construct(int32_t initialCapacity);
    // Frees the native generator; a second dispose is harmless.
    void Dispose();
    void Finalize() { Dispose(); }

    void Invalidate() { m_HasGenerated = false; }
    bool Populate(Trellis::ScriptString* str, TextGenerationSettings settings);
    bool PopulateAlways(Trellis::ScriptString* str, TextGenerationSettings settings);
    // Size, style and best fit only with a dynamic font; otherwise warned
    // about and dropped.
    TextGenerationSettings ValidatedSettings(TextGenerationSettings settings);
    // The unwrapped width, and the height with unlimited room below.
    float GetPreferredWidth(Trellis::ScriptString* str, TextGenerationSettings settings);
    float GetPreferredHeight(Trellis::ScriptString* str, TextGenerationSettings settings);

    // Copied from the native generator at most once per generation.
    Trellis::ScriptListOf<UIVertex>* verts();
    Trellis::ScriptListOf<UICharInfo>* characters();
    Trellis::ScriptListOf<UILineInfo>* lines();
    int32_t characterCountVisible();

    Rect rectExtents();
    int32_t vertexCount();
    int32_t characterCount();
    int32_t lineCount();
    int32_t fontSizeUsedForBestFit();
    void GetVertices(Trellis::ScriptListOf<UIVertex>* vertices);
    void GetCharacters(Trellis::ScriptListOf<UICharInfo>* characters);
    void GetLines(Trellis::ScriptListOf<UILineInfo>* lines);
    Trellis::ScriptArrayOf<UIVertex>* GetVerticesArray();
    Trellis::ScriptArrayOf<UICharInfo>* GetCharactersArray();
    Trellis::ScriptArrayOf<UILineInfo>* GetLinesArray();

    // The internal calls behind the members above. Every member but Init
    // and Dispose_cpp raises the null-reference error "GetRef" without the
    // native generator; the list members first raise the argument error for
    // a null list. Lists are filled in place: a new item array only when the
    // old one is too short, the size set, the version stepped.
    void Init();
    void Dispose_cpp();
    bool Populate_Internal_cpp(Trellis::ScriptString* text, Font* font, Color& color, int32_t fontSize, float scaleFactor, float lineSpacing,
                               FontStyle fontStyle, bool richText, bool resizeTextForBestFit, int32_t resizeTextMinSize,
                               int32_t resizeTextMaxSize, int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds,
                               TextAnchor textAnchor, float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds);

    static constexpr int32_t kDefaultCapacity = 50;
};

// Keeps the generator's script classes linked.
void LinkTextGeneratorClasses();
} // namespace VelkoEngine
