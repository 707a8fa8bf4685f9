#pragma once

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisException.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Text/Text.h"

namespace VelkoEngine
{
struct Input;
} // namespace VelkoEngine

// What the menus' and HUD's scripts share: their GUI elements.
namespace MenuScripts
{
using namespace WorldScripts;
using VelkoEngine::Color;
using VelkoEngine::GUIText;
using VelkoEngine::GUITexture;
using VelkoEngine::Input;
using TextureArray = Trellis::ScriptArrayOf<VelkoEngine::Texture*>;
using StringArray = Trellis::ScriptArrayOf<Trellis::ScriptString*>;

// The lines of a stored text list, and a new list of lines (the journal's
// and the dialogues').
inline std::vector<std::string> Lines(StringArray* lines)
{
    std::vector<std::string> out;
    if (lines == nullptr)
        return out;
    for (size_t i = 0; i < lines->Length(); ++i)
        out.push_back(ToText(lines->Data()[i]));
    return out;
}

inline StringArray* NewLines(const std::vector<std::string>& lines)
{
    auto* array = static_cast<StringArray*>(Trellis::NewArray(Trellis::GetStringClass(), intptr_t(lines.size())));
    for (size_t i = 0; i < lines.size(); ++i)
        array->Data()[i] = Text(lines[i]);
    return array;
}

inline bool Alive(VelkoEngine::Object* object)
{
    return VelkoEngine::Object::op_Implicit(object);
}

// An element a step cannot go without: a missing one stops the step with a
// null-reference error.
template <class Element> Element* Needed(Element* element)
{
    if (!Alive(element))
        throw Trellis::NullReferenceException();
    return element;
}

// Entry `index` of a list a step cannot go without: no list stops the step
// with a null-reference error, an index past its end with an index error.
template <class T> T* NeededAt(Trellis::ScriptArrayOf<T*>* list, int32_t index)
{
    if (list == nullptr)
        throw Trellis::NullReferenceException();
    if (index < 0 || index >= int32_t(list->Length()))
        Trellis::RaiseIndexOutOfRange();
    return list->Data()[index];
}

inline GUITexture* TextureOf(VelkoEngine::GameObject* object)
{
    static Trellis::ScriptSystemType* type = EngineType("GUITexture");
    if (!Alive(object) || type == nullptr)
        return nullptr;
    return static_cast<GUITexture*>(object->GetComponent(type));
}

inline GUITexture* OwnTexture(VelkoEngine::Component* self)
{
    return Alive(self) ? TextureOf(self->gameObject()) : nullptr;
}

inline GUIText* OwnText(VelkoEngine::Component* self)
{
    static Trellis::ScriptSystemType* type = EngineType("GUIText");
    if (!Alive(self) || type == nullptr)
        return nullptr;
    return static_cast<GUIText*>(self->GetComponent(type));
}

inline void Show(VelkoEngine::Behaviour* element, bool shown)
{
    if (Alive(element))
        element->set_enabled(shown);
}

// A button's texture and the label on its object.
inline void ShowWithLabel(GUITexture* element, bool shown)
{
    Show(element, shown);
    if (Alive(element))
        Show(OwnText(element), shown);
}

inline void Tint(GUITexture* element, const Color& color)
{
    if (Alive(element))
        element->set_color(color);
}

inline void SetAlpha(GUITexture* element, float alpha)
{
    if (!Alive(element))
        return;
    Color color = element->color();
    color.a = alpha;
    element->set_color(color);
}

inline void SetAlpha(GUIText* element, float alpha)
{
    if (!Alive(element))
        return;
    Color color = element->color();
    color.a = alpha;
    element->set_color(color);
}

inline void SetText(GUIText* element, const std::string& text)
{
    if (Alive(element))
        element->set_text(Text(text));
}

inline VelkoEngine::Texture* TextureAt(TextureArray* textures, int32_t index)
{
    if (textures == nullptr || index < 0 || index >= int32_t(textures->Length()))
        return nullptr;
    return textures->Data()[index];
}
} // namespace MenuScripts
