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
