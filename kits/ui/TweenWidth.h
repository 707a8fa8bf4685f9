/*
 * Names the width-driving form of the size tween and its accessors.
 */
#pragma once

#include "kits/ui/TweenWidgetSize.h"

namespace UI
{
class TweenWidth : public TweenWidgetSize<TweenWidth, false>
{
public:
    int width() { return value(); }
    void set_width(int v) { set_value(v); }
};
} // namespace UI
