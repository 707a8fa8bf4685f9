#pragma once

#include "kits/ui/UIBehaviour.h"
#include "kits/ui/WexelTools.h"

// Whether a scroll view, or what drags one, takes input now: both ask it.
namespace UI
{
inline bool ScrollActiveHere(const UIBehaviour& b)
{
    return b.enabled() && WexelTools::GetActive(b.gameObject());
}
} // namespace UI
