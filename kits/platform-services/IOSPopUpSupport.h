#pragma once

#include <cstdint>
#include <string>

#include "Platform/Trellis/TrellisRuntime.h"
#include "kits/platform-services/Pavrel.h"
#include "scripting-api/Object/GameObject.h"

// What the system alerts share: their texts to and from the script side, the
// alert's own game object and the pressed button of an answer.
namespace IOSPopUpSupport
{
Trellis::ScriptString* PopUpScriptText(const std::string& text);
std::string PopUpUtf8(Trellis::ScriptString* text);

template <class T> T* MakePopUp(const char* objectName)
{
    VelkoEngine::GameObject* holder = VelkoEngine::GameObject::New(Trellis::NewString(objectName));
    return static_cast<T*>(holder->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<T>())));
}

// The pressed button's index; false for an answer that is no 16-bit number,
// which leaves the pop-up waiting for a well-formed one.
bool PressedButton(Trellis::ScriptString* buttonIndex, int32_t& index);
} // namespace IOSPopUpSupport
