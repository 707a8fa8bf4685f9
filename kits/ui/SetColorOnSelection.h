#pragma once

#include "kits/ui/UICamera.h"

namespace UI
{
class UIWidget;

// A pop-up list's colour name tints the widget.
class SetColorOnSelection : public UIBehaviour
{
public:
    void SetSpriteBySelection();

private:
    UIWidget* mWidget = nullptr;
};
} // namespace UI
