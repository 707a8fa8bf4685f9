#pragma once

#include "kits/ui/UIProgressBar.h"

namespace UI
{
// Binds a slider on the same object to the kit's sound volume.
class UISoundVolume : public UIBehaviour
{
public:
    void Awake() override;
    void OnChange();

private:
    UISlider* mSlider = nullptr;
};
} // namespace UI
