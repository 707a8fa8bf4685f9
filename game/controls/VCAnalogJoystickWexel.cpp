// The analog joystick drawn with the UI kit: its sprites shown and hidden,
// the knob moved in the kit's local units (pixels under a pixel-exact
// root), hits tested against the touch area's collider.
#include "game/GameScripts.h"
#include "game/controls/VCAnalogJoystickBase.h"
#include "game/controls/VirtualControlRegistry.h"

namespace VirtualControlScripts
{
struct VCAnalogJoystickWexel;

struct VCJoystickWexelView final : VCJoystickView
{
    explicit VCJoystickWexelView(VCAnalogJoystickWexel& owner) : owner(owner) {}
    void InitOriginValues() override;
    bool Colliding(const VCTouchWrapper& touch) override;
    VCVec2 KnobScreenPoint() override;
    void MoveTo(VCVec2 screenPoint) override;
    void SetKnobOffset(VCVec2 offsetPixels) override;
    void ShowStick(bool visible) override;
    void ShowKnob(bool visible) override;
    VCAnalogJoystickWexel& owner;
};

struct VCAnalogJoystickWexel : VCAnalogJoystickBase
{
    VCKitComponent<UI::UISprite> _movingPartSprite;
    // The sprites the stick's visibility switches, found at first use.
    std::vector<VCKitComponent<UI::UISprite>> _visibleBehaviourComponents;
    bool visibleListed = false;
    // Rest position of the knob (local) and where the drag began (world).
    Vector3 _movingPartOrigin;
    Vector3 _touchOrigin;
    VCJoystickWexelView wexelView{*this};

    VCAnalogJoystickWexel() { view = &wexelView; }

    bool Init()
    {
        if (!VCPluginSettings::WexelEnabled(gameObject()) || !VCAnalogJoystickBase::Init())
            return false;
        if (!_collider)
        {
            DestroyWithError(gameObject(), "No collider attached to colliderGameObject!  Destroying this gameObject.");
            return false;
        }
        _movingPartSprite = KitSpriteOf(movingPart, true);
        return true;
    }
    void Start() { Init(); }
};

void VCJoystickWexelView::InitOriginValues()
{
    owner._movingPartOrigin = owner.movingPart->transform()->localPosition();
}

bool VCJoystickWexelView::Colliding(const VCTouchWrapper& touch)
{
    return touch.Active() && owner.AABBContains(touch.position.x, touch.position.y);
}

VCVec2 VCJoystickWexelView::KnobScreenPoint()
{
    if (!owner._colliderCamera || !owner.movingPart)
        return {};
    const Vector3 screen = owner._colliderCamera->WorldToScreenPoint(owner.movingPart->transform()->position());
    return {screen.x, screen.y};
}

// Base and knob under the finger, each at its own depth; the knob's new
// rest position keeps its local depth.
void VCJoystickWexelView::MoveTo(VCVec2 p)
{
    if (!owner._colliderCamera)
        return;
    owner._touchOrigin = owner._colliderCamera->ScreenToWorldPoint(Vector3(p.x, p.y, 0.0f));
    Transform* knob = owner.movingPart->transform();
    const float knobLocalZ = knob->localPosition().z;
    for (GameObject* part : {owner.basePart.get(), owner.movingPart.get()})
    {
        Transform* transform = part->transform();
        transform->set_position(Vector3(owner._touchOrigin.x, owner._touchOrigin.y, transform->position().z));
    }
    const Vector3 rest = knob->localPosition();
    owner._movingPartOrigin = Vector3(rest.x, rest.y, knobLocalZ);
}

void VCJoystickWexelView::SetKnobOffset(VCVec2 offset)
{
    Transform* knob = owner.movingPart->transform();
    knob->set_localPosition(Vector3(owner._movingPartOrigin.x + offset.x, owner._movingPartOrigin.y + offset.y, knob->localPosition().z));
}

void VCJoystickWexelView::ShowStick(bool visible)
{
    if (!owner.visibleListed)
    {
        owner._visibleBehaviourComponents = KitSpritesIn(owner.basePart);
        owner.visibleListed = true;
    }
    for (const VCKitComponent<UI::UISprite>& sprite : owner._visibleBehaviourComponents)
        EnableKitSprite(sprite, visible);
}

void VCJoystickWexelView::ShowKnob(bool visible)
{
    EnableKitSprite(owner._movingPartSprite, visible);
}

const GameScript<VCAnalogJoystickWexel, VCAnalogJoystickBase> s_VCAnalogJoystickWexel("VCAnalogJoystickWexel");
} // namespace VirtualControlScripts
