#pragma once

#include "game/menu/MenuElements.h"
#include "scripting-api/Input/Input.h"

// A slot of the inventory screen under the pointer: grid slots pick up and
// put down stacks, bar slots too; both name themselves to the inventory.
namespace MenuElements
{
using VelkoEngine::Input;

struct slotPointer : VelkoEngine::TrellisBehaviour
{
    bool over = false;

    void Tell(const char* message)
    {
        SendMessageUpwards(Text(message), Text(NameOf(gameObject())), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
    void OnMouseEnter()
    {
        over = true;
        Tell("checkForInfo");
    }
    void OnMouseExit() { over = false; }
    void OnMouseDown() { Tell("checkForInfo"); }
    void Pointer(const char* take, const char* put)
    {
        if (!over)
            return;
        if (Input::GetMouseButtonDown(0))
        {
            Tell(take);
            Tell("checkForInfo");
        }
        if (Input::GetMouseButtonUp(0))
            Tell(put);
    }
};
} // namespace MenuElements
