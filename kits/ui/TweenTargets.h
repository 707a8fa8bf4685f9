#pragma once

#include <algorithm>
#include <vector>

#include "kits/ui/UIBehaviour.h"

class Camera;

namespace UI
{
// A cached kit component while it lives: a destroyed one counts as none.
template <class T> T* TweenLive(T*& cached)
{
    if (cached != nullptr)
    {
        const std::vector<UIBehaviour*>& all = UIBehaviour::All();
        if (std::find(all.begin(), all.end(), static_cast<UIBehaviour*>(cached)) == all.end())
            cached = nullptr;
    }
    return cached;
}

// The camera on the tween's object, or none.
Camera* TweenCameraOf(const UIBehaviour& tween);
} // namespace UI
