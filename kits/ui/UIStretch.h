#pragma once

#include "kits/ui/UIAnchor.h"

namespace UI
{
// Sizes its widget, sprite, panel region or scale to a part of the rectangle.
class UIStretch : public UIScreenPlacer
{
public:
    enum class Style : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Both = 3,
        BasedOnHeight = 4,
        FillKeepingRatio = 5,
        FitInternalKeepingRatio = 6,
    };
    Style style = Style::None;
    Vector2 relativeSize = Vector2(1, 1);
    Vector2 initialSize = Vector2(1, 1);
    Vector2 borderPadding = Vector2(0, 0);

    void Update() override;
};
} // namespace UI
