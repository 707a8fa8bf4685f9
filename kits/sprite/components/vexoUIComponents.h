#pragma once

#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/ui/vexoUIMask.h"

// The sprite UI's components (see vexoSpriteComponents.h); its mask stands
// with its geometry in ui/vexoUIMask.h.
