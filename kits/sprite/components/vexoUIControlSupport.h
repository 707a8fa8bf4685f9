#pragma once

#include "scripting-api/ScriptApi.h"
#include "kits/sprite/components/vexoUIComponents.h"

// What the sprite UI's controls share: showing or hiding one of their looks.
namespace VexoScripts
{
inline void SetLook(VelkoEngine::GameObject* look, bool active)
{
    vexoUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck(look, active);
}
} // namespace VexoScripts
