#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
// A bar's value sets how fast the tweens below run.
class Tutorial5 : public UIBehaviour
{
public:
    void SetDurationToCurrentProgress();
};
} // namespace UI
