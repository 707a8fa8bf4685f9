#include "scripting-api/Text/Text.h"

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Text/Font.h"
#include "scripting-api/Text/TextGenerator.h"

namespace VelkoEngine
{
Font::TextureRebuilt Font::textureRebuilt = nullptr;
Canvas::WillRenderCanvases Canvas::willRenderCanvases = nullptr;

void Canvas::SendWillRenderCanvases()
{
    if (willRenderCanvases != nullptr)
        willRenderCanvases();
}

ScriptingStringPtr GUIText::text()
{
    return TextBindings::GUIText_get_text(this);
}

void GUIText::set_text(ScriptingStringPtr value)
{
    TextBindings::GUIText_set_text(this, ICallString{value});
}

Color GUIText::color()
{
    Color c;
    TextBindings::GUIText_INTERNAL_get_color(this, c);
    return c;
}

void GUIText::set_color(const Color& value)
{
    TextBindings::GUIText_INTERNAL_set_color(this, value);
}

ScriptingObjectPtr Font::material()
{
    return TextBindings::Font_get_material(this);
}

ScriptingArrayPtr Font::fontNames()
{
    return TextBindings::Font_get_fontNames(this);
}

bool Font::dynamic()
{
    return TextBindings::Font_get_dynamic(this);
}

void Font::RequestCharactersInTexture(ScriptingStringPtr characters, int32_t size, FontStyle style)
{
    TextBindings::Font_RequestCharactersInTexture(this, ICallString{characters}, size, style);
}

bool Font::GetCharacterInfo(char16_t ch, CharacterInfo& info, int32_t size, FontStyle style)
{
    return TextBindings::Font_GetCharacterInfo(this, ch, info, size, style);
}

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
// The engine's rebuild reaches the script side through the font's wrapper.
void NotifyScriptsOfRebuild(::Font& font)
{
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(&font);
    if (wrapper != nullptr)
        Font::InvokeTextureRebuilt_Internal(static_cast<Font*>(wrapper));
}

// GUIElement is registered with the rendering classes.
const Trellis::ClassRegistrationOf<GUIText> s_GUITextClass(kEngineImageName, "VelkoEngine", "GUIText",
                                                           [](auto& c)
                                                           {
                                                               c.template Parent<GUIElement>();
                                                               c.template Method<&GUIText::text>("get_text");
                                                               c.template Method<&GUIText::set_text>("set_text");
                                                               c.template Method<&GUIText::color>("get_color");
                                                               c.template Method<&GUIText::set_color>("set_color");
                                                           });

typedef void (Font::*RequestSized)(ScriptingStringPtr, int32_t, FontStyle);

const Trellis::ClassRegistrationOf<Font> s_FontClass(kEngineImageName, "VelkoEngine", "Font",
                                                     [](auto& c)
                                                     {
                                                         c.template Parent<Object>();
                                                         c.template Method<&Font::material>("get_material");
                                                         c.template Method<&Font::fontNames>("get_fontNames");
                                                         c.template Method<&Font::dynamic>("get_dynamic");
                                                         c.template Method<static_cast<RequestSized>(&Font::RequestCharactersInTexture)>(
                                                             "RequestCharactersInTexture");
                                                         c.template Method<&Font::GetCharacterInfo>("GetCharacterInfo");
                                                         c.template Method<&Font::InvokeTextureRebuilt_Internal>(
                                                             "InvokeTextureRebuilt_Internal");
                                                     });

const Trellis::ClassRegistrationOf<Canvas> s_CanvasClass(kEngineImageName, "VelkoEngine", "Canvas",
                                                         [](auto& c)
                                                         {
                                                             c.template Parent<Behaviour>();
                                                             c.template Method<&Canvas::SendWillRenderCanvases>("SendWillRenderCanvases");
                                                         });
} // namespace

void LinkTextClasses()
{
    LinkTextGeneratorClasses();
    TextRenderingPrivate::SetFontTextureRebuiltCallback(&NotifyScriptsOfRebuild);
}
} // namespace VelkoEngine
