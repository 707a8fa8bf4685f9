#pragma once

#include "scripting-api/ScriptApi.h"
#include "kits/sprite/components/vexoUIComponents.h"

// What the sprite UI's controls share: showing or hiding one of their looks,
// and the script rows of a press control that may answer on release.
namespace VexoScripts
{
inline void SetLook(VelkoEngine::GameObject* look, bool active)
{
    vexoUIBaseItemControl::ChangeGameObjectActiveStateWithNullCheck(look, active);
}
} // namespace VexoScripts

// The press controls that may answer on release instead of on up.
#define VEXO_UI_RELEASE_ROWS(Class)                                                                                                       \
    VELKO_API_ROW(Class, "get_UseOnReleaseInsteadOfOnUp", &Class::UseOnReleaseInsteadOfOnUp)                                           \
    VELKO_API_ROW(Class, "InternalSetUseOnReleaseInsteadOfOnUp", &Class::InternalSetUseOnReleaseInsteadOfOnUp)
