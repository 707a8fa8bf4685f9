#pragma once

#include <string>

#include "kits/ui/EventDelegate.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIButtonTransformEffect.h"
#include "kits/ui/UIButtonColor.h"
#include "kits/ui/UIButtonOffset.h"
#include "kits/ui/UIButtonRotation.h"
#include "kits/ui/UIButtonScale.h"
#include "kits/ui/UIButtonActivate.h"
#include "kits/ui/UIImageButton.h"
#include "kits/ui/UIButtonMessage.h"

namespace UI
{
class UISprite;
class UIWidget;

// A button: per-state sprites, an enabled switch bound to its collider and
// the callbacks its clicks run.
class UIButton : public UIButtonColor
{
public:
    static UIButton* current;

    bool dragHighlight = false;
    std::string hoverSprite;
    std::string pressedSprite;
    std::string disabledSprite;
    bool pixelSnap = false;
    EventDelegate::List onClick;

    bool isEnabled() const override;
    void set_isEnabled(bool value) override;
    const std::string& normalSprite();
    void set_normalSprite(const std::string& value);
    void SetState(State state, bool instant) override;
    void OnDragOver() override;
    void OnDragOut() override;
    void OnEnable() override;

protected:
    void OnInit() override;
    void OnClick() override;
    void SetSprite(const std::string& sp);

private:
    std::string mNormalSprite;
    UISprite* mSprite = nullptr;
};
} // namespace UI

namespace UI
{
} // namespace UI

namespace UI
{
} // namespace UI
