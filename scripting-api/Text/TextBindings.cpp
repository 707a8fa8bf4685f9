/*
 * Receives the internal calls that scripts make on GUI texts, fonts and text generators and passes
 * them to the engine objects behind the wrappers. Text and font calls find their object through
 * the wrapper's cached pointer, while generator calls follow the m_Ptr field of the script object.
 * A generator needs Init before Populate, and its counts, arrays and lists then read the result
 * that Populate left in the native object. The tables near the end bind the functions to the class
 * and method names scripts use, and RegisterTextInternalCalls hands those tables to the runtime.
 */
#include "scripting-api/Text/TextBindings.h"

#include <algorithm>
#include <cstring>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/TextMesh.h"
#include "scripting-api/Text/TextGenerator.h"

namespace
{
// The engine object of the class behind the wrapper, or the null-reference error.
template <class T> T& TextSelf(ScriptingObjectPtr self)
{
    Object* object = self != nullptr ? static_cast<Object*>(ScriptingObjectGetCachedPtr(self)) : nullptr;
    // The class test reads the object, so null has to be ruled out first. An object of an
    // unrelated class takes the same error path as a destroyed one.
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), T::GetClassIDStatic()))
        RaiseNullExceptionForObject(self);
    // The cast relies on the raise above not returning, since object may be null or of another
    // class when the test fails.
    return *static_cast<T*>(object);
}

uint8_t ColorByte(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Shared by the GUI text colour and the generator request, so both round alike, alpha included.
ColorRGBA32 ColorBytes(const VelkoEngine::Color& c)
{
    return ColorRGBA32(ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a));
}

// Compares the class for identity, so an object of a derived class yields null too. The test must
// precede the cast, which checks nothing itself. Null is returned instead of raised because
// TextGenerator_Dispose_cpp ignores a missing generator while the other callers raise.
VelkoEngine::TextGenerator* ScriptGeneratorOf(ScriptingObjectPtr self)
{
    return self != nullptr && Trellis::GetObjectClass(self) == Trellis::ClassOf<VelkoEngine::TextGenerator>()
               ? static_cast<VelkoEngine::TextGenerator*>(self)
               : nullptr;
}

// A wrong object and a generator already disposed end in the same error, so callers can use the
// returned reference without a test of their own.
TextRenderingPrivate::NativeTextGenerator& GeneratorOf(ScriptingObjectPtr self)
{
    VelkoEngine::TextGenerator* generator = ScriptGeneratorOf(self);
    if (generator == nullptr || generator->m_Ptr == nullptr)
        RaiseNullReferenceException("%s", "GetRef");
    return *static_cast<TextRenderingPrivate::NativeTextGenerator*>(generator->m_Ptr);
}

// Copies `count` results into a script list in place, growing its item array
// only when it is too short.
template <class Script, class Native>
void FillResultList(ScriptingObjectPtr list, const std::vector<Native>& results, size_t count)
{
    // Only the sizes are compared here. The order and types of the fields must be kept equal by
    // hand, because the records are copied as raw bytes.
    static_assert(sizeof(Script) == sizeof(Native), "the script and engine records share one layout");
    auto* target = static_cast<Trellis::ScriptList*>(list);
    // With room for 8 items, 5 results reuse the array and leave old items 5 to 7 beyond the new
    // size, while 12 results need a new array of 12. Old items need not be carried over, as the
    // copy starts again at index 0.
    if (Trellis::ScriptArrayLength(target->_items) < count)
        target->_items = ScriptingArrayNew(Trellis::ClassOf<Script>(), int(sizeof(Script)), intptr_t(count));
    // An empty vector may give a null data pointer, which memcpy must not receive even for zero
    // bytes.
    if (count > 0)
        std::memcpy(Trellis::ScriptArrayData(target->_items), results.data(), count * sizeof(Script));
    // The size tells readers where the valid items end, since the array may be longer. The version
    // steps even for zero results, because the old content is gone then too.
    target->_size = int32_t(count);
    ++target->_version;
}

// Builds a new array of exactly count items on each call, so a script's array does not change when
// the generator runs again. The copy reads count records, so count must not exceed results.size().
template <class Script, class Native> ScriptingArrayPtr ResultArray(const std::vector<Native>& results, size_t count)
{
    static_assert(sizeof(Script) == sizeof(Native), "the script and engine records share one layout");
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::ClassOf<Script>(), int(sizeof(Script)), intptr_t(count));
    if (count > 0)
        std::memcpy(Trellis::ScriptArrayData(array), results.data(), count * sizeof(Script));
    return array;
}

