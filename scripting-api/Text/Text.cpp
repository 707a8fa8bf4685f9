/*
 * Puts the script-side text classes on top of the engine's own: inside the namespace, GUIText and
 * Font are the script objects, while ::GUIText and ::Font are the engine objects that EngineText
 * finds for them. Script calls come in through the row tables near the end, convert strings,
 * colours and rectangles, and go on to the engine object. Font texture rebuilds travel the other
 * way, from an engine callback to the script handlers and then to native listeners. That callback
 * is installed by LinkTextClasses or by adding a listener, so one of the two must run before
 * rebuilds are reported.
 */
#include "scripting-api/Text/Text.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Interface/Text/GUIText.h"
#include "Runtime/Interface/Text/NativeTextGenerator.h"
#include "Runtime/Interface/Text/TextMesh.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Text/TextGenerator.h"
#include "scripting-api/Text/TextInternalCalls.h"
#include "scripting-api/Text/TextNative.h"

namespace VelkoEngine
{
// Both handlers start out null, and the code that calls them tests for that first.
Font::TextureRebuilt Font::textureRebuilt = nullptr;
Canvas::WillRenderCanvases Canvas::willRenderCanvases = nullptr;

namespace
{
// Function shapes for the CallAs rows, where the script object arrives as an ordinary first
// argument instead of as this. RequestSized spells out one member signature, so the cast in the
// Font rows picks exactly that form of RequestCharactersInTexture.
typedef ScriptingStringPtr (*StringOfSelf)(ScriptingObjectPtr);
typedef bool (*BoolOfSelf)(ScriptingObjectPtr);
typedef void (Font::*RequestSized)(ScriptingStringPtr, int32_t, FontStyle);
} // namespace

void Canvas::SendWillRenderCanvases()
{
    if (willRenderCanvases != nullptr)
        willRenderCanvases();
}

ScriptingStringPtr GUIText::text()
{
    // The text passes as a zero-terminated C string, so anything after an embedded zero character
    // is not carried over.
    return Trellis::NewString(EngineText<::GUIText>(this).GetText().c_str());
}

void GUIText::set_text(ScriptingStringPtr value)
{
    ::GUIText& text = EngineText<::GUIText>(this);
    // A null script string is stored as empty text and never reaches the conversion.
    text.SetText(value == nullptr ? std::string() : ScriptingStringArgToUTF8(ICallString{value}));
}

Color GUIText::color()
{
    const ColorRGBA32 c = EngineText<::GUIText>(this).GetColor();
    // Maps 0 to 255 onto 0 to 1, so 51 reads as 0.2. Results are multiples of 1/255, and a colour
    // set from script may therefore read back slightly changed.
    return Color(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f);
}

void GUIText::set_color(const Color& value)
{
    EngineText<::GUIText>(this).SetColor(TextColorBytes(value));
}

ScriptingObjectPtr Font::material()
{
    return ScriptingWrapperFor(EngineText<::Font>(this).m_DefaultMaterial.Get());
}

// Builds a new array on every call, so changes a script makes to it do not reach m_FontNames, and
// a loop does better to fetch it once.
ScriptingArrayPtr Font::fontNames()
{
    const std::vector<std::string>& names = EngineText<::Font>(this).m_FontNames;
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::GetStringClass(), int(sizeof(ScriptingStringPtr)), intptr_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        ScriptingArraySetString(array, int(i), Trellis::NewString(names[i].c_str()));
    return array;
}

bool Font::dynamic()
{
    return EngineText<::Font>(this).IsDynamic();
}

void Font::RequestCharactersInTexture(ScriptingStringPtr characters, int32_t size, FontStyle style)
{
    ::Font& font = EngineText<::Font>(this);
    // The script string goes through UTF-8 to UTF-16, and the length passed on counts UTF-16
    // units: a character beyond U+FFFF counts as two. The pointer handed to the font is into this
    // local string and is valid only until the function returns.
    const std::u16string text = TextRenderingPrivate::TextToUTF16(ScriptingStringArgToUTF8(ICallString{characters}));
    font.RequestCharacters(reinterpret_cast<const uint16_t*>(text.data()), text.size(), size, int(style));
}

bool Font::GetCharacterInfo(char16_t ch, CharacterInfo& info, int32_t size, FontStyle style)
{
    ::Font& font = EngineText<::Font>(this);
    // On failure info is left untouched, so callers must check the result before reading it.
    if (!font.IsCharacterAvailable(ch, size, int(style)))
        return false;
    info.index = ch;
    info.size = size;
    info.style = style;
    Rectf vert, uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(ch, size, int(style), vert, uv, flipped);
    info.uv = Rect(uv.x, uv.y, uv.width, uv.height);
    info.vert = Rect(vert.x, vert.y, vert.width, vert.height);
    info.flipped = flipped;
    // The width is the advance, the distance to the next character, and can differ from
    // vert.width. It is asked for with the same size and style as the rectangles, so that all
    // values describe one glyph.
    info.width = font.GetCharacterAdvance(ch, size, int(style));
    // The cast drops any fraction, so 14.9 would become 14.
    info.ascent = int32_t(font.m_Ascent);
    return true;
}

// The shared handler runs first and gets even a null font; only then is null rejected, ahead of
// the font's own callback. The raise must not return, since the next statement reads from font.
void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    if (textureRebuilt != nullptr)
        textureRebuilt(font);
    if (font == nullptr)
        RaiseNullReferenceException("%s", "");
    if (font->m_FontTextureRebuildCallback != nullptr)
        font->m_FontTextureRebuildCallback();
}

