/*
 * Instantiates the width tween's template members in this source file.
 */
#include "kits/ui/TweenWidth.h"

namespace UI
{
template class TweenWidgetSize<TweenWidth, false>;
} // namespace UI
