#pragma once

#include <string>

#include "kits/ui/UICamera.h"

namespace UI
{
class UISprite;

// The older sprite-swapping button.
class UIImageButton : public UIBehaviour, public UIEventReceiver
{
public:
    UISprite* target = nullptr;
    std::string normalSprite;
    std::string hoverSprite;
    std::string pressedSprite;
    std::string disabledSprite;
    bool pixelSnap = true;

    bool isEnabled() const;
    void set_isEnabled(bool value);
    void OnEnable() override;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override;
    // An editor's check of the settings: a state without a sprite name shows
    // the target's current sprite.
    void OnValidate();

private:
    void UpdateImage();
    void SetSprite(const std::string& sprite);
};
} // namespace UI
