#pragma once

#include "game/menu/MenuElements.h"
#include "scripting-api/Input/Input.h"

// The pointer over one of the panel's elements.
namespace MenuElements
{
using VelkoEngine::Input;

struct optionsPointer : VelkoEngine::TrellisBehaviour
{
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    // A press over the element darkens it; the release anywhere brings its
    // colour back and, over it, true.
    bool Released()
    {
        GUITexture* texture = OwnTexture(this);
        if (Input::GetMouseButtonDown(0) && over)
            Tint(texture, kPressed);
        if (!Input::GetMouseButtonUp(0))
            return false;
        if (Alive(texture) && texture->color() == kPressed)
            Tint(texture, kBoxNormal);
        return over;
    }
};
} // namespace MenuElements
