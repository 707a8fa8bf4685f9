#pragma once

#include "kits/ui/UIPlayTween.h"

namespace UI
{
// An alpha as a plain field that clips can drive, copied to the widget and
// the panel every frame.
class AnimatedAlpha : public UIBehaviour
{
public:
    float alpha = 1.0f;
    void OnEnable() override;
    void LateUpdate() override;

private:
    UIWidget* mWidget = nullptr;
    UIPanel* mPanel = nullptr;
};
} // namespace UI
