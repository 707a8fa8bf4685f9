/*
 * Implements the script text types: glyph metrics, generation settings and a generator that lays
 * out strings through a native object. Populate skips the work when text and settings match the
 * last run; otherwise PopulateAlways stores them, drops the cached lists, validates the settings
 * and fills a native request. The vertex, character and line lists are refilled on first access
 * after a run. Construct has to come first, since it creates the lists and the native object,
 * which Dispose releases. Registration objects and row tables at the end describe the types and
 * their methods to the script runtime.
 */
#include "scripting-api/Text/TextGenerator.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Interface/Text/NativeTextGenerator.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/Text/TextNative.h"

namespace VelkoEngine
{
Color32 UIVertex::s_DefaultColor(255, 255, 255, 255);
Vector4 UIVertex::s_DefaultTangent(1.0f, 0.0f, 0.0f, -1.0f);
// The colour and tangent repeat the values of the two defaults above as literals, so a change to a
// default does not reach this vertex unless it is made here too.
UIVertex UIVertex::simpleVert = {Vector3(0.0f, 0.0f, 0.0f), Vector3::back(),     Color32(255, 255, 255, 255),
                                 Vector2(0.0f, 0.0f),       Vector2(0.0f, 0.0f), Vector4(1.0f, 0.0f, 0.0f, -1.0f)};

// Cuts toward zero: a stored width of 7.9 gives 7.
int32_t CharacterInfo::advance() const
{
    return int32_t(width);
}

// Measures the glyph's rectangle, whereas advance above reads the separate width field.
int32_t CharacterInfo::glyphWidth() const
{
    return int32_t(vert.m_Width);
}

// The rectangle starts at the glyph's top edge and runs down, so its height is negative and the
// sign is turned: -12 gives 12.
int32_t CharacterInfo::glyphHeight() const
{
    return int32_t(-vert.m_Height);
}

// The same value as minX: the distance from the pen position to the left edge of the glyph,
// negative when the glyph reaches back.
int32_t CharacterInfo::bearing() const
{
    return int32_t(vert.m_XMin);
}

int32_t CharacterInfo::minX() const
{
    return int32_t(vert.m_XMin);
}

// Adds before cutting, so the result can differ from minX plus glyphWidth: a left edge of 1.5 and
// a width of 6.7 give 8, while the parts cut one by one give 1 + 6 = 7.
int32_t CharacterInfo::maxX() const
{
    return int32_t(vert.m_XMin + vert.m_Width);
}

// The negative height leads from the top edge to the bottom one, and the ascent shifts the result.
// With ascent 20, m_YMin -4 and m_Height -12 this is 20 - 16 = 4.
int32_t CharacterInfo::minY() const
{
    return ascent + int32_t(vert.m_YMin + vert.m_Height);
}

// Despite its name, m_YMin holds the top edge here. With the numbers used for minY this is 20 - 4
// = 16, and the difference of 12 equals glyphHeight.
int32_t CharacterInfo::maxY() const
{
    return ascent + int32_t(vert.m_YMin);
}

// The four UnFlipped corners read the texture rectangle as stored and ignore the flipped flag. The
// corners further down build on them.
Vector2 CharacterInfo::uvBottomLeftUnFlipped() const
{
    return Vector2(uv.m_XMin, uv.m_YMin);
}

Vector2 CharacterInfo::uvBottomRightUnFlipped() const
{
    return Vector2(uv.m_XMin + uv.m_Width, uv.m_YMin);
}

Vector2 CharacterInfo::uvTopRightUnFlipped() const
{
    return Vector2(uv.m_XMin + uv.m_Width, uv.m_YMin + uv.m_Height);
}

Vector2 CharacterInfo::uvTopLeftUnFlipped() const
{
    return Vector2(uv.m_XMin, uv.m_YMin + uv.m_Height);
}

// Flipping mirrors the glyph about the diagonal from bottom left to top right, so this corner and
// the top right one are the same in both cases.
Vector2 CharacterInfo::uvBottomLeft() const
{
    return uvBottomLeftUnFlipped();
}

Vector2 CharacterInfo::uvBottomRight() const
{
    return flipped ? uvTopLeftUnFlipped() : uvBottomRightUnFlipped();
}

Vector2 CharacterInfo::uvTopRight() const
{
    return uvTopRightUnFlipped();
}

// The counterpart of uvBottomRight. Both must test the flag the same way, or two corners of the
// glyph would share one texture point.
Vector2 CharacterInfo::uvTopLeft() const
{
    return flipped ? uvBottomRightUnFlipped() : uvTopLeftUnFlipped();
}

// Populate reuses its last result when this returns true. Scale, spacing, extents and pivot
// compare with a tolerance, so tiny rounding differences in a layout do not start a new run.
bool TextGenerationSettings::Equals(const TextGenerationSettings& other) const
{
    return CompareColors(color, other.color) && fontSize == other.fontSize && Mathf::Approximately(scaleFactor, other.scaleFactor) &&
           resizeTextMinSize == other.resizeTextMinSize && resizeTextMaxSize == other.resizeTextMaxSize &&
           Mathf::Approximately(lineSpacing, other.lineSpacing) && fontStyle == other.fontStyle && richText == other.richText &&
           textAnchor == other.textAnchor && resizeTextForBestFit == other.resizeTextForBestFit && updateBounds == other.updateBounds &&
           horizontalOverflow == other.horizontalOverflow && verticalOverflow == other.verticalOverflow &&
           CompareVector2(generationExtents, other.generationExtents) && CompareVector2(pivot, other.pivot) &&
           Object::op_Equality(font, other.font);
}

// Compares after conversion to bytes, so two colours that differ by less than a byte step can
// count as equal. Alpha takes part like the other channels.
bool TextGenerationSettings::CompareColors(const Color& left, const Color& right)
{
    const Color32 a(left), b(right);
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Both axes must match within the tolerance of Mathf::Approximately; used for the extents and the
// pivot.
bool TextGenerationSettings::CompareVector2(const Vector2& left, const Vector2& right)
{
    return Mathf::Approximately(left.x, right.x) && Mathf::Approximately(left.y, right.y);
}

namespace
{
// Creates an empty list with room for capacity items, so early fills need no new array. A negative
// capacity is raised to 0, since an array cannot have a negative length.
template <class T> Trellis::ScriptListOf<T>* NewResultList(int32_t capacity)
{
    auto* list = static_cast<Trellis::ScriptListOf<T>*>(
        static_cast<Trellis::ScriptList*>(Trellis::NewObject(Trellis::TypeOf<Trellis::ScriptListOf<T>>::Class())));
    list->_items = Trellis::NewArray(Trellis::ClassOf<T>(), std::max(capacity, 0));
    list->_size = 0;
    return list;
}

// Copies `count` results into a script list in place, growing its item array
// only when it is too short.
template <class Script, class Native> void FillResultList(Trellis::ScriptListOf<Script>* list, const std::vector<Native>& results, size_t count)
{
    // Checks the sizes alone. Fields must also keep the same order on both sides, because the copy
    // below moves raw bytes.
    static_assert(sizeof(Script) == sizeof(Native), "the script and engine records share one layout");
    // An array that is long enough is kept, so repeated runs on similar texts allocate nothing.
    // Going from 40 items to 24 keeps the array of 40; going to 48 makes a new one of 48.
    if (Trellis::ScriptArrayLength(list->_items) < count)
        list->_items = ScriptingArrayNew(Trellis::ClassOf<Script>(), int(sizeof(Script)), intptr_t(count));
    // For an empty vector the data pointer may be null, and memcpy requires valid pointers even
    // when it copies nothing.
    if (count > 0)
        std::memcpy(Trellis::ScriptArrayData(list->_items), results.data(), count * sizeof(Script));
    // Items past the size may be left over from an earlier, longer result, so readers must go by
    // the size and not by the array's length.
    list->_size = int32_t(count);
    ++list->_version;
}

// Unlike FillResultList this allocates on each call and returns an array of exactly count items.
// Callers must pass a count no larger than the vector.
template <class Script, class Native> Trellis::ScriptArrayOf<Script>* ResultArray(const std::vector<Native>& results, size_t count)
{
    static_assert(sizeof(Script) == sizeof(Native), "the script and engine records share one layout");
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::ClassOf<Script>(), int(sizeof(Script)), intptr_t(count));
    if (count > 0)
        std::memcpy(Trellis::ScriptArrayData(array), results.data(), count * sizeof(Script));
    return static_cast<Trellis::ScriptArrayOf<Script>*>(array);
}

void CheckResultList(const void* list)
{
    if (list == nullptr)
        RaiseArgumentException("%s", "The results list cannot be null");
}

// A generator without its native object raises "GetRef".
TextRenderingPrivate::NativeTextGenerator& NativeOf(TextGenerator* generator)
{
    // m_Ptr is null once Dispose_cpp has run, so use after disposal ends here instead of in a null
    // dereference.
    if (generator->m_Ptr == nullptr)
        RaiseNullReferenceException("%s", "GetRef");
    return *static_cast<TextRenderingPrivate::NativeTextGenerator*>(generator->m_Ptr);
}

// Plain signatures for the CallAs rows at the end: a count getter, a list filler and an array
// getter, each with the generator passed as an untyped script object.
typedef int32_t (*CountOfSelf)(ScriptingObjectPtr);
typedef void (*FillOfSelf)(ScriptingObjectPtr, ScriptingObjectPtr);
typedef ScriptingArrayPtr (*ArrayOfSelf)(ScriptingObjectPtr);

// String equality as scripts see it: two nulls are equal.
bool SameText(const Trellis::ScriptString* a, const Trellis::ScriptString* b)
{
    // If just one side is null the pointers differ and the result is false, so a null text and an
    // empty text are not the same.
    if (a == nullptr || b == nullptr)
        return a == b;
    // The lengths are compared first because std::equal reads as many characters from b as a has.
    // Content decides, so two separate string objects with equal characters match.
    return a->m_Length == b->m_Length && std::equal(a->m_Chars, a->m_Chars + a->m_Length, b->m_Chars);
}
} // namespace

// Construct is called here only for a capacity other than the default. It then replaces the lists
// and the native generator the object may already have.
TextGenerator* TextGenerator::New(int32_t initialCapacity)
{
    TextGenerator* generator = Trellis::New<TextGenerator>();
    if (initialCapacity != kDefaultCapacity)
        generator->Construct(initialCapacity);
    return generator;
}

void TextGenerator::Construct(int32_t initialCapacity)
{
    // A second construction (the sized constructor after the default one)
    // must not leak the first native generator.
    if (m_Ptr != nullptr)
        Dispose_cpp();
    // Reserves four vertices per character and one extra group of four. A capacity of 50 gives
    // room for 204 vertices and 51 characters. These are starting sizes, not limits, as the fills
    // grow the arrays when needed.
    m_Verts = NewResultList<UIVertex>((initialCapacity + 1) * 4);
    m_Characters = NewResultList<UICharInfo>(initialCapacity + 1);
    m_Lines = NewResultList<UILineInfo>(20);
    Init();
}

// Overwrites m_Ptr without freeing it, which is why Construct disposes an existing native
// generator first.
void TextGenerator::Init()
{
    m_Ptr = VELKO_NEW(TextRenderingPrivate::NativeTextGenerator, kMemFont)();
}

// Releases the native generator only. The three lists stay with the script object, so lists
// already fetched can still be read.
void TextGenerator::Dispose()
{
    Dispose_cpp();
}

void TextGenerator::Dispose_cpp()
{
    if (m_Ptr == nullptr)
        return;
    auto* native = static_cast<TextRenderingPrivate::NativeTextGenerator*>(m_Ptr);
    // Cleared before the delete, so a second call returns early at the null test and the field
    // does not hold a freed address.
    m_Ptr = nullptr;
    VELKO_DELETE(native, kMemFont);
}

// Returns whether the text could be generated, from the last run if nothing changed. Layout code
// can therefore call it repeatedly with the same input at the price of a comparison.
bool TextGenerator::Populate(Trellis::ScriptString* str, TextGenerationSettings settings)
{
    // m_HasGenerated comes first because before the first run the stored text and settings
    // describe no result. A match returns without touching the native generator, so it raises no
    // error even after Dispose.
    if (m_HasGenerated && SameText(str, m_LastString) && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(str, settings);
}

// Runs the generator without comparing against the last input. Call it directly to force a new
// run; Populate comes here when its comparison fails.
bool TextGenerator::PopulateAlways(Trellis::ScriptString* str, TextGenerationSettings settings)
{
    m_LastString = str;
    m_HasGenerated = true;
    // The lists still hold the previous result. Dropping the three flags together makes verts,
    // characters and lines fetch again on their next use, and a flag left set would hand out the
    // old text's data.
    m_CachedVerts = m_CachedCharacters = m_CachedLines = false;
    // The settings are stored as passed in, before validation, because Populate compares against
    // what callers pass. If the corrected copy were stored, a fixed font with a size override
    // would never match, and each call would generate and warn again.
    m_LastSettings = settings;
    TextGenerationSettings s = ValidatedSettings(settings);
    m_LastValid = Populate_Internal_cpp(str, s.font, s.color, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle, s.richText, s.resizeTextForBestFit,
        s.resizeTextMinSize, s.resizeTextMaxSize, int32_t(s.verticalOverflow), int32_t(s.horizontalOverflow), s.updateBounds, s.textAnchor,
        s.generationExtents.x, s.generationExtents.y, s.pivot.x, s.pivot.y, s.generateOutOfBounds);
    return m_LastValid;
}

// Works on its own copy, so the caller's settings keep their values. A dynamic font passes
// unchanged; for others the size, style and best-fit requests are reset with a warning.
TextGenerationSettings TextGenerator::ValidatedSettings(TextGenerationSettings settings)
{
    // The null test must stay on the left, because dynamic is called on the font. A null font goes
    // on to the checks for fixed fonts below.
    if (Object::op_Inequality(settings.font, nullptr) && settings.font->dynamic())
        return settings;
    // Warns only when there is something to reset: size 0 with Normal style passes silently, while
    // size 14 or Bold logs once and is set back to 0 and Normal.
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        Debug::LogWarning(Trellis::NewString("Font size and style overrides are only supported for dynamic fonts."));
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    // Tested apart from size and style, so settings that use both kinds of override produce two
    // warnings.
    if (settings.resizeTextForBestFit)
    {
        Debug::LogWarning(Trellis::NewString("BestFit is only suppoerted for dynamic fonts."));
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

// Lets the text overflow both ways, so neither wrapping nor cutting narrows it, and reads the
// width of the resulting bounds. The run goes through Populate and replaces the stored result, so
// a later Populate with the original wrapping settings has to generate again.
float TextGenerator::GetPreferredWidth(Trellis::ScriptString* str, TextGenerationSettings settings)
{
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    return rectExtents().m_Width;
}

// Keeps the caller's horizontal mode, since the height depends on how the lines wrap within the
// given width. Only the vertical limit is lifted, so no line is cut off before measuring.
float TextGenerator::GetPreferredHeight(Trellis::ScriptString* str, TextGenerationSettings settings)
{
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    // Must be read after Populate, as the extents belong to the native generator's latest run. The
    // same holds for the width above.
    return rectExtents().m_Height;
}

// Hands out the same list object each time and refills it in place after a new run. A caller that
// keeps the list sees its content change at the next fetch, so it must copy what it wants to keep.
Trellis::ScriptListOf<UIVertex>* TextGenerator::verts()
{
    if (!m_CachedVerts)
    {
        GetVertices(m_Verts);
        // Set after the fill, so when GetVertices raises, the flag stays false and the next call
        // tries again.
        m_CachedVerts = true;
    }
    return m_Verts;
}

// Has its own flag, so reading the characters does not force a copy of the vertices or lines.
Trellis::ScriptListOf<UICharInfo>* TextGenerator::characters()
{
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

// Follows the same pattern as verts: copied on the first read after a run, then served from
// m_Lines until PopulateAlways clears the flag.
Trellis::ScriptListOf<UILineInfo>* TextGenerator::lines()
{
    if (!m_CachedLines)
    {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

int32_t TextGenerator::characterCountVisible()
{
    // Answers for a null or empty text before vertexCount is called, so this case needs no native
    // generator.
    if (m_LastString == nullptr || m_LastString->m_Length == 0)
        return 0;
    // Counts four vertices per character after taking off one group of four. 24 vertices give (24
    // - 4) / 4 = 5 and 12 give 2. With 0 vertices the quotient is -1, which the inner maximum
    // lifts to 0, and the outer minimum caps the count at the text's length.
    return std::min(m_LastString->m_Length, std::max(0, (vertexCount() - 4) / 4));
}

// Places the origin at zero and takes only the size from the native generator. The preferred width
// and height are read from here.
Rect TextGenerator::rectExtents()
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    return Rect(0.0f, 0.0f, generator.GetRectWidth(), generator.GetRectHeight());
}

// Returns 0 for an invalid result, so callers need not ask for validity first. The character and
// line counts do the same with the sizes of their vectors.
int32_t TextGenerator::vertexCount()
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    return generator.IsValid() ? generator.GetVertexCount() : 0;
}

int32_t TextGenerator::characterCount()
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    return generator.IsValid() ? int32_t(generator.GetCharacters().size()) : 0;
}

int32_t TextGenerator::lineCount()
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    return generator.IsValid() ? int32_t(generator.GetLines().size()) : 0;
}

// Passes on the native generator's value without asking for validity, unlike the counts.
int32_t TextGenerator::fontSizeUsedForBestFit()
{
    return NativeOf(this).GetFontSizeUsedForBestFit();
}

// The list is checked before the generator.
void TextGenerator::GetVertices(Trellis::ScriptListOf<UIVertex>* vertices)
{
    CheckResultList(vertices);
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    // Takes the vector's full size, not vertexCount. This also fills the list behind verts, which
    // passes m_Verts.
    FillResultList(vertices, generator.GetVertices(), generator.GetVertices().size());
}

// Also accepts a list supplied by a script, which is filled in place and does not affect
// m_CachedCharacters.
void TextGenerator::GetCharacters(Trellis::ScriptListOf<UICharInfo>* characters)
{
    CheckResultList(characters);
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    FillResultList(characters, generator.GetCharacters(), generator.GetCharacters().size());
}

// A null list raises before the native generator is looked up, in the same order as the other two
// fills.
void TextGenerator::GetLines(Trellis::ScriptListOf<UILineInfo>* lines)
{
    CheckResultList(lines);
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    FillResultList(lines, generator.GetLines(), generator.GetLines().size());
}

Trellis::ScriptArrayOf<UIVertex>* TextGenerator::GetVerticesArray()
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    // Takes the smaller of the reported count and the stored vertices, so the copy cannot read
    // past the vector: 24 reported with 20 stored gives 20. An invalid result gives an empty
    // array.
    const size_t count = generator.IsValid() ? std::min(size_t(generator.GetVertexCount()), generator.GetVertices().size()) : 0;
    return ResultArray<UIVertex>(generator.GetVertices(), count);
}

// Returns a new array on each call, separate from the cached list, so a script may keep or change
// it. characters avoids that allocation.
Trellis::ScriptArrayOf<UICharInfo>* TextGenerator::GetCharactersArray()
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    return ResultArray<UICharInfo>(generator.GetCharacters(), generator.IsValid() ? generator.GetCharacters().size() : 0);
}

Trellis::ScriptArrayOf<UILineInfo>* TextGenerator::GetLinesArray()
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    return ResultArray<UILineInfo>(generator.GetLines(), generator.IsValid() ? generator.GetLines().size() : 0);
}

