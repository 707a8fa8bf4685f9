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
UIVertex UIVertex::simpleVert = {Vector3(0.0f, 0.0f, 0.0f), Vector3::back(),     Color32(255, 255, 255, 255),
                                 Vector2(0.0f, 0.0f),       Vector2(0.0f, 0.0f), Vector4(1.0f, 0.0f, 0.0f, -1.0f)};

VELKO_API(CharacterInfo, int32_t, advance, () const, "get_advance")
{
    return int32_t(width);
}

VELKO_API(CharacterInfo, int32_t, glyphWidth, () const, "get_glyphWidth")
{
    return int32_t(vert.m_Width);
}

VELKO_API(CharacterInfo, int32_t, glyphHeight, () const, "get_glyphHeight")
{
    return int32_t(-vert.m_Height);
}

VELKO_API(CharacterInfo, int32_t, bearing, () const, "get_bearing")
{
    return int32_t(vert.m_XMin);
}

VELKO_API(CharacterInfo, int32_t, minX, () const, "get_minX")
{
    return int32_t(vert.m_XMin);
}

VELKO_API(CharacterInfo, int32_t, maxX, () const, "get_maxX")
{
    return int32_t(vert.m_XMin + vert.m_Width);
}

VELKO_API(CharacterInfo, int32_t, minY, () const, "get_minY")
{
    return ascent + int32_t(vert.m_YMin + vert.m_Height);
}

VELKO_API(CharacterInfo, int32_t, maxY, () const, "get_maxY")
{
    return ascent + int32_t(vert.m_YMin);
}

VELKO_API(CharacterInfo, Vector2, uvBottomLeftUnFlipped, () const, "get_uvBottomLeftUnFlipped")
{
    return Vector2(uv.m_XMin, uv.m_YMin);
}

VELKO_API(CharacterInfo, Vector2, uvBottomRightUnFlipped, () const, "get_uvBottomRightUnFlipped")
{
    return Vector2(uv.m_XMin + uv.m_Width, uv.m_YMin);
}

VELKO_API(CharacterInfo, Vector2, uvTopRightUnFlipped, () const, "get_uvTopRightUnFlipped")
{
    return Vector2(uv.m_XMin + uv.m_Width, uv.m_YMin + uv.m_Height);
}

VELKO_API(CharacterInfo, Vector2, uvTopLeftUnFlipped, () const, "get_uvTopLeftUnFlipped")
{
    return Vector2(uv.m_XMin, uv.m_YMin + uv.m_Height);
}

VELKO_API(CharacterInfo, Vector2, uvBottomLeft, () const, "get_uvBottomLeft")
{
    return uvBottomLeftUnFlipped();
}

VELKO_API(CharacterInfo, Vector2, uvBottomRight, () const, "get_uvBottomRight")
{
    return flipped ? uvTopLeftUnFlipped() : uvBottomRightUnFlipped();
}

VELKO_API(CharacterInfo, Vector2, uvTopRight, () const, "get_uvTopRight")
{
    return uvTopRightUnFlipped();
}

VELKO_API(CharacterInfo, Vector2, uvTopLeft, () const, "get_uvTopLeft")
{
    return flipped ? uvBottomRightUnFlipped() : uvTopLeftUnFlipped();
}

VELKO_API(TextGenerationSettings, bool, Equals, (const TextGenerationSettings& other) const, "Equals")
{
    return CompareColors(color, other.color) && fontSize == other.fontSize && Mathf::Approximately(scaleFactor, other.scaleFactor) &&
           resizeTextMinSize == other.resizeTextMinSize && resizeTextMaxSize == other.resizeTextMaxSize &&
           Mathf::Approximately(lineSpacing, other.lineSpacing) && fontStyle == other.fontStyle && richText == other.richText &&
           textAnchor == other.textAnchor && resizeTextForBestFit == other.resizeTextForBestFit && updateBounds == other.updateBounds &&
           horizontalOverflow == other.horizontalOverflow && verticalOverflow == other.verticalOverflow &&
           CompareVector2(generationExtents, other.generationExtents) && CompareVector2(pivot, other.pivot) &&
           Object::op_Equality(font, other.font);
}

