/*
 * Explicitly instantiates the widget size tween for TweenHeight, members included.
 */
#include "kits/ui/TweenHeight.h"

namespace UI
{
template class TweenWidgetSize<TweenHeight, true>;
} // namespace UI
