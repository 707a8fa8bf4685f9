#pragma once

#include "kits/ui/UISlider.h"

namespace UI
{
// A slider whose foreground is a window of adjustable size sliding along
// the track; scroll views and text lists scroll by it.
class UIScrollBar : public UISlider
{
public:
    enum class Direction : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
        Upgraded = 2,
    };

    float mScroll = 0.0f;
    Direction mDir = Direction::Upgraded;

    float barSize() const { return mSize; }
    void set_barSize(float value);
    [[deprecated("Use 'value' instead")]] float scrollValue() const { return value(); }
    [[deprecated("Use 'value' instead")]] void set_scrollValue(float v) { set_value(v); }

    float LocalToValue(const Vector2& localPos) override;
    void ForceUpdate() override;

protected:
    // Stored fields are put in place before Awake by the loader.
    friend struct UIStoredForm;
    void Upgrade() override;
    void OnStart() override;

    float mSize = 1.0f;
};
} // namespace UI