// The list calls run this before GeneratorOf, so with a null list and a disposed generator the
// argument error is the one raised.
void CheckResultList(ScriptingObjectPtr list)
{
    if (list == nullptr)
        RaiseArgumentException("%s", "The results list cannot be null");
}
} // namespace

namespace TextBindings
{
ScriptingStringPtr GUIText_get_text(ScriptingObjectPtr self)
{
    return Trellis::NewString(TextSelf<GUIText>(self).GetText().c_str());
}

void GUIText_set_text(ScriptingObjectPtr self, ICallString value)
{
    // Resolved before the string is converted, so a dead object raises without any conversion
    // work.
    GUIText& text = TextSelf<GUIText>(self);
    text.SetText(ScriptingStringArgIsNull(value) ? std::string() : ScriptingStringArgToUTF8(value));
}

// Divides the stored bytes by 255, so a colour comes back in byte steps: 0.5 is stored as 128 and
// reads back as about 0.502.
void GUIText_INTERNAL_get_color(ScriptingObjectPtr self, VelkoEngine::Color& out)
{
    const ColorRGBA32 c = TextSelf<GUIText>(self).GetColor();
    out = VelkoEngine::Color(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f);
}

void GUIText_INTERNAL_set_color(ScriptingObjectPtr self, const VelkoEngine::Color& value)
{
    TextSelf<GUIText>(self).SetColor(ColorBytes(value));
}

ScriptingObjectPtr Font_get_material(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(TextSelf<Font>(self).m_DefaultMaterial.Get());
}

// Fills a new array on each call, so a script that changes the array does not touch m_FontNames. A
// font without names gives an array of length 0.
ScriptingArrayPtr Font_get_fontNames(ScriptingObjectPtr self)
{
    const std::vector<std::string>& names = TextSelf<Font>(self).m_FontNames;
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::GetStringClass(), int(sizeof(ScriptingStringPtr)), intptr_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        ScriptingArraySetString(array, int(i), Trellis::NewString(names[i].c_str()));
    return array;
}

void Font_RequestCharactersInTexture(ScriptingObjectPtr self, ICallString characters, int32_t size, VelkoEngine::FontStyle style)
{
    Font& font = TextSelf<Font>(self);
    // Held in a local so that the pointer passed below stays valid during the call. The length
    // counts UTF-16 units, so a character outside the basic plane counts as two.
    const std::u16string text = TextRenderingPrivate::TextToUTF16(ScriptingStringArgToUTF8(characters));
    font.RequestCharacters(reinterpret_cast<const uint16_t*>(text.data()), text.size(), size, int(style));
}

bool Font_GetCharacterInfo(ScriptingObjectPtr self, char16_t ch, VelkoEngine::CharacterInfo& info, int32_t size,
                           VelkoEngine::FontStyle style)
{
    Font& font = TextSelf<Font>(self);
    // Returning before the first write is what keeps info unchanged for a missing character.
    if (!font.IsCharacterAvailable(ch, size, int(style)))
        return false;
    // Size and style are stored as the caller asked for them, so a size of 0 stays 0 in the
    // result.
    info.index = ch;
    info.size = size;
    info.style = style;
    Rectf vert, uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(ch, size, int(style), vert, uv, flipped);
    info.uv = VelkoEngine::Rect(uv.x, uv.y, uv.width, uv.height);
    info.vert = VelkoEngine::Rect(vert.x, vert.y, vert.width, vert.height);
    info.flipped = flipped;
    // This is the advance to the next character, not the width of the glyph's rectangle, which is
    // in vert. CharacterInfo::advance reads this field.
    info.width = font.GetCharacterAdvance(ch, size, int(style));
    // Cut to a whole number. CharacterInfo::minY and maxY add it to the offsets in vert.
    info.ascent = int32_t(font.m_Ascent);
    return true;
}

bool Font_get_dynamic(ScriptingObjectPtr self)
{
    return TextSelf<Font>(self).IsDynamic();
}

// Stores a new native generator without looking at the old m_Ptr, so an earlier one must be
// disposed first. TextGenerator_Dispose_cpp frees with the same memory label, and the two must
// stay paired.
void TextGenerator_Init(ScriptingObjectPtr self)
{
    VelkoEngine::TextGenerator* generator = ScriptGeneratorOf(self);
    if (generator == nullptr)
        RaiseNullReferenceException("%s", "GetRef");
    generator->m_Ptr = VELKO_NEW(TextRenderingPrivate::NativeTextGenerator, kMemFont)();
}

void TextGenerator_Dispose_cpp(ScriptingObjectPtr self)
{
    VelkoEngine::TextGenerator* generator = ScriptGeneratorOf(self);
    if (generator == nullptr || generator->m_Ptr == nullptr)
        return;
    auto* native = static_cast<TextRenderingPrivate::NativeTextGenerator*>(generator->m_Ptr);
    // Cleared before the delete, so the script object at no time points at freed memory.
    generator->m_Ptr = nullptr;
    VELKO_DELETE(native, kMemFont);
}

// Packs the loose arguments of the script call into one request, runs the native generator on it
// and reports whether the result is valid. The request lives on the stack for this one call.
bool TextGenerator_INTERNAL_CALL_Populate_Internal_cpp(ScriptingObjectPtr self, ICallString text, ScriptingObjectPtr font,
                                                       VelkoEngine::Color& color, int32_t fontSize, float scaleFactor,
                                                       float lineSpacing, VelkoEngine::FontStyle fontStyle, bool richText,
                                                       bool resizeTextForBestFit, int32_t resizeTextMinSize, int32_t resizeTextMaxSize,
                                                       int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds,
                                                       VelkoEngine::TextAnchor textAnchor, float extentsX, float extentsY, float pivotX,
                                                       float pivotY, bool generateOutOfBounds)
{
    TextRenderingPrivate::NativeTextGenerator& generator = GeneratorOf(self);
    TextRenderingPrivate::TextGenerationRequest request;
    request.text = ScriptingStringArgIsNull(text) ? std::string() : ScriptingStringArgToUTF8(text);
    // A null or destroyed font generates nothing; it is no error here.
    Object* native = font != nullptr ? static_cast<Object*>(ScriptingObjectGetCachedPtr(font)) : nullptr;
    // An object that is no font is treated like a null font instead of being cast.
    request.font = native != nullptr && native->IsDerivedFrom<Font>() ? static_cast<Font*>(native) : nullptr;
    request.color = ColorBytes(color);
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
    // Anchor and style travel as plain integers, so the script enums must keep the numbering the
    // native generator works with.
    request.anchor = int(textAnchor);
    request.extents = Vector2f(extentsX, extentsY);
    request.pivot = Vector2f(pivotX, pivotY);
    request.generateOutOfBounds = generateOutOfBounds;
    generator.Populate(request);
    return generator.IsValid();
}

// The origin is fixed at zero, and only width and height come from the generator. Validity is not
// asked here, unlike in the counts.
VelkoEngine::Rect TextGenerator_get_rectExtents(ScriptingObjectPtr self)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = GeneratorOf(self);
    return VelkoEngine::Rect(0.0f, 0.0f, generator.GetRectWidth(), generator.GetRectHeight());
}

