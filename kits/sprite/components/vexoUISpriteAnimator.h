#pragma once

#include "kits/sprite/components/vexoSpriteComponents.h"

namespace VexoScripts
{
// A sprite animator on the UI's clock: it runs while the game's time scale is 0.
struct vexoUISpriteAnimator : vexoSpriteAnimator
{
    void LateUpdate();
};
} // namespace VexoScripts