// The single place where this class starts a native run. It turns the script values into a request
// and returns validity, which PopulateAlways keeps in m_LastValid. Settings are used as given, so
// corrections for fixed fonts must be made before the call.
bool TextGenerator::Populate_Internal_cpp(Trellis::ScriptString* text, Font* font, Color& color, int32_t fontSize, float scaleFactor,
                                          float lineSpacing, FontStyle fontStyle, bool richText, bool resizeTextForBestFit,
                                          int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow,
                                          int32_t horizontalOverflow, bool updateBounds, TextAnchor textAnchor, float extentsX, float extentsY,
                                          float pivotX, float pivotY, bool generateOutOfBounds)
{
    // Fetched first, so a disposed generator raises before any text is converted.
    TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    TextRenderingPrivate::TextGenerationRequest request;
    // A null text is laid out as an empty one, although SameText tells the two apart when deciding
    // whether to run.
    request.text = text == nullptr ? std::string() : ScriptingStringArgToUTF8(ICallString{text});
    // A null or destroyed font generates nothing; it is no error here.
    ::Object* native = font != nullptr ? static_cast<::Object*>(ScriptingObjectGetCachedPtr(font)) : nullptr;
    // The leading colons pick the engine's classes, because Object and Font inside this namespace
    // are the script types. An object of another class becomes a null font.
    request.font = native != nullptr && native->IsDerivedFrom<::Font>() ? static_cast<::Font*>(native) : nullptr;
    request.color = TextColorBytes(color);
    request.fontSize = fontSize;
    request.fontStyle = int(fontStyle);
    request.richText = richText;
    request.bestFit = resizeTextForBestFit;
    request.scaleFactor = scaleFactor;
    request.lineSpacing = lineSpacing;
    request.bestFitMinSize = resizeTextMinSize;
    request.bestFitMaxSize = resizeTextMaxSize;
    request.verticalOverflow = verticalOverflow;
    request.horizontalOverflow = horizontalOverflow;
    request.updateBounds = updateBounds;
    // The anchor and style enums are passed as integers, so their numbering must agree with the
    // native generator's.
    request.anchor = int(textAnchor);
    request.extents = Vector2f(extentsX, extentsY);
    request.pivot = Vector2f(pivotX, pivotY);
    request.generateOutOfBounds = generateOutOfBounds;
    generator.Populate(request);
    return generator.IsValid();
}

