// A button whose up and pressed graphics are UI kit sprites; a panel whose
// widgets are static is refreshed so that the change is drawn.
#include "game/GameScripts.h"
#include "game/controls/VCButtonWithBehaviours.h"

namespace VirtualControlScripts
{
struct VCButtonWexelView final : VCButtonBehaviourView
{
    using VCButtonBehaviourView::VCButtonBehaviourView;
    void InitBehaviours() override
    {
        if (owner.upStateObject)
            upSprite = KitSpriteOf(owner.upStateObject, false);
        if (owner.pressedStateObject)
            pressedSprite = KitSpriteOf(owner.pressedStateObject, false);
    }
    void ShowPressedState(bool pressed) override
    {
        VCButtonBehaviourView::ShowPressedState(pressed);
        EnableKitSprite(upSprite, !pressed);
        EnableKitSprite(pressedSprite, pressed);
        RefreshStaticPanel(pressed ? pressedSprite : upSprite);
    }
    VCKitComponent<UI::UISprite> upSprite;
    VCKitComponent<UI::UISprite> pressedSprite;
};

struct VCButtonWexel : VCButtonWithBehaviours
{
    VCButtonWexelView wexelView{*this};

    VCButtonWexel() { UseView(wexelView); }

    bool Init()
    {
        if (!VCPluginSettings::WexelEnabled(gameObject()))
            return false;
        VCButtonWithBehaviours::Init();
        return true;
    }
    void Start() { Init(); }
};

const GameScript<VCButtonWexel, VCButtonWithBehaviours> s_VCButtonWexel("VCButtonWexel");
} // namespace VirtualControlScripts
