#pragma once

#include <variant>

#include "kits/ui/UICamera.h"

namespace UI
{
// The event's argument when it holds a T, else the fallback.
template <class T> T ArgumentOr(const UIEventArgument& arg, T fallback)
{
    return std::holds_alternative<T>(arg) ? std::get<T>(arg) : fallback;
}
} // namespace UI