namespace
{
// Each constant of this type describes one script type. The lambda lists its enum values or
// fields, and the strings are the names scripts see.
template <class T> using TextReg = Trellis::ClassRegistrationOf<T>;

const TextReg<FontStyle> s_FontStyle(kEngineImageName, "VelkoEngine", "FontStyle",
                                     [](auto& c)
                                     {
                                         c.EnumValue("Normal", FontStyle::Normal);
                                         c.EnumValue("Bold", FontStyle::Bold);
                                         c.EnumValue("Italic", FontStyle::Italic);
                                         c.EnumValue("BoldAndItalic", FontStyle::BoldAndItalic);
                                     });

const TextReg<TextAnchor> s_TextAnchor(kEngineImageName, "VelkoEngine", "TextAnchor",
                                       [](auto& c)
                                       {
                                           static const char* const kNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                                                "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                                                "LowerLeft",  "LowerCenter",  "LowerRight"};
                                           // The position in the name table is the enum value, so
                                           // the order must not change: names run row by row with
                                           // three per row, and index 4 = 1 * 3 + 1 is
                                           // MiddleCenter.
                                           for (int i = 0; i < 9; ++i)
                                               c.EnumValue(kNames[i], TextAnchor(i));
                                       });

const TextReg<HorizontalWrapMode> s_HorizontalWrapMode(kEngineImageName, "VelkoEngine", "HorizontalWrapMode",
                                                       [](auto& c)
                                                       {
                                                           c.EnumValue("Wrap", HorizontalWrapMode::Wrap);
                                                           c.EnumValue("Overflow", HorizontalWrapMode::Overflow);
                                                       });

const TextReg<VerticalWrapMode> s_VerticalWrapMode(kEngineImageName, "VelkoEngine", "VerticalWrapMode",
                                                   [](auto& c)
                                                   {
                                                       c.EnumValue("Truncate", VerticalWrapMode::Truncate);
                                                       c.EnumValue("Overflow", VerticalWrapMode::Overflow);
                                                   });

const TextReg<CharacterInfo> s_CharacterInfo(kEngineImageName, "VelkoEngine", "CharacterInfo",
                                             [](auto& c)
                                             {
                                                 typedef CharacterInfo C;
                                                 c.Field("index", &C::index);
                                                 c.Field("uv", &C::uv);
                                                 c.Field("vert", &C::vert);
                                                 c.Field("width", &C::width);
                                                 c.Field("size", &C::size);
                                                 c.Field("style", &C::style);
                                                 c.Field("flipped", &C::flipped);
                                                 // Private to scripts, which get its effect through
                                                 // minY and maxY.
                                                 c.Field("ascent", &C::ascent, Trellis::kFieldAttrPrivate);
                                                 AddScriptApiMethods<C>(c);
                                             });

// The fields stand in the order in which simpleVert's initialiser fills them. FillResultList and
// ResultArray copy native records over this type byte by byte, so adding or moving a field means
// changing the native record as well.
const TextReg<UIVertex> s_UIVertex(kEngineImageName, "VelkoEngine", "UIVertex",
                                   [](auto& c)
                                   {
                                       c.Field("position", &UIVertex::position);
                                       c.Field("normal", &UIVertex::normal);
                                       c.Field("color", &UIVertex::color);
                                       c.Field("uv0", &UIVertex::uv0);
                                       c.Field("uv1", &UIVertex::uv1);
                                       c.Field("tangent", &UIVertex::tangent);
                                       c.StaticField("s_DefaultColor", &UIVertex::s_DefaultColor, Trellis::kFieldAttrPrivate);
                                       c.StaticField("s_DefaultTangent", &UIVertex::s_DefaultTangent, Trellis::kFieldAttrPrivate);
                                       c.StaticField("simpleVert", &UIVertex::simpleVert);
                                   });

// Also filled by raw copies from native records, as is UILineInfo below, so their layouts are
// bound to the native side in the same way.
const TextReg<UICharInfo> s_UICharInfo(kEngineImageName, "VelkoEngine", "UICharInfo",
                                       [](auto& c)
                                       {
                                           c.Field("cursorPos", &UICharInfo::cursorPos);
                                           c.Field("charWidth", &UICharInfo::charWidth);
                                       });

const TextReg<UILineInfo> s_UILineInfo(kEngineImageName, "VelkoEngine", "UILineInfo",
                                       [](auto& c)
                                       {
                                           c.Field("startCharIdx", &UILineInfo::startCharIdx);
                                           c.Field("height", &UILineInfo::height);
                                       });

const TextReg<TextGenerationSettings> s_TextGenerationSettings(kEngineImageName, "VelkoEngine", "TextGenerationSettings",
                                                               [](auto& c)
                                                               {
                                                                   typedef TextGenerationSettings S;
                                                                   c.Field("font", &S::font);
                                                                   c.Field("color", &S::color);
                                                                   c.Field("fontSize", &S::fontSize);
                                                                   c.Field("lineSpacing", &S::lineSpacing);
                                                                   c.Field("richText", &S::richText);
                                                                   c.Field("scaleFactor", &S::scaleFactor);
                                                                   c.Field("fontStyle", &S::fontStyle);
                                                                   c.Field("textAnchor", &S::textAnchor);
                                                                   c.Field("resizeTextForBestFit", &S::resizeTextForBestFit);
                                                                   c.Field("resizeTextMinSize", &S::resizeTextMinSize);
                                                                   c.Field("resizeTextMaxSize", &S::resizeTextMaxSize);
                                                                   c.Field("updateBounds", &S::updateBounds);
                                                                   c.Field("verticalOverflow", &S::verticalOverflow);
                                                                   c.Field("horizontalOverflow", &S::horizontalOverflow);
                                                                   c.Field("generationExtents", &S::generationExtents);
                                                                   c.Field("pivot", &S::pivot);
                                                                   c.Field("generateOutOfBounds", &S::generateOutOfBounds);
                                                                   AddScriptApiMethods<S>(c);
                                                               });

// Registers the state behind the reuse test, the cached lists and the native pointer as private
// fields, so scripts reach them through the methods listed at the end.
const TextReg<TextGenerator> s_TextGenerator(kEngineImageName, "VelkoEngine", "TextGenerator",
                                             [](auto& c)
                                             {
                                                 typedef TextGenerator G;
                                                 c.Field("m_Ptr", &G::m_Ptr, Trellis::kFieldAttrPrivate);
                                                 c.Field("m_LastString", &G::m_LastString, Trellis::kFieldAttrPrivate);
                                                 c.Field("m_LastSettings", &G::m_LastSettings, Trellis::kFieldAttrPrivate);
                                                 c.Field("m_HasGenerated", &G::m_HasGenerated, Trellis::kFieldAttrPrivate);
                                                 c.Field("m_LastValid", &G::m_LastValid, Trellis::kFieldAttrPrivate);
                                                 c.Field("m_Verts", &G::m_Verts, Trellis::kFieldAttrPrivate);
                                                 c.Field("m_Characters", &G::m_Characters, Trellis::kFieldAttrPrivate);
                                                 c.Field("m_Lines", &G::m_Lines, Trellis::kFieldAttrPrivate);
                                                 c.Field("m_CachedVerts", &G::m_CachedVerts, Trellis::kFieldAttrPrivate);
                                                 c.Field("m_CachedCharacters", &G::m_CachedCharacters, Trellis::kFieldAttrPrivate);
                                                 c.Field("m_CachedLines", &G::m_CachedLines, Trellis::kFieldAttrPrivate);
                                                 AddScriptApiMethods<TextGenerator>(c);
                                             });
} // namespace

