#pragma once

#include <vector>

#include "kits/ui/UIBehaviour.h"

namespace UI
{
// Activates objects while a toggle on the same object is on.
class UIToggledObjects : public UIBehaviour
{
public:
    std::vector<GameObject*> activate;
    std::vector<GameObject*> deactivate;
    GameObject* target = nullptr;
    bool inverse = false;

    void Awake() override;
    void Toggle();
    static void Set(GameObject* go, bool state);
};
} // namespace UI
