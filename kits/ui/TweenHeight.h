/*
 * Gives the shared widget size tween integer accessors named for height.
 */
#pragma once

#include "kits/ui/TweenWidgetSize.h"

namespace UI
{
class TweenHeight : public TweenWidgetSize<TweenHeight, true>
{
public:
    int height() { return value(); }
    void set_height(int v) { set_value(v); }
};
} // namespace UI