// An invalid result counts as empty, so 0 is returned whatever the native object still holds. The
// character and line counts follow the same rule.
int32_t TextGenerator_get_vertexCount(ScriptingObjectPtr self)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = GeneratorOf(self);
    return generator.IsValid() ? generator.GetVertexCount() : 0;
}

// Copies the whole vertex vector without asking IsValid, while TextGenerator_GetVerticesArray
// limits its count by validity and vertex count.
void TextGenerator_GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr vertices)
{
    CheckResultList(vertices);
    const TextRenderingPrivate::NativeTextGenerator& generator = GeneratorOf(self);
    FillResultList<VelkoEngine::UIVertex>(vertices, generator.GetVertices(), generator.GetVertices().size());
}

ScriptingArrayPtr TextGenerator_GetVerticesArray(ScriptingObjectPtr self)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = GeneratorOf(self);
    // The reported count and the vector's size are separate values, and the smaller one keeps the
    // copy inside the vector: a count of 24 with 20 stored vertices copies 20.
    const size_t count = generator.IsValid() ? std::min(size_t(generator.GetVertexCount()), generator.GetVertices().size()) : 0;
    return ResultArray<VelkoEngine::UIVertex>(generator.GetVertices(), count);
}

int32_t TextGenerator_get_characterCount(ScriptingObjectPtr self)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = GeneratorOf(self);
    return generator.IsValid() ? int32_t(generator.GetCharacters().size()) : 0;
}

void TextGenerator_GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr characters)
{
    CheckResultList(characters);
    const TextRenderingPrivate::NativeTextGenerator& generator = GeneratorOf(self);
    FillResultList<VelkoEngine::UICharInfo>(characters, generator.GetCharacters(), generator.GetCharacters().size());
}

ScriptingArrayPtr TextGenerator_GetCharactersArray(ScriptingObjectPtr self)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = GeneratorOf(self);
    // The count is the vector's own size or 0, so the copy cannot run past its end.
    return ResultArray<VelkoEngine::UICharInfo>(generator.GetCharacters(), generator.IsValid() ? generator.GetCharacters().size() : 0);
}