namespace
{
std::vector<FontTextureRebuiltListener>& RebuiltListeners()
{
    // Built on first use, so a static constructor in another source file can add a listener before
    // this file's own statics exist.
    static std::vector<FontTextureRebuiltListener> listeners;
    return listeners;
}

// The engine's rebuild reaches the script side through the font's wrapper,
// then the listeners above.
void NotifyScriptsOfRebuild(::Font& font)
{
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(&font);
    // A font without a script wrapper skips the script handlers, but the native listeners still
    // hear of the rebuild.
    if (wrapper != nullptr)
        Font::InvokeTextureRebuilt_Internal(static_cast<Font*>(wrapper));
    // A listener must not add a new listener from inside this loop, because push_back can move the
    // vector's storage and invalidate the iteration.
    for (FontTextureRebuiltListener listener : RebuiltListeners())
        listener(font);
}

// GUIElement is registered with the rendering classes.
const Trellis::ClassRegistrationOf<GUIText> s_GUITextClass(kEngineImageName, "VelkoEngine", "GUIText",
                                                           [](auto& c)
                                                           {
                                                               // The word template is required because c has a
                                                               // deduced type; without it the compiler would read
                                                               // the < as a comparison.
                                                               c.template Parent<GUIElement>();
                                                               AddScriptApiMethods<GUIText>(c);
                                                           });

const Trellis::ClassRegistrationOf<Font> s_FontClass(kEngineImageName, "VelkoEngine", "Font",
                                                     [](auto& c)
                                                     {
                                                         c.template Parent<Object>();
                                                         AddScriptApiMethods<Font>(c);
                                                     });

const Trellis::ClassRegistrationOf<Canvas> s_CanvasClass(kEngineImageName, "VelkoEngine", "Canvas",
                                                         [](auto& c)
                                                         {
                                                             c.template Parent<Behaviour>();
                                                             AddScriptApiMethods<Canvas>(c);
                                                         });
} // namespace

// If this code sits in a static library, a call to this function also makes the linker keep the
// file, and with it the static class registrations above.
void LinkTextClasses()
{
    LinkTextGeneratorClasses();
    TextRenderingPrivate::SetFontTextureRebuiltCallback(&NotifyScriptsOfRebuild);
}

