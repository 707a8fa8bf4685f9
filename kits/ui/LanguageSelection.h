#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
class UIPopupList;

// A pop-up list of the known languages that chooses the language.
class LanguageSelection : public UIBehaviour
{
public:
    void Start() override;
    void OnChange();

private:
    UIPopupList* mList = nullptr;
};
} // namespace UI
