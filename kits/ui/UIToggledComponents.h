#pragma once

#include <vector>

#include "kits/ui/UIBehaviour.h"

namespace UI
{
// Enables components while a toggle on the same object is on (and others
// while it is off).
class UIToggledComponents : public UIBehaviour
{
public:
    std::vector<UIBehaviour*> activate;
    std::vector<UIBehaviour*> deactivate;
    UIBehaviour* target = nullptr;
    bool inverse = false;

    void Awake() override;
    void Toggle();
};
} // namespace UI
