#pragma once

#include <cstdint>
#include <string>

#include "game/menu/MenuScriptSupport.h"
#include "game/menu/Notices.h"

// What several of the menus' and HUD's scripts do to their GUI elements.
namespace MenuElements
{
using namespace MenuScripts;

template <class T> T* ElementAt(Trellis::ScriptArrayOf<T*>* array, int32_t index)
{
    if (array == nullptr || index < 0 || index >= int32_t(array->Length()))
        return nullptr;
    return array->Data()[index];
}

std::string TextOf(GUIText* text);

// A bar's local x scale and position; y and z stay.
void SetBarShape(GUITexture* bar, float width, float positionX);

// The element's alpha, its text's or else its texture's.
float AlphaOf(VelkoEngine::Component* self, bool isText);

// Whether the element the component works on is there; without it the
// component's step stops with an error.
bool HasElement(VelkoEngine::Component* self, bool isText, const char* component);

// The HUD's notices: where the notice is, and putting it where `frame`
// says; false once it is gone.
NoticeFrame FrameOf(VelkoEngine::Component* self, GUITexture* picture);
bool Apply(VelkoEngine::Component* self, GUITexture* picture, const NoticeFrame& frame);

// The pause menu's buttons, and the world saved before the menu goes.
inline const Color kPauseFocused(0.5f, 0.5f, 0.5f, 0.5f);
inline const Color kPauseDimmed(0.25f, 0.25f, 0.25f, 0.5f);
void SaveTheWorld();

// The title menu's elements, and its save-slot panels by name ("Save 1"
// is slot 1; 0 for another name).
inline const Color kMenuNormal(0.5f, 0.5f, 0.5f, 0.5f);
inline const Color kSlotPressed(0.25f, 0.25f, 0.25f, 0.5f);
int32_t SlotOfPanel(const std::string& name);

// The options panel's boxes.
inline const Color kBoxNormal(0.5f, 0.5f, 0.5f, 0.5f);
inline const Color kPressed(0.25f, 0.25f, 0.25f, 0.5f);
} // namespace MenuElements
