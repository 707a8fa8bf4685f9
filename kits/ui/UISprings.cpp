#include "kits/ui/UISprings.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIPanel.h"

namespace UI
{
float UIFrameTime(bool ignoreTimeScale)
{
    if (!ignoreTimeScale)
        if (const TimeManager* time = GetTimeManagerPtr())
            return time->GetDeltaTime();
    return RealTime::deltaTime();
}

// The clip offset it moves with the transform belongs to a panel of its own.
const ClassAttributes<SpringPanel> s_SpringPanelClassAttributes{RequiresComponent<UIPanel>("UIPanel")};
} // namespace UI
