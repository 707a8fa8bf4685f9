#include "scripting-api/Text/TextBindings.h"

#include <algorithm>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"

namespace
{
// The engine object of the class behind the wrapper, or the null-reference error.
template <class T> T& TextSelf(ScriptingObjectPtr self)
{
    Object* object = self != nullptr ? static_cast<Object*>(ScriptingObjectGetCachedPtr(self)) : nullptr;
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), T::GetClassIDStatic()))
        RaiseNullExceptionForObject(self);
    return *static_cast<T*>(object);
}

uint8_t ColorByte(float v)
{
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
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
    GUIText& text = TextSelf<GUIText>(self);
    text.SetText(ScriptingStringArgIsNull(value) ? std::string() : ScriptingStringArgToUTF8(value));
}

void GUIText_INTERNAL_get_color(ScriptingObjectPtr self, VelkoEngine::Color& out)
{
    const ColorRGBA32 c = TextSelf<GUIText>(self).GetColor();
    out = VelkoEngine::Color(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f, float(c.a) / 255.0f);
}

void GUIText_INTERNAL_set_color(ScriptingObjectPtr self, const VelkoEngine::Color& value)
{
    TextSelf<GUIText>(self).SetColor(ColorRGBA32(ColorByte(value.r), ColorByte(value.g), ColorByte(value.b), ColorByte(value.a)));
}

ScriptingObjectPtr Font_get_material(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(TextSelf<Font>(self).m_DefaultMaterial.Get());
}

ScriptingArrayPtr Font_get_fontNames(ScriptingObjectPtr self)
{
    const std::vector<std::string>& names = TextSelf<Font>(self).m_FontNames;
    ScriptingArrayPtr array = ScriptingArrayNew(Trellis::GetStringClass(), int(sizeof(ScriptingStringPtr)), intptr_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        ScriptingArraySetString(array, int(i), Trellis::NewString(names[i].c_str()));
    return array;
}

void Font_RequestCharactersInTexture(ScriptingObjectPtr self, ICallString characters, int32_t size, int32_t style)
{
    Font& font = TextSelf<Font>(self);
    const std::u16string text = TextRenderingPrivate::TextToUTF16(ScriptingStringArgToUTF8(characters));
    font.RequestCharacters(reinterpret_cast<const uint16_t*>(text.data()), text.size(), size, style);
}

bool Font_GetCharacterInfo(ScriptingObjectPtr self, uint16_t ch, ScriptCharacterInfo* info, int32_t size, int32_t style)
{
    Font& font = TextSelf<Font>(self);
    if (!font.IsCharacterAvailable(ch, size, style))
        return false;
    info->index = ch;
    info->size = size;
    info->style = style;
    Rectf vert, uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(ch, size, style, vert, uv, flipped);
    const float uvs[4] = {uv.x, uv.y, uv.width, uv.height}, verts[4] = {vert.x, vert.y, vert.width, vert.height};
    std::copy_n(uvs, 4, info->uv);
    std::copy_n(verts, 4, info->vert);
    info->flipped = flipped ? 1 : 0;
    info->width = font.GetCharacterAdvance(ch, size, style);
    info->ascent = int32_t(font.m_Ascent);
    return true;
}

bool Font_get_dynamic(ScriptingObjectPtr self)
{
    return TextSelf<Font>(self).IsDynamic();
}
} // namespace TextBindings

namespace
{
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
    InternalCall<&TextBindings::Font_get_dynamic>("get_dynamic"),
};

const InternalCallTable kTextTables[] = {
    MakeInternalCallTable("VelkoEngine.Font", kFontCalls),
    MakeInternalCallTable("VelkoEngine.GUIText", kGUITextCalls),
};
} // namespace

const InternalCallTable* GetTextInternalCallTables(int& outCount)
{
    outCount = CountOf(kTextTables);
    return kTextTables;
}

void RegisterTextInternalCalls()
{
    RegisterInternalCallTables(kTextTables, CountOf(kTextTables));
}
