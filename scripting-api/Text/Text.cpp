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
Font::TextureRebuilt Font::textureRebuilt = nullptr;
Canvas::WillRenderCanvases Canvas::willRenderCanvases = nullptr;

namespace
{
typedef ScriptingStringPtr (*StringOfSelf)(ScriptingObjectPtr);
typedef bool (*BoolOfSelf)(ScriptingObjectPtr);
typedef void (Font::*RequestSized)(ScriptingStringPtr, int32_t, FontStyle);
} // namespace

VELKO_API_METHOD_ROW(Canvas, "SendWillRenderCanvases", &Canvas::SendWillRenderCanvases)
void Canvas::SendWillRenderCanvases()
{
    if (willRenderCanvases != nullptr)
        willRenderCanvases();
}

VELKO_API_GET_CALL_AS(GUIText, ScriptingStringPtr, text, StringOfSelf)
{
    return Trellis::NewString(EngineText<::GUIText>(this).GetText().c_str());
}

VELKO_API_SET_CALL_AS(GUIText, ScriptingStringPtr, text, void (*)(ScriptingObjectPtr, ICallString))
{
    ::GUIText& text = EngineText<::GUIText>(this);
    text.SetText(value == nullptr ? std::string() : ScriptingStringArgToUTF8(ICallString{value}));
}

VELKO_API_GET_AS(GUIText, Color, color, Color)
{
    const ColorRGBA32 c = EngineText<::GUIText>(this).GetColor();
    return Color(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f);
}

VELKO_API_SET_AS(GUIText, const Color&, color, Color)
{
    EngineText<::GUIText>(this).SetColor(TextColorBytes(value));
}

VELKO_API_GET_CALL_AS(Font, ScriptingObjectPtr, material, ScriptingObjectPtr (*)(ScriptingObjectPtr))
{
    return ScriptingWrapperFor(EngineText<::Font>(this).m_DefaultMaterial.Get());
}

VELKO_API_GET_CALL_AS(Font, ScriptingArrayPtr, fontNames, ScriptingArrayPtr (*)(ScriptingObjectPtr))
{
    const std::vector<std::string>& names = EngineText<::Font>(this).m_FontNames;
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::GetStringClass(), int(sizeof(ScriptingStringPtr)), intptr_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        ScriptingArraySetString(array, int(i), Trellis::NewString(names[i].c_str()));
    return array;
}

VELKO_API_GET_CALL_AS(Font, bool, dynamic, BoolOfSelf)
{
    return EngineText<::Font>(this).IsDynamic();
}

VELKO_API_CALL_AS(Font, "RequestCharactersInTexture", (static_cast<RequestSized>(&Font::RequestCharactersInTexture)),
                  void (*)(ScriptingObjectPtr, ICallString, int32_t, FontStyle))
VELKO_API_ROW(Font, "RequestCharactersInTexture", (static_cast<RequestSized>(&Font::RequestCharactersInTexture)))
void Font::RequestCharactersInTexture(ScriptingStringPtr characters, int32_t size, FontStyle style)
{
    ::Font& font = EngineText<::Font>(this);
    const std::u16string text = TextRenderingPrivate::TextToUTF16(ScriptingStringArgToUTF8(ICallString{characters}));
    font.RequestCharacters(reinterpret_cast<const uint16_t*>(text.data()), text.size(), size, int(style));
}

VELKO_API_AS(Font, bool, GetCharacterInfo, (char16_t ch, CharacterInfo& info, int32_t size, FontStyle style),
             bool (*)(ScriptingObjectPtr, char16_t, CharacterInfo&, int32_t, FontStyle))
{
    ::Font& font = EngineText<::Font>(this);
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
    info.width = font.GetCharacterAdvance(ch, size, int(style));
    info.ascent = int32_t(font.m_Ascent);
    return true;
}

VELKO_API_METHOD_ROW(Font, "InvokeTextureRebuilt_Internal", &Font::InvokeTextureRebuilt_Internal)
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
    static std::vector<FontTextureRebuiltListener> listeners;
    return listeners;
}

// The engine's rebuild reaches the script side through the font's wrapper,
// then the listeners above.
void NotifyScriptsOfRebuild(::Font& font)
{
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(&font);
    if (wrapper != nullptr)
        Font::InvokeTextureRebuilt_Internal(static_cast<Font*>(wrapper));
    for (FontTextureRebuiltListener listener : RebuiltListeners())
        listener(font);
}

// GUIElement is registered with the rendering classes.
const Trellis::ClassRegistrationOf<GUIText> s_GUITextClass(kEngineImageName, "VelkoEngine", "GUIText",
                                                           [](auto& c)
                                                           {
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

void LinkTextClasses()
{
    LinkTextGeneratorClasses();
    TextRenderingPrivate::SetFontTextureRebuiltCallback(&NotifyScriptsOfRebuild);
}

void AddFontTextureRebuiltListener(FontTextureRebuiltListener listener)
{
    std::vector<FontTextureRebuiltListener>& listeners = RebuiltListeners();
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
    TextRenderingPrivate::SetFontTextureRebuiltCallback(&NotifyScriptsOfRebuild);
}
} // namespace VelkoEngine

// In order of the managed class name. Built at first use: the generated
// tables exist once static construction is over.
const InternalCallTable* GetTextInternalCallTables(int& outCount)
{
    static const InternalCallTable tables[] = {
        ScriptApiInternalCalls<VelkoEngine::Font>("VelkoEngine.Font"),
        ScriptApiInternalCalls<VelkoEngine::GUIText>("VelkoEngine.GUIText"),
        ScriptApiInternalCalls<VelkoEngine::TextGenerator>("VelkoEngine.TextGenerator"),
    };
    outCount = static_cast<int>(std::size(tables));
    return tables;
}

void RegisterTextInternalCalls()
{
    RegisterInternalCallTables(&GetTextInternalCallTables);
}
