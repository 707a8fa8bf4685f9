#pragma once

#include <functional>
#include <string>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "kits/ui/UIBehaviour.h"

namespace UI
{
// The engine's frame time, or the kit's real time when the time scale is
// ignored or no engine clock runs.
float UIFrameTime(bool ignoreTimeScale);

class UIPanel;
class UIScrollView;
} // namespace UI

// The kit's scripts once declared here, each in the header of its name;
// this header's includers keep seeing them.
#include "kits/ui/SpringPanel.h"
#include "kits/ui/SpringPosition.h"
