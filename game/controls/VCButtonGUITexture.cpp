// A button drawn with GUI textures: its up and pressed states shown by the
// button's logic.
#include "game/GameScripts.h"
#include "game/controls/VCButtonGUITexture.h"

namespace VirtualControlScripts
{
bool VCButtonTextures::Colliding(const VCTouchWrapper& touch)
{
    return TextureContains(owner.colliderObject, touch.position);
}

void VCButtonTextures::ShowPressedState(bool pressed)
{
    if (owner.upStateObject)
        ShowTexture(owner.upStateObject, !pressed);
    if (owner.pressedStateObject)
        ShowTexture(owner.pressedStateObject, pressed);
}

const GameScript<VCButtonGUITexture, VCCollideableObject> s_VCButton("VCButtonGUITexture", [](auto& c) {
    using B = VCButtonGUITexture;
    using S = VCButtonSettings;
    c.Field("vcName", &B::vcName);
    c.Field("touchMustBeginOnCollider", &S::touchMustBeginOnCollider);
    c.Field("releaseOnMoveOut", &S::releaseOnMoveOut);
    c.Field("anyTouchActivatesControl", &S::anyTouchActivatesControl);
    c.Field("toggle", &S::toggle);
    c.Field("skipCollisionDetection", &S::skipCollisionDetection);
    c.Field("debugKeyEnabled", &B::debugKeyEnabled);
    c.Field("debugTouchKey", &B::debugTouchKey);
    c.Field("debugTouchKeyTogglesPress", &B::debugTouchKeyTogglesPress);
    c.Field("upStateObject", &B::upStateObject);
    c.Field("pressedStateObject", &B::pressedStateObject);
    c.Field("colliderObject", &B::colliderObject);
});
} // namespace VirtualControlScripts