// Empty, yet useful to call: a reference to it from elsewhere makes a linker take this object file
// from a static library, and with it the static registration objects that nothing else names.
void LinkTextGeneratorClasses() {}

// Getters appear under a get_ prefix, the form in which script properties are called. The private
// ascent field has no row.
static const ScriptApiRows<CharacterInfo> s_CharacterInfoRows{
    ScriptApiRow::Method<&CharacterInfo::advance>("get_advance"),
    ScriptApiRow::Method<&CharacterInfo::glyphWidth>("get_glyphWidth"),
    ScriptApiRow::Method<&CharacterInfo::glyphHeight>("get_glyphHeight"),
    ScriptApiRow::Method<&CharacterInfo::bearing>("get_bearing"),
    ScriptApiRow::Method<&CharacterInfo::minX>("get_minX"),
    ScriptApiRow::Method<&CharacterInfo::maxX>("get_maxX"),
    ScriptApiRow::Method<&CharacterInfo::minY>("get_minY"),
    ScriptApiRow::Method<&CharacterInfo::maxY>("get_maxY"),
    ScriptApiRow::Method<&CharacterInfo::uvBottomLeftUnFlipped>("get_uvBottomLeftUnFlipped"),
    ScriptApiRow::Method<&CharacterInfo::uvBottomRightUnFlipped>("get_uvBottomRightUnFlipped"),
    ScriptApiRow::Method<&CharacterInfo::uvTopRightUnFlipped>("get_uvTopRightUnFlipped"),
    ScriptApiRow::Method<&CharacterInfo::uvTopLeftUnFlipped>("get_uvTopLeftUnFlipped"),
    ScriptApiRow::Method<&CharacterInfo::uvBottomLeft>("get_uvBottomLeft"),
    ScriptApiRow::Method<&CharacterInfo::uvBottomRight>("get_uvBottomRight"),
    ScriptApiRow::Method<&CharacterInfo::uvTopRight>("get_uvTopRight"),
    ScriptApiRow::Method<&CharacterInfo::uvTopLeft>("get_uvTopLeft"),
};