VELKO_API_METHOD(TextGenerationSettings, bool, CompareColors, (const Color& left, const Color& right), "CompareColors")
{
    const Color32 a(left), b(right);
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

VELKO_API_METHOD(TextGenerationSettings, bool, CompareVector2, (const Vector2& left, const Vector2& right), "CompareVector2")
{
    return Mathf::Approximately(left.x, right.x) && Mathf::Approximately(left.y, right.y);
}

namespace
{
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
    static_assert(sizeof(Script) == sizeof(Native), "the script and engine records share one layout");
    if (Trellis::ScriptArrayLength(list->_items) < count)
        list->_items = ScriptingArrayNew(Trellis::ClassOf<Script>(), int(sizeof(Script)), intptr_t(count));
    if (count > 0)
        std::memcpy(Trellis::ScriptArrayData(list->_items), results.data(), count * sizeof(Script));
    list->_size = int32_t(count);
    ++list->_version;
}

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
    if (generator->m_Ptr == nullptr)
        RaiseNullReferenceException("%s", "GetRef");
    return *static_cast<TextRenderingPrivate::NativeTextGenerator*>(generator->m_Ptr);
}

typedef int32_t (*CountOfSelf)(ScriptingObjectPtr);
typedef void (*FillOfSelf)(ScriptingObjectPtr, ScriptingObjectPtr);
typedef ScriptingArrayPtr (*ArrayOfSelf)(ScriptingObjectPtr);

// String equality as scripts see it: two nulls are equal.
bool SameText(const Trellis::ScriptString* a, const Trellis::ScriptString* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->m_Length == b->m_Length && std::equal(a->m_Chars, a->m_Chars + a->m_Length, b->m_Chars);
}
} // namespace

TextGenerator* TextGenerator::New(int32_t initialCapacity)
{
    TextGenerator* generator = Trellis::New<TextGenerator>();
    if (initialCapacity != kDefaultCapacity)
        generator->Construct(initialCapacity);
    return generator;
}

VELKO_API_ROW(TextGenerator, ".ctor", &TextGenerator::Construct)
void TextGenerator::Construct(int32_t initialCapacity)
{
    // A second construction (the sized constructor after the default one)
    // must not leak the first native generator.
    if (m_Ptr != nullptr)
        Dispose_cpp();
    m_Verts = NewResultList<UIVertex>((initialCapacity + 1) * 4);
    m_Characters = NewResultList<UICharInfo>(initialCapacity + 1);
    m_Lines = NewResultList<UILineInfo>(20);
    Init();
}

VELKO_API_CALL_AS(TextGenerator, "Init", &TextGenerator::Init, void (*)(ScriptingObjectPtr))
void TextGenerator::Init()
{
    m_Ptr = VELKO_NEW(TextRenderingPrivate::NativeTextGenerator, kMemFont)();
}

VELKO_API(TextGenerator, void, Dispose, (), "Dispose")
{
    Dispose_cpp();
}

VELKO_API_CALL_AS(TextGenerator, "Dispose_cpp", &TextGenerator::Dispose_cpp, void (*)(ScriptingObjectPtr))
void TextGenerator::Dispose_cpp()
{
    if (m_Ptr == nullptr)
        return;
    auto* native = static_cast<TextRenderingPrivate::NativeTextGenerator*>(m_Ptr);
    m_Ptr = nullptr;
    VELKO_DELETE(native, kMemFont);
}

VELKO_API_ROW(TextGenerator, "Finalize", &TextGenerator::Finalize)
VELKO_API_ROW(TextGenerator, "Invalidate", &TextGenerator::Invalidate)

