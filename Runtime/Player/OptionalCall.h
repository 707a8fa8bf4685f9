#pragma once

#include <utility>

// Calls a service or hook that its owner may not have installed.
template <class... Params, class... Args> inline void CallIfSet(void (*function)(Params...), Args&&... args)
{
    if (function != nullptr)
        function(std::forward<Args>(args)...);
}
