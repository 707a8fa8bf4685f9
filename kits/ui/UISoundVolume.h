#pragma once

#include <string>
#include <vector>

#include "kits/ui/BetterList.h"
#include "kits/ui/UIProgressBar.h"

class Animation;

namespace UI
{
class UISprite;
class UIWidget;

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