VELKO_API(TextGenerator, bool, Populate, (Trellis::ScriptString * str, TextGenerationSettings settings), "Populate")
{
    if (m_HasGenerated && SameText(str, m_LastString) && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(str, settings);
}

VELKO_API(TextGenerator, bool, PopulateAlways, (Trellis::ScriptString * str, TextGenerationSettings settings), "PopulateAlways")
{
    m_LastString = str;
    m_HasGenerated = true;
    m_CachedVerts = m_CachedCharacters = m_CachedLines = false;
    m_LastSettings = settings;
    TextGenerationSettings s = ValidatedSettings(settings);
    m_LastValid = Populate_Internal_cpp(str, s.font, s.color, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle, s.richText, s.resizeTextForBestFit,
        s.resizeTextMinSize, s.resizeTextMaxSize, int32_t(s.verticalOverflow), int32_t(s.horizontalOverflow), s.updateBounds, s.textAnchor,
        s.generationExtents.x, s.generationExtents.y, s.pivot.x, s.pivot.y, s.generateOutOfBounds);
    return m_LastValid;
}

VELKO_API(TextGenerator, TextGenerationSettings, ValidatedSettings, (TextGenerationSettings settings), "ValidatedSettings")
{
    if (Object::op_Inequality(settings.font, nullptr) && settings.font->dynamic())
        return settings;
    if (settings.fontSize != 0 || settings.fontStyle != FontStyle::Normal)
    {
        Debug::LogWarning(Trellis::NewString("Font size and style overrides are only supported for dynamic fonts."));
        settings.fontSize = 0;
        settings.fontStyle = FontStyle::Normal;
    }
    if (settings.resizeTextForBestFit)
    {
        Debug::LogWarning(Trellis::NewString("BestFit is only suppoerted for dynamic fonts."));
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

VELKO_API(TextGenerator, float, GetPreferredWidth, (Trellis::ScriptString * str, TextGenerationSettings settings), "GetPreferredWidth")
{
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    return rectExtents().m_Width;
}

VELKO_API(TextGenerator, float, GetPreferredHeight, (Trellis::ScriptString * str, TextGenerationSettings settings), "GetPreferredHeight")
{
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    return rectExtents().m_Height;
}

VELKO_API_GET(TextGenerator, Trellis::ScriptListOf<UIVertex>*, verts)
{
    if (!m_CachedVerts)
    {
        GetVertices(m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}

VELKO_API_GET(TextGenerator, Trellis::ScriptListOf<UICharInfo>*, characters)
{
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

VELKO_API_GET(TextGenerator, Trellis::ScriptListOf<UILineInfo>*, lines)
{
    if (!m_CachedLines)
    {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

VELKO_API_GET(TextGenerator, int32_t, characterCountVisible)
{
    if (m_LastString == nullptr || m_LastString->m_Length == 0)
        return 0;
    return std::min(m_LastString->m_Length, std::max(0, (vertexCount() - 4) / 4));
}

VELKO_API_GET_CALL_AS(TextGenerator, Rect, rectExtents, Rect (*)(ScriptingObjectPtr))
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    return Rect(0.0f, 0.0f, generator.GetRectWidth(), generator.GetRectHeight());
}

VELKO_API_GET_CALL_AS(TextGenerator, int32_t, vertexCount, CountOfSelf)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    return generator.IsValid() ? generator.GetVertexCount() : 0;
}

VELKO_API_GET_CALL_AS(TextGenerator, int32_t, characterCount, CountOfSelf)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    return generator.IsValid() ? int32_t(generator.GetCharacters().size()) : 0;
}

VELKO_API_GET_CALL_AS(TextGenerator, int32_t, lineCount, CountOfSelf)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    return generator.IsValid() ? int32_t(generator.GetLines().size()) : 0;
}

VELKO_API_GET_CALL_AS(TextGenerator, int32_t, fontSizeUsedForBestFit, CountOfSelf)
{
    return NativeOf(this).GetFontSizeUsedForBestFit();
}

// The list is checked before the generator.
VELKO_API_CALL_AS(TextGenerator, "GetVerticesInternal", &TextGenerator::GetVertices, FillOfSelf)
VELKO_API(TextGenerator, void, GetVertices, (Trellis::ScriptListOf<UIVertex> * vertices), "GetVertices")
{
    CheckResultList(vertices);
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    FillResultList(vertices, generator.GetVertices(), generator.GetVertices().size());
}

VELKO_API_CALL_AS(TextGenerator, "GetCharactersInternal", &TextGenerator::GetCharacters, FillOfSelf)
VELKO_API(TextGenerator, void, GetCharacters, (Trellis::ScriptListOf<UICharInfo> * characters), "GetCharacters")
{
    CheckResultList(characters);
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    FillResultList(characters, generator.GetCharacters(), generator.GetCharacters().size());
}

VELKO_API_CALL_AS(TextGenerator, "GetLinesInternal", &TextGenerator::GetLines, FillOfSelf)
VELKO_API(TextGenerator, void, GetLines, (Trellis::ScriptListOf<UILineInfo> * lines), "GetLines")
{
    CheckResultList(lines);
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    FillResultList(lines, generator.GetLines(), generator.GetLines().size());
}

VELKO_API_AS(TextGenerator, Trellis::ScriptArrayOf<UIVertex>*, GetVerticesArray, (), ArrayOfSelf)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    const size_t count = generator.IsValid() ? std::min(size_t(generator.GetVertexCount()), generator.GetVertices().size()) : 0;
    return ResultArray<UIVertex>(generator.GetVertices(), count);
}

VELKO_API_AS(TextGenerator, Trellis::ScriptArrayOf<UICharInfo>*, GetCharactersArray, (), ArrayOfSelf)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    return ResultArray<UICharInfo>(generator.GetCharacters(), generator.IsValid() ? generator.GetCharacters().size() : 0);
}

VELKO_API_AS(TextGenerator, Trellis::ScriptArrayOf<UILineInfo>*, GetLinesArray, (), ArrayOfSelf)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    return ResultArray<UILineInfo>(generator.GetLines(), generator.IsValid() ? generator.GetLines().size() : 0);
}

VELKO_API_CALL_AS(TextGenerator, "INTERNAL_CALL_Populate_Internal_cpp", &TextGenerator::Populate_Internal_cpp,
                  bool (*)(ScriptingObjectPtr, ICallString, ScriptingObjectPtr, Color&, int32_t, float, float, FontStyle, bool, bool, int32_t,
                           int32_t, int32_t, int32_t, bool, TextAnchor, float, float, float, float, bool))
bool TextGenerator::Populate_Internal_cpp(Trellis::ScriptString* text, Font* font, Color& color, int32_t fontSize, float scaleFactor,
                                          float lineSpacing, FontStyle fontStyle, bool richText, bool resizeTextForBestFit,
                                          int32_t resizeTextMinSize, int32_t resizeTextMaxSize, int32_t verticalOverflow,
                                          int32_t horizontalOverflow, bool updateBounds, TextAnchor textAnchor, float extentsX, float extentsY,
                                          float pivotX, float pivotY, bool generateOutOfBounds)
{
    TextRenderingPrivate::NativeTextGenerator& generator = NativeOf(this);
    TextRenderingPrivate::TextGenerationRequest request;
    request.text = text == nullptr ? std::string() : ScriptingStringArgToUTF8(ICallString{text});
    // A null or destroyed font generates nothing; it is no error here.
    ::Object* native = font != nullptr ? static_cast<::Object*>(ScriptingObjectGetCachedPtr(font)) : nullptr;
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
    request.anchor = int(textAnchor);
    request.extents = Vector2f(extentsX, extentsY);
    request.pivot = Vector2f(pivotX, pivotY);
    request.generateOutOfBounds = generateOutOfBounds;
    generator.Populate(request);
    return generator.IsValid();
}

namespace
{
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
                                                 c.Field("ascent", &C::ascent, Trellis::kFieldAttrPrivate);
                                                 AddScriptApiMethods<C>(c);
                                             });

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

void LinkTextGeneratorClasses() {}
} // namespace VelkoEngine