int32_t TextGenerator_get_lineCount(ScriptingObjectPtr self)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = GeneratorOf(self);
    return generator.IsValid() ? int32_t(generator.GetLines().size()) : 0;
}

void TextGenerator_GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr lines)
{
    CheckResultList(lines);
    const TextRenderingPrivate::NativeTextGenerator& generator = GeneratorOf(self);
    FillResultList<VelkoEngine::UILineInfo>(lines, generator.GetLines(), generator.GetLines().size());
}

ScriptingArrayPtr TextGenerator_GetLinesArray(ScriptingObjectPtr self)
{
    const TextRenderingPrivate::NativeTextGenerator& generator = GeneratorOf(self);
    // As with the characters, an invalid result gives an array of length 0, not null.
    return ResultArray<VelkoEngine::UILineInfo>(generator.GetLines(), generator.IsValid() ? generator.GetLines().size() : 0);
}

int32_t TextGenerator_get_fontSizeUsedForBestFit(ScriptingObjectPtr self)
{
    return GeneratorOf(self).GetFontSizeUsedForBestFit();
}
} // namespace TextBindings

namespace
{
// The strings are the names scripts call, so renaming a function here is free while changing a
// string breaks the link to the script class.
const InternalCallEntry kGUITextCalls[] = {
    InternalCall<&TextBindings::GUIText_get_text>("get_text"),
    InternalCall<&TextBindings::GUIText_set_text>("set_text"),
    InternalCall<&TextBindings::GUIText_INTERNAL_get_color>("INTERNAL_get_color"),
    InternalCall<&TextBindings::GUIText_INTERNAL_set_color>("INTERNAL_set_color"),
};

const InternalCallEntry kFontCalls[] = {
    InternalCall<&TextBindings::Font_get_material>("get_material"),
    InternalCall<&TextBindings::Font_get_fontNames>("get_fontNames"),
    InternalCall<&TextBindings::Font_RequestCharactersInTexture>("RequestCharactersInTexture"),
    InternalCall<&TextBindings::Font_GetCharacterInfo>("GetCharacterInfo"),
    InternalCall<&TextBindings::Font_get_dynamic>("get_dynamic"),
};

// The list calls carry the Internal suffix and the array calls do not, which keeps the two ways of
// reading results apart by name.
const InternalCallEntry kTextGeneratorCalls[] = {
    InternalCall<&TextBindings::TextGenerator_Init>("Init"),
    InternalCall<&TextBindings::TextGenerator_Dispose_cpp>("Dispose_cpp"),
    InternalCall<&TextBindings::TextGenerator_INTERNAL_CALL_Populate_Internal_cpp>("INTERNAL_CALL_Populate_Internal_cpp"),
    InternalCall<&TextBindings::TextGenerator_get_rectExtents>("get_rectExtents"),
    InternalCall<&TextBindings::TextGenerator_get_vertexCount>("get_vertexCount"),
    InternalCall<&TextBindings::TextGenerator_GetVerticesInternal>("GetVerticesInternal"),
    InternalCall<&TextBindings::TextGenerator_GetVerticesArray>("GetVerticesArray"),
    InternalCall<&TextBindings::TextGenerator_get_characterCount>("get_characterCount"),
    InternalCall<&TextBindings::TextGenerator_GetCharactersInternal>("GetCharactersInternal"),
    InternalCall<&TextBindings::TextGenerator_GetCharactersArray>("GetCharactersArray"),
    InternalCall<&TextBindings::TextGenerator_get_lineCount>("get_lineCount"),
    InternalCall<&TextBindings::TextGenerator_GetLinesInternal>("GetLinesInternal"),
    InternalCall<&TextBindings::TextGenerator_GetLinesArray>("GetLinesArray"),
    InternalCall<&TextBindings::TextGenerator_get_fontSizeUsedForBestFit>("get_fontSizeUsedForBestFit"),
};

// Pairs the tables with full script class names. A new call table must be added here to be both
// returned and registered below.
const InternalCallTable kTextTables[] = {
    MakeInternalCallTable("VelkoEngine.Font", kFontCalls),
    MakeInternalCallTable("VelkoEngine.GUIText", kGUITextCalls),
    MakeInternalCallTable("VelkoEngine.TextGenerator", kTextGeneratorCalls),
};
} // namespace

// The tables have static storage, so the returned pointer stays valid after the call and is not
// for the caller to free.
const InternalCallTable* GetTextInternalCallTables(int& outCount)
{
    outCount = CountOf(kTextTables);
    return kTextTables;
}

void RegisterTextInternalCalls()
{
    RegisterInternalCallTables(kTextTables, CountOf(kTextTables));
}
