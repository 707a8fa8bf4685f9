// The actor kit's input from the on-screen controls.
#include "game/actors/InputManager.h"

#include "game/GameScripts.h"

namespace ActorKitScripts
{
const GameScript<InputManager> s_InputManager("InputManager", [](auto& c) {
    c.template Method<&InputManager::get_Jump>("get_Jump");
    c.template Method<&InputManager::get_Left>("get_Left");
    c.template Method<&InputManager::get_Right>("get_Right");
    c.template Method<&InputManager::get_Dash>("get_Dash");
});
} // namespace ActorKitScripts
