#pragma once

#include "game/menu/MenuElements.h"

// The pointer over one of the menu's elements.
namespace MenuElements
{
struct pointerOver : VelkoEngine::TrellisBehaviour
{
    GameObject* menu = nullptr;
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }
};
} // namespace MenuElements
