#include "scripting-api/Text/TextGenerator.h"

#include <algorithm>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/Text/TextBindings.h"

namespace VelkoEngine
{
Color32 UIVertex::s_DefaultColor(255, 255, 255, 255);
Vector4 UIVertex::s_DefaultTangent(1.0f, 0.0f, 0.0f, -1.0f);
UIVertex UIVertex::simpleVert = {Vector3(0.0f, 0.0f, 0.0f), Vector3::back(),     Color32(255, 255, 255, 255),
                                 Vector2(0.0f, 0.0f),       Vector2(0.0f, 0.0f), Vector4(1.0f, 0.0f, 0.0f, -1.0f)};

bool TextGenerationSettings::CompareColors(const Color& left, const Color& right)
{
    const Color32 a(left), b(right);
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool TextGenerationSettings::CompareVector2(const Vector2& left, const Vector2& right)
{
    return Mathf::Approximately(left.x, right.x) && Mathf::Approximately(left.y, right.y);
}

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

void TextGenerator::Construct(int32_t initialCapacity)
{
    // A second construction (the sized constructor after the default one)
    // must not leak the first native generator.
    if (m_Ptr != nullptr)
        TextBindings::TextGenerator_Dispose_cpp(this);
    m_Verts = NewResultList<UIVertex>((initialCapacity + 1) * 4);
    m_Characters = NewResultList<UICharInfo>(initialCapacity + 1);
    m_Lines = NewResultList<UILineInfo>(20);
    TextBindings::TextGenerator_Init(this);
}

void TextGenerator::Dispose()
{
    TextBindings::TextGenerator_Dispose_cpp(this);
}

bool TextGenerator::Populate(Trellis::ScriptString* str, TextGenerationSettings settings)
{
    if (m_HasGenerated && SameText(str, m_LastString) && settings.Equals(m_LastSettings))
        return m_LastValid;
    return PopulateAlways(str, settings);
}

bool TextGenerator::PopulateAlways(Trellis::ScriptString* str, TextGenerationSettings settings)
{
    m_LastString = str;
    m_HasGenerated = true;
    m_CachedVerts = m_CachedCharacters = m_CachedLines = false;
    m_LastSettings = settings;
    TextGenerationSettings s = ValidatedSettings(settings);
    m_LastValid = TextBindings::TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(
        this, ICallString{str}, s.font, s.color, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle, s.richText, s.resizeTextForBestFit,
        s.resizeTextMinSize, s.resizeTextMaxSize, int32_t(s.verticalOverflow), int32_t(s.horizontalOverflow), s.updateBounds, s.textAnchor,
        s.generationExtents.x, s.generationExtents.y, s.pivot.x, s.pivot.y, s.generateOutOfBounds);
    return m_LastValid;
}

TextGenerationSettings TextGenerator::ValidatedSettings(TextGenerationSettings settings)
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

float TextGenerator::GetPreferredWidth(Trellis::ScriptString* str, TextGenerationSettings settings)
{
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    return rectExtents().m_Width;
}

float TextGenerator::GetPreferredHeight(Trellis::ScriptString* str, TextGenerationSettings settings)
{
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.updateBounds = true;
    Populate(str, settings);
    return rectExtents().m_Height;
}

Trellis::ScriptListOf<UIVertex>* TextGenerator::verts()
{
    if (!m_CachedVerts)
    {
        GetVertices(m_Verts);
        m_CachedVerts = true;
    }
    return m_Verts;
}

Trellis::ScriptListOf<UICharInfo>* TextGenerator::characters()
{
    if (!m_CachedCharacters)
    {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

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
    if (m_LastString == nullptr || m_LastString->m_Length == 0)
        return 0;
    return std::min(m_LastString->m_Length, std::max(0, (vertexCount() - 4) / 4));
}

Rect TextGenerator::rectExtents()
{
    return TextBindings::TextGenerator_get_rectExtents(this);
}

int32_t TextGenerator::vertexCount()
{
    return TextBindings::TextGenerator_get_vertexCount(this);
}

int32_t TextGenerator::characterCount()
{
    return TextBindings::TextGenerator_get_characterCount(this);
}

int32_t TextGenerator::lineCount()
{
    return TextBindings::TextGenerator_get_lineCount(this);
}

int32_t TextGenerator::fontSizeUsedForBestFit()
{
    return TextBindings::TextGenerator_get_fontSizeUsedForBestFit(this);
}

void TextGenerator::GetVertices(Trellis::ScriptListOf<UIVertex>* vertices)
{
    TextBindings::TextGenerator_GetVerticesInternal(this, vertices);
}

void TextGenerator::GetCharacters(Trellis::ScriptListOf<UICharInfo>* characters)
{
    TextBindings::TextGenerator_GetCharactersInternal(this, characters);
}

void TextGenerator::GetLines(Trellis::ScriptListOf<UILineInfo>* lines)
{
    TextBindings::TextGenerator_GetLinesInternal(this, lines);
}

Trellis::ScriptArrayOf<UIVertex>* TextGenerator::GetVerticesArray()
{
    return static_cast<Trellis::ScriptArrayOf<UIVertex>*>(TextBindings::TextGenerator_GetVerticesArray(this));
}

Trellis::ScriptArrayOf<UICharInfo>* TextGenerator::GetCharactersArray()
{
    return static_cast<Trellis::ScriptArrayOf<UICharInfo>*>(TextBindings::TextGenerator_GetCharactersArray(this));
}

Trellis::ScriptArrayOf<UILineInfo>* TextGenerator::GetLinesArray()
{
    return static_cast<Trellis::ScriptArrayOf<UILineInfo>*>(TextBindings::TextGenerator_GetLinesArray(this));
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
                                                 c.template Method<&C::advance>("get_advance");
                                                 c.template Method<&C::glyphWidth>("get_glyphWidth");
                                                 c.template Method<&C::glyphHeight>("get_glyphHeight");
                                                 c.template Method<&C::bearing>("get_bearing");
                                                 c.template Method<&C::minX>("get_minX");
                                                 c.template Method<&C::maxX>("get_maxX");
                                                 c.template Method<&C::minY>("get_minY");
                                                 c.template Method<&C::maxY>("get_maxY");
                                                 c.template Method<&C::uvBottomLeftUnFlipped>("get_uvBottomLeftUnFlipped");
                                                 c.template Method<&C::uvBottomRightUnFlipped>("get_uvBottomRightUnFlipped");
                                                 c.template Method<&C::uvTopRightUnFlipped>("get_uvTopRightUnFlipped");
                                                 c.template Method<&C::uvTopLeftUnFlipped>("get_uvTopLeftUnFlipped");
                                                 c.template Method<&C::uvBottomLeft>("get_uvBottomLeft");
                                                 c.template Method<&C::uvBottomRight>("get_uvBottomRight");
                                                 c.template Method<&C::uvTopRight>("get_uvTopRight");
                                                 c.template Method<&C::uvTopLeft>("get_uvTopLeft");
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
                                                                   c.template Method<&S::Equals>("Equals");
                                                                   c.template Method<&S::CompareColors>("CompareColors");
                                                                   c.template Method<&S::CompareVector2>("CompareVector2");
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
                                                 c.template Method<&G::Construct>(".ctor");
                                                 c.template Method<&G::Dispose>("Dispose");
                                                 c.template Method<&G::Finalize>("Finalize");
                                                 c.template Method<&G::Invalidate>("Invalidate");
                                                 c.template Method<&G::Populate>("Populate");
                                                 c.template Method<&G::PopulateAlways>("PopulateAlways");
                                                 c.template Method<&G::ValidatedSettings>("ValidatedSettings");
                                                 c.template Method<&G::GetPreferredWidth>("GetPreferredWidth");
                                                 c.template Method<&G::GetPreferredHeight>("GetPreferredHeight");
                                                 c.template Method<&G::verts>("get_verts");
                                                 c.template Method<&G::characters>("get_characters");
                                                 c.template Method<&G::lines>("get_lines");
                                                 c.template Method<&G::characterCountVisible>("get_characterCountVisible");
                                                 c.template Method<&G::rectExtents>("get_rectExtents");
                                                 c.template Method<&G::vertexCount>("get_vertexCount");
                                                 c.template Method<&G::characterCount>("get_characterCount");
                                                 c.template Method<&G::lineCount>("get_lineCount");
                                                 c.template Method<&G::fontSizeUsedForBestFit>("get_fontSizeUsedForBestFit");
                                                 c.template Method<&G::GetVertices>("GetVertices");
                                                 c.template Method<&G::GetCharacters>("GetCharacters");
                                                 c.template Method<&G::GetLines>("GetLines");
                                                 c.template Method<&G::GetVerticesArray>("GetVerticesArray");
                                                 c.template Method<&G::GetCharactersArray>("GetCharactersArray");
                                                 c.template Method<&G::GetLinesArray>("GetLinesArray");
                                             });
} // namespace

void LinkTextGeneratorClasses() {}
} // namespace VelkoEngine