// The two comparison helpers are static members and use MethodOnly, while Equals is called on an
// instance.
static const ScriptApiRows<TextGenerationSettings> s_TextGenerationSettingsRows{
    ScriptApiRow::Method<&TextGenerationSettings::Equals>("Equals"),
    ScriptApiRow::MethodOnly<&TextGenerationSettings::CompareColors>("CompareColors"),
    ScriptApiRow::MethodOnly<&TextGenerationSettings::CompareVector2>("CompareVector2"),
};

// Several functions have two rows: CallAs gives them a plain signature on an untyped script
// object, and Method takes the member as declared. Names can match, as for get_vertexCount, or
// differ, as for GetVerticesInternal and GetVertices. The signature written in a CallAs row must
// follow any change to the member's parameters, above all in the long Populate row at the end.
static const ScriptApiRows<TextGenerator> s_TextGeneratorRows{
    ScriptApiRow::Method<&TextGenerator::Construct>(".ctor"),
    ScriptApiRow::CallAs<&TextGenerator::Init, void (*)(ScriptingObjectPtr)>("Init"),
    ScriptApiRow::Method<&TextGenerator::Dispose>("Dispose"),
    ScriptApiRow::CallAs<&TextGenerator::Dispose_cpp, void (*)(ScriptingObjectPtr)>("Dispose_cpp"),
    ScriptApiRow::Method<&TextGenerator::Finalize>("Finalize"),
    ScriptApiRow::Method<&TextGenerator::Invalidate>("Invalidate"),
    ScriptApiRow::Method<&TextGenerator::Populate>("Populate"),
    ScriptApiRow::Method<&TextGenerator::PopulateAlways>("PopulateAlways"),
    ScriptApiRow::Method<&TextGenerator::ValidatedSettings>("ValidatedSettings"),
    ScriptApiRow::Method<&TextGenerator::GetPreferredWidth>("GetPreferredWidth"),
    ScriptApiRow::Method<&TextGenerator::GetPreferredHeight>("GetPreferredHeight"),
    ScriptApiRow::Method<&TextGenerator::verts>("get_verts"),
    ScriptApiRow::Method<&TextGenerator::characters>("get_characters"),
    ScriptApiRow::Method<&TextGenerator::lines>("get_lines"),
    ScriptApiRow::Method<&TextGenerator::characterCountVisible>("get_characterCountVisible"),
    ScriptApiRow::CallAs<&TextGenerator::rectExtents, Rect (*)(ScriptingObjectPtr)>("get_rectExtents"),
    ScriptApiRow::Method<&TextGenerator::rectExtents>("get_rectExtents"),
    ScriptApiRow::CallAs<&TextGenerator::vertexCount, CountOfSelf>("get_vertexCount"),
    ScriptApiRow::Method<&TextGenerator::vertexCount>("get_vertexCount"),
    ScriptApiRow::CallAs<&TextGenerator::characterCount, CountOfSelf>("get_characterCount"),
    ScriptApiRow::Method<&TextGenerator::characterCount>("get_characterCount"),
    ScriptApiRow::CallAs<&TextGenerator::lineCount, CountOfSelf>("get_lineCount"),
    ScriptApiRow::Method<&TextGenerator::lineCount>("get_lineCount"),
    ScriptApiRow::CallAs<&TextGenerator::fontSizeUsedForBestFit, CountOfSelf>("get_fontSizeUsedForBestFit"),
    ScriptApiRow::Method<&TextGenerator::fontSizeUsedForBestFit>("get_fontSizeUsedForBestFit"),
    ScriptApiRow::CallAs<&TextGenerator::GetVertices, FillOfSelf>("GetVerticesInternal"),
    ScriptApiRow::Method<&TextGenerator::GetVertices>("GetVertices"),
    ScriptApiRow::CallAs<&TextGenerator::GetCharacters, FillOfSelf>("GetCharactersInternal"),
    ScriptApiRow::Method<&TextGenerator::GetCharacters>("GetCharacters"),
    ScriptApiRow::CallAs<&TextGenerator::GetLines, FillOfSelf>("GetLinesInternal"),
    ScriptApiRow::Method<&TextGenerator::GetLines>("GetLines"),
    ScriptApiRow::CallAs<&TextGenerator::GetVerticesArray, ArrayOfSelf>("GetVerticesArray"),
    ScriptApiRow::Method<&TextGenerator::GetVerticesArray>("GetVerticesArray"),
    ScriptApiRow::CallAs<&TextGenerator::GetCharactersArray, ArrayOfSelf>("GetCharactersArray"),
    ScriptApiRow::Method<&TextGenerator::GetCharactersArray>("GetCharactersArray"),
    ScriptApiRow::CallAs<&TextGenerator::GetLinesArray, ArrayOfSelf>("GetLinesArray"),
    ScriptApiRow::Method<&TextGenerator::GetLinesArray>("GetLinesArray"),
    ScriptApiRow::CallAs<&TextGenerator::Populate_Internal_cpp,
                         bool (*)(ScriptingObjectPtr, ICallString, ScriptingObjectPtr, Color&, int32_t, float, float, FontStyle, bool, bool,
                                  int32_t, int32_t, int32_t, int32_t, bool, TextAnchor, float, float, float, float, bool)>(
        "INTERNAL_CALL_Populate_Internal_cpp"),
};

} // namespace VelkoEngine
