#pragma once

#include "kits/ui/UIPlayTween.h"

namespace UI
{
// A colour as a plain field that clips can drive, copied to the widget.
class AnimatedColor : public UIBehaviour
{
public:
    Color color = Color::white();
    void OnEnable() override;
    void LateUpdate() override;

private:
    UIWidget* mWidget = nullptr;
};
} // namespace UI
