#pragma once

#include <string>

#include "kits/ui/UIBehaviour.h"

namespace UI
{
class UIPopupList;
class UIToggle;

// Keeps a toggle's state, a pop-up list's choice, or which child toggle is
// on in the player preferences, and restores it when enabled.
class UISavedOption : public UIBehaviour
{
public:
    std::string keyName;

    std::string key() const;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SaveSelection();
    void SaveState();

private:
    UIPopupList* mList = nullptr;
    UIToggle* mCheck = nullptr;
};
} // namespace UI