void AddFontTextureRebuiltListener(FontTextureRebuiltListener listener)
{
    std::vector<FontTextureRebuiltListener>& listeners = RebuiltListeners();
    // Adding the same listener twice has no further effect, so it is called once per rebuild.
    // Nothing takes entries out again: a listener must be non-null and stay callable for the rest
    // of the run.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
    // Installs the same callback as LinkTextClasses, so a listener works even if that function has
    // not run.
    TextRenderingPrivate::SetFontTextureRebuiltCallback(&NotifyScriptsOfRebuild);
}

static const ScriptApiRows<Canvas> s_CanvasRows{
    ScriptApiRow::MethodOnly<&Canvas::SendWillRenderCanvases>("SendWillRenderCanvases"),
};

// Each operation has two rows, one with a plain function signature and one for the member itself,
// and a change to a method's parameters must be made in both. The colour pair uses different names
// for the two, such as INTERNAL_get_color and get_color.
static const ScriptApiRows<GUIText> s_GUITextRows{
    ScriptApiRow::CallAs<&GUIText::text, StringOfSelf>("get_text"),
    ScriptApiRow::Method<&GUIText::text>("get_text"),
    ScriptApiRow::CallAs<&GUIText::set_text, void (*)(ScriptingObjectPtr, ICallString)>("set_text"),
    ScriptApiRow::Method<&GUIText::set_text>("set_text"),
    ScriptApiRow::GetterAs<&GUIText::color, Color>("INTERNAL_get_color"),
    ScriptApiRow::Method<&GUIText::color>("get_color"),
    ScriptApiRow::SetterAs<&GUIText::set_color, Color>("INTERNAL_set_color"),
    ScriptApiRow::Method<&GUIText::set_color>("set_color"),
};

// InvokeTextureRebuilt_Internal has a MethodOnly row and no plain-signature partner, like
// SendWillRenderCanvases above.
static const ScriptApiRows<Font> s_FontRows{
    ScriptApiRow::CallAs<&Font::material, ScriptingObjectPtr (*)(ScriptingObjectPtr)>("get_material"),
    ScriptApiRow::Method<&Font::material>("get_material"),
    ScriptApiRow::CallAs<&Font::fontNames, ScriptingArrayPtr (*)(ScriptingObjectPtr)>("get_fontNames"),
    ScriptApiRow::Method<&Font::fontNames>("get_fontNames"),
    ScriptApiRow::CallAs<&Font::dynamic, BoolOfSelf>("get_dynamic"),
    ScriptApiRow::Method<&Font::dynamic>("get_dynamic"),
    ScriptApiRow::CallAs<static_cast<RequestSized>(&Font::RequestCharactersInTexture),
                         void (*)(ScriptingObjectPtr, ICallString, int32_t, FontStyle)>("RequestCharactersInTexture"),
    ScriptApiRow::Method<static_cast<RequestSized>(&Font::RequestCharactersInTexture)>("RequestCharactersInTexture"),
    ScriptApiRow::CallAs<&Font::GetCharacterInfo, bool (*)(ScriptingObjectPtr, char16_t, CharacterInfo&, int32_t, FontStyle)>(
        "GetCharacterInfo"),
    ScriptApiRow::Method<&Font::GetCharacterInfo>("GetCharacterInfo"),
    ScriptApiRow::MethodOnly<&Font::InvokeTextureRebuilt_Internal>("InvokeTextureRebuilt_Internal"),
};

} // namespace VelkoEngine

// In order of the managed class name. Built at first use: the generated
// tables exist once static construction is over.
const InternalCallTable* GetTextInternalCallTables(int& outCount)
{
    // The array is static, so the returned pointer stays valid after the call and later calls
    // return the same tables. Canvas has no entry; its single row is MethodOnly.
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Font>("VelkoEngine.Font"),
        ScriptApiInternalCalls<VelkoEngine::GUIText>("VelkoEngine.GUIText"),
        ScriptApiInternalCalls<VelkoEngine::TextGenerator>("VelkoEngine.TextGenerator"),
    };
    // Taken from the array itself, so the count, now 3, follows when an entry is added.
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterTextInternalCalls()
{
    // Passes the function and not its result, so this line does not itself build the tables.
    RegisterInternalCallTables(&GetTextInternalCallTables);
}
